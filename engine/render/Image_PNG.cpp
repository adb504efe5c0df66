#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "library/file/LoadSave.h"
#include "render/Image_Codecs.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

// libpng reports errors by long-jumping back to the setjmp of the function
// that started the library call. Those functions hold no C++ object with a
// destructor, and everything they must clean up after a jump lives in the
// decode state or in memory the jump does not undo.

int32_t TextureGlobalScale = 1;
size_t ImageMaxBytes = size_t(1) << 30;
PNGDecodeState g_PNGDecode;

bool Image_SizeAllowed(uint64_t width, uint64_t height)
{
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
    // Both sides are below 2^31, so the product cannot wrap.
    return width * height <= ImageMaxBytes / 4;
}

namespace {

constexpr size_t kSignatureBytes = 8;

// Deflate codes at most 258 bytes in 2 bits; with the zlib and chunk framing
// on top, no PNG can unpack to more than this many bytes per byte of file.
constexpr uint64_t kMaxInflateRatio = 1032;

[[noreturn]] void Png_Error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings (unknown profiles, bad ancillary chunks) change nothing we deliver.
void Png_Warning(png_structp, png_const_charp) {}

void Png_ReadFromMemory(png_structp png, png_bytep out, size_t count)
{
    PNGDecodeState* s = static_cast<PNGDecodeState*>(png_get_io_ptr(png));
    if (count > s->sourceLength - s->cursor) png_error(png, "read past the end of the data");
    memcpy(out, s->source + s->cursor, count);
    s->cursor += count;
}

// Frees the library structures and the row pointers, keeping the pixels.
void ReadPNG_FreeLibrary(PNGDecodeState* s)
{
    if (s->readStruct) {
        png_structp png = static_cast<png_structp>(s->readStruct);
        png_infop info = static_cast<png_infop>(s->info);
        png_infop endInfo = static_cast<png_infop>(s->endInfo);
        png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
    }
    s->readStruct = s->info = s->endInfo = nullptr;
    if (s->rows) LX_FREE(s->rows);
    s->rows = nullptr;
}

// Whether the stored image data of a width x height image, as the header
// describes it, could come out of a file of this length.
bool Png_DataCanHold(png_structp png, png_infop info, size_t length)
{
    const uint64_t width = png_get_image_width(png, info);
    const uint64_t height = png_get_image_height(png, info);
    const uint64_t bitsPerPixel = uint64_t(png_get_bit_depth(png, info)) * png_get_channels(png, info);
    const uint64_t rawBytes = height * ((width * bitsPerPixel + 7) / 8 + 1);  // a filter byte per row
    return rawBytes <= uint64_t(length) * kMaxInflateRatio;
}

// Steps 1 to 5 of a decode; pixels are read only when asked. On failure the
// library structures are freed; the caller decides about the pixels.
bool ReadPNG_Steps(PNGDecodeState* s, bool readPixels)
{
    s->error = 0;
    if (!s->source || s->sourceLength < kSignatureBytes || png_sig_cmp(s->source, 0, kSignatureBytes) != 0) {
        g_DebugConsole->Output("Not a PNG");
        s->error = 1;
        g_DebugConsole->Output("ReadPNG :: a PNG error occured");
        return false;
    }
    ReadPNG_FreeLibrary(s);

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, Png_Error, Png_Warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_infop endInfo = png ? png_create_info_struct(png) : nullptr;
    s->readStruct = png;
    s->info = info;
    s->endInfo = endInfo;
    if (!png || !info || !endInfo) {
        ReadPNG_FreeLibrary(s);
        s->error = 1;
        g_DebugConsole->Output("ReadPNG :: a PNG error occured");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        ReadPNG_FreeLibrary(s);
        s->error = 1;
        g_DebugConsole->Output("ReadPNG :: a PNG error occured");
        return false;
    }

    png_set_read_fn(png, s, Png_ReadFromMemory);
    s->cursor = kSignatureBytes;
    png_set_sig_bytes(png, kSignatureBytes);
    png_read_info(png, info);

    if (!Image_SizeAllowed(png_get_image_width(png, info), png_get_image_height(png, info)) ||
        !Png_DataCanHold(png, info, s->sourceLength))
        png_error(png, "image too large");

    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (bitDepth == 16) png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_GRAY ||
        (colourType == PNG_COLOR_TYPE_PALETTE && !hasTransparency))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Everyone downstream reads width x height x 4 bytes: refuse any layout
    // the transformations did not bring to 8-bit RGBA.
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 || rowBytes != size_t(width) * 4)
        png_error(png, "unexpected pixel layout");
    s->width = static_cast<int32_t>(width);
    s->height = static_cast<int32_t>(height);
    if (!readPixels) return true;

    const size_t bytes = rowBytes * height;
    if (!s->pixels || s->pixelsCapacity < bytes) {
        if (s->pixels) LX_FREE(s->pixels);
        s->pixels = nullptr;
        s->pixelsCapacity = 0;
        s->pixels = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(bytes));
        s->pixelsCapacity = bytes;
    }
    s->rows = static_cast<uint8_t**>(LX_ALLOC_NOCLEAR(sizeof(uint8_t*) * height));
    for (uint32_t y = 0; y < height; ++y) s->rows[y] = s->pixels + size_t(y) * rowBytes;
    png_read_image(png, s->rows);
    return true;
}

}  // namespace

bool ReadPNG(PNGDecodeState* state)
{
    return ReadPNG_Steps(state, true);
}

bool ReadPNG_Header(PNGDecodeState* state)
{
    return ReadPNG_Steps(state, false);
}

