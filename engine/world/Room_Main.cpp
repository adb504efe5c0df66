#include "world/Room_Main.h"
#include "world/Room_Physics.h"

#include <cstring>

#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "world/Instance_Map.h"
#include "world/Instance_Pending.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "world/Camera_Manager.h"
#include "world/CollisionTree_Main.h"
#include "world/Event_Perform.h"
#include "world/Layer_Main.h"
#include "world/Object_Main.h"
#include "world/Step_List.h"
#include "world/Instance_SetStamp.h"

CRoom* g_RunRoom = nullptr;
int64_t g_EventPassCounter = 0;
bool g_ActiveListDirty = false;
bool g_DeactiveListDirty = false;
int32_t g_InstanceDestroyCount = 0;
int32_t g_RoomInstanceIdCounter = 0;
int32_t g_RoomTileIdCounter = 0;

namespace {
constexpr int32_t kTreeRebuildDestroyCount = 250;

char* CopyText(const char* text)
{
    if (!text) return nullptr;
    const size_t n = strlen(text);
    auto* out = static_cast<char*>(LX_ALLOC(n + 1));
    memcpy(out, text, n + 1);
    return out;
}

void FreeText(char*& text)
{
    if (text) LX_FREE(text);
    text = nullptr;
}

// Removes an instance from everything the room keeps it in, then deletes it.
void DeleteInstance(CInstance* inst)
{
    Layer_RemoveInstance(g_RunRoom, inst);
    Instance_RemoveFromMap(inst);
    delete inst;  // leaves its object lists, the pending lists and the collision tree
}

void DeleteList(CInstanceList& list)
{
    while (CInstance* inst = list.first) {
        CInstanceList::Remove(&list, inst);
        DeleteInstance(inst);
    }
}

bool InList(const CInstanceList& list, const CInstance* inst)
{
    return inst->m_roomPrev != nullptr || list.first == inst;
}

// The fields of a room-made instance that its record gives.
void ApplyRecord(CInstance* inst, const RoomInstanceRecord& r)
{
    inst->m_creationCode = r.creationSlot;
    inst->m_preCreateCode = r.preCreateSlot;
    // The scale and angle go through their setters, which keep the box and
    // the collision tree up to date.
    inst->SetImageXscale(r.xscale);
    inst->SetImageYscale(r.yscale);
    inst->m_imageSpeed = r.imageSpeed;
    inst->m_imageIndex = static_cast<float>(r.imageIndex);
    inst->m_imageBlend = r.colour & 0xFFFFFF;
    inst->m_imageAlpha = static_cast<float>(r.colour >> 24) / 255.0f;
    const bool simple = r.xscale == 1.0f && r.yscale == 1.0f && inst->m_imageAngle == 0.0f &&
                        inst->m_imageBlend == 0xFFFFFF && inst->m_imageAlpha == 1.0f;
    if (simple) inst->m_instFlags |= INSTANCE_FLAG_SIMPLE_DRAW;
    else inst->m_instFlags &= ~INSTANCE_FLAG_SIMPLE_DRAW;
    inst->SetImageAngle(r.rotation);
    // A new instance has never had a box: the first use computes it.
    inst->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    StepList_Mark(inst);
}

void RemoveIfDead(CInstance* inst, void* activeList)
{
    if (!(inst->m_instFlags & INSTANCE_FLAG_MARKED)) return;
    InstanceArray_Remove(&g_DepthChangeQueue, inst);
    CInstanceList::Remove(static_cast<CInstanceList*>(activeList), inst);
    DeleteInstance(inst);
}

void GiveQueryFlag(CInstance* inst)
{
    CObject* o = inst->m_pObject;
    if (!o || (o->m_flags & (OBJECT_TYPE_COLLISION_PAIR | OBJECT_TYPE_QUERY_TARGET))) return;
    for (CObject* a = o->m_pParent; a; a = a->m_pParent) {
        if (a->m_flags & (OBJECT_TYPE_COLLISION_PAIR | OBJECT_TYPE_QUERY_TARGET)) {
            o->m_flags |= OBJECT_TYPE_QUERY_TARGET;
            return;
        }
    }
}
}  // namespace

// The remembered tilemap of the cell calls belongs to the running room:
// changing the room forgets it, so that those calls need not test the room.
void Room_SetCurrent(CRoom* room)
{
    g_RunRoom = room;
    Layer_NoteElementChange();
}

void Instance_MarkDead(CInstance* instance)
{
    if (!instance || (instance->m_instFlags & INSTANCE_FLAG_MARKED)) return;
    instance->m_instFlags |= INSTANCE_FLAG_MARKED;
    InstanceSet_Touch();
    ++g_InstanceDestroyCount;
    // The dead are found among the step's set of busy instances.
    StepList_Mark(instance);
}

