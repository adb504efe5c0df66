#include "js/JS_Global.h"

#include <cstring>
#include <limits>

#include "assets/Background_Main.h"
#include "assets/Font_Main.h"
#include "assets/Sprite_Main.h"
#include "audio/Audio_Main.h"
#include "audio/Sound_Main.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Error.h"
#include "js/JS_Property.h"
#include "render/Shader_Asset.h"
#include "runtime/GC_Main.h"
#include "runtime/Constants.h"
#include "runtime/Object_Base.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Table.h"
#include "runtime/object/JS_Core_Builtins.h"
#include "runtime/object/JS_Object.h"
#include "world/Object_Main.h"
#include "world/Object_Names.h"
#include "world/Room_Load.h"
#include "world/Room_Names.h"
#include "world/Timeline_Main.h"
#include "world/Timeline_Names.h"

namespace {

const char* const kGlobalBuiltins[] = {
    "application_surface", "argument", "argument0", "argument1", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument2", "argument3", "argument4", "argument5", "argument6",
    "argument7", "argument8", "argument9", "argument_count", "argument_relative", "async_load",
    "background_alpha", "background_blend", "background_color", "background_colour", "background_foreground",
    "background_height", "background_hspeed", "background_htiled", "background_index", "background_showcolor",
    "background_showcolour", "background_visible", "background_vspeed", "background_vtiled", "background_width",
    "background_x", "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width",
    "caption_health", "caption_lives", "caption_score", "current_day", "current_hour", "current_minute",
    "current_month", "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite",
    "debug_mode", "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number",
    "event_object", "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name",
    "game_save_id", "ludaxis_version", "health", "iap_data", "instance_count", "instance_id", "keyboard_key",
    "keyboard_lastchar", "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton",
    "mouse_x", "mouse_y", "os_browser", "os_device", "os_type", "os_version", "pointer_invalid", "pointer_null",
    "program_directory", "room", "room_caption", "room_first", "room_height", "room_last", "room_persistent",
    "room_speed", "room_width", "score", "secure_mode", "show_health", "show_lives", "show_score",
    "temp_directory", "transition_color", "transition_kind", "transition_steps", "undefined", "view_angle",
    "view_current", "view_enabled", "view_hborder", "view_hport", "view_hspeed", "view_hview", "view_object",
    "view_surface_id", "view_camera", "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview",
    "view_xport", "view_xview", "view_yport", "view_yview",
};

double QuietNaN()
{
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

void AddGlobalValues(TRObjectBase* global)
{
    RValue undefined;
    RValue_SetUndefined(&undefined);
    global->AddValueProperty("undefined", &undefined, 0);
    global->AddRealProperty("NaN", QuietNaN(), 0);
    global->AddRealProperty("Infinity", std::numeric_limits<double>::infinity(), 0);
}

void AddGlobalFunctions(TRObjectBase* global)
{
    constexpr uint32_t kMethod = PROP_CONFIGURABLE | PROP_WRITABLE;
    JS_AddMethod(global, "isNaN", F_JS_IsNaN, 0, kMethod);
    JS_AddMethod(global, "isFinite", F_JS_IsFinite, 0, kMethod);
    JS_AddMethod(global, "parseInt", JS_ParseInt, 0, kMethod);
    JS_AddMethod(global, "parseFloat", JS_ParseFloat, 0, kMethod);
    for (const char* name : {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"})
        JS_AddMethod(global, name, JS_Unimplemented, 0, kMethod);
}

// Every engine built-in function, then every constant but "global", then the
// accessors of the global built-in variables, each in its table's order.
void FillHolder(TRObjectBase* holder)
{
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) {
        const BuiltinFunctionEntry& e = g_BuiltinFunctions[i];
        CScriptRef* f = JS_CreateBuiltinFunction(reinterpret_cast<void*>(e.routine), e.argumentCount);
        // Table routines have the built-in shape, so a call reaches them.
        f->m_callRoutine = reinterpret_cast<void*>(e.routine);
        JS_PutObjectProperty(holder, e.name, f, PROP_ENUMERABLE);
    }
    const BuiltinConstantTable& c = g_BuiltinConstants;
    for (int32_t i = 0; i < c.count; ++i)
        if (strcmp(c.names[i], "global") != 0) holder->AddValueProperty(c.names[i], &c.values[i], PROP_ENUMERABLE);
    for (int32_t i = 0; i < g_BuiltinVariableCount; ++i) {
        const BuiltinVariableEntry& v = g_BuiltinVariables[i];
        if (!v.name || !Variable_IsGlobalBuiltin(v.name)) continue;
        TRObjectBase* pair =
            JS_CreateBuiltinAccessor(reinterpret_cast<void*>(v.getter), reinterpret_cast<void*>(v.setter));
        JS_PutObjectProperty(holder, v.name, pair, PROP_ENUMERABLE);
    }
}

// One kind of asset: how many indices, whether one is used, its name.
struct AssetKind {
    int32_t (*count)();
    bool (*exists)(int32_t);
    const char* (*name)(int32_t);
};

int32_t ObjectCount() { return g_ObjectCount; }
bool ObjectExists(int32_t i) { return Object_Exists(i); }
const char* ObjectName(int32_t i) { return Object_GetName(i); }
const char* RoomName(int32_t i) { return Room_GetName(i); }
const char* TimeLineName(int32_t i) { return TimeLine_GetName(i); }
bool ShaderExists(int32_t i) { return Shader_Get(i) != nullptr; }
const char* ShaderName(int32_t i)
{
    const ShaderAsset* a = Shader_Get(i);
    return a ? a->name : nullptr;
}

}  // namespace

bool Variable_IsGlobalBuiltin(const char* name)
{
    if (!name) return false;
    for (const char* n : kGlobalBuiltins)
        if (strcmp(n, name) == 0) return true;
    return false;
}

void JS_InitGlobalObject()
{
    TRObjectBase* global = ObjectBase_GlobalScope();
    if (!global) return;
    g_JSLibraryObjects.globalObject = global;
    global->m_flags |= OBJECT_FLAG_EXTENSIBLE;
    JS_SetOrdinaryHooks(global);
    AddGlobalValues(global);
    AddGlobalFunctions(global);
    global->m_prototype = g_JSLibraryObjects.objectPrototype;
    GC_WriteBarrier(global, global->m_prototype);
    global->m_className = "Object";
    TRObjectBase* holder = JS_NewPlainObject(nullptr);
    FillHolder(holder);
    JS_PutObjectProperty(global, "lx", holder, PROP_ENUMERABLE);
    JS_PutObjectProperty(global, "global", global, PROP_ENUMERABLE);
    global->m_scopeLink = holder;
    holder->m_scopeLink = nullptr;
}

void JS_InitResourceObject()
{
    TRObjectBase* global = g_JSLibraryObjects.globalObject;
    if (!global) return;
    static const AssetKind kKinds[] = {
        {ObjectCount, ObjectExists, ObjectName},
        {Sprite_GetCount, Sprite_Exists, Sprite_GetName},
        {Sound_Count, Sound_Exists, Sound_GetName},
        {Audio_GetSoundCount, Audio_Exists, Audio_GetName},
        {Background_GetCount, Background_Exists, Background_GetName},
        // Paths keep no names in this engine: nothing of them is published.
        {Font_Count, Font_Exists, Font_GetName},
        {TimeLine_Count, TimeLine_Exists, TimeLineName},
        {Script_Count, Script_Exists, Script_GetName},
        {Room_Count, Room_Exists, RoomName},
        {Shader_AssetCount, ShaderExists, ShaderName},
    };
    TRObjectBase* resource = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    for (const AssetKind& k : kKinds) {
        const int32_t n = k.count();
        for (int32_t i = 0; i < n; ++i) {
            const char* name = k.exists(i) ? k.name(i) : nullptr;
            if (name && *name) resource->AddRealProperty(name, i, PROP_ENUMERABLE);
        }
    }
    JS_PutObjectProperty(global, "resource", resource, PROP_ENUMERABLE);
}
