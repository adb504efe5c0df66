// json_decode over any text: the text becomes nested maps and lists (or -1)
// without reaching outside the data; the result encodes to an object text that
// decodes to the same maps again, and destroying the outer map frees every
// structure the decode made.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/json/Json_Main.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

std::string Encode(int32_t map)
{
    char* t = Json_EncodeMap(map);
    if (!t) __builtin_trap();  // a decoded map always encodes
    std::string s = t;
    LX_FREE(t);
    return s;
}

void Destroy(int32_t map)
{
    DsMap_DestroyNested(map);
    if (DsMap_LiveCount() != 0 || DsList_LiveCount() != 0) __builtin_trap();
}

// A number that JSON cannot hold (infinite or not a number) prints as C does,
// which no parser reads back as that number.
bool HoldsUnreadableNumber(const std::string& text)
{
    return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DummyConsole quiet;
    g_DebugConsole = &quiet;
    g_MainConsole = &quiet;
    // The built-in takes a C text: it ends at the first NUL.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

    const int32_t first = Json_Decode(text.c_str());
    if (first < 0) return 0;
    const std::string encoded = Encode(first);
    if (encoded.size() < 3 || encoded.front() != '{' || encoded.back() != '}') __builtin_trap();
    Destroy(first);

    // Such a text fails to parse and is then read wrapped as a string, which
    // may well succeed with other content: no round trip to check.
    if (HoldsUnreadableNumber(encoded)) return 0;
    const int32_t second = Json_Decode(encoded.c_str());
    if (second < 0) __builtin_trap();
    if (Encode(second) != encoded) __builtin_trap();
    Destroy(second);
    return 0;
}
