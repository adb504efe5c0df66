#pragma once
// Test images made with the libraries' own encoders, in memory.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "runtime/MemoryManager.h"

using Bytes = std::vector<uint8_t>;

// Frees a codec's pixel block when the test ends.
struct PixelBlock {
    uint8_t* p = nullptr;
    explicit PixelBlock(uint8_t* q) : p(q) {}
    ~PixelBlock()
    {
        if (p) LX_FREE(p);
    }
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;
};

inline Bytes RandomRgba(int w, int h, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes px(size_t(w) * h * 4);
    for (auto& b : px) b = static_cast<uint8_t>(rng());
    return px;
}

// ---------------------------------------------------------------- PNG

// One PNG described by its samples: channels per pixel as the colour type
// says, each sample in 0 .. 2^depth - 1 (palette indices for palette images).
struct PngSpec {
    int width = 1, height = 1;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlace = false;
    std::vector<uint16_t> samples;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS for palette images
    bool greyOrRgbTransparency = false; // tRNS naming one grey or RGB colour
    png_color_16 transparentColour{};
};

inline int PngChannels(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette
    }
}

inline void PngAppend(png_structp png, png_bytep data, size_t n)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
inline void PngNoFlush(png_structp) {}

inline Bytes EncodePng(const PngSpec& s)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encode failed");
    }
    png_set_write_fn(png, &out, PngAppend, PngNoFlush);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colourType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.paletteAlpha.empty())
        png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
    if (s.greyOrRgbTransparency) png_set_tRNS(png, info, nullptr, 0, &s.transparentColour);
    png_write_info(png, info);
    const int ch = PngChannels(s.colourType);
    const size_t rowBytes = (size_t(s.width) * ch * s.bitDepth + 7) / 8;
    std::vector<Bytes> rows(s.height, Bytes(rowBytes, 0));
    for (int y = 0; y < s.height; ++y) {
        for (int i = 0; i < s.width * ch; ++i) {
            const uint16_t v = s.samples[size_t(y) * s.width * ch + i];
            Bytes& r = rows[y];
            if (s.bitDepth == 16) {
                r[i * 2] = uint8_t(v >> 8);
                r[i * 2 + 1] = uint8_t(v);
            } else if (s.bitDepth == 8) {
                r[i] = uint8_t(v);
            } else {
                const int bit = i * s.bitDepth;
                r[bit / 8] |= uint8_t(v << (8 - s.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline Bytes EncodeRgbaPng(int w, int h, const Bytes& rgba)
{
    PngSpec s;
    s.width = w;
    s.height = h;
    s.samples.assign(rgba.begin(), rgba.end());
    return EncodePng(s);
}

// ---------------------------------------------------------------- JPEG

struct JpegSpec {
    int width = 16, height = 16;
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK
    bool progressive = false;
    int quality = 90;
    bool tablesFirst = false;  // a tables-only stream, then the image without tables
};

// Smooth content with some edges: compresses like a real picture.
inline Bytes JpegSamples(const JpegSpec& s)
{
    Bytes px(size_t(s.width) * s.height * s.components);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < s.components; ++c)
                px[(size_t(y) * s.width + x) * s.components + c] =
                    uint8_t((x * 255 / (s.width > 1 ? s.width - 1 : 1)) * (c + 1) / s.components +
                            ((x / 8 + y / 8) % 2) * 40 + y);
    return px;
}

inline Bytes EncodeJpeg(const JpegSpec& s)
{
    const Bytes px = JpegSamples(s);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = s.width;
    c.image_height = s.height;
    c.input_components = s.components;
    c.in_color_space = s.components == 1 ? JCS_GRAYSCALE : s.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, s.quality, TRUE);
    if (s.progressive) jpeg_simple_progression(&c);
    Bytes out;
    if (s.tablesFirst) {
        jpeg_write_tables(&c);
        out.assign(mem, mem + size);
        free(mem);
        mem = nullptr;
        size = 0;
        jpeg_mem_dest(&c, &mem, &size);
        jpeg_suppress_tables(&c, TRUE);
        jpeg_start_compress(&c, FALSE);
    } else {
        jpeg_start_compress(&c, TRUE);
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(px.data()) + size_t(c.next_scanline) * s.width * s.components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    out.insert(out.end(), mem, mem + size);
    free(mem);
    jpeg_destroy_compress(&c);
    return out;
}

// A tables-only stream: quantisation and Huffman tables, no image.
inline Bytes EncodeJpegTables()
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = c.image_height = 8;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_write_tables(&c);
    Bytes out(mem, mem + size);
    free(mem);
    jpeg_destroy_compress(&c);
    return out;
}

// The library's own decode of a complete JPEG, in its output components.
inline Bytes DecodeJpegReference(const Bytes& jpeg, int* components)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), jpeg.size());
    while (jpeg_read_header(&d, FALSE) == JPEG_HEADER_TABLES_ONLY) {}
    jpeg_start_decompress(&d);
    *components = d.output_components;
    Bytes out(size_t(d.output_width) * d.output_height * d.output_components);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.data() + size_t(d.output_scanline) * d.output_width * d.output_components;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// ---------------------------------------------------------------- GIF

struct GifFrame {
    int left = 0, top = 0, width = 1, height = 1;
    bool interlace = false;
    std::vector<GifColorType> localMap;  // empty: none (size a power of two)
    Bytes indices;                       // width x height, top row first
    std::vector<Bytes> extensions;       // graphic control blocks (4 bytes each) before the image
};

struct GifSpec {
    int width = 1, height = 1;
    std::vector<GifColorType> globalMap;  // empty: none
    std::vector<GifFrame> frames;
};

inline int GifAppend(GifFileType* gif, const GifByteType* data, int n)
{
    Bytes* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

inline Bytes EncodeGif(const GifSpec& s)
{
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, GifAppend, &err);
    EGifSetGifVersion(gif, true);
    ColorMapObject* global =
        s.globalMap.empty() ? nullptr : GifMakeMapObject(int(s.globalMap.size()), s.globalMap.data());
    if (EGifPutScreenDesc(gif, s.width, s.height, 8, 0, global) == GIF_ERROR)
        throw std::runtime_error("gif screen");
    for (const GifFrame& f : s.frames) {
        for (const Bytes& e : f.extensions) EGifPutExtension(gif, 0xF9, int(e.size()), e.data());
        ColorMapObject* local =
            f.localMap.empty() ? nullptr : GifMakeMapObject(int(f.localMap.size()), f.localMap.data());
        if (EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local) == GIF_ERROR)
            throw std::runtime_error("gif image");
        std::vector<int> order;
        if (f.interlace) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < f.height; y += step[p]) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (int y : order) {
            Bytes row(f.indices.begin() + size_t(y) * f.width, f.indices.begin() + size_t(y + 1) * f.width);
            if (EGifPutLine(gif, row.data(), f.width) == GIF_ERROR) throw std::runtime_error("gif line");
        }
        if (local) GifFreeMapObject(local);
    }
    if (global) GifFreeMapObject(global);
    EGifCloseFile(gif, &err);
    return out;
}

inline std::vector<GifColorType> GifRamp(int n, uint8_t seed)
{
    std::vector<GifColorType> m(n);
    for (int i = 0; i < n; ++i)
        m[i] = GifColorType{uint8_t(i * 7 + seed), uint8_t(255 - i * 3), uint8_t(i * 11 + seed * 2)};
    return m;
}
