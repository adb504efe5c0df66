#pragma once
// The debugger's side of breakpoints and stepping: command 9 over the
// interpreter's breakpoint table, the code handles the link sends instead of
// addresses, and the routines the interpreter calls back into the link.
#include <cstdint>

// A code handle: (code index + 1) << 32 | byte offset. The address in the
// instruction it names, or null when the handle names no byte code.
uint8_t* Debug_CodeAddress(uint64_t handle);
// Command 9: u32 count, then per entry u64 code handle, u32 on-flag and, in
// version-2 games, u32 condition size and its bytes.
void Debug_SetBreakpoints(const uint8_t* packet, int32_t size);
// Every breakpoint free and its condition forgotten (the client left).
void Debug_ForgetBreakpoints();
// Hands the interpreter the link's routines (server, tick, pause loop).
void Debug_InstallVMHooks();
