#include "shell/Options_Chunk.h"

#include "runtime/Console.h"

// LX_PENDING: the options chunk is not read yet; the defaults stay.
bool Options_Read(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("OPTN chunk (%u bytes) skipped: options are not built yet\n", length);
    return true;
}

// LX_PENDING: options are not built yet.
void Options_SetDefaults() {}

// LX_PENDING: options.ini keys are not read yet.
void OptionsIni_ReadKeys(IniFile* ini) { (void)ini; }

// LX_PENDING: options are not built yet: the legacy sound list.
bool Options_NewAudio() { return false; }

// LX_PENDING: the options chunk's constants come with the options.
int32_t Options_GameConstantCount() { return 0; }
const char* Options_GameConstantName(int32_t i)
{
    (void)i;
    return "";
}
