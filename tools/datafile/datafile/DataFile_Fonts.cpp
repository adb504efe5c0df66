#include "datafile/DataFile_Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace datafile {

namespace {

constexpr int kAscenderVersion = 17;  // the first format version with the ascender word

// The size word: an integral size as the integer; from the ascender version
// on, a fractional size as the bits of the negated float.
bool SizeWord(float size, int formatVersion, uint32_t& out)
{
    if (size == std::trunc(size)) {
        out = static_cast<uint32_t>(static_cast<int32_t>(size));
        return true;
    }
    if (formatVersion < kAscenderVersion) return false;
    const float negated = -size;
    std::memcpy(&out, &negated, 4);
    return true;
}

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace

bool Fonts_Write(const std::vector<SFontAsset>& fonts, int formatVersion, int32_t itemCount, SFontChunk& out,
                 std::string& error)
{
    CByteWriter& w = out.w;
    const uint32_t n = static_cast<uint32_t>(fonts.size());
    w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(w.Size());
    w.PutZeros(4 * size_t(n));
    for (uint32_t i = 0; i < n; ++i) {
        const SFontAsset& f = fonts[i];
        if (f.empty) {
            out.records.push_back(0);
            continue;
        }
        const std::string what = "fonts[" + std::to_string(i) + "] (" + f.name + ")";
        if (f.item < -1 || f.item >= itemCount) {
            error = what + ": names texture item " + std::to_string(f.item) + " of " + std::to_string(itemCount);
            return false;
        }
        uint32_t size = 0;
        if (!SizeWord(f.size, formatVersion, size)) {
            error = what + ": a fractional size needs format version " + std::to_string(kAscenderVersion) + " or later";
            return false;
        }
        if (f.first < 0 || f.first > 0xFFFF || f.charset < 0 || f.charset > 0xFF || f.antialias < -1 ||
            f.antialias > 0xFE) {
            error = what + ": first character, charset or anti-aliasing level out of range";
            return false;
        }
        if (f.ascenderOffset != 0 && formatVersion < kAscenderVersion) {
            error = what + ": an ascender offset needs format version " + std::to_string(kAscenderVersion) + " or later";
            return false;
        }
        std::vector<SFontGlyph> glyphs = f.glyphs;
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const SFontGlyph& a, const SFontGlyph& b) { return a.character < b.character; });
        for (const SFontGlyph& g : glyphs)
            if (g.kerning.size() > 0x7FFF) {
                error = what + ": a glyph has more than 32767 kerning pairs";
                return false;
            }

        w.Align(4);
        const uint32_t at = static_cast<uint32_t>(w.Size());
        out.records.push_back(at);
        out.locals.emplace_back(table + 4 * i, at);
        out.texts.emplace_back(at, f.name);
        out.texts.emplace_back(at + 4, f.faceName);
        w.Put32(0);
        w.Put32(0);
        w.Put32(size);
        w.Put32(f.bold ? 1 : 0);
        w.Put32(f.italic ? 1 : 0);
        w.Put32(static_cast<uint32_t>(f.first) | (static_cast<uint32_t>(f.charset) << 16) |
                (static_cast<uint32_t>(f.antialias + 1) << 24));
        w.PutI32(f.last);
        if (f.item >= 0) out.items.emplace_back(static_cast<uint32_t>(w.Size()), f.item);
        w.Put32(0);
        w.Put32(FloatBits(f.xscale));
        w.Put32(FloatBits(f.yscale));
        if (formatVersion >= kAscenderVersion) w.PutI32(f.ascenderOffset);
        w.Put32(static_cast<uint32_t>(glyphs.size()));
        const uint32_t offsets = static_cast<uint32_t>(w.Size());
        w.PutZeros(4 * glyphs.size());
        for (size_t k = 0; k < glyphs.size(); ++k) {
            const SFontGlyph& g = glyphs[k];
            out.locals.emplace_back(offsets + 4 * static_cast<uint32_t>(k), static_cast<uint32_t>(w.Size()));
            w.Put16(g.character);
            for (int16_t v : {g.x, g.y, g.width, g.height, g.shift, g.offset, static_cast<int16_t>(g.kerning.size())})
                w.Put16(static_cast<uint16_t>(v));
            for (const auto& [other, amount] : g.kerning) {
                w.Put16(static_cast<uint16_t>(other));
                w.Put16(static_cast<uint16_t>(amount));
            }
        }
    }
    w.Align(4);
    return true;
}

} // namespace datafile
