#pragma once
// Image decoding and encoding: PNG, JPEG and GIF images held in memory become
// blocks of 32-bit pixels, and 32-bit pixels are written as PNG files.
//
// Every decoder delivers width x height pixels of four bytes red, green, blue,
// alpha (a 0xAABBGGRR word), top row first, rows without padding. JPEG and GIF
// blocks belong to the caller (LX_FREE); the PNG block stays held by the one
// global PNG decode until ReadPNG_Free.
//
// Corrupt or truncated data never ends the process: each decoder fails cleanly
// (null result) and reads nothing outside the bytes it was given.
#include <cstddef>
#include <cstdint>

// The global texture scale set by texture_global_scale (1 when unset): PNG
// texture pages are halved while it allows.
extern int32_t TextureGlobalScale;

// Largest decoded image accepted, in bytes (width x height x 4). Images above
// it are refused before anything is allocated. 1 GiB by default.
extern size_t ImageMaxBytes;

// Whether an image of this size may be decoded: both sides positive, fitting
// in 32-bit signed sizes, and width x height x 4 within ImageMaxBytes.
bool Image_SizeAllowed(uint64_t width, uint64_t height);

// The state of the one PNG decode held at a time. The library's structures
// are kept as opaque pointers so that this header does not pull in png.h.
struct PNGDecodeState {
    uint8_t error = 0;               // set when the last decode failed
    const uint8_t* source = nullptr; // the PNG in memory
    size_t sourceLength = 0;
    size_t cursor = 0;               // next byte handed to the library
    int32_t width = 0;
    int32_t height = 0;
    void* readStruct = nullptr;      // png_structp
    void* info = nullptr;            // png_infop: image information
    void* endInfo = nullptr;         // png_infop: end information
    uint8_t* pixels = nullptr;       // width x height x 4 bytes (or more, after halving)
    size_t pixelsCapacity = 0;
    uint8_t** rows = nullptr;        // one pointer per row into pixels, top row first
};

extern PNGDecodeState g_PNGDecode;

// Decodes a PNG into the global state unless a decode is already held, in
// which case the held pixels are returned and the data is not looked at. With
// halve set, a fresh decode is halved while the global texture scale allows.
// Null with both sizes -1 on failure.
uint8_t* LoadPNGFromMemory(const uint8_t* data, size_t length, int32_t* width, int32_t* height, bool halve);
// Frees the held decode (library structures, pixel block, row pointers).
void ReadPNG_Free();
// Reads only the header for the size, then frees the decode state. When a
// decode is held, its size is given and it is freed. -1 sizes and false on
// failure.
bool PNG_GetSizeFromMemory(const uint8_t* data, size_t length, int32_t* width, int32_t* height);
// Full decode of state->source into the state; true on success.
bool ReadPNG(PNGDecodeState* state);
// The same steps up to the updated image information, reading no pixels.
bool ReadPNG_Header(PNGDecodeState* state);

// A new block of pixels (freed with LX_FREE), or null when the header cannot
// be read or the data is not a usable JPEG.
uint8_t* LoadJPEGFromMemory(const uint8_t* data, size_t length, int32_t* width, int32_t* height);
// The first image of a GIF on its logical screen as a new block of pixels
// (freed with LX_FREE), or null.
uint8_t* LoadGIFFromMemory(const uint8_t* data, size_t length, int32_t* width, int32_t* height);

// Writes width x height pixels as an 8-bit RGBA PNG to the name resolved into
// the save area; true when every step succeeded.
bool write_png_file(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height);

// Box resampling: destination pixel (x, y) averages the 2 x 2 source pixels at
// the 16.16 fixed-point position of (x, y). Destination and source may be the
// same block when the destination is at most half the source in each
// direction.
void Pixels_ScaleBox2x2(int32_t newWidth, int32_t newHeight, uint8_t* destination, int32_t sourceWidth,
                        int32_t sourceHeight, const uint8_t* source);
