#include "gamedata/Loader_Wad.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/Console.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/Runner_Settings.h"

uint8_t* g_WadBase = nullptr;
size_t g_WadSize = 0;

namespace {
// The first failure of the load and where the end of the process goes.
struct LoaderState {
    char failure[1024] = {};
    bool failed = false;
    LoaderExitHandler exitHandler = nullptr;
};
LoaderState s_loader;
LoaderHooks s_hooks;
}  // namespace

bool IsWadPointer(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return g_WadBase && b >= g_WadBase && b < g_WadBase + g_WadSize;
}

bool Loader_Fail(const char* tag, uint64_t offset, const char* fmt, ...)
{
    if (s_loader.failed) return false;
    s_loader.failed = true;
    char why[768];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(why, sizeof why, fmt, ap);
    va_end(ap);
    snprintf(s_loader.failure, sizeof s_loader.failure, "chunk %s at offset %llu: %s", tag, (unsigned long long)offset,
             why);
    return false;
}

bool Loader_Failed() { return s_loader.failed; }
const char* Loader_FailureText() { return s_loader.failed ? s_loader.failure : ""; }
void Loader_ClearFailure()
{
    s_loader.failed = false;
    s_loader.failure[0] = 0;
}

void Loader_SetExitHandler(LoaderExitHandler handler) { s_loader.exitHandler = handler; }

void Loader_SetHooks(const LoaderHooks* hooks) { s_hooks = hooks ? *hooks : LoaderHooks{}; }
const LoaderHooks& Loader_Hooks() { return s_hooks; }

void Loader_Abort()
{
    std::string text = std::string("The game data file is damaged: ") + Loader_FailureText();
    g_MainConsole->Output("%s\n", text.c_str());
    Platform_ShowMessageBox(text.c_str());
    Loader_Exit(1);
}

void Loader_Exit(int exitCode)
{
    if (g_SubGame) {
        if (s_hooks.endSubGame) s_hooks.endSubGame();
        return;
    }
    if (s_loader.exitHandler) {
        s_loader.exitHandler(exitCode);
        return;
    }
    fflush(stdout);
    exit(exitCode);
}

bool Chunk_Word(const WadChunk& c, uint64_t at, uint32_t* out)
{
    if (at > c.length || c.length - at < 4)
        return Loader_Fail(c.tag, c.offset + at, "a field runs past the end of the chunk (%u bytes)", c.length);
    *out = Wad_Read32(c.content + at);
    return true;
}

bool Wad_Text(const WadChunk& c, uint64_t fieldAt, uint32_t offset, const char** out)
{
    *out = nullptr;
    if (offset == 0) return true;
    if (offset >= g_WadSize)
        return Loader_Fail(c.tag, c.offset + fieldAt, "text offset %u is outside the file", offset);
    if (!memchr(g_WadBase + offset, 0, g_WadSize - offset))
        return Loader_Fail(c.tag, c.offset + fieldAt, "text at offset %u has no end", offset);
    *out = reinterpret_cast<const char*>(g_WadBase + offset);
    return true;
}

bool Wad_Record(const WadChunk& c, uint64_t fieldAt, uint32_t offset, uint64_t size, uint8_t** out)
{
    if (offset == 0 || !Wad_Holds(offset, size))
        return Loader_Fail(c.tag, c.offset + fieldAt, "record offset %u (%llu bytes) is outside the file", offset,
                           (unsigned long long)size);
    *out = g_WadBase + offset;
    return true;
}

bool Chunk_Table(const WadChunk& c, uint64_t at, uint32_t n, uint64_t entryBytes)
{
    if (at > c.length || (uint64_t)n * entryBytes > c.length - at)
        return Loader_Fail(c.tag, c.offset + (at >= 4 ? at - 4 : at), "count %u is larger than the chunk can hold", n);
    return true;
}

bool Wad_ListChunks(uint8_t* image, size_t size, WadChunk** chunks, int32_t* count)
{
    *chunks = nullptr;
    *count = 0;
    if (!image || size < 8)
        return Loader_Fail("FORM", 0, "the file is %zu bytes, too short for a container", size);
    const uint64_t formLength = Wad_Read32(image + 4);
    if (formLength + 8 != size)
        return Loader_Fail("FORM", 4, "the file is %zu bytes but its length word says %llu", size,
                           (unsigned long long)(formLength + 8));
    // First pass: check every chunk head and count the chunks.
    int32_t n = 0;
    size_t at = 8;
    while (at < size) {
        char tag[5] = {0};
        const size_t tagBytes = size - at < 4 ? size - at : 4;
        for (size_t i = 0; i < tagBytes; ++i) {
            const char ch = static_cast<char>(image[at + i]);
            tag[i] = (ch >= 32 && ch < 127) ? ch : '?';
        }
        if (size - at < 8) return Loader_Fail(tag, at, "the chunk head runs past the end of the file");
        const uint32_t length = Wad_Read32(image + at + 4);
        if (length > size - at - 8) return Loader_Fail(tag, at + 4, "length %u runs past the end of the file", length);
        at += 8 + (size_t)length;
        ++n;
    }
    WadChunk* list = static_cast<WadChunk*>(LX_ALLOC(sizeof(WadChunk) * (size_t)(n ? n : 1)));
    at = 8;
    for (int32_t i = 0; i < n; ++i) {
        WadChunk& c = list[i];
        for (size_t k = 0; k < 4; ++k) {
            const char ch = static_cast<char>(image[at + k]);
            c.tag[k] = (ch >= 32 && ch < 127) ? ch : '?';
        }
        c.tag[4] = 0;
        c.length = Wad_Read32(image + at + 4);
        c.offset = static_cast<uint32_t>(at + 8);
        c.content = image + at + 8;
        at += 8 + (size_t)c.length;
    }
    *chunks = list;
    *count = n;
    return true;
}
