#include "library/http/Http_Client.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/IBuffer.h"
#include "library/file/LoadSave.h"
#include "platform/Platform_Http.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Text_Convert.h"

namespace {

// ================================================================ module state

struct HttpWorker {
    HTTP_REQ_CONTEXT_FULL* request = nullptr;
};

// Main thread only: the requests whose transfers run.
struct WorkerTable {
    HttpWorker entries[HTTP_MAX_WORKERS];
    int count = 0;
    // A process that ends without stopping its workers leaves their threads
    // to the system; their transfers give up.
    ~WorkerTable()
    {
        for (int i = 0; i < count; ++i) entries[i].request->m_abort.store(true);
    }
};
WorkerTable s_table;
HttpWorker* const s_workers = s_table.entries;
int& s_workerCount = s_table.count;
bool s_sessionOpen = false;
bool s_sessionFailed = false;
bool s_reportErrors = false;
bool s_failNextThread = false;
std::atomic<bool> s_failNextHandle{false};

// Wakes the main thread's wait for ended workers. Made once and never
// destroyed: a worker left running at process end may still signal.
struct EndSignal {
    std::mutex mutex;
    std::condition_variable ended;
};
EndSignal& Ends()
{
    static EndSignal* signal = new EndSignal();
    return *signal;
}

// The worker has finished with the record; a waiting main thread wakes.
void MarkEnded(HTTP_REQ_CONTEXT_FULL* request)
{
    EndSignal& s = Ends();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        request->m_ended.store(true, std::memory_order_release);
    }
    s.ended.notify_all();
}

// The worker threads. A thread stays alive after its transfer and waits for
// the next request: a woken thread runs at once, where a new one waits its
// turn behind everything else the machine runs, and costs its creation. A
// thread is free (unclaimed) from the moment its request is marked ended,
// while it still releases the connection: the result does not wait for that,
// and a request handed to the thread meanwhile starts as soon as it is done.
// The claim goes before the mark, so the main thread, which never has more
// than eight requests running, never needs a ninth thread. Made once and
// never destroyed: threads still waiting at process end are left to the
// system.
struct PoolThread {
    std::thread thread;
    std::condition_variable wake;
    HTTP_REQ_CONTEXT_FULL* job = nullptr;  // under the pool's lock: handed over, not yet taken
    bool quit = false;                     // under the pool's lock
    // The thread holds a request not yet marked ended (handed over or
    // running): set by the main thread when it hands one over, cleared by the
    // thread just before it marks its request ended.
    std::atomic<bool> claimed{false};
};
struct WorkerPool {
    std::mutex mutex;
    PoolThread threads[HTTP_MAX_WORKERS];
    int count = 0;  // threads made; written by the main thread under the lock
};
WorkerPool& Pool()
{
    static WorkerPool* pool = new WorkerPool();
    return *pool;
}

// The longest raw header block kept for one response.
constexpr size_t kMaxHeaderBlock = 1024 * 1024;

char* CopyBytes(const void* bytes, size_t n)
{
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    if (n) std::memcpy(copy, bytes, n);
    copy[n] = 0;
    return copy;
}

char* CopyText(const char* text) { return text ? CopyBytes(text, std::strlen(text)) : nullptr; }

// The library's process-wide set-up, once, on the main thread.
bool OpenSession()
{
    if (s_sessionOpen) return true;
    if (s_sessionFailed) return false;
    std::string message;
    if (!HttpTransfer_OpenSession(&message)) {
        g_DebugConsole->Output("curl_global_init: %s\n", message.c_str());
        s_sessionFailed = true;
        return false;
    }
    s_sessionOpen = true;
    return true;
}

// Stores "<function>: <message>\n" as the request's error text (the first
// error made it; later ones replace it).
void SetError(HTTP_REQ_CONTEXT_FULL* request, const char* function, const char* message)
{
    if (!request->m_errorText) request->m_errorText = static_cast<char*>(LX_ALLOC(HTTP_ERROR_TEXT_SIZE));
    std::snprintf(request->m_errorText, HTTP_ERROR_TEXT_SIZE, "%s: %s\n", function, message);
    request->m_failed = true;
}

