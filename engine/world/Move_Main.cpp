#include "world/Move_Main.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/Random.h"
#include "world/Collision_Query.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Instance_Geometry.h"
#include "world/Instance_SetStamp.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace {
constexpr int32_t kDefaultSteps = 1000;
constexpr int32_t kRandomTries = 100;
constexpr int32_t kBounceSearchSteps = 35;
constexpr double kNoDistance = 1000000.0;
constexpr int32_t kFirstInstanceId = 100000;

int32_t StepCount(float maxdist)
{
    return maxdist <= 0.0f ? kDefaultSteps : static_cast<int32_t>(std::nearbyint(maxdist));
}

void StepOnce(CInstance* inst, float direction)
{
    float dx, dy;
    Move_Step(direction, 1.0f, &dx, &dy);
    inst->SetPosition(inst->m_x + dx, inst->m_y + dy);
}

bool FreeAtDistance(CInstance* inst, float direction, bool all)
{
    float dx, dy;
    Move_Step(direction, inst->m_speed, &dx, &dy);
    return Move_IsFree(inst, inst->m_x + dx, inst->m_y + dy, all);
}

void RefreshBox(CInstance* inst)
{
    if (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(inst, true);
}

void BounceOnAxes(CInstance* inst, bool all)
{
    const float x = inst->m_x, y = inst->m_y;
    const float hs = inst->m_hspeed, vs = inst->m_vspeed;
    const bool h = Move_IsFree(inst, x + hs, y, all);
    const bool v = Move_IsFree(inst, x, y + vs, all);
    const bool hv = Move_IsFree(inst, x + hs, y + vs, all);
    if (!h) {
        inst->SetHspeed(-inst->m_hspeed);
        if (!v) inst->SetVspeed(-inst->m_vspeed);
    } else if (v) {
        // Both axes free and only the corner blocked: back the way it came.
        if (!hv) {
            inst->SetHspeed(-inst->m_hspeed);
            inst->SetVspeed(-inst->m_vspeed);
        }
    } else {
        inst->SetVspeed(-inst->m_vspeed);
    }
}

void BounceAdvanced(CInstance* inst, bool all, bool blocked)
{
    const float d = std::nearbyint(inst->m_direction / 10.0f) * 10.0f;
    float e = d;
    for (int i = 0; i < kBounceSearchSteps; ++i) {
        e -= 10.0f;
        if (FreeAtDistance(inst, e, all)) break;
        blocked = true;
    }
    float f = d;
    bool found = false;
    for (int i = 0; i < kBounceSearchSteps; ++i) {
        f += 10.0f;
        if (FreeAtDistance(inst, f, all)) {
            found = true;
            break;
        }
        blocked = true;
    }
    if (found && !blocked) return;
    // The free directions on either side frame the surface: reflect about it.
    inst->SetDirection(f + e + 180.0f - d);
}

float WrapOnce(float v, float size, float margin)
{
    if (v < -margin) v = size + v + 2.0f * margin;
    if (v > size + margin) v = v - size - 2.0f * margin;
    return v;
}

// The squared gap between two boxes, from their integer gaps in single
// precision; the square root is monotonic, so the nearest box is found on the
// squares and the root taken once.
[[gnu::always_inline]] inline float SquaredGap(const BoundingBox& a, const BoundingBox& b)
{
    const int64_t gx = a.right < b.left ? int64_t(b.left) - a.right : (b.right < a.left ? int64_t(a.left) - b.right : 0);
    const int64_t gy = a.bottom < b.top ? int64_t(b.top) - a.bottom : (b.bottom < a.top ? int64_t(a.top) - b.bottom : 0);
    const float fx = static_cast<float>(gx), fy = static_cast<float>(gy);
    return fx * fx + fy * fy;
}

// The nearest box so far, against a copy of the caller's box: only the
// others' boxes are refreshed during a walk, so the copy stays right and the
// walk over an object's list keeps everything in registers.
struct NearestBox {
    const CInstance* caller;
    BoundingBox box;
    float best = std::numeric_limits<float>::infinity();  // squared; infinite while there is none

    [[gnu::always_inline]] void Measure(CInstance* other)
    {
        if (other == caller) return;
        // One test of the flags in the common case: active, box up to date.
        if (other->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_BBOX_DIRTY))
            [[unlikely]] {
            if (!other->IsActive()) return;
            RefreshBox(other);
        }
        best = std::min(best, SquaredGap(box, other->m_bbox));
    }

    // None found gives an infinite root, answered as the no-distance value.
    double Answer() const
    {
        const double distance = std::sqrt(best);
        return distance < kNoDistance ? distance : kNoDistance;
    }
};

