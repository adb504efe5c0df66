#include "gamedata/Gamedata_Hooks.h"

#include "gamedata/Chunk_Readers.h"
#include "gamedata/DebugInfo_Main.h"
#include "gamedata/Language_Main.h"
#include "gamedata/Loader_Code.h"
#include "gamedata/Loader_Script.h"
#include "gamedata/Options_Chunk.h"
#include "runtime/Script_Main.h"
#include "runtime/vm/VM_Hooks.h"

namespace {
void ReadOptions(const WadChunk& c) { Options_Read(c.content, c.length); }
void ReadLanguages(const WadChunk& c) { Language_Read(c); }
void ReadScripts(const WadChunk& c) { Script_Load(c); }
void ReadCode(const WadChunk& c) { Code_ReadEntries(c); }
void ReadFunctions(const WadChunk& c)
{
    LoaderCode_ResetReferenceBudget();
    Func_Read(c);
}
void ReadGlobalScripts(const WadChunk& c)
{
    const uint8_t* entries;
    int32_t n;
    if (Chunk_KeepList(c, &entries, &n) && Code_CheckEventList(c, entries, n)) Script_SetGlobalList(entries, n);
}
}  // namespace

void Gamedata_InstallHooks()
{
    VMDataHooks interpreter;
    interpreter.codeEntry = Code_Entry;
    interpreter.source = DebugInfo_Source;
    interpreter.lineTable = DebugInfo_LineTable;
    VM_SetDataHooks(&interpreter);
    Chunk_RegisterReader("OPTN", ReadOptions);
    Chunk_RegisterReader("LANG", ReadLanguages);
    Chunk_RegisterReader("SCPT", ReadScripts);
    Chunk_RegisterReader("CODE", ReadCode);
    Chunk_RegisterReader("FUNC", ReadFunctions);
    Chunk_RegisterReader("GLOB", ReadGlobalScripts);
    // Read by the pre-scan, or nothing the run needs.
    for (const char* tag : {"STRG", "VARI", "DAFL", "HELP", "RASP", "PSPS", "STAT"})
        Chunk_RegisterReader(tag, Chunk_Skip);
}
