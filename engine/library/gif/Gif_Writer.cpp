#include "library/gif/Gif_Writer.h"

#include <gif_lib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "library/buffer/Buffer_Table.h"
#include "library/gif/Gif_NeuQuant.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/IBuffer.h"
#include "runtime/Script_Error.h"

namespace {

constexpr int32_t kBufferStart = 16384;
constexpr int32_t kSmallest = 503;  // the largest sampling step of the quantiser
constexpr int32_t kSampleFactor = 30;

std::vector<GifFileType*> s_gifs;

int32_t BufferOf(const GifFileType* gif) { return int32_t(reinterpret_cast<intptr_t>(gif->UserData)); }

// giflib's output: appended to the GIF's buffer.
int Append(GifFileType* gif, const GifByteType* bytes, int count)
{
    const int32_t index = BufferOf(gif);
    IBuffer* b = Buffer_Get(index);
    if (!b) {
        char text[64];
        snprintf(text, sizeof text, "Illegal Buffer Index %d", index);
        Error_ReportRuntime(text, false);
        return 0;
    }
    return b->WriteRaw(1, bytes, count) >= 0 ? count : 0;
}

ColorMapObject* FixedPalette()
{
    GifColorType colours[256];
    for (int32_t i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        Gif_FixedColour(i, rgb);
        colours[i] = {rgb[0], rgb[1], rgb[2]};
    }
    return GifMakeMapObject(256, colours);
}

GifFileType* Find(int32_t id) { return id >= 0 && size_t(id) < s_gifs.size() ? s_gifs[size_t(id)] : nullptr; }

int32_t NewSlot()
{
    for (size_t i = 0; i < s_gifs.size(); ++i)
        if (!s_gifs[i]) return int32_t(i);
    const size_t first = s_gifs.size();
    s_gifs.resize(first ? first * 2 : 1, nullptr);
    return int32_t(first);
}

// The looping application extension with its sub-block, then the delay.
bool AddExtensions(SavedImage* frame, int32_t delay)
{
    static const GifByteType kLoop[3] = {1, 0, 0};
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType control[4];
    EGifGCBToExtension(&gcb, control);
    return GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                                (unsigned char*)"NETSCAPE2.0") == GIF_OK &&
           GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3,
                                const_cast<GifByteType*>(kLoop)) == GIF_OK &&
           GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE, 4,
                                control) == GIF_OK;
}

// The frame's raster through the fixed palette; uncovered pixels keep the
// background index.
void FillFixed(GifByteType* raster, const GifFileType* gif, const uint32_t* px, int32_t sw, int32_t sh, int32_t x,
               int32_t y)
{
    for (int32_t i = 0; i < gif->SHeight; ++i)
        for (int32_t j = 0; j < gif->SWidth; ++j) {
            const int64_t sx = int64_t(j) + x, sy = int64_t(i) + y;
            if (sx >= 0 && sy >= 0 && sx < sw && sy < sh)
                raster[size_t(i) * size_t(gif->SWidth) + size_t(j)] = GifByteType(Gif_FixedIndex(px[sy * sw + sx]));
        }
}

// The frame's pixels (black outside the block) learnt and mapped.
ColorMapObject* FillQuantised(GifByteType* raster, const GifFileType* gif, const uint32_t* px, int32_t sw,
                              int32_t sh, int32_t x, int32_t y)
{
    const size_t w = size_t(gif->SWidth), count = w * size_t(gif->SHeight);
    std::vector<uint32_t> block(count, 0);
    for (size_t i = 0; i < size_t(gif->SHeight); ++i)
        for (size_t j = 0; j < w; ++j) {
            const int64_t sx = int64_t(j) + x, sy = int64_t(i) + y;
            if (sx >= 0 && sy >= 0 && sx < sw && sy < sh) block[i * w + j] = px[sy * sw + sx];
        }
    CNeuQuant* quant = new CNeuQuant();
    quant->Learn(block.data(), int32_t(count), kSampleFactor);
    uint8_t rgb[256 * 3];
    quant->Palette(rgb);
    for (size_t i = 0; i < count; ++i) raster[i] = GifByteType(quant->Index(block[i]));
    delete quant;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    return GifMakeMapObject(256, colours);
}

}  // namespace

