// A room's layers from the game data, the copy of a template into a live
// room, the binding at room start, and the saved layer record.
#include <cstring>

#include "runtime/IBuffer.h"
#include "runtime/Console.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "world/Layer_Main.h"
#include "world/Room_Main.h"

namespace {
// ---------------------------------------------------------------- game data

uint32_t Word(uint32_t at, uint32_t field) { return Wad_Read32(g_WadBase + at + field); }
int32_t SWord(uint32_t at, uint32_t field) { return static_cast<int32_t>(Word(at, field)); }
float FWord(uint32_t at, uint32_t field)
{
    const uint32_t bits = Word(at, field);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
float AlphaOf(uint32_t colour) { return static_cast<float>(colour >> 24) / 255.0f; }

bool Fail(uint32_t at, const char* what)
{
    g_MainConsole->Output("ROOM layer data at %u: %s\n", at, what);
    return false;
}

// The text at the offset in field `field` of the record at `at`; null for 0.
bool Text(uint32_t at, uint32_t field, const char** out)
{
    *out = nullptr;
    const uint32_t t = Word(at, field);
    if (t == 0) return true;
    if (t >= g_WadSize || !std::memchr(g_WadBase + t, 0, g_WadSize - t)) return Fail(at, "a name lies outside the file");
    *out = reinterpret_cast<const char*>(g_WadBase + t);
    return true;
}

// A list {count, offsets} at `listAt` (0: empty) whose records are `size` bytes.
bool List(uint32_t listAt, uint64_t size, uint32_t* count)
{
    *count = 0;
    if (listAt == 0) return true;
    if (!Wad_Holds(listAt, 4)) return Fail(listAt, "a list lies outside the file");
    const uint32_t n = Word(listAt, 0);
    if (!Wad_Holds(listAt + 4ull, 4ull * n)) return Fail(listAt, "a list runs past the end of the file");
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t item = Word(listAt, 4 + 4 * i);
        if (item == 0 || !Wad_Holds(item, size)) return Fail(listAt, "a list item lies outside the file");
    }
    *count = n;
    return true;
}

bool BuildLayer(CRoom* room, uint32_t at)
{
    if (!Wad_Holds(at, 36)) return Fail(at, "a layer record lies outside the file");
    const char* name = nullptr;
    if (!Text(at, 0, &name)) return false;
    const int32_t kind = SWord(at, 8);
    // Check the kind's data before anything is made.
    uint32_t count = 0, tiles = 0, sprites = 0;
    switch (kind) {
    case 1:
        if (!Wad_Holds(at, 76)) return Fail(at, "a background layer runs past the end of the file");
        break;
    case 2:
        if (!Wad_Holds(at, 40)) return Fail(at, "an instance layer runs past the end of the file");
        count = Word(at, 36);
        if (!Wad_Holds(at + 40ull, 4ull * count)) return Fail(at, "an instance list runs past the end of the file");
        break;
    case 3:
        if (!Wad_Holds(at, 44)) return Fail(at, "an asset layer runs past the end of the file");
        if (!List(Word(at, 36), 48, &tiles) || !List(Word(at, 40), 44, &sprites)) return false;
        for (uint32_t i = 0; i < sprites; ++i) {
            const char* spriteName = nullptr;
            if (!Text(Word(Word(at, 40), 4 + 4 * i), 0, &spriteName)) return false;
        }
        break;
    case 4: {
        if (!Wad_Holds(at, 48)) return Fail(at, "a tilemap layer runs past the end of the file");
        const int32_t w = SWord(at, 40), h = SWord(at, 44);
        if (w < 0 || h < 0 || !Wad_Holds(at + 48ull, 4ull * uint64_t(w) * uint64_t(h)))
            return Fail(at, "a tilemap's cells run past the end of the file");
        break;
    }
    default: break;
    }

    CLayer* layer = Layer_NewLayer();
    layer->name = const_cast<char*>(name);
    layer->id = SWord(at, 4);
    layer->depth = SWord(at, 12);
    layer->xOffset = FWord(at, 16);
    layer->yOffset = FWord(at, 20);
    layer->hspeed = FWord(at, 24);
    layer->vspeed = FWord(at, 28);
    layer->visible = Word(at, 32) != 0;
    switch (kind) {
    case 1: {
        CLayerBackgroundElement* e = Layer_NewBackgroundElement();
        CLayerBackground* b = LayerBackground_New();
        b->visible = Word(at, 36) != 0;
        b->secondFlag = Word(at, 40) != 0;
        b->sprite = SWord(at, 44);
        b->htiled = Word(at, 48) != 0;
        b->vtiled = Word(at, 52) != 0;
        b->stretch = Word(at, 56) != 0;
        b->blend = Word(at, 60) & 0xFFFFFF;
        b->alpha = AlphaOf(Word(at, 60));
        b->imageIndex = FWord(at, 64);
        b->imageSpeed = FWord(at, 68);
        b->speedType = SWord(at, 72);
        e->background = b;
        e->name = name;
        Layer_AddElement(room, layer, e, false);
        break;
    }
    case 2:
        for (uint32_t i = 0; i < count; ++i) {
            CLayerInstanceElement* e = Layer_NewInstanceElement();
            e->instanceId = SWord(at, 40 + 4 * i);
            e->id = g_LayerElementIdCounter++;
            Layer_InsertElement(room, layer, e, false);
        }
        break;
    case 3: {
        const uint32_t tileList = Word(at, 36), spriteList = Word(at, 40);
        for (uint32_t i = 0; i < tiles; ++i) {
            const uint32_t t = Word(tileList, 4 + 4 * i);
            CLayerTileElement* e = Layer_NewTileElement();
            e->visible = true;
            e->x = static_cast<float>(SWord(t, 0));
            e->y = static_cast<float>(SWord(t, 4));
            e->sprite = SWord(t, 8);
            e->left = SWord(t, 12);
            e->top = SWord(t, 16);
            e->width = SWord(t, 20);
            e->height = SWord(t, 24);
            e->xscale = FWord(t, 36);
            e->yscale = FWord(t, 40);
            e->blend = Word(t, 44) & 0xFFFFFF;
            e->alpha = AlphaOf(Word(t, 44));
            e->reserved = 0.0f;
            Layer_AddElement(room, layer, e, false);
        }
        for (uint32_t i = 0; i < sprites; ++i) {
            const uint32_t s = Word(spriteList, 4 + 4 * i);
            CLayerSpriteElement* e = Layer_NewSpriteElement();
            Text(s, 0, &e->name);
            e->sprite = SWord(s, 4);
            e->x = static_cast<float>(SWord(s, 8));
            e->y = static_cast<float>(SWord(s, 12));
            e->xscale = FWord(s, 16);
            e->yscale = FWord(s, 20);
            e->blend = Word(s, 24) & 0xFFFFFF;
            e->alpha = AlphaOf(Word(s, 24));
            e->imageSpeed = FWord(s, 28);
            e->speedType = SWord(s, 32);
            e->imageIndex = FWord(s, 36);
            e->angle = FWord(s, 40);
            e->id = g_LayerElementIdCounter++;
            Layer_InsertElement(room, layer, e, false);
        }
        break;
    }
    case 4: {
        CLayerTilemapElement* e = Layer_NewTilemapElement();
        e->tileset = SWord(at, 36);
        e->width = SWord(at, 40);
        e->height = SWord(at, 44);
        // Used in place: the image stays loaded while the game runs.
        e->cells = reinterpret_cast<uint32_t*>(g_WadBase + at + 48);
        e->name = name;
        Layer_AddElement(room, layer, e, false);
        break;
    }
    default: break;
    }
    Room_InsertLayer(room, layer);
    if (layer->id > g_LayerHighestRoomDataId) g_LayerHighestRoomDataId = layer->id;
    return true;
}

// ---------------------------------------------------------------- saved state

void WriteNumber(IBuffer* b, int32_t type, double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    b->Write(type, &v);
}
void WriteS32(IBuffer* b, int32_t v) { WriteNumber(b, eBuffer_S32, v); }
void WriteU32(IBuffer* b, uint32_t v) { WriteNumber(b, eBuffer_U32, v); }
void WriteF32(IBuffer* b, float v) { WriteNumber(b, eBuffer_F32, v); }

// Typed reads that fail once the buffer has nothing left.
struct Reader {
    IBuffer* b;
    bool ok = true;

