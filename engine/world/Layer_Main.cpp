#include "world/Layer_Main.h"

#include <cmath>
#include <cstring>

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/Console.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "runtime/MemoryManager.h"
#include "runtime/Text_Convert.h"
#include "world/Frame_RateTimer.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "world/Instance_Commands.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"

int32_t g_LayerElementIdCounter = 0;
int32_t g_LayerHighestRoomDataId = 0;
int32_t g_LayerLastAssignedId = 0;
int32_t LayerTargetRoom = -1;
LayerRoomCache g_LayerRoomCache;
CLayerTilemapElement g_LayerNoGrid{};
LayerCellCache g_LayerCellCache{0, &g_LayerNoGrid};
bool g_LayerForcedDepthOn = false;
float g_LayerForcedDepth = 0.0f;
CInstance* ScriptRunnerInstance = nullptr;
uint32_t TilemapGlobalMask = 0x7FFFFFFF;

namespace {
// ---------------------------------------------------------------- pools

// A free list of records linked through their own next and previous fields;
// an empty pool allocates `growth` records and doubles the growth.
template <typename T>
struct LayerPool {
    T* first = nullptr;
    T* last = nullptr;
    int32_t freeCount = 0;
    int32_t growth = 0;
    void (*reset)(T*) = nullptr;

