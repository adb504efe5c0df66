#include "world/Object_Load.h"

#include <cstring>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Code.h"
#include "gamedata/Loader_Wad.h"
#include "world/Object_Main.h"
#include "world/Object_Names.h"

namespace {
// A record field past the bytes the record may use.
bool RecordFail(const WadChunk& c, uint32_t entry, uint64_t offset, const char* what)
{
    return Loader_Fail(c.tag, offset, "object record %u: %s", entry, what);
}

// The word at a file offset, when [offset, offset + 4) lies in the image.
bool FileWord(const WadChunk& c, uint32_t entry, uint64_t offset, uint32_t* out)
{
    if (!Wad_Holds(offset, 4)) return RecordFail(c, entry, offset, "a field runs past the end of the file");
    *out = Wad_Read32(g_WadBase + offset);
    return true;
}

float AsFloat(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// The event table from file offset `at`: a list of event lists by type.
bool ReadEvents(const WadChunk& c, uint32_t entry, CObject* o, uint64_t at)
{
    uint32_t types = 0;
    if (!FileWord(c, entry, at, &types)) return false;
    if (!Wad_Holds(at + 4, 4ull * types)) return RecordFail(c, entry, at, "the event type count runs past the file");
    for (uint32_t t = 0; t < types; ++t) {
        const uint32_t listAt = Wad_Read32(g_WadBase + at + 4 + 4ull * t);
        uint32_t n = 0;
        if (!FileWord(c, entry, listAt, &n)) return false;
        if (!Wad_Holds(listAt + 4ull, 4ull * n))
            return RecordFail(c, entry, listAt, "the event count runs past the file");
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t eventAt = Wad_Read32(g_WadBase + listAt + 4 + 4ull * k);
            // Sub-type, action count, the first action's offset.
            if (!Wad_Holds(eventAt, 12)) return RecordFail(c, entry, eventAt, "an event record runs past the file");
            const int32_t sub = (int32_t)Wad_Read32(g_WadBase + eventAt);
            const uint32_t actionAt = Wad_Read32(g_WadBase + eventAt + 8);
            uint32_t codeIndex = 0;
            if (!FileWord(c, entry, actionAt + 32ull, &codeIndex)) return false;
            if (!Code_CheckEventReference(c, actionAt + 32ull, (int32_t)codeIndex)) return false;
            CEvent* e = Event_New(o->m_index);
            e->SetCode((int32_t)codeIndex);
            o->m_events.Insert(Event_Key((int32_t)t, sub), e);
        }
    }
    return true;
}

bool LoadFromData(const WadChunk& c, uint32_t entry, CObject* o, uint32_t rec)
{
    const uint8_t v = g_GameHeader.formatVersion;
    o->Clear();
    if (!Wad_Holds(rec, 32)) return RecordFail(c, entry, rec, "the record runs past the end of the file");
    const uint8_t* r = g_WadBase + rec;
    const uint32_t sprite = Wad_Read32(r + 4);
    if ((sprite & 0x70000000u) == 0) {
        g_ObjectSpriteMarker |= sprite & 0x80000000u;
        o->m_spriteIndex = (int32_t)(sprite & 0x7FFFFFFFu);
    } else {
        o->m_spriteIndex = (int32_t)sprite;
    }
    auto flag = [o](uint32_t word, uint32_t bit) {
        if (word) o->m_flags |= bit;
        else o->m_flags &= ~bit;
    };
    flag(Wad_Read32(r + 8), OBJECT_TYPE_VISIBLE);
    flag(Wad_Read32(r + 12), OBJECT_TYPE_SOLID);
    o->m_depth = (int32_t)Wad_Read32(r + 16);
    flag(Wad_Read32(r + 20), OBJECT_TYPE_PERSISTENT);
    o->m_parentIndex = (int32_t)Wad_Read32(r + 24);
    o->m_maskIndex = (int32_t)Wad_Read32(r + 28);
    o->m_usesPhysics = false;
    if (o->m_physicsPoints) LX_FREE(o->m_physicsPoints);
    o->m_physicsPoints = nullptr;
    o->m_physicsPointCount = 0;
    uint64_t events = rec + 32ull;
    if (v >= 6) {
        const uint64_t head = v >= 9 ? 80 : 68;
        if (!Wad_Holds(rec, head)) return RecordFail(c, entry, rec, "the physics block runs past the end of the file");
        o->m_usesPhysics = Wad_Read32(r + 32) != 0;
        o->m_sensor = Wad_Read32(r + 36) != 0;
        o->m_physicsShape = (int32_t)Wad_Read32(r + 40);
        o->m_density = AsFloat(Wad_Read32(r + 44));
        o->m_restitution = AsFloat(Wad_Read32(r + 48));
        o->m_physicsGroup = (int32_t)Wad_Read32(r + 52);
        o->m_linearDamping = AsFloat(Wad_Read32(r + 56));
        o->m_angularDamping = AsFloat(Wad_Read32(r + 60));
        const uint32_t points = Wad_Read32(r + 64);
        if (v >= 9) {
            o->m_friction = AsFloat(Wad_Read32(r + 68));
            o->m_awake = Wad_Read32(r + 72) != 0;
            o->m_kinematic = Wad_Read32(r + 76) != 0;
        } else {
            o->m_friction = 0.2f;
            o->m_awake = true;
            o->m_kinematic = false;
        }
        if (!Wad_Holds(rec + head, 8ull * points))
            return RecordFail(c, entry, rec + 64, "the physics point count runs past the end of the file");
        if (points) {
            o->m_physicsPoints = static_cast<PhysicsPoint*>(LX_ALLOC(sizeof(PhysicsPoint) * points));
            memcpy(o->m_physicsPoints, r + head, 8ull * points);
        }
        o->m_physicsPointCount = (int32_t)points;
        events = rec + head + 8ull * points;
    }
    return ReadEvents(c, entry, o, events);
}
}  // namespace

