#include "world/IO_Main.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "library/file/LoadSave.h"
#include "library/text/String_Utf8.h"
#include "platform/Platform_Events.h"
#include "platform/Platform_Window.h"
#include "render/Window_State.h"
#include "runtime/Runner_Settings.h"
#include "world/Gamepad.h"
#include "world/IO_Pause.h"
#include "world/IO_VirtualKeys.h"
#include "world/Joystick_Legacy.h"

PointerRecord g_PointerTableLive[kPointerRecords];
PointerRecord g_PointerTableFrame[kPointerRecords];

namespace {
constexpr int kShiftLeft = 160, kShiftRight = 161;
constexpr int32_t kPointerDown = static_cast<int32_t>(0x80000003u);

// The visible copy.
struct Visible {
    uint8_t down[kIOKeys], pressed[kIOKeys], released[kIOKeys];
    int32_t lastKey, currentKey;
    uint16_t lastChar;
    uint16_t text[kIOKeyboardStringUnits + 1];
    uint8_t buttonDown[kIODevices][kIOButtons], buttonPressed[kIODevices][kIOButtons],
        buttonReleased[kIODevices][kIOButtons];
    int32_t lastButton[kIODevices], currentButton[kIODevices];
    uint8_t wheelUp[kIODevices], wheelDown[kIODevices];
    int32_t mouseX[kIODevices], mouseY[kIODevices];
    int32_t windowMouseX, windowMouseY;
    int32_t cursorX, cursorY;
};
// The pending copy: device 0 only.
struct Pending {
    uint8_t down[kIOKeys], pressed[kIOKeys], released[kIOKeys];
    int32_t lastKey, currentKey, previousKey;
    uint16_t lastChar;
    uint16_t text[kIOKeyboardStringUnits + 1];
    uint8_t buttonDown[kIOButtons], buttonPressed[kIOButtons], buttonReleased[kIOButtons];
    int32_t lastButton, currentButton;
    uint8_t wheelUp, wheelDown;
};
Visible s_vis;
Pending s_pend;
// One counter for both copies' strings.
int32_t s_textLength = 0;
int32_t s_keyMap[kIOKeys];
bool s_resync = true;
// Each code unit takes at most three bytes.
char s_utf8[kIOKeyboardStringUnits * 3 + 4];

constexpr IOPoll kSystemPoll = {Platform_KeyIsDown, Platform_GlobalMousePosition};
IOPoll s_poll = kSystemPoll;

// Input recording ("-record") and playback ("-playback"): one frame of the
// visible keyboard and mouse state per step, in a file with no header.
struct InputRecording {
    std::string fileName;
    FILE* file = nullptr;
};
InputRecording s_rec;

// Packs and unpacks the frame's fields in order, little-endian, no padding.
// The reader stops at the first field the bytes at hand do not complete.
struct FrameBytes {
    uint8_t* at;
    uint8_t* end;
    bool Fits(size_t n) const { return size_t(end - at) >= n; }
    void Bytes(uint8_t* field, size_t n, bool write)
    {
        if (!Fits(n)) {
            at = end;
            return;
        }
        if (write) memcpy(at, field, n);
        else memcpy(field, at, n);
        at += n;
    }
    void U16(uint16_t* v, size_t count, bool write)
    {
        for (size_t i = 0; i < count && Fits(2); ++i, at += 2) {
            if (write) {
                at[0] = uint8_t(v[i]);
                at[1] = uint8_t(v[i] >> 8);
            } else {
                v[i] = uint16_t(at[0] | (at[1] << 8));
            }
        }
    }
    void I32(int32_t* v, size_t count, bool write)
    {
        for (size_t i = 0; i < count && Fits(4); ++i, at += 4) {
            if (write) {
                const uint32_t u = uint32_t(v[i]);
                for (int b = 0; b < 4; ++b) at[b] = uint8_t(u >> (8 * b));
            } else {
                v[i] = int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
            }
        }
    }
};

bool KeyInRange(int key) { return key >= 0 && key < kIOKeys; }
bool DeviceInRange(int device) { return device >= 0 && device < kIODevices; }
bool ButtonInRange(int button) { return button >= 1 && button <= kIOButtons; }

void SetPointerRecord0(int32_t state, int x, int y)
{
    PointerRecord& r = g_PointerTableLive[0];
    r.state = state;
    r.x = x;
    r.y = y;
    r.reserved[1] = 0;
}

void WheelFlags(int device, bool pendingToo)
{
    s_vis.wheelUp[device] = s_vis.wheelDown[device] = 0;
    if (pendingToo) s_pend.wheelUp = s_pend.wheelDown = 0;
}

int CheckButtons(const uint8_t (*flags)[kIOButtons], int button, int device)
{
    if (!DeviceInRange(device)) return button == 0 ? 1 : 0;
    const uint8_t* f = flags[device];
    const bool any = f[0] || f[1] || f[2];
    if (button == 0) return any ? 0 : 1;
    if (button == -1) return any ? 1 : 0;
    if (ButtonInRange(button)) return f[button - 1];
    return 0;
}

int CheckKeys(const uint8_t* flags, int key)
{
    if (key == 0 || key == 1) {
        bool any = false;
        for (int k = 0; k < kIOKeys && !any; ++k) any = flags[k] != 0;
        return (key == 1) == any ? 1 : 0;
    }
    if (key >= 2 && key < kIOKeys) return flags[key];
    return 0;
}
}  // namespace

