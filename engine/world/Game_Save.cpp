// Writing saved games: the runner section, the globals, the cameras, the rooms
// and the virtual keys, into a buffer or a file of the save area.
#include "world/Game_Save.h"

#include <cstring>

#include "gamedata/Game_Header.h"
#include "library/buffer/Buffer_Table.h"
#include "library/debug/Debug_Output.h"
#include "library/file/LoadSave.h"
#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "runtime/IBuffer.h"
#include "runtime/RValue.h"
#include "runtime/Variable_Main.h"
#include "world/Camera_Manager.h"
#include "world/Game_SaveIO.h"
#include "world/IO_VirtualKeys.h"
#include "world/Layer_Main.h"
#include "world/Room_Main.h"
#include "world/Room_Switch.h"
#include "world/Step_Events.h"
#include "world/Variable_Globals.h"

namespace {
GameSaveHooks s_hooks;

const char* CaptionText(const StringRef* s) { return s && s->m_text ? s->m_text : ""; }

void SaveRunner(SaveWriter& w)
{
    const GameGlobals& g = g_GameGlobals;
    w.S32(kSaveFormatWord);
    w.S32(g_GameHeader.gameId);
    w.S32(g_RoomIndex);
    w.S32(g_NewRoom);
    w.S32(g.transitionKind);
    w.S32(g.score);
    w.S32(g.showScore ? 1 : 0);
    w.S32(g.scoreDisplayChosen ? 1 : 0);
    w.Text(CaptionText(g.captionScore));
    w.S32(g.lives);
    w.S32(g.showLives ? 1 : 0);
    w.Text(CaptionText(g.captionLives));
    w.F64(g.health);
    w.S32(g.showHealth ? 1 : 0);
    w.Text(CaptionText(g.captionHealth));
    w.S32(g.cursorSprite);
    w.S32(g_StepCount);
    w.S32(s_hooks.drawEnabled ? (s_hooks.drawEnabled() ? 1 : 0) : 1);
}

void SaveBackground(SaveWriter& w, const RoomBackground& b)
{
    w.S32(b.visible);
    w.S32(b.foreground);
    w.S32(b.index);
    w.F32(b.x);
    w.F32(b.y);
    w.S32(b.tileH);
    w.S32(b.tileV);
    w.F32(b.hspeed);
    w.F32(b.vspeed);
    w.F32(b.xscale);
    w.F32(b.yscale);
    w.S32(static_cast<int32_t>(b.blend));
    w.F32(b.alpha);
}

void SaveView(SaveWriter& w, const RoomView& v)
{
    w.S32(v.visible);
    for (float f : {v.x, v.y, v.width, v.height}) w.S32(static_cast<int32_t>(f));
    for (int32_t i : {v.portX, v.portY, v.portWidth, v.portHeight}) w.S32(i);
    w.F32(v.angle);
    for (int32_t i : {v.borderX, v.borderY, v.speedX, v.speedY, v.object, v.surfaceId, v.cameraId}) w.S32(i);
}

void SaveTile(SaveWriter& w, const RoomTile& t)
{
    w.F32(t.x);
    w.F32(t.y);
    for (int32_t i : {t.background, t.left, t.top, t.width, t.height}) w.S32(i);
    w.F32(t.depth);
    w.S32(t.id);
    w.F32(t.xscale);
    w.F32(t.yscale);
    w.S32(static_cast<int32_t>(t.blend));
    w.F32(t.alpha);
    w.S32(t.visible);
}

void SaveInstances(SaveWriter& w, const CInstanceList& list, IBuffer* buffer)
{
    w.S32(list.count);
    for (CInstance* inst = list.first; inst; inst = inst->m_roomNext) inst->SaveState(buffer);
}
}  // namespace

void Game_SetSaveHooks(const GameSaveHooks* hooks) { s_hooks = hooks ? *hooks : GameSaveHooks{}; }

const GameSaveHooks& Game_SaveHooks() { return s_hooks; }

void Room_SaveState(CRoom* room, IBuffer* buffer)
{
    if (room->m_physicsWorld) Error_Show("ERROR: game_save unavailable for rooms using physics", true);
    SaveWriter w{buffer};
    w.Text(room->m_caption ? room->m_caption : "");
    w.S32(room->m_width);
    w.S32(room->m_height);
    w.S32(room->m_speed);
    w.S32(room->m_persistent);
    w.U32(room->m_colour);
    w.S32(room->m_showColour);
    w.Text(room->m_creationCode && room->m_creationCode->m_name ? room->m_creationCode->m_name : "");
    for (const RoomBackground& b : room->m_backgrounds) SaveBackground(w, b);
    w.S32(room->m_viewsEnabled);
    for (const RoomView& v : room->m_views) SaveView(w, v);
    w.S32(room->m_tileCount);
    for (int32_t i = 0; i < room->m_tileCount; ++i) SaveTile(w, room->m_tiles[i]);
    int32_t layers = 0;
    for (CLayer* l = Layer_First(room); l; l = l->next) ++layers;
    w.S32(layers);
    for (CLayer* l = Layer_First(room); l; l = l->next) Layer_SaveState(l, buffer);
    SaveInstances(w, room->m_Active, buffer);
    SaveInstances(w, room->m_Deactive, buffer);
}

void Game_SaveRooms(IBuffer* buffer)
{
    SaveWriter w{buffer};
    const int32_t count = RoomArray_Length();
    w.S32(count);
    w.S32(g_RoomInstanceIdCounter);
    w.S32(g_RoomTileIdCounter);
    for (int32_t i = 0; i < count; ++i) {
        CRoom* room = RoomArray_Get(i);
        w.S32(room ? 1 : 0);
        if (room) Room_SaveState(room, buffer);
    }
}

bool Game_SaveToIBuffer(IBuffer* buffer)
{
    if (!buffer) return false;
    DebugOutput_QueueForDebugger(2, "Save game");
    SaveWriter w{buffer};
    SaveRunner(w);
    Variable_SaveGlobals(buffer);
    g_CameraManager.SaveState(buffer);
    Game_SaveRooms(buffer);
    IO_SaveVirtualKeys(buffer);
    return true;
}

bool Game_SaveToBuffer(int32_t bufferIndex) { return Game_SaveToIBuffer(Buffer_Get(bufferIndex)); }

bool Game_Save(const char* name)
{
    if (!name) return false;
    const int32_t index = Buffer_Create(131072, eBuffer_Grow, 1);
    IBuffer* buffer = Buffer_Get(index);
    bool ok = false;
    if (buffer && Game_SaveToIBuffer(buffer)) {
        const int32_t length = buffer->Seek(eBuffer_SeekRelative, 0);
        ok = LoadSave_WriteSaveFile(name, buffer->m_pData, static_cast<size_t>(length));
    }
    Buffer_Free(index);
    return ok;
}
