#include "runtime/Console.h"

#include <limits.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Platform_Files.h"

bool tagIConsole::Accept(int, int) { return true; }

namespace {

// One output file name. The command line sets it again on every restart pass
// while other threads may still be writing lines, so the name is written into
// the slot that is not published and then published in one atomic store: a
// writer that loaded the old pointer keeps reading an unchanged text.
// Linux cannot open a name of PATH_MAX bytes or more, so such a name is not
// kept (no file is written rather than a shortened name).
struct OutputPath {
    char text[2][PATH_MAX];
    int next;
    std::atomic<const char*> current;

    void Set(const char* path)
    {
        if (!path || strlen(path) >= sizeof text[0]) {
            current.store(nullptr, std::memory_order_release);
            return;
        }
        char* slot = text[next];
        next ^= 1;
        strcpy(slot, path);
        current.store(slot, std::memory_order_release);
    }
    const char* Get() const { return current.load(std::memory_order_acquire); }
};

constinit OutputPath s_outputPath{};
constinit OutputPath s_debugOutputPath{};

// Set by the loader from the game's format version; read by every line.
std::atomic<bool> s_stdoutNewlines{false};
ConsoleHooks s_hooks;

// Appends one line to the file, opened for this line alone. The flags are
// those of fopen's "a+"; the line goes out in one write so that lines of
// several threads never mix inside the file.
void AppendLine(const char* path, const char* text, size_t length) { Files_AppendToFile(path, text, length); }

// Standard output of a version-2 game: CR LF and LF CR pairs become one LF.
void WriteStdoutNewlines(const char* text, size_t length)
{
    char out[kConsoleLineBytes];
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (i + 1 < length && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'))) {
            out[o++] = '\n';
            ++i;
        } else {
            out[o++] = c;
        }
    }
    fwrite(out, 1, o, stdout);
}

// The global consoles exist before any other code runs and are never
// destroyed: threads that log during process exit still find them.
template <class T>
union NeverDestroyed {
    template <class... A>
    constexpr explicit NeverDestroyed(A... args) : object(args...) {}
    ~NeverDestroyed() {}
    T object;
};

constinit NeverDestroyed<TConsole> s_debug(true);
constinit NeverDestroyed<TConsole> s_main(false);
// What the quiet console becomes with "-debugoutput": a copy of the debug console.
constinit NeverDestroyed<TConsole> s_quietCopy(true);
constinit NeverDestroyed<DummyConsole> s_dummy;

}  // namespace

constinit tagIConsole* g_DebugConsole = &s_debug.object;
constinit tagIConsole* g_MainConsole = &s_main.object;
constinit tagIConsole* g_QuietConsole = &s_dummy.object;

void TConsole::Output(const char* fmt, ...)
{
    if (!fmt) return;
    va_list ap;
    va_start(ap, fmt);
    const bool version2 = s_stdoutNewlines.load(std::memory_order_relaxed);
    if (!version2) {
        va_list copy;
        va_copy(copy, ap);
        vprintf(fmt, copy);
        va_end(copy);
    }
    char line[kConsoleLineBytes];
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    size_t length = n < 0 ? 0 : (static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
    if (n < 0) line[0] = '\0';

    if (s_hooks.echo) s_hooks.echo(line);

    const char* path = m_useDebugFile ? s_debugOutputPath.Get() : s_outputPath.Get();
    if (path) AppendLine(path, line, length);

    if (version2) WriteStdoutNewlines(line, length);
    fflush(stdout);
}

TErrStreamConsole::TErrStreamConsole()
{
    m_buffer = static_cast<char*>(LX_ALLOC(kInitialCapacity));
    if (m_buffer) m_capacity = kInitialCapacity;
}

TErrStreamConsole::~TErrStreamConsole()
{
    LX_FREE(m_buffer);
    m_buffer = nullptr;
}

void TErrStreamConsole::Output(const char* fmt, ...)
{
    if (!fmt || !m_buffer) return;
    char scratch[kScratchBytes];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(scratch, sizeof scratch, fmt, ap);
    va_end(ap);
    if (n <= 0) return;
    uint32_t add = static_cast<uint32_t>(n) < sizeof scratch ? static_cast<uint32_t>(n) : sizeof scratch - 1;

    if (static_cast<uint64_t>(m_length) + add + 2 >= m_capacity) {
        uint64_t grown = static_cast<uint64_t>(m_capacity) + add + 1024;
        if (grown > UINT32_MAX) return;
        char* p = static_cast<char*>(LX_REALLOC(m_buffer, grown));
        if (!p) return;
        m_buffer = p;
        m_capacity = static_cast<uint32_t>(grown);
    }
    memcpy(m_buffer + m_length, scratch, add);
    m_length += add;
    m_buffer[m_length] = '\0';
}

void Console_SetOutputFile(const char* path) { s_outputPath.Set(path); }

void Console_SetDebugOutputFile(const char* path)
{
    s_debugOutputPath.Set(path);
    g_QuietConsole = s_debugOutputPath.Get() ? static_cast<tagIConsole*>(&s_quietCopy.object)
                                             : static_cast<tagIConsole*>(&s_dummy.object);
}

void Console_SetStdoutNewlines(bool on) { s_stdoutNewlines.store(on, std::memory_order_relaxed); }

bool Console_GetStdoutNewlines() { return s_stdoutNewlines.load(std::memory_order_relaxed); }

void Console_SetHooks(const ConsoleHooks* hooks) { s_hooks = hooks ? *hooks : ConsoleHooks{}; }

const ConsoleHooks& Console_Hooks() { return s_hooks; }
