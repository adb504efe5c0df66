#include "gamedata/Options_Chunk.h"

#include <cstdlib>
#include <cstring>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Timing.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Runner_Settings.h"

GameOptions g_Options;

namespace {
// Copies of the named constants: names and value texts, in record order.
struct OptionConstants {
    char** names = nullptr;
    char** values = nullptr;
    int32_t count = 0;
};
OptionConstants s_consts;
OptionsHooks s_hooks;

constexpr uint32_t kFlagFullscreen = 0x1;
constexpr uint32_t kFlagNewAudio = 0x4;
constexpr uint32_t kFlagShowCursor = 0x10;
constexpr uint32_t kFlagChangeDisplayMode = 0x80;
constexpr uint32_t kFlagAltEnter = 0x200;
constexpr uint32_t kFlagFreeze = 0x8000;
constexpr uint32_t kFlagAbortOnError = 0x200000;
constexpr uint32_t kFlagFormat5 = 0x800000;
constexpr uint32_t kFlagCollisionTree = 0x4000000;
constexpr uint32_t kFlagBoundingBox = 0x8000000;
constexpr uint32_t kUsedFlags = kFlagFullscreen | kFlagNewAudio | kFlagShowCursor | kFlagChangeDisplayMode |
                                kFlagAltEnter | kFlagFreeze | kFlagAbortOnError | kFlagCollisionTree |
                                kFlagBoundingBox;

char* CopyText(const char* t)
{
    if (!t) t = "";
    size_t n = strlen(t);
    char* p = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    memcpy(p, t, n + 1);
    return p;
}

// Leading decimal integer: optional blanks and sign, then digits; 0 when none.
int32_t LeadingInt(const char* t) { return CommandLine_ReadInt(t); }

// Unsigned integer whose base follows its prefix: "0x" hexadecimal, a leading
// "0" octal, otherwise decimal.
uint32_t PrefixedUnsigned(const char* t)
{
    if (!t) return 0;
    return static_cast<uint32_t>(strtoul(t, nullptr, 0));
}

bool ReadConstants(const WadChunk& c, uint32_t countAt)
{
    uint32_t n = 0;
    if (!Chunk_Word(c, countAt, &n)) return false;
    if (!Chunk_Table(c, countAt + 4, n, 8)) return false;
    Options_FreeConstants();
    if (n == 0) return true;
    s_consts.names = static_cast<char**>(LX_ALLOC(sizeof(char*) * n));
    s_consts.values = static_cast<char**>(LX_ALLOC(sizeof(char*) * n));
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t at = countAt + 4 + uint64_t(i) * 8;
        const char* name = nullptr;
        const char* value = nullptr;
        if (!Wad_Text(c, at, Wad_Read32(c.content + at), &name)) return false;
        if (!Wad_Text(c, at + 4, Wad_Read32(c.content + at + 4), &value)) return false;
        if (!name) name = "";
        if (!strcmp(name, "@@SleepMargin")) {
            g_SleepMargin = LeadingInt(value);
            continue;
        }
        if (!strcmp(name, "@@DrawColour")) {
            g_Options.startDrawColour = PrefixedUnsigned(value);
            if (s_hooks.startDrawColourRead) s_hooks.startDrawColourRead(g_Options.startDrawColour);
            continue;
        }
        if (!strcmp(name, "VersionMajor")) g_Options.versionMajor = LeadingInt(value);
        if (!strcmp(name, "VersionMinor")) g_Options.versionMinor = LeadingInt(value);
        s_consts.names[s_consts.count] = CopyText(name);
        s_consts.values[s_consts.count] = CopyText(value);
        ++s_consts.count;
    }
    return true;
}

bool ReadOlder(const WadChunk& c)
{
    if (c.length < 140) return Loader_Fail(c.tag, c.offset, "the options chunk is too short (%u bytes)", c.length);
    auto w = [&](uint32_t at) { return Wad_Read32(c.content + at); };
    g_Options.fullscreen = w(0) != 0 && !g_CommandLine.inAWindow;
    g_Options.newAudio = w(8) != 0;
    g_Options.showCursor = w(16) != 0;
    g_Options.windowColour = w(32);
    g_Options.changeDisplayMode = w(36) != 0;
    g_Options.colourDepth = static_cast<int32_t>(w(40));
    g_Options.resolution = static_cast<int32_t>(w(44));
    g_Options.frequency = static_cast<int32_t>(w(48));
    g_Options.altEnterFullscreen = w(60) != 0;
    g_Options.freezeWhileInactive = w(88) != 0;
    const char* kept = nullptr;
    if (!Wad_Text(c, 104, w(104), &kept)) return false;
    g_Options.keptString = kept;
    g_Options.abortOnError = w(128) != 0;
    if (g_GameHeader.formatVersion >= 5) g_Options.keptFormat5Flag = w(136);
    // The older layout has no bits 0x1000000 and 0x2000000: their kept values
    // become 0; the collision tree and bounding-box mode stay as they were.
    g_Options.keptFlags &= ~uint32_t(0x1000000 | 0x2000000);
    return ReadConstants(c, 140);
}