// ================================================================ worker

struct WorkerState {
    HTTP_REQ_CONTEXT_FULL* request;  // null once marked ended
    std::atomic<bool>* claim;        // the running thread's claim
    std::string rawHeaders;  // header block of the latest response
    bool started = false;    // the final response's headers were taken
    int32_t sentStatus;      // the status once the request has gone out
};

// Makes the buffer `size` bytes long, keeping the bytes received. Bytes past
// those received are never read, so they are left as they come.
void Resize(HTTP_REQ_CONTEXT* request, int32_t size)
{
    request->m_data = static_cast<uint8_t*>(request->m_data ? LX_REALLOC(request->m_data, (size_t)size)
                                                            : LX_ALLOC_NOCLEAR((size_t)size));
    request->m_dataSize = size;
}

// Makes room for `need` more bytes after those received: the buffer starts at
// HTTP_BUFFER_START and grows by half until they fit. False when the reply
// would pass 2 GiB.
bool Reserve(HTTP_REQ_CONTEXT* request, size_t need)
{
    const int64_t received = request->m_received.load(std::memory_order_relaxed);
    if ((int64_t)request->m_dataSize - received >= (int64_t)need) return true;
    const int64_t wanted = received + (int64_t)need;
    if (wanted > INT32_MAX) return false;
    int64_t size = request->m_data ? request->m_dataSize : HTTP_BUFFER_START;
    while (size < wanted) size = std::max<int64_t>(size * 3 / 2, size + 1);
    Resize(request, (int32_t)std::min<int64_t>(size, INT32_MAX));
    return true;
}

// The final response's headers are in: status code, header map, announced
// length (and the buffer grown to hold it), then status 3.
void ResponseStarted(HttpTransfer* transfer, WorkerState& w)
{
    HTTP_REQ_CONTEXT_FULL* request = w.request;
    w.started = true;
    const long code = HttpTransfer_ResponseCode(transfer);
    request->m_httpStatus.store((int32_t)code, std::memory_order_release);
    Http_ParseHeaders(request, w.rawHeaders.c_str());
    const int64_t length = HttpTransfer_ContentLength(transfer);
    if (length >= 0) {
        request->m_contentLength.store((int32_t)std::min<int64_t>(length, INT32_MAX), std::memory_order_release);
        // The announced body and its terminator, in one piece from the start.
        if (length < HTTP_PREGROW_LIMIT && length + 1 > request->m_dataSize) Resize(request, (int32_t)length + 1);
    }
    // Progress maps read the length, so it is in place first.
    request->m_status.store(eHttpStatus_Receiving, std::memory_order_release);
}

void OnStarting(void* user)
{
    auto* w = static_cast<WorkerState*>(user);
    w->request->m_status.store(w->sentStatus, std::memory_order_release);
}

bool OnHeader(HttpTransfer*, void* user, const char* bytes, size_t n)
{
    auto* w = static_cast<WorkerState*>(user);
    // Every response (a redirect, an interim one) starts with its status line;
    // only the last response's headers are kept.
    if (n >= 5 && std::memcmp(bytes, "HTTP/", 5) == 0) w->rawHeaders.clear();
    if (w->rawHeaders.size() + n > kMaxHeaderBlock) return false;
    w->rawHeaders.append(bytes, n);
    return true;
}

bool OnBody(HttpTransfer* transfer, void* user, const char* bytes, size_t n)
{
    auto* w = static_cast<WorkerState*>(user);
    HTTP_REQ_CONTEXT_FULL* request = w->request;
    if (request->m_abort.load(std::memory_order_relaxed)) return false;
    if (!w->started) ResponseStarted(transfer, *w);
    if (!Reserve(request, n)) return false;
    const int32_t received = request->m_received.load(std::memory_order_relaxed);
    std::memcpy(request->m_data + received, bytes, n);
    request->m_received.store(received + (int32_t)n, std::memory_order_release);
    return true;
}