    double Number(int32_t type)
    {
        if (!ok) return 0;
        RValue v;
        RValue_InitReal(&v, 0);
        if (b->Read(type, &v) != 0) {
            ok = false;
            return 0;
        }
        const double d = RValue_GetReal(&v);
        RValue_Free(&v);
        return d;
    }
    int32_t S32() { return static_cast<int32_t>(Number(eBuffer_S32)); }
    uint32_t U32() { return static_cast<uint32_t>(Number(eBuffer_U32)); }
    float F32() { return static_cast<float>(Number(eBuffer_F32)); }
    bool Flag() { return S32() != 0; }
    int64_t Remaining() const { return int64_t(b->m_Size) - b->m_Position; }
    // A count of records of at least `size` bytes each that the rest can hold.
    int32_t Count(int64_t size)
    {
        const int32_t n = S32();
        if (!ok || n < 0 || n * size > Remaining()) {
            ok = false;
            return 0;
        }
        return n;
    }
};

// Inserts a loaded element and binds it in the current room.
void AddLoaded(CRoom* room, CLayer* layer, CLayerElementBase* e)
{
    e->id = g_LayerElementIdCounter++;
    if (room) {
        Layer_InsertElement(room, layer, e, false);
        if (room == g_RunRoom) LayerElement_Bind(room, layer, e);
        return;
    }
    // Held by the layer alone until the read ends and they are given back.
    e->layer = layer;
    e->prev = nullptr;
    e->next = layer->firstElement;
    if (layer->firstElement) layer->firstElement->prev = e;
    else layer->lastElement = e;
    layer->firstElement = e;
    ++layer->elementCount;
    if (e->kind == eLayerElement_Instance) ++layer->instanceElementCount;
}
}  // namespace

