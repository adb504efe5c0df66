// Property setters of instances: position, sprite, mask and image transform
// (which keep the simple-draw flag and the bounding box up to date and tell
// the collision tree), and the fields of the path state.
#include <cmath>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "world/Instance.h"
#include "world/CollisionTree_Main.h"
#include "world/Step_List.h"

namespace {
void MarkMoved(CInstance* inst)
{
    inst->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CollisionTree_MarkDirty(inst);
}

// Simple draw: no scaling, rotation, blend or transparency.
void UpdateSimpleDraw(CInstance* inst)
{
    if (inst->m_imageXscale == 1.0f && inst->m_imageYscale == 1.0f && inst->m_imageAngle == 0.0f &&
        inst->m_imageBlend == 0xFFFFFF && inst->m_imageAlpha == 1.0f)
        inst->m_instFlags |= INSTANCE_FLAG_SIMPLE_DRAW;
    else
        inst->m_instFlags &= ~INSTANCE_FLAG_SIMPLE_DRAW;
}

void SetImageField(CInstance* inst, float* field, float value)
{
    if (value == *field) return;
    *field = value;
    UpdateSimpleDraw(inst);
    MarkMoved(inst);
}

float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
}  // namespace

void CInstance::SetSpriteIndex(int32_t sprite)
{
    if (sprite == m_spriteIndex) return;
    m_cachedFrameCount = -1.0f;
    m_spriteIndex = sprite;
    float frames = 0.0f;
    if (const CSprite* s = Sprite_Get(sprite)) {
        frames = static_cast<float>(s->m_frameCount);
        const InstanceSkeletonHooks& skeletons = Instance_SkeletonHooks();
        if (m_skeleton && skeletons.destroy) skeletons.destroy(m_skeleton);
        m_skeleton = nullptr;
        GetSkeleton();
    }
    // With no sprite any non-negative frame becomes 0.
    if (std::trunc(m_imageIndex) >= frames) m_imageIndex = 0;
    MarkMoved(this);
    StepList_Mark(this);
}

void CInstance::SetPosition(float x, float y)
{
    // A skeletal instance is refreshed even in place: its pose may have moved.
    if (!m_skeleton && x == m_x && y == m_y) return;
    m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    m_x = x;
    m_y = y;
    CollisionTree_MarkDirty(this);
    // A moving instance is already held by the step list after its first move.
    // A position that is not a number is marked all the same: the movement
    // stage must go on visiting it (adding 0 does not keep it). The sum is
    // not a number when either is (and for opposite infinities, which marks
    // once more than needed: harmless), in one test of every write.
    if (m_stepSlot < 0 || std::isnan(x + y)) StepList_Mark(this);
}

void CInstance::SetImageAngle(float angle) { SetImageField(this, &m_imageAngle, angle); }
void CInstance::SetImageXscale(float xscale) { SetImageField(this, &m_imageXscale, xscale); }
void CInstance::SetImageYscale(float yscale) { SetImageField(this, &m_imageYscale, yscale); }

void CInstance::SetImageAlpha(float alpha)
{
    m_imageAlpha = alpha;
    UpdateSimpleDraw(this);
}

void CInstance::SetImageBlend(uint32_t blend)
{
    m_imageBlend = blend;
    UpdateSimpleDraw(this);
}

void CInstance::SetMaskIndex(int32_t mask)
{
    if (mask == m_maskIndex) return;
    m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    m_maskIndex = mask;
    CollisionTree_MarkDirty(this);
}

// ---------------------------------------------------------------- path state

void CInstance::SetPathIndex(int32_t path) { PathState()->pathIndex = path; }
void CInstance::SetPathPosition(float position) { PathState()->pathPosition = Clamp01(position); }
void CInstance::SetPathPositionPrevious(float position) { PathState()->pathPositionPrevious = Clamp01(position); }
void CInstance::SetPathSpeed(float speed) { PathState()->pathSpeed = speed; }
void CInstance::SetPathScale(float scale) { PathState()->pathScale = scale; }
void CInstance::SetPathOrientation(float orientation) { PathState()->pathOrientation = orientation; }
void CInstance::SetPathEndAction(int32_t action) { PathState()->pathEndAction = action; }
void CInstance::SetPathStartX(float x) { PathState()->pathStartX = x; }
void CInstance::SetPathStartY(float y) { PathState()->pathStartY = y; }