namespace {
// The 17 fields of a recorded frame, in file order.
void TransferFrame(FrameBytes& f, bool write)
{
    f.U16(&s_vis.lastChar, 1, write);
    f.U16(s_vis.text, kIOKeyboardStringUnits + 1, write);
    f.I32(&s_vis.lastKey, 1, write);
    f.I32(&s_vis.currentKey, 1, write);
    f.Bytes(s_vis.down, kIOKeys, write);
    f.Bytes(s_vis.released, kIOKeys, write);
    f.Bytes(s_vis.pressed, kIOKeys, write);
    f.I32(s_vis.lastButton, kIODevices, write);
    f.I32(s_vis.currentButton, kIODevices, write);
    f.Bytes(&s_vis.buttonDown[0][0], kIODevices * kIOButtons, write);
    f.Bytes(&s_vis.buttonReleased[0][0], kIODevices * kIOButtons, write);
    f.Bytes(&s_vis.buttonPressed[0][0], kIODevices * kIOButtons, write);
    f.Bytes(s_vis.wheelUp, kIODevices, write);
    f.Bytes(s_vis.wheelDown, kIODevices, write);
    f.I32(&s_vis.cursorX, 1, write);
    f.I32(&s_vis.cursorY, 1, write);
    f.I32(&s_vis.windowMouseX, 1, write);
    f.I32(&s_vis.windowMouseY, 1, write);
}

void CloseRecording()
{
    if (s_rec.file) fclose(s_rec.file);
    s_rec.file = nullptr;
}

// Playback wins when both were asked for. A file that cannot be opened is
// not reported: the run then records nothing, or plays back nothing.
void OpenRecording()
{
    CommandLineSettings& c = g_CommandLine;
    if ((!c.record && !c.playback) || s_rec.fileName.empty()) return;
    if (c.playback) c.record = false;
    CloseRecording();
    s_rec.file = File_OpenUtf8(s_rec.fileName.c_str(), c.playback ? "rb" : "w+b");
    if (s_rec.file) setvbuf(s_rec.file, nullptr, _IONBF, 0);
}
}  // namespace

void IO_SetRecordFile(const char* name) { s_rec.fileName = name ? name : ""; }

void IO_WriteRecordedFrame()
{
    if (!s_rec.file) return;
    uint8_t frame[kInputRecordFrameBytes];
    FrameBytes f{frame, frame + sizeof frame};
    TransferFrame(f, true);
    fwrite(frame, 1, sizeof frame, s_rec.file);
    fflush(s_rec.file);
}

void IO_ReadRecordedFrame()
{
    if (!s_rec.file || feof(s_rec.file)) return;
    uint8_t frame[kInputRecordFrameBytes];
    const size_t got = fread(frame, 1, sizeof frame, s_rec.file);
    FrameBytes f{frame, frame + got};
    TransferFrame(f, false);
    // The file's string is used as text: it always ends inside its buffer.
    s_vis.text[kIOKeyboardStringUnits] = 0;
}

void IO_ClearPointerTables()
{
    memset(g_PointerTableLive, 0, sizeof g_PointerTableLive);
    memset(g_PointerTableFrame, 0, sizeof g_PointerTableFrame);
}

void IO_CopyPointerTable() { memcpy(g_PointerTableFrame, g_PointerTableLive, sizeof g_PointerTableFrame); }

