// PAM reading and writing (the Netpbm "arbitrary map" format, RGBA with 8 bits a channel).
#include "platform/d3d8/trace/pam.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// The longest header read: far more than any header this format needs, and a bound on what a
// file without ENDHDR costs.
constexpr std::size_t kMaxHeaderBytes = 4096;

// Parses header lines up to ENDHDR; false with `error` set on anything unexpected.
bool ParseHeader(std::istream& in, PamHeader* header, std::string* error) {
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
        if (key == "WIDTH") header->width = value;
        else if (key == "HEIGHT") header->height = value;
        else if (key == "DEPTH") header->depth = value;
        else if (key == "MAXVAL") header->maxval = value;
    }
    *error = "PAM header without ENDHDR";
    return false;
}

// Reads up to `size` bytes at `offset`; the count read.
std::size_t ReadAt(int fd, void* into, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, static_cast<char*>(into) + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// A file descriptor closed when it goes.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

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
    // Without O_NONBLOCK opening a FIFO waits for a writer; what is not a regular file is refused
    // before a byte is read.
    const OpenFile file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0) {
        *error = "cannot open '" + path.string() + "'";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = "not a regular file: '" + path.string() + "'";
        return false;
    }
    std::string headerBytes(std::min<std::size_t>(kMaxHeaderBytes, static_cast<std::size_t>(info.st_size)), '\0');
    headerBytes.resize(ReadAt(file.fd, headerBytes.data(), headerBytes.size(), 0));
    std::istringstream headerText(headerBytes);
    PamHeader header;
    if (!ParseHeader(headerText, &header, error)) return false;
    const std::streamoff headerEnd = headerText.tellg();  // -1 when ENDHDR ends the file
    const std::size_t dataOffset = headerEnd < 0 ? headerBytes.size() : static_cast<std::size_t>(headerEnd);
    if (header.depth != 4 || header.maxval != 255 || header.tupleType != "RGB_ALPHA") {
        *error = "PAM must be DEPTH 4, MAXVAL 255, TUPLTYPE RGB_ALPHA";
        return false;
    }
    if (header.width < 1 || header.height < 1 || header.width > kMaxPamSide || header.height > kMaxPamSide) {
        *error = "PAM size out of range";
        return false;
    }
    // The header's size is held against the file's before any pixel memory is taken.
    const auto count = static_cast<std::size_t>(header.width * header.height);
    const std::size_t dataBytes = count * 4;
    const auto fileData = static_cast<std::size_t>(info.st_size) - dataOffset;
    if (fileData < dataBytes) {
        *error = "PAM pixel data is short: " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                 " needs " + std::to_string(dataBytes) + " bytes, the file has " + std::to_string(fileData);
        return false;
    }
    std::vector<unsigned char> bytes(dataBytes);
    if (ReadAt(file.fd, bytes.data(), dataBytes, static_cast<off_t>(dataOffset)) != dataBytes) {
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
