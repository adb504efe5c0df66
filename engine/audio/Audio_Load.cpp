#include "audio/Audio_Load.h"

#include "runtime/Console.h"

// LX_PENDING: the audio engine are not built yet; the chunk is skipped.
bool Audio_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("SOND chunk (%u bytes) skipped: the audio engine are not built yet\n", length);
    return true;
}

// LX_PENDING: the audio engine are not built yet; the chunk is skipped.
bool Sound_Init(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("SOND chunk (%u bytes) skipped: the audio engine are not built yet\n", length);
    return true;
}

// LX_PENDING: the audio engine are not built yet; the chunk is skipped.
bool AudioGroup_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("AGRP chunk (%u bytes) skipped: the audio engine are not built yet\n", length);
    return true;
}

// LX_PENDING: the audio engine are not built yet; the chunk is skipped.
bool Audio_WAVs(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("AUDO chunk (%u bytes) skipped: the audio engine are not built yet\n", length);
    return true;
}

// LX_PENDING: the audio engine are not built yet; the chunk is skipped.
bool Wave_Init(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("AUDO chunk (%u bytes) skipped: the audio engine are not built yet\n", length);
    return true;
}

// LX_PENDING: the audio engine are not built yet; nothing to prepare.
bool Audio_Prepare() { return true; }

// LX_PENDING: the audio engine are not built yet; nothing to prepare.
bool Sound_Prepare() { return true; }

// LX_PENDING: the audio engine are not built yet; nothing to prepare.
bool AudioGroup_Prepare() { return true; }

// LX_PENDING: the audio engine are not built yet; no name is known.
int32_t Sound_Find(const char* name)
{
    (void)name;
    return -1;
}

// LX_PENDING: the audio engine are not built yet; no name is known.
int32_t Audio_FindAsset(const char* name)
{
    (void)name;
    return -1;
}
