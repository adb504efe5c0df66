// Loading saved games. A queued buffer is read twice: first into staging
// copies (a runner record, scratch cameras, rooms and instances that belong
// to no game) that check every count, text and record against the bytes
// left; only when the whole buffer reads cleanly is it read again into the
// running game, which a refused buffer never touches.
#include <cstring>
#include <vector>

#include "gamedata/Game_Header.h"
#include "library/buffer/Buffer_Table.h"
#include "library/debug/Debug_Output.h"
#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/RValue_Binary.h"
#include "runtime/Variable_Main.h"
#include "world/Camera_Manager.h"
#include "world/CollisionTree_Main.h"
#include "world/Game_Save.h"
#include "world/Game_SaveIO.h"
#include "world/IO_VirtualKeys.h"
#include "world/Instance_Map.h"
#include "world/Layer_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Room_Switch.h"
#include "world/Step_Events.h"
#include "world/Variable_Globals.h"

const GameSaveHooks& Game_SaveHooks();

namespace {

// The queued load: the buffer by index and the stamp it had when queued (a
// buffer deleted or replaced meanwhile is not loaded), and the buffer that
// game_load made, freed after the load.
struct LoadQueue {
    int32_t buffer = -1;
    uint32_t stamp = 0;
    int32_t fileBuffer = -1;
};
LoadQueue s_queue;

// Byte sizes of the fixed records, for the count checks.
constexpr int64_t kTileBytes = 14 * 4;
constexpr int64_t kLayerMinBytes = 4 + 1 + 10 * 4;
constexpr int64_t kInstanceMinBytes = 4 * 40;

// ---------------------------------------------------------------- the runner section

struct RunnerRecord {
    int32_t gameId, roomIndex, newRoom, transition, score;
    bool showScore, scoreChosen;
    char* captionScore;
    int32_t lives;
    bool showLives;
    char* captionLives;
    double health;
    bool showHealth;
    char* captionHealth;
    int32_t cursorSprite, stepCount;
    bool drawEnabled;

