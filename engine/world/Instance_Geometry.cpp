// Instance geometry: the integer bounding box, the collision tests of an
// instance against a rectangle, an ellipse, a line, a point and another
// instance, and the oriented boxes of rotated-rectangle masks.
//
// Every test is a cascade: the integer box (half-open on the right and at the
// bottom) rejects first, then a rotated-rectangle mask is tested by separating
// axes, then, when precise collision is asked and the mask is precise, the
// mask pixels decide.
#include "world/Instance_Geometry.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Room_Physics.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "world/Instance.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "world/CollisionTree_Main.h"
#include "runtime/Profiler.h"

namespace {

constexpr float kPi = 3.1415927f;

// An integral double as int32; NaN and values outside the range give INT32_MIN,
// as the processor's own conversion does.
int32_t ToInt32(double v)
{
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t TruncInt(float v) { return ToInt32(std::trunc(static_cast<double>(v))); }

// Nearest integer, halves to even.
int32_t RoundInt(float v) { return ToInt32(std::nearbyint(static_cast<double>(v))); }

// a - 1 without signed overflow.
int32_t MinusOne(int32_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a) - 1u); }

// The float edge just past an inclusive right or bottom coordinate.
float PastEdge(int32_t v) { return static_cast<float>(int64_t(v) + 1); }

bool Marked(const CInstance* inst) { return (inst->m_instFlags & INSTANCE_FLAG_MARKED) != 0; }

bool HasFrames(const CSprite* sprite) { return sprite && sprite->m_frameCount > 0; }

int32_t FrameOf(const CInstance* inst) { return TruncInt(inst->m_imageIndex); }

SpriteRect RectOf(const BoundingBox& b) { return SpriteRect{b.left, b.top, b.right, b.bottom}; }

// ---------------------------------------------------------------- skeletons

// The skeleton tests of the glue; without it a skeleton reports no box or hit.
bool Skeleton_InstanceBox(CInstance* inst)
{
    const InstanceSkeletonHooks& h = Instance_SkeletonHooks();
    return h.box && h.box(inst, &inst->m_bbox);
}
bool Skeleton_CollideRect(CInstance* inst, float x1, float y1, float x2, float y2)
{
    const InstanceSkeletonHooks& h = Instance_SkeletonHooks();
    return h.collideRect && h.collideRect(inst, x1, y1, x2, y2);
}
bool Skeleton_CollideEllipse(CInstance* inst, const SpriteRect& e)
{
    const InstanceSkeletonHooks& h = Instance_SkeletonHooks();
    return h.collideEllipse && h.collideEllipse(inst, e.left, e.top, e.right, e.bottom);
}
bool Skeleton_CollideLine(CInstance* inst, float x1, float y1, float x2, float y2)
{
    const InstanceSkeletonHooks& h = Instance_SkeletonHooks();
    return h.collideLine && h.collideLine(inst, x1, y1, x2, y2);
}
bool Skeleton_CollidePoint(CInstance* inst, float x, float y)
{
    const InstanceSkeletonHooks& h = Instance_SkeletonHooks();
    return h.collidePoint && h.collidePoint(inst, x, y);
}
bool Skeleton_CollideSkeleton(CInstance* inst, CInstance* other)
{
    const InstanceSkeletonHooks& h = Instance_SkeletonHooks();
    return h.collideSkeleton && h.collideSkeleton(inst, other);
}
bool Skeleton_CollideSprite(CInstance* inst, CSprite* sprite, CInstance* other)
{
    const InstanceSkeletonHooks& h = Instance_SkeletonHooks();
    return h.collideSprite && h.collideSprite(inst, sprite, other);
}

// A skeletal instance's box comes from its skeleton's current pose.
void RefreshSkeletonBox(CInstance* inst)
{
    if (!inst->m_skeleton) return;
    if (Skeleton_InstanceBox(inst)) {
        inst->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
        inst->m_instFlags |= INSTANCE_FLAG_PRECISE;
    }
}