void IO_SetPoll(const IOPoll* poll) { s_poll = poll ? *poll : kSystemPoll; }

namespace {
void WindowKeyDown(int key, int modifiers, bool repeat)
{
    IO_OnKeyDown(key, modifiers, repeat);
    // The character messages that the keyboard layout gives these keys; text
    // input reports printable characters only.
    const int ch = Platform_ControlCharacterOf(key);
    if (ch) IO_OnChar(ch);
}
const WindowInputSink kWindowSink = {
    WindowKeyDown, IO_OnKeyUp, IO_OnChar,  IO_OnMouseDown, IO_OnMouseUp, IO_OnWheelUp, IO_OnWheelDown,
    IO_ClearKeys,  IO_ClearMouse, PauseLatch_Register, IO_RescanDevices,
};
}  // namespace

void IO_Init()
{
    OpenRecording();
    IO_CreateVirtualKeys();
    IO_ResetVirtualKeyHits();
    memset(g_PointerTableFrame, 0, sizeof g_PointerTableFrame);
    memset(&s_vis, 0, sizeof s_vis);
    memset(&s_pend, 0, sizeof s_pend);
    s_resync = true;
    IO_Clear();
    IO_ResetKeyMap();
    Joystick_Reset();
    Window_SetInputSink(&kWindowSink);
}

void IO_End()
{
    CloseRecording();
    Window_SetInputSink(nullptr);
    Gamepad_Shutdown();
    // No table is left behind: a restart in the same process starts empty.
    IO_DestroyVirtualKeys();
}

void IO_RescanDevices()
{
    IO_RequestJoystickRescan();
    Gamepad_Rescan();
}

// ---------------------------------------------------------------- window messages

void IO_OnKeyDown(int key, int, bool repeat)
{
    if (!KeyInRange(key)) return;
    const int k = s_keyMap[key];
    if (!KeyInRange(k)) return;
    s_pend.previousKey = s_pend.currentKey;
    s_pend.lastKey = k;
    s_pend.currentKey = k;
    if (s_pend.down[k] != 1 && !repeat) s_pend.pressed[k] = 1;
    s_pend.down[k] = 1;
}

void IO_OnKeyUp(int key, int)
{
    if (!KeyInRange(key)) return;
    const int k = s_keyMap[key];
    if (!KeyInRange(k)) return;
    if (k == s_pend.currentKey) {
        const int p = s_pend.previousKey;
        s_pend.currentKey = (KeyInRange(p) && s_pend.down[p] == 1 && p != k) ? p : 0;
    }
    s_pend.down[k] = 0;
    s_pend.released[k] = 1;
}

void IO_OnChar(int codeUnit)
{
    const uint16_t c = static_cast<uint16_t>(codeUnit);
    s_pend.lastChar = c;
    if (s_textLength >= kIOKeyboardStringUnits - 1) {
        const uint16_t last = s_textLength > 0 ? s_pend.text[s_textLength - 1] : 0;
        s_pend.text[0] = last;
        s_textLength = 1;
    }
    if (c == 8 && s_textLength > 0) {
        --s_textLength;
    } else if (c >= 32) {
        s_pend.text[s_textLength++] = c;
    }
    s_pend.text[s_textLength] = 0;
}

void IO_OnMouseDown(int button, int x, int y)
{
    if (!ButtonInRange(button)) return;
    const int b = button - 1;
    s_pend.lastButton = button;
    s_pend.currentButton = button;
    if (s_pend.buttonDown[b] == 0) s_pend.buttonPressed[b] = 1;
    s_pend.buttonDown[b] = 1;
    if (button == 1) SetPointerRecord0(kPointerDown, x, y);
}

void IO_OnMouseUp(int button, int x, int y)
{
    s_pend.currentButton = 0;
    if (!ButtonInRange(button)) return;
    const int b = button - 1;
    s_pend.buttonDown[b] = 0;
    s_pend.buttonPressed[b] = 0;
    s_pend.buttonReleased[b] = 1;
    if (button == 1) SetPointerRecord0(0, x, y);
}

void IO_OnWheelUp(int, int, int, bool* handled)
{
    s_pend.wheelUp = 1;
    if (handled) *handled = true;
}

void IO_OnWheelDown(int, int, int, bool* handled)
{
    s_pend.wheelDown = 1;
    if (handled) *handled = true;
}

// ---------------------------------------------------------------- the step's update

