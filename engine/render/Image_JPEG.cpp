#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "render/Image_Codecs.h"
#include "runtime/MemoryManager.h"

// The library reports fatal errors through the error manager's exit routine;
// ours long-jumps back into LoadJPEGFromMemory, which holds no C++ object with
// a destructor and keeps the blocks it must free in volatile pointers.

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first, so the library's pointer is ours
    jmp_buf jump;
};

[[noreturn]] void Jpeg_ErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings about corrupt data are not shown; the image decodes as far as it
// can.
void Jpeg_OutputMessage(j_common_ptr) {}

struct JpegMemorySource {
    jpeg_source_mgr pub;  // first, so the library's pointer is ours
    bool endGiven;        // the data ran out and an end marker stood in
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void Jpeg_InitSource(j_decompress_ptr) {}

// The whole image was handed over at once, so a request for more means the
// data is truncated: an end-of-image marker lets the decoder finish with what
// it has instead of reading past the block.
boolean Jpeg_FillInputBuffer(j_decompress_ptr cinfo)
{
    JpegMemorySource* src = reinterpret_cast<JpegMemorySource*>(cinfo->src);
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = sizeof kEndOfImage;
    src->endGiven = true;
    return TRUE;
}

void Jpeg_SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    const size_t skip = static_cast<size_t>(count) < src->bytes_in_buffer ? static_cast<size_t>(count)
                                                                           : src->bytes_in_buffer;
    src->next_input_byte += skip;
    src->bytes_in_buffer -= skip;
}

void Jpeg_TermSource(j_decompress_ptr) {}

}  // namespace

uint8_t* LoadJPEGFromMemory(const uint8_t* data, size_t length, int32_t* width, int32_t* height)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    JpegMemorySource src;
    uint8_t* volatile pixels = nullptr;
    uint8_t* volatile scanline = nullptr;

    if (!data || length == 0) return nullptr;
    cinfo.mem = nullptr;  // a jump before the object exists destroys nothing
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = Jpeg_ErrorExit;
    err.pub.output_message = Jpeg_OutputMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (scanline) LX_FREE(scanline);
        if (pixels) LX_FREE(pixels);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    // Progressive images keep every coefficient (up to 8 bytes a pixel) until
    // the end; past this budget the library fails instead of allocating.
    cinfo.mem->max_memory_to_use = static_cast<long>(2 * ImageMaxBytes + (size_t(16) << 20));

    src.pub.init_source = Jpeg_InitSource;
    src.pub.fill_input_buffer = Jpeg_FillInputBuffer;
    src.pub.skip_input_data = Jpeg_SkipInputData;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = Jpeg_TermSource;
    src.pub.next_input_byte = data;
    src.pub.bytes_in_buffer = length;
    src.endGiven = false;
    cinfo.src = &src.pub;

    int header;
    for (;;) {
        header = jpeg_read_header(&cinfo, FALSE);
        // Tables-only streams may precede the image; once the data has run out
        // no image can follow.
        if (header != JPEG_HEADER_TABLES_ONLY || src.endGiven) break;
    }
    if (header != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }

    jpeg_calc_output_dimensions(&cinfo);
    const int components = cinfo.output_components;
    if (!Image_SizeAllowed(cinfo.output_width, cinfo.output_height) ||
        (components != 1 && components != 3 && components != 4)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    jpeg_start_decompress(&cinfo);

    const size_t w = cinfo.output_width;
    const size_t h = cinfo.output_height;
    scanline = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(w * size_t(components)));
    pixels = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(w * h * 4));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = scanline;
        const size_t y = cinfo.output_scanline;
        // Our source never suspends, so no progress means a broken stream.
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) longjmp(err.jump, 1);
        uint8_t* out = pixels + y * w * 4;
        const uint8_t* in = scanline;
        if (components == 1) {
            for (size_t x = 0; x < w; ++x, out += 4) {
                out[0] = out[1] = out[2] = in[x];
                out[3] = 0xFF;
            }
        } else if (components == 3) {
            for (size_t x = 0; x < w; ++x, out += 4, in += 3) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 0xFF;
            }
        } else {
            for (size_t i = 0; i < w * 4; ++i) out[i] = in[i];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    LX_FREE(scanline);
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return pixels;
}
