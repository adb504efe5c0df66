#include "Values_Support.h"

#include "runtime/MemoryManager.h"
#include "runtime/RValue_Text.h"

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
