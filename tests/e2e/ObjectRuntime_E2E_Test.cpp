// A game built with lxpack and run in this process without a screen, whose
// compiled Create event uses the script object runtime as the game's code
// does, through the references the loader binds: an array literal of three
// values, typeof of it, of a struct and of null, a for-in loop over the
// struct, and json_encode of a map holding the struct. It writes what it
// learns to a results file that the test reads back. The object model's
// property operations are the ordinary-object ones of the test tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "shell/Mainloop.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "support/Ordinary_Objects.h"
#include "support/Packed_Game.h"
#include "support/Runner_Game.h"
#include "support/Values.h"

namespace fs = std::filesystem;
using testvalue::Real;
using testvalue::Str;

namespace {

// Two variables of the game's own hold the instance slots 0 and 1, as a
// game's first instance variables do, so property names come after them.
CompiledNameRef s_variables[] = {{"score", 0}, {"lives", 1}, {nullptr, 0}};
enum {
    FN_NEW_LXS_ARRAY, FN_TYPEOF, FN_NEW_OBJECT, FN_NULL, FN_FOR_IN, FN_FOR_IN_NEXT, FN_FOR_IN_DELETE,
    FN_ARRAY_LENGTH, FN_ARRAY_GET, FN_DS_MAP_CREATE, FN_DS_MAP_ADD, FN_JSON_ENCODE, FN_STRING,
    FN_OPEN_WRITE, FN_WRITE_STRING, FN_WRITELN, FN_CLOSE,
};
CompiledNameRef s_functions[] = {
    {"@@NewLXSArray@@", 0}, {"@@typeof@@", 0}, {"@@NewObject@@", 0}, {"@@Null@@", 0},
    {"@@ForInIterator@@", 0}, {"@@ForInIteratorGetNext@@", 0}, {"@@ForInIteratorDelete@@", 0},
    {"array_length_1d", 0}, {"array_get", 0}, {"ds_map_create", 0}, {"ds_map_add", 0}, {"json_encode", 0},
    {"string", 0}, {"file_text_open_write", 0}, {"file_text_write_string", 0}, {"file_text_writeln", 0},
    {"file_text_close", 0}, {nullptr, 0},
};

bool s_created = false;

RValue CallValue(CInstance* self, int f, std::vector<RValue> args)
{
    return RunnerGame_CallValue(self, &s_functions[f], std::move(args));
}

// A counted copy for an argument list (the call frees its arguments).
RValue Copy(const RValue& v)
{
    RValue out;
    RValue_InitUnset(&out);
    RValue_Copy(&out, &v);
    return out;
}

std::string Text(CInstance* self, int f, std::vector<RValue> args)
{
    RValue r = CallValue(self, f, std::move(args));
    if (r.Kind() != VALUE_STRING) r = CallValue(self, FN_STRING, {r});  // the call frees the argument
    const char* t = RValue_GetStringText(&r);
    std::string out = t ? t : "<none>";
    RValue_Free(&r);
    return out;
}

void Obj_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_runtime_Create_0");
    const double file = RunnerGame_Call(self, &s_functions[FN_OPEN_WRITE], {Str("results.txt")});
    auto line = [&](const std::string& key, const std::string& value) {
        RunnerGame_Call(self, &s_functions[FN_WRITE_STRING], {Real(file), Str((key + "=" + value).c_str())});
        RunnerGame_Call(self, &s_functions[FN_WRITELN], {Real(file)});
    };

    RValue array = CallValue(self, FN_NEW_LXS_ARRAY, {Real(10), Str("two"), Real(30)});
    line("array_length", Text(self, FN_ARRAY_LENGTH, {Copy(array)}));
    line("array_1", Text(self, FN_ARRAY_GET, {Copy(array), Real(1)}));
    line("typeof_array", Text(self, FN_TYPEOF, {Copy(array)}));

    RValue box = CallValue(self, FN_NEW_OBJECT, {Str("width"), Real(3), Str("label"), Str("crate")});
    line("typeof_struct", Text(self, FN_TYPEOF, {Copy(box)}));
    RValue null = CallValue(self, FN_NULL, {});
    line("typeof_null", Text(self, FN_TYPEOF, {Copy(null)}));

    RValue it = CallValue(self, FN_FOR_IN, {Copy(box)});
    std::string names;
    for (int guard = 0; guard < 10; ++guard) {
        RValue name = CallValue(self, FN_FOR_IN_NEXT, {Copy(it)});
        const bool done = name.Kind() == VALUE_UNDEFINED;
        if (!done) names += std::string(names.empty() ? "" : ",") + RValue_GetStringText(&name);
        RValue_Free(&name);
        if (done) break;
    }
    RValue deleted = CallValue(self, FN_FOR_IN_DELETE, {Copy(it)});
    RValue_Free(&deleted);
    line("for_in", names);

    const double map = RunnerGame_Call(self, &s_functions[FN_DS_MAP_CREATE], {});
    RunnerGame_Call(self, &s_functions[FN_DS_MAP_ADD], {Real(map), Str("box"), Copy(box)});
    line("json", Text(self, FN_JSON_ENCODE, {Real(map)}));

    RunnerGame_Call(self, &s_functions[FN_CLOSE], {Real(file)});
    RValue_Free(&array);
    RValue_Free(&box);
    RValue_Free(&it);
    s_created = true;
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_runtime_Create_0", {.event = Obj_Create}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 2, s_variables, s_functions, kFunctions); }

const char* kManifest = R"({
 "header": {"game_name": "object_runtime_e2e", "display_name": "Object runtime test", "room_order": [0],
            "window_width": 64, "window_height": 64, "game_speed": 60},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_runtime_Create_0"}],
 "objects": [{"name": "obj_runtime", "events": [{"type": "create", "code": 0}]}],
 "rooms": [{"name": "rm_runtime", "width": 64, "height": 64,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}]
})";

}  // namespace

TEST(ObjectRuntimeE2E, CreateEventUsesTheSupportBuiltinsThroughTheBoundReferences)
{
    const fs::path dir = RunnerGame_Folder("lx_objrt_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = packedgame::Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());
    // Before the start: the loader makes the game's name tables afresh.
    OrdinaryObjects library;
    ASSERT_TRUE(RunnerGame_Start(data, "object_runtime_e2e", FillCode)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    packedgame::RunFrames(2);
    ASSERT_TRUE(s_created);

    const fs::path results = packedgame::FindFile(dir / "save", "results.txt");
    ASSERT_FALSE(results.empty()) << "the results were not written";
    std::ifstream in(results);
    std::vector<std::pair<std::string, std::string>> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();  // lines end as the game's text files do
        const size_t eq = l.find('=');
        lines.emplace_back(l.substr(0, eq), eq == std::string::npos ? "" : l.substr(eq + 1));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"array_length", "3"},
        {"array_1", "two"},
        {"typeof_array", "[[unknown]]"},  // a script array is no script object
        {"typeof_struct", "object"},
        {"typeof_null", "object"},
        {"for_in", "width,label"},
        {"json", "{ \"box\": { \"width\": 3.000000, \"label\": \"crate\" } }"},
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(g_Running, 1);
    ended.End();
    fs::remove_all(dir);
}