    ~RunnerRecord()
    {
        for (char* t : {captionScore, captionLives, captionHealth})
            if (t) LX_FREE(t);
    }
};

bool ReadRunner(SaveReader& r, RunnerRecord* out)
{
    *out = RunnerRecord{};
    if (r.S32() != kSaveFormatWord || !r.ok) return false;
    out->gameId = r.S32();
    out->roomIndex = r.S32();
    out->newRoom = r.S32();
    out->transition = r.S32();
    out->score = r.S32();
    out->showScore = r.Flag();
    out->scoreChosen = r.Flag();
    out->captionScore = r.Text();
    out->lives = r.S32();
    out->showLives = r.Flag();
    out->captionLives = r.Text();
    out->health = r.F64();
    out->showHealth = r.Flag();
    out->captionHealth = r.Text();
    out->cursorSprite = r.S32();
    out->stepCount = r.S32();
    out->drawEnabled = r.Flag();
    return r.ok;
}

void SetCaption(StringRef** slot, const char* text)
{
    StringRef_Unref(*slot);
    *slot = StringRef_CreateCopy(text ? text : "");
}

void ApplyRunner(const RunnerRecord& rec)
{
    GameGlobals& g = g_GameGlobals;
    g_GameHeader.gameId = rec.gameId;
    g_RoomIndex = rec.roomIndex;
    g_NewRoom = rec.newRoom;
    g.transitionKind = rec.transition;
    g.score = rec.score;
    g.showScore = rec.showScore;
    g.scoreDisplayChosen = rec.scoreChosen;
    SetCaption(&g.captionScore, rec.captionScore);
    g.lives = rec.lives;
    g.showLives = rec.showLives;
    SetCaption(&g.captionLives, rec.captionLives);
    g.health = rec.health;
    g.showHealth = rec.showHealth;
    SetCaption(&g.captionHealth, rec.captionHealth);
    g.cursorSprite = rec.cursorSprite;
    g_StepCount = rec.stepCount;
    if (Game_SaveHooks().setDrawEnabled) Game_SaveHooks().setDrawEnabled(rec.drawEnabled);
}

// The globals section walked without storing: the count, one binary value
// per global of the game, then the scope flags.
bool CheckGlobals(IBuffer* b)
{
    SaveReader r{b};
    r.S32();
    for (int32_t n = 0; n < g_VariableGlobalCount && r.ok; ++n) {
        RValue v;
        RValue_SetUndefined(&v);
        if (!RValue_ReadFromBuffer(&v, b)) r.ok = false;
        RValue_Release(&v);
    }
    const int32_t flags = r.Count(4);
    for (int32_t i = 0; i < flags && r.ok; ++i) r.S32();
    return r.ok;
}

// ---------------------------------------------------------------- rooms

void ReadBackground(SaveReader& r, RoomBackground* b)
{
    b->visible = r.Flag();
    b->foreground = r.Flag();
    b->index = r.S32();
    b->x = r.F32();
    b->y = r.F32();
    b->tileH = r.Flag();
    b->tileV = r.Flag();
    b->hspeed = r.F32();
    b->vspeed = r.F32();
    b->xscale = r.F32();
    b->yscale = r.F32();
    b->blend = static_cast<uint32_t>(r.S32());
    b->alpha = r.F32();
}

void ReadView(SaveReader& r, RoomView* v)
{
    v->visible = r.Flag();
    for (float* f : {&v->x, &v->y, &v->width, &v->height}) *f = static_cast<float>(r.S32());
    for (int32_t* i : {&v->portX, &v->portY, &v->portWidth, &v->portHeight}) *i = r.S32();
    v->angle = r.F32();
    for (int32_t* i : {&v->borderX, &v->borderY, &v->speedX, &v->speedY, &v->object, &v->surfaceId, &v->cameraId})
        *i = r.S32();
}

RoomTile ReadTile(SaveReader& r)
{
    RoomTile t{};
    t.x = r.F32();
    t.y = r.F32();
    for (int32_t* i : {&t.background, &t.left, &t.top, &t.width, &t.height}) *i = r.S32();
    t.depth = r.F32();
    t.id = r.S32();
    t.xscale = r.F32();
    t.yscale = r.F32();
    t.blend = static_cast<uint32_t>(r.S32());
    t.alpha = r.F32();
    t.visible = r.Flag();
    return t;
}

// The tiles keep their saved ids; adding them leaves the id counter as it was.
bool ReadTiles(SaveReader& r, CRoom* room)
{
    const int32_t count = r.Count(kTileBytes);
    for (int32_t i = 0; i < count && r.ok; ++i) {
        const RoomTile t = ReadTile(r);
        if (!r.ok) break;
        const int32_t at = room->AddTile(t);
        room->m_tiles[at].id = t.id;
        --g_RoomTileIdCounter;
    }
    return r.ok;
}

// live: the instances join the game (the current room's also the id map and
// their layers); otherwise they only prove the records whole.
bool ReadInstances(SaveReader& r, CRoom* room, CInstanceList* list, bool live, bool current)
{
    const int32_t count = r.Count(kInstanceMinBytes);
    for (int32_t i = 0; i < count && r.ok; ++i) {
        auto* inst = new CInstance(0, 0, 0, -1, false);
        if (!inst->LoadState(r.b, live && current)) {
            inst->m_instFlags &= ~INSTANCE_FLAG_IN_TREE;
            delete inst;
            r.ok = false;
            break;
        }
        if (!live) {
            // A staging copy was never in the tree, whatever its saved flags say.
            inst->m_instFlags &= ~INSTANCE_FLAG_IN_TREE;
            delete inst;
            continue;
        }
        CInstanceList::AddByDepth(list, inst);
        if (current) {
            Instance_AddToMap(inst);
            Layer_AddInstance(room, inst);
        }
    }
    return r.ok;
}

bool ReadRoom(IBuffer* b, CRoom* room, bool live, bool current)
{
    SaveReader r{b};
    char* caption = r.Text();
    if (caption) {
        if (room->m_caption) LX_FREE(room->m_caption);
        room->m_caption = caption;
    }
    room->m_width = r.S32();
    room->m_height = r.S32();
    room->m_speed = r.S32();
    room->m_persistent = r.Flag();
    room->m_colour = r.U32();
    room->m_showColour = r.Flag();
    if (char* code = r.Text()) LX_FREE(code);  // the creation code is not restored
    for (RoomBackground& bg : room->m_backgrounds) ReadBackground(r, &bg);
    room->m_viewsEnabled = r.Flag();
    for (RoomView& v : room->m_views) ReadView(r, &v);
    if (!r.ok || !ReadTiles(r, room)) return false;
    const int32_t layers = r.Count(kLayerMinBytes);
    for (int32_t i = 0; i < layers && r.ok; ++i) r.ok = Layer_LoadState(room, b);
    return r.ok && ReadInstances(r, room, &room->m_Active, live, current) &&
           ReadInstances(r, room, &room->m_Deactive, live, false);
}

// A room that goes away leaves the loaded cameras alone.
void DeleteLiveRoom(CRoom* room)
{
    if (Header_IsVersion2())
        for (RoomView& v : room->m_views) v.cameraId = -1;
    delete room;
}

bool CheckRooms(IBuffer* b)
{
    SaveReader r{b};
    const int32_t count = r.Count(4);
    r.S32();
    r.S32();
    const int32_t tileCounter = g_RoomTileIdCounter;
    for (int32_t i = 0; i < count && r.ok; ++i) {
        if (!r.Flag() || !r.ok) continue;
        auto* scratch = new CRoom;
        r.ok = ReadRoom(b, scratch, false, false);
        delete scratch;
    }
    g_RoomTileIdCounter = tileCounter;
    return r.ok;
}

void ClearCurrentRoom()
{
    if (CRoom* room = g_RunRoom) {
        room->DeleteActiveInstances();
        room->DeleteDeactivatedInstances();
    }
    Object_ClearAllInstanceLists();
    Instance_IdMap().Clear(CHASH_KEEP_VALUES);
}

void LoadRooms(IBuffer* b, int32_t currentIndex)
{
    ClearCurrentRoom();
    SaveReader r{b};
    const int32_t count = r.Count(4);
    g_RoomInstanceIdCounter = r.S32();
    g_RoomTileIdCounter = r.S32();
    Room_SetCurrent(nullptr);
    for (int32_t i = 0; i < RoomArray_Length(); ++i) {
        if (CRoom* old = RoomArray_Get(i)) DeleteLiveRoom(old);
        RoomArray_Set(i, nullptr);
    }
    RoomArray_SetLength(count);
    for (int32_t i = 0; i < count; ++i) {
        if (!r.Flag()) continue;
        auto* room = new CRoom;
        RoomArray_Set(i, room);
        if (i == currentIndex) Room_SetCurrent(room);
        ReadRoom(b, room, true, i == currentIndex);
    }
    Room_SetCurrent(RoomArray_Get(currentIndex));
    Room_UpdateScreenSize();
    CollisionTree_Rebuild(true);
}

// ---------------------------------------------------------------- the two passes

bool CheckWhole(IBuffer* b, int32_t* currentIndex)
{
    b->Seek(eBuffer_SeekStart, 0);
    SaveReader r{b};
    RunnerRecord runner;
    if (!ReadRunner(r, &runner) || !CheckGlobals(b)) return false;
    *currentIndex = runner.roomIndex;
    CCameraManager cameras;
    return cameras.LoadState(b) && CheckRooms(b) && IO_CheckVirtualKeysState(b);
}

void LoadWhole(IBuffer* b, int32_t currentIndex)
{
    b->Seek(eBuffer_SeekStart, 0);
    SaveReader r{b};
    RunnerRecord runner;
    ReadRunner(r, &runner);
    ApplyRunner(runner);
    Variable_LoadGlobals(b);
    g_CameraManager.LoadState(b);
    LoadRooms(b, currentIndex);
    IO_LoadVirtualKeysState(b);
}

void FreeFileBuffer()
{
    if (s_queue.fileBuffer >= 0) Buffer_Free(s_queue.fileBuffer);
    s_queue.fileBuffer = -1;
}
}  // namespace

