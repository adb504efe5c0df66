// The level editor's interface driven by the running game's own input, over
// two runs that hand their save area on. The first makes "Fresh" in the
// browser with no "init" in the settings file: the first-use hint covers the
// editor until a key goes up; then the selector's tab opens it, a cell picks
// the spike and a click places it; the exit is selected and deleted, the
// greyed Save button hands the refusal to the Step, and the pause menu's
// Save and exit is refused with its own message, no file touched; the
// settings sheet's grid-size slider is dragged and stored, an Escape closes
// the sheet without pausing, and the pause menu's Exit leaves for the menu. The second run opens the level again, draws its grid at the
// stored size and resets every setting from the sheet's last page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Editor_Runs.h"
#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "gameplay/Gameplay_Glue.h"
#include "runtime/Value_Convert.h"
#include "support/Png_Files.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using gameharness::Probe;
using gameharness::Result;

namespace {

using namespace editorruns;

constexpr int kEscape = 27, kDelete = 46, kKeyK = 75;
const char* const kNoDoor = "You need a final door to save";

struct Script {
    bool create = false;  // make "Fresh" in the browser, else open it from the list
    fs::path from;        // the run whose save area this one starts with
};
Script s_script;

// ---------------------------------------------------------------- in the child

double Own(bridge::OwnName v) { return play::Own(Find(kEditor, 0), v); }

std::string ToolTypes()
{
    std::vector<std::string> all;
    for (double i = 0; i < Tools(); ++i)
        if (CInstance* t = Find(kTool, i)) all.push_back(Number(play::Own(t, bridge::OWN_type)));
    std::sort(all.begin(), all.end());
    std::string out;
    for (const std::string& s : all) out += (out.empty() ? "" : " ") + s;
    return out;
}

std::string Ini(const char* key)
{
    bridge::Temp file("User_data.zqx"), section("editor_settings"), name(key), none("none"), r, text;
    bridge::Call(nullptr, nullptr, bridge::FN_ini_open, &r.value, &file.value);
    bridge::Call(nullptr, nullptr, bridge::FN_ini_read_string, &text.value, &section.value, &name.value, &none.value);
    bridge::Call(nullptr, nullptr, bridge::FN_ini_close, &r.value);
    const char* t = RValue_GetStringText(&text.value);
    return t ? t : "?";
}

// Every file of the level, its name and its bytes.
std::string LevelFiles()
{
    std::string out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator("ludaxis", ec)) {
        const std::string p = e.path().string();
        if (!e.is_regular_file() || p.find("[ZQL] 0") == std::string::npos) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        out += p + ":" + std::to_string(std::hash<std::string>{}(bytes.str())) + ";";
    }
    return out;
}

std::string Tt()
{
    const char* t = RValue_GetStringText(bridge::Own_Ref(Find(kEditor, 0), bridge::OWN_tt));
    return t ? t : "";
}

// A hand moves to a point before it clicks there: the interface learns what
// lies under the pointer in its drawing, a frame after the step that acts.
void PointAt(int t, int at, int frame, double x, double y)
{
    if (t == at - 3) gameharness::MouseTo(x, y);
    if (t == at) gameharness::ClickAt(frame, x, y);
}

void ClickRoom(int t, int at, int frame, double x, double y)
{
    PointAt(t, at, frame, x - play::G(bridge::OWN_x_camera), y - play::G(bridge::OWN_y_camera));
}

// The vertical lines of the editor's grid in the last frame drawn, by x.
PFUNC_BUILTIN s_drawLineWidth = nullptr;
std::vector<double> s_verticals;
void LoggedLineWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (argc >= 4 && RValue_GetReal(&args[0]) == RValue_GetReal(&args[2])) s_verticals.push_back(RValue_GetReal(&args[0]));
    s_drawLineWidth(result, self, other, argc, args);
}

struct Editing {
    int step = 0, loadedAt = -1, refusedFor = 0, exitAt = -1;
    std::string filesBefore;
} s_edit;

void KeyTap(int t, int at, int key)
{
    if (t == at) gameharness::Key(key, true);
    if (t == at + 2) gameharness::Key(key, false);
}

// The hint, then the selector and a spike placed, then the exit deleted.
void FirstMinute(int frame, int t)
{
    if (t == 3) Probe("hint init_editor " + Number(Own(bridge::OWN_init_editor)) + " cvg1 " + Number(Own(bridge::OWN_cvg1)));
    KeyTap(t, 4, kKeyK);
    if (t == 10) Probe("after the key init " + Ini("init") + " init_effect " + Number(Own(bridge::OWN_init_effect)));
    PointAt(t, 40, frame, 20, 85);
    if (t == 70) Probe("selector " + Number(Own(bridge::OWN_selector)) + " at " + Number(std::round(Own(bridge::OWN_select_x)) + 0.0));
    PointAt(t, 74, frame, 56, 184);
    if (t == 70 || t == 104) {
        gameharness::Save(frame);
        Probe("shot " + std::to_string(t) + " " + std::to_string(frame));
    }
    if (t == 78) Probe("type " + Number(Own(bridge::OWN_type)));
    ClickRoom(t, 84, frame, 448 + 2.7, 208 + 4.2);
    if (t == 88) Probe("placed " + ToolTypes());
    ClickRoom(t, 94, frame, 416 + 2.7, 256 + 4.2);
    KeyTap(t, 98, kDelete);
    if (t == 104) Probe("deleted " + ToolTypes() + " exits " + Number(Own(bridge::OWN_end_nmb)));
}

