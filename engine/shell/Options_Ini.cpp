#include "shell/Options_Ini.h"

#include <cstring>

#include "gamedata/Options_Chunk.h"
#include "library/ini/IniFile.h"
#include "physics/Physics_Main.h"
#include "runtime/Timing.h"
#include "runtime/vm/VM_Switches.h"
#include "shell/Runner_CommandLine.h"

namespace {
// Leading decimal integer: optional blanks and sign, then digits; 0 when none.
int32_t LeadingInt(const char* t) { return CommandLine_ReadInt(t); }

// "True" 1, "False" 0, other text 1 when its leading integer is not 0.
bool OrientationValue(const char* v)
{
    if (!strcmp(v, "True")) return true;
    if (!strcmp(v, "False")) return false;
    return LeadingInt(v) != 0;
}
}  // namespace

void OptionsIni_ReadWindowsKeys(IniFile* ini)
{
    if (!ini) return;
    if (!g_CommandLine.vertexBufferMethodGiven)
        g_Options.vertexBufferMethod = ini->ReadInt("Windows", "VertexBufferMethod", g_Options.vertexBufferMethod);
    if (!g_CommandLine.alternateSync)
        g_Options.alternateSync = ini->ReadInt("Windows", "AlternateSyncMethod", g_Options.alternateSync ? 1 : 0) != 0;
    if (!g_CommandLine.sleepMarginGiven && ini->FindKey("Windows", "SleepMargin")) {
        const int margin = ini->ReadInt("Windows", "SleepMargin", g_SleepMargin);
        g_SleepMargin = margin < 0 ? 0 : margin;
    }
}

void OptionsIni_ReadKeys(IniFile* ini)
{
    if (!ini) return;
    OptionsIni_ReadWindowsKeys(ini);
    static const char* const kOrient[4] = {"OrientLandscape", "OrientLandscapeFlipped", "OrientPortrait",
                                           "OrientPortraitFlipped"};
    for (int i = 0; i < 4; ++i)
        if (IniKey* k = ini->FindKey("DEFAULT", kOrient[i]))
            g_Options.orientation[i] = OrientationValue(k->value ? k->value : "");
    if (IniKey* k = ini->FindKey("DEFAULT", "Debug")) {
        if (LeadingInt(k->value) != 0) {
            g_CommandLine.debugOverlayFlags = 2;
            Physics_EnableAsserts();
        }
    }
    if (IniKey* k = ini->FindKey("DEFAULT", "Trace")) {
        const bool on = LeadingInt(k->value) != 0;
        g_VMSwitches.trace = on;
        g_CommandLine.trace = on;
    }
}
