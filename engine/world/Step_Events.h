#pragma once
// The step's own per-step events: Begin Step, Step and End Step, the twelve
// alarms, and the Other events that test positions against the room and the
// views. Each handler takes a stamp of the instance-creation counter when it
// starts and skips instances made after it.
#include <cstdint>

class CInstance;

// The steps run since the room started (the frame loop counts them; a room
// start and the start-up set 0). The cursor sprite's frame follows it.
extern int32_t g_StepCount;

// kind: 1 Begin Step, 0 Step, 2 End Step.
void HandleStep(int32_t kind);
void HandleAlarm();
// Outside room, intersect boundary, outside view k, intersect view k boundary.
void HandleOther();
// The movement stage: friction and gravity, the path step (End of Path), then
// the move by hspeed and vspeed, for each active instance. True when a
// physics world moved the instances instead.
bool HandleInstanceMovement(bool anyPath);
// The last stage of a step: the current room's legacy backgrounds scroll.
void Step_ScrollBackgrounds();
// The update stage's layer scrolling and animation (version-2 games).
void Step_AnimateLayers();

// Visits, for (type, sub-type), each object of the per-event list and each of
// its own instances that is neither marked for destruction nor deactivated
// and was made at or before the stamp.
void Step_ForEachListedInstance(int32_t type, int32_t subType, int64_t stamp, void (*visit)(CInstance*, void*),
                                void* context);

// Whether the instance has a sprite or mask that exists (then its box stands
// for it in the position tests), and its box brought up to date.
bool Step_HasCollisionShape(const CInstance* instance);
void Step_RefreshBoundingBox(CInstance* instance);
