#include "gamedata/Loader_Wad.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/Console.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Paths.h"
#include "runtime/Runner_Settings.h"

uint8_t* g_WadBase = nullptr;
size_t g_WadSize = 0;

namespace {
// The first failure of the load and where the end of the process goes.
struct LoaderState {
    char failure[1024] = {};
    bool failed = false;
    bool foreign = false;  // a whole game data file made for another program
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

bool Loader_Refuse(const char* fmt, ...)
{
    if (s_loader.failed) return false;
    s_loader.failed = true;
    s_loader.foreign = true;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(s_loader.failure, sizeof s_loader.failure, fmt, ap);
    va_end(ap);
    return false;
}

bool Loader_Failed() { return s_loader.failed; }
const char* Loader_FailureText() { return s_loader.failed ? s_loader.failure : ""; }
void Loader_ClearFailure()
{
    s_loader.failed = false;
    s_loader.foreign = false;
    s_loader.failure[0] = 0;
}

void Loader_SetExitHandler(LoaderExitHandler handler) { s_loader.exitHandler = handler; }

void Loader_SetHooks(const LoaderHooks* hooks) { s_hooks = hooks ? *hooks : LoaderHooks{}; }
const LoaderHooks& Loader_Hooks() { return s_hooks; }

void Loader_Abort()
{
    std::string text = std::string(s_loader.foreign ? "The game data file was not made for this program: "
                                                    : "The game data file is damaged: ") +
                       Loader_FailureText();
    if (*Paths_GamePath()) text = text + " (in " + Paths_GamePath() + ")";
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

uint64_t Wad_LargestFile()
{
    // Chunk offsets are 32-bit, and the image is one block with a NUL after it.
    const uint64_t block = MemoryManager::LargestBlock() - 1;
    return block < 0xFFFFFFFFull ? block : 0xFFFFFFFFull;
}

bool Wad_CheckSize(const uint8_t* head, uint64_t size)
{
    const uint64_t formLength = Wad_Read32(head + 4);
    if (formLength + 8 != size)
        return Loader_Fail("FORM", 4, "the file is %llu bytes but its length word says %llu",
                           (unsigned long long)size, (unsigned long long)(formLength + 8));
    if (size > Wad_LargestFile())
        return Loader_Fail("FORM", 4, "the file is %llu bytes, more than the loader can hold (%llu)",
                           (unsigned long long)size, (unsigned long long)Wad_LargestFile());
    return true;
}

namespace {
// The tags of the chunks this loader reads or knowingly skips.
bool IsKnownTag(const char* tag)
{
    static const char* const kTags[] = {"GEN8", "GEN7", "GENL", "OPTN", "LANG", "EXTN", "SOND", "AGRP", "AUDO",
                                        "SPRT", "BGND", "FONT", "PATH", "SCPT", "TMLN", "OBJT", "ROOM", "SHDR",
                                        "EMBI", "TGIN", "CODE", "FUNC", "TXTR", "GLOB", "TPAG", "LXEN", "STRG",
                                        "VARI", "DAFL", "HELP", "RASP", "PSPS", "STAT"};
    for (const char* k : kTags)
        if (memcmp(tag, k, 4) == 0) return true;
    return false;
}

void ReadTag(const uint8_t* image, size_t size, size_t at, char tag[5])
{
    memset(tag, 0, 5);
    const size_t tagBytes = size - at < 4 ? size - at : 4;
    for (size_t i = 0; i < tagBytes; ++i) {
        const char ch = static_cast<char>(image[at + i]);
        tag[i] = (ch >= 32 && ch < 127) ? ch : '?';
    }
}

// The chunk whose length word led the walk to a head with a tag of no chunk:
// when the walk later fails, that length word is the likelier fault.
struct Suspect {
    bool set = false;
    char tag[5] = {};
    size_t at = 0;
    uint32_t length = 0;
    char next[5] = {};
};

// The failure of the walk at a chunk head: blamed on the suspect when there
// is one.
bool BlameSuspect(const Suspect& s)
{
    return Loader_Fail(s.tag, s.at + 4, "length %u leads to \"%s\", which is no chunk head", s.length, s.next);
}
}  // namespace

bool Wad_ListChunks(uint8_t* image, size_t size, WadChunk** chunks, int32_t* count)
{
    *chunks = nullptr;
    *count = 0;
    if (!image || size < 8)
        return Loader_Fail("FORM", 0, "the file is %zu bytes, too short for a container", size);
    if (!Wad_CheckSize(image, size)) return false;
    // First pass: check every chunk head and count the chunks.
    int32_t n = 0;
    size_t at = 8;
    char previous[5] = {};
    size_t previousAt = 0;
    uint32_t previousLength = 0;
    Suspect suspect;
    while (at < size) {
        char tag[5];
        ReadTag(image, size, at, tag);
        if (n > 0 && !suspect.set && !IsKnownTag(tag)) {
            suspect = Suspect{true, {}, previousAt, previousLength, {}};
            memcpy(suspect.tag, previous, 5);
            memcpy(suspect.next, tag, 5);
        }
        if (size - at < 8) {
            if (suspect.set) return BlameSuspect(suspect);
            return Loader_Fail(tag, at, "the chunk head runs past the end of the file");
        }
        const uint32_t length = Wad_Read32(image + at + 4);
        if (length > size - at - 8) {
            if (suspect.set) return BlameSuspect(suspect);
            return Loader_Fail(tag, at + 4, "length %u runs past the end of the file", length);
        }
        memcpy(previous, tag, 5);
        previousAt = at;
        previousLength = length;
        at += 8 + (size_t)length;
        ++n;
    }
    WadChunk* list = static_cast<WadChunk*>(LX_ALLOC(sizeof(WadChunk) * (size_t)(n ? n : 1)));
    at = 8;
    for (int32_t i = 0; i < n; ++i) {
        WadChunk& c = list[i];
        ReadTag(image, size, at, c.tag);
        c.length = Wad_Read32(image + at + 4);
        c.offset = static_cast<uint32_t>(at + 8);
        c.content = image + at + 8;
        at += 8 + (size_t)c.length;
    }
    *chunks = list;
    *count = n;
    return true;
}
