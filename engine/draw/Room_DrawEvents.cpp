// The room's pass for one view and how draw events reach instances.
#include <algorithm>

#include "assets/Background_Class.h"
#include "draw/Background_Draw.h"
#include "assets/Background_Main.h"
#include "draw/Draw_Clear.h"
#include "draw/Layer_Draw.h"
#include "draw/Room_Draw.h"
#include "draw/Sprite_Draw.h"
#include "assets/Sprite_Main.h"
#include "physics/Particle_Main.h"
#include "render/Graphics_3D.h"
#include "render/VertexBuilderM.h"
#include "world/Instance.h"
#include "gamedata/Game_Header.h"
#include "render/Window_State.h"
#include "world/Event_Perform.h"
#include "world/Layer_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

// Shared with the frame draw (Room_Draw.cpp).
void Draw_SetCurrentRect(const DrawRect& rect);

namespace {

const DrawLayerCalls kLayerCalls = {Layer_ApplyShader, Layer_RunScript, Layer_ResetShader};
DrawLayerCalls s_layerCalls = kLayerCalls;

bool Drawable(const CInstance* inst)
{
    return (inst->m_instFlags & (INSTANCE_FLAG_VISIBLE | INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) ==
           INSTANCE_FLAG_VISIBLE;
}

bool HasEvent(const CInstance* inst, int32_t type, int32_t subType)
{
    return inst->m_pObject && inst->m_pObject->HasEvent(type, subType);
}

// The window colour is cleared before the first event performed while a
// clear is pending.
struct EventPass {
    int32_t type, subType;
    bool clearPending;
    bool cleared;

    void Perform(CInstance* inst)
    {
        if (clearPending) {
            Draw_Clear(Window_GetColour() | 0xFF000000u);
            clearPending = false;
            cleared = true;
        }
        PerformEventInstance(inst, inst, type, subType);
    }
};

void LayerBegin(const CLayer* layer, int32_t type, int32_t subType)
{
    s_layerCalls.applyShader(layer->shader);
    s_layerCalls.runScript(layer->id, layer->beginScript, type, subType);
}

void LayerEnd(const CLayer* layer, int32_t type, int32_t subType)
{
    s_layerCalls.runScript(layer->id, layer->endScript, type, subType);
    if (layer->shader != -1) s_layerCalls.resetShader(layer);
}

// The one-object, one-instance case: true when it was handled (or nothing
// is to be done), false when the general walk must run.
bool FastPath(CRoom* room, EventPass& pass)
{
    const ObjectEventList& list = ObjectLists_Get(pass.type, pass.subType);
    if (list.count == 0) return true;
    bool any = false;
    for (int32_t i = 0; i < list.count && !any; ++i) {
        const CObject* object = Object_FindByIndex(list.items[i]);
        if (object && object->m_instances.count > 0) any = true;
    }
    if (!any) return true;
    if (list.count != 1) return false;
    const CObject* object = Object_FindByIndex(list.items[0]);
    if (!object || object->m_instances.count != 1 || !object->m_instances.first) return false;
    CInstance* inst = object->m_instances.first->instance;
    if (!inst) return true;
    const CLayer* layer = Layer_Find(room, inst->m_layerId);
    if (!layer || !layer->visible) return true;
    LayerBegin(layer, pass.type, pass.subType);
    if (!(inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED) && Drawable(inst) && HasEvent(inst, pass.type, pass.subType))
        pass.Perform(inst);
    LayerEnd(layer, pass.type, pass.subType);
    return true;
}

void RunEvent(const DrawRect& rect, EventPass& pass)
{
    Draw_SetCurrentRect(rect);
    GR_MarkViewChanged();
    CRoom* room = g_RunRoom;
    if (!room) return;
    CLayer* last = Layer_RoomData(room).last;
    if (!last) {
        // Deepest first: the instance list is kept by ascending depth.
        for (CInstance* inst = room->m_Active.last; inst;) {
            CInstance* prev = inst->m_roomPrev;
            if (Drawable(inst) && HasEvent(inst, pass.type, pass.subType)) pass.Perform(inst);
            inst = prev;
        }
        return;
    }
    if (!ScriptRunnerInstance && FastPath(room, pass)) return;
    for (CLayer* layer = last; layer;) {
        CLayer* prev = layer->prev;
        if (layer->visible) {
            LayerBegin(layer, pass.type, pass.subType);
            for (CLayerElementBase* e = layer->firstElement; e && e->kind == eLayerElement_Instance;) {
                CLayerElementBase* next = e->next;
                CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
                if (inst) {
                    if (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED) break;
                    if (Drawable(inst) && HasEvent(inst, pass.type, pass.subType)) pass.Perform(inst);
                }
                e = next;
            }
            LayerEnd(layer, pass.type, pass.subType);
        }
        layer = prev;
    }
}

// The next drawable instance at or before `inst` walking towards smaller depths.
CInstance* NextDrawable(CInstance* inst)
{
    while (inst && !Drawable(inst)) inst = inst->m_roomPrev;
    return inst;
}

int32_t NextVisibleTile(const CRoom* room, int32_t i)
{
    while (i < room->m_tileCount && !room->m_tiles[i].visible) ++i;
    return i;
}

bool TileOverlaps(const RoomTile& t, const DrawRect& rect)
{
    float x1 = t.x, x2 = t.x + float(t.width) * t.xscale;
    float y1 = t.y, y2 = t.y + float(t.height) * t.yscale;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    return x2 >= float(rect.left) && x1 <= float(rect.right) && y2 >= float(rect.top) && y1 <= float(rect.bottom);
}

void DrawTile(const RoomTile& t, const DrawRect& rect)
{
    const CBackground* bg = Background_Get(t.background);
    if (!bg || !TileOverlaps(t, rect)) return;
    BackgroundDrawPart(*bg, float(t.left), float(t.top), float(t.width), float(t.height), t.x, t.y, t.xscale,
                       t.yscale, int32_t(t.blend), t.alpha);
}

// Instances (and particle depths when asked) without tiles; the depth is set
// only in 3-D mode.
void DrawInstancesOnly(CRoom* room, bool particles)
{
    float p = particles ? ParticleSystem_MaxDrawDepth() : -1e9f;
    CInstance* inst = NextDrawable(room->m_Active.last);
    while (inst || p > -1e8f) {
        if (p > -1e8f && (!inst || p > inst->m_depth)) {
            if (GR_Get3DMode()) GR_SetDepth(std::min(p, 11000.0f));
            ParticleSystem_DrawAtDepth(p);
            p = ParticleSystem_NextDrawDepth(p);
            continue;
        }
        CInstance* prev = inst->m_roomPrev;
        if (GR_Get3DMode()) GR_SetDepth(std::min(inst->m_depth, 11000.0f));
        Instance_DrawInRoom(inst);
        inst = NextDrawable(prev);
    }
    GR_Batch_Flush();
}

void DrawBackgrounds(const CRoom* room, const DrawRect& rect, bool foregrounds)
{
    for (const RoomBackground& b : room->m_backgrounds) {
        if (!b.visible || b.foreground != foregrounds) continue;
        const CBackground* bg = Background_Get(b.index);
        if (!bg) continue;
        BackgroundDrawTiled(*bg, b.x, b.y, b.xscale, b.yscale, b.tileH, b.tileV, float(rect.left), float(rect.top),
                            float(rect.right - rect.left), float(rect.bottom - rect.top), int32_t(b.blend), b.alpha);
    }
}

}  // namespace

void DrawEvent_SetLayerCalls(const DrawLayerCalls* calls) { s_layerCalls = calls ? *calls : kLayerCalls; }

void DrawEvent_Perform(const DrawRect& rect, int32_t type, int32_t subType)
{
    EventPass pass{type, subType, false, false};
    RunEvent(rect, pass);
}

bool DrawEvent_PreDraw(const DrawRect& rect, int32_t type, int32_t subType, bool clear)
{
    EventPass pass{type, subType, clear, false};
    RunEvent(rect, pass);
    return pass.cleared;
}

void Room_SortTiles(CRoom* room)
{
    RoomTile* t = room->m_tiles;
    const int32_t n = room->m_tileCount;
    int32_t i = 1;
    while (i < n && t[i - 1].depth >= t[i].depth) ++i;
    for (; i < n; ++i) {
        const RoomTile tile = t[i];
        int32_t j = i;
        while (j > 0 && t[j - 1].depth < tile.depth) {
            t[j] = t[j - 1];
            --j;
        }
        t[j] = tile;
    }
}

void Room_DrawLegacyInstances(CRoom* room) { DrawInstancesOnly(room, false); }
void Room_DrawLegacyInstancesParticles(CRoom* room) { DrawInstancesOnly(room, true); }

void Room_DrawLegacyMerged(CRoom* room, const DrawRect& rect)
{
    float p = ParticleSystem_MaxDrawDepth();
    CInstance* inst = NextDrawable(room->m_Active.last);
    int32_t tile = NextVisibleTile(room, 0);
    for (;;) {
        const bool hasTile = tile < room->m_tileCount;
        const bool hasParticles = p > -1e8f;
        if (!inst && !hasTile && !hasParticles) break;
        const float tileDepth = hasTile ? room->m_tiles[tile].depth : 0.0f;
        if (hasParticles && (!inst || p > inst->m_depth) && (!hasTile || p >= tileDepth)) {
            GR_SetDepth(std::min(p, 11000.0f));
            ParticleSystem_DrawAtDepth(p);
            p = ParticleSystem_NextDrawDepth(p);
        } else if (inst && (!hasTile || inst->m_depth >= tileDepth)) {
            CInstance* prev = inst->m_roomPrev;
            GR_SetDepth(std::min(inst->m_depth, 11000.0f));
            Instance_DrawInRoom(inst);
            inst = NextDrawable(prev);
        } else {
            GR_SetDepth(std::min(tileDepth, 11000.0f));
            DrawTile(room->m_tiles[tile], rect);
            tile = NextVisibleTile(room, tile + 1);
        }
    }
    GR_Batch_Flush();
}

void DrawTheRoom(const DrawRect& rect)
{
    Draw_SetCurrentRect(rect);
    GR_MarkViewChanged();
    CRoom* room = g_RunRoom;
    if (!room) return;
    uint32_t flags = 0;
    if (GR_Get3DMode() || Header_IsVersion2()) flags |= 2;
    const uint32_t colour = room->m_colour | 0xFF000000u;
    if (room->m_showColour) flags |= 1;
    if (flags) GR_D3D_Clear(colour, 1.0f, 0, flags | 6);

    DrawEvent_Perform(rect, EVENT_DRAW, kDrawSubBegin);
    if (Layer_RoomData(room).first) {
        Room_DrawLayers(rect);
    } else {
        GR_SetDepth(12000.0f);
        DrawBackgrounds(room, rect, false);
        const float p = ParticleSystem_MaxDrawDepth();
        if (room->m_tileCount == 0 && room->m_Active.count > 0) {
            if (p > -1e9f) Room_DrawLegacyInstancesParticles(room);
            else Room_DrawLegacyInstances(room);
        } else {
            Room_DrawLegacyMerged(room, rect);
        }
        GR_SetDepth(-12000.0f);
        DrawBackgrounds(room, rect, true);
        GR_SetDepth(-13000.0f);
    }
    DrawEvent_Perform(rect, EVENT_DRAW, kDrawSubEnd);
}
