#pragma once
// HTTP transfers over libcurl: one blocking transfer at a time per calling
// thread, described by the client and received through its callbacks. Only
// http and https are spoken; redirects are followed. The client keeps its
// queue, threads and limits; this layer only moves bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How the request goes out.
enum HttpSendMode {
    HTTP_SEND_GET,   // a GET without a body
    HTTP_SEND_HEAD,  // no body is asked for
    HTTP_SEND_BODY,  // the body as it is (a POST unless a method is given)
    HTTP_SEND_NONE,  // only the method given
};

struct HttpTransferSpec {
    const char* url = "";              // spaces are encoded
    const char* userAgent = "";
    long connectTimeoutSeconds = 0;
    long maxRedirects = 0;
    long receivePiece = 0;             // the largest piece handed to the body callback
    // Header lines as given: "Name: value" sends one, "Name:" keeps the
    // library from sending its own, "Name;" sends it with an empty value.
    std::vector<std::string> headerLines;
    HttpSendMode mode = HTTP_SEND_GET;
    const void* body = nullptr;        // HTTP_SEND_BODY
    long bodyLength = 0;
    const char* customMethod = nullptr;  // the method word, or null for the mode's own
};

// A running transfer, valid inside the callbacks.
struct HttpTransfer;

// What failed: the library function and its message.
struct HttpTransferError {
    std::string function;
    std::string message;
};

// The receiving side. Each callback answers false to stop the transfer.
struct HttpTransferReceiver {
    void* user = nullptr;
    // Once the URL is understood, just before the request goes out.
    void (*starting)(void* user) = nullptr;
    // Every header line of every response (a redirect, an interim one),
    // status lines included.
    bool (*headerLine)(HttpTransfer* transfer, void* user, const char* bytes, size_t n) = nullptr;
    bool (*bodyPiece)(HttpTransfer* transfer, void* user, const char* bytes, size_t n) = nullptr;
    // Asked now and then while the transfer runs.
    bool (*goOn)(void* user) = nullptr;
    // After the transfer, whatever its outcome, while its answers can still be
    // asked: `failure` is what failed, null when it finished. The URL text and
    // the body described are not read after it (only the handle is released
    // afterwards), so their owner may let them go from here on. Not called
    // when the transfer never started (no handle, a URL that cannot be parsed).
    void (*ended)(HttpTransfer* transfer, void* user, const HttpTransferError* failure) = nullptr;
};

// The library's process-wide set-up (main thread, once); false with the
// library's message.
bool HttpTransfer_OpenSession(std::string* message);
void HttpTransfer_CloseSession();

// A library handle one thread keeps for its transfers, one after another: it
// keeps the connections a server left open, its name cache and its TLS
// sessions, and saves making and releasing a handle per transfer. Every
// transfer still starts from the library's defaults: nothing set for one
// carries over to the next. Never used by two threads at once.
struct HttpConnection;
HttpConnection* HttpConnection_New();
// Closes the connections it kept (before the session closes).
void HttpConnection_Free(HttpConnection* connection);

// Runs the transfer to its end, on the kept handle when one is given (made on
// its first transfer), else on a handle of its own; false with what failed.
bool HttpTransfer_Run(const HttpTransferSpec& spec, const HttpTransferReceiver& receiver, HttpTransferError* error,
                      HttpConnection* connection = nullptr);

// The status code of the latest response (0 when none came) and its
// announced body length (-1 when not announced).
long HttpTransfer_ResponseCode(HttpTransfer* transfer);
int64_t HttpTransfer_ContentLength(HttpTransfer* transfer);
