#include "world/Layer_Builtins.h"

#include <cstdio>
#include <vector>

#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "world/Instance_Pending.h"
#include "world/Layer_BuiltinArgs.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

// ---------------------------------------------------------------- shared

bool LayerArgs_Count(int argc, int want, const char* name, const char* text)
{
    if (argc == want) return true;
    if (text) Error_Show(text, false);
    else Args_Exact(kArgsGame, argc, want, name);
    return false;
}

CLayer* LayerArgs_Layer(CRoom* room, const RValue* args, int index)
{
    if (!room) return nullptr;
    if (args[index].Kind() == VALUE_STRING) return Layer_FindByName(room, Arg_GetString(args, index));
    return Layer_Find(room, Arg_GetInt32(args, index));
}

CLayerElementBase* LayerArgs_Element(const RValue* args, int index, LayerElementType kind)
{
    CLayerElementBase* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_GetInt32(args, index), nullptr);
    return e && e->kind == kind ? e : nullptr;
}

void LayerArgs_DestroyElement(const RValue* args, int index)
{
    Layer_DestroyElementById(Layer_GetTargetRoom(), Arg_GetInt32(args, index), true, false);
}

namespace {

// The common head: the default result, the count, then the layer of the
// first argument in the target room (null when any step fails).
CLayer* Head(RValue& result, double answer, int argc, int want, const char* name, const RValue* args,
             const char* countText = nullptr)
{
    Result_SetReal(result, answer);
    if (!LayerArgs_Count(argc, want, name, countText)) return nullptr;
    return LayerArgs_Layer(Layer_GetTargetRoom(), args, 0);
}

// The ids as an array of one row.
void ReturnIds(RValue& result, const std::vector<int32_t>& ids)
{
    std::vector<double> values(ids.begin(), ids.end());
    ReturnRealArray(result, static_cast<int>(values.size()), values.data());
}

void F_LayerGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 1, "layer_get_id")) return;
    // Always a name: layer_get_id(5) looks for the layer called "5".
    CLayer* l = Layer_FindByName(Layer_GetTargetRoom(), Arg_GetString(args, 0));
    if (l) Result_SetReal(result, l->id);
}

void F_LayerGetIdAtDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    std::vector<int32_t> ids;
    if (!LayerArgs_Count(argc, 1, nullptr, "layer_get_id_at_depth() - takes a single argument")) {
        ReturnIds(result, {-1});
        return;
    }
    const int32_t depth = Arg_GetInt32(args, 0);
    CRoom* room = Layer_GetTargetRoom();
    for (CLayer* l = room ? Layer_First(room) : nullptr; l; l = l->next)
        if (l->depth == depth && !l->dynamic) ids.push_back(l->id);
    if (ids.empty()) ids.push_back(-1);
    ReturnIds(result, ids);
}

void F_LayerGetDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 1, "layer_get_depth")) return;
    CLayer* l = LayerArgs_Layer(Layer_GetTargetRoom(), args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_get_depth() - layer not found in current room\n");
        return;
    }
    Result_SetReal(result, l->depth);
}

void F_LayerCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc < 1) {
        Error_Show("layer_create() - must have at least 1 argument", false);
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    const char* name = argc > 1 ? Arg_GetString(args, 1) : nullptr;
    // Without a room there is nowhere to put the layer: it is not made.
    CLayer* l = room ? Layer_Create(room, Arg_GetInt32(args, 0), name) : nullptr;
    if (!l) {
        Error_Show("layer_create() - can't create layer", false);
        return;
    }
    Result_SetReal(result, l->id);
}

void F_LayerDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, -1, argc, 1, "layer_destroy", args);
    if (argc != 1) return;
    if (!l) {
        g_DebugConsole->Output("layer_destroy() - layer not found in current room\n");
        return;
    }
    Layer_Destroy(Layer_GetTargetRoom(), l->id);
}

void F_LayerDestroyInstances(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, -1, argc, 1, nullptr, args, "layer_destroy_instances() - takes one argument");
    if (argc != 1) return;
    if (!l) {
        g_DebugConsole->Output("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    // A Destroy event may change the list: the walk goes on from the element
    // before each destroyed one.
    for (CLayerElementBase* e = l->firstElement; e;) {
        if (e->kind != eLayerElement_Instance) {
            e = e->next;
            continue;
        }
        CLayerElementBase* before = e->prev;
        Layer_DestroyElement(room, l, e, true);
        e = before ? before->next : l->firstElement;
    }
}

void F_LayerAddInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, -1, argc, 2, "layer_add_instance", args);
    if (argc != 2) return;
    if (!l) {
        Error_Show("layer_add_instance() - could not find specified layer in current room", false);
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    const int32_t id = Arg_GetInt32(args, 1);
    if (room == g_RunRoom) {
        CInstance* inst = Instance_FindById(id);
        if (!inst) {
            Error_Show("layer_add_instance() - could not find specified instance", false);
            return;
        }
        Layer_RemoveInstance(room, inst);
        Layer_AddInstanceToLayer(room, l, inst);
        return;
    }
    // A template: an unbound element that the room binds when it is entered.
    if (CLayerInstanceElement** had = Layer_RoomData(room).instanceMap.FindValue(id))
        Layer_RemoveInstanceById(room, (*had)->layer, id);
    CLayerInstanceElement* e = Layer_NewInstanceElement();
    e->instanceId = id;
    Layer_AddElement(room, l, e, false);
}

