#pragma once
// Buffer built-ins and the asynchronous buffer saves and loads.
#include <cstdint>

#include "library/async/Async_Requests.h"

class IBuffer;

// Registers the buffer built-ins (the "Buffers.." step of the start-up).
void Buffer_RegisterBuiltins();

// ---------------------------------------------------------------- asynchronous saves and loads

// One file of an asynchronous request. Save entries carry a copy of the bytes
// to write; load entries name the target buffer by its index and by the buffer
// that held the index when the request was made, so that a buffer deleted
// meanwhile is never written.
struct BufferAsyncEntry {
    BufferAsyncEntry* next;
    char* fileName;    // owned copy
    uint8_t* bytes;    // save: owned copy of the bytes to write
    int32_t size;      // save: bytes held; load: bytes to copy (-1 all)
    int32_t offset;    // save: buffer offset they came from; load: destination offset
    int32_t bufferIndex;  // load: target index
    uint32_t stamp;       // load: stamp of the buffer at that index when the request was made
};

// One asynchronous save or load request: a record of the asynchronous request
// list whose tick does the work (on the main thread, at the next asynchronous
// stage) and whose completion names the Save-Load event.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    // Takes the entries; links the record at the tail of the list.
    ASYNC_SAVE_LOAD_REQ_CONTEXT(BufferAsyncEntry* entries, const char* groupName, bool isSave, bool byGroup);
    // Frees every entry and the group name.
    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override;

    BufferAsyncEntry* m_entries;  // owned, newest first
    char* m_groupName;            // owned copy
    bool m_isSave;
    int32_t m_resultStatus = 1;   // 1 success, 0 failure
    int32_t m_error = 0;          // always 0
    bool m_byGroup;
};

// Takes both pending lists, checks a load group (bundle and save data may not
// mix) and starts the request; its id, or -1 when refused.
int32_t BufferAsync_Start(bool isSave, const char* groupName, bool byGroup);
// The request's tick: writes or reads every entry (newest first) and marks
// the request complete; does nothing once complete.
void BufferAsync_Process(HTTP_REQ_CONTEXT* request);
// The request's completion: the map {"id", "status", "error"} and the
// Save-Load sub-type.
int32_t BufferAsync_MakeEventMap(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap);
// Drops the open group, the pending lists and the group options (shutdown).
void BufferAsync_FreePending();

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