    void Init(int32_t initial, void (*resetRecord)(T*))
    {
        reset = resetRecord;
        growth = initial;
        Grow();
    }
    void Grow()
    {
        auto* block = static_cast<T*>(LX_ALLOC(sizeof(T) * static_cast<size_t>(growth)));
        for (int32_t i = 0; i < growth; ++i) Put(&block[i]);
        growth *= 2;
    }
    T* Get()
    {
        if (!first) Grow();
        T* r = first;
        first = static_cast<T*>(r->next);
        if (first) first->prev = nullptr;
        else last = nullptr;
        --freeCount;
        r->next = r->prev = nullptr;
        return r;
    }
    void Put(T* r)
    {
        reset(r);
        r->prev = nullptr;
        r->next = first;
        if (first) first->prev = r;
        else last = r;
        first = r;
        ++freeCount;
    }
};

void ResetHead(CLayerElementBase* e, LayerElementType kind)
{
    e->kind = kind;
    e->id = -1;
    e->bound = false;
    e->name = nullptr;
    e->layer = nullptr;
    e->next = e->prev = nullptr;
}

void ResetLayer(CLayer* l)
{
    std::memset(l, 0, sizeof *l);
    l->id = -1;
    l->visible = true;
    l->beginScript = l->endScript = l->shader = -1;
}
void ResetBackground(CLayerBackgroundElement* e)
{
    ResetHead(e, eLayerElement_Background);
    e->background = nullptr;
}
void ResetInstance(CLayerInstanceElement* e)
{
    ResetHead(e, eLayerElement_Instance);
    e->instanceId = -1;
    e->instance = nullptr;
}
void ResetOldTilemap(CLayerOldTilemapElement* e)
{
    ResetHead(e, eLayerElement_OldTilemap);
    e->source = nullptr;
    e->tileCount = 0;
    e->firstBlock = e->lastBlock = nullptr;
    e->blockCount = 0;
}
void ResetSprite(CLayerSpriteElement* e)
{
    ResetHead(e, eLayerElement_Sprite);
    e->sprite = -1;
    e->imageIndex = 0;
    e->imageSpeed = 1;
    e->speedType = 0;
    e->xscale = e->yscale = 1;
    e->angle = 0;
    e->blend = 0xFFFFFFFF;
    e->alpha = 1;
    e->x = e->y = 0;
}
void ResetTilemap(CLayerTilemapElement* e)
{
    ResetHead(e, eLayerElement_Tilemap);
    e->tileset = -1;
    e->x = e->y = 0;
    e->width = e->height = 0;
    e->animationPosition = 0;
    e->cells = nullptr;
    e->mask = 0x7FFFFFFF;
}
void ResetParticle(CLayerParticleElement* e)
{
    ResetHead(e, eLayerElement_Particle);
    e->systemId = -1;
}
void ResetTile(CLayerTileElement* e)
{
    // The visible byte is left as it was.
    ResetHead(e, eLayerElement_Tile);
    e->sprite = -1;
    e->x = e->y = 0;
    e->width = e->height = 0;
    e->xscale = e->yscale = 1;
    e->reserved = 0;
    e->blend = 0xFFFFFFFF;
    e->alpha = 1;
    e->left = e->top = 0;
}
void ResetBlock(OldTileBlock* b)
{
    std::memset(b->slots, 0, sizeof b->slots);
    b->count = 0;
}

bool s_poolsReady = false;
LayerPool<CLayer> s_layers;
LayerPool<CLayerBackgroundElement> s_backgrounds;
LayerPool<CLayerInstanceElement> s_instances;
LayerPool<CLayerOldTilemapElement> s_oldTilemaps;
LayerPool<CLayerSpriteElement> s_sprites;
LayerPool<CLayerTilemapElement> s_tilemaps;
LayerPool<CLayerParticleElement> s_particles;
LayerPool<CLayerTileElement> s_tiles;
LayerPool<OldTileBlock> s_blocks;

void EnsurePools()
{
    if (!s_poolsReady) Layer_InitPools();
}

// Returns an element to its pool (it is already out of its list and maps).
void PutElement(CLayerElementBase* e)
{
    Layer_NoteElementChange();
    switch (e->kind) {
    case eLayerElement_Background: s_backgrounds.Put(static_cast<CLayerBackgroundElement*>(e)); break;
    case eLayerElement_Instance: s_instances.Put(static_cast<CLayerInstanceElement*>(e)); break;
    case eLayerElement_OldTilemap: s_oldTilemaps.Put(static_cast<CLayerOldTilemapElement*>(e)); break;
    case eLayerElement_Sprite: s_sprites.Put(static_cast<CLayerSpriteElement*>(e)); break;
    case eLayerElement_Tilemap: s_tilemaps.Put(static_cast<CLayerTilemapElement*>(e)); break;
    case eLayerElement_Particle: s_particles.Put(static_cast<CLayerParticleElement*>(e)); break;
    case eLayerElement_Tile: s_tiles.Put(static_cast<CLayerTileElement*>(e)); break;
    }
}

// ---------------------------------------------------------------- per-room storage

struct RoomEntry {
    CRoom* room;
    RoomLayers* data;
};
RoomEntry* s_rooms = nullptr;
int32_t s_roomCount = 0, s_roomCapacity = 0;
int32_t s_lastRoom = -1;

// Remembers entry i as the last room looked up, here and in the inline cache.
int32_t RememberRoom(int32_t i)
{
    s_lastRoom = i;
    g_LayerRoomCache = {s_rooms[i].room, s_rooms[i].data};
    return i;
}

int32_t FindRoomEntry(const CRoom* room)
{
    if (s_lastRoom >= 0 && s_lastRoom < s_roomCount && s_rooms[s_lastRoom].room == room) return s_lastRoom;
    for (int32_t i = 0; i < s_roomCount; ++i)
        if (s_rooms[i].room == room) return RememberRoom(i);
    return -1;
}

// Drops the room's storage (its lists must be empty).
void ForgetRoom(CRoom* room)
{
    const int32_t i = FindRoomEntry(room);
    if (i < 0) return;
    RoomLayers* d = s_rooms[i].data;
    d->~RoomLayers();
    LX_FREE(d);
    s_rooms[i] = s_rooms[--s_roomCount];
    s_lastRoom = -1;
    g_LayerRoomCache = {};
    Layer_NoteElementChange();
}

bool InGameData(const void* p)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return g_WadBase && b >= g_WadBase && b < g_WadBase + g_WadSize;
}

char* CopyText(const char* text)
{
    const size_t n = std::strlen(text);
    auto* out = static_cast<char*>(LX_ALLOC(n + 1));
    std::memcpy(out, text, n + 1);
    return out;
}

int32_t NewLayerId()
{
    const int32_t base = g_LayerLastAssignedId > g_LayerHighestRoomDataId ? g_LayerLastAssignedId : g_LayerHighestRoomDataId;
    g_LayerLastAssignedId = base + 1;
    return g_LayerLastAssignedId;
}

void Unlink(CRoom* room, CLayer* l)
{
    RoomLayers& d = Layer_RoomData(room);
    if (l->prev) l->prev->next = l->next;
    else d.first = l->next;
    if (l->next) l->next->prev = l->prev;
    else d.last = l->prev;
    l->next = l->prev = nullptr;
    --d.count;
}

void LinkAfter(CRoom* room, CLayer* l, CLayer* after)
{
    RoomLayers& d = Layer_RoomData(room);
    l->prev = after;
    l->next = after ? after->next : d.first;
    if (l->next) l->next->prev = l;
    else d.last = l;
    if (after) after->next = l;
    else d.first = l;
    ++d.count;
}