void F_LayerHasInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, -1, argc, 2, "layer_has_instance", args);
    if (argc != 2) return;
    if (!l) {
        g_DebugConsole->Output("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    const int32_t which = Arg_GetInt32(args, 1);
    if (which >= 100000) {
        CInstance* inst = Instance_FindById(which);
        if (!inst) {
            g_DebugConsole->Output("layer_has_instance() - could not find specified instance\n");
            return;
        }
        if ((inst->m_instFlags & INSTANCE_FLAG_ON_LAYER) && inst->m_layerId == l->id) Result_SetReal(result, 1);
        return;
    }
    for (CLayerElementBase* e = l->firstElement; e; e = e->next) {
        if (e->kind != eLayerElement_Instance) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!inst) continue;
        const CObject* o = Object_FindByIndex(inst->m_objectIndex);
        if (inst->m_objectIndex == which || (o && o->IsDescendantOf(which))) {
            Result_SetReal(result, 1);
            return;
        }
    }
}

void F_LayerSetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, -1, argc, 2, "layer_set_visible", args);
    if (argc != 2) return;
    if (!l) {
        g_DebugConsole->Output("layer_set_visible() - could not find specified layer in current room\n");
        return;
    }
    l->visible = Arg_GetBool(args, 1);
}

void F_LayerGetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, 0, argc, 1, "layer_get_visible", args);
    if (argc != 1) return;
    if (!l) {
        g_DebugConsole->Output("layer_get_visible() - could not find specified layer in current room\n");
        return;
    }
    Result_SetReal(result, l->visible ? 1 : 0);
}

void F_LayerExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, 0, argc, 1, "layer_exists", args);
    if (l) Result_SetReal(result, 1);
}

// Setters and getters of one field, found by name or id; missing layers are silent.
#define LAYER_SET_FLOAT(fn, name, field)                                     \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args)  \
    {                                                                        \
        if (CLayer* l = Head(result, -1, argc, 2, name, args))              \
            l->field = Arg_GetFloat(args, 1);                                \
    }
LAYER_SET_FLOAT(F_LayerX, "layer_x", xOffset)
LAYER_SET_FLOAT(F_LayerY, "layer_y", yOffset)
LAYER_SET_FLOAT(F_LayerHspeed, "layer_hspeed", hspeed)
LAYER_SET_FLOAT(F_LayerVspeed, "layer_vspeed", vspeed)

#define LAYER_GET(fn, name, answer, field)                                  \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (CLayer* l = Head(result, answer, argc, 1, name, args))         \
            Result_SetReal(result, l->field);                               \
    }
LAYER_GET(F_LayerGetX, "layer_get_x", 0, xOffset)
LAYER_GET(F_LayerGetY, "layer_get_y", 0, yOffset)
LAYER_GET(F_LayerGetHspeed, "layer_get_hspeed", 0, hspeed)
LAYER_GET(F_LayerGetVspeed, "layer_get_vspeed", 0, vspeed)
LAYER_GET(F_LayerGetScriptBegin, "layer_get_script_begin", -1, beginScript)
LAYER_GET(F_LayerGetScriptEnd, "layer_get_script_end", -1, endScript)
LAYER_GET(F_LayerGetShader, "layer_get_shader", -1, shader)

// A layer script runs with the shared script instance as self: it is made
// with the first script set.
#define LAYER_SET_SCRIPT(fn, name, field)                                    \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args)  \
    {                                                                        \
        CLayer* l = Head(result, -1, argc, 2, name, args);                   \
        if (!l) return;                                                      \
        l->field = Arg_GetInt32(args, 1);                                    \
        if (l->field != -1 && !ScriptRunnerInstance) Layer_EnsureScriptRunner(); \
    }
LAYER_SET_SCRIPT(F_LayerScriptBegin, "layer_script_begin", beginScript)
LAYER_SET_SCRIPT(F_LayerScriptEnd, "layer_script_end", endScript)

void F_LayerShader(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (CLayer* l = Head(result, -1, argc, 2, "layer_shader", args)) l->shader = Arg_GetInt32(args, 1);
}

