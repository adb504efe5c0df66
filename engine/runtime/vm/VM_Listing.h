#pragma once
// Debugging aids of the interpreter: the byte-code listing, the lookups that
// turn a code position into a source line, and the call-stack text.
#include <cstdint>

class VMBuffer;
struct tagIConsole;
class IBuffer;

const char* VM_OpcodeName(uint32_t opcode);
// ".d" ... ".e" for the types 0 to 9 and 15, "" otherwise.
const char* VM_TypeSuffix(uint32_t dataType);

// Lists every instruction of the buffer, one line each.
void VM_Disassemble(const char* unitName, const VMBuffer* buffer, tagIConsole* console);
// Lists the instruction at the byte offset; answers the next one's offset.
int32_t VM_DisassembleOne(const char* unitName, const uint8_t* code, int32_t offset, tagIConsole* console);

// A line table entry {code offset, source position}.
struct VMLineEntry {
    uint32_t codeOffset;
    uint32_t sourcePosition;
};
// The last entry at or before the offset; null for a null table or when the
// first entry is already past it.
const VMLineEntry* DebugInfo_FindLine(const VMBuffer* lines, int32_t offset);
// The line number of the entry's position in the source; -1 for a null entry
// or a negative position. A "#line NAME N" directive met on the way gives the
// line relative to it, and its NAME in *name (a new memory-manager text)
// when name is not null.
int32_t DebugInfo_ParseLineDirective(const VMLineEntry* entry, const char* source, char** name);
// The text of the source line holding the entry's position (at most 255
// bytes; the buffer is shared by all calls); "<unknown source line>" for a
// null entry.
const char* DebugInfo_SourceLine(const VMLineEntry* entry, const char* source);

// For the debugger link: a count placeholder, with the flag each active
// instance's id and object index, then the count over the placeholder.
void VMDebug_WriteInstanceList(IBuffer* buffer, bool withEntries);
