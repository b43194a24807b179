// Compares a rendered frame with a reference picture, with a tolerance that lets the software
// rasteriser's small run-to-run and machine-to-machine differences through and catches a real
// change: a missing object, a wrong colour or blend, a moved camera.
#pragma once

#include <string>

#include "platform/d3d8/model/devicebackend.h"

namespace golden {

struct FrameDifference {
    double meanChannelDifference = 0;  // over all pixels and the three colour channels, 0-255
    double changedFraction = 0;        // pixels with a channel more than ChangedStep apart
    bool sizesMatch = true;
};

constexpr int ChangedStep = 24;
constexpr double MaxMeanDifference = 0.6;
constexpr double MaxChangedFraction = 0.0005;

FrameDifference Compare(const picture::ArgbImage& frame, const picture::ArgbImage& reference);
bool Matches(const FrameDifference& d);
std::string Describe(const FrameDifference& d);

}  // namespace golden
