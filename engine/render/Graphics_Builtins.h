#pragma once
// The window and system built-ins of the graphics back end (part of the
// "Misc.." step of the start-up): the clipboard, the window title, the
// process priority and the window and device handles.
#include <cstdint>

struct RValue;
class CInstance;

// The window and system built-ins: clipboard_has_text, clipboard_get_text,
// clipboard_set_text, set_application_title, set_program_priority,
// window_handle, window_device.
void F_ClipboardHasText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ClipboardGetText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ClipboardSetText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SetApplicationTitle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SetProgramPriority(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowHandle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowDevice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Registers them in that order.
void Graphics_RegisterWindowBuiltins();
// The process priority class and thread priority set_program_priority chose
// last: the nice value applied (0 normal).
int32_t Graphics_ProgramNice();