bool Layer_CreateRoomLayersFromData(CRoom* room, uint32_t listOffset)
{
    if (!room || listOffset == 0) return true;
    if (!Layer_PoolsReady()) Layer_InitPools();
    if (!Wad_Holds(listOffset, 4)) return Fail(listOffset, "the layer list lies outside the file");
    const uint32_t n = Word(listOffset, 0);
    if (!Wad_Holds(listOffset + 4ull, 4ull * n)) return Fail(listOffset, "the layer list runs past the end of the file");
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = Word(listOffset, 4 + 4 * i);
        if (at == 0) return Fail(listOffset, "a layer offset is 0");
        if (!BuildLayer(room, at)) return false;
    }
    return true;
}

void Layer_CopyRoomTemplate(CRoom* live, CRoom* tmpl)
{
    if (!live || !tmpl) return;
    Layer_DestroyAll(live);
    RoomLayers& dest = Layer_RoomData(live);
    for (CLayer* s = Layer_First(tmpl); s; s = s->next) {
        CLayer* l = Layer_NewLayer();
        l->id = s->id;
        l->depth = s->depth;
        l->xOffset = s->xOffset;
        l->yOffset = s->yOffset;
        l->hspeed = s->hspeed;
        l->vspeed = s->vspeed;
        l->visible = s->visible;
        l->beginScript = s->beginScript;
        l->endScript = s->endScript;
        l->shader = s->shader;
        if (l->beginScript != -1 || l->endScript != -1) Layer_EnsureScriptRunner();
        if (s->name) {
            const auto* p = reinterpret_cast<const uint8_t*>(s->name);
            const bool inData = g_WadBase && p >= g_WadBase && p < g_WadBase + g_WadSize;
            if (inData) {
                l->name = s->name;
            } else {
                const size_t n = std::strlen(s->name);
                l->name = static_cast<char*>(LX_ALLOC(n + 1));
                std::memcpy(l->name, s->name, n + 1);
            }
        }
        for (CLayerElementBase* e = s->firstElement; e; e = e->next) {
            CLayerElementBase* c = nullptr;
            switch (e->kind) {
            case eLayerElement_Background: {
                auto* se = static_cast<CLayerBackgroundElement*>(e);
                if (!se->background) break;
                CLayerBackgroundElement* ce = Layer_NewBackgroundElement();
                ce->background = static_cast<CLayerBackground*>(LX_ALLOC(sizeof(CLayerBackground)));
                *ce->background = *se->background;
                c = ce;
                break;
            }
            case eLayerElement_Instance: {
                CLayerInstanceElement* ce = Layer_NewInstanceElement();
                ce->instanceId = static_cast<CLayerInstanceElement*>(e)->instanceId;
                c = ce;
                break;
            }
            case eLayerElement_OldTilemap: {
                auto* se = static_cast<CLayerOldTilemapElement*>(e);
                if (!se->source && !se->firstBlock) break;
                CLayerOldTilemapElement* ce = Layer_NewOldTilemapElement();
                ce->tileCount = se->tileCount;
                if (se->source) {
                    // One allocation: the header, the pointers, then the records.
                    const int32_t n = se->source->count;
                    const size_t bytes = sizeof(OldTileSourceList) + sizeof(uint32_t*) * size_t(n) + 48 * size_t(n);
                    auto* list = static_cast<OldTileSourceList*>(LX_ALLOC(bytes));
                    list->count = n;
                    list->records = reinterpret_cast<const uint32_t**>(list + 1);
                    auto* records = reinterpret_cast<uint32_t*>(list->records + n);
                    for (int32_t i = 0; i < n; ++i) {
                        std::memcpy(records + 12 * i, se->source->records[i], 48);
                        list->records[i] = records + 12 * i;
                    }
                    ce->source = list;
                }
                for (OldTileBlock* b = se->firstBlock; b; b = b->next) {
                    OldTileBlock* nb = Layer_NewOldTileBlock();
                    std::memcpy(nb->slots, b->slots, sizeof nb->slots);
                    nb->count = b->count;
                    nb->prev = ce->lastBlock;
                    if (ce->lastBlock) ce->lastBlock->next = nb;
                    else ce->firstBlock = nb;
                    ce->lastBlock = nb;
                    ++ce->blockCount;
                }
                if (ce->firstBlock) ce->bound = true;
                c = ce;
                break;
            }
            case eLayerElement_Sprite: {
                CLayerSpriteElement* ce = Layer_NewSpriteElement();
                *ce = *static_cast<CLayerSpriteElement*>(e);
                c = ce;
                break;
            }
            case eLayerElement_Particle: {
                CLayerParticleElement* ce = Layer_NewParticleSystemElement();
                *ce = *static_cast<CLayerParticleElement*>(e);
                c = ce;
                break;
            }
            case eLayerElement_Tile: {
                CLayerTileElement* ce = Layer_NewTileElement();
                *ce = *static_cast<CLayerTileElement*>(e);
                c = ce;
                break;
            }
            case eLayerElement_Tilemap: {
                auto* se = static_cast<CLayerTilemapElement*>(e);
                CLayerTilemapElement* ce = Layer_NewTilemapElement();
                ce->tileset = se->tileset;
                ce->x = se->x;
                ce->y = se->y;
                ce->width = se->width;
                ce->height = se->height;
                ce->animationPosition = se->animationPosition;
                const size_t cells = size_t(se->width > 0 ? se->width : 0) * size_t(se->height > 0 ? se->height : 0);
                if (se->cells && cells > 0) {
                    ce->cells = static_cast<uint32_t*>(LX_ALLOC(sizeof(uint32_t) * cells));
                    std::memcpy(ce->cells, se->cells, sizeof(uint32_t) * cells);
                }
                c = ce;
                break;
            }
            }
            if (!c) continue;
            // A copied record keeps the source's bound flag and links only
            // when copied whole; the copy starts unlinked and unbound.
            const bool keepBound = c->kind == eLayerElement_OldTilemap && c->bound;
            c->kind = e->kind;
            c->id = e->id;
            c->name = e->name;
            c->layer = nullptr;
            c->next = c->prev = nullptr;
            c->bound = keepBound;
            Layer_InsertElement(live, l, c, false);
        }
        l->prev = dest.last;
        l->next = nullptr;
        if (dest.last) dest.last->next = l;
        else dest.first = l;
        dest.last = l;
        ++dest.count;
        dest.layerMap.Remove(l->id);
        dest.layerMap.Insert(l->id, l);
    }
}

