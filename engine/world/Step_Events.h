#pragma once
// The step's own per-step events: Begin Step, Step and End Step, the twelve
// alarms, and the Other events that test positions against the room and the
// views. Each handler takes a stamp of the instance-creation counter when it
// starts and skips instances made after it.
#include <cstdint>

class CInstance;

// kind: 1 Begin Step, 0 Step, 2 End Step.
void HandleStep(int32_t kind);
void HandleAlarm();
// Outside room, intersect boundary, outside view k, intersect view k boundary.
void HandleOther();
// The last stage of a step: the current room's legacy backgrounds scroll.
void Step_ScrollBackgrounds();
// The update stage's layer scrolling and animation (version-2 games).
void Step_AnimateLayers();

// The bounding-box seam of the position tests: whether the instance has a
// sprite or mask that exists, and its box brought up to date.
bool Step_HasCollisionShape(const CInstance* instance);
void Step_RefreshBoundingBox(CInstance* instance);
