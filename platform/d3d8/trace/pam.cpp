// PAM reading and writing (the Netpbm "arbitrary map" format, RGBA with 8 bits a channel).
#include "platform/d3d8/trace/pam.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace d3d8::trace {
namespace {

// Converts between ArgbImage and binary RGBA files: a text header of keyed lines, then four bytes
// per pixel. ReadHeader leaves the stream just past the ENDHDR line, which is where ReadPam starts
// reading pixels. ReadPam checks the header before it allocates and writes to `image` only once
// all pixel bytes have arrived, so a failed read leaves the caller's image unchanged.
struct PamHeader {
    // -1 marks a field the header never gave; the checks in ReadPam then refuse it.
    long long width = -1, height = -1, depth = -1, maxval = -1;
    std::string tupleType;
};

// Reads header lines up to ENDHDR; false with `error` set on anything unexpected.
bool ReadHeader(std::istream& in, PamHeader* header, std::string* error) {
    std::string line;
    if (!std::getline(in, line) || line != "P7") {
        *error = "not a PAM file (no P7 line)";
        return false;
    }
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "ENDHDR") return true;
        if (key == "TUPLTYPE") {
            fields >> header->tupleType;
            continue;
        }
        long long value = -1;
        if (!(fields >> value)) {
            *error = "bad PAM header line '" + line + "'";
            return false;
        }
        // Other keys with a numeric value are passed over, and a repeated key replaces the earlier
        // value.
        if (key == "WIDTH") header->width = value;
        else if (key == "HEIGHT") header->height = value;
        else if (key == "DEPTH") header->depth = value;
        else if (key == "MAXVAL") header->maxval = value;
    }
    *error = "PAM header without ENDHDR";
    return false;
}

}  // namespace

bool WritePam(const std::filesystem::path& path, const picture::ArgbImage& image) {
    // Binary mode keeps line-break translation away from the pixel bytes.
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << image.width << "\nHEIGHT " << image.height
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<char> bytes(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // The alpha byte moves from first to last: 0x80FF4020 is written as FF 40 20 80.
        const DWORD p = image.pixels[i];
        bytes[i * 4 + 0] = static_cast<char>((p >> 16) & 0xFF);
        bytes[i * 4 + 1] = static_cast<char>((p >> 8) & 0xFF);
        bytes[i * 4 + 2] = static_cast<char>(p & 0xFF);
        bytes[i * 4 + 3] = static_cast<char>(p >> 24);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the stream state
    // returned below, as does a failed open.
    out.close();
    return static_cast<bool>(out);
}

bool ReadPam(const std::filesystem::path& path, picture::ArgbImage* image, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open '" + path.string() + "'";
        return false;
    }
    PamHeader header;
    if (!ReadHeader(in, &header, error)) return false;
    if (header.depth != 4 || header.maxval != 255 || header.tupleType != "RGB_ALPHA") {
        *error = "PAM must be DEPTH 4, MAXVAL 255, TUPLTYPE RGB_ALPHA";
        return false;
    }
    if (header.width < 1 || header.height < 1 || header.width > kMaxPamSide || header.height > kMaxPamSide) {
        *error = "PAM size out of range";
        return false;
    }
    // The size check above limits this to 16384 * 16384 = 268435456 pixels, or 1 GiB of file data.
    const auto count = static_cast<std::size_t>(header.width * header.height);
    std::vector<unsigned char> bytes(count * 4);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Only missing bytes are an error; bytes after the last pixel are ignored.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        *error = "PAM pixel data is short";
        return false;
    }
    image->width = static_cast<UINT>(header.width);
    image->height = static_cast<UINT>(header.height);
    image->pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = &bytes[i * 4];
        image->pixels[i] = (DWORD{p[3]} << 24) | (DWORD{p[0]} << 16) | (DWORD{p[1]} << 8) | p[2];
    }
    return true;
}

}  // namespace d3d8::trace
