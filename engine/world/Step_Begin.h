#pragma once
// The step's first walk on one instance: its previous position and path
// position, its animation, and whether a timeline or a path runs.
//
// The animation advance reads the same things for instance after instance:
// the sprite (its frame count, kind and playback speed), the game's version
// and the frame-rate timer's rate, and, at a wrap, whether the object has an
// Animation End event. The walk keeps what it read of the last sprite and
// the last object while no code runs; any code run from the walk (the
// Animation End event, a hook) may change any of it, so the walk reads it
// all again afterwards.
#include <cstdint>
#include <limits>

#include "world/Instance.h"

// What the first walk keeps from one instance to the next, and what it
// found among the instances it visited.
struct StepBegin {
    // Called at each wrap of an animation; null: nothing. The step's own
    // hook is Step_PerformAnimationEnd.
    void (*animationEnd)(CInstance*) = nullptr;
    bool anyTimeline = false;
    bool anyPath = false;

    // ---- kept while no code runs
    static constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    // The sprite index the last instance showed (kNone: none kept).
    int64_t spriteKey = kNone;
    // No sprite, or one that is not a skeleton's, and a frame rate that is
    // not 0: the index is the field, the image number the frame count and
    // the move the image speed times the factor. Else the advance reads
    // everything afresh.
    bool plain = false;
    float frames = 0;     // the image number: the sprite's frame count, 0 without a sprite
    double factor = 1.0;  // the index's move per unit of image speed
    // The object whose Animation End answer is kept (kNone: none), and the
    // object whose wraps are known to run nothing (the step's own hook and
    // an object without the event; kNone: none).
    int64_t objectKey = kNone;
    bool objectHasEnd = false;
    int64_t quietObject = kNone;

    // Reads what the advance takes of the sprite.
    void TakeSprite(int32_t spriteIndex);
    // Code may have run: nothing kept stands.
    void Forget()
    {
        spriteKey = kNone;
        objectKey = kNone;
        quietObject = kNone;
    }
    // The wrap of `instance`'s animation, when the hook may run code.
    void Wrapped(CInstance* instance);
};

// The step's Animation End hook: the event of the instance's object, when it
// has one (own or inherited).
void Step_PerformAnimationEnd(CInstance* instance);

// An advanced image index brought back into an image number of `n` once, up
// or down; true when it wrapped (the Animation End event's moment).
inline bool Step_WrapImageIndex(float* index, float n)
{
    if (*index >= n) {
        *index -= n;
        return true;
    }
    if (*index < 0) {
        *index += n;
        return true;
    }
    return false;
}

// The animation advance of one instance read afresh: the image index moves
// by the sprite's speed (a version-2 sprite's speed counts in frames per game
// frame or per second at the frame-rate timer's rate), and wraps into the
// image number with `animationEnd` called (when not null).
void Step_AdvanceAnimation(CInstance* instance, void (*animationEnd)(CInstance*));

// The same with what `begin` keeps; the same answers.
inline void Step_AdvanceAnimationKept(CInstance* inst, StepBegin& begin)
{
    if (int64_t(inst->m_spriteIndex) != begin.spriteKey) begin.TakeSprite(inst->m_spriteIndex);
    if (inst->m_skeleton || !begin.plain) {
        // A skeleton's frames are its animation's: the instance answers them.
        Step_AdvanceAnimation(inst, begin.animationEnd);
        begin.Forget();
        return;
    }
    // The product of two floats is exact in a double: a sprite counting per
    // game frame moves by the float product, as a plain image speed does.
    float index = inst->m_imageIndex + float(begin.factor * double(inst->m_imageSpeed));
    const bool wrapped = Step_WrapImageIndex(&index, begin.frames);
    inst->m_imageIndex = index;
    // Most objects have no Animation End event: their wraps run nothing.
    if (!wrapped || !begin.animationEnd || int64_t(inst->m_objectIndex) == begin.quietObject) return;
    begin.Wrapped(inst);
}

// The first walk's visit of one instance.
inline void Step_BeginInstance(CInstance* inst, StepBegin& begin)
{
    inst->m_xprevious = inst->m_x;
    inst->m_yprevious = inst->m_y;
    if (PathAndTimelineState* path = inst->m_pathState) {
        path->pathPositionPrevious = path->pathPosition;
        if (path->pathIndex >= 0) begin.anyPath = true;
    }
    Step_AdvanceAnimationKept(inst, begin);
    if (inst->m_instFlags & INSTANCE_FLAG_TIMELINE_RUNNING) begin.anyTimeline = true;
}
