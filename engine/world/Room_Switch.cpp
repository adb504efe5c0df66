#include "world/Room_Switch.h"
#include "world/Room_Physics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/GC_Main.h"
#include "runtime/Variable_Main.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "world/Instance_Pending.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "library/debug/Debug_Output.h"
#include "world/IO_Main.h"
#include "world/IO_VirtualKeys.h"
#include "runtime/Runner_Settings.h"
#include "render/Graphics_DisplayM.h"
#include "render/TexturesM.h"
#include "world/Camera_Manager.h"
#include "world/CollisionTree_Main.h"
#include "world/Event_Perform.h"
#include "world/Layer_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "world/Room_Names.h"
#include "world/Instance_SetStamp.h"

// Read and reset by the step stages, which own the room switch; set by
// anything that asks for one.
int g_NewRoom = -1;
int g_RoomIndex = -1;

namespace {
// The live rooms and the carried instances; RoomSwitch_Reset frees both.
struct RoomSwitchState {
    CRoom** live = nullptr;
    int liveCount = 0;
    CInstance** carried = nullptr;
    int carriedCount = 0;
    int carriedCapacity = 0;
};
RoomSwitchState s_state;

// The seams: kept across resets.
RoomSwitchHooks s_hooks;
const RoomParticleHooks kNoParticleHooks{};
const RoomParticleHooks* s_particleHooks = &kNoParticleHooks;
HeadlessExitHandler s_headlessExit = nullptr;

void CarriedAdd(CInstance* inst)
{
    RoomSwitchState& st = s_state;
    if (st.carriedCount == st.carriedCapacity) {
        st.carriedCapacity = st.carriedCount + 5;
        st.carried = static_cast<CInstance**>(
            LX_REALLOC(st.carried, sizeof(CInstance*) * static_cast<size_t>(st.carriedCapacity)));
    }
    st.carried[st.carriedCount++] = inst;
}

void RemoveDead()
{
    if (g_RunRoom) g_RunRoom->RemoveDeadInstances();
}

bool InRoom(const CRoom* room, const CInstance* inst)
{
    for (const CInstance* i = room->m_Active.first; i; i = i->m_roomNext)
        if (i == inst) return true;
    return false;
}

// An object that has neither the pair flag nor the query flag takes the
// query flag when an ancestor has one of them.
void GiveQueryFlag(CInstance* inst)
{
    CObject* o = inst->m_pObject;
    if (!o || (o->m_flags & (OBJECT_TYPE_COLLISION_PAIR | OBJECT_TYPE_QUERY_TARGET))) return;
    for (CObject* a = o->m_pParent; a; a = a->m_pParent)
        if (a->m_flags & (OBJECT_TYPE_COLLISION_PAIR | OBJECT_TYPE_QUERY_TARGET)) {
            o->m_flags |= OBJECT_TYPE_QUERY_TARGET;
            return;
        }
}

// A carried instance keeps nothing of the layer it had in the room it left
// (the copy took that room's layer id and on-layer flag): it goes on the
// layer of its depth in the new room.
void PutOnLayer(CRoom* room, CInstance* inst)
{
    inst->m_layerId = -1;
    inst->m_instFlags &= ~INSTANCE_FLAG_ON_LAYER;
    Layer_AddInstance(room, inst);
}

// The carried instances join the room that starts, then die.
void BringCarried(CRoom* room)
{
    RoomSwitchState& st = s_state;
    for (int i = 0; i < st.carriedCount; ++i) {
        CInstance* c = st.carried[i];
        CInstance* same = Instance_FindById(c->m_id);
        if (same && InRoom(room, same)) {
            // The room's own instance gives up the place the room data gave it.
            if (Header_IsVersion2()) {
                same->m_depth = c->m_depth;
                Layer_RemoveInstance(room, same);
            }
            same->CopyFrom(c, true);
            same->RebuildPhysicsBody(room);
            PutOnLayer(room, same);
            same->m_createSkip = true;
        } else {
            auto* inst = new CInstance(c->m_x, c->m_y, c->m_id, -1, false);
            inst->CopyFrom(c, true);
            inst->CreatePhysicsBody(room);
            CInstanceList::AddByDepth(&room->m_Active, inst);
            Instance_AddToMap(inst);
            PutOnLayer(room, inst);
            inst->m_createSkip = true;
            GiveQueryFlag(inst);
        }
        delete c;
    }
    if (st.carried) LX_FREE(st.carried);
    st.carried = nullptr;
    st.carriedCount = st.carriedCapacity = 0;
}

// PreCreate, pre-create code, Create and creation code for every instance the
// room made from its records, in record order.
void RunCreation(CRoom* room)
{
    for (int32_t i = 0; i < room->m_createdCount; ++i) {
        CInstance* inst = Instance_FindById(room->m_createdIds[i]);
        if (!inst) continue;
        if (inst->m_createSkip) {
            inst->m_createSkip = false;
            continue;
        }
        if (inst->m_instFlags & INSTANCE_FLAG_MARKED) continue;
        PerformEventObject(inst, inst, inst->m_objectIndex, EVENT_PRE_CREATE, 0);
        Code_ExecuteAndReport(inst, inst, Code_GetByIndex(inst->m_preCreateCode), nullptr);
        PerformEventObject(inst, inst, inst->m_objectIndex, EVENT_CREATE, 0);
        Code_ExecuteAndReport(inst, inst, Code_GetByIndex(inst->m_creationCode), nullptr);
        inst->m_created = true;
    }
    if (room->m_createdIds) LX_FREE(room->m_createdIds);
    room->m_createdIds = nullptr;
    room->m_createdCount = 0;
}

void RunRoomCreationCode(CRoom* room)
{
    // Under the collected object model the global object stands in for an
    // instance, as for every code that runs outside one; otherwise a
    // temporary instance of no object does.
    CInstance* temp = nullptr;
    CInstance* self = nullptr;
    if (GC_IsEnabled() && g_pGlobal) {
        self = reinterpret_cast<CInstance*>(g_pGlobal);
    } else {
        temp = new CInstance(0, 0, 0, -1, false);
        self = temp;
    }
    CurrentEventState& st = g_CurrentEventState;
    const int savedObject = st.objectIndex, savedType = st.eventType, savedNumber = st.eventNumber;
    st.objectIndex = -1;
    st.eventType = kEventTypeRoomCreation;
    st.eventNumber = -1;
    Code_ExecuteAndReport(self, self, room->m_creationCode, nullptr);
    st.objectIndex = savedObject;
    st.eventType = savedType;
    st.eventNumber = savedNumber;
    delete temp;
}

// Tells a remote debugger which room the game leaves and which it enters.
void QueueRoomSwitch(int from, int to)
{
    char text[512];
    snprintf(text, sizeof text, "Room switch from %s to %s", Room_GetName(from), Room_GetName(to));
    DebugOutput_QueueForDebugger(2, text);
}

void HeadlessExit()
{
    g_MainConsole->Output("Headless run: exiting after the room creation code\n");
    if (s_headlessExit) {
        s_headlessExit(g_ExitCode);
        return;
    }
    fflush(stdout);
    exit(g_ExitCode & 0xFF);
}
}  // namespace

