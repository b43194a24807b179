// JPEG decoding with libjpeg-turbo. Library errors longjmp back into DecodeJpegJob; the job lives
// on the heap and holds only plain data, so the jump skips no destructor and the error path frees
// everything. A picture the decoder had to repair (a warning such as a premature end of data) is
// refused, so a truncated file never becomes a half-grey texture.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "platform/picture/imagedecode.h"

namespace picture {
namespace {

struct JpegError {
    jpeg_error_mgr manager;  // first, so the library's pointer is also ours
    std::jmp_buf jump;
};

struct JpegJob {
    jpeg_decompress_struct info;
    JpegError error;
    bool created;
    unsigned char* pixels;  // malloc'd, width * height * 4 bytes (B, G, R, A)
    JDIMENSION width, height;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Messages are not printed; warnings (level -1) are counted, as the library's own handler does.
void SilentMessage(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;
}

bool DecodeJpegJob(JpegJob* job, const unsigned char* data, std::size_t size) {
    job->info.err = jpeg_std_error(&job->error.manager);
    job->error.manager.error_exit = ErrorExit;
    job->error.manager.emit_message = SilentMessage;
    if (setjmp(job->error.jump)) return false;
    jpeg_create_decompress(&job->info);
    job->created = true;
    jpeg_mem_src(&job->info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&job->info, TRUE) != JPEG_HEADER_OK) return false;
    job->width = job->info.image_width;
    job->height = job->info.image_height;
    if (job->width == 0 || job->height == 0 || job->width > kMaxPictureSide || job->height > kMaxPictureSide)
        return false;
    // Grey and YCbCr pictures convert to BGRA; CMYK ones cannot and fail here.
    job->info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&job->info);
    job->pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(job->width) * job->height * 4));
    if (job->pixels == nullptr) return false;
    while (job->info.output_scanline < job->info.output_height) {
        JSAMPROW row = job->pixels + static_cast<std::size_t>(job->info.output_scanline) * job->width * 4;
        jpeg_read_scanlines(&job->info, &row, 1);
    }
    jpeg_finish_decompress(&job->info);
    return job->error.manager.num_warnings == 0;
}

}  // namespace

bool DecodeJpeg(const unsigned char* data, std::size_t size, DecodedPicture* picture) {
    auto* job = static_cast<JpegJob*>(std::calloc(1, sizeof(JpegJob)));
    if (job == nullptr) return false;
    const bool ok = DecodeJpegJob(job, data, size);
    if (ok) {
        picture->width = job->width;
        picture->height = job->height;
        picture->hasAlpha = false;
        picture->pixels.resize(static_cast<std::size_t>(job->width) * job->height);
        PackBgra(job->pixels, &picture->pixels);
    }
    if (job->created) jpeg_destroy_decompress(&job->info);
    std::free(job->pixels);
    std::free(job);
    return ok;
}

}  // namespace picture