void RefreshBox(CInstance* inst)
{
    if (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(inst, true);
}

// The start the rectangle, ellipse and line tests share: the box is brought
// up to date and the shape's extent is rejected against it.
bool BoxAdmits(CInstance* inst, float x1, float y1, float x2, float y2)
{
    RefreshSkeletonBox(inst);
    RefreshBox(inst);
    const BoundingBox& b = inst->m_bbox;
    if (fminf(x1, x2) >= PastEdge(b.right)) return false;
    if (static_cast<float>(b.left) > fmaxf(x1, x2)) return false;
    if (fminf(y1, y2) >= PastEdge(b.bottom)) return false;
    if (static_cast<float>(b.top) > fmaxf(y1, y2)) return false;
    return !Marked(inst);
}

// The unrotated extent of a sprite box about the origin, scaled.
struct LocalBox {
    float xa, xb, ya, yb;
};

LocalBox LocalBoxOf(const CSprite* sprite, float xscale, float yscale)
{
    const SpriteRect& r = sprite->m_bbox;
    const int64_t l = r.left < r.right ? r.left : r.right, rr = r.left < r.right ? r.right : r.left;
    const int64_t t = r.top < r.bottom ? r.top : r.bottom, bb = r.top < r.bottom ? r.bottom : r.top;
    LocalBox box;
    box.xa = static_cast<float>(l - sprite->m_xOrigin) * xscale;
    box.xb = static_cast<float>(rr - sprite->m_xOrigin + 1) * xscale;
    box.ya = static_cast<float>(t - sprite->m_yOrigin) * yscale;
    box.yb = static_cast<float>(bb - sprite->m_yOrigin + 1) * yscale;
    return box;
}

// ---------------------------------------------------------------- separating axes

struct Range {
    float min, max;
};

float Dot(double x, double y, float ax, float ay) { return static_cast<float>(x) * ax + static_cast<float>(y) * ay; }

Range Project(const double* xs, const double* ys, int n, float ax, float ay)
{
    Range r{Dot(xs[0], ys[0], ax, ay), 0};
    r.max = r.min;
    for (int i = 1; i < n; ++i) {
        const float d = Dot(xs[i], ys[i], ax, ay);
        if (d < r.min) r.min = d;
        if (d > r.max) r.max = d;
    }
    return r;
}

// Touching counts as separated.
bool Separated(const Range& a, const Range& b) { return a.max <= b.min || a.min >= b.max; }

}  // namespace

// ---------------------------------------------------------------- bounding box

int32_t BoundingBox_ToInt(float v)
{
    // Games of the newer format always have both options on.
    const bool tree = g_Options.collisionTree || Header_IsVersion2();
    const bool rounded = g_Options.boundingBoxMode || Header_IsVersion2();
    return tree && !rounded ? TruncInt(v) : RoundInt(v);
}

CSprite* Instance_MaskSprite(const CInstance* inst)
{
    return Sprite_Get(inst->m_maskIndex >= 0 ? inst->m_maskIndex : inst->m_spriteIndex);
}

