#include "Gen_ContactSheet.h"

#include <algorithm>
#include <cstdio>

#include "Gen_Text.h"

namespace gen {
namespace {

constexpr int kScale = 4;
constexpr int kSheetWidth = 2048;
constexpr int kMargin = 12;
constexpr int kGap = 10;           // between frames
constexpr int kLabelHeight = 34;   // the sprite's two lines
constexpr int kNumberHeight = 14;  // a frame's number under it
constexpr int kBlockGap = 28;      // between sprites
constexpr uint32_t kGround = Rgb(0x202228);
const TextStyle kLabel{Face::Mono, 13, Rgb(0xF0F0F0)};
const TextStyle kDetail{Face::Mono, 11, Rgb(0xA0A8B8)};
const TextStyle kNumber{Face::Mono, 11, Rgb(0xA0A8B8)};

struct Cell {
    int x, y;
};

// Where a sprite's block lies: its label's corner and its frames' cells.
struct Block {
    int x = 0, y = 0;
    std::vector<Cell> cells;
};

struct Layout {
    std::vector<Block> blocks;
    int height = 0;
};

std::string NameLine(int index, const SpriteDef& d) { return std::to_string(index) + " " + d.name; }

std::string DetailLine(const SpriteDef& d)
{
    char buf[120];
    std::snprintf(buf, sizeof buf, "%dx%d, %d frame%s, origin %d,%d", d.width, d.height, d.frames,
                  d.frames == 1 ? "" : "s", d.xOrigin, d.yOrigin);
    return buf;
}

// Each sprite a block, its label over its frames (which wrap at the
// sheet's width); the blocks laid left to right in rows, in index order.
Layout Arrange(const std::vector<SpriteDef>& table)
{
    Layout l;
    int rowX = kMargin, rowY = kMargin, rowHeight = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const SpriteDef& d = table[i];
        const int w = std::max(d.width * kScale, 24), h = d.height * kScale + kNumberHeight;
        const int perLine = std::max(1, (kSheetWidth - 2 * kMargin + kGap) / (w + kGap));
        const int across = std::min(d.frames, perLine), lines = (d.frames + perLine - 1) / perLine;
        const int labelWidth = std::max(Text_Measure(NameLine(int(i), d), kLabel).width,
                                        Text_Measure(DetailLine(d), kDetail).width);
        const int blockWidth = std::max(labelWidth, across * (w + kGap) - kGap);
        const int blockHeight = kLabelHeight + lines * (h + kGap);
        if (rowX > kMargin && rowX + blockWidth > kSheetWidth - kMargin) {
            rowX = kMargin;
            rowY += rowHeight + kBlockGap;
            rowHeight = 0;
        }
        Block b;
        b.x = rowX;
        b.y = rowY;
        for (int f = 0; f < d.frames; ++f)
            b.cells.push_back({rowX + (f % perLine) * (w + kGap), rowY + kLabelHeight + (f / perLine) * (h + kGap)});
        l.blocks.push_back(b);
        rowX += blockWidth + kBlockGap;
        rowHeight = std::max(rowHeight, blockHeight);
    }
    l.height = rowY + rowHeight + kMargin;
    return l;
}

// A checked ground under a frame, in squares of two sprite pixels.
void Checks(Canvas& sheet, int x, int y, int w, int h)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const bool odd = ((i / (2 * kScale)) + (j / (2 * kScale))) % 2;
            sheet.Set(x + i, y + j, odd ? Rgb(0x5C5E66) : Rgb(0x4C4E56));
        }
}

// A small magenta cross on the origin, which may lie outside the frame.
void OriginMark(Canvas& sheet, int x, int y, const SpriteDef& d)
{
    const int ox = x + d.xOrigin * kScale, oy = y + d.yOrigin * kScale;
    for (int k = -5; k <= 5; ++k) {
        sheet.Set(ox + k, oy, Rgb(0xFF30FF));
        sheet.Set(ox, oy + k, Rgb(0xFF30FF));
    }
}

}  // namespace

bool ContactSheet_Write(const std::vector<SpriteDef>& table, const std::vector<std::vector<Canvas>>& frames,
                        const std::string& path, std::string& why)
{
    const Layout l = Arrange(table);
    Canvas sheet(kSheetWidth, l.height);
    std::fill(sheet.pixels.begin(), sheet.pixels.end(), kGround);
    for (size_t i = 0; i < table.size(); ++i) {
        const SpriteDef& d = table[i];
        const Block& b = l.blocks[i];
        Text_Draw(sheet, b.x, b.y + 12, NameLine(int(i), d), kLabel);
        Text_Draw(sheet, b.x, b.y + 26, DetailLine(d), kDetail);
        for (int f = 0; f < d.frames; ++f) {
            const Cell c = b.cells[size_t(f)];
            Checks(sheet, c.x, c.y, d.width * kScale, d.height * kScale);
            sheet.BlendScaled(frames[i][size_t(f)], c.x, c.y, kScale);
            OriginMark(sheet, c.x, c.y, d);
            Text_Draw(sheet, c.x, c.y + d.height * kScale + 11, std::to_string(f), kNumber);
        }
    }
    if (!WritePng(sheet, path)) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace gen
