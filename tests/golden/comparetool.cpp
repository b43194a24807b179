// golden_compare FRAME.png REFERENCE.png [--browser]: compares a frame with its reference as the
// golden-frame test does (with the browser's tolerance when asked), prints the difference, and
// exits 0 when it matches, 1 when it does not, 2 on a bad command line or an unreadable picture.
#include <cstdio>
#include <cstring>

#include "golden/framecompare.h"
#include "traces/snapshotfile.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--browser") != 0)) {
        std::fprintf(stderr, "usage: %s FRAME.png REFERENCE.png [--browser]\n", argv[0]);
        return 2;
    }
    const golden::Tolerance tolerance = argc == 4 ? golden::BrowserAgainstNative : golden::SoftwareRasteriser;
    const picture::ArgbImage frame = tracetest::ReadSnapshot(argv[1]);
    const picture::ArgbImage reference = tracetest::ReadSnapshot(argv[2]);
    if (frame.pixels.empty() || reference.pixels.empty()) {
        std::fprintf(stderr, "cannot read %s\n", frame.pixels.empty() ? argv[1] : argv[2]);
        return 2;
    }
    const golden::FrameDifference d = golden::Compare(frame, reference, tolerance);
    std::printf("%s\n", golden::Describe(d).c_str());
    return golden::Matches(d, tolerance) ? 0 : 1;
}