void IO_SyncFromWindow()
{
    if (s_resync) {
        s_pend.lastChar = s_vis.lastChar;
        memcpy(s_pend.text, s_vis.text, sizeof s_pend.text);
        s_pend.lastKey = s_vis.lastKey;
        s_pend.currentKey = s_vis.currentKey;
        memcpy(s_pend.down, s_vis.down, sizeof s_pend.down);
        memcpy(s_pend.pressed, s_vis.pressed, sizeof s_pend.pressed);
        memcpy(s_pend.released, s_vis.released, sizeof s_pend.released);
        s_pend.lastButton = s_vis.lastButton[0];
        s_pend.currentButton = s_vis.currentButton[0];
        memcpy(s_pend.buttonDown, s_vis.buttonDown[0], sizeof s_pend.buttonDown);
        memcpy(s_pend.buttonPressed, s_vis.buttonPressed[0], sizeof s_pend.buttonPressed);
        memcpy(s_pend.buttonReleased, s_vis.buttonReleased[0], sizeof s_pend.buttonReleased);
        s_pend.wheelUp = s_vis.wheelUp[0];
        s_pend.wheelDown = s_vis.wheelDown[0];
        s_resync = false;
    }

    s_poll.cursorPosition(&s_vis.cursorX, &s_vis.cursorY);
    const int mx = g_Window.pendingMouseX, my = g_Window.pendingMouseY;
    s_vis.mouseX[0] = s_vis.windowMouseX = g_PointerTableLive[0].x = mx;
    s_vis.mouseY[0] = s_vis.windowMouseY = g_PointerTableLive[0].y = my;
    g_PointerTableLive[0].reserved[1] = 0;

    // The window reports only the generic Shift key: the side keys are polled.
    for (int k : {kShiftLeft, kShiftRight}) {
        if (s_poll.keyDown(k)) {
            s_pend.down[k] = 1;
            s_pend.released[k] = 0;
            if (s_vis.down[k] == 0) s_pend.pressed[k] = 1;
        } else {
            s_pend.down[k] = 0;
            s_pend.pressed[k] = 0;
            if (s_vis.down[k] == 1) s_pend.released[k] = 1;
        }
    }

    s_vis.lastChar = s_pend.lastChar;
    memcpy(s_vis.text, s_pend.text, sizeof s_vis.text);
    s_vis.lastKey = s_pend.lastKey;
    s_vis.currentKey = s_pend.currentKey;
    memcpy(s_vis.down, s_pend.down, sizeof s_vis.down);
    s_vis.lastButton[0] = s_pend.lastButton;
    s_vis.currentButton[0] = s_pend.currentButton;
    memcpy(s_vis.buttonDown[0], s_pend.buttonDown, sizeof s_pend.buttonDown);
    s_vis.wheelUp[0] = s_pend.wheelUp;
    s_vis.wheelDown[0] = s_pend.wheelDown;

    for (int k = 0; k < kIOKeys; ++k) {
        s_vis.pressed[k] |= s_pend.pressed[k];
        s_vis.released[k] |= s_pend.released[k];
    }
    for (int b = 0; b < kIOButtons; ++b) {
        s_vis.buttonPressed[0][b] |= s_pend.buttonPressed[b];
        s_vis.buttonReleased[0][b] |= s_pend.buttonReleased[b];
    }

    memset(s_pend.pressed, 0, sizeof s_pend.pressed);
    memset(s_pend.released, 0, sizeof s_pend.released);
    memset(s_pend.buttonPressed, 0, sizeof s_pend.buttonPressed);
    memset(s_pend.buttonReleased, 0, sizeof s_pend.buttonReleased);
    s_pend.wheelUp = s_pend.wheelDown = 0;
}

// During playback the file stands in for live keyboard and mouse input,
// gamepads and virtual keys; while recording, the step's state is written
// once it is complete.
void IO_Update()
{
    memset(s_vis.pressed, 0, sizeof s_vis.pressed);
    memset(s_vis.released, 0, sizeof s_vis.released);
    memset(s_vis.buttonPressed, 0, sizeof s_vis.buttonPressed);
    memset(s_vis.buttonReleased, 0, sizeof s_vis.buttonReleased);
    memset(s_vis.wheelUp, 0, sizeof s_vis.wheelUp);
    memset(s_vis.wheelDown, 0, sizeof s_vis.wheelDown);
    if (g_CommandLine.playback) {
        IO_ReadRecordedFrame();
        return;
    }
    IO_SyncFromWindow();
    Gamepad_Update();
    IO_UpdateVirtualKeys();
    if (g_CommandLine.record) IO_WriteRecordedFrame();
}

