// A game built with lxpack whose header asks for the collected object model,
// run in this process without a screen. Its compiled Create event uses the
// second half of the script library as the game's code does, through the
// runtime helpers and property reads: String methods on a text holding
// U+1F600, RegExp replace with "$n" forms and with a function, Number's radix
// and fixed forms, Math.round, Date.UTC with toISOString and a JSON round
// trip. It writes every result to a file through the file built-ins; the
// test compares the file with the expected text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Property.h"
#include "runtime/Args.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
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
enum { FN_GLOBAL, FN_NEW, FN_OPEN_WRITE, FN_WRITE_STRING, FN_WRITELN, FN_CLOSE };
CompiledNameRef s_functions[] = {
    {"@@GlobalScope@@", 0},          {"@@new@@", 0},           {"file_text_open_write", 0},
    {"file_text_write_string", 0}, {"file_text_writeln", 0}, {"file_text_close", 0},
    {nullptr, 0},
};

bool s_created = false;
int s_exitCode = -1;

void RecordExit(int code) { s_exitCode = code; }

RValue Helper(CInstance* self, int f, std::vector<RValue> args)
{
    return RunnerGame_CallValue(self, &s_functions[f], std::move(args));
}

RValue ObjectValue(TRObjectBase* o)
{
    RValue v;
    JS_SetObjectValue(&v, o);
    return v;
}

// new Constructor(args) through "@@new@@".
TRObjectBase* New(CInstance* self, TRObjectBase* global, const char* constructor, std::vector<RValue> args)
{
    RValue ctor = Property(global, constructor);
    args.insert(args.begin(), ctor);
    RValue made = Helper(self, FN_NEW, std::move(args));
    return made.Kind() == VALUE_OBJECT ? made.pObj : nullptr;
}

std::string TextOf(RValue v)
{
    std::string out;
    if (v.Kind() == VALUE_REAL) {
        char n[32];
        snprintf(n, sizeof n, "%.17g", v.val);
        out = n;
    } else {
        const char* t = RValue_GetStringText(&v);
        out = t ? t : "<not a string>";
    }
    RValue_Free(&v);
    return out;
}

// The replace callback: "<" + the second group + ">".
void Bracket(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const char* group = argc > 2 ? RValue_GetStringText(&args[2]) : nullptr;
    Result_SetString(result, ("<" + std::string(group ? group : "?") + ">").c_str());
}