// Save and exit refused; the settings sheet; Exit.
void Menus(int frame, int t)
{
    if (t == 105) s_edit.filesBefore = LevelFiles();
    // The greyed Save only asks the Step's save check, which refuses.
    PointAt(t, 108, frame, 279, 21);
    if (t == 114) Probe("toolbar save " + Tt() + " saving " + Number(Own(bridge::OWN_saving)));
    KeyTap(t, 116, kEscape);
    PointAt(t, 150, frame, 100, 80);
    if (t > 150 && t < 360 && Tt() == kNoDoor) ++s_edit.refusedFor;
    if (t == 360) {
        Probe("refused for " + std::to_string(s_edit.refusedFor) + " pause " + Number(Own(bridge::OWN_pause_editor)));
        Probe(std::string("files unchanged ") + (LevelFiles() == s_edit.filesBefore ? "yes" : "no"));
    }
    PointAt(t, 368, frame, 423, 21);
    if (t == 440) gameharness::MouseButton(200, 137, true);
    if (t == 442) gameharness::MouseTo(240, 137);
    if (t == 444) gameharness::MouseButton(240, 137, false);
    if (t == 448) Probe("grid " + Number(Own(bridge::OWN_grid_size)) + " stored " + Ini("grid_size"));
    KeyTap(t, 450, kEscape);
    if (t == 456)
        Probe("escaped settings " + Number(Own(bridge::OWN_settings)) + " pause " + Number(Own(bridge::OWN_pause_editor)));
    KeyTap(t, 470, kEscape);
    if (t == 507) gameharness::MouseTo(100, 130);
    if (t == 510) {
        s_edit.exitAt = frame;
        Probe("exit room speed " + Number(play::Var(Find(kEditor, 0), bridge::VAR_room_speed)));
        gameharness::ClickAt(frame, 100, 130);
    }
}

// The grid as stored; then the settings sheet's last page resets them all.
void Reopened(int frame, int t)
{
    if (t == 1) s_verticals.clear();
    if (t == 2) {
        std::string gaps;
        for (size_t i = 1; i < s_verticals.size() && i < 4; ++i) gaps += " " + Number(s_verticals[i] - s_verticals[i - 1]);
        Probe("reopened grid " + Number(Own(bridge::OWN_grid_size)) + " gaps" + gaps);
    }
    PointAt(t, 8, frame, 423, 21);
    for (int page = 0; page < 3; ++page) PointAt(t, 70 + 8 * page, frame, 470, 135);
    PointAt(t, 100, frame, 150, 170);
    if (t == 106) {
        std::string all;
        for (const char* key : {"grid_size", "grd_hcolor", "grd_scolor", "al_grd", "ldm", "draw_test_path", "test_nmb",
                                "path_quality", "editor_quality", "scroll_zm", "move_wasd", "prev_obj", "decimal_nmb"})
            all += std::string(" ") + key + "=" + Ini(key);
        Probe("page " + Number(play::OwnElement(Find(kEditor, 0), bridge::OWN_sett_page, 0)) + " reset" + all);
        Probe("grid now " + Number(Own(bridge::OWN_grid_size)));
        bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
    }
}

void EditorFrame(int frame)
{
    CInstance* e = Find(kEditor, 0);
    if (!e) return;
    const int s = ++s_edit.step;
    if (s_edit.loadedAt < 0 && play::True(play::Own(e, bridge::OWN_loaded))) s_edit.loadedAt = s;
    if (s_edit.loadedAt < 0) return;
    const int t = s - s_edit.loadedAt;
    if (!s_script.create) return Reopened(frame, t);
    FirstMinute(frame, t);
    Menus(frame, t);
}

void RoadFrame(int frame)
{
    if (frame == 1) {
        std::error_code ec;
        if (!s_script.from.empty())
            fs::copy(s_script.from / "ludaxis", "ludaxis", fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                     ec);
        s_drawLineWidth = gameharness::BuiltinRoutine("draw_line_width");
        Function_Replace("draw_line_width", LoggedLineWidth);
    }
    gameharness::ClickUps(frame);
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
    if (g_RoomIndex == kMenuRoom && s_edit.exitAt > 0) {
        Probe("in the menu after " + std::to_string(frame - s_edit.exitAt));
        bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
        return;
    }
    if (g_RoomIndex == kMenuRoom) MenuRoad(frame, s_script.create);
    if (g_RoomIndex == kEditorRoom) EditorFrame(frame);
}

// ---------------------------------------------------------------- in the parent

