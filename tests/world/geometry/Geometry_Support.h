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

// A polyline path measured by arc length; each point carries its speed factor.
class PolylinePath : public CPath {
public:
    struct Point {
        float x, y, speed;
    };
    explicit PolylinePath(std::vector<Point> points) : m_points(std::move(points)) {}

    float GetLength() const override
    {
        float len = 0;
        for (size_t i = 1; i < m_points.size(); ++i) len += Segment(i);
        return len;
    }
    void GetPosition(float t, float* x, float* y, float* speed) const override
    {
        if (m_points.empty()) {
            *x = *y = 0;
            *speed = 100;
            return;
        }
        float want = (t < 0 ? 0 : (t > 1 ? 1 : t)) * GetLength();
        for (size_t i = 1; i < m_points.size(); ++i) {
            const float seg = Segment(i);
            if (want <= seg || i + 1 == m_points.size()) {
                const float f = seg > 0 ? (want > seg ? 1.0f : want / seg) : 0.0f;
                const Point& a = m_points[i - 1];
                const Point& b = m_points[i];
                *x = a.x + (b.x - a.x) * f;
                *y = a.y + (b.y - a.y) * f;
                *speed = a.speed + (b.speed - a.speed) * f;
                return;
            }
            want -= seg;
        }
        *x = m_points[0].x;
        *y = m_points[0].y;
        *speed = m_points[0].speed;
    }

private:
    float Segment(size_t i) const
    {
        return std::hypot(m_points[i].x - m_points[i - 1].x, m_points[i].y - m_points[i - 1].y);
    }
    std::vector<Point> m_points;
};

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
