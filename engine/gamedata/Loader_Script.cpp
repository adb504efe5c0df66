#include "gamedata/Loader_Script.h"

#include <cstdint>

#include "gamedata/Loader_Code.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Code_Unit.h"
#include "runtime/Script_Main.h"

bool Script_Load(const WadChunk& c)
{
    Script_ClearTable();
    uint32_t n;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    Script_SizeTable((int32_t)n);
    // Script records name code entries: compiled routines, or byte code.
    const bool hasCode = true;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t field = 4 + 4 * (uint64_t)i;
        const uint32_t off = Wad_Read32(c.content + field);
        if (off == 0) continue;
        uint8_t* rec;
        const char* name;
        if (!Wad_Record(c, field, off, 8, &rec) || !Wad_Text(c, field, Wad_Read32(rec), &name)) return false;
        CScript* s = Script_NewAt((int32_t)i);
        if (hasCode) {
            s->m_codeIndex = (int32_t)Wad_Read32(rec + 4);
            if (!Code_CheckScriptReference(c, off + 4ull, s->m_codeIndex)) return false;
        } else {
            const char* text;
            if (!Wad_Text(c, field, Wad_Read32(rec + 4), &text)) return false;
            Script_SetText(s, text);
        }
        Script_SetName((int32_t)i, name);
    }
    return true;
}
