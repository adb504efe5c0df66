#include "Values_Support.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/MemoryManager.h"
#include "runtime/RValue_Text.h"
#include "runtime/Script_Error.h"

namespace values_test {
std::vector<std::string>& Errors()
{
    static std::vector<std::string> errors;
    return errors;
}

std::string TextOf(const RValue& v)
{
    size_t capacity = 16;
    char* buffer = static_cast<char*>(LX_ALLOC(capacity));
    char* pos = buffer;
    RValue_AppendText(&pos, &buffer, &capacity, &v);
    std::string s(buffer, static_cast<size_t>(pos - buffer));
    LX_FREE(buffer);
    return s;
}
}  // namespace values_test

// This program's own error road: the error is recorded and returns, as while
// errors are suppressed, so that the neutral results can be checked too. It
// takes the place of the engine's road (which ends the process) at link time.
void Script_Error(const char* fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    values_test::Errors().emplace_back(text);
}