void* CRoom::operator new(size_t size) { return LX_ALLOC(size); }
void CRoom::operator delete(void* p) { LX_FREE(p); }

CRoom::CRoom() { Init(); }

CRoom::~CRoom()
{
    CRoom* previous = g_RunRoom;
    Room_SetCurrent(this);
    if (Header_IsVersion2()) {
        for (CInstance* inst = m_Active.first; inst;) {
            CInstance* next = inst->m_roomNext;
            if (!(inst->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_PERSISTENT)))
                PerformEventInstance(inst, inst, EVENT_CLEANUP, 0);
            inst = next;
        }
    }
    Init();
    if (m_records && m_ownsRecords) {
        if (m_records->instances) LX_FREE(m_records->instances);
        if (m_records->tiles) LX_FREE(m_records->tiles);
        LX_FREE(m_records);
    }
    m_records = nullptr;
    if (m_ownsCreationCode) delete m_creationCode;
    m_creationCode = nullptr;
    FreeText(m_name);
    Room_SetCurrent(previous == this ? nullptr : previous);
}

void CRoom::Init()
{
    m_lastFoundTile = -1;
    FreeText(m_caption);
    FreeText(m_codeText);
    m_speed = 30;
    m_width = 640;
    m_height = 480;
    m_persistent = false;
    m_colour = 0xC0C0C0;
    m_showColour = true;
    for (RoomBackground& b : m_backgrounds) b = RoomBackground();
    m_viewsEnabled = m_clearWindow = m_clearDisplay = false;
    for (RoomView& v : m_views) v = RoomView();
    if (m_physics) {
        if (Room_PhysicsHooks().destroyWorld) Room_PhysicsHooks().destroyWorld(m_physics);
        m_physics = nullptr;
    }
    // The tree is rebuilt below; dropping it first spares removing the
    // deleted instances' entries one by one.
    CollisionTree_Delete();
    DeleteActiveInstances();
    DeleteDeactivatedInstances();
    if (m_createdIds) LX_FREE(m_createdIds);
    m_createdIds = nullptr;
    m_createdCount = 0;
    if (m_tiles) LX_FREE(m_tiles);
    m_tiles = nullptr;
    m_tileCount = m_tileCapacity = 0;
    Layer_DestroyAll(this);
    CollisionTree_Rebuild(true);
    g_CollisionAllObjects = false;
}

void CRoom::DeleteActiveInstances()
{
    DeleteList(m_Active);
    m_Active = CInstanceList();
}

void CRoom::DeleteDeactivatedInstances()
{
    DeleteList(m_Deactive);
    m_Deactive = CInstanceList();
}

void CRoom::SetName(const char* text)
{
    FreeText(m_name);
    m_name = CopyText(text);
}

void CRoom::MakeOwnRecords(const RoomRecords* from)
{
    auto* r = static_cast<RoomRecords*>(LX_ALLOC(sizeof(RoomRecords)));
    *r = RoomRecords();
    r->speed = from ? from->speed : 30;
    r->hasInstanceList = r->hasTileList = true;
    if (from && from->instanceCount > 0) {
        r->instances = static_cast<RoomInstanceRecord*>(
            LX_ALLOC(sizeof(RoomInstanceRecord) * static_cast<size_t>(from->instanceCount)));
        memcpy(r->instances, from->instances, sizeof(RoomInstanceRecord) * static_cast<size_t>(from->instanceCount));
        r->instanceCount = from->instanceCount;
    }
    if (from && from->tileCount > 0) {
        r->tiles = static_cast<RoomTileRecord*>(LX_ALLOC(sizeof(RoomTileRecord) * static_cast<size_t>(from->tileCount)));
        memcpy(r->tiles, from->tiles, sizeof(RoomTileRecord) * static_cast<size_t>(from->tileCount));
        r->tileCount = from->tileCount;
    }
    if (m_records && m_ownsRecords) {
        if (m_records->instances) LX_FREE(m_records->instances);
        if (m_records->tiles) LX_FREE(m_records->tiles);
        LX_FREE(m_records);
    }
    m_records = r;
    m_ownsRecords = true;
}

