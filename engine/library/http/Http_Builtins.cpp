#include "library/http/Http_Builtins.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/IBuffer.h"
#include "library/file/LoadSave.h"
#include "library/http/Http_Client.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/RValue_Text.h"

namespace {

// Only web addresses are fetched: the scheme is compared byte for byte.
bool UrlAllowed(const char* url)
{
    return url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

// The text form of a header key or value (strings as they are, other values
// as string() prints them).
std::string ValueText(const RValue* v)
{
    if (const char* text = RValue_GetStringText(v)) return text;
    if ((v->kind & MASK_KIND_RVALUE) == VALUE_STRING) return std::string();
    size_t capacity = 16;
    char* buffer = static_cast<char*>(LX_ALLOC(capacity));
    char* pos = buffer;
    RValue_AppendText(&pos, &buffer, &capacity, v);
    std::string text(buffer, (size_t)(pos - buffer));
    LX_FREE(buffer);
    return text;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The header lines of a map, in its iteration order; the value of an entry
// keyed exactly "Content-Length" is also the declared length. False when a
// key or value holds a line break (it would start a header of its own).
bool BuildHeaderText(int32_t mapId, std::string* text, int32_t* declaredLength)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = DsMap_Get(mapId);
    if (!map) return true;
    bool ok = true;
    map->ForEachEntry([&](CDS_MapEntry* e) {
        const std::string key = ValueText(&e->key);
        const std::string value = ValueText(&e->value);
        if (HasLineBreak(key) || HasLineBreak(value)) {
            ok = false;
            return false;
        }
        *text += key + ": " + value + "\r\n";
        if (key == "Content-Length") *declaredLength = std::atoi(value.c_str());
        return true;
    });
    return ok;
}

char* CopyText(const std::string& text)
{
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void F_HttpGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "http_get"));
    Result_SetReal(result, -1);
    const char* url = Arg_GetString(args, 0);
    if (!UrlAllowed(url)) return;
    Http_SetReportErrors();
    Result_SetReal(result, Http_StartGet(url, Http_StringResult, nullptr, nullptr));
}

void F_HttpGetFile(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "http_get_file"));
    Result_SetReal(result, -1);
    const char* url = Arg_GetString(args, 0);
    if (!UrlAllowed(url)) return;
    const std::string url0 = url;  // the next argument may reuse the scratch text
    const char* name = Arg_GetString(args, 1);
    const std::string resolved = LoadSave_SaveName(name ? name : "");
    if (!resolved.empty()) File_CreateFolderOf(resolved.c_str());
    Http_SetReportErrors();
    Result_SetReal(result, Http_StartGet(url0.c_str(), Http_FileResult, Http_FileCleanup, CopyText(resolved)));
}

void F_HttpPostString(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "http_post_string"));
    Result_SetReal(result, -1);
    const char* url = Arg_GetString(args, 0);
    if (!UrlAllowed(url)) return;
    const std::string url0 = url;
    const char* body = Arg_GetString(args, 1);
    Http_SetReportErrors();
    Result_SetReal(result, Http_StartPost(url0.c_str(), body ? body : "", Http_StringResult, nullptr, nullptr));
}

void F_HttpRequest(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4, "http_request"));
    Result_SetReal(result, -1);
    const char* url = Arg_GetString(args, 0);
    if (!UrlAllowed(url)) return;
    const std::string url0 = url;
    const char* methodArg = Arg_GetString(args, 1);
    const std::string method = methodArg ? methodArg : "";
    if (HasLineBreak(method)) {
        g_DebugConsole->Output("http_request: line break in the method refused\n");
        return;
    }
    std::string headers;
    int32_t declared = -1;
    if (!BuildHeaderText(Arg_GetInt32(args, 2), &headers, &declared)) {
        g_DebugConsole->Output("http_request: line break in a header refused\n");
        return;
    }

    const RValue* body = &args[3];
    const uint32_t kind = body->kind & MASK_KIND_RVALUE;
    Http_SetReportErrors();
    if (kind == VALUE_STRING) {
        const char* text = RValue_GetStringText(body);
        const int32_t id = Http_StartRequest(url0.c_str(), method.c_str(), headers.c_str(), text ? text : "", -1,
                                             Http_StringResult, nullptr, nullptr);
        Result_SetReal(result, id);
        return;
    }
    const bool numeric = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
    const int32_t index = numeric ? Arg_GetInt32(args, 3) : -1;
    IBuffer* buffer = Buffer_Get(index);
    if (buffer && buffer->m_Position == 0) {
        // No body; the reply is copied into the buffer.
        const int32_t id = Http_StartRequest(url0.c_str(), method.c_str(), headers.c_str(), nullptr, -1,
                                             Http_BufferResult, Http_BufferCleanup, Http_NewBufferTarget(index));
        Result_SetReal(result, id);
        return;
    }
    if (buffer) {
        // The body is the buffer's data: the declared length, or up to its
        // first NUL; never past the buffer's end.
        const char* data = reinterpret_cast<const char*>(buffer->m_pData);
        const int32_t size = data ? buffer->m_Size : 0;
        const int32_t length = declared >= 0 ? std::min(declared, size) : (int32_t)strnlen(data ? data : "", (size_t)size);
        const int32_t id = Http_StartRequest(url0.c_str(), method.c_str(), headers.c_str(), data ? data : "", length,
                                             Http_StringResult, nullptr, nullptr);
        Result_SetReal(result, id);
        return;
    }
    // A number naming no buffer: no body, the reply as a string.
    const int32_t id = Http_StartRequest(url0.c_str(), method.c_str(), headers.c_str(), nullptr, -1, Http_StringResult,
                                         nullptr, nullptr);
    Result_SetReal(result, id);
}

void F_HttpGetRequestCrossOrigin(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "http_get_request_crossorigin"));
    result.flags = 0;
    RValue_InitString(&result, "");
}

void F_HttpSetRequestCrossOrigin(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "http_set_request_crossorigin"));
}

const BuiltinTableRow kBuiltins[] = {
    {"http_get", F_HttpGet, 1},
    {"http_get_file", F_HttpGetFile, 2},
    {"http_post_string", F_HttpPostString, 2},
    {"http_request", F_HttpRequest, 4},
    {"http_get_request_crossorigin", F_HttpGetRequestCrossOrigin, 0},
    {"http_set_request_crossorigin", F_HttpSetRequestCrossOrigin, 1},
};

}  // namespace

void Http_RegisterBuiltins()
{
    Function_AddTable(kBuiltins, 0);
}