// Asked while the transfer runs; once the record is marked ended (the handle
// is being released) there is nothing left to give up.
bool OnProgress(void* user)
{
    const HTTP_REQ_CONTEXT_FULL* request = static_cast<WorkerState*>(user)->request;
    return !request || !request->m_abort.load(std::memory_order_relaxed);
}

// The request is finished with: the main thread may reap it from here on.
// The claim goes first, so a thread is never counted busy for a request the
// main thread has already reaped.
void Finish(WorkerState& w)
{
    HTTP_REQ_CONTEXT_FULL* request = w.request;
    w.request = nullptr;
    w.claim->store(false, std::memory_order_release);
    MarkEnded(request);
}

// A reply without a body still has its status and headers. The record is
// done with once the outcome is stored: releasing the connection does not
// hold back the result.
void OnEnded(HttpTransfer* transfer, void* user, const HttpTransferError* failure)
{
    auto* w = static_cast<WorkerState*>(user);
    if (!w->started && HttpTransfer_ResponseCode(transfer) != 0) ResponseStarted(transfer, *w);
    if (failure) SetError(w->request, failure->function.c_str(), failure->message.c_str());
    Finish(*w);
}

bool HasHeader(const char* headerText, const char* key)
{
    const size_t n = std::strlen(key);
    for (const char* line = headerText; line && *line;) {
        if (Text_CompareNoCaseN(line, key, n) == 0 && line[n] == ':') return true;
        const char* end = std::strstr(line, "\r\n");
        line = end ? end + 2 : nullptr;
    }
    return false;
}

// The script's own header lines, as given.
void AddScriptHeaders(const char* headerText, std::vector<std::string>& headers)
{
    for (const char* line = headerText; line && *line;) {
        const char* end = std::strstr(line, "\r\n");
        const size_t n = end ? (size_t)(end - line) : std::strlen(line);
        std::string one(line, n);
        // The library states the length of the body it really sends.
        if (Text_CompareNoCaseN(one.c_str(), "Content-Length:", 15) == 0) one.clear();
        // A header with an empty value is sent empty, not dropped.
        if (one.size() >= 2 && one.compare(one.size() - 2, 2, ": ") == 0) one.replace(one.size() - 2, 2, ";");
        if (!one.empty()) headers.push_back(one);
        line = end ? end + 2 : nullptr;
    }
}

// The request's method, headers and body as the transfer sends them, and the
// status it reaches once sent.
int32_t DescribeTransfer(HTTP_REQ_CONTEXT_FULL* request, HttpTransferSpec& spec)
{
    spec.url = request->m_url ? request->m_url : "";
    spec.userAgent = "Ludaxis HTTP";
    spec.connectTimeoutSeconds = HTTP_CONNECT_TIMEOUT_SECONDS;
    spec.maxRedirects = HTTP_MAX_REDIRECTS;
    spec.receivePiece = HTTP_READ_PIECE;
    std::vector<std::string>& headers = spec.headerLines;
    // A body goes out at once, never after an interim "continue" reply.
    headers.push_back("Expect:");
    switch (request->m_kind) {
    case eHttpKind_Get:
        headers.push_back("Accept:");
        spec.mode = HTTP_SEND_GET;
        return eHttpStatus_Sent;
    case eHttpKind_Post:
        headers.push_back("Content-Type: application/x-www-form-urlencoded");
        spec.mode = HTTP_SEND_BODY;
        spec.bodyLength = std::max(0, request->m_bodyLength);
        spec.body = request->m_body;
        return eHttpStatus_Sent;
    case eHttpKind_Request: break;
    }
    const char* method = request->m_method ? request->m_method : "GET";
    const bool isGet = std::strcmp(method, "GET") == 0;
    const bool isHead = std::strcmp(method, "HEAD") == 0;
    if (isGet) headers.push_back("Accept:");
    AddScriptHeaders(request->m_headerText, headers);
    const bool hasBody = request->m_bodyLength > 0 || (request->m_bodyLength == 0 && !isGet);
    if (isHead) {
        spec.mode = HTTP_SEND_HEAD;
    } else if (hasBody) {
        // The library adds no content type the script did not ask for.
        if (!HasHeader(request->m_headerText, "Content-Type")) headers.push_back("Content-Type:");
        spec.mode = HTTP_SEND_BODY;
        spec.bodyLength = request->m_bodyLength;
        spec.body = request->m_body;
        if (std::strcmp(method, "POST") != 0) spec.customMethod = method;
    } else if (isGet) {
        spec.mode = HTTP_SEND_GET;
    } else {
        spec.mode = HTTP_SEND_NONE;
        spec.customMethod = method;
    }
    return isGet ? eHttpStatus_Sent : std::strcmp(method, "POST") == 0 ? eHttpStatus_PostSent : eHttpStatus_Created;
}