void ReadPNG_Free()
{
    PNGDecodeState* s = &g_PNGDecode;
    ReadPNG_FreeLibrary(s);
    if (s->pixels) LX_FREE(s->pixels);
    s->pixels = nullptr;
    s->pixelsCapacity = 0;
    s->width = s->height = 0;
    s->source = nullptr;
    s->sourceLength = s->cursor = 0;
}

uint8_t* LoadPNGFromMemory(const uint8_t* data, size_t length, int32_t* width, int32_t* height, bool halve)
{
    PNGDecodeState* s = &g_PNGDecode;
    if (!s->pixels) {
        s->source = data;
        s->sourceLength = length;
        if (!ReadPNG(s)) {
            ReadPNG_Free();
            *width = *height = -1;
            return nullptr;
        }
        if (halve) {
            int32_t scale = TextureGlobalScale;
            while (scale >= 2 && s->width >= 2 && s->height >= 2) {
                const int32_t w = s->width / 2, h = s->height / 2;
                Pixels_ScaleBox2x2(w, h, s->pixels, s->width, s->height, s->pixels);
                s->width = w;
                s->height = h;
                scale /= 2;
            }
        }
    }
    *width = s->width;
    *height = s->height;
    return s->pixels;
}

bool PNG_GetSizeFromMemory(const uint8_t* data, size_t length, int32_t* width, int32_t* height)
{
    PNGDecodeState* s = &g_PNGDecode;
    if (s->pixels) {
        *width = s->width;
        *height = s->height;
        ReadPNG_Free();
        return true;
    }
    s->source = data;
    s->sourceLength = length;
    const bool ok = ReadPNG_Header(s);
    *width = ok ? s->width : -1;
    *height = ok ? s->height : -1;
    ReadPNG_Free();
    return ok;
}

void Pixels_ScaleBox2x2(int32_t newWidth, int32_t newHeight, uint8_t* destination, int32_t sourceWidth,
                        int32_t sourceHeight, const uint8_t* source)
{
    if (newWidth <= 0 || newHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
    // 16.16 steps, computed wide so that sides past 32767 pixels do not wrap.
    const uint64_t stepX = uint64_t(sourceWidth) * 65536 / uint64_t(newWidth);
    const uint64_t stepY = uint64_t(sourceHeight) * 65536 / uint64_t(newHeight);
    const size_t sourceStride = size_t(sourceWidth) * 4;
    uint8_t* out = destination;
    for (int32_t y = 0; y < newHeight; ++y) {
        uint64_t sy = (uint64_t(y) * stepY) >> 16;
        if (sy > uint64_t(sourceHeight - 1)) sy = sourceHeight - 1;
        const uint64_t sy1 = sy + 1 < uint64_t(sourceHeight) ? sy + 1 : sy;
        const uint8_t* row0 = source + sy * sourceStride;
        const uint8_t* row1 = source + sy1 * sourceStride;
        for (int32_t x = 0; x < newWidth; ++x) {
            uint64_t sx = (uint64_t(x) * stepX) >> 16;
            if (sx > uint64_t(sourceWidth - 1)) sx = sourceWidth - 1;
            const uint64_t sx1 = sx + 1 < uint64_t(sourceWidth) ? sx + 1 : sx;
            const uint8_t* a = row0 + sx * 4;
            const uint8_t* b = row0 + sx1 * 4;
            const uint8_t* c = row1 + sx * 4;
            const uint8_t* d = row1 + sx1 * 4;
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<uint8_t>((unsigned(a[i]) + b[i] + c[i] + d[i]) >> 2);
            out += 4;
        }
    }
}

// ---------------------------------------------------------------- writing

namespace {

void Png_WriteToFile(png_structp png, png_bytep data, size_t count)
{
    FILE* f = static_cast<FILE*>(png_get_io_ptr(png));
    if (fwrite(data, 1, count, f) != count) png_error(png, "write failed");
}

void Png_FlushNothing(png_structp) {}

enum WriteStage { kWriteInitIo, kWriteHeader, kWriteBytes, kWriteEnd };

bool Png_WriteStream(FILE* f, const uint8_t* pixels, int32_t width, int32_t height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Png_Error, Png_Warning);
    if (!png) {
        g_DebugConsole->Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        g_DebugConsole->Output("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    volatile WriteStage stage = kWriteInitIo;
    if (setjmp(png_jmpbuf(png))) {
        switch (stage) {
        case kWriteInitIo: g_DebugConsole->Output("[write_png_file] Error during init_io\n"); break;
        case kWriteHeader: g_DebugConsole->Output("[write_png_file] Error during writing header\n"); break;
        case kWriteBytes: g_DebugConsole->Output("[write_png_file] Error during writing bytes"); break;
        case kWriteEnd: g_DebugConsole->Output("[write_png_file] Error during end of write"); break;
        }
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, f, Png_WriteToFile, Png_FlushNothing);

    stage = kWriteHeader;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);

    stage = kWriteBytes;
    const size_t stride = size_t(uint32_t(width)) * 4;
    for (int32_t y = 0; y < height; ++y) png_write_row(png, pixels + size_t(y) * stride);

    stage = kWriteEnd;
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_file(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height)
{
    char path[2048];
    LoadSave_SavePath(path, sizeof path, fileName);
    if (!path[0]) return false;
    File_CreateFolderOf(path);
    FILE* f = File_OpenUtf8(path, "wb");
    if (!f) return false;
    bool ok = Png_WriteStream(f, pixels, width, height);
    if (fclose(f) != 0) ok = false;
    return ok;
}