void UnlinkElement(CLayer* layer, CLayerElementBase* e)
{
    if (e->prev) e->prev->next = e->next;
    else layer->firstElement = e->next;
    if (e->next) e->next->prev = e->prev;
    else layer->lastElement = e->prev;
    e->next = e->prev = nullptr;
    --layer->elementCount;
    if (e->kind == eLayerElement_Instance) --layer->instanceElementCount;
}

void LinkElementAfter(CLayer* layer, CLayerElementBase* e, CLayerElementBase* after)
{
    e->prev = after;
    e->next = after ? after->next : layer->firstElement;
    if (e->next) e->next->prev = e;
    else layer->lastElement = e;
    if (after) after->next = e;
    else layer->firstElement = e;
    ++layer->elementCount;
    if (e->kind == eLayerElement_Instance) ++layer->instanceElementCount;
}

bool IsDeactivated(const CInstance* inst) { return inst && (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED); }

// The element leaves the element map and the last-found cache.
void ForgetElement(CRoom* room, CLayerElementBase* e)
{
    if (!room) return;
    RoomLayers& d = Layer_RoomData(room);
    d.elementMap.Remove(e->id);
    if (d.lastFound == e) d.lastFound = nullptr;
    Layer_NoteElementChange();
}

int32_t SpriteFrames(int32_t index)
{
    CSprite* s = Sprite_Get(index);
    if (!s) return 0;
    return s->m_kind == SPRITE_KIND_SKELETON ? 1 : s->m_frameCount;
}

// An element's image index steps on by its speed and wraps once.
// A tilemap's animation position moves on by the tile set's frames per
// step at the game's rate and wraps at its frame count. A tile set without a
// frame time or frames (or a game without a rate) leaves it where it is.
void AnimateTilemap(CLayerTilemapElement* t, double rate)
{
    const CBackground* set = Background_Get(t->tileset);
    if (!set || set->GetFrameTime() <= 0 || set->GetFramesPerTile() <= 0 || !(rate > 0)) return;
    const double step = 1000000.0 / double(set->GetFrameTime()) / rate;
    t->animationPosition = float(std::fmod(double(t->animationPosition) + step, double(set->GetFramesPerTile())));
}

void Animate(float* index, float speed, int32_t speedType, int32_t sprite, double rate)
{
    if (speedType == 1) *index += speed;
    else if (rate != 0.0) *index += static_cast<float>(speed / rate);
    const float n = static_cast<float>(SpriteFrames(sprite));
    if (*index >= n) *index -= n;
    else if (*index < 0.0f) *index += n;
}
}  // namespace

// ---------------------------------------------------------------- storage and pools

RoomLayers& Layer_RoomData(CRoom* room)
{
    int32_t i = FindRoomEntry(room);
    if (i < 0) {
        if (s_roomCount == s_roomCapacity) {
            s_roomCapacity = s_roomCapacity ? s_roomCapacity * 2 : 16;
            s_rooms = static_cast<RoomEntry*>(LX_REALLOC(s_rooms, sizeof(RoomEntry) * static_cast<size_t>(s_roomCapacity)));
        }
        auto* d = new (LX_ALLOC(sizeof(RoomLayers))) RoomLayers();
        d->layerMap.Init(128);
        d->elementMap.Init(128);
        d->instanceMap.Init(128);
        s_rooms[s_roomCount] = {room, d};
        i = RememberRoom(s_roomCount++);
    }
    return *s_rooms[i].data;
}

CLayer* Layer_First(CRoom* room)
{
    if (!room) return nullptr;
    const int32_t i = FindRoomEntry(room);
    return i < 0 ? nullptr : s_rooms[i].data->first;
}

bool Layer_PoolsReady() { return s_poolsReady; }

void Layer_InitPools()
{
    if (!s_poolsReady) {
        s_layers.Init(32, ResetLayer);
        s_backgrounds.Init(32, ResetBackground);
        s_instances.Init(256, ResetInstance);
        s_oldTilemaps.Init(32, ResetOldTilemap);
        s_sprites.Init(64, ResetSprite);
        s_tilemaps.Init(32, ResetTilemap);
        s_particles.Init(32, ResetParticle);
        s_tiles.Init(1024, ResetTile);
        s_blocks.Init(32, ResetBlock);
        s_poolsReady = true;
    }
    delete ScriptRunnerInstance;
    ScriptRunnerInstance = nullptr;
    TilemapGlobalMask = 0x7FFFFFFF;
}

void Layer_EnsureScriptRunner()
{
    if (!ScriptRunnerInstance) ScriptRunnerInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
}

