#include <gif_lib.h>

#include <cstring>

#include "render/Image_Codecs.h"
#include "runtime/MemoryManager.h"

// Only the first image of a GIF is used, so the file is read record by record
// up to the end of that image: later frames are never unpacked or allocated,
// and every size is checked before its block exists.

namespace {

struct GifMemorySource {
    const uint8_t* data;
    size_t length;
    size_t cursor;
};

int Gif_ReadFromMemory(GifFileType* gif, GifByteType* out, int count)
{
    GifMemorySource* src = static_cast<GifMemorySource*>(gif->UserData);
    if (count <= 0) return 0;
    size_t n = static_cast<size_t>(count);
    if (n > src->length - src->cursor) n = src->length - src->cursor;
    memcpy(out, src->data + src->cursor, n);
    src->cursor += n;
    return static_cast<int>(n);
}

constexpr int kGraphicControlCode = 0xF9;

// Reads the raster of the current image into the screen-sized canvas, clipped
// to the screen; rows come in interlaced order when the image says so.
bool Gif_ReadRaster(GifFileType* gif, const ColorMapObject* colours, int transparent, uint8_t* canvas)
{
    const GifImageDesc& desc = gif->Image;
    const int64_t screenW = gif->SWidth, screenH = gif->SHeight;
    const int frameW = desc.Width, frameH = desc.Height;
    uint8_t* line = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size_t(frameW)));
    static const int kPassStart[4] = {0, 4, 2, 1};
    static const int kPassStep[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    bool ok = true;
    for (int pass = 0; pass < passes && ok; ++pass) {
        const int start = desc.Interlace ? kPassStart[pass] : 0;
        const int step = desc.Interlace ? kPassStep[pass] : 1;
        for (int row = start; row < frameH; row += step) {
            if (DGifGetLine(gif, line, frameW) == GIF_ERROR) {
                ok = false;
                break;
            }
            const int64_t y = int64_t(desc.Top) + row;
            if (y < 0 || y >= screenH) continue;
            uint8_t* out = canvas + size_t(y) * size_t(screenW) * 4;
            for (int x = 0; x < frameW; ++x) {
                const int64_t sx = int64_t(desc.Left) + x;
                if (sx >= screenW) break;
                const int index = line[x];
                uint8_t* p = out + size_t(sx) * 4;
                if (index < colours->ColorCount) {
                    const GifColorType& c = colours->Colors[index];
                    p[0] = c.Red;
                    p[1] = c.Green;
                    p[2] = c.Blue;
                } else {
                    p[0] = p[1] = p[2] = 0;
                }
                p[3] = index == transparent ? 0x00 : 0xFF;
            }
        }
    }
    LX_FREE(line);
    return ok;
}

}  // namespace

uint8_t* LoadGIFFromMemory(const uint8_t* data, size_t length, int32_t* width, int32_t* height)
{
    if (!data || length == 0) return nullptr;
    GifMemorySource src{data, length, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&src, Gif_ReadFromMemory, &error);
    if (!gif) return nullptr;

    uint8_t* canvas = nullptr;
    int transparent = -1;
    bool done = false;
    while (!done) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
            // A graphic control block of four bytes with bit 0 set names the
            // transparent index; the last one before the image wins.
            if (block && code == kGraphicControlCode && block[0] == 4 && (block[1] & 1)) transparent = block[4];
            bool failed = false;
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    failed = true;
                    break;
                }
            }
            if (failed) break;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) break;
            const ColorMapObject* colours = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
            if (!colours || !colours->Colors || colours->ColorCount <= 0) break;
            if (gif->Image.Width <= 0 || gif->Image.Height <= 0) break;
            if (gif->Image.Left < 0 || gif->Image.Top < 0) break;
            if (!Image_SizeAllowed(uint64_t(gif->SWidth > 0 ? gif->SWidth : 0),
                                   uint64_t(gif->SHeight > 0 ? gif->SHeight : 0)))
                break;
            // Parts of the screen the first image does not cover stay clear.
            canvas = static_cast<uint8_t*>(LX_ALLOC(size_t(gif->SWidth) * size_t(gif->SHeight) * 4));
            if (!Gif_ReadRaster(gif, colours, transparent, canvas)) {
                LX_FREE(canvas);
                canvas = nullptr;
                break;
            }
            done = true;
        } else {
            // The end of the file (or an unknown record) before any image.
            break;
        }
    }
    if (canvas) {
        *width = gif->SWidth;
        *height = gif->SHeight;
    }
    DGifCloseFile(gif, &error);
    return canvas;
}
