// Ini reader: any bytes parse without reading outside the text, lookups find
// what was read, and the written text parses again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "library/ini/IniFile.h"
#include "runtime/MemoryManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile ini;
    ini.ParseText(reinterpret_cast<const char*>(data), size);
    size_t len = 0;
    char* text = ini.ToText(&len);
    if (strlen(text) != len) __builtin_trap();
    // Lookups see the first section of a name in list order.
    for (IniSection* s = ini.GetSections(); s; s = s->next)
        if (ini.FindSection(s->name) == s)
            for (IniKey* k = s->keys; k; k = k->next)
                if (!ini.FindKey(s->name, k->name)) __builtin_trap();
    IniFile again;
    again.ParseText(text, len);
    // Writes and deletes on what was read.
    if (IniSection* s = again.GetSections()) {
        std::string name = s->name;
        again.Write(name.c_str(), "k", "v");
        // The command section never stores anything.
        if (!again.FindKey(name.c_str(), "k") && name != "SYSTEM_COMMAND") __builtin_trap();
        again.DeleteSection(name.c_str());
    }
    LX_FREE(text);
    return 0;
}