bool MeasureGap(CInstance* other, void* context)
{
    static_cast<NearestBox*>(context)->Measure(other);
    return true;
}

// An object's list of its own and its descendants' instances as an array,
// kept until an instance joins or leaves any object's lists (every such
// change moves the instance-set stamp on). The list is a chain of nodes: a
// walk of it waits on each node before it can ask for the next, where the
// loads of an array's records all start at once.
struct ObjectMembers {
    uint64_t stamp = 0;
    std::vector<CInstance*> instances;
};
std::vector<ObjectMembers> s_members;

// objectIndex is the index of `object` (0 to 99999).
const std::vector<CInstance*>& Members(const CObject* object, int32_t objectIndex)
{
    const auto index = static_cast<size_t>(objectIndex);
    if (index >= s_members.size()) s_members.resize(index + 1);
    ObjectMembers& kept = s_members[index];
    if (kept.stamp != g_InstanceSetStamp) {
        kept.instances.clear();
        for (const CInstanceNode* node = object->m_instancesRecursive.first; node; node = node->next)
            kept.instances.push_back(node->instance);
        kept.stamp = g_InstanceSetStamp;
    }
    return kept.instances;
}

// How many records ahead the walk asks for the line of flags and box.
constexpr size_t kMeasureAhead = 8;

void MeasureAll(NearestBox& nearest, const std::vector<CInstance*>& instances)
{
    CInstance* const* items = instances.data();
    const size_t n = instances.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kMeasureAhead < n) __builtin_prefetch(&items[i + kMeasureAhead]->m_instFlags);
        nearest.Measure(items[i]);
    }
}
}  // namespace

void Move_Step(float degrees, float length, float* dx, float* dy)
{
    const float radians = degrees * 3.1415927f / 180.0f;
    *dx = static_cast<float>(std::cos(static_cast<double>(radians))) * length;
    *dy = -(static_cast<float>(std::sin(static_cast<double>(radians))) * length);
}

bool Move_IsFree(CInstance* inst, float x, float y, bool all)
{
    return all ? Place_Empty(inst, x, y, -3) : Place_Free(inst, x, y);
}

void Move_Contact(CInstance* inst, float direction, float maxdist, bool all)
{
    if (!inst || !Move_IsFree(inst, inst->m_x, inst->m_y, all)) return;
    const int32_t steps = StepCount(maxdist);
    float dx, dy;
    Move_Step(direction, 1.0f, &dx, &dy);
    for (int32_t i = 0; i < steps; ++i) {
        const float nx = inst->m_x + dx, ny = inst->m_y + dy;
        if (!Move_IsFree(inst, nx, ny, all)) return;
        inst->SetPosition(nx, ny);
    }
}

void Move_Outside(CInstance* inst, float direction, float maxdist, bool all)
{
    if (!inst) return;
    const int32_t steps = StepCount(maxdist);
    for (int32_t moves = 0; moves < steps && !Move_IsFree(inst, inst->m_x, inst->m_y, all); ++moves)
        StepOnce(inst, direction);
}

void Move_Bounce(CInstance* inst, bool advanced, bool all)
{
    if (!inst) return;
    bool blocked = false;
    if (!Move_IsFree(inst, inst->m_x, inst->m_y, all)) {
        inst->SetPosition(inst->m_xprevious, inst->m_yprevious);
        blocked = true;
    }
    if (advanced)
        BounceAdvanced(inst, all, blocked);
    else
        BounceOnAxes(inst, all);
}

