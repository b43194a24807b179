// Snapshot reading through the D3DX stand-in's PNG decoder.
#include "tests/traces/snapshotfile.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/picture/imagedecode.h"

namespace tracetest {

// A file that cannot be read and bytes that do not decode both leave through the early return,
// before any field of `image` is filled in.
picture::ArgbImage ReadSnapshot(const std::filesystem::path& file) {
    picture::ArgbImage image;
    std::vector<unsigned char> bytes;
    picture::DecodedPicture picture;
    if (!picture::ReadWholeFile(file.string(), &bytes) || !picture::DecodePng(bytes.data(), bytes.size(), &picture)) {
        return image;
    }
    image.width = picture.width;
    image.height = picture.height;
    image.pixels = std::move(picture.pixels);
    return image;
}

std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::current_path() / name;
    // Old output goes first, so files of an earlier run cannot pass for this one's. Two callers
    // using the same name would wipe each other's files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tracetest
