#pragma once
// The debugger's records of script state: the fixed instance record, the
// variable lists of instances, locals, structs and the global object, and the
// rows of arrays. Each writes into a reply with the link's primitives.
#include <cstdint>

#include "runtime/Object_Base.h"

class IBuffer;
class CInstance;
class CDebugRequest;

// The n-th used entry of a slot map in entry order (its slot number in
// *slot); null when n is out of range.
RValue* VarMap_GetNth(const CSlotMap* map, int32_t n, int32_t* slot);

// The 81-field record of one instance, its own variables last.
void Debug_WriteInstance(IBuffer* reply, CInstance* instance);
// Count, then s32 (base + slot) and the value of every set variable.
void Debug_WriteInstanceVariables(IBuffer* reply, CInstance* instance, bool flag, int32_t base);
// Count, then s32 slot and the value of every entry (unset ones included).
void Debug_WriteObjectVariables(IBuffer* reply, TRObjectBase* object, bool flag);
// Count, then each own property's name and value (internal names included).
void Debug_WriteStructVariables(IBuffer* reply, TRObjectBase* object, bool flag);
// Count, then per set global: s32 slot, its name once per connection
// (version-2 games), the value.
void Debug_WriteGlobalList(IBuffer* reply, bool flag);
// The sent-name table starts afresh: every global name goes out again.
void Debug_ResetSentNames(int32_t slots);
void Debug_MarkNameSent(int32_t slot);
// No table, as at process start: a closed link forgets what it was sent.
void Debug_ForgetSentNames();

// Command 7, 8 and 12 bodies after their count.
void Debug_WriteInstanceEntry(IBuffer* reply, uint32_t id);
void Debug_WriteStructEntry(IBuffer* reply, uint64_t handle);
void Debug_WriteArrayEntry(IBuffer* reply, uint64_t handle, int32_t firstRow);