void Obj_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_values_Create_0");
    const double file = RunnerGame_Call(self, &s_functions[FN_OPEN_WRITE], {Str("results.txt")});
    auto line = [&](const char* key, const std::string& value) {
        RunnerGame_Call(self, &s_functions[FN_WRITE_STRING], {Real(file), Str((key + ("=" + value)).c_str())});
        RunnerGame_Call(self, &s_functions[FN_WRITELN], {Real(file)});
    };
    RValue globalValue = Helper(self, FN_GLOBAL, {});
    TRObjectBase* global = globalValue.pObj;

    TRObjectBase* text = New(self, global, "String", {Str("a\xF0\x9F\x98\x80" "b")});
    line("length", TextOf(Property(text, "length")));
    line("charCodeAt_1", TextOf(Invoke(text, "charCodeAt", {Real(1)})));
    line("charCodeAt_2", TextOf(Invoke(text, "charCodeAt", {Real(2)})));
    line("charAt_3", TextOf(Invoke(text, "charAt", {Real(3)})));
    line("indexOf_b", TextOf(Invoke(text, "indexOf", {Str("b")})));
    line("slice_1_3", TextOf(Invoke(text, "slice", {Real(1), Real(3)})));
    line("toUpperCase", TextOf(Invoke(text, "toUpperCase", {})));

    TRObjectBase* mail = New(self, global, "String", {Str("ann@x bob@y")});
    TRObjectBase* pairs = New(self, global, "RegExp", {Str("(\\w+)@(\\w+)"), Str("g")});
    line("replace_dollar", TextOf(Invoke(mail, "replace", {ObjectValue(pairs), Str("$2:$1")})));
    TRObjectBase* first = New(self, global, "RegExp", {Str("(\\w+)@")});
    line("replace_first", TextOf(Invoke(mail, "replace", {ObjectValue(first), Str("[$1]")})));
    line("replace_function",
         TextOf(Invoke(mail, "replace", {ObjectValue(pairs), ObjectValue(JS_NewBuiltinFunction(Bracket, 1))})));

    line("radix_16", TextOf(Invoke(New(self, global, "Number", {Real(255)}), "toString", {Real(16)})));
    line("toFixed_2", TextOf(Invoke(New(self, global, "Number", {Real(1.005)}), "toFixed", {Real(2)})));

    RValue math = Property(global, "Math");
    line("round_2_5", TextOf(Invoke(math.pObj, "round", {Real(2.5)})));

    RValue date = Property(global, "Date");
    RValue leapDay = Invoke(date.pObj, "UTC", {Real(2000), Real(1), Real(29)});
    line("utc", TextOf(leapDay));
    line("iso", TextOf(Invoke(New(self, global, "Date", {leapDay}), "toISOString", {})));

    RValue json = Property(global, "JSON");
    // One member per object: members come out in the order of the object's
    // property map, which is not the order they were added.
    RValue parsed = Invoke(json.pObj, "parse", {Str(R"({"list":[1,2.5,"three",{"flag":true},[]]})")});
    const std::string once = TextOf(Invoke(json.pObj, "stringify", {parsed}));
    line("json", once);
    RValue back = Invoke(json.pObj, "parse", {Str(once.c_str())});
    line("json_again", TextOf(Invoke(json.pObj, "stringify", {back})));

    RunnerGame_Call(self, &s_functions[FN_CLOSE], {Real(file)});
    s_created = true;
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_values_Create_0", {.event = Obj_Create}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 2, s_variables, s_functions, kFunctions); }

const char* kManifest = R"({
 "header": {"game_name": "js_values_e2e", "display_name": "Script library values", "room_order": [0],
            "window_width": 64, "window_height": 64, "game_speed": 60, "option_flags": ["collected_objects"]},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_values_Create_0"}],
 "objects": [{"name": "obj_values", "events": [{"type": "create", "code": 0}]}],
 "rooms": [{"name": "rm_values", "width": 64, "height": 64,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}]
})";

const char* kExpected = R"(length=4
charCodeAt_1=55357
charCodeAt_2=56832
charAt_3=b
indexOf_b=3
slice_1_3=😀
toUpperCase=A😀B
replace_dollar=x:ann y:bob
replace_first=[ann]x bob@y
replace_function=<x> <y>
radix_16=ff
toFixed_2=1.00
round_2_5=2
utc=951782400000
iso=2000-02-29T00:00:00.000Z
json={ "list": [ 1.000000, 2.500000, "three", { "flag": 1.000000 }, [ ] ] }
json_again={ "list": [ 1.000000, 2.500000, "three", { "flag": 1.000000 }, [ ] ] }
)";

}  // namespace

TEST(JsLibraryValuesE2E, GameCodeWritesStringRegExpNumberMathDateAndJsonResultsToAFile)
{
    const fs::path dir = RunnerGame_Folder("lx_jsvalues_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = packedgame::Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());
    const bool started = jsgame::StartHeadless(data, "js_values_e2e", FillCode, RecordExit);
    CRunnerGameEnd ended;
    ASSERT_TRUE(started) << Runner_StartFailure();
    ASSERT_TRUE(s_created);
    EXPECT_EQ(s_exitCode, -1) << "no script error ended the game";

    const fs::path results = packedgame::FindFile(dir / "save", "results.txt");
    ASSERT_FALSE(results.empty()) << "the results were not written";
    std::ifstream in(results, std::ios::binary);
    std::ostringstream lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();  // lines end as the game's text files do
        lines << l << '\n';
    }
    EXPECT_EQ(lines.str(), kExpected);
    ended.End();
    fs::remove_all(dir);
}