void LayerElement_BindOldTiles(CRoom*, CLayer*, CLayerOldTilemapElement* c)
{
    while (OldTileBlock* b = c->firstBlock) {
        c->firstBlock = b->next;
        Layer_FreeOldTileBlock(b);
    }
    c->lastBlock = nullptr;
    c->blockCount = 0;
    const int32_t n = c->source ? c->source->count : 0;
    c->tileCount = n;
    for (int32_t i = 0; i < n; ++i) {
        if (i % kOldTilesPerBlock == 0) {
            OldTileBlock* b = Layer_NewOldTileBlock();
            b->prev = c->lastBlock;
            if (c->lastBlock) c->lastBlock->next = b;
            else c->firstBlock = b;
            c->lastBlock = b;
            ++c->blockCount;
        }
        const uint32_t* r = c->source->records[i];
        OldTileSlot& s = c->lastBlock->slots[i % kOldTilesPerBlock];
        float f;
        s.x = static_cast<float>(static_cast<int32_t>(r[0]));
        s.y = static_cast<float>(static_cast<int32_t>(r[1]));
        s.sprite = static_cast<int32_t>(r[2]);
        s.left = static_cast<int32_t>(r[3]);
        s.top = static_cast<int32_t>(r[4]);
        s.width = static_cast<int32_t>(r[5]);
        s.height = static_cast<int32_t>(r[6]);
        s.depth = static_cast<float>(static_cast<int32_t>(r[7]));
        s.id = static_cast<int32_t>(r[8]);
        std::memcpy(&f, &r[9], 4);
        s.xscale = f;
        std::memcpy(&f, &r[10], 4);
        s.yscale = f;
        s.blend = r[11] & 0xFFFFFF;
        s.alpha = AlphaOf(r[11]);
        s.visible = 1;
        ++c->lastBlock->count;
    }
    c->bound = true;
}

