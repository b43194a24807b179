// Reading a device call trace (docs/trace-format.md) line by line: comments stripped, tokens split on
// spaces and tabs, line numbers kept for error messages. The commands are in tracecommands.h;
// what they do is the replayer's (tools/replay).
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace d3d8::trace {

// The longest line the format allows, without its line break.
constexpr std::size_t kMaxLineLength = 4095;

struct TraceLine {
    int number = 0;
    std::vector<std::string> tokens;  // never empty

    const std::string& Command() const { return tokens.front(); }
    std::size_t ArgCount() const { return tokens.size() - 1; }
    // The line's tokens joined by single spaces (the call, for messages).
    std::string Text() const;
};

class TraceReader {
public:
    explicit TraceReader(std::istream& in) : in_(in) {}

    // The next line that has tokens; blank and comment-only lines are skipped. False at the
    // end. A line longer than kMaxLineLength is returned with no tokens and `tooLong` set, the
    // rest of it skipped as it is read, never held.
    bool Next(TraceLine* line, bool* tooLong);
    // Makes the next Next return `line` again.
    void Unread(TraceLine line) { pending_ = std::move(line); }

private:
    std::istream& in_;
    int number_ = 0;
    std::optional<TraceLine> pending_;
};

// Splits a line into tokens, dropping everything from the first '#'.
std::vector<std::string> Tokenise(const std::string& line);

}  // namespace d3d8::trace
