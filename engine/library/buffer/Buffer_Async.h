#pragma once
// Asynchronous buffer saves and loads: the pending queues, the open group and
// its options, and the request that writes or reads the files at the next
// asynchronous stage.
#include <cstdint>

#include "library/async/Async_Requests.h"

class IBuffer;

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

// Saves and loads never share a queue: false after the script error "mixing
// async save and loads in the same group" when the other kind is queued.
bool BufferAsync_CanQueue(bool isSave);
// Queues a save of the buffer's bytes from `offset` (clamped into the buffer;
// a negative size is the rest, a size is cut at the end) under the name, or a
// load into buffer `index` (a negative size: the whole file). Outside a group
// the request starts at once (its id); inside one -1.
int32_t BufferAsync_QueueSave(IBuffer* buffer, const char* name, int32_t offset, int32_t size);
int32_t BufferAsync_QueueLoad(int32_t index, const char* name, int32_t offset, int32_t size);
// Opens the group `name` (a null name does nothing once checked); only one
// group at a time, and the name holds no whitespace or slash (script errors).
void BufferAsync_GroupBegin(const char* name);
// Closes the open group and starts its request: its id, or -1 after the
// script error for no open group or an empty one.
int32_t BufferAsync_GroupEnd();

// The options buffer_async_group_option sets: kept for the platforms that
// show a save dialog; the account index lasts until the group ends.
struct BufferAsyncOptions {
    char* subtitle = nullptr;   // owned copies
    char* slotTitle = nullptr;
    bool showDialog = false;
    int32_t savePadIndex = 0;
    int32_t saveSlotSize = 0;
    int32_t outOfSpaceMessage = 0;
    int32_t accountIndex = -1;
};
BufferAsyncOptions& BufferAsync_Options();
// Replaces an option text (owned) by a copy of `text` (null: empty).
void BufferAsync_SetOptionText(char** slot, const char* text);
// The request's tick: writes or reads every entry (newest first) and marks
// the request complete; does nothing once complete.
void BufferAsync_Process(HTTP_REQ_CONTEXT* request);
// The request's completion: the map {"id", "status", "error"} and the
// Save-Load sub-type.
int32_t BufferAsync_MakeEventMap(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap);
// Drops the open group, the pending lists and the group options (shutdown).
void BufferAsync_FreePending();
