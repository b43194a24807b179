// Segment videos joined into one: their H.264 streams copied one after the other (ffmpeg's
// concat demuxer, no re-encoding) and the music of the frames they hold rendered once and muxed
// once.
#pragma once

#include <string>
#include <vector>

#include "tools/capture/segments.h"

namespace capture {

// What a segment file says it holds (its comment tag) and its picture size.
struct SegmentFile {
    std::string path;
    FrameSpan span;
    int fps = 0, width = 0, height = 0;
};
// False with `error` set when the file is not a segment this tool made.
bool ProbeSegment(const std::string& path, SegmentFile& segment, std::string& error);

// The music of a span of frames, encoded as the joined video carries it (AAC), made while the
// segments are drawn so that the join only copies streams.
struct EncodedMusic {
    std::string file;
    FrameSpan span;
    int fps = 0;
};
bool EncodeMusic(const EncodedMusic& music, std::string& error);

// The segments must follow each other frame for frame, at one rate and size. With
// `leadingPart` the segments that follow on from the first are joined and the rest left out
// (an interrupted run's). The music is `music` when it is that of the joined frames, else
// rendered and encoded here. On success `joined` is the span of frames the file holds.
bool JoinSegments(const std::string& out, const std::vector<std::string>& segments, bool leadingPart,
                  const EncodedMusic& music, FrameSpan& joined, std::string& error);

// A line of ffmpeg's concat list naming `path`, quoted so that no character of the name
// changes the list; false for a name with a line break, which the list cannot hold.
bool ConcatListLine(const std::string& path, std::string& line);

}  // namespace capture