CLayer* Layer_NewLayer() { return EnsurePools(), s_layers.Get(); }
CLayerBackgroundElement* Layer_NewBackgroundElement() { return EnsurePools(), s_backgrounds.Get(); }
CLayerInstanceElement* Layer_NewInstanceElement() { return EnsurePools(), s_instances.Get(); }
CLayerOldTilemapElement* Layer_NewOldTilemapElement() { return EnsurePools(), s_oldTilemaps.Get(); }
CLayerSpriteElement* Layer_NewSpriteElement() { return EnsurePools(), s_sprites.Get(); }
CLayerTilemapElement* Layer_NewTilemapElement() { return EnsurePools(), s_tilemaps.Get(); }
CLayerParticleElement* Layer_NewParticleSystemElement() { return EnsurePools(), s_particles.Get(); }
CLayerTileElement* Layer_NewTileElement() { return EnsurePools(), s_tiles.Get(); }
OldTileBlock* Layer_NewOldTileBlock() { return EnsurePools(), s_blocks.Get(); }
void Layer_FreeOldTileBlock(OldTileBlock* block) { s_blocks.Put(block); }

CLayerBackground* LayerBackground_New()
{
    auto* b = static_cast<CLayerBackground*>(LX_ALLOC(sizeof(CLayerBackground)));
    b->visible = true;
    b->sprite = -1;
    b->xscale = b->yscale = 1.0f;
    b->blend = 0xFFFFFFFF;
    b->alpha = 1.0f;
    b->imageSpeed = 1.0f;
    return b;
}

// ---------------------------------------------------------------- lookup

CLayer* Layer_Find(CRoom* room, int32_t id)
{
    if (!room) return nullptr;
    CLayer** l = Layer_RoomData(room).layerMap.FindValue(id);
    return l ? *l : nullptr;
}

CLayer* Layer_FindByName(CRoom* room, const char* name)
{
    if (!name) return nullptr;
    for (CLayer* l = Layer_First(room); l; l = l->next)
        if (l->name && Text_CompareNoCase(l->name, name) == 0) return l;
    return nullptr;
}

CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool dynamicOnly)
{
    for (CLayer* l = Layer_First(room); l; l = l->next) {
        if (l->depth > depth) break;
        if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
    }
    return nullptr;
}

CLayerElementBase* Layer_FindElement(CRoom* room, int32_t id, CLayer** layerOut)
{
    if (layerOut) *layerOut = nullptr;
    if (!room) return nullptr;
    RoomLayers& d = Layer_RoomData(room);
    CLayerElementBase* e = nullptr;
    if (d.lastFound && d.lastFound->id == id) {
        e = d.lastFound;
    } else if (CLayerElementBase** hit = d.elementMap.FindValue(id)) {
        e = *hit;
        d.lastFound = e;
    }
    if (e && layerOut) *layerOut = e->layer;
    return e;
}

CLayerElementBase* Layer_FindElementInLayer(CLayer* layer, int32_t id)
{
    for (CLayerElementBase* e = layer ? layer->firstElement : nullptr; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

CLayerElementBase* Layer_FindElementInLayerByName(CLayer* layer, const char* name)
{
    if (!name) return nullptr;
    for (CLayerElementBase* e = layer ? layer->firstElement : nullptr; e; e = e->next)
        if (e->name && Text_CompareNoCase(e->name, name) == 0) return e;
    return nullptr;
}

int32_t Layer_GetInstanceLayerId(CRoom* room, int32_t instanceId)
{
    if (!room) return -1;
    CLayerInstanceElement** e = Layer_RoomData(room).instanceMap.FindValue(instanceId);
    return e && (*e)->layer ? (*e)->layer->id : -1;
}

CRoom* Layer_GetTargetRoom()
{
    if (LayerTargetRoom == -1) return g_RunRoom;
    CRoom* r = Room_Get(LayerTargetRoom);
    return r ? r : g_RunRoom;
}

// ---------------------------------------------------------------- layers

CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name)
{
    CLayer* l = Layer_NewLayer();
    l->id = NewLayerId();
    l->depth = depth;
    if (name) l->name = CopyText(name);
    Room_InsertLayer(room, l);
    return l;
}

CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth)
{
    CLayer* l = Layer_NewLayer();
    l->id = NewLayerId();
    l->depth = depth;
    l->dynamic = true;
    Room_InsertLayer(room, l);
    return l;
}

