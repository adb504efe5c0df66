#include "world/World_Hooks.h"


#include "assets/Sprite_Builtins.h"
#include "gamedata/Chunk_Readers.h"
#include "gamedata/Loader_Code.h"
#include "gamedata/Loader_Wad.h"
#include "library/async/Async_Requests.h"
#include "library/debug/Debug_Output.h"
#include "render/Render_Sources.h"
#include "render/Window_Views.h"
#include "runtime/Constants.h"
#include "runtime/Error_Report.h"
#include "runtime/GC_Main.h"
#include "runtime/Script_Error.h"
#include "runtime/vm/VM_Hooks.h"
#include "world/Async_Events.h"
#include "world/Camera_Default.h"
#include "world/Camera_Manager.h"
#include "world/Code_Target.h"
#include "world/Code_With.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "world/Instance_Walk.h"
#include "world/CollisionTree_Main.h"
#include "world/Event_Names.h"
#include "world/Game_Control.h"
#include "world/IO_Main.h"
#include "world/Motion_Grid.h"
#include "world/Object_Load.h"
#include "world/Object_Names.h"
#include "world/Path_Load.h"
#include "world/Path_Main.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "world/Room_Names.h"
#include "world/Room_Switch.h"
#include "world/Room_WindowMap.h"
#include "world/Timeline_Load.h"
#include "world/Timeline_Main.h"
#include "world/Timeline_Names.h"

namespace {
// ---- a game started by another game ends normally after its data file
// fails to load or after its fatal error, so the first game starts again.
void EndSubGame() { Game_End(0, nullptr); }

void InstallLoaderHooks()
{
    LoaderHooks hooks;
    hooks.endSubGame = EndSubGame;
    Loader_SetHooks(&hooks);
}

// ---- the asynchronous request list delivers into the instances' events.
void InstallAsyncHooks()
{
    AsyncHooks hooks;
    hooks.fireEvent = Async_FireEvent;
    Async_SetHooks(&hooks);
}

// ---- render's cameras: the active camera saved and restored around surface
// targets, the default camera over a target, and whether drawing is 3-D.
bool ActiveCameraView(RenderCameraView* out)
{
    CCamera* camera = g_CameraManager.GetActiveCamera();
    if (!camera) return false;
    out->id = camera->GetID();
    out->x = camera->GetViewX(), out->y = camera->GetViewY();
    out->width = camera->GetViewWidth(), out->height = camera->GetViewHeight();
    out->angle = camera->GetViewAngle();
    camera->GetProjMat(&out->projection);
    camera->GetViewMat(&out->view);
    return true;
}

void RestoreCameraView(const RenderCameraView& v)
{
    if (v.id >= 0) g_CameraManager.SetActiveCamera(v.id);
    CCamera* camera = g_CameraManager.GetActiveCamera();
    if (!camera) return;
    camera->SetViewX(v.x), camera->SetViewY(v.y);
    camera->SetViewWidth(v.width), camera->SetViewHeight(v.height);
    camera->SetViewAngle(v.angle);
    if (v.id >= 0) {
        camera->SetProjMat(v.projection);
        camera->SetViewMat(v.view);
    }
    camera->Apply();
}

bool ActiveCamera3D()
{
    const CCamera* camera = g_CameraManager.GetActiveCamera();
    return camera && !camera->Is2D();
}

void InstallRenderHooks()
{
    RenderCameraHooks cameras;
    cameras.activeView = ActiveCameraView;
    cameras.restoreView = RestoreCameraView;
    cameras.applyDefaultView = Camera_ApplyDefaultView;
    cameras.active3D = ActiveCamera3D;
    Render_SetCameraHooks(&cameras);
    // The window-to-room mapping reads the live room.
    View_SetLiveRoomSource(&Room_LiveViewSource());
}

// ---- error reports name the game's assets and events; an error that aborts
// the game leaves the room loop as a game change does.
void AbortRoom() { g_NewRoom = kRoomChangeGame; }

void InstallErrorHooks()
{
    ErrorReportHooks report;
    report.objectName = Object_GetName;
    report.roomName = Room_GetName;
    report.timelineName = TimeLine_GetName;
    report.eventName = GetEventName;
    report.clearInput = IO_Clear;
    report.abortRoom = AbortRoom;
    ErrorReport_SetHooks(&report);

    ScriptErrorHooks scriptError;
    scriptError.endGame = EndSubGame;
    ScriptError_SetHooks(&scriptError);
}

// ---- asset_get_index and the constants find world's assets by name.
void InstallAssetFinders()
{
    Asset_SetFinder(ASSET_FIND_OBJECT, Object_Find);
    Asset_SetFinder(ASSET_FIND_PATH, Path_Find);
    Asset_SetFinder(ASSET_FIND_TIMELINE, TimeLine_Find);
    Asset_SetFinder(ASSET_FIND_ROOM, Room_Find);
}

// ---- a sprite's changed origin, box or mask reaches the instances showing it.
void MarkSpriteInstancesDirty(int32_t spriteIndex)
{
    if (!g_RunRoom) return;
    for (CInstanceList* list : {&g_RunRoom->m_Active, &g_RunRoom->m_Deactive})
        for (CInstance* i = list->first; i; i = i->m_roomNext) {
            if (i->m_spriteIndex != spriteIndex) continue;
            i->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
            CollisionTree_MarkDirty(i);
        }
}

void InstallSpriteHooks()
{
    SpriteHooks hooks;
    hooks.markInstancesDirty = MarkSpriteInstancesDirty;
    Sprite_SetHooks(&hooks);
}
}  // namespace

