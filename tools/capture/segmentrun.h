// `--video FILE --jobs N`: the video drawn in N segments at once, each by a capture process of
// its own (this program with --segment K/N), then joined with the music rendered once.
#pragma once

#include "tools/capture/options.h"

namespace capture {

// The exit status: 0 when the video was made. An interrupt reaches every segment's process;
// the segments that follow on from the show's start are then joined, the rest removed.
int MakeVideoInSegments(const Options& options);

}  // namespace capture
