#pragma once
// Console objects: every diagnostic line of the engine goes through one of the
// three global consoles. Consoles take no lock: any thread may write to them,
// and each line is formatted in a buffer of its own call.
#include <cstdint>

#include "runtime/MemoryManager.h"  // LX_PRINTF

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual bool Accept(int a, int b);  // answers true; no effect
    virtual void Output(const char* fmt, ...) LX_PRINTF(2, 3) = 0;
};

// Longest console line: text is formatted into this many bytes (the last one
// holds the terminating NUL), so a line keeps at most 4,095 characters.
constexpr int kConsoleLineBytes = 4096;

// The console of the standard output and the two output files.
class TConsole : public tagIConsole {
public:
    // useDebugFile: write to the "-debugoutput" file instead of "-output".
    explicit constexpr TConsole(bool useDebugFile) : m_useDebugFile(useDebugFile) {}
    void Output(const char* fmt, ...) override LX_PRINTF(2, 3);

    bool m_useDebugFile;
};

// A console that discards everything.
class DummyConsole : public tagIConsole {
public:
    constexpr DummyConsole() = default;
    void Output(const char*, ...) override {}
};

// A console that collects its text in memory (the pieces of an error report).
class TErrStreamConsole : public tagIConsole {
public:
    static constexpr uint32_t kInitialCapacity = 102400;
    static constexpr int kScratchBytes = 16384;

    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

    // Formats into a 16 KB scratch area (longer text is cut) and appends.
    void Output(const char* fmt, ...) override LX_PRINTF(2, 3);

    const char* Text() const { return m_buffer ? m_buffer : ""; }
    uint32_t Length() const { return m_length; }
    uint32_t Capacity() const { return m_capacity; }

private:
    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
    char* m_buffer = nullptr;  // NUL-terminated text
};

// Debug console: most engine logging; file of "-debugoutput".
extern tagIConsole* g_DebugConsole;
// Main console: errors and memory totals; file of "-output".
extern tagIConsole* g_MainConsole;
// Quiet console: start-up steps and chatty logging; discards its text unless
// "-debugoutput" was given.
extern tagIConsole* g_QuietConsole;

// "-output" / "-debugoutput" file names (null: none). Setting the debug file
// also turns the quiet console into a copy of the debug console; clearing it
// makes the quiet console discard its text again. The names are copied.
void Console_SetOutputFile(const char* path);
void Console_SetDebugOutputFile(const char* path);

// Standard output of the console lines. Off (games before format version 2):
// each line goes out as formatted. On (version-2 games): CR LF and LF CR
// pairs become one LF. The loader sets it from the game's header.
void Console_SetStdoutNewlines(bool on);
bool Console_GetStdoutNewlines();

// Each console line also goes to a connected debugger: the folder that keeps
// the debugger link installs the echo (null entry: no echo).
struct ConsoleHooks {
    void (*echo)(const char* line) = nullptr;
};
// Null restores the default.
void Console_SetHooks(const ConsoleHooks* hooks);
const ConsoleHooks& Console_Hooks();