// One transfer from start to end. The record is the worker's alone until it
// is marked ended, which this does (when the transfer has run, as soon as its
// outcome is known).
void Http_Worker(HTTP_REQ_CONTEXT_FULL* request, std::atomic<bool>* claim, HttpConnection* connection)
{
    WorkerState w{request, claim, std::string(), false, eHttpStatus_Sent};
    if (s_failNextHandle.exchange(false)) {
        SetError(request, "curl_easy_init", "the connection handle cannot be made");
        Finish(w);
        return;
    }
    HttpTransferSpec spec;
    w.sentStatus = DescribeTransfer(request, spec);
    HttpTransferReceiver receiver;
    receiver.user = &w;
    receiver.starting = OnStarting;
    receiver.headerLine = OnHeader;
    receiver.bodyPiece = OnBody;
    receiver.goOn = OnProgress;
    receiver.ended = OnEnded;
    HttpTransferError error;
    const bool ok = HttpTransfer_Run(spec, receiver, &error, connection);
    // A transfer that never started did not reach OnEnded.
    if (w.request) {
        if (!ok) SetError(request, error.function.c_str(), error.message.c_str());
        Finish(w);
    }
}

// A loop that starts its next request as soon as it has the result of the
// last one hands it over within microseconds of the result: a thread that
// looks out for that a short while, giving way to whatever else is ready to
// run, takes it without going to sleep and being woken (which on a virtual
// machine can cost tens of microseconds on each side).
constexpr std::chrono::microseconds kHandOverWatch{100};