void Compute_BoundingBox(CInstance* inst, bool updateTree)
{
    ProfileScope marker(kProfile_ComputeBoundingBox);
    const BoundingBox old = inst->m_bbox;
    const CSprite* sprite = Instance_MaskSprite(inst);
    BoundingBox& b = inst->m_bbox;
    if (!sprite) {
        b.left = b.right = TruncInt(inst->m_x);
        b.top = b.bottom = TruncInt(inst->m_y);
        inst->m_instFlags &= ~(INSTANCE_FLAG_PRECISE | INSTANCE_FLAG_BBOX_DIRTY);
        return;
    }
    const float x = inst->m_x, y = inst->m_y;
    const float xscale = inst->m_imageXscale, yscale = inst->m_imageYscale;
    if (inst->m_imageAngle == 0.0f) {
        const SpriteRect& r = sprite->m_bbox;
        const float w = static_cast<float>(int64_t(r.right) - r.left + 1);
        const float h = static_cast<float>(int64_t(r.bottom) - r.top + 1);
        int32_t left = BoundingBox_ToInt(static_cast<float>(int64_t(r.left) - sprite->m_xOrigin) * xscale + x);
        int32_t right = BoundingBox_ToInt(w * xscale + static_cast<float>(left));
        if (left > right) std::swap(left, right);
        int32_t top = BoundingBox_ToInt(static_cast<float>(int64_t(r.top) - sprite->m_yOrigin) * yscale + y);
        int32_t bottom = BoundingBox_ToInt(h * yscale + static_cast<float>(top));
        if (top > bottom) std::swap(top, bottom);
        b.left = left;
        b.top = top;
        b.right = MinusOne(right);
        b.bottom = MinusOne(bottom);
    } else {
        const LocalBox l = LocalBoxOf(sprite, xscale, yscale);
        const float a = inst->m_imageAngle * kPi / 180.0f;
        const float c = static_cast<float>(std::cos(static_cast<double>(a)));
        const float s = static_cast<float>(std::sin(static_cast<double>(a)));
        const float cxa = c * l.xa, cxb = c * l.xb, cya = c * l.ya, cyb = c * l.yb;
        const float sxa = s * l.xa, sxb = s * l.xb, sya = s * l.ya, syb = s * l.yb;
        b.left = BoundingBox_ToInt(x + fminf(cxa, cxb) + fminf(sya, syb));
        b.right = MinusOne(BoundingBox_ToInt(x + fmaxf(cxa, cxb) + fmaxf(sya, syb)));
        b.top = BoundingBox_ToInt(y + fminf(cya, cyb) - fmaxf(sxa, sxb));
        b.bottom = MinusOne(BoundingBox_ToInt(y + fmaxf(cya, cyb) - fminf(sxa, sxb)));
    }
    if (sprite->m_precise) inst->m_instFlags |= INSTANCE_FLAG_PRECISE;
    else inst->m_instFlags &= ~INSTANCE_FLAG_PRECISE;
    inst->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    if (updateTree) CollisionTree_UpdateInstance(inst, old);
}

// ---------------------------------------------------------------- oriented boxes

OrientedBox OrientedBox_FromInstance(const CInstance* inst)
{
    OrientedBox box{};
    const CSprite* sprite = Instance_MaskSprite(inst);
    if (!sprite) {
        for (int k = 0; k < 4; ++k) {
            box.x[k] = inst->m_x;
            box.y[k] = inst->m_y;
        }
        return box;
    }
    const LocalBox l = LocalBoxOf(sprite, inst->m_imageXscale, inst->m_imageYscale);
    const float a = -inst->m_imageAngle * kPi / 180.0f;
    const double c = std::cos(static_cast<double>(a)), s = std::sin(static_cast<double>(a));
    const double px = static_cast<double>(inst->m_x) - 0.5, py = static_cast<double>(inst->m_y) - 0.5;
    const float lx[4] = {l.xa, l.xb, l.xb, l.xa};
    const float ly[4] = {l.ya, l.ya, l.yb, l.yb};
    for (int k = 0; k < 4; ++k) {
        box.x[k] = px + (c * lx[k] - s * ly[k]);
        box.y[k] = py + (s * lx[k] + c * ly[k]);
    }
    return box;
}

OrientedAxes OrientedBox_Axes(const OrientedBox& box)
{
    OrientedAxes axes;
    for (int k = 0; k < 2; ++k) {
        const double dx = box.x[k + 1] - box.x[k], dy = box.y[k + 1] - box.y[k];
        const double len = std::sqrt(dx * dx + dy * dy);
        axes.x[k] = static_cast<float>(-dy / len);
        axes.y[k] = static_cast<float>(dx / len);
    }
    return axes;
}

bool OrientedBox_Overlap(const OrientedBox& a, const OrientedBox& b)
{
    const OrientedAxes axes[2] = {OrientedBox_Axes(a), OrientedBox_Axes(b)};
    for (const OrientedAxes& ax : axes) {
        for (int k = 0; k < 2; ++k) {
            if (Separated(Project(a.x, a.y, 4, ax.x[k], ax.y[k]), Project(b.x, b.y, 4, ax.x[k], ax.y[k])))
                return false;
        }
    }
    return true;
}

