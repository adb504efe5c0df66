#pragma once
// A console that records what the engine writes to it, for the tests that
// check printed lines.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/Console.h"

// A console that keeps what it is given, swapped in for one of the globals
// for the life of the object.
class ConsoleRecorder : public tagIConsole {
public:
    explicit ConsoleRecorder(tagIConsole** slot) : m_slot(slot), m_saved(*slot) { *slot = this; }
    ~ConsoleRecorder() override { *m_slot = m_saved; }
    void Output(const char* fmt, ...) override
    {
        char line[4096];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(line, sizeof line, fmt, ap);
        va_end(ap);
        text += line;
    }
    // How many times `line` was written.
    int Count(const std::string& line) const
    {
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
        return n;
    }
    std::string text;

private:
    tagIConsole** m_slot;
    tagIConsole* m_saved;
};
