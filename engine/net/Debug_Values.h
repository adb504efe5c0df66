#pragma once
// Script values and data-structure contents as the debugger reads them.
// References never go out as addresses: arrays, objects and pointers get
// handles from a table of what this connection was sent.
#include <cstdint>

class IBuffer;
class CDebugRequest;
struct RValue;

// u32 the whole kind word, then the payload of the kind (masked with 0x0FFFFFFF).
void Debug_WriteValue(IBuffer* reply, const RValue* value);
// u32 size and u32 count of a window of at most 50 elements; answers the count.
int32_t Debug_WriteRange(IBuffer* reply, int32_t size, int32_t start);
// Command 13's contents of one structure (kinds 0 list ... 5 grid); a
// missing structure is answered with u32 0xFFFFFFFF.
void Debug_WriteDsContents(IBuffer* reply, uint32_t kind, int32_t id, int32_t start);
// Command 17 after its request was read: true when the element was set.
bool Debug_SetElement(uint32_t kind, int32_t id, int32_t position, int32_t second, const RValue* value);
