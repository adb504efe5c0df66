// A game whose code is all byte code, assembled by lxpack from the manifest,
// run by the player without a screen. The Create event of its main object
// calls built-ins, a script with arguments and a result, a with-block over
// the three instances of another object, branches on pushed booleans and a
// try record that catches @@throw@@, writing each answer to a results file.
// The room's creation code then reads a local that was never set: the run
// ends with the error report, which names the source line from the
// debug-information file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Asm_Game.h"
#include "E2E_Player.h"
#include "datafile/Assembler.h"
#include "support/Runner_Game.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace {

// Locals of the Create event: 0 the caught value, 1 a scratch text.
const std::string kText = "$=100001$ #-7";

// Byte code that writes "key=" and the value the given lines leave on the
// stack (a value), then ends the line.
std::vector<std::string> WriteLine(const std::string& key, const std::vector<std::string>& value)
{
    std::vector<std::string> out = {"push.s \"" + key + "=\"", "pop.v.s " + kText, "push.v " + kText,
                                    "push.v $fh$ #-1", "call.i file_text_write_string #2", "popz.v"};
    out.insert(out.end(), value.begin(), value.end());
    for (const char* l : {"call.i string #1", "push.v $fh$ #-1", "call.i file_text_write_string #2", "popz.v",
                          "push.v $fh$ #-1", "call.i file_text_writeln #1", "popz.v"})
        out.emplace_back(l);
    return out;
}

std::vector<std::string> Text(const std::string& text)
{
    return {"push.s \"" + text + "\"", "pop.v.s " + kText, "push.v " + kText};
}

std::vector<std::string> CreateEvent(int32_t catchAt)
{
    std::vector<std::string> code = {"push.s \"results.txt\"", "pop.v.s " + kText, "push.v " + kText,
                                     "call.i file_text_open_write #1", "pop.v.v $fh$ #-1"};
    auto add = [&code](const std::vector<std::string>& lines) { code.insert(code.end(), lines.begin(), lines.end()); };
    // A built-in.
    std::vector<std::string> upper = Text("abc");
    upper.emplace_back("call.i string_upper #1");
    add(WriteLine("builtin", upper));
    // A script with two arguments and a result.
    add(WriteLine("script", {"push.i 8", "conv.i.v", "push.i 3", "conv.i.v", "call.i scr_max #2"}));
    // A with-block over the three items: each writes its id (other is the
    // main instance, which holds the file).
    add(Text("with="));
    add({"push.v $fh$ #-1", "call.i file_text_write_string #2", "popz.v", "push.i 1", "pushenv with_end",
         "with_body: push.v $id$ #-1", "call.i string #1", "push.v $fh$ #-2", "call.i file_text_write_string #2",
         "popz.v", "with_end: popenv with_body", "push.v $fh$ #-1", "call.i file_text_writeln #1", "popz.v"});
    // Branches on pushed booleans.
    std::vector<std::string> branch = {"push.b true", "bt yes", "push.b false", "bf no"};
    add(branch);
    add(WriteLine("branch", Text("wrong")));
    add({"b after", "yes: push.b false", "bf sure", "no:"});
    add(WriteLine("branch", Text("wrong")));
    add({"b after", "sure:"});
    add(WriteLine("branch", Text("yes")));
    add({"after:"});
    // try { throw "boom" } catch (e) { write e }
    add({"push.i -1", "conv.i.v", "push.i " + std::to_string(catchAt), "conv.i.v", "call.i @@try_hook@@ #2",
         "popz.v"});
    add(Text("boom"));
    add({"call.i @@throw@@ #1", "popz.v", "b done", ".pos 777777", "catch: pop.v.v $=100000$ #-7",
         "call.i @@finish_catch@@ #0", "popz.v"});
    add(WriteLine("caught", {"push.v $=100000$ #-7"}));
    add({"done: push.v $fh$ #-1", "call.i file_text_close #1", "popz.v"});
    return code;
}