void Layer_BuildRoomLayers(CRoom* room)
{
    if (!Header_IsVersion2() || !room) return;
    for (CLayer* l = Layer_First(room); l; l = l->next)
        for (CLayerElementBase* e = l->firstElement; e;) {
            // Binding an instance element may return another element of the
            // same instance to its pool.
            CLayerElementBase* next = e->next;
            if (!e->bound) LayerElement_Bind(room, l, e);
            e = next;
        }
    Instance_IdMap().ForEach([room](int32_t, CInstance* inst) {
        if (!inst) return false;
        Layer_AddInstance(room, inst);
        return true;
    });
    for (CLayer* l = Layer_First(room); l; l = l->next) Layer_SortDeactivatedInstances(l);
}

void LayerBackground_SaveState(const CLayerBackground* b, IBuffer* buf)
{
    WriteS32(buf, b->visible ? 1 : 0);
    WriteS32(buf, b->secondFlag ? 1 : 0);
    WriteS32(buf, b->sprite);
    WriteS32(buf, b->htiled ? 1 : 0);
    WriteS32(buf, b->vtiled ? 1 : 0);
    WriteF32(buf, b->xscale);
    WriteF32(buf, b->yscale);
    WriteS32(buf, b->stretch ? 1 : 0);
    WriteS32(buf, static_cast<int32_t>(b->blend));
    WriteF32(buf, b->alpha);
    WriteF32(buf, b->imageIndex);
    WriteF32(buf, b->imageSpeed);
    WriteS32(buf, b->speedType);
}

