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

// How far a frame may be from its reference.
struct Tolerance {
    int changedStep;            // a channel further apart than this makes a pixel changed
    double maxMeanDifference;   // 0-255
    double maxChangedFraction;  // 0-1
};

// Mesa's software rasteriser against itself: run to run, machine to machine, either GL profile.
constexpr Tolerance SoftwareRasteriser{24, 0.6, 0.0005};
// The browser's WebGL2 (Chromium on SwiftShader) against the references made natively: the same
// mean, more scattered single pixels (thin lines and sprite edges land on other pixels; up to
// 0.14% seen).
constexpr Tolerance BrowserAgainstNative{24, 0.6, 0.003};

FrameDifference Compare(const picture::ArgbImage& frame, const picture::ArgbImage& reference,
                        const Tolerance& tolerance = SoftwareRasteriser);
bool Matches(const FrameDifference& d, const Tolerance& tolerance = SoftwareRasteriser);
std::string Describe(const FrameDifference& d);

}  // namespace golden
