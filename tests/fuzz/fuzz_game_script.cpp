// The scenario script reader: any bytes are read or refused with an error
// naming the file and a line of the text; what is read writes out as text
// that reads back as the same events.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Game_Script.h"

namespace {

bool Same(const gameharness::ScriptEvent& a, const gameharness::ScriptEvent& b)
{
    return a.frame == b.frame && a.command == b.command && a.x == b.x && a.y == b.y && a.number == b.number &&
           a.text == b.text && a.masks == b.masks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    gameharness::Script script;
    std::string error;
    if (!gameharness::Script_Read(text, "fuzz.txt", &script, &error)) {
        if (error.rfind("fuzz.txt:", 0) != 0 || !script.events.empty()) __builtin_trap();
        return 0;
    }
    gameharness::Script again;
    if (!gameharness::Script_Read(gameharness::Script_Text(script), "again.txt", &again, &error)) __builtin_trap();
    if (again.events.size() != script.events.size()) __builtin_trap();
    for (size_t i = 0; i < script.events.size(); ++i)
        if (!Same(script.events[i], again.events[i])) __builtin_trap();
    return 0;
}