void AwaitNextClaim(const PoolThread* self)
{
    const auto until = std::chrono::steady_clock::now() + kHandOverWatch;
    while (!self->claimed.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

// A worker thread: runs the requests it is handed until it is told to quit,
// on one library handle kept from request to request.
void PoolLoop(PoolThread* self)
{
    WorkerPool& pool = Pool();
    // Without one (no memory) every transfer makes its own handle.
    HttpConnection* connection = HttpConnection_New();
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (;;) {
        self->wake.wait(lock, [self] { return self->job || self->quit; });
        HTTP_REQ_CONTEXT_FULL* request = self->job;
        if (!request) break;
        self->job = nullptr;
        lock.unlock();
        Http_Worker(request, &self->claimed, connection);
        AwaitNextClaim(self);
        lock.lock();
    }
    lock.unlock();
    HttpConnection_Free(connection);
}

// Hands the request to a free thread, making one when none is free; false
// (with the reason) when no thread can be made.
bool RunOnPool(HTTP_REQ_CONTEXT_FULL* request, std::string* error)
{
    WorkerPool& pool = Pool();
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (int i = 0; i < pool.count; ++i) {
        PoolThread& t = pool.threads[i];
        if (t.claimed.load(std::memory_order_acquire)) continue;
        t.claimed.store(true, std::memory_order_relaxed);
        t.job = request;
        // Woken after the lock is let go: a thread woken at once would
        // otherwise wake only to wait for the lock (a second wake).
        lock.unlock();
        t.wake.notify_one();
        return true;
    }
    if (pool.count >= HTTP_MAX_WORKERS) {
        *error = "no worker thread is free";
        return false;
    }
    PoolThread& t = pool.threads[pool.count];
    t.claimed.store(true, std::memory_order_relaxed);
    t.job = request;
    t.quit = false;
    try {
        t.thread = std::thread(PoolLoop, &t);
    } catch (const std::system_error& e) {
        t.job = nullptr;
        t.claimed.store(false, std::memory_order_relaxed);
        *error = e.what();
        return false;
    }
    ++pool.count;
    return true;
}

// Ends every worker thread; their transfers have all ended.
void StopPool()
{
    WorkerPool& pool = Pool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        for (int i = 0; i < pool.count; ++i) {
            pool.threads[i].quit = true;
            pool.threads[i].wake.notify_one();
        }
    }
    for (int i = 0; i < pool.count; ++i) pool.threads[i].thread.join();
    std::lock_guard<std::mutex> lock(pool.mutex);
    for (int i = 0; i < pool.count; ++i) pool.threads[i].quit = false;
    pool.count = 0;
}

// A request whose worker never ran completes as failed, so it still answers.
void FailToStart(HTTP_REQ_CONTEXT_FULL* request, const char* message)
{
    g_DebugConsole->Output("Create Http Thread: %s\n", message);
    SetError(request, "Create Http Thread", message);
    MarkEnded(request);
    request->m_status.store(eHttpStatus_Complete, std::memory_order_release);
}

int32_t WaitingStatus(HttpRequestKind kind)
{
    switch (kind) {
    case eHttpKind_Post: return eHttpStatus_WaitingPost;
    case eHttpKind_Request: return eHttpStatus_WaitingRequest;
    default: return eHttpStatus_WaitingGet;
    }
}

// Makes the record (linked at the head) and starts it, or leaves it waiting.
int32_t Start(HTTP_REQ_CONTEXT_FULL* request)
{
    const int32_t id = request->m_id;
    if (!OpenSession()) {
        FailToStart(request, "the HTTP library cannot be opened");
        return id;
    }
    if (!Http_StartThread(request)) request->m_status.store(WaitingStatus(request->m_kind));
    return id;
}

// ================================================================ result maps

void AddReal(CDS_Map* map, const char* key, double value) { map->AddNamed(key, value); }

// The map takes its own reference to the record.
void AddString(CDS_Map* map, const char* key, StringRef* record)
{
    RValue k, v;
    k.flags = 0;
    RValue_InitString(&k, key);
    RValue_SetUndefined(&v);
    RValue_SetStringRecord(&v, record);
    map->Add(&k, &v);
    RValue_Free(&k);
    RValue_Free(&v);
}

void AddText(CDS_Map* map, const char* key, const char* text, size_t length)
{
    StringRef* record = StringRef_CreateCopyN(text ? text : "", text ? length : 0);
    AddString(map, key, record);
    StringRef_Unref(record);
}

// A new map for an event (its index in *asyncMap).
CDS_Map* NewEventMap(int32_t* asyncMap)
{
    MutexLock lock(Ds_Mutex());
    *asyncMap = DsMap_NewIndex();
    return DsMap_Get(*asyncMap);
}

// The entries every final map shares.
void AddCommon(CDS_Map* map, HTTP_REQ_CONTEXT* request)
{
    AddReal(map, "id", request->m_id);
    const char* url = request->m_url ? request->m_url : "";
    AddText(map, "url", url, std::strlen(url));
    AddReal(map, "http_status", request->m_httpStatus.load(std::memory_order_acquire));
    AddReal(map, "response_headers", request->m_headerMap);
}

bool Failed(HTTP_REQ_CONTEXT* request)
{
    // Every HTTP record is a full one; other producers never use these results.
    return static_cast<HTTP_REQ_CONTEXT_FULL*>(request)->m_failed;
}

struct BufferTarget {
    int32_t index;
    uint32_t stamp;
};

}  // namespace

