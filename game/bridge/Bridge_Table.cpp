// The function table in CODE order is made from the unit list, so a unit's
// place, name and routine cannot drift apart; the manifest step of the build
// holds the data file's code list to the same list.
#include "bridge/Bridge_Table.h"

#include "bridge/Bridge_Names.h"
#include "bridge/Bridge_Units_Decl.h"
#include "runtime/Console.h"
#include "runtime/Script_Frame.h"
#include "runtime/Variable_Main.h"

namespace {

#define LX_ENTRY(kind, name) {#name, {.kind = name}},
const CompiledFunctionEntry s_table[] = {
    LX_GAME_UNITS(LX_ENTRY){nullptr, {.routine = nullptr}},
};
#undef LX_ENTRY

}  // namespace

void Bridge_FillCompiledCode(CompiledCodeDescriptor* d)
{
    bridge::Names_Reset();
    d->gameData = nullptr;
    d->gameDataSize = 0;
    d->globalVariableCount = bridge::OWN_COUNT;
    d->instanceVariableCount = bridge::OWN_COUNT;
    d->functionCount = static_cast<intptr_t>(sizeof s_table / sizeof s_table[0]) - 1;
    d->variableRefs = bridge::g_Variables;
    d->functionRefs = bridge::g_Functions;
    d->functions = s_table;
    d->frameHead = &g_ScriptFrameHead;
}

std::vector<std::string> Bridge_UnboundNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < bridge::FN_COUNT; ++i)
        if (bridge::g_Functions[i].id == -1) names.emplace_back(bridge::g_Functions[i].name);
    // A built-in variable the engine does not know is added as an instance
    // variable by the binding: its id is then a slot id.
    for (int i = bridge::OWN_COUNT; i < bridge::VAR_COUNT; ++i)
        if (bridge::g_Variables[i].id < 0 || bridge::g_Variables[i].id >= kVariableBuiltinLimit)
            names.emplace_back(bridge::g_Variables[i].name);
    return names;
}

void Bridge_ReportUnbound()
{
    for (const std::string& name : Bridge_UnboundNames())
        g_DebugConsole->Output("Compiled code: %s is not registered\n", name.c_str());
}