int32_t Gif_FixedIndex(uint32_t colour)
{
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return int32_t((r * 8 / 256) * 32 + (g * 8 / 256) * 4 + b * 4 / 256);
}

void Gif_FixedColour(int32_t i, uint8_t rgb[3])
{
    const int32_t r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
    rgb[0] = uint8_t((r + 0.5) * 255 / 8);
    rgb[1] = uint8_t((g + 0.5) * 255 / 8);
    rgb[2] = uint8_t((b + 0.5) * 255 / 4);
}

int32_t Gif_Open(int32_t width, int32_t height, int32_t backgroundIndex)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return -1;
    const int32_t buffer = Buffer_Create(kBufferStart, 1 /* grow */, 1);
    if (!Buffer_Get(buffer)) return -1;
    int error = 0;
    GifFileType* gif = EGifOpen(reinterpret_cast<void*>(intptr_t(buffer)), Append, &error);
    if (!gif) {
        Buffer_Free(buffer);
        return -1;
    }
    gif->SWidth = width;
    gif->SHeight = height;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = backgroundIndex;
    gif->SColorMap = FixedPalette();
    const int32_t id = NewSlot();
    s_gifs[size_t(id)] = gif;
    return id;
}

bool Gif_Exists(int32_t id) { return Find(id) != nullptr; }

bool Gif_AddFrame(int32_t id, const uint32_t* pixels, int32_t sw, int32_t sh, int32_t delay, int32_t x, int32_t y,
                  bool quantise)
{
    GifFileType* gif = Find(id);
    if (!gif || !pixels) return false;
    const size_t count = size_t(gif->SWidth) * size_t(gif->SHeight);
    if (quantise && count < size_t(kSmallest)) {
        Script_Error("Gif too small");
        return false;
    }
    GifByteType* raster = static_cast<GifByteType*>(malloc(count));
    if (!raster) return false;
    memset(raster, gif->SBackGroundColor, count);
    ColorMapObject* palette = quantise ? FillQuantised(raster, gif, pixels, sw, sh, x, y) : FixedPalette();
    if (!quantise) FillFixed(raster, gif, pixels, sw, sh, x, y);
    SavedImage* frame = GifMakeSavedImage(gif, nullptr);
    if (!frame) {
        free(raster);
        GifFreeMapObject(palette);
        return false;
    }
    frame->ImageDesc = GifImageDesc{0, 0, gif->SWidth, gif->SHeight, false, palette};
    frame->RasterBits = raster;
    return AddExtensions(frame, delay);
}

namespace {
// Closing a record frees the record but not the frames it was handed: they
// go here once it is closed, through a record that holds only them.
struct Frames {
    SavedImage* images;
    int count;
    explicit Frames(const GifFileType* gif) : images(gif->SavedImages), count(gif->ImageCount) {}
    void Free()
    {
        GifFileType holder{};
        holder.SavedImages = images;
        holder.ImageCount = count;
        GifFreeSavedImages(&holder);
    }
};
}  // namespace

int32_t Gif_Finish(int32_t id)
{
    GifFileType* gif = Find(id);
    if (!gif) return -1;
    s_gifs[size_t(id)] = nullptr;
    const int32_t buffer = BufferOf(gif);
    Frames frames(gif);
    // Writing the screen makes the record a copy of its palette, which the
    // close frees: the palette made at the open is left to us.
    ColorMapObject* screenPalette = gif->SColorMap;
    // EGifSpew writes the whole file and closes the record.
    if (EGifSpew(gif) != GIF_OK) {
        Buffer_Free(buffer);
        return -1;
    }
    frames.Free();
    GifFreeMapObject(screenPalette);
    return buffer;
}

void Gif_FreeAll()
{
    for (GifFileType*& gif : s_gifs) {
        if (!gif) continue;
        const int32_t buffer = BufferOf(gif);
        Frames frames(gif);
        int error = 0;
        EGifCloseFile(gif, &error);
        frames.Free();
        Buffer_Free(buffer);
        gif = nullptr;
    }
    s_gifs.clear();
}