void Room_InsertLayer(CRoom* room, CLayer* layer)
{
    if (!room || !layer) return;
    RoomLayers& d = Layer_RoomData(room);
    CLayer* after = nullptr;
    for (CLayer* l = d.first; l && layer->depth >= l->depth; l = l->next) after = l;
    LinkAfter(room, layer, after);
    d.layerMap.Remove(layer->id);
    d.layerMap.Insert(layer->id, layer);
}

int32_t Layer_ChangeDepth(CRoom* room, CLayer* layer, int32_t depth, bool merge)
{
    if (!room || !layer || layer->depth == depth) return layer ? layer->depth : depth;
    const int32_t old = layer->depth;
    layer->depth = depth;
    if (depth < old) {
        CLayer* at = layer->prev;
        while (at && at->depth >= depth) at = at->prev;
        if (at && at == layer->prev) return depth;
        Unlink(room, layer);
        LinkAfter(room, layer, at);
        return depth;
    }
    for (CLayer* at = layer->next; at; at = at->next) {
        if (at->depth > depth) {
            if (at == layer->next) return depth;
            Unlink(room, layer);
            LinkAfter(room, layer, at->prev);
            return depth;
        }
        if (at->depth == depth && merge && at->dynamic && layer->dynamic) {
            for (CLayerElementBase* e = layer->firstElement; e; e = e->next) {
                e->layer = at;
                if (e->kind == eLayerElement_Instance) {
                    auto* ie = static_cast<CLayerInstanceElement*>(e);
                    if (ie->instance) ie->instance->m_layerId = at->id;
                }
            }
            if (layer->firstElement) {
                layer->firstElement->prev = at->lastElement;
                if (at->lastElement) at->lastElement->next = layer->firstElement;
                else at->firstElement = layer->firstElement;
                at->lastElement = layer->lastElement;
                at->elementCount += layer->elementCount;
                at->instanceElementCount += layer->instanceElementCount;
            }
            layer->firstElement = layer->lastElement = nullptr;
            layer->elementCount = 0;
            layer->instanceElementCount = 0;
            Layer_SortDeactivatedInstances(at);
            Unlink(room, layer);
            Layer_RoomData(room).layerMap.Remove(layer->id);
            Layer_Release(layer);
            return depth;
        }
    }
    Unlink(room, layer);
    LinkAfter(room, layer, Layer_RoomData(room).last);
    return depth;
}

void Layer_Release(CLayer* layer)
{
    if (layer->name && !InGameData(layer->name)) LX_FREE(layer->name);
    s_layers.Put(layer);
}

void Layer_Destroy(CRoom* room, int32_t id)
{
    CLayer* layer = Layer_Find(room, id);
    if (!layer || layer->beingDestroyed) return;
    layer->beingDestroyed = true;
    while (layer->firstElement) Layer_DestroyElement(room, layer, layer->firstElement, true);
    Unlink(room, layer);
    Layer_RoomData(room).layerMap.Remove(layer->id);
    Layer_Release(layer);
}

void Layer_DestroyAll(CRoom* room)
{
    if (!room || FindRoomEntry(room) < 0) return;
    RoomLayers& d = Layer_RoomData(room);
    while (CLayer* l = d.first) {
        while (l->firstElement) Layer_DestroyElement(room, l, l->firstElement, false);
        Unlink(room, l);
        Layer_Release(l);
    }
    ForgetRoom(room);
}

// ---------------------------------------------------------------- elements

void Layer_InsertElement(CRoom* room, CLayer* layer, CLayerElementBase* e, bool atTail)
{
    if (atTail) {
        LinkElementAfter(layer, e, layer->lastElement);
    } else if (e->kind == eLayerElement_Instance) {
        LinkElementAfter(layer, e, nullptr);
    } else {
        CLayerElementBase* after = nullptr;
        for (CLayerElementBase* at = layer->firstElement; at && at->kind == eLayerElement_Instance; at = at->next) {
            auto* ie = static_cast<CLayerInstanceElement*>(at);
            if (!ie->instance || IsDeactivated(ie->instance)) break;
            after = at;
        }
        LinkElementAfter(layer, e, after);
    }
    e->layer = layer;
    RoomLayers& d = Layer_RoomData(room);
    d.elementMap.Remove(e->id);
    d.elementMap.Insert(e->id, e);
    Layer_NoteElementChange();
    if (e->kind == eLayerElement_Instance) {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        d.instanceMap.Remove(ie->instanceId);
        d.instanceMap.Insert(ie->instanceId, ie);
    }
}

int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElementBase* e, bool bind)
{
    if (!room || !layer || !e) return -1;
    e->id = g_LayerElementIdCounter++;
    Layer_InsertElement(room, layer, e, false);
    if (bind) LayerElement_Bind(room, layer, e);
    return e->id;
}