bool Game_LoadFromBuffer(int32_t bufferIndex)
{
    if (s_queue.fileBuffer >= 0) {
        g_DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (!Buffer_Get(bufferIndex)) {
        g_DebugConsole->Output("WARNING: No buffer available for %d\n", bufferIndex);
        return false;
    }
    s_queue.buffer = bufferIndex;
    s_queue.stamp = Buffer_Stamp(bufferIndex);
    // The debugger hears of the load when the game asks for it; the load
    // itself runs at the start of the next step.
    DebugOutput_QueueForDebugger(2, "Load game");
    return true;
}

bool Game_Load(const char* name)
{
    if (!name) {
        g_DebugConsole->Output("WARNING: Game load failed, null filename passed\n");
        return false;
    }
    size_t size = 0;
    uint8_t* bytes = LoadSave_SaveFileExists(name)     ? LoadSave_ReadSaveFile(name, &size)
                     : LoadSave_BundleFileExists(name) ? LoadSave_ReadBundleFile(name, &size)
                                                       : nullptr;
    if (!bytes || size > 0x7FFFFFFF) {
        if (bytes) LX_FREE(bytes);
        g_DebugConsole->Output("WARNING: Game load failed, %s not found\n", LoadSave_SaveName(name).c_str());
        return false;
    }
    const int32_t index = Buffer_Create(static_cast<int32_t>(size), eBuffer_Grow, 1);
    IBuffer* buffer = Buffer_Get(index);
    if (buffer && size > 0) memcpy(buffer->m_pData, bytes, size);
    LX_FREE(bytes);
    const bool queued = Game_LoadFromBuffer(index);
    // A refused buffer is freed at once; the one already waiting stays.
    if (!queued) Buffer_Free(index);
    else s_queue.fileBuffer = index;
    return queued;
}

bool Game_LoadQueued()
{
    if (s_queue.buffer < 0) return false;
    const int32_t index = s_queue.buffer;
    IBuffer* b = Buffer_Stamp(index) == s_queue.stamp ? Buffer_Get(index) : nullptr;
    s_queue.buffer = -1;
    int32_t current = -1;
    const bool whole = b && CheckWhole(b, &current);
    if (whole) LoadWhole(b, current);
    else g_DebugConsole->Output("game_load: the saved game is damaged or not one of this game's; nothing was loaded\n");
    FreeFileBuffer();
    return whole;
}

void Game_ResetLoadQueue()
{
    s_queue.buffer = -1;
    FreeFileBuffer();
}
