// Configuration file reading. The rules are literal on purpose (exact, case-sensitive, no
// trimming) so that a file reads the same everywhere.
#include "headers/3deng_dx8/engineconfig.h"

#include <cctype>
#include <climits>
#include <fstream>

namespace {

// atoi without its undefined overflow: white space, an optional sign, digits; saturates.
std::int32_t ParseInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Wider than the result: value is at most 2147483648 before each step, so value * 10 + 9
    // cannot overflow 64 bits.
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one past INT_MAX so that a minus sign can still reach INT_MIN: "-99999999999"
        // gives -2147483648, while "99999999999" is brought down to 2147483647 after the sign is
        // applied.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<std::int32_t>(value);
}

// ORs together the flags of the names found: "bpp, vsync" gives 0x01 | 0x80 = 0x81. Unknown names
// add nothing, and an empty list gives 0.
std::uint16_t ParseDontCareList(const std::string& list) {
    static const struct {
        const char* name;
        std::uint16_t flag;
    } names[] = {
        {"bpp", DontCareBitsPerPixel}, {"refresh", DontCareRefresh},   {"alpha", DontCareAlpha},
        {"zbufferdepth", DontCareZBufferDepth}, {"tnl", DontCareTnL}, {"flipchain", DontCareFlipChain},
        {"aamode", DontCareAntialiasing}, {"vsync", DontCareVSync},
    };
    std::uint16_t flags = 0;
    std::size_t pos = 0;
    for (;;) {
        while (pos < list.size() && (list[pos] == ',' || list[pos] == ' ')) ++pos;
        if (pos >= list.size()) break;
        const std::size_t comma = list.find(',', pos);
        // The token runs up to the comma, spaces included: leading spaces were skipped above, but
        // "bpp ,vsync" yields "bpp " with its space, which matches no name.
        const std::string token = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (token.empty()) break;
        for (const auto& n : names)
            if (token == n.name) flags |= n.flag;
        const std::size_t next = list.find_first_of(",\n\r", pos);
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return flags;
}

}  // namespace

std::string EngineInitException::FullMessage() const {
    return "An error occured while initializing the 3D Engine\nReason: " + reason;
}

// For "vsync = true" the '=' is at 6, so reading starts at 8 and gives "true". Without an '=' the
// text from index 1 on is returned. Trailing spaces stay in the value and make the exact
// comparisons of the caller fail.
std::string ExtractValue(const std::string& line) {
    const std::size_t equals = line.find('=');
    // The character right after '=' is passed over unseen (the space of "key = value").
    std::size_t start = equals == std::string::npos ? 1 : equals + 2;
    while (start < line.size() && line[start] == ' ') ++start;
    // A line that ends at the '=' leaves the start past its end: an empty value.
    if (start >= line.size()) return {};
    return line.substr(start);
}

// Each recognised key overwrites its own settings, so the last line for a key wins. Unknown keys
// are ignored without a report, and an empty line ends up as an empty key that matches nothing.
void ApplyConfigurationLine(const std::string& line, EngineConfig& config) {
    if (!line.empty() && (line[0] == ';' || line[0] == '\n' || line[0] == '\r' || line[0] == ' ')) return;
    // The key ends at the first space. "vsync=true" has none, so the whole line becomes the key
    // and no setting changes.
    const std::string key = line.substr(0, line.find(' '));

    if (key == "fullscreen") {
        config.fullscreen = ExtractValue(line) == "true";
    } else if (key == "resolution") {
        const std::string value = ExtractValue(line);
        const std::size_t x = value.find('x');
        // A single number sets both sides: "512" means 512 by 512, "800x600" means 800 by 600.
        if (x == std::string::npos) {
            config.width = config.height = ParseInt(value);
        } else {
            config.width = ParseInt(value.substr(0, x));
            config.height = ParseInt(value.substr(x + 1));
        }
    } else if (key == "bpp") {
        config.bitsPerPixel = ParseInt(ExtractValue(line));
    } else if (key == "zbufferdepth") {
        config.zBufferDepth = ParseInt(ExtractValue(line));
    } else if (key == "device") {
        config.deviceType = ExtractValue(line) == "ref" ? 2 : 1;
    } else if (key == "tnl") {
        // Here only the exact text "false" switches the setting off; an empty or misspelt value
        // switches it on, the reverse of fullscreen and vsync, which need an exact "true".
        config.hardwareVertexProcessing = ExtractValue(line) != "false";
    } else if (key == "refresh") {
        config.refreshRate = ParseInt(ExtractValue(line));
    } else if (key == "antialiasing") {
        const std::string value = ExtractValue(line);
        // "none" leaves antialiasingBestQuality as it was. Any other value, even an empty one,
        // turns antialiasing on, with best quality unless it is "speed" or "low".
        if (value == "none") {
            config.antialiasing = false;
        } else {
            config.antialiasing = true;
            config.antialiasingBestQuality = !(value == "speed" || value == "low");
        }
    } else if (key == "flipchain") {
        config.backBufferCount = ExtractValue(line) == "triplebuffering" ? 2 : 1;
    } else if (key == "vsync") {
        config.vsync = ExtractValue(line) == "true";
    } else if (key == "dontcareabout") {
        // Replaces the whole mask: a second such line drops the flags of the first.
        config.dontCare = ParseDontCareList(ExtractValue(line));
    } else if (key == "texturefilter") {
        config.bilinearFiltering = ExtractValue(line) == "bilinear";
    }
}

EngineConfig ReadConfiguration(const std::string& fileName) {
    // Binary mode delivers carriage returns unchanged on every platform, so the loop below strips
    // them itself.
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw EngineInitException("Could not open configuration file");

    // Settings that the file does not mention keep the defaults of the struct.
    EngineConfig config;
    std::string line;
    // A line is taken only when its line end was read: a last line without one has no effect.
    while (std::getline(file, line) && !file.eof()) {
        // Text mode: a CR LF pair arrives as LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ApplyConfigurationLine(line, config);
    }
    return config;
}
