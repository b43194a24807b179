/*
 * Probes segment videos, checks that each follows on from the one before, and has ffmpeg copy them
 * into one file with a single music track. JoinSegments drives the work: ProbeSegment reads back
 * what a file holds, ConcatListLine names the accepted files in a temporary list, and EncodeMusic
 * runs only when the caller's music does not fit the joined frames. Temporary files take the
 * output's name with an ending added, and are registered for removal on an interrupt before they
 * are created.
 */
#include "tools/capture/join.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/capture/interrupts.h"
#include "tools/capture/process.h"
#include "tools/capture/showaudio.h"

namespace capture {

namespace fs = std::filesystem;

// ffprobe prints one key=value line per requested entry, and the size and comment tag are picked
// out by prefix. `segment` keeps its old value when ffprobe fails but is already overwritten when
// the tag or size is refused, so use it only after true.
bool ProbeSegment(const std::string& path, SegmentFile& segment, std::string& error) {
    const std::string ffprobe = FindProgram("ffprobe");
    if (ffprobe.empty()) {
        error = "ffprobe is not installed (Debian: apt-get install ffmpeg)";
        return false;
    }
    std::string output;
    const int status = RunProcess({ffprobe, "-v", "error", "-select_streams", "v:0", "-show_entries",
                                   "stream=width,height:format_tags=comment", "-of", "default=noprint_wrappers=1", path},
                                  &output, error);
    if (status != 0) {
        if (error.empty()) error = "cannot read " + path + " as a video";
        return false;
    }
    segment = SegmentFile();
    segment.path = path;
    std::string comment;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("width=", 0) == 0) segment.width = std::atoi(line.c_str() + 6);
        else if (line.rfind("height=", 0) == 0) segment.height = std::atoi(line.c_str() + 7);
        else if (line.rfind("TAG:comment=", 0) == 0) comment = line.substr(12);
    }
    // A missing size line leaves 0 and atoi gives 0 for text that is no number, so both are
    // refused here.
    if (!ReadSegmentComment(comment, segment.span, segment.fps) || segment.width <= 0 || segment.height <= 0) {
        error = path + " is not a segment of a capture (made with --segment or --from)";
        return false;
    }
    return true;
}

bool ConcatListLine(const std::string& path, std::string& line) {
    if (path.find_first_of("\n\r") != std::string::npos) return false;
    // Inside single quotes everything is literal; a quote itself ends them, is escaped, and
    // they open again.
    line = "file '";
    // The path /v/it's.mp4 gives the line file '/v/it'\''s.mp4'.
    for (char c : path) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'\n";
    return true;
}

// Works in two steps, an uncompressed WAV of exactly the span's frames and then its AAC encoding.
// The WAV is removed whatever happens, `music.file` only on failure.
bool EncodeMusic(const EncodedMusic& music, std::string& error) {
    const std::string wav = music.file + ".wav";
    // Both guards come before the first write, so an interrupt midway finds the files registered.
    // They let go on return, when the finished music belongs to the caller.
    const AbortCleanup wavOnAbort = AbortCleanup::RemoveFile(wav);
    const AbortCleanup fileOnAbort = AbortCleanup::RemoveFile(music.file);
    const std::string ffmpeg = FindProgram("ffmpeg");
    bool made = WriteShowAudio(wav, music.fps, music.span.first, music.span.Count(), error);
    if (made) {
        const int status = RunProcess({ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", wav, "-c:a",
                                       "aac", "-b:a", "192k", "-f", "mp4", music.file},
                                      nullptr, error);
        made = status == 0;
        if (!made && error.empty()) error = "ffmpeg could not encode the music";
    }
    // The error_code overload keeps a failed removal from throwing or replacing the message in
    // `error`.
    std::error_code ignored;
    fs::remove(wav, ignored);
    if (!made) fs::remove(music.file, ignored);
    return made;
}

bool JoinSegments(const std::string& out, const std::vector<std::string>& segments, bool leadingPart,
                  const EncodedMusic& music, FrameSpan& joined, std::string& error) {
    std::vector<SegmentFile> files;
    for (const std::string& path : segments) {
        SegmentFile segment;
        if (!ProbeSegment(path, segment, error)) {
            // An unreadable first segment fails even with `leadingPart`, since nothing would be
            // left to join.
            if (leadingPart && !files.empty()) break;
            return false;
        }
        if (!files.empty()) {
            const SegmentFile& before = files.back();
            std::string mismatch;
            // `end` is one past the last frame: after a span of 0 to 100 the next must start at
            // 100, as 99 would repeat a frame and 101 would skip one.
            if (segment.span.first != before.span.end)
                mismatch = " starts at frame " + std::to_string(segment.span.first) + ", " + before.path +
                           " ends before frame " + std::to_string(before.span.end);
            else if (segment.fps != before.fps || segment.width != before.width || segment.height != before.height)
                mismatch = " has another rate or size than " + before.path;
            if (!mismatch.empty()) {
                if (leadingPart) break;
                error = "cannot join: " + path + mismatch;
                return false;
            }
        }
        files.push_back(segment);
    }
    if (files.empty()) {
        error = "nothing to join";
        return false;
    }
    // Set before the steps that can still fail, so it describes a file only when true is returned.
    joined = {files.front().span.first, files.back().span.end};
    const int fps = files.front().fps;

    const std::string list = out + ".segments.txt";
    // If the music was made for frames 0 to 300 but only the segments up to 200 could be joined,
    // the spans differ and the music is encoded again for 0 to 200.
    const bool musicMade = !music.file.empty() && music.span == joined && music.fps == fps;
    EncodedMusic own{out + ".music.m4a", joined, fps};
    const std::string audio = musicMade ? music.file : own.file;
    const AbortCleanup listOnAbort = AbortCleanup::RemoveFile(list);
    const AbortCleanup outOnAbort = AbortCleanup::RemoveFile(out);
    // Leaves the caller's music file alone; only what this call made is deleted.
    const auto removeTemporaries = [&] {
        std::error_code ignored;
        fs::remove(list, ignored);
        if (!musicMade) fs::remove(own.file, ignored);
    };
    {
        std::ofstream text(list);
        for (const SegmentFile& file : files) {
            std::string line;
            // ffmpeg looks up relative names from the list's folder, not the working directory, so
            // the paths are made absolute.
            if (!ConcatListLine(fs::absolute(file.path).string(), line)) {
                text.close();
                removeTemporaries();
                error = "cannot join " + file.path + ": its name holds a line break";
                return false;
            }
            text << line;
        }
        if (!text) {
            removeTemporaries();
            error = "cannot write " + list;
            return false;
        }
    }
    if (!musicMade && !EncodeMusic(own, error)) {
        removeTemporaries();
        return false;
    }
    const std::string ffmpeg = FindProgram("ffmpeg");
    // Stream copying is why rate and size had to match above. "-safe 0" lets the list hold
    // absolute paths, and "-map_metadata -1" keeps input tags out of the result.
    const int status =
        ffmpeg.empty() ? -1
                       : RunProcess({ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "concat",
                                     "-safe", "0", "-i", list, "-i", audio, "-map", "0:v", "-map", "1:a", "-c", "copy",
                                     "-shortest", "-map_metadata", "-1", "-movflags", "+faststart", out},
                                    nullptr, error);
    removeTemporaries();
    // A partly written output is removed, so a failed join leaves no file that looks finished.
    if (status != 0) {
        std::error_code ignored;
        fs::remove(out, ignored);
        if (error.empty()) error = ffmpeg.empty() ? "ffmpeg is not installed" : "ffmpeg could not join into " + out;
        return false;
    }
    return true;
}

}  // namespace capture