void Room_SetHeadlessExitHandler(HeadlessExitHandler handler) { s_headlessExit = handler; }
void Room_SetSwitchHooks(const RoomSwitchHooks* hooks) { s_hooks = hooks ? *hooks : RoomSwitchHooks{}; }

void Room_SetParticleHooks(const RoomParticleHooks* hooks)
{
    s_particleHooks = hooks ? hooks : &kNoParticleHooks;
}

int Room_CarriedCount() { return s_state.carriedCount; }
CInstance* Room_CarriedAt(int i) { return i >= 0 && i < s_state.carriedCount ? s_state.carried[i] : nullptr; }

void RoomArray_SetLength(int length)
{
    if (length <= 0) {
        RoomArray_FreeAll();
        return;
    }
    RoomSwitchState& st = s_state;
    st.live = static_cast<CRoom**>(LX_REALLOC(st.live, sizeof(CRoom*) * static_cast<size_t>(length)));
    for (int i = st.liveCount; i < length; ++i) st.live[i] = nullptr;
    st.liveCount = length;
}

CRoom* RoomArray_Get(int index) { return index >= 0 && index < s_state.liveCount ? s_state.live[index] : nullptr; }

int RoomArray_Length() { return s_state.liveCount; }

void RoomArray_Set(int index, CRoom* room)
{
    if (index >= 0 && index < s_state.liveCount) s_state.live[index] = room;
}