int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElementBase* e, bool bind, bool dynamic)
{
    if (!room || !e) return -1;
    CLayer* layer = Layer_FindAtDepth(room, depth, dynamic);
    if (!layer) {
        if (!dynamic) return -1;
        layer = Layer_CreateDynamic(room, depth);
    }
    return Layer_AddElement(room, layer, e, bind);
}

void Layer_DestroyElement(CRoom* room, CLayer* layer, CLayerElementBase* e, bool destroyInstance)
{
    if (!layer || !e) return;
    ForgetElement(room, e);
    LayerElement_Unbind(e);
    switch (e->kind) {
    case eLayerElement_Background: {
        auto* be = static_cast<CLayerBackgroundElement*>(e);
        if (be->background) LX_FREE(be->background);
        be->background = nullptr;
        break;
    }
    case eLayerElement_Instance: {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        if (room) Layer_RoomData(room).instanceMap.Remove(ie->instanceId);
        CInstance* inst = Instance_FindById(ie->instanceId);
        if (inst) {
            inst->m_instFlags &= ~INSTANCE_FLAG_ON_LAYER;
            inst->m_layerId = -1;
        }
        if (destroyInstance && ie->instanceId != -14 && inst) Instance_DestroyTarget(inst, inst, ie->instanceId, true);
        break;
    }
    case eLayerElement_OldTilemap: {
        auto* oe = static_cast<CLayerOldTilemapElement*>(e);
        if (oe->source) LX_FREE(oe->source);
        oe->source = nullptr;
        break;
    }
    case eLayerElement_Tilemap: {
        auto* te = static_cast<CLayerTilemapElement*>(e);
        if (te->cells && !InGameData(te->cells)) LX_FREE(te->cells);
        te->cells = nullptr;
        break;
    }
    default: break;
    }
    UnlinkElement(layer, e);
    PutElement(e);
}

void Layer_DestroyElementById(CRoom* room, int32_t id, bool deleteEmptyDynamic, bool destroyInstance)
{
    CLayer* layer = nullptr;
    CLayerElementBase* e = Layer_FindElement(room, id, &layer);
    if (!e) return;
    Layer_DestroyElement(room, layer, e, destroyInstance);
    if (deleteEmptyDynamic && layer && layer->dynamic && layer->elementCount == 0) Layer_Destroy(room, layer->id);
}

void Layer_MoveElement(CRoom* room, CLayerElementBase* e, CLayer* target)
{
    if (!room || !e || !target || e->layer == target) return;
    if (e->layer) UnlinkElement(e->layer, e);
    CInstance* inst = nullptr;
    if (e->kind == eLayerElement_Instance) {
        inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (inst) {
            inst->m_layerId = target->id;
            inst->m_instFlags |= INSTANCE_FLAG_ON_LAYER;
        }
    }
    Layer_InsertElement(room, target, e, false);
    if (inst) Layer_UpdateInstanceActivation(room, inst);
}

void Tilemap_Resize(CLayerTilemapElement* t, int32_t width, int32_t height)
{
    if (!t || (width == t->width && height == t->height)) return;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    auto* grid = static_cast<uint32_t*>(LX_ALLOC(sizeof(uint32_t) * static_cast<size_t>(width) * static_cast<size_t>(height)));
    if (t->cells) {
        const int32_t cols = width < t->width ? width : t->width;
        const int32_t rows = height < t->height ? height : t->height;
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(grid + static_cast<size_t>(r) * static_cast<size_t>(width),
                        t->cells + static_cast<size_t>(r) * static_cast<size_t>(t->width), sizeof(uint32_t) * static_cast<size_t>(cols));
        if (!InGameData(t->cells)) LX_FREE(t->cells);
    }
    t->width = width;
    t->height = height;
    t->cells = grid;
}

