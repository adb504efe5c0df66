#include "world/Timeline_Load.h"

#include <cstring>

#include "gamedata/Loader_Code.h"
#include "gamedata/Loader_Wad.h"
#include "world/Object_Main.h"
#include "world/Timeline_Main.h"
#include "world/Timeline_Names.h"

namespace {

bool RecordFail(const WadChunk& c, uint32_t entry, uint64_t offset, const char* what)
{
    return Loader_Fail(c.tag, offset, "timeline record %u: %s", entry, what);
}

// The event of a moment: its record is an action count and the actions'
// offsets; the first action's code index is the event's code.
bool ReadMomentEvent(const WadChunk& c, uint32_t entry, uint32_t eventAt, CEvent** out)
{
    if (!Wad_Holds(eventAt, 4)) return RecordFail(c, entry, eventAt, "a moment's event record lies outside the file");
    const uint32_t actions = Wad_Read32(g_WadBase + eventAt);
    if (!Wad_Holds(eventAt + 4ull, 4ull * actions))
        return RecordFail(c, entry, eventAt, "a moment's action count runs past the file");
    int32_t codeIndex = -1;
    if (actions > 0) {
        const uint64_t codeAt = Wad_Read32(g_WadBase + eventAt + 4) + 32ull;
        if (!Wad_Holds(codeAt, 4)) return RecordFail(c, entry, eventAt, "a moment's action lies outside the file");
        codeIndex = static_cast<int32_t>(Wad_Read32(g_WadBase + codeAt));
        if (!Code_CheckEventReference(c, codeAt, codeIndex)) return false;
    }
    auto* e = new CEvent;
    e->SetCode(codeIndex);
    *out = e;
    return true;
}

// One timeline record: the name's offset, the moment count, then (step,
// event record offset) per moment, in ascending steps.
bool LoadFromData(const WadChunk& c, uint32_t entry, uint32_t rec, CTimeLine* t, const char** name)
{
    if (!Wad_Holds(rec, 8)) return RecordFail(c, entry, rec, "the record runs past the end of the file");
    if (!Wad_Text(c, rec, Wad_Read32(g_WadBase + rec), name)) return false;
    const uint32_t moments = Wad_Read32(g_WadBase + rec + 4);
    if (!Wad_Holds(rec + 8ull, 8ull * moments)) return RecordFail(c, entry, rec, "the moment count runs past the file");
    for (uint32_t j = 0; j < moments; ++j) {
        const uint64_t at = rec + 8ull + 8ull * j;
        const int32_t step = static_cast<int32_t>(Wad_Read32(g_WadBase + at));
        CEvent* e = nullptr;
        if (!ReadMomentEvent(c, entry, Wad_Read32(g_WadBase + at + 4), &e)) return false;
        if (!t->AddMomentEvent(step, e)) {
            delete e;
            return RecordFail(c, entry, at, "two moments share a step");
        }
    }
    return true;
}

}  // namespace

bool TimeLine_Load(const WadChunk& c)
{
    TimeLine_Init();
    uint32_t n = 0;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t rec = Wad_Read32(c.content + 4 + 4ull * i);
        if (rec == 0) {
            TimeLine_SetEntry(static_cast<int32_t>(i), nullptr, nullptr, false);
            continue;
        }
        auto* t = new CTimeLine;
        const char* name = nullptr;
        const bool ok = LoadFromData(c, i, rec, t, &name);
        // The name stays in the loaded file, which lives for the whole run.
        TimeLine_SetEntry(static_cast<int32_t>(i), t, name, false);
        if (!ok) return false;
    }
    return true;
}

// Each moment's code was bound as it was read: nothing is left to check.
bool TimeLine_Prepare() { return true; }

int32_t TimeLine_Find(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < TimeLine_Count(); ++i) {
        const char* n = TimeLine_NameAt(i);
        if (n && strcmp(n, name) == 0) return i;
    }
    return -1;
}