void IO_AddKeyFlags(int key, bool pressed, bool down, bool released)
{
    if (!KeyInRange(key)) return;
    s_vis.pressed[key] |= pressed;
    s_vis.down[key] |= down;
    s_vis.released[key] |= released;
}

void IO_AddButtonFlags(int button, int device, bool pressed, bool down, bool released)
{
    if (!ButtonInRange(button) || !DeviceInRange(device)) return;
    s_vis.buttonPressed[device][button - 1] |= pressed;
    s_vis.buttonDown[device][button - 1] |= down;
    s_vis.buttonReleased[device][button - 1] |= released;
}

// ---------------------------------------------------------------- queries

bool IO_KeyDown(int key) { return KeyInRange(key) && s_vis.down[key]; }
bool IO_KeyPressed(int key) { return KeyInRange(key) && s_vis.pressed[key]; }
bool IO_KeyReleased(int key) { return KeyInRange(key) && s_vis.released[key]; }
bool IO_ButtonDown(int button, int device)
{
    return ButtonInRange(button) && DeviceInRange(device) && s_vis.buttonDown[device][button - 1];
}
bool IO_ButtonPressed(int button, int device)
{
    return ButtonInRange(button) && DeviceInRange(device) && s_vis.buttonPressed[device][button - 1];
}
bool IO_ButtonReleased(int button, int device)
{
    return ButtonInRange(button) && DeviceInRange(device) && s_vis.buttonReleased[device][button - 1];
}
bool IO_WheelUp(int device) { return DeviceInRange(device) && s_vis.wheelUp[device]; }
bool IO_WheelDown(int device) { return DeviceInRange(device) && s_vis.wheelDown[device]; }
int IO_GetLastKey() { return s_vis.lastKey; }
int IO_GetCurrentKey() { return s_vis.currentKey; }
uint16_t IO_GetLastChar() { return s_vis.lastChar; }
int IO_GetMouseButton(int device) { return DeviceInRange(device) ? s_vis.currentButton[device] : 0; }
int IO_GetLastButton(int device) { return DeviceInRange(device) ? s_vis.lastButton[device] : 0; }
int IO_GetKeyboardStringLength() { return s_textLength; }

const char* IO_GetKeyboardString()
{
    char* out = s_utf8;
    for (int i = 0; i < kIOKeyboardStringUnits && s_vis.text[i]; ++i) Utf8_Encode(&out, s_vis.text[i]);
    *out = '\0';
    return s_utf8;
}

int IO_GetKeyMap(int key) { return KeyInRange(key) ? s_keyMap[key] : key; }
int IO_GetMouseX(int device) { return DeviceInRange(device) ? s_vis.mouseX[device] : 0; }
int IO_GetMouseY(int device) { return DeviceInRange(device) ? s_vis.mouseY[device] : 0; }
int IO_GetWindowMouseX() { return s_vis.windowMouseX; }
int IO_GetWindowMouseY() { return s_vis.windowMouseY; }
int IO_GetCursorX() { return s_vis.cursorX; }
int IO_GetCursorY() { return s_vis.cursorY; }

int IO_CheckButtonDown(int button, int device) { return CheckButtons(s_vis.buttonDown, button, device); }
int IO_CheckButtonPressed(int button, int device) { return CheckButtons(s_vis.buttonPressed, button, device); }
int IO_CheckButtonReleased(int button, int device) { return CheckButtons(s_vis.buttonReleased, button, device); }
int Keyboard_Check(int key) { return CheckKeys(s_vis.down, key); }
int Keyboard_CheckPressed(int key) { return CheckKeys(s_vis.pressed, key); }
int Keyboard_CheckReleased(int key) { return CheckKeys(s_vis.released, key); }

// ---------------------------------------------------------------- setters

void IO_SetLastKey(int key)
{
    s_vis.lastKey = s_pend.lastKey = key;
    s_pend.currentKey = 0;
}

void IO_SetCurrentKey(int key)
{
    if (key < kIOKeys) s_vis.currentKey = key;
}

void IO_SetLastChar(uint16_t character) { s_vis.lastChar = s_pend.lastChar = character; }

