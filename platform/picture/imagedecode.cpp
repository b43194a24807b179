// Picture kind detection, file reading and the common BGRA packing of the decoders.
#include "platform/picture/imagedecode.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace picture {

// Tells PNG from JPEG by the leading bytes and hands the data to the matching decoder.
// ReadWholeFile supplies such bytes from disk, under a size limit. On success both decoders size
// the pixel vector and then call PackBgra, whose loop runs once per element of that vector, so the
// source must hold four bytes for each.
void PackBgra(const unsigned char* bgra, std::vector<DWORD>* pixels) {
    // Shifting rather than copying makes the word independent of byte order: bytes 10 20 30 FF
    // (hex) become 0xFF302010.
    for (std::size_t i = 0; i < pixels->size(); ++i, bgra += 4)
        (*pixels)[i] = static_cast<DWORD>(bgra[0]) | (static_cast<DWORD>(bgra[1]) << 8) |
                       (static_cast<DWORD>(bgra[2]) << 16) | (static_cast<DWORD>(bgra[3]) << 24);
}

PictureKind DetectPicture(const unsigned char* data, std::size_t size) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return PictureKind::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureKind::Jpeg;
    return PictureKind::Unknown;
}

bool DecodePicture(const unsigned char* data, std::size_t size, DecodedPicture* picture) {
    switch (DetectPicture(data, size)) {
        case PictureKind::Png: return DecodePng(data, size, picture);
        case PictureKind::Jpeg: return DecodeJpeg(data, size, picture);
        case PictureKind::Unknown: break;
    }
    return false;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes, std::size_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff length = file.tellg();
    // Checked before the resize, so an oversized file costs no memory; a failed tellg gives -1 and
    // stops here too.
    if (length < 0 || static_cast<std::uint64_t>(length) > maxBytes) return false;
    bytes->resize(static_cast<std::size_t>(length));
    file.seekg(0);
    // An empty file counts as read and leaves the vector empty.
    return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes->data()), length)) || length == 0;
}

}  // namespace picture