// ================================================================ records

HTTP_REQ_CONTEXT_FULL::HTTP_REQ_CONTEXT_FULL(HttpRequestKind kind, const char* url,
                                             HttpCompletionCallback completion, HttpCleanupCallback cleanup,
                                             void* userData)
    : HTTP_REQ_CONTEXT(url, 0, completion, cleanup, userData, false), m_kind(kind)
{
}

HTTP_REQ_CONTEXT_FULL::~HTTP_REQ_CONTEXT_FULL()
{
    if (m_method) LX_FREE(m_method);
    if (m_headerText) LX_FREE(m_headerText);
    if (m_body) LX_FREE(m_body);
    if (m_errorText) LX_FREE(m_errorText);
}

// ================================================================ starting

int32_t Http_StartGet(const char* url, HttpCompletionCallback completion, HttpCleanupCallback cleanup,
                      void* userData)
{
    MutexLock lock(Http_Mutex());
    return Start(new HTTP_REQ_CONTEXT_FULL(eHttpKind_Get, url, completion, cleanup, userData));
}

int32_t Http_StartPost(const char* url, const char* body, HttpCompletionCallback completion,
                       HttpCleanupCallback cleanup, void* userData)
{
    MutexLock lock(Http_Mutex());
    auto* request = new HTTP_REQ_CONTEXT_FULL(eHttpKind_Post, url, completion, cleanup, userData);
    const size_t n = body ? std::strlen(body) : 0;
    request->m_body = reinterpret_cast<uint8_t*>(CopyBytes(body ? body : "", n));
    request->m_bodyLength = (int32_t)std::min<size_t>(n, INT32_MAX);
    return Start(request);
}

int32_t Http_StartRequest(const char* url, const char* method, const char* headerText, const void* body,
                          int32_t bodyLength, HttpCompletionCallback completion, HttpCleanupCallback cleanup,
                          void* userData)
{
    MutexLock lock(Http_Mutex());
    auto* request = new HTTP_REQ_CONTEXT_FULL(eHttpKind_Request, url, completion, cleanup, userData);
    request->m_method = CopyText(method ? method : "GET");
    request->m_headerText = CopyText(headerText);
    if (body) {
        const size_t n = bodyLength < 0 ? std::strlen(static_cast<const char*>(body)) : (size_t)bodyLength;
        request->m_body = reinterpret_cast<uint8_t*>(CopyBytes(body, n));
        request->m_bodyLength = (int32_t)std::min<size_t>(n, INT32_MAX);
    }
    return Start(request);
}

bool Http_StartThread(HTTP_REQ_CONTEXT_FULL* request)
{
    if (s_workerCount >= HTTP_MAX_WORKERS) return false;
    if (s_failNextThread) {
        s_failNextThread = false;
        FailToStart(request, "the worker thread cannot be created");
        return true;
    }
    std::string error;
    if (!RunOnPool(request, &error)) {
        FailToStart(request, error.c_str());
        return true;
    }
    s_workers[s_workerCount].request = request;
    ++s_workerCount;
    return true;
}

void Http_PollThreads()
{
    for (int i = 0; i < s_workerCount; ++i) {
        HttpWorker& worker = s_workers[i];
        HTTP_REQ_CONTEXT_FULL* request = worker.request;
        if (!request->m_ended.load(std::memory_order_acquire)) continue;
        if (request->m_errorText && s_reportErrors) g_DebugConsole->Output("HttpError:%s\n", request->m_errorText);
        request->m_status.store(eHttpStatus_Complete, std::memory_order_release);
        // The last entry moves into this slot; it is looked at next pass.
        --s_workerCount;
        if (i != s_workerCount) worker.request = s_workers[s_workerCount].request;
        s_workers[s_workerCount].request = nullptr;
    }
    // Waiting requests take the free places, oldest first.
    while (s_workerCount < HTTP_MAX_WORKERS && Http_StartPending()) {
    }
}