void CRoom::CreateFromData(CRoom* source, bool clear, bool createInstances)
{
    if (clear) Init();
    FreeText(m_caption);
    m_caption = CopyText(source->m_caption);
    m_width = source->m_width;
    m_height = source->m_height;
    m_speed = source->m_speed;
    m_persistent = source->m_persistent;
    m_colour = source->m_colour;
    m_showColour = source->m_showColour;
    if (m_ownsCreationCode) delete m_creationCode;
    m_creationCode = source->m_creationCode;
    m_ownsCreationCode = false;
    m_physicsWorld = source->m_physicsWorld;
    m_gravityX = source->m_gravityX;
    m_gravityY = source->m_gravityY;
    m_pixelsToMetres = source->m_pixelsToMetres;
    for (int i = 0; i < 8; ++i) m_backgrounds[i] = source->m_backgrounds[i];
    m_viewsEnabled = source->m_viewsEnabled;
    m_clearWindow = source->m_clearWindow;
    m_clearDisplay = source->m_clearDisplay;
    for (int i = 0; i < 8; ++i) {
        m_views[i] = source->m_views[i];
        m_views[i].cameraId = -1;
        if (Header_IsVersion2()) {
            if (CCamera* clone = g_CameraManager.CloneCamera(source->m_views[i].cameraId))
                m_views[i].cameraId = clone->GetID();
        }
    }
    if (source->m_physics && Room_PhysicsHooks().copyWorld) {
        if (m_physics && Room_PhysicsHooks().destroyWorld) Room_PhysicsHooks().destroyWorld(m_physics);
        m_physics = Room_PhysicsHooks().copyWorld(source->m_physics);
    }
    Layer_CopyRoomTemplate(this, source);
    m_format = source->m_format;
    m_layerListOffset = source->m_layerListOffset;
    m_layerCount = source->m_layerCount;

    if (m_ownsRecords) MakeOwnRecords(source->m_records);
    else m_records = source->m_records;

    const RoomRecords* rec = source->m_records;
    if (createInstances && rec) {
        if (rec->instanceCount > 0) {
            if (m_createdIds) LX_FREE(m_createdIds);
            m_createdIds = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * static_cast<size_t>(rec->instanceCount)));
            m_createdCount = 0;
            for (int32_t i = 0; i < rec->instanceCount; ++i) {
                const RoomInstanceRecord& r = rec->instances[i];
                if (r.object < 0) continue;
                auto* inst = new CInstance(static_cast<float>(r.x), static_cast<float>(r.y), r.id, r.object, true);
                ApplyRecord(inst, r);
                // An error of the next step names this object.
                g_CurrentEventState.objectIndex = r.object;
                inst->CreatePhysicsBody(this);
                // On the layer the room data puts it, taking that layer's
                // depth before it joins the depth-ordered list.
                if (CLayer* layer = Layer_Find(this, Layer_GetInstanceLayerId(this, r.id)))
                    Layer_AddInstanceToLayer(this, layer, inst);
                CInstanceList::AddByDepth(&m_Active, inst);
                Instance_AddToMap(inst);
                CollisionTree_AddInstance(inst);
                m_createdIds[m_createdCount++] = r.id;
            }
        }
        if (rec->tileCount > 0) {
            if (m_tiles) LX_FREE(m_tiles);
            m_tiles = static_cast<RoomTile*>(LX_ALLOC(sizeof(RoomTile) * static_cast<size_t>(rec->tileCount)));
            m_tileCapacity = rec->tileCount;
            for (int32_t i = 0; i < rec->tileCount; ++i) {
                const RoomTileRecord& t = rec->tiles[i];
                m_tiles[i] = {static_cast<float>(t.x), static_cast<float>(t.y), t.background, t.left, t.top,
                              t.width, t.height, static_cast<float>(t.depth), t.id, t.xscale, t.yscale,
                              t.colour & 0xFFFFFF, static_cast<float>(t.colour >> 24) / 255.0f, true};
            }
        }
        m_tileCount = rec->tileCount;
    } else if (!m_ownsRecords && source->m_tileCount > 0) {
        if (m_tiles) LX_FREE(m_tiles);
        m_tiles = static_cast<RoomTile*>(LX_ALLOC(sizeof(RoomTile) * static_cast<size_t>(source->m_tileCount)));
        memcpy(m_tiles, source->m_tiles, sizeof(RoomTile) * static_cast<size_t>(source->m_tileCount));
        m_tileCount = m_tileCapacity = source->m_tileCount;
    }

    for (CInstance* s = source->m_Active.first; s; s = s->m_roomNext) {
        auto* copy = new CInstance(s->m_x, s->m_y, s->m_id, -1, false);
        copy->CopyFrom(s, true);
        CInstanceList::AddByDepth(&m_Active, copy);
        Instance_AddToMap(copy);
    }
    for (CInstance* s = source->m_Deactive.first; s; s = s->m_roomNext) {
        auto* copy = new CInstance(s->m_x, s->m_y, s->m_id, -1, false);
        copy->CopyFrom(s, false);
        CInstanceList::AddByDepth(&m_Deactive, copy);
        Instance_AddToMap(copy);
    }
}