bool ReadNewer(const WadChunk& c)
{
    uint32_t version = 0;
    if (!Chunk_Word(c, 4, &version)) return false;
    if (version != 2) {
        g_DebugConsole->Output("Options chunk layout %u is not known; defaults kept\n", version);
        return false;
    }
    if (c.length < 60) return Loader_Fail(c.tag, c.offset, "the options chunk is too short (%u bytes)", c.length);
    auto w = [&](uint32_t at) { return Wad_Read32(c.content + at); };
    const uint32_t f = w(8);
    g_Options.fullscreen = (f & kFlagFullscreen) && !g_CommandLine.inAWindow;
    g_Options.newAudio = (f & kFlagNewAudio) != 0;
    g_Options.showCursor = (f & kFlagShowCursor) != 0;
    g_Options.changeDisplayMode = (f & kFlagChangeDisplayMode) != 0;
    g_Options.altEnterFullscreen = (f & kFlagAltEnter) != 0;
    g_Options.freezeWhileInactive = (f & kFlagFreeze) != 0;
    g_Options.abortOnError = (f & kFlagAbortOnError) != 0;
    g_Options.collisionTree = (f & kFlagCollisionTree) != 0;
    g_Options.boundingBoxMode = (f & kFlagBoundingBox) != 0;
    g_Options.keptFlags = f & ~(kUsedFlags | kFlagFormat5);
    if (g_GameHeader.formatVersion >= 5) g_Options.keptFormat5Flag = (f & kFlagFormat5) ? 1 : 0;
    g_Options.windowColour = w(20);
    g_Options.colourDepth = static_cast<int32_t>(w(24));
    g_Options.resolution = static_cast<int32_t>(w(28));
    g_Options.frequency = static_cast<int32_t>(w(32));
    const char* kept = nullptr;
    if (!Wad_Text(c, 52, w(52), &kept)) return false;
    g_Options.keptString = kept;
    return ReadConstants(c, 60);
}
}  // namespace

bool Options_Read(const uint8_t* content, uint32_t length)
{
    if (!content || length < 4) return false;
    WadChunk c{};
    memcpy(c.tag, "OPTN", 5);
    c.content = content;
    c.length = length;
    // Text offsets are file offsets: the chunk must sit inside the image.
    if (!IsWadPointer(content) || !Wad_Holds(uint64_t(content - g_WadBase), length))
        return Loader_Fail("OPTN", 0, "the options chunk is not inside the game data file");
    c.offset = static_cast<uint32_t>(content - g_WadBase);
    const int32_t first = static_cast<int32_t>(Wad_Read32(content));
    return first >= 0 ? ReadOlder(c) : ReadNewer(c);
}

void Options_SetDefaults()
{
    g_Options.fullscreen = false;
    g_Options.showCursor = true;
    g_Options.changeDisplayMode = false;
    g_Options.colourDepth = g_Options.resolution = g_Options.frequency = 0;
    g_Options.windowColour = 0xFFFFFF;
    g_Options.altEnterFullscreen = true;
    g_Options.freezeWhileInactive = false;
    g_Options.abortOnError = false;
    g_Options.versionMajor = g_Options.versionMinor = 0;
    g_Options.keptFlags = 0;
    g_Options.keptFormat5Flag = 0;
    g_Options.keptString = nullptr;
    Options_FreeConstants();
}

bool Options_NewAudio() { return g_Options.newAudio; }

int32_t Options_GameConstantCount() { return s_consts.count; }
const char* Options_GameConstantName(int32_t i) { return (i >= 0 && i < s_consts.count) ? s_consts.names[i] : ""; }
const char* Options_GameConstantValue(int32_t i) { return (i >= 0 && i < s_consts.count) ? s_consts.values[i] : ""; }

void Options_FreeConstants()
{
    for (int32_t i = 0; i < s_consts.count; ++i) {
        LX_FREE(s_consts.names[i]);
        LX_FREE(s_consts.values[i]);
    }
    if (s_consts.names) LX_FREE(s_consts.names);
    if (s_consts.values) LX_FREE(s_consts.values);
    s_consts = OptionConstants();
}

void Options_SetHooks(const OptionsHooks* hooks) { s_hooks = hooks ? *hooks : OptionsHooks{}; }
const OptionsHooks& Options_Hooks() { return s_hooks; }
