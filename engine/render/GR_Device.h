#pragma once
// The device the back end draws with (null before start-up and between a
// loss and its re-creation), and the report of failed device calls.
#include "platform/Gfx_Device.h"

extern gfx::Device* GR_D3D_Device;

// A failed call shows its code, call text, line and file in a message box;
// execution continues. Success codes pass silently.
void CheckHResult(gfx::Result result, const char* call, const char* file, int line);
#define GR_CHECK(expr, text) CheckHResult((expr), (text), __FILE__, __LINE__)
// The Windows-style code of a device result (0 for success).
uint32_t GR_ResultCode(gfx::Result result);
