#include "world/Step_Begin.h"

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Game_Header.h"
#include "world/Event_Perform.h"
#include "world/Frame_RateTimer.h"
#include "world/Object_Main.h"

namespace {
// How far the image index moves in one step. A version-2 game's sprite says
// how its speed counts: frames per game frame (type 1), or frames per second
// at the frame-rate timer's rate. `sprite` is the instance's sprite.
float AnimationStep(const CInstance* inst, const CSprite* sprite)
{
    if (!sprite || !Header_IsVersion2()) return inst->m_imageSpeed;
    if (sprite->m_playbackSpeedType == 1) return sprite->m_playbackSpeed * inst->m_imageSpeed;
    const double fps = g_FrameRateTimer.GetFPS();
    if (fps == 0.0) return 0.0f;
    return float(double(sprite->m_playbackSpeed) / fps * double(inst->m_imageSpeed));
}
}  // namespace

void Step_PerformAnimationEnd(CInstance* inst)
{
    // Without the event the perform would find nothing and run nothing.
    if (Object_HasAnimationEndEvent(inst->m_objectIndex))
        PerformEventInstance(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
}

void Step_AdvanceAnimation(CInstance* inst, void (*animationEnd)(CInstance*))
{
    // StepList_IsIdle answers when this would change nothing (an image speed
    // of 0 moves no index of any sprite): keep the two in step.
    const CSprite* sprite = Sprite_Get(inst->m_spriteIndex);
    float index, n;
    if (!inst->m_skeleton && (!sprite || sprite->m_kind != SPRITE_KIND_SKELETON)) {
        // No skeleton, and none to be made: the image index is the field and
        // the image number the sprite's frame count, as the getters answer.
        index = inst->m_imageIndex + AnimationStep(inst, sprite);
        n = sprite ? static_cast<float>(sprite->m_frameCount) : 0.0f;
    } else {
        index = inst->GetImageIndex() + AnimationStep(inst, sprite);
        n = inst->GetImageNumber();
    }
    const bool wrapped = Step_WrapImageIndex(&index, n);
    inst->m_imageIndex = index;
    if (wrapped && animationEnd) animationEnd(inst);
}

void StepBegin::TakeSprite(int32_t spriteIndex)
{
    spriteKey = spriteIndex;
    const CSprite* sprite = Sprite_Get(spriteIndex);
    plain = !sprite || sprite->m_kind != SPRITE_KIND_SKELETON;
    frames = sprite ? static_cast<float>(sprite->m_frameCount) : 0.0f;
    factor = 1.0;
    if (!sprite || !Header_IsVersion2()) return;
    if (sprite->m_playbackSpeedType == 1) {
        factor = double(sprite->m_playbackSpeed);
        return;
    }
    // Read once per sprite while no code runs, not once per instance.
    const double fps = g_FrameRateTimer.GetFPS();
    if (fps == 0.0) plain = false;  // the index stays, whatever the speed: read afresh
    else factor = double(sprite->m_playbackSpeed) / fps;
}

void StepBegin::Wrapped(CInstance* inst)
{
    if (animationEnd != Step_PerformAnimationEnd) {
        animationEnd(inst);
        Forget();
        return;
    }
    if (int64_t(inst->m_objectIndex) != objectKey) {
        objectKey = inst->m_objectIndex;
        objectHasEnd = Object_HasAnimationEndEvent(inst->m_objectIndex);
    }
    if (!objectHasEnd) {
        quietObject = objectKey;
        return;
    }
    PerformEventInstance(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
    Forget();
}
