// Trace lines: comments, tokens, line numbers.
#include "platform/d3d8/trace/tracereader.h"

namespace d3d8::trace {

// Turns trace text into numbered token lists. Next first hands back a line given to Unread, which
// keeps its old number; otherwise it reads on until a line has tokens, counting the skipped ones
// so that numbers match the file.
std::string TraceLine::Text() const {
    std::string text;
    for (const std::string& token : tokens) text += (text.empty() ? "" : " ") + token;
    return text;
}

std::vector<std::string> Tokenise(const std::string& line) {
    std::vector<std::string> tokens;
    std::string token;
    for (char c : line) {
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            // Runs of blanks give no empty tokens. The clear() below matters because a moved-from
            // string has unspecified content.
            if (!token.empty()) tokens.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

bool TraceReader::Next(TraceLine* line, bool* tooLong) {
    *tooLong = false;
    if (pending_) {
        *line = std::move(*pending_);
        pending_.reset();
        return true;
    }
    std::string text;
    while (std::getline(in_, text)) {
        ++number_;
        line->number = number_;
        // Measured on the raw text, so a long comment counts too.
        if (text.size() > kMaxLineLength) {
            line->tokens.clear();
            *tooLong = true;
            return true;
        }
        line->tokens = Tokenise(text);
        if (!line->tokens.empty()) return true;
    }
    return false;
}

}  // namespace d3d8::trace