namespace {
void ReadPaths(const WadChunk& c) { Path_Load(c); }
void ReadTimelines(const WadChunk& c) { TimeLine_Load(c); }
void ReadObjects(const WadChunk& c) { Object_Load(c); }
void ReadRooms(const WadChunk& c) { Room_Load(c); }
void ReadEndScripts(const WadChunk& c)
{
    const uint8_t* entries;
    int32_t n;
    if (Chunk_KeepList(c, &entries, &n) && Code_CheckEventList(c, entries, n)) GameControl_SetLoadedEndList(entries, n);
}
void InstallChunkReaders()
{
    Chunk_RegisterReader("PATH", ReadPaths);
    Chunk_RegisterReader("TMLN", ReadTimelines);
    Chunk_RegisterReader("OBJT", ReadObjects);
    Chunk_RegisterReader("ROOM", ReadRooms);
    Chunk_RegisterReader("LXEN", ReadEndScripts);
}
}  // namespace

namespace {
// ---- the interpreter reaches instances and objects through the world.
bool InterpreterGetOnTarget(int32_t target, int32_t id, int32_t index, RValue* result, bool* noInstance)
{
    const bool ok = Variable_GetOnTargetById(target, id, index, result);
    *noInstance = g_VariableNoInstance;
    return ok;
}

int32_t InterpreterObjectIndexOf(TRObjectBase* object)
{
    if (!object || object->m_kind != OBJECT_KIND_INSTANCE) return -1;
    return static_cast<CInstance*>(object)->m_objectIndex;
}

TRObjectBase** InterpreterCollectWith(int32_t target, int32_t* count)
{
    CInstance** list = With_CollectTargets(target, count);
    if (!list) return nullptr;
    auto* objects = static_cast<TRObjectBase**>(LX_ALLOC(sizeof(TRObjectBase*) * static_cast<size_t>(*count)));
    for (int32_t i = 0; i < *count; ++i) objects[i] = list[i];
    LX_FREE(list);
    return objects;
}

struct ActiveVisit {
    void (*visit)(int32_t id, int32_t objectIndex, void* context);
    void* context;
};

bool VisitActive(CInstance* inst, void* context)
{
    auto* v = static_cast<ActiveVisit*>(context);
    if (inst->IsActive()) v->visit(inst->m_id, inst->m_objectIndex, v->context);
    return true;
}

void InterpreterForEachActive(void (*visit)(int32_t, int32_t, void*), void* context)
{
    ActiveVisit v{visit, context};
    Instance_ForEachInRoom(VisitActive, &v);
}

void InstallInterpreterHooks()
{
    VMWorldHooks hooks;
    hooks.getOnTarget = InterpreterGetOnTarget;
    hooks.setOnTarget = Variable_SetOnTarget;
    hooks.objectName = [](int32_t index) { return Object_GetName(index); };
    hooks.objectIndexOf = InterpreterObjectIndexOf;
    hooks.collectWith = InterpreterCollectWith;
    hooks.forEachActive = InterpreterForEachActive;
    VM_SetWorldHooks(&hooks);
}

// ---- the live counts of debug_event "ResourceCounts".
int CountInstances() { return Instance_IdMap().Count(); }
void InstallResourceCounters()
{
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_MP_GRIDS, Grid_CountExisting);
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_INSTANCES, CountInstances);
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_PATHS, Path_CountExisting);
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_ROOMS, Room_CountExisting);
    DebugOutput_SetResourceCounter(RESOURCE_COUNT_TIMELINES, TimeLine_CountExisting);
}
}  // namespace

void World_InstallHooks()
{
    InstallInterpreterHooks();
    InstallChunkReaders();
    GC_RegisterRootWalk(Room_WalkCollectorRoots);
    InstallLoaderHooks();
    InstallAsyncHooks();
    InstallRenderHooks();
    InstallErrorHooks();
    InstallAssetFinders();
    InstallSpriteHooks();
    InstallResourceCounters();
}
