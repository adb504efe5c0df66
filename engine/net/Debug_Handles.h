#pragma once
// What the debugger sees of references: never an address, only a handle from
// a table of what this connection was sent. A handle the table does not hold,
// or whose target is gone, reads as absent. Arrays are held by the table (one
// counted reference each) until the connection ends, so an array handle never
// outlives its rows; objects are checked against the engine's registers.
#include <cstdint>

struct RValue;
struct ArrayRef;
class TRObjectBase;

// The handle of the value's array, object or pointer (1, 2, ...; 0 for null).
uint64_t Debug_HandleOf(const RValue* value);
// The live target of a handle this connection was sent; null otherwise.
ArrayRef* Debug_ArrayOf(uint64_t handle);
TRObjectBase* Debug_ObjectOf(uint64_t handle);
// The connection ended: every handle forgotten and every held array let go.
void Debug_ForgetHandles();