void CRoom::AddExistingInstance(CInstance* inst)
{
    CInstanceList::AddByDepth(&m_Active, inst);
    Instance_AddToMap(inst);
    Layer_AddInstance(this, inst);
    GiveQueryFlag(inst);
    CollisionTree_AddInstance(inst);
}

CInstance* CRoom::CreateInstance(float x, float y, int32_t objectIndex)
{
    auto* inst = new CInstance(x, y, ++g_RoomInstanceIdCounter, objectIndex, true);
    inst->CreatePhysicsBody(this);
    AddExistingInstance(inst);
    return inst;
}

CInstance* CRoom::CreateInstanceAtDepth(float x, float y, int32_t depth, int32_t objectIndex)
{
    auto* inst = new CInstance(x, y, ++g_RoomInstanceIdCounter, objectIndex, true);
    inst->m_depth = static_cast<float>(depth);
    AddExistingInstance(inst);
    return inst;
}

void CRoom::UnlinkInstance(CInstance* inst)
{
    if (InList(m_Deactive, inst) && (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED)) {
        CInstanceList::Remove(&m_Deactive, inst);
        return;
    }
    if (InList(m_Active, inst)) CInstanceList::Remove(&m_Active, inst);
}

void CRoom::RemoveDeadInstances()
{
    // Past 250 destructions the collision tree is rebuilt once from the
    // survivors instead of losing its entries one by one.
    const bool rebuildTree = g_CollisionTreeMode && g_InstanceDestroyCount > kTreeRebuildDestroyCount;
    if (rebuildTree) CollisionTree_Delete();
    // The marked are among the step's set of busy instances.
    if (g_InstanceDestroyCount > 0) StepList_Walk(this, RemoveIfDead, &m_Active, false);
    if (rebuildTree) CollisionTree_Rebuild(false);
    g_InstanceDestroyCount = 0;
}

void CRoom::UpdateActivation()
{
    for (CInstance* inst = m_Deactive.first; inst;) {
        CInstance* next = inst->m_roomNext;
        if (!(inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED)) {
            CInstanceList::Remove(&m_Deactive, inst);
            CInstanceList::AddByDepth(&m_Active, inst);
            if (inst->m_pObject) inst->m_pObject->AddInstance(inst);
            Layer_UpdateInstanceActivation(this, inst);
        }
        inst = next;
    }
    for (CInstance* inst = m_Active.first; inst;) {
        CInstance* next = inst->m_roomNext;
        if (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED) {
            CInstanceList::Remove(&m_Active, inst);
            CInstanceList::Append(&m_Deactive, inst);
            if (inst->m_pObject) inst->m_pObject->RemoveInstance(inst);
            Layer_UpdateInstanceActivation(this, inst);
        }
        inst = next;
    }
}

void CRoom::CleanUpPersistent()
{
    for (CInstance* inst = m_Active.first; inst;) {
        CInstance* next = inst->m_roomNext;
        if (inst->m_instFlags & INSTANCE_FLAG_PERSISTENT) PerformEventInstance(inst, inst, EVENT_CLEANUP, 0);
        inst = next;
    }
}

void CRoom::ScrollBackgrounds()
{
    for (RoomBackground& b : m_backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

int32_t CRoom::AddInstanceToData(float x, float y, int32_t objectIndex)
{
    if (!m_ownsRecords) MakeOwnRecords(m_records);
    RoomRecords* r = m_records;
    r->instances = static_cast<RoomInstanceRecord*>(
        LX_REALLOC(r->instances, sizeof(RoomInstanceRecord) * static_cast<size_t>(r->instanceCount + 1)));
    const int32_t id = ++g_RoomInstanceIdCounter;
    // No creation code: a record made at run time never names a code slot.
    r->instances[r->instanceCount++] = {static_cast<int32_t>(x), static_cast<int32_t>(y), objectIndex, id, -1,
                                        1.0f, 1.0f, 1.0f, 0, 0xFFFFFFFFu, 0.0f, -1};
    r->hasInstanceList = true;
    return id;
}

bool Room_WalkCollectorRoots(GCObjectVisit visit, void* context)
{
    CRoom* room = g_RunRoom;
    if (!room) return false;
    for (CInstance* i = room->m_Active.first; i; i = i->m_roomNext) visit(i, context);
    for (CInstance* i = room->m_Deactive.first; i; i = i->m_roomNext) visit(i, context);
    if (ScriptRunnerInstance) visit(ScriptRunnerInstance, context);
    if (CInstance* camera = g_CameraManager.ScriptInstance()) visit(camera, context);
    return true;
}
