#pragma once
// The asynchronous request list: every piece of work that finishes outside the
// script (HTTP replies, background buffer saves and loads, maps posted by
// other subsystems) is a record of one list. At the asynchronous results stage
// of a step the main thread walks it, turns each finished record into an event
// map and hands that map to the instances as async_load.
#include <atomic>
#include <cstdint>

class Mutex;
struct HTTP_REQ_CONTEXT;

// Record states.
enum HttpRequestStatus : int32_t {
    eHttpStatus_Created = 1,     // made or started
    eHttpStatus_Receiving = 3,   // the reply's headers are in, the body is coming
    eHttpStatus_Sent = 5,        // a GET or POST is on its way
    eHttpStatus_PostSent = 6,    // an http_request POST is on its way
    eHttpStatus_Complete = 7,    // ready for delivery
    eHttpStatus_WaitingPost = 8,
    eHttpStatus_WaitingGet = 9,
    eHttpStatus_WaitingRequest = 10,
};

// Asynchronous event sub-types used by the producers of this list.
constexpr int32_t ASYNC_EVENT_IMAGE_LOADED = 60;
constexpr int32_t ASYNC_EVENT_HTTP = 62;
constexpr int32_t ASYNC_EVENT_SAVE_LOAD = 72;

// Completion: builds the event map (its index into *asyncMap) and answers the
// event sub-type; below 60 sends no event.
typedef int32_t (*HttpCompletionCallback)(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap);
// Clean-up: releases the user data after delivery.
typedef void (*HttpCleanupCallback)(HTTP_REQ_CONTEXT* request);
// Tick: called at every delivery pass while the record is in the list.
typedef void (*HttpTickCallback)(HTTP_REQ_CONTEXT* request);

// One record of the list. Made on the main thread; a transport worker writes
// only the fields marked atomic here and its own transport fields, and the
// buffer only until it marks the record ended (the main thread reads the
// buffer after that).
struct HTTP_REQ_CONTEXT {
    // Under "HttpMutex" then "DsMutex": makes the data buffer (bufferSize bytes
    // of 0xFF, none for 0), the header map and the id; links the record at the
    // tail or the head of the list.
    HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, HttpCompletionCallback completion,
                     HttpCleanupCallback cleanup, void* userData, bool atTail);
    // Frees the buffer and the URL and destroys the header map. Does not
    // unlink: whoever deletes a record unlinks it first.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    HTTP_REQ_CONTEXT* m_next = nullptr;
    bool m_live = true;  // records whose flag is clear are passed over
    std::atomic<int32_t> m_status{eHttpStatus_Created};
    HttpCompletionCallback m_completion = nullptr;
    HttpCleanupCallback m_cleanup = nullptr;
    HttpTickCallback m_tick = nullptr;
    void* m_userData = nullptr;
    char* m_url = nullptr;  // owned copy, may be null
    int32_t m_id = 0;
    std::atomic<int32_t> m_httpStatus{200};  // 200 until a status code is read
    int32_t m_headerMap = -1;                // ds_map receiving the reply headers
    uint8_t* m_data = nullptr;               // owned
    int32_t m_dataSize = 0;
    std::atomic<int32_t> m_received{0};
    std::atomic<int32_t> m_contentLength{-1};  // -1 until the reply announces one
};

// "HttpMutex", made on first use. Taken before "DsMutex", never after it.
Mutex& Http_Mutex();

// The id the next record will take (the request counter).
int32_t Async_NextRequestId();
// Takes the counter's current value as an id for a request that is not a
// record of the list (the Steam requests), so that no two ids repeat.
int32_t Async_TakeRequestId();
// First record of the list (walk with m_next under "HttpMutex").
HTTP_REQ_CONTEXT* Async_RequestListHead();
// Records in the list.
int32_t Async_RequestCount();
// The map of the event being delivered (what async_load reads); -1 outside a
// delivery.
int32_t Async_CurrentMap();
// Makes `map` what async_load reads for an event delivered outside this stage
// (the networking event runs at once); answers the previous map.
int32_t Async_SetCurrentMap(int32_t map);

// Unlinks the record (when it is in the list) and deletes it.
void Http_DeleteRequest(HTTP_REQ_CONTEXT* request);

// Posts an already built map as a finished event for the next delivery pass;
// the map is destroyed after delivery.
void Async_PostMapEvent(int map, int subType);
// The same with a buffer that is freed after delivery.
void Async_PostMapEventWithBuffer(int map, int buffer, int subType);

// The asynchronous results stage of a step (main thread): reaps ended HTTP
// workers, then under "HttpMutex" and "DsMutex" walks the list: tick
// callbacks, progress events of receiving requests, delivery and deletion of
// finished ones.
void Async_Process();

// Stops the HTTP workers and deletes every record still in the list, never
// delivering them (process end). Must run before the data structures go.
void Async_Shutdown();

// The hand-over of a delivered event to the instances, which the world
// installs: the asynchronous Other event `subType` with `map` as async_load.
// None installed: the map is made and destroyed without any event.
struct AsyncHooks {
    void (*fireEvent)(int32_t subType, int32_t map) = nullptr;
};
void Async_SetHooks(const AsyncHooks* hooks);  // null: none
// What Async_Process runs before it walks the list: the platform queues (the
// purchase layer's store events, then the platform services' callbacks).
// Null: nothing.
void Async_SetStoreDelivery(void (*deliver)());
const AsyncHooks& Async_Hooks();