bool Http_StartPending()
{
    MutexLock lock(Http_Mutex());
    // Records are linked at the head: the last waiting one is the oldest.
    HTTP_REQ_CONTEXT* oldest = nullptr;
    for (HTTP_REQ_CONTEXT* r = Async_RequestListHead(); r; r = r->m_next) {
        const int32_t status = r->m_status.load(std::memory_order_relaxed);
        if (r->m_live && status >= eHttpStatus_WaitingPost && status <= eHttpStatus_WaitingRequest) oldest = r;
    }
    if (!oldest) return false;
    oldest->m_status.store(eHttpStatus_Created);
    if (!Http_StartThread(static_cast<HTTP_REQ_CONTEXT_FULL*>(oldest))) {
        oldest->m_status.store(WaitingStatus(static_cast<HTTP_REQ_CONTEXT_FULL*>(oldest)->m_kind));
        return false;
    }
    return true;
}

int Http_WorkerCount() { return s_workerCount; }

bool Http_WaitForWorkers(int64_t microseconds)
{
    // The table is the main thread's; only the flags are shared.
    auto anyEnded = [] {
        for (int i = 0; i < s_workerCount; ++i)
            if (s_workers[i].request->m_ended.load(std::memory_order_acquire)) return true;
        return false;
    };
    if (s_workerCount == 0) return false;
    EndSignal& s = Ends();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.ended.wait_for(lock, std::chrono::microseconds(microseconds > 0 ? microseconds : 0), anyEnded);
}

void Http_StopAll()
{
    for (int i = 0; i < s_workerCount; ++i) s_workers[i].request->m_abort.store(true);
    {
        EndSignal& s = Ends();
        std::unique_lock<std::mutex> lock(s.mutex);
        s.ended.wait(lock, [] {
            for (int i = 0; i < s_workerCount; ++i)
                if (!s_workers[i].request->m_ended.load(std::memory_order_acquire)) return false;
            return true;
        });
    }
    for (int i = 0; i < s_workerCount; ++i) {
        s_workers[i].request->m_status.store(eHttpStatus_Complete);
        s_workers[i].request = nullptr;
    }
    s_workerCount = 0;
    StopPool();
    if (s_sessionOpen) HttpTransfer_CloseSession();
    s_sessionOpen = false;
    s_sessionFailed = false;
}

// ================================================================ headers

void Http_ParseHeaders(HTTP_REQ_CONTEXT* request, const char* rawHeaders)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = DsMap_Get(request->m_headerMap);
    if (!map || !rawHeaders) return;
    for (const char* line = rawHeaders; *line;) {
        const size_t n = std::strcspn(line, "\r\n");
        if (n > 0) {
            const std::string text(line, n);
            const size_t colon = text.find(": ");
            if (colon != std::string::npos) {
                const std::string key = text.substr(0, colon);
                const std::string value = text.substr(colon + 2);
                AddText(map, key.c_str(), value.c_str(), value.size());
            }
        }
        line += n;
        while (*line == '\r' || *line == '\n') ++line;
    }
}

// ================================================================ maps

int32_t Http_ProgressMap(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncMap)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = NewEventMap(asyncMap);
    AddReal(map, "id", request->m_id);
    AddReal(map, "status", 1);
    const char* url = request->m_url ? request->m_url : "";
    AddText(map, "url", url, std::strlen(url));
    AddReal(map, "contentLength", request->m_contentLength.load(std::memory_order_acquire));
    AddReal(map, "sizeDownloaded", request->m_received.load(std::memory_order_acquire));
    return ASYNC_EVENT_HTTP;
}