bool OrientedBox_Line(const OrientedBox& box, float x1, float y1, float x2, float y2)
{
    const OrientedAxes axes = OrientedBox_Axes(box);
    const float dx = x2 - x1, dy = y2 - y1;
    const float len = std::sqrt(dx * dx + dy * dy);
    const float ax[3] = {axes.x[0], axes.x[1], -dy / len};
    const float ay[3] = {axes.y[0], axes.y[1], dx / len};
    const double lx[2] = {x1, x2}, ly[2] = {y1, y2};
    for (int k = 0; k < 3; ++k) {
        if (Separated(Project(box.x, box.y, 4, ax[k], ay[k]), Project(lx, ly, 2, ax[k], ay[k]))) return false;
    }
    return true;
}

bool OrientedBox_Point(const OrientedBox& box, float x, float y)
{
    const OrientedAxes axes = OrientedBox_Axes(box);
    for (int k = 0; k < 2; ++k) {
        const Range r = Project(box.x, box.y, 4, axes.x[k], axes.y[k]);
        const float p = Dot(x, y, axes.x[k], axes.y[k]);
        if (p >= r.max || p <= r.min) return false;
    }
    return true;
}

bool OrientedBox_Ellipse(const OrientedBox& box, float cx, float cy, float rx, float ry)
{
    // Squeezing x by ry / rx turns the ellipse into a circle of radius ry.
    const float k = fabsf(ry / rx);
    const float radius = fabsf(ry);
    OrientedBox scaled = box;
    for (double& x : scaled.x) x *= k;
    const float sx = cx * k;
    const OrientedAxes axes = OrientedBox_Axes(scaled);
    for (int i = 0; i < 2; ++i) {
        const Range r = Project(scaled.x, scaled.y, 4, axes.x[i], axes.y[i]);
        const float c = Dot(sx, cy, axes.x[i], axes.y[i]);
        if (c - radius >= r.max || c + radius <= r.min) return false;
    }
    return true;
}

bool Ellipse_ContainsPoint(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t px, int32_t py)
{
    const int64_t cx = (int64_t(left) + right) / 2, cy = (int64_t(top) + bottom) / 2;
    const int64_t ax = (int64_t(right) - left) / 2, ay = (int64_t(bottom) - top) / 2;
    // A zero semi-axis gives an infinite or undefined quotient: never inside.
    const double u = static_cast<double>(px - cx) / static_cast<double>(ax);
    const double v = static_cast<double>(py - cy) / static_cast<double>(ay);
    return u * u + v * v <= 1.0;
}

// ---------------------------------------------------------------- single-shape tests

bool CInstance::CollisionRectangle(float x1, float y1, float x2, float y2, bool precise)
{
    if (!BoxAdmits(this, x1, y1, x2, y2)) return false;
    CSprite* sprite = Instance_MaskSprite(this);
    if (!HasFrames(sprite)) return false;
    if (sprite->m_rotatedRect) {
        OrientedBox rect;
        const double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
        for (int k = 0; k < 4; ++k) {
            rect.x[k] = xs[k];
            rect.y[k] = ys[k];
        }
        if (!OrientedBox_Overlap(OrientedBox_FromInstance(this), rect)) return false;
    }
    if (!precise || !(m_instFlags & INSTANCE_FLAG_PRECISE)) return true;
    if (m_skeleton) return Skeleton_CollideRect(this, x1, y1, x2, y2);
    const SpriteRect rect{RoundInt(fminf(x1, x2)), RoundInt(fminf(y1, y2)), RoundInt(fmaxf(x1, x2)),
                          RoundInt(fmaxf(y1, y2))};
    return sprite->PreciseCollisionRect(FrameOf(this), RectOf(m_bbox), RoundInt(m_x), RoundInt(m_y), m_imageXscale,
                                        m_imageYscale, m_imageAngle, rect);
}

