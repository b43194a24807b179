// libjpeg errors longjmp back into EncodeJpeg, whose frame holds no destructible objects until
// the compressor is done; the output buffer belongs to libjpeg until it is copied out.
#include "platform/picture/jpegwrite.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

namespace picture {
namespace {

// Compresses grey or RGB rows into a JPEG held in memory. EncodeJpeg owns the buffer pointer and
// passes its address to Compress, which drives libjpeg and returns false when an error jumps back
// to its setjmp. The manager must stay the first member, because JpegFail casts the library's
// pointer to it into a JpegError to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

bool Compress(int width, int height, int components, const std::uint8_t* pixels, int quality, unsigned char** out,
              unsigned long* size) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    // Set before the first libjpeg call that can fail, since JpegFail needs a filled jump buffer.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    // Must follow jpeg_set_defaults, which would otherwise leave the chroma of a colour picture at
    // half resolution.
    for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    // The library advances next_scanline with each row written. At width 4 with 3 components,
    // scanline 2 starts at byte 24.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(pixels) + std::size_t{info.next_scanline} * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool EncodeJpeg(int width, int height, int components, const std::uint8_t* pixels, int quality,
                std::vector<std::uint8_t>* out) {
    // Null and a zero size make jpeg_mem_dest allocate with malloc, hence free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = Compress(width, height, components, pixels, quality, &buffer, &size);
    if (ok) out->assign(buffer, buffer + size);
    else out->clear();
    std::free(buffer);
    return ok;
}

}  // namespace picture
