#pragma once
// Fixture of the geometry and motion tests: name tables sized, an empty object
// table, a sprite list of eight slots, paths of the tests' own, and the
// bounding-box options restored after each test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/Instance_Fixture.h"
#include "support/Sprite_Fixture.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "world/Instance_Pending.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "world/Object_Main.h"
#include "world/Path_Main.h"
#include "world/Room_Main.h"

namespace geometry_test {

// An open straight path through the points; each point carries its speed factor.
inline CPath* PolylinePath(std::vector<PathPoint> points)
{
    auto* p = new CPath;
    p->LoadFromData(0, false, 4, points.data(), static_cast<int32_t>(points.size()));
    return p;
}

struct GeometryTest : InstanceTablesTest {
    CSprite* AddSprite(int32_t index, SpriteRect box, int32_t ox = 0, int32_t oy = 0, int32_t frames = 1,
                       bool precise = false, bool rotated = false)
    {
        return spritefixture::Add(index, box, ox, oy, frames, precise, rotated);
    }
    static void SetMask(CSprite* s, const std::vector<std::string>& rows) { spritefixture::SetMask(s, rows); }

    static BoundingBox Box(CInstance* i)
    {
        if (i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(i, true);
        return i->m_bbox;
    }
};

inline std::string BoxText(const BoundingBox& b)
{
    return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
           std::to_string(b.bottom);
}

}  // namespace geometry_test