void F_LayerSetTargetRoom(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    // The count is not checked; without an argument there is nothing to read.
    if (argc < 1) return;
    LayerTargetRoom = Arg_GetInt32(args, 0);
    // Ids now name the elements of another room: caches of elements found
    // by id (the cell rows' tilemap) must not answer for them.
    Layer_NoteElementChange();
}

void F_LayerGetTargetRoom(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, LayerTargetRoom);
}

void F_LayerResetTargetRoom(RValue&, CInstance*, CInstance*, int, RValue*) { LayerTargetRoom = -1; }

void F_LayerGetAll(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 0, nullptr, "layer_get_all() - doesn't take any arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    std::vector<int32_t> ids;
    for (CLayer* l = Layer_First(room); l; l = l->next)
        if (!l->dynamic) ids.push_back(l->id);
    ReturnIds(result, ids);
}

void F_LayerGetAllElements(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, -1, argc, 1, nullptr, args, "layer_get_all_elements() - takes one argument");
    if (argc != 1) return;
    if (!l) {
        g_DebugConsole->Output("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<int32_t> ids;
    for (CLayerElementBase* e = l->firstElement; e; e = e->next) ids.push_back(e->id);
    ReturnIds(result, ids);
}

void F_LayerGetName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, -1, argc, 1, nullptr, args, "layer_get_name() - takes a layer name or ID");
    if (l) Result_SetString(result, l->name ? l->name : "");
}

void F_LayerDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 2, nullptr, "layer_depth() - wrong number of parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_depth() - can't find specified layer\n");
        return;
    }
    const int32_t depth = Arg_GetInt32(args, 1);
    if (depth == l->depth) return;
    Layer_ChangeDepth(room, l, depth, false);
    // The instances take the layer's depth and stay on it.
    for (CLayerElementBase* e = l->firstElement; e; e = e->next) {
        if (e->kind != eLayerElement_Instance) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!inst) continue;
        inst->m_depth = static_cast<float>(depth);
        InstanceArray_AddOnce(&g_DepthChangeQueue, inst);
    }
}

// The element of the first argument for the two element questions, with the
// texts of the one asking; null after a report.
CLayerElementBase* ElementQuestion(RValue& result, int argc, const RValue* args, const char* name)
{
    Result_SetReal(result, -1);
    char text[128];
    snprintf(text, sizeof text, "%s() - takes a single parameter", name);
    if (!LayerArgs_Count(argc, 1, nullptr, text)) return nullptr;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        g_DebugConsole->Output("%s() - room is invalid\n", name);
        return nullptr;
    }
    CLayerElementBase* e = Layer_FindElement(room, Arg_GetInt32(args, 0), nullptr);
    if (!e) g_DebugConsole->Output("%s() - can't find specified element\n", name);
    return e;
}

void F_LayerGetElementLayer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayerElementBase* e = ElementQuestion(result, argc, args, "layer_get_element_layer");
    if (!e) return;
    if (!e->layer) {
        g_DebugConsole->Output("layer_get_element_layer() - element is not on a valid layer\n");
        return;
    }
    Result_SetReal(result, e->layer->id);
}

void F_LayerGetElementType(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (CLayerElementBase* e = ElementQuestion(result, argc, args, "layer_get_element_type"))
        Result_SetReal(result, e->kind);
}

void F_LayerElementMove(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 2, nullptr, "layer_element_move() - takes two parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        g_DebugConsole->Output("layer_element_move() - room is invalid\n");
        return;
    }
    CLayerElementBase* e = Layer_FindElement(room, Arg_GetInt32(args, 0), nullptr);
    if (!e) {
        g_DebugConsole->Output("layer_element_move() - can't find specified element\n");
        return;
    }
    CLayer* target = Layer_Find(room, Arg_GetInt32(args, 1));
    if (!target) {
        g_DebugConsole->Output("layer_element_move() - can't find target layer\n");
        return;
    }
    Layer_MoveElement(room, e, target);
}

constexpr int32_t kForcedDepthLimit = 16000;

void F_LayerForceDrawDepth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!LayerArgs_Count(argc, 2, nullptr, "layer_force_draw_depth() - takes two parameters")) return;
    g_LayerForcedDepthOn = Arg_GetBool(args, 0);
    int32_t depth = Arg_GetInt32(args, 1);
    if (depth < -kForcedDepthLimit) depth = -kForcedDepthLimit;
    if (depth > kForcedDepthLimit) depth = kForcedDepthLimit;
    g_LayerForcedDepth = static_cast<float>(depth);
}

void F_LayerIsDrawDepthForced(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, g_LayerForcedDepthOn ? 1 : 0);
}

void F_LayerGetForcedDepth(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, g_LayerForcedDepth);
}

bool Deactivated(const CInstance* inst) { return (inst->m_instFlags & INSTANCE_FLAG_DEACTIVATED) != 0; }

