#pragma once
// The buffer built-ins, and what they reach of the modules above the library
// (vertex buffers, surfaces) through the finders and hooks those modules
// install.
#include <cstdint>

class IBuffer;

// Registers the buffer built-ins (the "Buffers.." step of the start-up).
void Buffer_RegisterBuiltins();

// ---------------------------------------------------------------- vertex transfers

// What the vertex transfers read of a vertex buffer.
struct BufferVertexSource {
    const uint8_t* data;
    int32_t vertexCount;
    bool frozen;
    int32_t formatId;  // -1 none
};
// Finds vertex buffer `index` (false when there is none) and the byte size of
// one vertex of a format (-1 when the format is unknown).
typedef bool (*BufferVertexFinder)(int32_t index, BufferVertexSource* out);
typedef int32_t (*BufferVertexSizeFinder)(int32_t formatId);
// The vertex-buffer module installs its finders; none installed finds nothing.
void Buffer_SetVertexFinders(BufferVertexFinder finder, BufferVertexSizeFinder sizeFinder);

// ---------------------------------------------------------------- surface transfers

// What buffer_get_surface and buffer_set_surface need of the surfaces, which
// render installs: whether a surface exists, and the transfers. None
// installed: no surface exists.
struct BufferSurfaceHooks {
    bool (*exists)(int32_t surface) = nullptr;
    void (*read)(IBuffer* buffer, int32_t surface, int32_t mode, int32_t offset, int32_t rowGap) = nullptr;
    void (*write)(IBuffer* buffer, int32_t surface, int32_t offset, int32_t rowGap) = nullptr;
};
void Buffer_SetSurfaceHooks(const BufferSurfaceHooks* hooks);  // null: none
const BufferSurfaceHooks& Buffer_SurfaceHooks();