bool CInstance::CollisionEllipse(float x1, float y1, float x2, float y2, bool precise)
{
    if (!BoxAdmits(this, x1, y1, x2, y2)) return false;
    // An ellipse without width or height on the integer grid is its rectangle.
    if (RoundInt(x1) == RoundInt(x2) || RoundInt(y1) == RoundInt(y2))
        return CollisionRectangle(x1, y1, x2, y2, precise);
    const SpriteRect e{RoundInt(fminf(x1, x2)), RoundInt(fminf(y1, y2)), RoundInt(fmaxf(x1, x2)),
                       RoundInt(fmaxf(y1, y2))};
    const BoundingBox& b = m_bbox;
    const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
    bool near = (cx >= static_cast<float>(b.left) && cx <= static_cast<float>(b.right)) ||
                (cy >= static_cast<float>(b.top) && cy <= static_cast<float>(b.bottom));
    if (!near) {
        const int32_t px[4] = {b.left, b.left, b.right, b.right};
        const int32_t py[4] = {b.top, b.bottom, b.top, b.bottom};
        for (int k = 0; k < 4 && !near; ++k) near = Ellipse_ContainsPoint(e.left, e.top, e.right, e.bottom, px[k], py[k]);
    }
    if (!near) return false;
    CSprite* sprite = Instance_MaskSprite(this);
    if (!HasFrames(sprite)) return false;
    if (sprite->m_rotatedRect &&
        !OrientedBox_Ellipse(OrientedBox_FromInstance(this), cx, cy, fabsf(x1 - x2) * 0.5f, fabsf(y2 - y1) * 0.5f))
        return false;
    if (!precise || !(m_instFlags & INSTANCE_FLAG_PRECISE)) return true;
    if (m_skeleton) return Skeleton_CollideEllipse(this, e);
    return sprite->PreciseCollisionEllipse(FrameOf(this), RectOf(m_bbox), RoundInt(m_x), RoundInt(m_y), m_imageXscale,
                                           m_imageYscale, m_imageAngle, e);
}

bool CInstance::CollisionLine(float x1, float y1, float x2, float y2, bool precise)
{
    if (!BoxAdmits(this, x1, y1, x2, y2)) return false;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Clip to the box's columns; the slope carries one more pixel at each end.
    const BoundingBox& b = m_bbox;
    const float left = static_cast<float>(b.left), pastRight = PastEdge(b.right);
    if (left > x1) {
        y1 += (y2 - y1 + 1.0f) / (x2 - x1 + 1.0f) * (left - x1);
        x1 = left;
    }
    if (x2 > pastRight) {
        y2 += (y2 - y1 + 1.0f) / (x2 - x1 + 1.0f) * (pastRight - x2);
        x2 = pastRight;
    }
    const float top = static_cast<float>(b.top), pastBottom = PastEdge(b.bottom);
    if (top > y1 && top > y2) return false;
    if (y1 >= pastBottom && y2 >= pastBottom) return false;
    CSprite* sprite = Instance_MaskSprite(this);
    if (!HasFrames(sprite)) return false;
    if (sprite->m_rotatedRect && !OrientedBox_Line(OrientedBox_FromInstance(this), x1, y1, x2, y2)) return false;
    if (!precise || !(m_instFlags & INSTANCE_FLAG_PRECISE)) return true;
    if (m_skeleton) return Skeleton_CollideLine(this, x1, y1, x2, y2);
    return sprite->PreciseCollisionLine(FrameOf(this), RectOf(m_bbox), RoundInt(m_x), RoundInt(m_y), m_imageXscale,
                                        m_imageYscale, m_imageAngle, static_cast<float>(RoundInt(x1)),
                                        static_cast<float>(RoundInt(y1)), static_cast<float>(RoundInt(x2)),
                                        static_cast<float>(RoundInt(y2)));
}