void RoomArray_FreeAll()
{
    RoomSwitchState& st = s_state;
    for (int i = 0; i < st.liveCount; ++i) {
        if (st.live[i] == g_RunRoom) g_RunRoom = nullptr;
        delete st.live[i];
    }
    if (st.live) LX_FREE(st.live);
    st.live = nullptr;
    st.liveCount = 0;
}

void CarriedList_Free()
{
    RoomSwitchState& st = s_state;
    for (int i = 0; i < st.carriedCount; ++i) delete st.carried[i];
    if (st.carried) LX_FREE(st.carried);
    st.carried = nullptr;
    st.carriedCount = st.carriedCapacity = 0;
}

void RoomSwitch_Reset()
{
    RoomArray_FreeAll();
    CarriedList_Free();
}

void Room_UpdateScreenSize()
{
    const CRoom* room = g_RunRoom;
    if (!room) return;
    int32_t width = room->m_width, height = room->m_height;
    if (room->m_viewsEnabled) {
        width = height = 8;
        for (const RoomView& v : room->m_views) {
            if (!v.visible) continue;
            width = std::max(width, v.portX + v.portWidth);
            height = std::max(height, v.portY + v.portHeight);
        }
    }
    const int32_t maxSize = int32_t(GR_GetMaxTextureSize());
    if (maxSize > 0) {
        width = std::min(width, maxSize);
        height = std::min(height, maxSize);
    }
    int32_t W = 0, H = 0;
    GR_GetScreenSize(&W, &H);
    if (width != W || height != H) GR_SetScreenSize(width, height);
}

void StartRoom(int index, bool isFirstRoom)
{
    InstanceSet_Touch();
    g_NewRoom = kRoomChangeNone;
    if (isFirstRoom) {
        QueueRoomSwitch(g_RoomIndex, index);
        IO_Clear();
    }
    // The built-in effects' particles are cleared by the particle room-start
    // hook, once the room's layers exist.
    if (index >= s_state.liveCount) RoomArray_SetLength(index + 1);
    g_RoomIndex = index;
    g_CurrentEventState.room = index;

    bool isNew = false;
    CRoom* room = RoomArray_Get(index);
    if (room) {
        // A persistent room visited before comes back as it was.
        Room_SetCurrent(room);
        for (CInstance* inst = room->m_Active.first; inst; inst = inst->m_roomNext) {
            if (inst->m_pObject) inst->m_pObject->AddInstance(inst);
            Instance_AddToMap(inst);
            inst->m_instFlags &= ~INSTANCE_FLAG_IN_TREE;
            CollisionTree_AddInstance(inst);
        }
        for (CInstance* inst = room->m_Deactive.first; inst; inst = inst->m_roomNext)
            inst->m_instFlags &= ~INSTANCE_FLAG_IN_TREE;
        CollisionTree_Rebuild(true);
    } else if (CRoom* tmpl = Room_Get(index)) {
        // A persistent room just left is still current: the new room's
        // collision tree must not take its instances.
        Room_SetCurrent(nullptr);
        room = new CRoom;
        s_state.live[index] = room;
        Room_SetCurrent(room);
        room->CreateFromData(tmpl, false, true);
        isNew = true;
    } else {
        Room_SetCurrent(nullptr);
    }
    if (!CollisionTree_Get()) CollisionTree_Rebuild(true);
    if (room && Header_IsVersion2()) g_CameraManager.StartRoom();
    if (room) Layer_BuildRoomLayers(room);
    if (room && s_particleHooks->roomStart) s_particleHooks->roomStart();
    if (room) Room_UpdateScreenSize();

    if (room) {
        BringCarried(room);
        if (isNew) RunCreation(room);
        RemoveDead();
        if (isFirstRoom) {
            PerformEventAll(EVENT_OTHER, OTHER_GAME_START);
            RemoveDead();
        }
        if (isNew && room->m_creationCode) {
            RunRoomCreationCode(room);
            if (g_CommandLine.headless) HeadlessExit();
        }
        PerformEventAll(EVENT_OTHER, OTHER_ROOM_START);
        RemoveDead();
    } else {
        // No such room: the carried instances have nowhere to go.
        CarriedList_Free();
    }
    if (s_hooks.roomStarted) s_hooks.roomStarted(index, isFirstRoom);
}

