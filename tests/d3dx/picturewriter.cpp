// Encoders for test pictures. libpng errors longjmp into a frame that holds no destructible
// objects; output goes to a vector owned by the caller's frame. JPEG comes from the tools' encoder.
#include "picturewriter.h"

#include <png.h>

#include "platform/picture/jpegwrite.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

// libpng calls this for each piece of output, so it appends; the target is the vector handed to
// png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passing null instead would make libpng fall back to its stdio flush, which treats the io pointer
// as a FILE*.
void FlushNothing(png_structp) {}

bool WritePng(const PngPicture& picture, png_bytep* rows, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in any later call returns here with a non-zero value. png and info are set
    // before this point and not reassigned, so they are still valid to destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendPng, FlushNothing);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // libpng counts palette entries, not bytes: 6 bytes make 2 colours.
    if (!picture.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(picture.palette.data()),
                     static_cast<int>(picture.palette.size() / 3));
    if (!picture.trns.empty()) png_set_tRNS(png, info, picture.trns.data(), static_cast<int>(picture.trns.size()), nullptr);
    // Writes the chunks before the image data, so palette and alphas have to be set by now.
    png_write_info(png, info);
    // Takes the whole image and runs the Adam7 passes itself when interlacing is set.
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PngPicture& picture) {
    // Taken from the data, so packed depths need no special case: 8 bytes over 4 rows give 2 per
    // row. The height must not be zero.
    const std::size_t rowBytes = picture.samples.size() / picture.height;
    std::vector<png_bytep> rows(picture.height);
    // The rows point into picture.samples without copying; the cast only satisfies libpng's
    // non-const signature.
    for (int y = 0; y < picture.height; ++y) rows[y] = const_cast<png_bytep>(picture.samples.data() + y * rowBytes);
    std::vector<std::uint8_t> out;
    if (!WritePng(picture, rows.data(), &out)) throw std::runtime_error("PNG encoding failed");
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& pixels,
                                     int quality) {
    std::vector<std::uint8_t> out;
    if (!picture::EncodeJpeg(width, height, components, pixels.data(), quality, &out))
        throw std::runtime_error("JPEG encoding failed");
    return out;
}

// A folder of this process's test files, removed when the process ends.
struct TempFolder {
    // The process id keeps test programs running at the same time out of each other's folders.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("ostrel-d3dx-" + std::to_string(static_cast<unsigned long>(::getpid())));
    TempFolder() { std::filesystem::create_directories(path); }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Created on the first call and shared by later ones, so reusing a name overwrites the earlier
    // file.
    static const TempFolder folder;
    const std::filesystem::path path = folder.path / name;
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Works bit by bit without a table; empty input gives 0.
std::uint32_t PngCrc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction turns the low bit into a mask: 1 becomes 0xFFFFFFFF and applies the
        // polynomial, 0 leaves just the shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}
