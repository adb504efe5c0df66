// A game built with lxpack whose header asks for the collected object model,
// run in this process without a screen: the real loader sets up the script
// library (the global object, the constructors and prototypes) and, after
// the last chunk, the "resource" object. Its compiled Create event calls the
// runtime helpers through the references the loader binds and the Array and
// Function methods through property reads and calls, as the game's code
// does, and ends with a TypeError that nothing catches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Property.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Object.h"
#include "shell/Runner_StartUp.h"
#include "support/Packed_Game.h"
#include "support/Runner_Game.h"
#include "support/Values.h"
#include "e2e/Js_Game_Calls.h"

namespace fs = std::filesystem;
using testvalue::Real;
using testvalue::Str;

namespace {

using jsgame::Invoke;
using jsgame::Property;

CompiledNameRef s_variables[] = {{"score", 0}, {"lives", 1}, {nullptr, 0}};
enum { FN_GLOBAL, FN_NEW_ARRAY, FN_FOR_IN, FN_FOR_IN_NEXT, FN_FOR_IN_DELETE, FN_NEW };
CompiledNameRef s_functions[] = {
    {"@@GlobalScope@@", 0},       {"@@NewArray@@", 0},          {"@@ForInIterator@@", 0},
    {"@@ForInIteratorGetNext@@", 0}, {"@@ForInIteratorDelete@@", 0}, {"@@new@@", 0}, {nullptr, 0},
};

std::vector<std::pair<std::string, std::string>> s_results;
int s_exitCode = -1;
std::string s_errorText;

void RecordExit(int code)
{
    s_exitCode = code;
    s_errorText = Error_GetLast() ? Error_GetLast() : "";
}

RValue Helper(CInstance* self, int f, std::vector<RValue> args)
{
    return RunnerGame_CallValue(self, &s_functions[f], std::move(args));
}

std::string TextOf(const RValue& v)
{
    if (v.Kind() == VALUE_REAL) {
        char n[32];
        snprintf(n, sizeof n, "%g", v.val);
        return n;
    }
    const char* t = RValue_GetStringText(&v);
    return t ? t : "<not a string>";
}

void Note(const char* key, const RValue& value) { s_results.emplace_back(key, TextOf(value)); }

// A comparator that pushes onto the array being sorted on every call.
TRObjectBase* s_sorting = nullptr;
void PushingCompare(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    RValue pushed = Invoke(s_sorting, "push", {Str("late")});
    RValue_Free(&pushed);
    RValue_InitReal(&result, args[0].val - args[1].val);
}
void ThreeArguments(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_InitReal(&result, 0); }

void ForIn(CInstance* self, TRObjectBase* array)
{
    RValue av;
    JS_SetObjectValue(&av, array);
    RValue it = Helper(self, FN_FOR_IN, {av});
    std::string names;
    for (int guard = 0; guard < 20; ++guard) {
        RValue it2 = it;
        RValue name = Helper(self, FN_FOR_IN_NEXT, {it2});
        if (name.Kind() != VALUE_STRING) break;
        names += (names.empty() ? "" : ",") + TextOf(name);
        RValue_Free(&name);
    }
    RValue done = Helper(self, FN_FOR_IN_DELETE, {it});
    RValue_Free(&done);
    s_results.emplace_back("for_in", names);
}

void Obj_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_library_Create_0");
    RValue globalValue = Helper(self, FN_GLOBAL, {});
    TRObjectBase* global = globalValue.pObj;
    RValue resourceValue = Property(global, "resource");
    TRObjectBase* resource = resourceValue.pObj;
    Note("resource.obj_library", Property(resource, "obj_library"));
    Note("resource.obj_second", Property(resource, "obj_second"));
    Note("resource.rm_library", Property(resource, "rm_library"));

    RValue arrayValue = Helper(self, FN_NEW_ARRAY, {Real(3), Real(1), Real(2)});
    TRObjectBase* array = arrayValue.pObj;
    RValue label = Str("named");
    JS_Put(array, &label, "label", false);
    RValue_Free(&label);
    ForIn(self, array);

    Note("join", Invoke(array, "join", {Str("-")}));
    RValue removed = Invoke(array, "splice", {Real(1), Real(1)});
    Note("splice_removed", Invoke(removed.pObj, "join", {}));
    Note("after_splice", Invoke(array, "join", {}));
    Invoke(array, "push", {Real(0)});
    s_sorting = array;
    RValue compare;
    JS_SetObjectValue(&compare, JS_NewBuiltinFunction(PushingCompare, 2));
    RValue sorted = Invoke(array, "sort", {compare});
    TRObjectBase* store = JS_ArrayStore(array);
    std::string firstThree;
    for (int i = 0; i < 3; ++i) firstThree += (i ? "," : "") + TextOf(store->m_slots[i]);
    s_results.emplace_back("sorted", firstThree);
    s_results.emplace_back("sort_answers_this", sorted.pObj == array ? "yes" : "no");

    RValue f;
    JS_SetObjectValue(&f, JS_NewBuiltinFunction(ThreeArguments, 3));
    RValue bound = Invoke(f.pObj, "bind", {RValue(globalValue), Real(1)});
    Note("bound_length", Property(bound.pObj, "length"));

    // new 3: a TypeError that no try record catches.
    RValue made = Helper(self, FN_NEW, {Real(3)});
    RValue_Free(&made);
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_library_Create_0", {.event = Obj_Create}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 2, s_variables, s_functions, kFunctions); }

const char* kManifest = R"({
 "header": {"game_name": "js_library_e2e", "display_name": "Script library test", "room_order": [0],
            "window_width": 64, "window_height": 64, "game_speed": 60, "option_flags": ["collected_objects"]},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_library_Create_0"}],
 "objects": [{"name": "obj_library", "events": [{"type": "create", "code": 0}]}, {"name": "obj_second"}],
 "rooms": [{"name": "rm_library", "width": 64, "height": 64,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}]
})";

}  // namespace

TEST(JsLibraryE2E, LoaderSetsUpTheLibraryAndTheGameCodeUsesItUntilAnUncaughtTypeError)
{
    // A repeated run starts from nothing noted and no exit seen.
    s_results.clear();
    s_exitCode = -1;
    s_errorText.clear();
    const fs::path dir = RunnerGame_Folder("lx_jslib_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = packedgame::Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());
    const bool started = jsgame::StartHeadless(data, "js_library_e2e", FillCode, RecordExit);
    CRunnerGameEnd ended;
    ASSERT_TRUE(started) << Runner_StartFailure();

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"resource.obj_library", "0"},
        {"resource.obj_second", "1"},
        {"resource.rm_library", "0"},
        {"for_in", "label,0,1,2"},
        {"join", "3-1-2"},
        {"splice_removed", "1"},
        {"after_splice", "3,2"},
        {"sorted", "0,2,3"},
        {"sort_answers_this", "yes"},
        {"bound_length", "2"},
    };
    EXPECT_EQ(s_results, expected);
    EXPECT_EQ(s_exitCode, 1);
    EXPECT_NE(s_errorText.find("Unable to find a handler for exception TypeError: "
                               "Trying to construct something which isn't an object\n\n"),
              std::string::npos)
        << s_errorText;
    ended.End();
    fs::remove_all(dir);
}