void EndRoom(bool isGameEnd)
{
    CRoom* room = g_RunRoom;
    if (room) {
        for (const RoomView& v : room->m_views)
            if (CCamera* c = g_CameraManager.GetCamera(v.cameraId)) c->m_keep = room->m_persistent;
        if (Header_IsVersion2()) g_CameraManager.EndRoom();
        RemoveDead();
        const int saved = g_NewRoom;
        g_NewRoom = kRoomChangeNone;
        PerformEventAll(EVENT_OTHER, OTHER_ROOM_END);
        RemoveDead();
        if (isGameEnd) {
            room->CleanUpPersistent();
            PerformEventAll(EVENT_OTHER, OTHER_GAME_END);
            RemoveDead();
        }
        g_NewRoom = saved;
        if (s_particleHooks->roomEnd) s_particleHooks->roomEnd();
        IO_ClearVirtualKeys();

        CarriedList_Free();
        s_state.carriedCapacity = 10;
        s_state.carried = static_cast<CInstance**>(LX_ALLOC(sizeof(CInstance*) * 10));
        for (CInstance* inst = room->m_Active.first; inst; inst = inst->m_roomNext) {
            const uint32_t f = inst->m_instFlags;
            if (!(f & INSTANCE_FLAG_PERSISTENT) || (f & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED))) continue;
            auto* copy = new CInstance(inst->m_x, inst->m_y, inst->m_id, inst->m_objectIndex, false);
            copy->CopyFrom(inst, false);
            copy->m_instFlags |= INSTANCE_FLAG_CARRIED;
            CarriedAdd(copy);
            Instance_MarkDead(inst);
        }
        RemoveDead();

        if (room->m_persistent) {
            for (CInstance* inst = room->m_Active.first; inst; inst = inst->m_roomNext) {
                const uint32_t f = inst->m_instFlags;
                if (f & (INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) continue;
                if (inst->m_pObject) inst->m_pObject->RemoveInstance(inst);
                Instance_RemoveFromMap(inst);
            }
            Layer_UnbindRoomElements(room);
            CollisionTree_Reset();
        } else if (RoomArray_Get(g_RoomIndex) == room) {
            s_state.live[g_RoomIndex] = nullptr;
            delete room;
            Room_SetCurrent(nullptr);
        }
        InstanceArray_Clear(&g_PendingActivation);
    }
    InstanceSet_Touch();
    if (s_hooks.roomEnded) s_hooks.roomEnded(g_RoomIndex, isGameEnd);
}

void SwitchRoom(int index)
{
    QueueRoomSwitch(g_RoomIndex, index);
    g_QuietConsole->Output("SwitchRoom to %s\n", Room_GetName(index));
    EndRoom(false);
    StartRoom(index, false);
}
