// One game starting another in the same process, and the first starting
// again when the second ends: two games of byte code packed with lxpack and
// run by the player without a screen. The first game's Create event asks
// trg_player_restarted whether this is its first start; on the first start
// it writes "1" and runs the second game (trg_player_run) from its folder;
// the second writes "b" and ends; the player then starts the first again
// ("-game ... -exit ..." and back), which now writes "2" and ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Asm_Game.h"
#include "E2E_Player.h"
#include "support/Packed_Game.h"
#include "support/Runner_Game.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace {

// Local 0 of the Create event holds each text before it is pushed as a value.
const std::string kText = "$=100000$ #-7";

std::vector<std::string> PushText(const std::string& text)
{
    return {"push.s \"" + text + "\"", "pop.v.s " + kText, "push.v " + kText};
}

// Appends one line to a file of the save area.
std::vector<std::string> AppendLine(const std::string& file, const std::string& line)
{
    std::vector<std::string> code = PushText(file);
    code.insert(code.end(), {"call.i file_text_open_append #1", "pop.v.v $fh$ #-1"});
    for (const std::string& l : PushText(line)) code.push_back(l);
    for (const char* l : {"push.v $fh$ #-1", "call.i file_text_write_string #2", "popz.v", "push.v $fh$ #-1",
                          "call.i file_text_writeln #1", "popz.v", "push.v $fh$ #-1", "call.i file_text_close #1",
                          "popz.v"})
        code.emplace_back(l);
    return code;
}

std::string Manifest(const std::string& name, const std::vector<std::string>& create)
{
    return R"({
 "header": {"game_name": ")" + name + R"(", "display_name": ")" + name + R"(", "room_order": [0],
            "window_width": 32, "window_height": 32, "game_speed": 60},
 "has_code": true,
 "variable_counts": {"globals": 0, "instances": 1, "locals": 1},
 "variables": [{"name": "fh", "scope": -1, "slot": 0}],
 "functions": ["file_text_open_append", "file_text_write_string", "file_text_writeln", "file_text_close",
               "trg_player_restarted", "trg_player_run", "game_end"],
 "code": [{"name": "lxs_Object_obj_main_Create_0", "locals": 1, "asm": )" +
           asmgame::Json(create) + R"(}],
 "objects": [{"name": "obj_main", "events": [{"type": "create", "code": 0}]}],
 "rooms": [{"name": "rm_main", "width": 32, "height": 32, "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}]
})";
}

// The first game: "1" and the second game on its first start, "2" and the
// end after.
std::vector<std::string> FirstCreate()
{
    std::vector<std::string> code = {"call.i trg_player_restarted #0", "conv.v.b", "bt again"};
    auto add = [&code](const std::vector<std::string>& lines) { code.insert(code.end(), lines.begin(), lines.end()); };
    add(AppendLine("first.txt", "1"));
    add({"push.i 0", "conv.i.v", "push.i 0", "conv.i.v"});
    add(PushText("second_save"));
    add(PushText("second.win"));
    add({"call.i trg_player_run #4", "popz.v", "b done", "again:"});
    add(AppendLine("first.txt", "2"));
    add({"call.i game_end #0", "popz.v", "done:"});
    return code;
}

std::vector<std::string> SecondCreate()
{
    std::vector<std::string> code = AppendLine("second.txt", "b");
    code.insert(code.end(), {"call.i game_end #0", "popz.v"});
    return code;
}

}  // namespace

TEST(GameChangeE2E, AGameRunsAnotherAndStartsAgainWhenItEnds)
{
    const fs::path dir = RunnerGame_Folder("lx_gamechange_e2e");
    ASSERT_FALSE(dir.empty());
    const fs::path secondDir = dir / "second";
    fs::create_directories(secondDir);
    const std::string second = RunnerGame_Pack(secondDir, Manifest("second_game", SecondCreate()));
    ASSERT_FALSE(second.empty());
    // The second game lies in the first one's folder, where trg_player_run finds it.
    fs::copy_file(second, dir / "second.win");
    const std::string first = RunnerGame_Pack(dir, Manifest("first_game", FirstCreate()));
    ASSERT_FALSE(first.empty());

    const std::string cmd = "cd " + e2e::Quote(dir.string()) + " && exec env SDL_VIDEODRIVER=offscreen " +
                            "SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + e2e::Quote((dir / "save").string()) + " " +
                            e2e::Quote(LX_PLAYER_PATH) + " -game " + e2e::Quote(first);
    const e2e::PlayerRun run = e2e::RunWithin(cmd, 60);
    ASSERT_TRUE(run.ended) << run.out;
    EXPECT_EQ(run.exitCode, 0) << run.out;

    const fs::path firstLog = packedgame::FindFile(dir / "save", "first.txt");
    ASSERT_FALSE(firstLog.empty()) << run.out;
    EXPECT_EQ(asmgame::FileLines(firstLog), (std::vector<std::string>{"1", "2"})) << run.out;
    const fs::path secondLog = packedgame::FindFile(dir / "save", "second.txt");
    ASSERT_FALSE(secondLog.empty()) << "the second game did not run\n" << run.out;
    EXPECT_EQ(asmgame::FileLines(secondLog), std::vector<std::string>{"b"});
    // The second game keeps its files in the folder the first gave it.
    EXPECT_EQ(secondLog.parent_path().filename(), "second_save");
    // The command line the second game was started with names the way back.
    const std::string toSecond = "-game \"" + (dir / "second.win").string() + "\" -exit \"" + first + "\"";
    EXPECT_NE(run.out.find(toSecond), std::string::npos) << run.out;
    fs::remove_all(dir);
}
