#pragma once
// The interpreter's breakpoint table, shared with the debugger link: 256
// entries of the instruction word a breakpoint replaced, its code address
// (null when free) and the debugger's condition (size and data). Additions
// and searches use the first 255 entries.
#include <cstdint>

class VMBuffer;

struct VMBreakpoint {
    uint32_t savedWord;
    uint8_t* address;          // null: free
    uint32_t conditionSize;
    const void* conditionData;
};
constexpr int kVMBreakpointCount = 256;
constexpr uint32_t kVMBreakWord = 0xFF0F0000u;

// The start step "VM Init": every entry free, the debugger service counter 0.
void VM_Init();
// Every entry free; the code is not touched.
void Debug_ClearBreakpoints();
// Takes a breakpoint at the address unless it is already held or the 255
// entries are full. The address must be an instruction word of a loaded code
// unit's byte code: any other address is refused (false), as the debugger
// link is a peer that must not make the engine write elsewhere.
bool Debug_AddBreakpoint(uint8_t* address, uint32_t conditionSize, const void* conditionData);
// Frees the first entry of the address; the code is not touched.
void VM_RemoveBreakpoint(const uint8_t* address);
// Writes every used entry's saved word back, from the last entry to the first.
void VM_RestoreBreakpoints();
// Writes the break word over every used entry's instruction, unless the
// debugger link suspended breakpoints for a step.
void Debug_ArmBreakpoints();
const VMBreakpoint* VM_Breakpoint(int i);

// True while break words are written in the code.
bool VM_BreakpointsArmed();
// The entry of a code address (null when none).
const VMBreakpoint* VM_FindBreakpoint(const uint8_t* address);
// Pre-decodes the buffer (once) from its real instructions, the break words
// taken out meanwhile.
void VM_PredecodeUnarmed(VMBuffer* buffer);
