#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/file/LoadSave.h"
#include "render/Image_Codecs.h"
#include "runtime/Console.h"
#include "runtime/Crc32.h"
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

// ---------------------------------------------------------------- the direct decode
//
// Texture pages are 8-bit RGBA without interlacing: their stored rows are
// already the pixels we deliver but for the row filters. For those the
// library's work is the inflate, its own copies of data and rows, and
// unfiltering a byte at a time (the Paeth filter most of it). The direct
// decode walks the chunks itself, inflates from the file's bytes with zlib
// and unfilters a pixel at a time straight into the pixel block. It takes
// only files about which the library would decide nothing else: anything
// unusual (another format, a chunk it does not know, a bad checksum, too
// little or too much image data, a bad filter) sends the file to the
// library, whose answer (pixels or failure, and its messages) stands.

uint32_t ReadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The chunk at p (its length word) holds `length` bytes of data and its CRC
// (over type and data) is right.
bool ChunkCrcHolds(const uint8_t* p, uint32_t length)
{
    return ~Crc32_Compute(p + 4, size_t(length) + 4) == ReadBE32(p + 8 + length);
}

// Ancillary chunks the library reads before the image data without ever
// failing the decode over them.
bool HarmlessChunk(const uint8_t* type)
{
    static const char kTypes[][5] = {"gAMA", "sRGB", "cHRM", "pHYs", "tEXt", "zTXt", "iTXt", "tIME"};
    for (const char* t : kTypes)
        if (memcmp(type, t, 4) == 0) return true;
    return false;
}

// The library's default limits on either side.
constexpr uint32_t kLibraryMaxSide = 1000000;