void LayerElement_Bind(CRoom* room, CLayer* layer, CLayerElementBase* e)
{
    if (!room || !layer || !e || e->bound) return;
    if (e->kind < eLayerElement_Background || e->kind > eLayerElement_Tile) return;
    if (e->kind == eLayerElement_Instance) {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        CInstance* inst = Instance_FindById(ie->instanceId);
        if (!inst) return;
        if (inst->m_instFlags & INSTANCE_FLAG_ON_LAYER) {
            for (CLayer* l = Layer_First(room); l; l = l->next) {
                if (l->id != inst->m_layerId) continue;
                for (CLayerElementBase* o = l->firstElement; o; o = o->next) {
                    if (o == e || o->kind != eLayerElement_Instance) continue;
                    if (static_cast<CLayerInstanceElement*>(o)->instance != inst) continue;
                    UnlinkElement(l, o);
                    ForgetElement(room, o);
                    PutElement(o);
                    break;
                }
                break;
            }
        }
        ie->instance = inst;
        inst->m_instFlags |= INSTANCE_FLAG_ON_LAYER;
        inst->m_layerId = layer->id;
        e->bound = true;
        return;
    }
    if (e->kind == eLayerElement_OldTilemap) {
        LayerElement_BindOldTiles(room, layer, static_cast<CLayerOldTilemapElement*>(e));
        return;
    }
    e->bound = true;
}

void LayerElement_Unbind(CLayerElementBase* e)
{
    if (e->kind == eLayerElement_Instance) {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        if (CInstance* inst = Instance_FindById(ie->instanceId)) {
            inst->m_instFlags &= ~INSTANCE_FLAG_ON_LAYER;
            inst->m_layerId = -1;
        }
        ie->instance = nullptr;
    } else if (e->kind == eLayerElement_OldTilemap) {
        auto* oe = static_cast<CLayerOldTilemapElement*>(e);
        while (OldTileBlock* b = oe->firstBlock) {
            oe->firstBlock = b->next;
            Layer_FreeOldTileBlock(b);
        }
        oe->lastBlock = nullptr;
        oe->blockCount = 0;
    }
    e->bound = false;
}

void Layer_UnbindRoomElements(CRoom* room)
{
    for (CLayer* l = Layer_First(room); l; l = l->next)
        for (CLayerElementBase* e = l->firstElement; e; e = e->next) LayerElement_Unbind(e);
    delete ScriptRunnerInstance;
    ScriptRunnerInstance = nullptr;
}

// ---------------------------------------------------------------- instances

void Layer_AddInstance(CRoom* room, CInstance* inst)
{
    if (!Header_IsVersion2() || !room || !inst || (inst->m_instFlags & INSTANCE_FLAG_ON_LAYER)) return;
    CLayer* layer = inst->m_layerId != -1 ? Layer_Find(room, inst->m_layerId) : nullptr;
    if (!layer) {
        const int32_t depth = static_cast<int32_t>(inst->m_depth);
        layer = Layer_FindAtDepth(room, depth, true);
        if (!layer) layer = Layer_CreateDynamic(room, depth);
    }
    Layer_AddInstanceToLayer(room, layer, inst);
}

void Layer_AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* inst)
{
    if (!room || !layer || !inst || (inst->m_instFlags & INSTANCE_FLAG_ON_LAYER)) return;
    RoomLayers& d = Layer_RoomData(room);
    CLayerInstanceElement** hit = d.instanceMap.FindValue(inst->m_id);
    CLayerInstanceElement* e = hit ? *hit : nullptr;
    if (e && e->instance) {
        g_DebugConsole->Output("Attempting to add instance %d multiple times to a layer", inst->m_id);
        return;
    }
    const bool reused = e != nullptr;
    if (!e) {
        e = Layer_NewInstanceElement();
        e->id = g_LayerElementIdCounter++;
        e->instanceId = inst->m_id;
    }
    e->instance = inst;
    inst->m_instFlags |= INSTANCE_FLAG_ON_LAYER;
    inst->m_layerId = layer->id;
    inst->m_depth = static_cast<float>(layer->depth);
    e->bound = true;
    if (!reused) Layer_InsertElement(room, layer, e, IsDeactivated(inst));
    else if (IsDeactivated(inst)) Layer_UpdateInstanceActivation(room, inst);
}

void Layer_RemoveInstance(CRoom* room, CInstance* inst)
{
    if (!inst || !(inst->m_instFlags & INSTANCE_FLAG_ON_LAYER)) return;
    if (CLayer* layer = Layer_Find(room, inst->m_layerId)) {
        Layer_RemoveInstanceFromLayer(room, layer, inst);
        return;
    }
    inst->m_layerId = -1;
    inst->m_instFlags &= ~INSTANCE_FLAG_ON_LAYER;
}

