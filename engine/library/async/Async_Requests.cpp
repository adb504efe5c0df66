#include "library/async/Async_Requests.h"

#include <cstring>

#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/http/Http_Client.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"

namespace {

// The list, the request counter and the map of the event being delivered.
struct AsyncList {
    HTTP_REQ_CONTEXT* head = nullptr;
    int32_t nextId = 0;
    int32_t asyncMap = -1;
};
AsyncList s_list;
AsyncHooks s_hooks;
void (*s_storeDelivery)() = nullptr;

char* CopyText(const char* text)
{
    if (!text) return nullptr;
    const size_t n = std::strlen(text);
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Unlinks the record when it is in the list. The list is searched, so a record
// linked at the head while a walk ran (by a script event) is never lost.
void Unlink(HTTP_REQ_CONTEXT* request)
{
    MutexLock lock(Http_Mutex());
    for (HTTP_REQ_CONTEXT** link = &s_list.head; *link; link = &(*link)->m_next) {
        if (*link == request) {
            *link = request->m_next;
            request->m_next = nullptr;
            return;
        }
    }
}

// What a posted map event carries.
struct PostedMap {
    int32_t map;
    int32_t subType;
    int32_t buffer;  // -1 none
};

int32_t PostedComplete(HTTP_REQ_CONTEXT*, void* userData, int32_t* asyncMap)
{
    const PostedMap* posted = static_cast<const PostedMap*>(userData);
    *asyncMap = posted->map;
    return posted->subType;
}

void PostedCleanup(HTTP_REQ_CONTEXT* request)
{
    PostedMap* posted = static_cast<PostedMap*>(request->m_userData);
    if (!posted) return;
    // The delivery destroys the map it handed out; a map never handed out (a
    // sub-type that sends nothing still hands it out) is gone either way.
    DsMap_DestroyNested(posted->map);
    if (posted->buffer >= 0) Buffer_Free(posted->buffer);
    LX_FREE(posted);
    request->m_userData = nullptr;
}

void Post(int map, int buffer, int subType)
{
    auto* posted = static_cast<PostedMap*>(LX_ALLOC(sizeof(PostedMap)));
    posted->map = map;
    posted->subType = subType;
    posted->buffer = buffer;
    MutexLock lock(Http_Mutex());
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, PostedComplete, PostedCleanup, posted, true);
    request->m_status.store(eHttpStatus_Complete);
}

// Sends the event of a sub-type with the current map, then destroys the map.
void Deliver(int32_t subType)
{
    if (subType >= 60 && s_hooks.fireEvent) s_hooks.fireEvent(subType, s_list.asyncMap);
    if (s_list.asyncMap >= 0) DsMap_DestroyNested(s_list.asyncMap);
    s_list.asyncMap = -1;
}

}  // namespace

Mutex& Http_Mutex()
{
    static Mutex* mutex = new Mutex("HttpMutex");
    return *mutex;
}

void* HTTP_REQ_CONTEXT::operator new(size_t size) { return LX_ALLOC(size); }
void HTTP_REQ_CONTEXT::operator delete(void* p) { LX_FREE(p); }

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, HttpCompletionCallback completion,
                                   HttpCleanupCallback cleanup, void* userData, bool atTail)
{
    MutexLock httpLock(Http_Mutex());
    MutexLock dsLock(Ds_Mutex());
    if (bufferSize > 0) {
        m_data = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR((size_t)bufferSize));
        std::memset(m_data, 0xFF, (size_t)bufferSize);
        m_dataSize = bufferSize;
    }
    if (atTail) {
        HTTP_REQ_CONTEXT** link = &s_list.head;
        while (*link) link = &(*link)->m_next;
        *link = this;
    } else {
        m_next = s_list.head;
        s_list.head = this;
    }
    m_completion = completion;
    m_cleanup = cleanup;
    m_userData = userData;
    m_url = CopyText(url);
    m_id = s_list.nextId++;
    m_headerMap = DsMap_NewIndex();
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT()
{
    MutexLock lock(Http_Mutex());
    if (m_data) LX_FREE(m_data);
    if (m_url) LX_FREE(m_url);
    m_data = nullptr;
    m_url = nullptr;
    if (m_headerMap != -1) {
        MutexLock dsLock(Ds_Mutex());
        DsMap_DestroyNested(m_headerMap);
        m_headerMap = -1;
    }
}

int32_t Async_NextRequestId()
{
    MutexLock lock(Http_Mutex());
    return s_list.nextId;
}

int32_t Async_TakeRequestId()
{
    MutexLock lock(Http_Mutex());
    return s_list.nextId++;
}

HTTP_REQ_CONTEXT* Async_RequestListHead() { return s_list.head; }

int32_t Async_RequestCount()
{
    MutexLock lock(Http_Mutex());
    int32_t n = 0;
    for (HTTP_REQ_CONTEXT* r = s_list.head; r; r = r->m_next) ++n;
    return n;
}

int32_t Async_CurrentMap() { return s_list.asyncMap; }

int32_t Async_SetCurrentMap(int32_t map)
{
    const int32_t previous = s_list.asyncMap;
    s_list.asyncMap = map;
    return previous;
}

void Http_DeleteRequest(HTTP_REQ_CONTEXT* request)
{
    if (!request) return;
    MutexLock lock(Http_Mutex());
    Unlink(request);
    delete request;
}

void Async_PostMapEvent(int map, int subType) { Post(map, -1, subType); }

void Async_PostMapEventWithBuffer(int map, int buffer, int subType) { Post(map, buffer, subType); }

void Async_SetHooks(const AsyncHooks* hooks) { s_hooks = hooks ? *hooks : AsyncHooks{}; }
const AsyncHooks& Async_Hooks() { return s_hooks; }

void Async_SetStoreDelivery(void (*deliver)()) { s_storeDelivery = deliver; }

void Async_Process()
{
    if (s_storeDelivery) s_storeDelivery();
    Http_PollThreads();

    MutexLock httpLock(Http_Mutex());
    MutexLock dsLock(Ds_Mutex());
    HTTP_REQ_CONTEXT* request = s_list.head;
    while (request) {
        HTTP_REQ_CONTEXT* next = request->m_next;
        if (!request->m_live) {
            request = next;
            continue;
        }
        if (request->m_tick) request->m_tick(request);
        const int32_t status = request->m_status.load(std::memory_order_acquire);
        if (status == eHttpStatus_Receiving) {
            s_list.asyncMap = -1;
            if (request->m_completion) Deliver(Http_ProgressMap(request, request->m_userData, &s_list.asyncMap));
            s_list.asyncMap = -1;
        } else if (status == eHttpStatus_Complete) {
            Unlink(request);
            s_list.asyncMap = -1;
            if (request->m_completion)
                Deliver(request->m_completion(request, request->m_userData, &s_list.asyncMap));
            s_list.asyncMap = -1;
            if (request->m_cleanup) request->m_cleanup(request);
            delete request;
            // Events may have added records anywhere: start again.
            request = s_list.head;
            continue;
        }
        request = next;
    }
}

void Async_Shutdown()
{
    // Workers write into their records; they are stopped before any goes.
    Http_StopAll();
    MutexLock httpLock(Http_Mutex());
    MutexLock dsLock(Ds_Mutex());
    while (s_list.head) {
        HTTP_REQ_CONTEXT* request = s_list.head;
        s_list.head = request->m_next;
        request->m_next = nullptr;
        if (request->m_cleanup) request->m_cleanup(request);
        delete request;
    }
    s_list.asyncMap = -1;
}
