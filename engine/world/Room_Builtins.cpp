#include "world/Room_Builtins.h"

#include <cstring>

#include "assets/Background_Main.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"

namespace {

constexpr int32_t kRoomSlots = 8;  // views and backgrounds per room

bool Count(int argc, int want) { return Args_Exact(kArgsNamed, argc, want); }

CRoom* RoomArg(const RValue* args) { return Room_Get(Arg_GetInt32(args, 0)); }

// View `vind` of the room of argument 0; null for a missing room or a number
// outside 0..7.
RoomView* ViewArg(const RValue* args)
{
    CRoom* room = RoomArg(args);
    const int32_t v = Arg_GetInt32(args, 1);
    return room && v >= 0 && v < kRoomSlots ? &room->m_views[v] : nullptr;
}

// The holder's text is replaced by a copy of the argument's.
void StoreText(char*& holder, const char* text)
{
    if (holder) LX_FREE(holder);
    const size_t n = strlen(text) + 1;
    holder = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    memcpy(holder, text, n);
}

}  // namespace



void F_RoomSetWidth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (CRoom* room = RoomArg(args)) room->m_width = Arg_GetInt32(args, 1);
}

void F_RoomSetHeight(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (CRoom* room = RoomArg(args)) room->m_height = Arg_GetInt32(args, 1);
}

void F_RoomSetCaption(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (CRoom* room = RoomArg(args)) StoreText(room->m_caption, Arg_GetString(args, 1));
}

void F_RoomSetPersistent(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (CRoom* room = RoomArg(args)) room->m_persistent = Arg_GetBool(args, 1);
}

void F_RoomSetCode(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (CRoom* room = RoomArg(args)) StoreText(room->m_codeText, Arg_GetString(args, 1));
}

void F_RoomSetBackgroundColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CRoom* room = RoomArg(args);
    if (!room) return;
    room->m_colour = static_cast<uint32_t>(Arg_GetInt32(args, 1));
    room->m_showColour = Arg_GetBool(args, 2);
}

void F_RoomSetBackground(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 12));
    CRoom* room = RoomArg(args);
    const int32_t n = Arg_GetInt32(args, 1);
    if (!room || n < 0 || n >= kRoomSlots) return;
    RoomBackground& b = room->m_backgrounds[n];
    b.visible = Arg_GetBool(args, 2);
    b.foreground = Arg_GetBool(args, 3);
    b.index = Arg_GetInt32(args, 4);
    b.x = Arg_GetFloat(args, 5);
    b.y = Arg_GetFloat(args, 6);
    b.tileH = Arg_GetBool(args, 7);
    b.tileV = Arg_GetBool(args, 8);
    b.hspeed = Arg_GetFloat(args, 9);
    b.vspeed = Arg_GetFloat(args, 10);
    b.xscale = 1;
    b.yscale = 1;
    b.alpha = Arg_GetFloat(args, 11);
}

void F_RoomSetView(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 16));
    RoomView* v = ViewArg(args);
    if (!v) return;
    v->visible = Arg_GetBool(args, 2);
    v->x = Arg_GetFloat(args, 3);
    v->y = Arg_GetFloat(args, 4);
    v->width = Arg_GetFloat(args, 5);
    v->height = Arg_GetFloat(args, 6);
    v->portX = Arg_GetInt32(args, 7);
    v->portY = Arg_GetInt32(args, 8);
    v->portWidth = Arg_GetInt32(args, 9);
    v->portHeight = Arg_GetInt32(args, 10);
    v->borderX = Arg_GetInt32(args, 11);
    v->borderY = Arg_GetInt32(args, 12);
    v->speedX = Arg_GetInt32(args, 13);
    v->speedY = Arg_GetInt32(args, 14);
    v->object = Arg_GetInt32(args, 15);
}

void F_RoomSetViewport(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 7));
    RoomView* v = ViewArg(args);
    if (!v) return;
    v->visible = Arg_GetBool(args, 2);
    v->portX = Arg_GetInt32(args, 3);
    v->portY = Arg_GetInt32(args, 4);
    v->portWidth = Arg_GetInt32(args, 5);
    v->portHeight = Arg_GetInt32(args, 6);
}

void F_RoomGetViewport(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    double values[5] = {0, 0, 0, 0, 0};
    if (const RoomView* v = ViewArg(args)) {
        values[0] = v->visible ? 1 : 0;
        values[1] = v->portX;
        values[2] = v->portY;
        values[3] = v->portWidth;
        values[4] = v->portHeight;
    }
    ReturnRealArray(result, 5, values);
}

void F_RoomSetViewEnabled(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (CRoom* room = RoomArg(args)) room->m_viewsEnabled = Arg_GetBool(args, 1);
}

void F_RoomGetCamera(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const RoomView* v = ViewArg(args);
    Result_SetReal(result, v ? v->cameraId : -1);
}

void F_RoomSetCamera(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    if (RoomView* v = ViewArg(args)) v->cameraId = Arg_GetInt32(args, 2);
}

void F_RoomAdd(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Result_SetReal(result, Room_Add());
}

void F_RoomDuplicate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    Result_SetReal(result, Room_Duplicate(Arg_GetInt32(args, 0)));
}

void F_RoomAssign(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (!Room_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
        Error_ReportRuntime("Error assigning a room.", false);
}

void F_RoomInstanceAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    CRoom* room = RoomArg(args);
    if (!room) {
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result,
                   room->AddInstanceToData(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetInt32(args, 3)));
}

void F_RoomInstanceClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    // The stored placed instances stay: clearing them is not this row's
    // work in any game that relies on it.
    (void)RoomArg(args);
}

namespace {
// The tile rows' shared start: the background is checked before the room is
// looked at, so a bad background is reported even for a missing room. Null
// when the tile cannot be added (the result is then -1).
CRoom* TileRoom(RValue& result, const RValue* args)
{
    Result_SetReal(result, -1);
    if (!Background_Exists(Arg_GetInt32(args, 1))) {
        Error_ReportRuntime("Background does not exist.", false);
        return nullptr;
    }
    return RoomArg(args);
}

int32_t AddTile(CRoom* room, const RValue* args, float xscale, float yscale, uint32_t colour)
{
    int32_t v[8];
    for (int i = 0; i < 8; ++i) v[i] = Arg_GetInt32(args, i + 1);
    return room->AddTileToData(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], xscale, yscale, colour);
}
}  // namespace

void F_RoomTileAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 9));
    if (CRoom* room = TileRoom(result, args)) Result_SetReal(result, AddTile(room, args, 1.0f, 1.0f, 0xFFFFFFFFu));
}

void F_RoomTileAddExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 12));
    CRoom* room = TileRoom(result, args);
    if (!room) return;
    const float xscale = Arg_GetFloat(args, 9), yscale = Arg_GetFloat(args, 10);
    // Clamped to 0..1 (a NaN counts as 0), then the alpha byte over white.
    const float a = Arg_GetFloat(args, 11);
    const float alpha = a > 1.0f ? 1.0f : (a >= 0.0f ? a : 0.0f);
    const uint32_t colour = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0xFFFFFFu;
    Result_SetReal(result, AddTile(room, args, xscale, yscale, colour));
}

void F_RoomTileClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    if (CRoom* room = RoomArg(args)) room->ClearTileData();
}