bool CInstance::CollisionPoint(float x, float y, bool precise)
{
    RefreshSkeletonBox(this);
    RefreshBox(this);
    const BoundingBox& b = m_bbox;
    if (x >= PastEdge(b.right) || x < static_cast<float>(b.left)) return false;
    if (y >= PastEdge(b.bottom) || y < static_cast<float>(b.top)) return false;
    if (Marked(this)) return false;
    CSprite* sprite = Instance_MaskSprite(this);
    if (!HasFrames(sprite)) return false;
    if (sprite->m_rotatedRect && !OrientedBox_Point(OrientedBox_FromInstance(this), x, y)) return false;
    // The sprite's own flag decides here, not the instance's precise flag.
    if (!precise || !sprite->m_precise) return true;
    if (m_skeleton) return Skeleton_CollidePoint(this, x, y);
    return sprite->PreciseCollisionPoint(FrameOf(this), RectOf(m_bbox), RoundInt(m_x), RoundInt(m_y), m_imageXscale,
                                         m_imageYscale, m_imageAngle, static_cast<float>(RoundInt(x)),
                                         static_cast<float>(RoundInt(y)));
}

// ---------------------------------------------------------------- instance against instance

namespace {
bool BoxesMeet(const BoundingBox& a, const BoundingBox& b)
{
    return int64_t(b.left) < int64_t(a.right) + 1 && b.right >= a.left && int64_t(b.top) < int64_t(a.bottom) + 1 &&
           b.bottom >= a.top;
}
}  // namespace

bool Collision_Instance(CInstance* a, CInstance* b, bool precise)
{
    ProfileScope marker(kProfile_CollisionInstance);
    if (!a || !b || a == b || Marked(a) || Marked(b)) return false;
    if (a->m_skeleton && a->m_maskIndex < 0) return CInstance::CollisionSkeletal(a, b, precise);
    if (b->m_skeleton && b->m_maskIndex < 0) return CInstance::CollisionSkeletal(b, a, precise);
    RefreshBox(b);
    RefreshBox(a);
    if (!BoxesMeet(a->m_bbox, b->m_bbox)) return false;
    CSprite* sa = Instance_MaskSprite(a);
    CSprite* sb = Instance_MaskSprite(b);
    if (!HasFrames(sa) || !HasFrames(sb)) return false;
    const bool eitherPrecise = sa->m_precise || sb->m_precise;
    if ((sa->m_rotatedRect || sb->m_rotatedRect || (precise && eitherPrecise)) &&
        !OrientedBox_Overlap(OrientedBox_FromInstance(a), OrientedBox_FromInstance(b)))
        return false;
    if (!precise || !eitherPrecise) return true;
    return sa->PreciseCollision(FrameOf(a), RectOf(a->m_bbox), BoundingBox_ToInt(a->m_x), BoundingBox_ToInt(a->m_y),
                                a->m_imageXscale, a->m_imageYscale, a->m_imageAngle, sb, FrameOf(b), RectOf(b->m_bbox),
                                BoundingBox_ToInt(b->m_x), BoundingBox_ToInt(b->m_y), b->m_imageXscale,
                                b->m_imageYscale, b->m_imageAngle);
}

bool CInstance::CollisionSkeletal(CInstance* inst, CInstance* other, bool precise)
{
    RefreshSkeletonBox(inst);
    RefreshSkeletonBox(other);
    RefreshBox(other);
    RefreshBox(inst);
    if (!BoxesMeet(inst->m_bbox, other->m_bbox)) return false;
    CSprite* otherSprite = Instance_MaskSprite(other);
    if (!HasFrames(otherSprite)) return false;
    const CSprite* own = Sprite_Get(inst->m_spriteIndex);
    if (!precise || ((!own || !own->m_precise) && !otherSprite->m_precise)) return true;
    if (other->m_skeleton) return Skeleton_CollideSkeleton(inst, other);
    return Skeleton_CollideSprite(inst, otherSprite, other);
}

// ---------------------------------------------------------------- physics bodies

// The body is made by the physics folder from the object's physics settings.
void CInstance::CreatePhysicsBody(CRoom* room)
{
    if (!m_pObject || !m_pObject->m_usesPhysics || !room || !room->m_physics) return;
    if (!Sprite_Exists(m_spriteIndex)) return;
    if (Room_PhysicsHooks().createBody) Room_PhysicsHooks().createBody(this, room);
}

void CInstance::RebuildPhysicsBody(CRoom* room)
{
    if (m_physicsBody && Room_PhysicsHooks().destroyRecord) Room_PhysicsHooks().destroyRecord(this);
    CreatePhysicsBody(room);
}
