#pragma once
// The HTTP client: GET, POST and free-form requests sent by worker threads
// over libcurl, one blocking transfer per thread at a time, at most eight at
// once (the threads stay for the next request); the others wait in the
// asynchronous request list, oldest first. Results reach the scripts as HTTP
// asynchronous events through the request list.
#include <atomic>
#include <cstdint>

#include "library/async/Async_Requests.h"

struct StringRef;

// A request's data buffer is made by its worker when the reply starts: the
// announced length + 1 when there is one, else this size at the first piece
// of the body. The body arrives in pieces of at most HTTP_READ_PIECE bytes
// and the buffer grows by half when a piece does not fit.
constexpr int32_t HTTP_BUFFER_START = 131072;
constexpr int32_t HTTP_READ_PIECE = 32768;
// An announced length above this does not grow the buffer ahead of the bytes:
// the buffer then grows as they arrive.
constexpr int32_t HTTP_PREGROW_LIMIT = 64 * 1024 * 1024;
constexpr int HTTP_MAX_WORKERS = 8;
constexpr int32_t HTTP_ERROR_TEXT_SIZE = 512;
constexpr long HTTP_CONNECT_TIMEOUT_SECONDS = 30;
constexpr long HTTP_MAX_REDIRECTS = 10;

enum HttpRequestKind : int32_t {
    eHttpKind_Get = 0,
    eHttpKind_Post = 1,
    eHttpKind_Request = 2,
};

// An HTTP request: the list record plus what its worker needs.
struct HTTP_REQ_CONTEXT_FULL : HTTP_REQ_CONTEXT {
    HTTP_REQ_CONTEXT_FULL(HttpRequestKind kind, const char* url, HttpCompletionCallback completion,
                          HttpCleanupCallback cleanup, void* userData);
    ~HTTP_REQ_CONTEXT_FULL() override;

    HttpRequestKind m_kind;
    char* m_method = nullptr;      // owned; free-form requests only
    char* m_headerText = nullptr;  // owned; "Key: value\r\n" lines, or null
    uint8_t* m_body = nullptr;     // owned copy of the body
    int32_t m_bodyLength = -1;     // -1: no body
    // Written by the worker, read once it has marked the record ended.
    char* m_errorText = nullptr;   // owned, HTTP_ERROR_TEXT_SIZE bytes, made on the first error
    bool m_failed = false;         // the transfer did not finish
    std::atomic<bool> m_ended{false};  // the worker has finished with the record
    std::atomic<bool> m_abort{false};  // asks the worker to give up (process end)
};

// Starts a GET / a form POST / a request with any method, headers and body
// (bodyLength -1: the body's strlen; body null: none). The record is linked at
// the head of the list and its worker started, or it waits when eight run.
// Each answers the request id.
int32_t Http_StartGet(const char* url, HttpCompletionCallback completion, HttpCleanupCallback cleanup,
                      void* userData);
int32_t Http_StartPost(const char* url, const char* body, HttpCompletionCallback completion,
                       HttpCleanupCallback cleanup, void* userData);
int32_t Http_StartRequest(const char* url, const char* method, const char* headerText, const void* body,
                          int32_t bodyLength, HttpCompletionCallback completion, HttpCleanupCallback cleanup,
                          void* userData);

// Starts the worker of a request on a free worker thread (made when none is
// free); false when eight run. A request whose thread cannot be made
// completes as failed.
bool Http_StartThread(HTTP_REQ_CONTEXT_FULL* request);
// Main thread, start of every delivery pass: reaps the workers that have
// ended (their requests become complete) and starts waiting requests while
// there is room.
void Http_PollThreads();
// Starts the oldest waiting request; false when none waits.
bool Http_StartPending();
// Workers alive.
int Http_WorkerCount();
// Asks every worker to give up, waits for them and closes the HTTP library
// (process end).
void Http_StopAll();
// Main thread: sleeps until a worker has ended (its request completes at the
// next delivery pass) or the time has passed; answers whether one has ended.
// Answers at once when one already has or none runs. A loop that only waits
// for HTTP results sleeps here between passes instead of spinning.
bool Http_WaitForWorkers(int64_t microseconds);

// Adds the lines of a raw header block that hold ": " to the request's header
// map (key before it, value after it); other lines are skipped.
void Http_ParseHeaders(HTTP_REQ_CONTEXT* request, const char* rawHeaders);

// The progress map of a receiving request; answers 62.
int32_t Http_ProgressMap(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap);
// Completion callbacks of the three result kinds; each answers 62.
// String: userData unused. File: userData is the resolved file name (owned by
// the request, freed by Http_FileCleanup). Buffer: userData from
// Http_NewBufferTarget (freed by Http_BufferCleanup).
int32_t Http_StringResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap);
// The text of a string result: the bytes received up to the first NUL, as a
// new string record (count 1). When they fill most of the data buffer the
// buffer becomes the text and the record keeps none; otherwise it is copied.
StringRef* Http_TakeReplyText(HTTP_REQ_CONTEXT* request);
int32_t Http_FileResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap);
int32_t Http_BufferResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap);
void Http_FileCleanup(HTTP_REQ_CONTEXT* request);
void Http_BufferCleanup(HTTP_REQ_CONTEXT* request);
// The user data of a buffer result: the buffer now at that index.
void* Http_NewBufferTarget(int32_t bufferIndex);

// Set by every request a script starts; once set, a failed request prints
// "HttpError:" with its error text when it is reaped.
void Http_SetReportErrors();
bool Http_ReportsErrors();

// Fault injection for tests: the next worker thread / connection handle
// cannot be made.
void Http_FailNextThreadForTest();
void Http_FailNextHandleForTest();
