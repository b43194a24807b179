// Trace lines: comments, tokens, line numbers.
#include "platform/d3d8/trace/tracereader.h"

namespace d3d8::trace {

std::string TraceLine::Text() const {
    std::string text;
    for (const std::string& token : tokens) text += (text.empty() ? "" : " ") + token;
    return text;
}

std::vector<std::string> Tokenise(const std::string& line) {
    std::vector<std::string> tokens;
    std::string token;
    for (char c : line) {
        // A '#' ends the line even inside a token: "1#x 2" yields the single token "1".
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            // The emptiness test collapses runs of separators. The clear after the move is needed
            // because a moved-from string has unspecified contents.
            if (!token.empty()) tokens.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

namespace {

enum class LineRead { Line, TooLong, End };

// One line without its line break, at most `limit` characters kept: the rest of a longer line
// is skipped unread, so a line of any length costs no memory.
LineRead ReadBoundedLine(std::istream& in, std::size_t limit, std::string* text) {
    text->clear();
    std::streambuf* buffer = in.rdbuf();
    // The end of input sets eofbit below, so a later call stops here without touching the buffer.
    if (buffer == nullptr || !in) return LineRead::End;
    using Traits = std::streambuf::traits_type;
    bool any = false, tooLong = false;
    for (;;) {
        const Traits::int_type c = buffer->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            in.setstate(std::ios::eofbit);
            // Characters before the end count as a last line without a break, while a final '\n'
            // adds no extra empty line.
            if (!any) return LineRead::End;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (tooLong) continue;
        // Tested before the append, so exactly `limit` characters still fit and one more makes the
        // line too long.
        if (text->size() == limit) {
            tooLong = true;
            text->clear();
            continue;
        }
        text->push_back(Traits::to_char_type(c));
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

}  // namespace

bool TraceReader::Next(TraceLine* line, bool* tooLong) {
    *tooLong = false;
    // The handed-back line keeps the number it was read with, so number_ stays as it is.
    if (pending_) {
        *line = std::move(*pending_);
        pending_.reset();
        return true;
    }
    std::string text;
    for (;;) {
        const LineRead read = ReadBoundedLine(in_, kMaxLineLength, &text);
        if (read == LineRead::End) return false;
        // Counts skipped blank and comment lines too, so numbers match the file.
        ++number_;
        line->number = number_;
        if (read == LineRead::TooLong) {
            line->tokens.clear();
            *tooLong = true;
            return true;
        }
        line->tokens = Tokenise(text);
        if (!line->tokens.empty()) return true;
    }
}

}  // namespace d3d8::trace
