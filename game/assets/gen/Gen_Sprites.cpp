// The sprite table assembled from its parts, every frame drawn, packed onto
// the texture page in the table's order and described for the manifest.
// Indices that nothing in the game draws keep a small marked frame, named
// spr_unused_<index>, so that the index exists as the code's numbering needs.
#include "Gen_Sprites.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Gen_ContactSheet.h"
#include "Gen_SpriteTable.h"

namespace gen {

SpriteDef Sprite(const char* name, int w, int h, int frames, DrawFrame draw, uint32_t colour)
{
    return SpriteAt(name, w, h, frames, w / 2, h / 2, draw, colour);
}

SpriteDef SpriteAt(const char* name, int w, int h, int frames, int ox, int oy, DrawFrame draw, uint32_t colour)
{
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.frames = frames;
    d.xOrigin = ox;
    d.yOrigin = oy;
    d.draw = draw;
    d.colour = colour;
    return d;
}

namespace {

constexpr int kPageSize = 1024;
constexpr int kPadding = 1;

// A dashed square: the index is there, nothing draws it.
void DrawUnused(Canvas& c, const SpriteDef& d, int)
{
    for (int k = 0; k < d.width; k += 3) {
        c.Set(k, 0, Rgb(0x808080, 96));
        c.Set(k, d.height - 1, Rgb(0x808080, 96));
    }
    for (int k = 0; k < d.height; k += 3) {
        c.Set(0, k, Rgb(0x808080, 96));
        c.Set(d.width - 1, k, Rgb(0x808080, 96));
    }
}

std::vector<SpriteDef> Table()
{
    std::vector<SpriteDef> t(kSpriteCount);
    for (int i = 0; i < kSpriteCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "spr_unused_%d", i);
        t[size_t(i)] = Sprite(name, 8, 8, 1, DrawUnused);
    }
    LevelSprites(t);
    HudSprites(t);
    EditorSprites(t);
    MenuSprites(t);
    FrontendSprites(t);
    return t;
}

struct Placed {
    int x, y, w, h;
};

// Shelf packing, tallest frames first so that the shelves stay full; the
// places are handed back in the table's order.
bool Pack(const std::vector<SpriteDef>& table, std::vector<Placed>& out, std::string& why)
{
    struct Frame {
        size_t item;
        const SpriteDef* d;
    };
    std::vector<Frame> frames;
    for (const SpriteDef& d : table)
        for (int f = 0; f < d.frames; ++f) frames.push_back({frames.size(), &d});
    std::stable_sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.d->height > b.d->height; });
    out.assign(frames.size(), {0, 0, 0, 0});
    int x = kPadding, y = kPadding, rowHeight = 0;
    for (const Frame& fr : frames) {
        const SpriteDef& d = *fr.d;
        if (x + d.width + kPadding > kPageSize) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        if (y + d.height + kPadding > kPageSize) {
            why = "the frames of " + d.name + " do not fit the texture page";
            return false;
        }
        out[fr.item] = {x, y, d.width, d.height};
        x += d.width + kPadding;
        rowHeight = std::max(rowHeight, d.height);
    }
    return true;
}

std::vector<std::vector<Canvas>> DrawAll(const std::vector<SpriteDef>& table)
{
    std::vector<std::vector<Canvas>> frames(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        for (int f = 0; f < table[i].frames; ++f) {
            frames[i].emplace_back(table[i].width, table[i].height);
            table[i].draw(frames[i].back(), table[i], f);
        }
    return frames;
}

std::string ItemJson(size_t item, const Placed& p)
{
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "%s\n  {\"source\": [%d, %d, %d, %d], \"target\": [0, 0, %d, %d], \"bounding\": [%d, %d], "
                  "\"page\": 0}",
                  item ? "," : "", p.x, p.y, p.w, p.h, p.w, p.h, p.w, p.h);
    return buf;
}

// Versioned records carry the speed: the game's image speeds count frames
// per step, so each sprite moves one frame per game frame.
std::string SpriteJson(bool first, const SpriteDef& d, const std::string& frameList)
{
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "%s\n  {\"name\": \"%s\", \"width\": %d, \"height\": %d, \"bbox\": [0, %d, %d, 0], "
                  "\"bbox_mode\": 1, \"origin\": [%d, %d], \"versioned\": true, \"playback_speed\": 1, "
                  "\"playback_speed_type\": 1, \"frames\": [",
                  first ? "" : ",", d.name.c_str(), d.width, d.height, d.width - 1, d.height - 1, d.xOrigin,
                  d.yOrigin);
    return buf + frameList + "]}";
}

}  // namespace

bool Sprites_Generate(const SpriteOutputs& out, std::string& json, std::string& why)
{
    const std::vector<SpriteDef> table = Table();
    std::vector<Placed> placed;
    if (!Pack(table, placed, why)) return false;
    const std::vector<std::vector<Canvas>> frames = DrawAll(table);
    Canvas page(kPageSize, kPageSize);
    std::string items, sprites;
    size_t item = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        std::string list;
        for (int f = 0; f < table[i].frames; ++f, ++item) {
            page.Blit(frames[i][size_t(f)], placed[item].x, placed[item].y);
            items += ItemJson(item, placed[item]);
            list += (f ? ", " : "") + std::to_string(item);
        }
        sprites += SpriteJson(i == 0, table[i], list);
    }
    if (!WritePng(page, out.pagePath)) {
        why = "cannot write " + out.pagePath;
        return false;
    }
    if (!ContactSheet_Write(table, frames, out.sheetPath, why)) return false;
    json += "\"texture_pages\": [{\"png\": \"" + out.pageName + "\"}],\n";
    json += "\"texture_items\": [" + items + "\n],\n";
    json += "\"sprites\": [" + sprites + "\n]";
    return true;
}

}  // namespace gen