bool LayerBackground_LoadState(CLayerBackground* b, IBuffer* buf)
{
    Reader r{buf};
    b->visible = r.Flag();
    b->secondFlag = r.Flag();
    b->sprite = r.S32();
    b->htiled = r.Flag();
    b->vtiled = r.Flag();
    b->xscale = r.F32();
    b->yscale = r.F32();
    b->stretch = r.Flag();
    b->blend = static_cast<uint32_t>(r.S32());
    b->alpha = r.F32();
    b->imageIndex = r.F32();
    b->imageSpeed = r.F32();
    b->speedType = r.S32();
    return r.ok;
}

void Layer_SaveState(CLayer* l, IBuffer* buf)
{
    WriteS32(buf, l->id);
    buf->WriteString(l->name);
    WriteS32(buf, l->depth);
    WriteF32(buf, l->xOffset);
    WriteF32(buf, l->yOffset);
    WriteF32(buf, l->hspeed);
    WriteF32(buf, l->vspeed);
    WriteS32(buf, l->visible ? 1 : 0);
    WriteS32(buf, l->dynamic ? 1 : 0);
    WriteS32(buf, l->beginScript);
    WriteS32(buf, l->endScript);
    WriteS32(buf, l->shader);
    int32_t counts[8] = {};
    for (CLayerElementBase* e = l->firstElement; e; e = e->next)
        if (e->kind != eLayerElement_Background || static_cast<CLayerBackgroundElement*>(e)->background)
            ++counts[e->kind];
    WriteS32(buf, counts[eLayerElement_Background]);
    for (CLayerElementBase* e = l->firstElement; e; e = e->next)
        if (e->kind == eLayerElement_Background)
            if (const CLayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->background)
                LayerBackground_SaveState(b, buf);
    WriteS32(buf, counts[eLayerElement_Tilemap]);
    for (CLayerElementBase* e = l->firstElement; e; e = e->next) {
        if (e->kind != eLayerElement_Tilemap) continue;
        auto* t = static_cast<CLayerTilemapElement*>(e);
        WriteS32(buf, t->tileset);
        buf->WriteString(t->name);
        WriteF32(buf, t->x);
        WriteF32(buf, t->y);
        WriteS32(buf, t->width);
        WriteS32(buf, t->height);
        WriteF32(buf, t->animationPosition);
        if (t->width > 0) {
            const int64_t n = int64_t(t->width) * (t->height > 0 ? t->height : 0);
            for (int64_t i = 0; i < n; ++i) WriteU32(buf, t->cells ? t->cells[i] : 0);
            WriteU32(buf, t->mask);
        }
    }
    WriteS32(buf, counts[eLayerElement_Sprite]);
    for (CLayerElementBase* e = l->firstElement; e; e = e->next) {
        if (e->kind != eLayerElement_Sprite) continue;
        auto* s = static_cast<CLayerSpriteElement*>(e);
        WriteS32(buf, s->sprite);
        WriteF32(buf, s->imageSpeed);
        WriteS32(buf, s->speedType);
        WriteF32(buf, s->xscale);
        WriteF32(buf, s->yscale);
        WriteF32(buf, s->angle);
        WriteU32(buf, s->blend);
        WriteF32(buf, s->alpha);
        WriteF32(buf, s->x);
        WriteF32(buf, s->y);
    }
    WriteS32(buf, counts[eLayerElement_Tile]);
    for (CLayerElementBase* e = l->firstElement; e; e = e->next) {
        if (e->kind != eLayerElement_Tile) continue;
        auto* t = static_cast<CLayerTileElement*>(e);
        WriteS32(buf, t->visible ? 1 : 0);
        WriteS32(buf, t->sprite);
        WriteF32(buf, t->x);
        WriteF32(buf, t->y);
        WriteS32(buf, t->width);
        WriteS32(buf, t->height);
        WriteF32(buf, t->xscale);
        WriteF32(buf, t->yscale);
        WriteF32(buf, t->reserved);
        WriteU32(buf, t->blend);
        WriteF32(buf, t->alpha);
        WriteS32(buf, t->left);
        WriteS32(buf, t->top);
    }
}

