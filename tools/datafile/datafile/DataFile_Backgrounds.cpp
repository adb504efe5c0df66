#include "datafile/DataFile_Backgrounds.h"

namespace datafile {

bool Backgrounds_Write(const std::vector<SBackgroundAsset>& backgrounds, bool versionTwo, int32_t itemCount,
                       SBackgroundChunk& out, std::string& error)
{
    CByteWriter& w = out.w;
    const uint32_t n = static_cast<uint32_t>(backgrounds.size());
    w.Put32(n);
    const uint32_t table = static_cast<uint32_t>(w.Size());
    w.PutZeros(4 * size_t(n));
    for (uint32_t i = 0; i < n; ++i) {
        const SBackgroundAsset& b = backgrounds[i];
        if (b.empty) {
            out.records.push_back(0);
            continue;
        }
        const std::string what = "backgrounds[" + std::to_string(i) + "] (" + b.name + ")";
        if (b.item < -1 || b.item >= itemCount) {
            error = what + ": names texture item " + std::to_string(b.item) + " of " + std::to_string(itemCount);
            return false;
        }
        const bool tiles = b.tilesetVersion > 1;
        if (tiles && !versionTwo) {
            error = what + ": tile-set fields need a game of major version 2 or more";
            return false;
        }
        if (!tiles && !b.tileFrames.empty()) {
            error = what + ": only a tile set (tile-set version above 1) has a tile-frame table";
            return false;
        }
        if (tiles && b.framesPerTile <= 0 && !b.tileFrames.empty()) {
            error = what + ": a tile-frame table needs frames per tile above 0";
            return false;
        }
        if (tiles && b.framesPerTile > 0 && b.tileFrames.size() % size_t(b.framesPerTile) != 0) {
            error = what + ": the tile-frame table has " + std::to_string(b.tileFrames.size()) +
                    " entries, not a multiple of frames per tile " + std::to_string(b.framesPerTile);
            return false;
        }

        w.Align(4);
        const uint32_t at = static_cast<uint32_t>(w.Size());
        out.records.push_back(at);
        out.locals.emplace_back(table + 4 * i, at);
        out.texts.emplace_back(static_cast<uint32_t>(w.Size()), b.name);
        w.Put32(0);
        for (bool v : {b.transparent, b.smooth, b.preload})
            w.Put32(v ? 1 : 0);
        if (b.item >= 0) out.items.emplace_back(static_cast<uint32_t>(w.Size()), b.item);
        w.Put32(0);
        w.PutI32(b.tilesetVersion);
        if (!tiles) continue;
        for (int32_t v : {b.tileWidth, b.tileHeight, b.borderX, b.borderY, b.tileColumns, b.framesPerTile,
                          b.keptValue, b.unreadValue})
            w.PutI32(v);
        const uint64_t t = static_cast<uint64_t>(b.frameTime);
        w.Put32(static_cast<uint32_t>(t));
        w.Put32(static_cast<uint32_t>(t >> 32));
        for (int32_t v : b.tileFrames)
            w.PutI32(v);
    }
    w.Align(4);
    return true;
}

} // namespace datafile