#if defined(__SSE2__)
inline __m128i LoadPixel(const uint8_t* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

inline void StorePixel(uint8_t* p, __m128i v)
{
    const int32_t w = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
    memcpy(p, &w, 4);
}

inline __m128i Abs16(__m128i x)
{
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

inline __m128i Select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
#endif

inline uint8_t PaethByte(int a, int b, int c)
{
    const int pa = b > c ? b - c : c - b;
    const int pb = a > c ? a - c : c - a;
    const int pc = (a + b - 2 * c) < 0 ? -(a + b - 2 * c) : a + b - 2 * c;
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One row of `bytes` bytes (four a pixel) from its stored form after the
// filter byte, with `prev` the row above as delivered (zeros above the
// first); false for a filter that is not one.
bool UnfilterRow(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* prev, size_t bytes)
{
    switch (filter) {
    case 0: memcpy(out, in, bytes); return true;
    case 1:
        memcpy(out, in, bytes < 4 ? bytes : 4);
        for (size_t i = 4; i < bytes; ++i) out[i] = uint8_t(in[i] + out[i - 4]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(in[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bytes && i < 4; ++i) out[i] = uint8_t(in[i] + (prev[i] >> 1));
        for (size_t i = 4; i < bytes; ++i) out[i] = uint8_t(in[i] + ((unsigned(out[i - 4]) + prev[i]) >> 1));
        return true;
    case 4: {
#if defined(__SSE2__)
        // Each pixel's four bytes in 16-bit lanes: a left, b above, c above left.
        __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
            const __m128i b = LoadPixel(prev + i);
            const __m128i x = LoadPixel(in + i);
            const __m128i bc = _mm_sub_epi16(b, c);
            const __m128i ac = _mm_sub_epi16(a, c);
            const __m128i pa = Abs16(bc);
            const __m128i pb = Abs16(ac);
            const __m128i pc = Abs16(_mm_add_epi16(bc, ac));
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            const __m128i nearest =
                Select(_mm_cmpeq_epi16(smallest, pa), a, Select(_mm_cmpeq_epi16(smallest, pb), b, c));
            a = _mm_and_si128(_mm_add_epi16(x, nearest), _mm_set1_epi16(0xFF));
            c = b;
            StorePixel(out + i, a);
        }
#else
        for (size_t i = 0; i < bytes && i < 4; ++i) out[i] = uint8_t(in[i] + PaethByte(0, prev[i], 0));
        for (size_t i = 4; i < bytes; ++i) out[i] = uint8_t(in[i] + PaethByte(out[i - 4], prev[i], prev[i - 4]));
#endif
        return true;
    }
    default: return false;
    }
}

// The zlib stream of the image data, fed from the IDAT chunks in turn.
struct IdatReader {
    const uint8_t* file;
    size_t length;
    size_t next;  // the chunk after the one being fed
    z_stream z{};

    // Feeds the next chunk's data; false when the next chunk is no sound IDAT.
    bool Feed()
    {
        while (z.avail_in == 0) {
            if (length - next < 12) return false;
            const uint8_t* chunk = file + next;
            const uint32_t size = ReadBE32(chunk);
            if (size > 0x7FFFFFFFu || size > length - next - 12 || memcmp(chunk + 4, "IDAT", 4) != 0 ||
                !ChunkCrcHolds(chunk, size))
                return false;
            z.next_in = const_cast<Bytef*>(chunk + 8);
            z.avail_in = size;
            next += 12 + size;
        }
        return true;
    }
    // Inflates exactly `bytes` bytes into out; false when the stream fails
    // or ends first.
    bool Read(uint8_t* out, size_t bytes)
    {
        z.next_out = out;
        z.avail_out = uInt(bytes);
        while (z.avail_out > 0) {
            if (ended || (z.avail_in == 0 && !Feed())) return false;
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r == Z_STREAM_END) ended = true;
            else if (r != Z_OK) return false;
        }
        return true;
    }
    // After the image: the stream ends with no data beyond it, its check
    // value holds, and its last chunk holds nothing after it.
    bool Ends()
    {
        uint8_t extra;
        while (!ended) {
            z.next_out = &extra;
            z.avail_out = 1;
            const int r = inflate(&z, Z_NO_FLUSH);
            if (z.avail_out == 0) return false;
            if (r == Z_STREAM_END) ended = true;
            else if (r == Z_BUF_ERROR && z.avail_in == 0) {
                if (!Feed()) return false;
            } else if (r != Z_OK) {
                return false;
            }
        }
        return z.avail_in == 0;
    }
    bool ended = false;
};

bool ReadPNG_Direct(PNGDecodeState* s)
{
    const uint8_t* p = s->source;
    const size_t n = s->sourceLength;
    // The signature, then IHDR of 13 bytes.
    if (!p || n < kSignatureBytes + 25 || png_sig_cmp(p, 0, kSignatureBytes) != 0) return false;
    size_t at = kSignatureBytes;
    if (ReadBE32(p + at) != 13 || memcmp(p + at + 4, "IHDR", 4) != 0 || !ChunkCrcHolds(p + at, 13)) return false;
    const uint8_t* h = p + at + 8;
    const uint32_t width = ReadBE32(h), height = ReadBE32(h + 4);
    // 8-bit RGBA, deflate, adaptive filters, no interlacing.
    if (h[8] != 8 || h[9] != PNG_COLOR_TYPE_RGB_ALPHA || h[10] != 0 || h[11] != 0 || h[12] != 0) return false;
    if (width == 0 || height == 0 || width > kLibraryMaxSide || height > kLibraryMaxSide ||
        !Image_SizeAllowed(width, height))
        return false;
    const size_t rowBytes = size_t(width) * 4;
    if (uint64_t(height) * (rowBytes + 1) > uint64_t(n) * kMaxInflateRatio) return false;
    at += 25;
    for (;;) {
        if (n - at < 12) return false;
        const uint32_t size = ReadBE32(p + at);
        if (size > 0x7FFFFFFFu || size > n - at - 12) return false;
        if (memcmp(p + at + 4, "IDAT", 4) == 0) break;
        if (!HarmlessChunk(p + at + 4) || !ChunkCrcHolds(p + at, size)) return false;
        at += 12 + size;
    }

    const size_t bytes = rowBytes * height;
    if (!s->pixels || s->pixelsCapacity < bytes) {
        if (s->pixels) LX_FREE(s->pixels);
        s->pixels = nullptr;
        s->pixelsCapacity = 0;
        s->pixels = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(bytes));
        s->pixelsCapacity = bytes;
    }
    // The stored row (its filter byte first) and a row of zeros above the first.
    auto* row = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(rowBytes + 1));
    auto* zeros = static_cast<uint8_t*>(LX_ALLOC(rowBytes));
    IdatReader idat{p, n, at};
    bool ok = inflateInit2(&idat.z, 0) == Z_OK;  // the window size the stream's header gives
    for (uint32_t y = 0; ok && y < height; ++y) {
        uint8_t* out = s->pixels + size_t(y) * rowBytes;
        ok = idat.Read(row, rowBytes + 1) && UnfilterRow(row[0], row + 1, out, y ? out - rowBytes : zeros, rowBytes);
    }
    ok = ok && idat.Ends();
    inflateEnd(&idat.z);
    LX_FREE(zeros);
    LX_FREE(row);
    if (!ok) return false;
    s->width = int32_t(width);
    s->height = int32_t(height);
    return true;
}

}  // namespace

bool ReadPNG(PNGDecodeState* state)
{
    state->error = 0;
    if (ReadPNG_Direct(state)) {
        ReadPNG_FreeLibrary(state);
        return true;
    }
    return ReadPNG_Steps(state, true);
}

bool ReadPNG_Library(PNGDecodeState* state)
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
