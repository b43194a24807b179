// PNG decoding with libpng. Every libpng error longjmps back into DecodePngJob; the job's
// memory lives on the heap and holds only plain data, so the jump skips no destructor and the
// error path frees everything.
#include <png.h>

#include <cstdlib>
#include <cstring>

#include "platform/picture/imagedecode.h"

namespace picture {
namespace {

struct PngJob {
    const unsigned char* data;
    std::size_t size;
    std::size_t offset;
    png_structp png;
    png_infop info;
    unsigned char* pixels;  // malloc'd, width * height * 4 bytes (B, G, R, A)
    png_bytep* rows;        // malloc'd row pointers
    png_uint_32 width, height;
    int hasAlpha;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->size - job->offset) png_error(png, "truncated PNG data");
    std::memcpy(out, job->data + job->offset, length);
    job->offset += length;
}

// Errors jump back without printing; warnings are ignored.
[[noreturn]] void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Transforms every colour type into 8-bit B, G, R, A.
void SetTransforms(PngJob* job) {
    png_structp png = job->png;
    png_infop info = job->info;
    const int colourType = png_get_color_type(png, info);
    job->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);  // palette to RGB, low grey depths to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!job->hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

bool DecodePngJob(PngJob* job) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_set_read_fn(job->png, job, ReadFromMemory);
    png_set_user_limits(job->png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(job->png, job->info);
    job->width = png_get_image_width(job->png, job->info);
    job->height = png_get_image_height(job->png, job->info);
    if (job->width == 0 || job->height == 0 || job->width > kMaxPictureSide || job->height > kMaxPictureSide)
        return false;
    SetTransforms(job);
    if (png_get_rowbytes(job->png, job->info) != static_cast<png_size_t>(job->width) * 4) return false;
    job->pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(job->width) * job->height * 4));
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job->height));
    if (job->pixels == nullptr || job->rows == nullptr) return false;
    for (png_uint_32 y = 0; y < job->height; ++y) job->rows[y] = job->pixels + static_cast<std::size_t>(y) * job->width * 4;
    png_read_image(job->png, job->rows);
    png_read_end(job->png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(const unsigned char* data, std::size_t size, DecodedPicture* picture) {
    auto* job = static_cast<PngJob*>(std::calloc(1, sizeof(PngJob)));
    if (job == nullptr) return false;
    job->data = data;
    job->size = size;
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, IgnoreWarning);
    job->info = job->png ? png_create_info_struct(job->png) : nullptr;
    bool ok = job->info != nullptr && DecodePngJob(job);
    if (ok) {
        picture->width = job->width;
        picture->height = job->height;
        picture->hasAlpha = job->hasAlpha != 0;
        picture->pixels.resize(static_cast<std::size_t>(job->width) * job->height);
        PackBgra(job->pixels, &picture->pixels);
    }
    if (job->png) png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
    std::free(job->rows);
    std::free(job->pixels);
    std::free(job);
    return ok;
}

}  // namespace picture