// Where the catch code starts: the offset the ".pos 777777" line marks.
int32_t CatchOffset()
{
    datafile::SAssembly a;
    std::string error;
    std::string source;
    for (const std::string& l : CreateEvent(0)) source += l + "\n";
    const bool ok = datafile::Assembler_Assemble(source, 17, [](std::string_view) { return 0; }, a, error);
    EXPECT_TRUE(ok) << error;
    for (const datafile::SLineEntry& e : a.lines)
        if (e.sourcePosition == 777777) return static_cast<int32_t>(e.codeOffset);
    return -1;
}

std::string Manifest()
{
    const int32_t catchAt = CatchOffset();
    return R"({
 "header": {"game_name": "bytecode_e2e", "display_name": "Byte code", "room_order": [0],
            "window_width": 64, "window_height": 64, "game_speed": 60},
 "has_code": true,
 "variable_counts": {"globals": 0, "instances": 1, "locals": 2},
 "variables": [{"name": "fh", "scope": -1, "slot": 0}, {"name": "id", "scope": -1, "slot": -6}],
 "functions": ["file_text_open_write", "file_text_write_string", "file_text_writeln", "file_text_close",
               "string", "string_upper", "max", "@@try_hook@@", "@@throw@@", "@@finish_catch@@", "scr_max"],
 "code": [
  {"name": "lxs_Object_obj_main_Create_0", "locals": 2, "asm": )" +
           asmgame::Json(CreateEvent(catchAt)) + R"(},
  {"name": "lxs_Script_scr_max", "arguments": 2,
   "asm": ["push.v $=1$ #-13", "push.v $=0$ #-13", "call.i max #2", "ret.v"]},
  {"name": "lxs_RoomCC_rm_main_Create", "locals": 1,
   "asm": [".pos 0", "push.b true", "popz.b", ".pos 7", "push.l.v $=100000$ #-7", "popz.v"]}
 ],
 "scripts": [{"name": "scr_max", "code": 1}],
 "objects": [{"name": "obj_main", "events": [{"type": "create", "code": 0}]}, {"name": "obj_item"}],
 "rooms": [{"name": "rm_main", "width": 64, "height": 64, "creation_code": 2,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}, {"x": 0, "y": 0, "object": 1, "id": 100002},
                          {"x": 0, "y": 0, "object": 1, "id": 100003}, {"x": 0, "y": 0, "object": 1, "id": 100004}]}],
 "debug_info": {"sources": [{"code": 2, "text": "var a;\nshow_debug_message(a);\n"}]}
})";
}

fs::path FindFile(const fs::path& dir, const char* name)
{
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.path().filename() == name) return entry.path();
    return {};
}

}  // namespace

TEST(ByteCodeE2E, AssembledUnitsRunAndTheErrorReportShowsTheSourceLine)
{
    const fs::path dir = RunnerGame_Folder("lx_bytecode_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = RunnerGame_Pack(dir, Manifest());
    ASSERT_FALSE(data.empty());
    const std::string cmd = "cd " + e2e::Quote(dir.string()) + " && exec env SDL_VIDEODRIVER=offscreen " +
                            "SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + e2e::Quote((dir / "save").string()) + " " +
                            e2e::Quote(LX_PLAYER_PATH) + " -headless -game " + e2e::Quote(data);
    const e2e::PlayerRun run = e2e::RunWithin(cmd, 60);
    ASSERT_TRUE(run.ended) << run.out;

    const fs::path results = FindFile(dir / "save", "results.txt");
    ASSERT_FALSE(results.empty()) << "the results were not written\n" << run.out;
    const std::vector<std::string> lines = asmgame::FileLines(results);
    const std::vector<std::string> expected = {"builtin=ABC", "script=8", "with=100004100003100002", "branch=yes",
                                               "caught=boom"};
    EXPECT_EQ(lines, expected) << run.out;

    // The room's creation code fails: the interpreter's road ends the
    // process with -1 after the report, which names the unit and its line.
    EXPECT_EQ(run.exitCode, 255) << run.out;
    EXPECT_NE(run.out.find("not set before reading it."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" at lxs_RoomCC_rm_main_Create (line 2) - show_debug_message(a);"), std::string::npos)
        << run.out;
    fs::remove_all(dir);
}
