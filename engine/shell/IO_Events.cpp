#include "shell/IO_Events.h"

#include "world/Instance.h"
#include "gamedata/Game_Header.h"
#include "world/IO_Main.h"
#include "render/Window_Views.h"
#include "world/Room_WindowMap.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_Events.h"
#include "world/Joystick_Legacy.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Profiler.h"
#include "shell/Gesture.h"

namespace {
constexpr int32_t kMouseEnter = 10, kMouseLeave = 11;
constexpr int32_t kMouseInside = 1, kMouseOutside = 2;

int32_t s_roomX = 0, s_roomY = 0;
int32_t s_previousX = 0, s_previousY = 0;

struct Fire {
    int32_t type, subType;
};

void PerformOn(CInstance* inst, void* context)
{
    const Fire* f = static_cast<const Fire*>(context);
    PerformEventInstance(inst, inst, f->type, f->subType);
}

void PerformAll(int32_t type, int32_t subType)
{
    Fire f{type, subType};
    Step_ForEachListedInstance(type, subType, g_EventPassCounter++, PerformOn, &f);
}

bool UnderMouse(CInstance* inst)
{
    return inst->CollisionPoint(static_cast<float>(s_roomX), static_cast<float>(s_roomY), true);
}

void PerformIfUnder(CInstance* inst, void* context)
{
    if (UnderMouse(inst)) PerformOn(inst, context);
}

// Held buttons of device 0 under the mouse and on every instance; the
// no-button event under the mouse when none is held.
void HeldButtons()
{
    bool any = false;
    for (int b = 1; b <= 3; ++b) {
        if (!IO_ButtonDown(b, 0) && !IO_ButtonPressed(b, 0)) continue;
        any = true;
        Event_PerformMouseUnder(b - 1);
        Event_PerformMouseAll(b + 49);
    }
    if (!any) Event_PerformMouseUnder(3);
}
}  // namespace

void Event_PerformKeyboard(int32_t subType) { PerformAll(EVENT_KEYBOARD, subType); }
void Event_PerformKeyPress(int32_t subType) { PerformAll(EVENT_KEYPRESS, subType); }
void Event_PerformKeyRelease(int32_t subType) { PerformAll(EVENT_KEYRELEASE, subType); }
void Event_PerformMouseAll(int32_t subType) { PerformAll(EVENT_MOUSE, subType); }

void Event_PerformMouseUnder(int32_t subType)
{
    Fire f{EVENT_MOUSE, subType};
    Step_ForEachListedInstance(EVENT_MOUSE, subType, g_EventPassCounter++, PerformIfUnder, &f);
}

void HandleMouseEnterLeave()
{
    // One update per instance even when its object has both events: the
    // instance's stamp is raised to this pass, which the second list skips.
    const int64_t stamp = g_EventPassCounter++;
    int64_t pass = g_EventPassCounter;
    auto update = [](CInstance* inst, void* context) {
        inst->m_eventPassStamp = *static_cast<int64_t*>(context);
        const int32_t now = UnderMouse(inst) ? kMouseInside : kMouseOutside;
        const int32_t old = inst->m_mouseOverState & 3;
        inst->m_mouseOverState = static_cast<int16_t>(((old ^ now) << 2) | now);
    };
    Step_ForEachListedInstance(EVENT_MOUSE, kMouseEnter, stamp, update, &pass);
    Step_ForEachListedInstance(EVENT_MOUSE, kMouseLeave, stamp, update, &pass);

    Fire enter{EVENT_MOUSE, kMouseEnter};
    Step_ForEachListedInstance(
        EVENT_MOUSE, kMouseEnter, g_EventPassCounter++,
        [](CInstance* inst, void* context) {
            if ((inst->m_mouseOverState & 4) && (inst->m_mouseOverState & 1)) PerformOn(inst, context);
        },
        &enter);
    Fire leave{EVENT_MOUSE, kMouseLeave};
    Step_ForEachListedInstance(
        EVENT_MOUSE, kMouseLeave, g_EventPassCounter++,
        [](CInstance* inst, void* context) {
            if ((inst->m_mouseOverState & 8) && (inst->m_mouseOverState & 2)) PerformOn(inst, context);
        },
        &leave);
}

void HandleKeyboard()
{
    bool anyHeld = false, anyPressed = false, anyReleased = false;
    // Codes 0 to 7 are never keys: sub-types 0 and 1 mean no key and any key.
    for (int k = 8; k < kIOKeys; ++k) {
        const bool pressed = IO_KeyPressed(k);
        if (IO_KeyDown(k) || pressed) {
            Event_PerformKeyboard(k);
            anyHeld = true;
            if (pressed) {
                Event_PerformKeyPress(k);
                anyPressed = true;
            }
        }
        if (IO_KeyReleased(k)) {
            Event_PerformKeyRelease(k);
            anyReleased = true;
        }
    }
    Event_PerformKeyboard(anyHeld ? 1 : 0);
    Event_PerformKeyPress(anyPressed ? 1 : 0);
    Event_PerformKeyRelease(anyReleased ? 1 : 0);
}

void HandleMouse()
{
    ProfileScope marker(kProfile_HandleMouse);
    Gesture_Update();
    s_previousX = s_roomX;
    s_previousY = s_roomY;
    s_roomX = Device_GetRoomMouseX(0);
    s_roomY = Device_GetRoomMouseY(0);

    if (!Header_IsVersion2()) HeldButtons();
    for (int b = 1; b <= 3; ++b) {
        if (!IO_ButtonPressed(b, 0)) continue;
        Event_PerformMouseUnder(b + 3);
        Event_PerformMouseAll(12);
        Event_PerformMouseAll(b + 52);
    }
    if (Header_IsVersion2()) HeldButtons();
    for (int b = 1; b <= 3; ++b) {
        if (!IO_ButtonReleased(b, 0)) continue;
        Event_PerformMouseUnder(b + 6);
        Event_PerformMouseAll(13);
        Event_PerformMouseAll(b + 55);
    }
    HandleMouseEnterLeave();
    if (IO_WheelUp(0)) Event_PerformMouseAll(60);
    if (IO_WheelDown(0)) Event_PerformMouseAll(61);
}

int32_t IO_MouseRoomX() { return s_roomX; }
int32_t IO_MouseRoomY() { return s_roomY; }
int32_t IO_MouseRoomPreviousX() { return s_previousX; }
int32_t IO_MouseRoomPreviousY() { return s_previousY; }

void HandleJoystick() { Joystick_HandleStep(g_CommandLine.noDirectInput, Event_PerformMouseAll); }