void IO_SetKeyboardString(const char* text)
{
    int n = 0;
    if (text) {
        const int32_t length = Utf8_Length(text);
        n = length < kIOKeyboardStringUnits ? length : kIOKeyboardStringUnits;
        const char* p = text;
        for (int i = 0; i < n; ++i) s_vis.text[i] = static_cast<uint16_t>(Utf8_Decode(&p));
    }
    s_vis.text[n] = 0;
    s_textLength = n;
    memcpy(s_pend.text, s_vis.text, sizeof s_pend.text);
}

void IO_SetMouseButton(int button, int device)
{
    if (ButtonInRange(button) && DeviceInRange(device)) s_vis.currentButton[device] = button;
}

void IO_SetDevicePosition(int device, int x, int y)
{
    if (!DeviceInRange(device)) return;
    s_vis.mouseX[device] = x;
    s_vis.mouseY[device] = y;
}

void IO_SetLastButton(int button, int device)
{
    if (ButtonInRange(button) && DeviceInRange(device)) s_vis.lastButton[device] = button;
}

void IO_SetKeyMap(int key, int value)
{
    if (KeyInRange(key)) s_keyMap[key] = value;
}

void IO_ResetKeyMap()
{
    for (int k = 0; k < kIOKeys; ++k) s_keyMap[k] = k;
}

int IO_GetPendingLastKey() { return s_pend.lastKey; }
int IO_GetPendingLastButton() { return s_pend.lastButton; }
void IO_SetPendingLastButton(int button) { s_pend.lastButton = button; }

// ---------------------------------------------------------------- clearing

void IO_Clear()
{
    s_textLength = 0;
    s_vis.text[0] = s_pend.text[0] = 0;
    IO_ClearKeys();
    s_vis.lastButton[0] = s_vis.currentButton[0] = 0;
    s_pend.lastButton = s_pend.currentButton = 0;
    memset(s_vis.buttonDown[0], 0, kIOButtons);
    memset(s_vis.buttonPressed[0], 0, kIOButtons);
    memset(s_vis.buttonReleased[0], 0, kIOButtons);
    memset(s_pend.buttonDown, 0, kIOButtons);
    memset(s_pend.buttonPressed, 0, kIOButtons);
    memset(s_pend.buttonReleased, 0, kIOButtons);
    WheelFlags(0, true);
}

void IO_ClearKeys()
{
    s_vis.lastKey = s_vis.currentKey = 0;
    s_pend.lastKey = s_pend.currentKey = 0;
    s_vis.lastChar = s_pend.lastChar = 0;
    memset(s_vis.down, 0, sizeof s_vis.down);
    memset(s_vis.pressed, 0, sizeof s_vis.pressed);
    memset(s_vis.released, 0, sizeof s_vis.released);
    memset(s_pend.down, 0, sizeof s_pend.down);
    memset(s_pend.pressed, 0, sizeof s_pend.pressed);
    memset(s_pend.released, 0, sizeof s_pend.released);
}

void IO_ClearKey(int key)
{
    if (!KeyInRange(key)) return;
    s_vis.down[key] = s_vis.pressed[key] = s_vis.released[key] = 0;
    s_pend.down[key] = s_pend.pressed[key] = s_pend.released[key] = 0;
}

void IO_ClearMouse(int device)
{
    if (!DeviceInRange(device)) return;
    s_vis.lastButton[device] = s_vis.currentButton[device] = 0;
    memset(s_vis.buttonDown[device], 0, kIOButtons);
    memset(s_vis.buttonPressed[device], 0, kIOButtons);
    memset(s_vis.buttonReleased[device], 0, kIOButtons);
    const bool zero = device == 0;
    if (zero) {
        s_pend.lastButton = s_pend.currentButton = 0;
        memset(s_pend.buttonDown, 0, kIOButtons);
        memset(s_pend.buttonPressed, 0, kIOButtons);
        memset(s_pend.buttonReleased, 0, kIOButtons);
    }
    WheelFlags(device, zero);
}

void IO_ClearButton(int button, int device)
{
    if (!ButtonInRange(button) || !DeviceInRange(device)) return;
    const int b = button - 1;
    s_vis.buttonDown[device][b] = s_vis.buttonPressed[device][b] = s_vis.buttonReleased[device][b] = 0;
    if (device == 0) s_pend.buttonDown[b] = s_pend.buttonPressed[b] = s_pend.buttonReleased[b] = 0;
}