bool Layer_LoadState(CRoom* room, IBuffer* buf)
{
    Reader r{buf};
    CLayer* l = Layer_NewLayer();
    l->id = r.S32();
    l->name = r.ok ? buf->ReadString() : nullptr;
    if (!l->name) r.ok = false;
    l->depth = r.S32();
    l->xOffset = r.F32();
    l->yOffset = r.F32();
    l->hspeed = r.F32();
    l->vspeed = r.F32();
    l->visible = r.Flag();
    l->dynamic = r.Flag();
    l->beginScript = r.S32();
    l->endScript = r.S32();
    l->shader = r.S32();
    if (!r.ok) {
        Layer_Release(l);
        return false;
    }
    if (l->beginScript != -1 || l->endScript != -1) Layer_EnsureScriptRunner();
    if (room) Room_InsertLayer(room, l);

    // Each background record is 13 values of 4 bytes.
    const int32_t backgrounds = r.Count(52);
    for (int32_t i = 0; i < backgrounds && r.ok; ++i) {
        CLayerBackgroundElement* e = Layer_NewBackgroundElement();
        e->background = static_cast<CLayerBackground*>(LX_ALLOC(sizeof(CLayerBackground)));
        r.ok = LayerBackground_LoadState(e->background, buf);
        AddLoaded(room, l, e);
    }
    // A tilemap record is at least its tileset, a one-byte name and 5 values.
    const int32_t tilemaps = r.ok ? r.Count(25) : 0;
    for (int32_t i = 0; i < tilemaps && r.ok; ++i) {
        CLayerTilemapElement* e = Layer_NewTilemapElement();
        e->tileset = r.S32();
        e->name = r.ok ? buf->ReadString() : nullptr;
        e->x = r.F32();
        e->y = r.F32();
        e->width = r.S32();
        e->height = r.S32();
        e->animationPosition = r.F32();
        if (r.ok && e->width > 0) {
            const int64_t n = int64_t(e->width) * e->height;
            // The cells and the mask, four bytes each, must fit in what is
            // left; asked by division, since the product of two damaged
            // sizes times four can pass the range of a 64-bit count.
            if (e->height < 0 || n >= r.Remaining() / 4) {
                r.ok = false;
            } else {
                e->cells = static_cast<uint32_t*>(LX_ALLOC(sizeof(uint32_t) * size_t(n > 0 ? n : 1)));
                for (int64_t k = 0; k < n && r.ok; ++k) e->cells[k] = r.U32();
                e->mask = r.U32();
            }
        }
        AddLoaded(room, l, e);
    }
    const int32_t sprites = r.ok ? r.Count(40) : 0;
    for (int32_t i = 0; i < sprites && r.ok; ++i) {
        CLayerSpriteElement* e = Layer_NewSpriteElement();
        e->sprite = r.S32();
        e->imageSpeed = r.F32();
        e->speedType = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->angle = r.F32();
        e->blend = static_cast<uint32_t>(r.S32());
        e->alpha = r.F32();
        e->x = r.F32();
        e->y = r.F32();
        AddLoaded(room, l, e);
    }
    const int32_t tiles = r.ok ? r.Count(52) : 0;
    for (int32_t i = 0; i < tiles && r.ok; ++i) {
        CLayerTileElement* e = Layer_NewTileElement();
        e->visible = r.Flag();
        e->sprite = r.S32();
        e->x = r.F32();
        e->y = r.F32();
        e->width = r.S32();
        e->height = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->reserved = r.F32();
        e->blend = r.U32();
        e->alpha = r.F32();
        e->left = r.S32();
        e->top = r.S32();
        AddLoaded(room, l, e);
    }
    if (!room) {
        // Nowhere to keep it: the records go back to their pools.
        while (CLayerElementBase* e = l->firstElement) Layer_DestroyElement(nullptr, l, e, false);
        Layer_Release(l);
    }
    return r.ok;
}
