// The live legacy tiles of a room: a plain array in placement order, grown
// by ten records, freed when it empties, with the index of the last tile
// found cached for the id look-ups that follow one another.
#include <cstring>
#include <utility>

#include "runtime/MemoryManager.h"
#include "world/Room_Main.h"

namespace {

constexpr int32_t kTileGrowth = 10;

struct TileRect {
    float left, top, right, bottom;
};

TileRect RectOf(const RoomTile& t)
{
    float x1 = t.x, x2 = t.x + static_cast<float>(t.width) * t.xscale;
    float y1 = t.y, y2 = t.y + static_cast<float>(t.height) * t.yscale;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    return {x1, y1, x2, y2};
}

bool Holds(const RoomTile& t, float x, float y)
{
    const TileRect r = RectOf(t);
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

}  // namespace

int32_t CRoom::AddTile(const RoomTile& tile)
{
    if (m_tileCount >= m_tileCapacity) {
        const int32_t capacity = m_tileCapacity + kTileGrowth;
        m_tiles = static_cast<RoomTile*>(LX_REALLOC(m_tiles, sizeof(RoomTile) * static_cast<size_t>(capacity)));
        m_tileCapacity = capacity;
    }
    RoomTile& t = m_tiles[m_tileCount];
    t = tile;
    t.id = ++g_RoomTileIdCounter;
    m_lastFoundTile = m_tileCount;
    return m_tileCount++;
}

int32_t CRoom::FindTile(int32_t id)
{
    if (m_lastFoundTile >= 0 && m_lastFoundTile < m_tileCount && m_tiles[m_lastFoundTile].id == id)
        return m_lastFoundTile;
    for (int32_t i = 0; i < m_tileCount; ++i) {
        if (m_tiles[i].id == id) {
            m_lastFoundTile = i;
            return i;
        }
    }
    return -1;
}

void CRoom::DeleteTile(int32_t index)
{
    if (index < 0 || index >= m_tileCount) return;
    std::memmove(&m_tiles[index], &m_tiles[index + 1], sizeof(RoomTile) * static_cast<size_t>(m_tileCount - index - 1));
    --m_tileCount;
    // The cache must not name another tile now sitting at its index.
    m_lastFoundTile = -1;
    if (m_tileCount == 0) {
        LX_FREE(m_tiles);
        m_tiles = nullptr;
        m_tileCapacity = 0;
    }
}

void CRoom::DeleteTilesAtDepth(float depth)
{
    for (int32_t i = m_tileCount - 1; i >= 0; --i)
        if (m_tiles[i].depth == depth) DeleteTile(i);
}

void CRoom::DeleteTilesAtPoint(float depth, float x, float y)
{
    for (int32_t i = m_tileCount - 1; i >= 0; --i)
        if (m_tiles[i].depth == depth && Holds(m_tiles[i], x, y)) DeleteTile(i);
}

int32_t CRoom::FindTileAtPoint(float depth, float x, float y)
{
    int32_t best = -1;
    float bestDistance = 0;
    for (int32_t i = 0; i < m_tileCount; ++i) {
        const RoomTile& t = m_tiles[i];
        if (t.depth != depth || !Holds(t, x, y)) continue;
        const TileRect r = RectOf(t);
        const float dx = (r.left + r.right) * 0.5f - x, dy = (r.top + r.bottom) * 0.5f - y;
        const float distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CRoom::ShiftTiles(float depth, float dx, float dy)
{
    for (int32_t i = 0; i < m_tileCount; ++i) {
        if (m_tiles[i].depth != depth) continue;
        m_tiles[i].x += dx;
        m_tiles[i].y += dy;
    }
}

void CRoom::ShowTiles(float depth)
{
    for (int32_t i = 0; i < m_tileCount; ++i)
        if (m_tiles[i].depth == depth) m_tiles[i].visible = true;
}

void CRoom::HideTiles(float depth)
{
    for (int32_t i = 0; i < m_tileCount; ++i)
        if (m_tiles[i].depth == depth) m_tiles[i].visible = false;
}

void CRoom::SetTileDepth(float depth, float newDepth)
{
    for (int32_t i = 0; i < m_tileCount; ++i)
        if (m_tiles[i].depth == depth) m_tiles[i].depth = newDepth;
}

int32_t CRoom::AddTileToData(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height, int32_t x,
                             int32_t y, int32_t depth, float xscale, float yscale, uint32_t colour)
{
    if (!m_ownsRecords) MakeOwnRecords(m_records);
    RoomRecords* r = m_records;
    r->tiles = static_cast<RoomTileRecord*>(
        LX_REALLOC(r->tiles, sizeof(RoomTileRecord) * static_cast<size_t>(r->tileCount + 1)));
    const int32_t id = ++g_RoomTileIdCounter;
    r->tiles[r->tileCount++] = {x, y, background, left, top, width, height, depth, id, xscale, yscale, colour};
    r->hasTileList = true;
    return id;
}

void CRoom::ClearTileData()
{
    if (!m_ownsRecords) MakeOwnRecords(m_records);
    if (m_records->tiles) LX_FREE(m_records->tiles);
    m_records->tiles = nullptr;
    m_records->tileCount = 0;
    m_records->hasTileList = true;
}
