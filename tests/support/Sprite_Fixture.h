#pragma once
// Sprites made directly in the sprite table for tests that need boxes and
// masks without a data file.
#include <string>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/MemoryManager.h"

namespace spritefixture {

// A sprite in slot `index` with box (l, t, r, b), origin (ox, oy) and a size
// that covers the box.
inline CSprite* Add(int32_t index, SpriteRect box, int32_t ox = 0, int32_t oy = 0, int32_t frames = 1,
                    bool precise = false, bool rotated = false)
{
    CSprite* s = new CSprite;
    s->m_bbox = box;
    s->m_xOrigin = ox;
    s->m_yOrigin = oy;
    s->m_frameCount = frames;
    s->m_width = box.right + 1;
    s->m_height = box.bottom + 1;
    s->m_precise = precise;
    s->m_rotatedRect = rotated;
    Sprite_SetSlot(index, s, ("spr" + std::to_string(index)).c_str());
    return s;
}

// Gives a sprite one collision mask from rows of '#' (solid) and '.'; the
// sprite takes the rows' size.
inline void SetMask(CSprite* s, const std::vector<std::string>& rows)
{
    s->FreeMasks();
    s->m_height = static_cast<int32_t>(rows.size());
    s->m_width = static_cast<int32_t>(rows[0].size());
    s->m_masks = static_cast<SpriteMask*>(LX_ALLOC(sizeof(SpriteMask)));
    s->m_maskCount = 1;
    s->m_masks[0].size = s->m_width * s->m_height;
    s->m_masks[0].bytes = static_cast<uint8_t*>(LX_ALLOC(static_cast<size_t>(s->m_masks[0].size)));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            s->m_masks[0].bytes[y * rows[y].size() + x] = rows[y][x] == '#' ? 1 : 0;
    s->m_masksReady = true;
}

}  // namespace spritefixture
