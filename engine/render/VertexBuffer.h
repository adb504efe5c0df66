#pragma once
// Script vertex buffers: vertices written element by element in a script
// vertex format between vertex_begin and vertex_end, drawn through the batch
// with vertex_submit, or moved into a static device buffer by vertex_freeze.
// A frozen buffer keeps its CPU bytes, so it can be made again after a
// device loss and read back by the byte-buffer transfers.
#include <cstddef>
#include <cstdint>
#include <vector>

struct D3DTexture;
struct D3DVertexBuffer;
struct VertexFormat;

struct VertexBuffer {
    uint8_t* bytes;
    uint32_t capacity;
    uint32_t written;          // the start of the vertex being written
    uint32_t quickEnd;         // written below this leaves room for 16 bytes (0: never)
    int32_t elementsLeft;      // to write of the current vertex (unchecked writers)
    int32_t elementCount;      // of the format being written
    uint32_t mask;             // element bits of the current vertex (checked writers)
    int32_t vertexCount;
    bool frozen;
    int32_t writingFormat;     // -1 outside vertex_begin .. vertex_end
    int32_t contentFormat;     // -1 until the first vertex_end
    VertexFormat* format;      // the format being written, null when not writing
    D3DVertexBuffer* device;   // the frozen device buffer
};

constexpr uint32_t kVertexBufferDefaultBytes = 32768;
constexpr uint32_t kVertexBufferMinimumBytes = 256;

// A new zero-filled buffer of that capacity in the first empty slot; its id
// (-1 when the memory cannot be had).
int32_t VertexBuffer_Create(uint32_t capacity);
// Buffers by id, read by VertexBuffer_Get (inline: a vertex writer looks its
// buffer up whenever it is not the last one written).
extern std::vector<VertexBuffer*> g_VertexBuffers;
// The buffer of that id, or null (outside the table or an empty slot).
inline VertexBuffer* VertexBuffer_Get(int32_t id)
{
    return id >= 0 && size_t(id) < g_VertexBuffers.size() ? g_VertexBuffers[size_t(id)] : nullptr;
}
// The buffer the unchecked vertex writers last found, by the bits of the real
// id they were given, so a run of writes to one buffer skips the id's
// conversion and the table. It is only ever a buffer being written: until one
// is found, once any buffer is destroyed and once it is ended, it is a record
// that is never written and has no room (format null, capacity 0), so the
// writers' test for room is their only one.
struct VertexBufferLast {
    uint64_t idBits;
    VertexBuffer* vb;
};
extern VertexBufferLast g_VertexBufferLast;
// The record above no longer names the buffer when it did (its writing ended).
void VertexBuffer_ForgetLast(const VertexBuffer* vb);
// Frees the bytes and the device buffer and empties the slot; false for an
// unknown id.
bool VertexBuffer_Destroy(int32_t id);
// Every buffer destroyed (shutdown).
void VertexBuffer_FreeAll();
// Every frozen device buffer released (graphics shutdown, device loss); the
// next submit makes them again from the kept bytes.
void VertexBuffer_FreeAllFrozen();

// Starts writing from the start of the buffer in the format.
void VertexBuffer_Begin(VertexBuffer* vb, VertexFormat* format);
// Makes room for one more vertex of `stride` bytes past the bytes written:
// the capacity grows by half plus a stride.
bool VertexBuffer_Reserve(VertexBuffer* vb, uint32_t stride);

// A static device buffer of the bytes written; false (and nothing frozen)
// when it cannot be made.
bool VertexBuffer_Freeze(VertexBuffer* vb);

// The texture of a vertex_submit argument: a texture id, -1 for none, or a
// texture page entry the engine handed out (any other value is none).
D3DTexture* VertexBuffer_Texture(intptr_t value);
// Draws the buffer's complete vertices with the primitive type; answers
// false when its content format is gone.
bool VertexBuffer_Submit(VertexBuffer* vb, int32_t type, D3DTexture* texture);

// A new buffer holding `count` vertices of the format copied from the
// bytes (at most `available` are read; the rest stays zero); its id or -1.
int32_t VertexBuffer_CreateFromBytes(const uint8_t* bytes, uint32_t available, int32_t format, uint32_t size,
                                     int32_t count);
