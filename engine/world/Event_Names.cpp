#include "world/Event_Names.h"

#include <cstdio>

#include "world/Object_Names.h"

namespace {
char s_eventName[512];
char s_keyName[64];
char s_numberedName[64];  // mouse and other-event names that carry a number

const char* Numbered(const char* fmt, int n)
{
    snprintf(s_numberedName, sizeof s_numberedName, fmt, n);
    return s_numberedName;
}
}  // namespace

const char* GetKeyName(int key)
{
    switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
    }
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
        snprintf(s_keyName, sizeof s_keyName, "%c-key", key);
    } else if (key >= 96 && key <= 105) {
        snprintf(s_keyName, sizeof s_keyName, "Keypad-%d", key - 96);
    } else if (key >= 112 && key <= 123) {
        snprintf(s_keyName, sizeof s_keyName, "F%d", key - 111);
    } else {
        return "<unknown>";
    }
    return s_keyName;
}

const char* GetMouseEventName(int number)
{
    static const char* const kNames[] = {
        "Left Button",   "Right Button",   "Middle Button",   "No Button",   "Left Pressed", "Right Pressed",
        "Middle Pressed", "Left Released", "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave",
    };
    if (number >= 0 && number <= 11) return kNames[number];
    switch (number) {
    case 16: return "Joystick 1 Left";
    case 17: return "Joystick 1 Right";
    case 18: return "Joystick 1 Up";
    case 19: return "Joystick 1 Down";
    case 31: return "Joystick 2 Left";
    case 32: return "Joystick 2 Right";
    case 33: return "Joystick 2 Up";
    case 34: return "Joystick 2 Down";
    case 50: return "Glob Left Button";
    case 51: return "Glob Right Button";
    case 52: return "Glob Middle Button";
    case 53: return "Glob Left Pressed";
    case 54: return "Glob Right Pressed";
    case 55: return "Glob Middle Pressed";
    case 56: return "Glob Left Released";
    case 57: return "Glob Right Released";
    case 58: return "Glob Middle Released";
    case 60: return "Mouse Wheel Up";
    case 61: return "Mouse Wheel Down";
    default: break;
    }
    if (number >= 21 && number <= 28) return Numbered("Joystick 1 Button %d", number - 20);
    if (number >= 36 && number <= 43) return Numbered("Joystick 2 Button %d", number - 35);
    return "<unknown>";
}

const char* GetOtherEventName(int number)
{
    static const char* const kNames[] = {
        "Outside Room", "Intersect Boundary", "Game Start",    "Game End",      "Room Start",
        "Room End",     "No More Lives",      "Animation End", "End Of Path",   "No More Health",
    };
    if (number >= 0 && number <= 9) return kNames[number];
    if (number >= 10 && number <= 25) return Numbered("User Defined %d", number - 10);
    if (number == 30) return "Close Button";
    if (number >= 40 && number <= 47) return Numbered("Outside View %d", number - 40);
    if (number >= 50 && number <= 57) return Numbered("Boundary View %d", number - 50);
    if (number == 58) return "Animation Update";
    return "<unknown>";
}

const char* GetAsyncEventName(int number)
{
    switch (number) {
    case 60: return "Image Loaded";
    case 61: return "Sound Loaded";
    case 62: return "HTTP";
    case 63: return "Dialog";
    case 66: return "IAP";
    case 67: return "Cloud";
    case 68: return "Networking";
    case 69: return "Steam";
    case 70: return "Social";
    case 71: return "Push";
    case 72: return "Save-Load";
    case 73: return "Audio Recording";
    case 74: return "Audio Playback";
    case 75: return "System Event";
    default: return "<unknown>";
    }
}

const char* GetEventName(int type, int number)
{
    char* out = s_eventName;
    const size_t size = sizeof s_eventName;
    switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: snprintf(out, size, "Alarm Event for alarm %d", number); break;
    case 3: snprintf(out, size, " Step Event%d", number); break;
    case 4: snprintf(out, size, " Step Event%s", Object_GetName(number)); break;
    case 5: snprintf(out, size, "%s%s%s", "Keyboard Event for ", GetKeyName(number), " Key"); break;
    case 6: snprintf(out, size, "%s%s", "Mouse Event for ", GetMouseEventName(number)); break;
    case 7:
        if (number < 60)
            snprintf(out, size, "%s%s", "Other Event: ", GetOtherEventName(number));
        else
            snprintf(out, size, "Async Event: %s", GetAsyncEventName(number));
        break;
    case 8: return "Draw Event";
    case 9: snprintf(out, size, "%s%s%s", "Key Press Event for ", GetKeyName(number), " Key"); break;
    case 10: snprintf(out, size, "%s%s%s", "Key Release Event for ", GetKeyName(number), " Key"); break;
    case 14: return "PreCreate Event";
    default: return "<Unknown Event>";
    }
    return out;
}
