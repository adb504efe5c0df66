#pragma once
// Keyboard and mouse state. Window messages write a pending copy; once per
// step IO_Update merges it into the visible copy that built-ins, built-in
// variables and the event stages read. Keys are Windows virtual-key codes
// 0 to 255; pointer devices are 0 to 9; mouse buttons are 1 (left), 2 (right)
// and 3 (middle). Main thread only.
#include <cstdint>

constexpr int kIOKeys = 256;
constexpr int kIODevices = 10;
constexpr int kIOButtons = 3;
// Code units the keyboard string holds before its terminator.
constexpr int kIOKeyboardStringUnits = 1024;

// One pointer record: mouse or touch position and button state.
struct PointerRecord {
    int32_t state;
    int32_t x;
    int32_t y;
    int32_t reserved[2];
};
constexpr int kPointerRecords = 128;
// The live table (written by the window procedure and input handlers) and the
// frame's snapshot of it.
extern PointerRecord g_PointerTableLive[kPointerRecords];
extern PointerRecord g_PointerTableFrame[kPointerRecords];

void IO_ClearPointerTables();
// Copies the live table into the frame table (before every frame).
void IO_CopyPointerTable();
// Start-up step "IO Init" and its counterpart at the end of a run. With
// "-record" or "-playback" IO_Init opens the file named by IO_SetRecordFile
// (playback wins when both are given) and IO_End closes it.
void IO_Init();
void IO_End();
void IO_SetRecordFile(const char* name);
// One recorded frame: the visible keyboard and mouse state of a step.
constexpr int kInputRecordFrameBytes = 3034;
// The last stage of IO_Update while recording: the frame is written and
// flushed.
void IO_WriteRecordedFrame();
// IO_Update while playing back: the next frame, when the file has one, over
// the visible state.
void IO_ReadRecordedFrame();
// Devices came or went: the legacy joysticks and the gamepads look again.
void IO_RescanDevices();
// Once per step: one-step flags cleared, pending input merged.
void IO_Update();
// The merge of the pending copy into the visible one (part of IO_Update).
void IO_SyncFromWindow();
// Flags ORed into the visible state after the merge (virtual keys): they can
// only add to real input.
void IO_AddKeyFlags(int key, bool pressed, bool down, bool released);
void IO_AddButtonFlags(int button, int device, bool pressed, bool down, bool released);

// ---- window-message handlers: pending copy and live pointer record 0 only
void IO_OnKeyDown(int key, int modifiers, bool repeat);
void IO_OnKeyUp(int key, int modifiers);
void IO_OnChar(int codeUnit);
void IO_OnMouseDown(int button, int x, int y);
void IO_OnMouseUp(int button, int x, int y);
void IO_OnWheelUp(int flags, int x, int y, bool* handled);
void IO_OnWheelDown(int flags, int x, int y, bool* handled);

// ---- queries of the visible copy (0 for a key, device or button out of range)
bool IO_KeyDown(int key);
bool IO_KeyPressed(int key);
bool IO_KeyReleased(int key);
bool IO_ButtonDown(int button, int device);
bool IO_ButtonPressed(int button, int device);
bool IO_ButtonReleased(int button, int device);
bool IO_WheelUp(int device);
bool IO_WheelDown(int device);
int IO_GetLastKey();
int IO_GetCurrentKey();
uint16_t IO_GetLastChar();
int IO_GetMouseButton(int device);
int IO_GetLastButton(int device);
// The visible keyboard string as UTF-8, each code unit encoded on its own, in
// one static buffer overwritten by the next call.
const char* IO_GetKeyboardString();
int IO_GetKeyboardStringLength();
int IO_GetKeyMap(int key);
// A device's window-client position (0 outside 0 to 9).
int IO_GetMouseX(int device);
int IO_GetMouseY(int device);
int IO_GetWindowMouseX();
int IO_GetWindowMouseY();
int IO_GetCursorX();
int IO_GetCursorY();

// Mouse-button checks that also take 0 (no button) and -1 (any button).
int IO_CheckButtonDown(int button, int device);
int IO_CheckButtonPressed(int button, int device);
int IO_CheckButtonReleased(int button, int device);
// Keyboard checks: 0 no key, 1 any key, 2 to 255 that key, else 0.
int Keyboard_Check(int key);
int Keyboard_CheckPressed(int key);
int Keyboard_CheckReleased(int key);

// ---- setters
void IO_SetLastKey(int key);
void IO_SetCurrentKey(int key);
void IO_SetLastChar(uint16_t character);
// Null empties it; otherwise at most 1,024 characters of the UTF-8 text.
void IO_SetKeyboardString(const char* text);
void IO_SetMouseButton(int button, int device);
// A pointer device's position in window pixels, as its touch reports it
// (device 0 takes the window mouse again at the next merge).
void IO_SetDevicePosition(int device, int x, int y);
void IO_SetLastButton(int button, int device);
void IO_SetKeyMap(int key, int value);
void IO_ResetKeyMap();

// ---- the pending values that the waiting built-ins watch
int IO_GetPendingLastKey();
int IO_GetPendingLastButton();
void IO_SetPendingLastButton(int button);

// ---- clearing
// Empties the keyboard string and clears every key and device 0's buttons and
// wheel in both copies of the state.
void IO_Clear();
void IO_ClearKeys();
void IO_ClearKey(int key);
void IO_ClearMouse(int device);
void IO_ClearButton(int button, int device);

// What the merge polls from the platform: whether a key is down now (the
// side Shift keys) and the cursor's screen position. The defaults ask the
// platform layer; a null table restores them.
struct IOPoll {
    bool (*keyDown)(int virtualKey);
    void (*cursorPosition)(int* x, int* y);
};
void IO_SetPoll(const IOPoll* poll);
