// The loader holds every code reference of a data file to the program's own
// compiled code: a file made for another program (a code entry this program
// does not carry) is refused naming the first unit it lacks, and a reference
// that would run a compiled routine through the other shape (an event's code
// naming a script, a script naming an event) is refused naming the chunk,
// before any of it can run.
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/Loader_Support.h"
#include "datafile/Manifest.h"
#include "runtime/Script_Frame.h"

namespace {
int s_calls = 0;
void Event(CInstance*, CInstance*) { ++s_calls; }
RValue* Script(CInstance*, CInstance*, RValue* result, int, RValue**)
{
    ++s_calls;
    return result;
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_GlobalScript_0", {.event = Event}},
    {"lxs_Script_scr_a", {.script = Script}},
    {"lxs_Object_obj_a_Create_0", {.event = Event}},
    {"Timeline_tl_a_0", {.event = Event}},
    {"lxs_Room_rm_a_Create", {.event = Event}},
    {"lxs_RoomCC_rm_a_0_Create", {.event = Event}},
};
constexpr int kScriptUnit = 1, kObjectEventUnit = 2;

// Where each reference of the manifest points, and the file's code list.
struct Game {
    int event = 2, moment = 3, room = 4, instance = 5, preCreate = -1, global = 0, end = 0, script = 1;
    std::vector<std::string> code = {"lxs_GlobalScript_0",       "lxs_Script_scr_a",     "lxs_Object_obj_a_Create_0",
                                     "Timeline_tl_a_0",          "lxs_Room_rm_a_Create", "lxs_RoomCC_rm_a_0_Create"};
};

std::string Manifest(const Game& g)
{
    std::string code;
    for (const std::string& name : g.code) code += (code.empty() ? "" : ", ") + ("{\"name\": \"" + name + "\"}");
    const auto n = [](int v) { return std::to_string(v); };
    return R"({"header": {"game_name": "units", "room_order": [0]}, "has_code": true, "code": [)" + code +
           R"(], "scripts": [{"name": "scr_a", "code": )" + n(g.script) + R"(}], "global_scripts": [)" +
           n(g.global) + R"(], "end_scripts": [)" + n(g.end) +
           R"(], "objects": [{"name": "obj_a", "events": [{"type": "create", "code": )" + n(g.event) +
           R"(}]}], "timelines": [{"name": "tl_a", "moments": [{"step": 0, "code": )" + n(g.moment) +
           R"(}]}], "rooms": [{"name": "rm_a", "creation_code": )" + n(g.room) +
           R"(, "instances": [{"object": 0, "id": 100001, "creation_code": )" + n(g.instance) +
           R"(, "pre_create_code": )" + n(g.preCreate) + "}]}]}";
}

struct Case {
    const char* name;
    Game game;
    const char* refusal;  // in what the loader shows; null: the file loads
    const char* why = "";
};
const char* const kEventIsScript = "event code 1 is the script lxs_Script_scr_a";

Game With(void (*change)(Game&))
{
    Game g;
    change(g);
    return g;
}

const Case kCases[] = {
    {"the program's own file", Game{}, nullptr},
    {"an object event names a script", With([](Game& g) { g.event = kScriptUnit; }),
     "chunk OBJT at offset", kEventIsScript},
    {"a timeline moment names a script", With([](Game& g) { g.moment = kScriptUnit; }), "chunk TMLN at offset", kEventIsScript},
    {"a room's creation code names a script", With([](Game& g) { g.room = kScriptUnit; }), "chunk ROOM at offset", kEventIsScript},
    {"an instance's creation code names a script", With([](Game& g) { g.instance = kScriptUnit; }),
     "chunk ROOM at offset", kEventIsScript},
    {"an instance's pre-create code names a script", With([](Game& g) { g.preCreate = kScriptUnit; }),
     "chunk ROOM at offset", kEventIsScript},
    {"a global script names a script", With([](Game& g) { g.global = kScriptUnit; }), "chunk GLOB at offset", kEventIsScript},
    {"an end script names a script", With([](Game& g) { g.end = kScriptUnit; }), "chunk LXEN at offset", kEventIsScript},
    {"a script names an event", With([](Game& g) { g.script = kObjectEventUnit; }),
     "chunk SCPT at offset", "script code 2 is lxs_Object_obj_a_Create_0, not a script"},
    {"a code entry of another program", With([](Game& g) { g.code[2] = "lxs_Object_obj_b_Create_0"; }),
     "The game data file was not made for this program: this program does not carry its code unit "
     "lxs_Object_obj_b_Create_0"},
    {"more code entries than the program has", With([](Game& g) { g.code.push_back("lxs_Object_obj_c_Step_0"); }),
     "The game data file was not made for this program: this program does not carry its code unit "
     "lxs_Object_obj_c_Step_0"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

struct LoaderCodeUnitsTest : LoaderTest, ::testing::WithParamInterface<Case> {};
}  // namespace

TEST_P(LoaderCodeUnitsTest, ReferencesMustNameTheProgramsUnitsOfTheirShape)
{
    const Case& c = GetParam();
    g_TestDescriptor.functionCount = sizeof kFunctions / sizeof kFunctions[0];
    g_TestDescriptor.functions = kFunctions;
    g_TestDescriptor.frameHead = &g_ScriptFrameHead;
    datafile::CDataFileBuilder b;
    std::optional<datafile::CDebugInfoBuilder> debugInfo;
    std::string error;
    ASSERT_TRUE(datafile::Manifest_LoadText(Manifest(c.game), ".", b, debugInfo, error)) << error;
    s_calls = 0;
    const bool loaded = Load(b);
    EXPECT_EQ(s_calls, 0) << "loading runs no code";
    if (!c.refusal) {
        EXPECT_TRUE(loaded) << DebugText();
        EXPECT_TRUE(exits.empty()) << DebugText();
        return;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_NE(DebugText().find(c.refusal), std::string::npos) << DebugText();
    EXPECT_NE(DebugText().find(c.why), std::string::npos) << DebugText();
}

INSTANTIATE_TEST_SUITE_P(Files, LoaderCodeUnitsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (isalnum((unsigned char)*p)) name += *p;
                             return name;
                         });
