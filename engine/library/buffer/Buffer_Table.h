#pragma once
// The buffer table: scripts and the other subsystems name buffers by their
// index in it. An index is valid while its slot holds a buffer; freed slots
// are reused, lowest first.
#include <cstdint>

#include "runtime/RValue.h"

class IBuffer;

// Capacity of the table the first time a slot is needed; it doubles after.
constexpr int32_t BUFFER_TABLE_FIRST_CAPACITY = 32;

// Reserves the first free slot (growing the table when there is none) and
// answers its index; the caller stores the buffer there with Buffer_Store.
// -1 when the table cannot grow.
int32_t Buffer_NewIndex();
// Puts a buffer into a slot reserved by Buffer_NewIndex (null frees the
// reservation).
void Buffer_Store(int32_t index, IBuffer* buffer);

// A new buffer of that size, kind and alignment in a new slot; its index.
// buffer_fast makes a Buffer_Fast, fixed, grow, wrap and vbuffer a
// Buffer_Standard. Another kind reports a script error; the slot stays empty
// and its index is still answered.
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// A fixed buffer, alignment 1, over the given memory (from the memory manager
// when owned); its index.
int32_t Buffer_CreateFromMemory(void* memory, int32_t size, bool owning);
// Puts an existing buffer (made with new) into a new slot; its index, or -1
// (the buffer is then deleted).
int32_t Buffer_Add(IBuffer* buffer);

// The buffer at the index, or null for an index outside the table and for an
// empty or merely reserved slot.
IBuffer* Buffer_Get(int32_t index);
// Identifies the buffer now held at index (0 when none); a buffer stored later
// at the same index gets another stamp.
uint32_t Buffer_Stamp(int32_t index);
// Deletes the buffer at the index (when any) and clears the slot.
void Buffer_Free(int32_t index);
// Deletes every buffer and clears every slot; the table keeps its capacity.
// Called at shutdown.
void Buffer_FreeAll();
// Number of slots holding a buffer.
int32_t Buffer_Count();
// Slots in the table.
int32_t Buffer_Capacity();

// IBuffer::Write on the buffer at the index; a bad index reports "Illegal
// Buffer Index %d" and gives -1.
int32_t Buffer_WriteValue(int32_t index, int32_t type, RValue* value);
// IBuffer::WriteRaw (mode 1) on the buffer at the index; a bad index reports
// "Illegal Buffer Index %d" and gives -1.
int32_t Buffer_WriteRawByIndex(int32_t index, const void* bytes, int32_t count);
