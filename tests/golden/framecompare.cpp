/*
 * Reduces two pictures to a mean channel difference and a share of changed pixels, which Matches
 * then holds to limits and Describe puts into words. Since changedStep is applied while counting,
 * Compare and Matches need the same tolerance for the verdict to mean anything.
 */
#include "golden/framecompare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace golden {

FrameDifference Compare(const picture::ArgbImage& frame, const picture::ArgbImage& reference, const Tolerance& tolerance) {
    FrameDifference d;
    // An empty frame counts as a size mismatch, which also keeps the divisions below from dividing
    // by zero.
    if (frame.width != reference.width || frame.height != reference.height || frame.pixels.empty()) {
        d.sizesMatch = false;
        return d;
    }
    double sum = 0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        int largest = 0;
        // Shifts 0, 8 and 16 pick blue, green and red; alpha in the top byte is ignored.
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = int(frame.pixels[i] >> shift & 0xFF), b = int(reference.pixels[i] >> shift & 0xFF);
            sum += std::abs(a - b);
            largest = std::max(largest, std::abs(a - b));
        }
        // With a changedStep of 24, a pixel whose widest channel gap is 24 stays unchanged; 25
        // counts it, once.
        if (largest > tolerance.changedStep) ++changed;
    }
    d.meanChannelDifference = sum / (3.0 * double(frame.pixels.size()));
    d.changedFraction = double(changed) / double(frame.pixels.size());
    return d;
}

bool Matches(const FrameDifference& d, const Tolerance& tolerance) {
    return d.sizesMatch && d.meanChannelDifference <= tolerance.maxMeanDifference &&
           d.changedFraction <= tolerance.maxChangedFraction;
}

std::string Describe(const FrameDifference& d) {
    if (!d.sizesMatch) return "sizes differ";
    char text[96];
    std::snprintf(text, sizeof text, "mean difference %.3f, %.3f%% of pixels changed", d.meanChannelDifference,
                  d.changedFraction * 100.0);
    return text;
}

}  // namespace golden
