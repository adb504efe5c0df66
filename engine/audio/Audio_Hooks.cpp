#include "audio/Audio_Hooks.h"

#include "audio/Audio_Emitter.h"
#include "audio/Audio_Load.h"
#include "audio/Audio_MP3.h"
#include "audio/Audio_Main.h"
#include "audio/Sound_Main.h"
#include "gamedata/Chunk_Readers.h"
#include "gamedata/Loader_Wad.h"
#include "gamedata/Options_Chunk.h"
#include "library/debug/Debug_Output.h"
#include "platform/Platform_MCI.h"
#include "runtime/Constants.h"

namespace {
// Games made for the newer audio engine keep their sounds as audio assets;
// older ones go to the legacy sound layer.
void ReadSounds(const WadChunk& c)
{
    if (Options_NewAudio()) Audio_Load(c.content, c.length);
    else Sound_Init(c.content, c.length);
}
void ReadAudioGroups(const WadChunk& c)
{
    if (Options_NewAudio()) AudioGroup_Load(c.content, c.length, g_WadBase, g_WadSize);
}
void ReadWaves(const WadChunk& c)
{
    if (Options_NewAudio()) Audio_WAVs(c.content, c.length, g_WadBase, g_WadSize, 0);
    else Wave_Init(c.content, c.length);
}
}  // namespace

void Audio_InstallHooks()
{
    Chunk_RegisterReader("SOND", ReadSounds);
    Chunk_RegisterReader("AGRP", ReadAudioGroups);
    Chunk_RegisterReader("AUDO", ReadWaves);
    Asset_SetFinder(ASSET_FIND_SOUND, Sound_Find);
    Asset_SetFinder(ASSET_FIND_AUDIO, Audio_FindSound);
    MCI_SetMediaHooks(MP3Piece_MediaHooks());
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_AUDIO_EMITTERS, Audio_EmitterCount);
}