namespace {
void RemoveById(CRoom* room, CLayer* layer, int32_t instanceId, CInstance* inst)
{
    RoomLayers& d = Layer_RoomData(room);
    CLayerInstanceElement** hit = d.instanceMap.FindValue(instanceId);
    if (!hit || !(*hit)->layer) return;
    CLayerInstanceElement* e = *hit;
    if (e->layer != layer) {
        g_DebugConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId,
                               layer->id);
        return;
    }
    d.elementMap.Remove(e->id);
    d.instanceMap.Remove(instanceId);
    if (d.lastFound == e) d.lastFound = nullptr;
    UnlinkElement(layer, e);
    PutElement(e);
    if (inst) {
        inst->m_instFlags &= ~INSTANCE_FLAG_ON_LAYER;
        inst->m_layerId = -1;
    }
    if (layer->dynamic && layer->elementCount == 0) Layer_Destroy(room, layer->id);
}
}  // namespace

void Layer_RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* inst)
{
    if (!room || !layer || !inst || !(inst->m_instFlags & INSTANCE_FLAG_ON_LAYER)) return;
    RemoveById(room, layer, inst->m_id, inst);
}

void Layer_RemoveInstanceById(CRoom* room, CLayer* layer, int32_t instanceId)
{
    if (!room || !layer || instanceId == -1) return;
    RemoveById(room, layer, instanceId, nullptr);
}

void Layer_InstanceDepthChanged(CRoom* room, CInstance* inst)
{
    if (!inst || !(inst->m_instFlags & INSTANCE_FLAG_ON_LAYER)) return;
    CLayer* layer = Layer_Find(room, inst->m_layerId);
    if (!layer) return;
    const int32_t d = static_cast<int32_t>(inst->m_depth);
    if (d == layer->depth) return;
    if (std::fabs(double(inst->m_depth) - double(layer->depth)) < 20.0 && layer->dynamic && layer->elementCount == 1) {
        CLayerInstanceElement** hit = Layer_RoomData(room).instanceMap.FindValue(inst->m_id);
        if (hit && layer->firstElement == *hit) Layer_ChangeDepth(room, layer, d, true);
        return;
    }
    const float depth = inst->m_depth;
    Layer_RemoveInstance(room, inst);
    inst->m_layerId = -1;
    inst->m_depth = depth;
    Layer_AddInstance(room, inst);
}

void Layer_UpdateInstanceActivation(CRoom* room, CInstance* inst)
{
    if (!Header_IsVersion2() || !room || !inst || !(inst->m_instFlags & INSTANCE_FLAG_ON_LAYER)) return;
    CLayer* layer = Layer_Find(room, inst->m_layerId);
    if (!layer) return;
    CLayerInstanceElement** hit = Layer_RoomData(room).instanceMap.FindValue(inst->m_id);
    if (!hit || !(*hit)->layer) return;
    CLayerElementBase* e = *hit;
    CLayer* owner = e->layer;
    UnlinkElement(owner, e);
    LinkElementAfter(owner, e, IsDeactivated(inst) ? owner->lastElement : nullptr);
}

void Layer_SortDeactivatedInstances(CLayer* layer)
{
    if (!layer) return;
    CLayerElementBase* e = layer->lastElement;
    CLayerElementBase* stop = nullptr;  // the first element moved to the end
    while (e) {
        CLayerElementBase* prev = e->prev;
        if (e != stop && e->kind == eLayerElement_Instance &&
            IsDeactivated(static_cast<CLayerInstanceElement*>(e)->instance) && e != layer->lastElement) {
            UnlinkElement(layer, e);
            LinkElementAfter(layer, e, layer->lastElement);
            if (!stop) stop = e;
        }
        e = prev;
    }
}

void Layer_AnimateRoom(CRoom* room)
{
    if (!Header_IsVersion2() || !room) return;
    const double rate = g_FrameRateTimer.GetFPS();
    for (CLayer* l = Layer_First(room); l; l = l->next) {
        l->xOffset += l->hspeed;
        l->yOffset += l->vspeed;
        if (l->instanceElementCount == l->elementCount) continue;
        for (CLayerElementBase* e = l->firstElement; e; e = e->next) {
            if (e->kind == eLayerElement_Background) {
                CLayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->background;
                if (b) Animate(&b->imageIndex, b->imageSpeed, b->speedType, b->sprite, rate);
            } else if (e->kind == eLayerElement_Sprite) {
                auto* s = static_cast<CLayerSpriteElement*>(e);
                Animate(&s->imageIndex, s->imageSpeed, s->speedType, s->sprite, rate);
            } else if (e->kind == eLayerElement_Tilemap) {
                AnimateTilemap(static_cast<CLayerTilemapElement*>(e), rate);
            } else if (e->kind == eLayerElement_Instance) {
                if (IsDeactivated(static_cast<CLayerInstanceElement*>(e)->instance)) break;
            }
        }
    }
}