bool Object_Load(const WadChunk& c)
{
    Object_Init();
    uint32_t n;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    g_ObjectCount = (int32_t)n;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t rec = Wad_Read32(c.content + 4 + 4ull * i);
        if (rec == 0) continue;
        auto* o = new CObject((int32_t)i);
        g_ObjectHash->Insert((int32_t)i, o);
        if (!LoadFromData(c, i, o, rec)) return false;
        const char* name = nullptr;
        if (!Wad_Holds(rec, 4)) return RecordFail(c, i, rec, "the record runs past the end of the file");
        const uint32_t nameAt = Wad_Read32(g_WadBase + rec);
        if (nameAt != 0) {
            if (nameAt >= g_WadSize || !memchr(g_WadBase + nameAt, 0, g_WadSize - nameAt))
                return RecordFail(c, i, rec, "the name lies outside the file");
            name = reinterpret_cast<const char*>(g_WadBase + nameAt);
        }
        o->SetName(name);
    }
    int32_t cycle = -1;
    if (!Object_LinkAll(&cycle)) {
        const uint32_t rec = cycle >= 0 && (uint32_t)cycle < n ? Wad_Read32(c.content + 4 + 4ull * (uint32_t)cycle) : 0;
        return Loader_Fail(c.tag, rec, "object record %d (%s): its parent chain comes back to itself", cycle,
                           Object_GetName(cycle));
    }
    return true;
}

bool Object_Prepare()
{
    g_QuietConsole->Output("Preparing %d objects:\n", g_ObjectCount);
    return true;
}

int32_t Object_Find(const char* name)
{
    if (!name || !g_ObjectHash) return -1;
    int32_t found = -1;
    g_ObjectHash->ForEach([name, &found](int32_t index, CObject* o) {
        if (o->m_pName && strcmp(o->m_pName, name) == 0) {
            found = index;
            return false;
        }
        return true;
    });
    return found;
}
