#include "platform/Platform_Http.h"

#include <curl/curl.h>

#include <new>

struct HttpTransfer {
    CURL* handle;
    const HttpTransferReceiver* receiver;
};

namespace {
void Fail(HttpTransferError* error, const char* function, const char* message)
{
    if (!error) return;
    error->function = function;
    error->message = message;
}

size_t OnHeader(char* bytes, size_t size, size_t count, void* user)
{
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    if (t->receiver->headerLine && !t->receiver->headerLine(t, t->receiver->user, bytes, n)) return 0;
    return n;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user)
{
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    if (t->receiver->bodyPiece && !t->receiver->bodyPiece(t, t->receiver->user, bytes, n)) return 0;
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<HttpTransfer*>(user);
    return t->receiver->goOn && !t->receiver->goOn(t->receiver->user) ? 1 : 0;
}

// The URL in the library's parsed form; a URL with spaces has them encoded.
// Null (with the error stored) when it cannot be parsed.
CURLU* CrackUrl(const char* text, HttpTransferError* error)
{
    CURLU* url = curl_url();
    if (!url) {
        Fail(error, "curl_url", "out of memory");
        return nullptr;
    }
    const CURLUcode rc = curl_url_set(url, CURLUPART_URL, text ? text : "", CURLU_ALLOW_SPACE);
    if (rc != CURLUE_OK) {
        Fail(error, "curl_url_set", curl_url_strerror(rc));
        curl_url_cleanup(url);
        return nullptr;
    }
    return url;
}

void SetMode(CURL* handle, const HttpTransferSpec& spec)
{
    switch (spec.mode) {
    case HTTP_SEND_GET: curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L); break;
    case HTTP_SEND_HEAD: curl_easy_setopt(handle, CURLOPT_NOBODY, 1L); break;
    case HTTP_SEND_BODY:
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, spec.bodyLength);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, spec.body ? static_cast<const char*>(spec.body) : "");
        break;
    case HTTP_SEND_NONE: break;
    }
    if (spec.customMethod) curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, spec.customMethod);
}

bool Perform(CURL* handle, CURLU* url, const HttpTransferSpec& spec, HttpTransfer* t, HttpTransferError* error)
{
    char errorBuffer[CURL_ERROR_SIZE];
    errorBuffer[0] = 0;
    curl_easy_setopt(handle, CURLOPT_CURLU, url);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, spec.userAgent);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, spec.maxRedirects);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, spec.connectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, spec.receivePiece);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, t);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_slist* headers = nullptr;
    for (const std::string& line : spec.headerLines) headers = curl_slist_append(headers, line.c_str());
    SetMode(handle, spec);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    if (t->receiver->starting) t->receiver->starting(t->receiver->user);

    const CURLcode rc = curl_easy_perform(handle);
    HttpTransferError unasked;
    HttpTransferError* failure = rc == CURLE_OK ? nullptr : error ? error : &unasked;
    if (failure) Fail(failure, "curl_easy_perform", errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    if (t->receiver->ended) t->receiver->ended(t, t->receiver->user, failure);
    curl_slist_free_all(headers);
    return rc == CURLE_OK;
}
}  // namespace

bool HttpTransfer_OpenSession(std::string* message)
{
    const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc == CURLE_OK) return true;
    if (message) *message = curl_easy_strerror(rc);
    return false;
}

void HttpTransfer_CloseSession() { curl_global_cleanup(); }

struct HttpConnection {
    CURL* handle = nullptr;  // made on the first transfer
};

HttpConnection* HttpConnection_New() { return new (std::nothrow) HttpConnection(); }

void HttpConnection_Free(HttpConnection* connection)
{
    if (!connection) return;
    if (connection->handle) curl_easy_cleanup(connection->handle);
    delete connection;
}

bool HttpTransfer_Run(const HttpTransferSpec& spec, const HttpTransferReceiver& receiver, HttpTransferError* error,
                      HttpConnection* connection)
{
    CURL* handle = connection ? connection->handle : nullptr;
    if (!handle) handle = curl_easy_init();
    if (!handle) {
        Fail(error, "curl_easy_init", "the connection handle cannot be made");
        return false;
    }
    if (connection) connection->handle = handle;
    CURLU* url = CrackUrl(spec.url, error);
    bool ok = false;
    if (url) {
        HttpTransfer t{handle, &receiver};
        ok = Perform(handle, url, spec, &t, error);
        // Every option goes back to its default at once: the kept handle then
        // holds no pointer to this transfer's URL, headers, body or buffers.
        if (connection) curl_easy_reset(handle);
        curl_url_cleanup(url);
    }
    if (!connection) curl_easy_cleanup(handle);
    return ok;
}

long HttpTransfer_ResponseCode(HttpTransfer* transfer)
{
    long code = 0;
    if (!transfer || curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) code = 0;
    return code;
}

int64_t HttpTransfer_ContentLength(HttpTransfer* transfer)
{
    curl_off_t length = -1;
    if (!transfer || curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return length >= 0 ? static_cast<int64_t>(length) : -1;
}