const Result& RunWith(int n)
{
    static Runs s_runs([](int k, const Result* previous) {
        s_script = Script{};
        s_script.create = k == 0;
        if (previous) s_script.from = previous->folder;
        return EditorPlan(1400, RoadFrame);
    });
    return s_runs.At(n);
}

TEST(EditorInterfaceE2E, TheHintSelectorPauseMenuAndSettingsSheetWorkInTheRunningEditor)
{
    const Result& r = RunWith(0);
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(Find(r, "hint "), "init_editor 0 cvg1 1") << All(r);
    EXPECT_EQ(Find(r, "after the key "), "init 1.000000 init_effect 1") << All(r);
    EXPECT_EQ(Find(r, "selector "), "1 at 0") << All(r);
    EXPECT_EQ(Find(r, "type "), "10") << All(r);
    EXPECT_EQ(Find(r, "placed "), "-1 0 0 0 0 0 0 0 1 10 12 13") << All(r);
    EXPECT_EQ(Find(r, "deleted "), "-1 0 0 0 0 0 0 0 1 10 13 exits 0") << All(r);
    EXPECT_EQ(Find(r, "toolbar save "), "You need an exit to save saving 0") << All(r);
    EXPECT_EQ(Find(r, "refused for "), "180 pause 0") << All(r);
    EXPECT_EQ(Find(r, "files unchanged "), "yes") << All(r);
    EXPECT_EQ(Find(r, "grid "), "36 stored 36.000000") << All(r);
    EXPECT_EQ(Find(r, "escaped settings "), "0 pause 0") << All(r);
    // The release is seen two frames after the click; the leave waits
    // room_speed x 0.6 = 36 steps; the next frame is the menu's.
    EXPECT_EQ(Find(r, "exit room speed "), "60");
    EXPECT_EQ(Find(r, "in the menu after "), "39") << All(r);
}

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The summed channels of a GUI box (480 x 270 GUI).
    double Sum(double gx, double gy, double w, double h) const
    {
        const double k = width / 480.0;
        double sum = 0;
        for (int y = int(gy * k); y < int((gy + h) * k); ++y)
            for (int x = int(gx * k); x < int((gx + w) * k); ++x)
                for (int c = 0; c < 3; ++c) sum += rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
        return sum;
    }
    // Every pixel of the box white.
    bool White(double gx, double gy, double w, double h) const
    {
        const double k = width / 480.0;
        return Sum(gx, gy, w, h) >= 3 * 250 * std::floor(w * k) * std::floor(h * k);
    }
};

Shot Load(const Result& r, const std::string& t)
{
    Shot s;
    const std::string frame = Find(r, "shot " + t + " ");
    s.rgba = pngfiles::Read((r.folder / "ludaxis" / ("frame_" + frame + ".png")).string(), &s.width, &s.height);
    return s;
}

// The selector's frame with the bar out, and the Save button greyed once
// the exit is gone while Test stays white.
TEST(EditorInterfaceE2E, FramesShowTheSelectorsBorderAndTheGreyedSaveButton)
{
    const Result& r = RunWith(0);
    const Shot open = Load(r, "70"), noExit = Load(r, "104");
    ASSERT_FALSE(open.rgba.empty() || noExit.rgba.empty()) << All(r);
    // The border: 5 pixels right of the body (x 135 to 140), and along the
    // top (y 50 to 55).
    EXPECT_TRUE(open.White(136, 120, 3, 60));
    EXPECT_TRUE(open.White(20, 51, 100, 3));
    EXPECT_LT(open.Sum(125, 120, 8, 20), 3 * 40 * 8 * 20);
    // Save (button 5) at x 480 - 201, Test (button 6) at 480 - 237, y 21.
    const double saveWhite = open.Sum(271, 13, 16, 16), saveGrey = noExit.Sum(271, 13, 16, 16);
    EXPECT_GT(saveWhite, 0);
    EXPECT_LT(saveGrey, 0.4 * saveWhite) << saveGrey << " " << saveWhite;
    EXPECT_NEAR(noExit.Sum(235, 13, 16, 16), open.Sum(235, 13, 16, 16), 0.05 * open.Sum(235, 13, 16, 16));
}

TEST(EditorInterfaceE2E, TheStoredGridSizeHoldsInTheNextRunAndTheRestorePageResetsAll)
{
    RunWith(0);
    const Result& r = RunWith(1);
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(Find(r, "reopened grid "), "36 gaps 36 36 36") << All(r);
    // "Reset all editor config" on the last page writes the 13 defaults.
    EXPECT_EQ(Find(r, "page "),
              "3 reset grid_size=16.000000 grd_hcolor=0.000000 grd_scolor=0.000000 al_grd=0.500000 ldm=0.000000 "
              "draw_test_path=1.000000 test_nmb=500.000000 path_quality=1.000000 editor_quality=1.000000 "
              "scroll_zm=0.000000 move_wasd=0.000000 prev_obj=1.000000 decimal_nmb=1.000000")
        << All(r);
    EXPECT_EQ(Find(r, "grid now "), "16");
}

}  // namespace