StringRef* Http_TakeReplyText(HTTP_REQ_CONTEXT* request)
{
    const int32_t received = request->m_received.load(std::memory_order_acquire);
    char* bytes = reinterpret_cast<char*>(request->m_data);
    const size_t length = bytes && received > 0 ? strnlen(bytes, (size_t)received) : 0;
    // The buffer itself when the text and its terminator fill most of it (a
    // buffer sized from the announced length is filled exactly): a whole
    // body is then never copied, and the string holds little it does not use.
    const size_t used = length + 1;
    if (length > 0 && used <= (size_t)request->m_dataSize && (size_t)request->m_dataSize - used <= length / 2) {
        bytes[length] = 0;
        StringRef* record = StringRef_TakeText(bytes, length);
        request->m_data = nullptr;
        request->m_dataSize = 0;
        return record;
    }
    return StringRef_CreateCopyN(bytes ? bytes : "", length);
}

int32_t Http_StringResult(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncMap)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = NewEventMap(asyncMap);
    AddCommon(map, request);
    const int32_t received = request->m_received.load(std::memory_order_acquire);
    StringRef* text = Http_TakeReplyText(request);
    AddString(map, "result", text);
    StringRef_Unref(text);
    AddReal(map, "status", received > 0 && !Failed(request) ? 0 : -1);
    return ASYNC_EVENT_HTTP;
}

int32_t Http_FileResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap)
{
    const char* name = static_cast<const char*>(userData);
    const int32_t received = request->m_received.load(std::memory_order_acquire);
    // A failed transfer leaves the file as it was rather than cut short.
    const bool written = !Failed(request) && name && name[0] &&
                         LoadSave_WriteSaveFile(name, request->m_data, (size_t)received);
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = NewEventMap(asyncMap);
    AddCommon(map, request);
    AddText(map, "result", name ? name : "", name ? std::strlen(name) : 0);
    AddReal(map, "status", written ? 0 : -1);
    return ASYNC_EVENT_HTTP;
}

int32_t Http_BufferResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap)
{
    const BufferTarget* target = static_cast<const BufferTarget*>(userData);
    const int32_t received = request->m_received.load(std::memory_order_acquire);
    // The buffer must still be the one the request was made for.
    IBuffer* buffer = target && Buffer_Stamp(target->index) == target->stamp ? Buffer_Get(target->index) : nullptr;
    int32_t position = 0;
    if (buffer && received > 0) {
        const bool grows = buffer->m_Type == eBuffer_Grow || buffer->m_Size <= 0;
        const int32_t end = Buffer_CopyMemory(buffer, request->m_data, received, 0, received, buffer->m_Position,
                                              grows, buffer->m_Type == eBuffer_Wrap, false);
        if (end >= 0) {
            buffer->m_Position = end;
            position = end;
        }
    }
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = NewEventMap(asyncMap);
    AddCommon(map, request);
    AddReal(map, "result", position);
    AddReal(map, "contentLength", received);
    AddReal(map, "sizeDownloaded", received);
    AddReal(map, "status", received > 0 && buffer && !Failed(request) ? 0 : -1);
    return ASYNC_EVENT_HTTP;
}

void Http_FileCleanup(HTTP_REQ_CONTEXT* request)
{
    if (request->m_userData) LX_FREE(request->m_userData);
    request->m_userData = nullptr;
}

void Http_BufferCleanup(HTTP_REQ_CONTEXT* request)
{
    if (request->m_userData) LX_FREE(request->m_userData);
    request->m_userData = nullptr;
}

void* Http_NewBufferTarget(int32_t bufferIndex)
{
    auto* target = static_cast<BufferTarget*>(LX_ALLOC(sizeof(BufferTarget)));
    target->index = bufferIndex;
    target->stamp = Buffer_Stamp(bufferIndex);
    return target;
}

void Http_SetReportErrors() { s_reportErrors = true; }
bool Http_ReportsErrors() { return s_reportErrors; }

void Http_FailNextThreadForTest() { s_failNextThread = true; }
void Http_FailNextHandleForTest() { s_failNextHandle.store(true); }