void F_InstanceActivateLayer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, 0, argc, 1, "instance_activate_layer", args);
    if (!l) return;
    // The deactivated instances sit at the end of the list: the walk from the
    // last stops at the first active one.
    for (CLayerElementBase* e = l->lastElement; e; e = e->prev) {
        if (e->kind != eLayerElement_Instance) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!inst) continue;
        if (!Deactivated(inst)) break;
        inst->SetDeactivated(false);
        InstanceArray_Add(&g_PendingActivation, inst);
    }
}

void F_InstanceDeactivateLayer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayer* l = Head(result, 0, argc, 1, "instance_deactivate_layer", args);
    if (!l) return;
    for (CLayerElementBase* e = l->firstElement; e; e = e->next) {
        if (e->kind != eLayerElement_Instance) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!inst) continue;
        if (Deactivated(inst)) break;
        inst->SetDeactivated(true);
        InstanceArray_Add(&g_PendingActivation, inst);
    }
}

void F_LayerInstanceGetInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -4);
    if (!LayerArgs_Count(argc, 1, "layer_instance_get_instance")) return;
    if (auto* e = LayerArgs_ElementAs<CLayerInstanceElement>(args, 0, eLayerElement_Instance))
        Result_SetReal(result, e->instanceId);
}

const BuiltinTableRow kLayerRows[] = {
    {"layer_get_id", F_LayerGetId, 1},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
    {"layer_get_depth", F_LayerGetDepth, 1},
    {"layer_create", F_LayerCreate, 2},
    {"layer_destroy", F_LayerDestroy, 1},
    {"layer_destroy_instances", F_LayerDestroyInstances, 1},
    {"layer_add_instance", F_LayerAddInstance, 2},
    {"layer_has_instance", F_LayerHasInstance, 2},
    {"layer_set_visible", F_LayerSetVisible, 2},
    {"layer_get_visible", F_LayerGetVisible, 1},
    {"layer_exists", F_LayerExists, 1},
    {"layer_x", F_LayerX, 2},
    {"layer_y", F_LayerY, 2},
    {"layer_get_x", F_LayerGetX, 1},
    {"layer_get_y", F_LayerGetY, 1},
    {"layer_hspeed", F_LayerHspeed, 2},
    {"layer_vspeed", F_LayerVspeed, 2},
    {"layer_get_hspeed", F_LayerGetHspeed, 1},
    {"layer_get_vspeed", F_LayerGetVspeed, 1},
    {"layer_script_begin", F_LayerScriptBegin, 2},
    {"layer_script_end", F_LayerScriptEnd, 2},
    {"layer_shader", F_LayerShader, 2},
    {"layer_get_script_begin", F_LayerGetScriptBegin, 1},
    {"layer_get_script_end", F_LayerGetScriptEnd, 1},
    {"layer_get_shader", F_LayerGetShader, 1},
    {"layer_set_target_room", F_LayerSetTargetRoom, 1},
    {"layer_get_target_room", F_LayerGetTargetRoom, 0},
    {"layer_reset_target_room", F_LayerResetTargetRoom, 0},
    {"layer_get_all", F_LayerGetAll, 0},
    {"layer_get_all_elements", F_LayerGetAllElements, 1},
    {"layer_get_name", F_LayerGetName, 1},
    {"layer_depth", F_LayerDepth, 2},
    {"layer_get_element_layer", F_LayerGetElementLayer, 1},
    {"layer_get_element_type", F_LayerGetElementType, 1},
    {"layer_element_move", F_LayerElementMove, 2},
    {"layer_force_draw_depth", F_LayerForceDrawDepth, 2},
    {"layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0},
    {"layer_get_forced_depth", F_LayerGetForcedDepth, 0},
};

const BuiltinTableRow kActivationRows[] = {
    {"instance_activate_layer", F_InstanceActivateLayer, 1},
    {"instance_deactivate_layer", F_InstanceDeactivateLayer, 1},
};

const BuiltinTableRow kInstanceGetRows[] = {
    {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1},
};

}  // namespace

LayerBuiltinRows Layer_BuiltinRows(LayerRowRun run)
{
    switch (run) {
    case LayerRowRun::Layers: return LayerArgs_Rows(kLayerRows);
    case LayerRowRun::Activation: return LayerArgs_Rows(kActivationRows);
    case LayerRowRun::InstanceGet: return LayerArgs_Rows(kInstanceGetRows);
    case LayerRowRun::Backgrounds:
    case LayerRowRun::Sprites:
    case LayerRowRun::Tiles: return LayerElement_BuiltinRows(run);
    case LayerRowRun::TilemapHead:
    case LayerRowRun::TilemapGetters:
    case LayerRowRun::TilemapTail: return Tilemap_BuiltinRows(run);
    }
    return {nullptr, 0};
}