void Move_Random(CInstance* inst, int32_t hsnap, int32_t vsnap)
{
    if (!inst) return;
    const double roomW = g_RunRoom ? g_RunRoom->m_width : 0;
    const double roomH = g_RunRoom ? g_RunRoom->m_height : 0;
    double xmin = 0, xmax = roomW, ymin = 0, ymax = roomH;
    if (Instance_MaskSprite(inst)) {
        // The whole box stays inside the room.
        RefreshBox(inst);
        const BoundingBox& b = inst->m_bbox;
        const double x = inst->m_x, y = inst->m_y;
        xmin = std::nearbyint(x - b.left);
        xmax = std::nearbyint(x + roomW - b.right);
        ymin = std::nearbyint(y - b.top);
        ymax = std::nearbyint(y + roomH - b.bottom);
    }
    for (int32_t i = 0; i < kRandomTries; ++i) {
        double x = xmin + Random_Int(static_cast<int32_t>(xmax - xmin));
        if (hsnap >= 1) x = hsnap * std::floor(x / hsnap);
        double y = ymin + Random_Int(static_cast<int32_t>(ymax - ymin));
        if (vsnap >= 1) y = vsnap * std::floor(y / vsnap);
        if (Place_Free(inst, static_cast<float>(x), static_cast<float>(y))) {
            inst->SetPosition(static_cast<float>(x), static_cast<float>(y));
            return;
        }
    }
}

void Move_Snap(CInstance* inst, float hsnap, float vsnap)
{
    if (!inst) return;
    float x = inst->m_x, y = inst->m_y;
    if (hsnap > 0.0f) x = std::nearbyint(x / hsnap) * hsnap;
    if (vsnap > 0.0f) y = std::nearbyint(y / vsnap) * vsnap;
    inst->SetPosition(x, y);
}

void Move_Wrap(CInstance* inst, bool horizontal, bool vertical, float margin)
{
    if (!inst || !g_RunRoom) return;
    float x = inst->m_x, y = inst->m_y;
    if (horizontal) x = WrapOnce(x, static_cast<float>(g_RunRoom->m_width), margin);
    if (vertical) y = WrapOnce(y, static_cast<float>(g_RunRoom->m_height), margin);
    inst->SetPosition(x, y);
}

void Move_WrapAction(CInstance* inst, bool horizontal, bool vertical)
{
    if (!inst || !g_RunRoom) return;
    float a = 0.0f, b = 0.0f;
    if (const CSprite* sprite = Sprite_Get(inst->m_spriteIndex)) {
        a = static_cast<float>(sprite->m_width) * inst->m_imageXscale;
        b = static_cast<float>(sprite->m_height) * inst->m_imageYscale;
    }
    const float w = static_cast<float>(g_RunRoom->m_width), h = static_cast<float>(g_RunRoom->m_height);
    float x = inst->m_x, y = inst->m_y;
    if (horizontal) {
        if (inst->m_hspeed < 0.0f && x < 0.0f)
            x = w + x + a;
        else if (inst->m_hspeed > 0.0f && x >= w)
            x = x - w - a;
    }
    if (vertical) {
        if (inst->m_vspeed < 0.0f && y < 0.0f)
            y = h + y + b;
        else if (inst->m_vspeed > 0.0f && y >= h)
            y = y - h - b;
    }
    inst->SetPosition(x, y);
}

void Move_TowardsPoint(CInstance* inst, float x, float y, float speed)
{
    if (!inst) return;
    inst->SetHspeed(x - inst->m_x);
    inst->SetVspeed(y - inst->m_y);
    inst->SetSpeed(speed);
}

double Distance_ToPoint(CInstance* inst, double x, double y)
{
    if (!inst) return 0.0;
    RefreshBox(inst);
    const BoundingBox& b = inst->m_bbox;
    const double dx = x > b.right ? x - b.right : (x < b.left ? x - b.left : 0.0);
    const double dy = y > b.bottom ? y - b.bottom : (y < b.top ? y - b.top : 0.0);
    return std::sqrt(dx * dx + dy * dy);
}

double Distance_ToObject(CInstance* inst, int32_t target)
{
    if (!inst) return kNoDistance;
    RefreshBox(inst);
    // An object's instances are walked in its own list; the other targets
    // (an id, all, the keywords) as a with-block names them.
    if (target >= 0 && target < kFirstInstanceId) {
        NearestBox nearest{inst, inst->m_bbox};
        if (const CObject* object = Object_FindByIndex(target)) MeasureAll(nearest, Members(object, target));
        return nearest.Answer();
    }
    NearestBox nearest{inst, inst->m_bbox};
    Instance_ForEachTarget(inst, nullptr, target, MeasureGap, &nearest);
    return nearest.Answer();
}
