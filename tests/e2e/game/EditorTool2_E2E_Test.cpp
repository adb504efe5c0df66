// One editing session and one test run in the running game, all by its own
// input: a saved level with a hero on blocks, an exit and a spike opens in
// the editor; the spike is dragged three cells to the left, turned with Q and
// the level saved with Ctrl+S; a right click opens the spike's options panel,
// its X field is erased and retyped and Escape closes the panel; the Test
// button then plays the level in the editor room until Escape kills the hero
// after the countdown, and the editor comes back over the same placed
// objects with the hero's path drawn. The frames of the panel and of the
// path are checked at their points and against kept references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Editor_Runs.h"
#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Files.h"
#include "library/ini/IniFile.h"
#include "platform/Platform_Events.h"
#include "runtime/Array_Ref.h"
#include "shell/Platform_Builtins.h"
#include "support/Png_Files.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;
using bridge::OwnName;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr int kIntroRoom = 2, kEditorRoom = 4;
constexpr double kBlock = 0, kHero = 1, kDoor = 5, kSpike = 12, kCamera = 24, kEditor = 32, kTool = 43;
constexpr int kEscape = 27, kBackspace = 8, kControl = 17, kKeyS = 83, kKeyQ = 81;
const std::string kLevel = "User levels\\tool run\\";
const char* const kPassword = " | tool run";

// The spike's drag: three 16-pixel cells left, and 5 pixels more that the
// grid takes back. It stands high enough above the row that its options panel fits in the view below it.
constexpr double kDragX = -53;

// The frames kept as references, saved by the child's probe.
constexpr const char* kPanelShot = "panel.png";
constexpr const char* kPathShot = "path.png";

// ---------------------------------------------------------------- in the child

using editorruns::Find;
using editorruns::Number;

double Count(double object) { return play::Fn(nullptr, bridge::FN_instance_number, {object}); }

// The hero above a row of seven blocks, the exit beside it and a spike left
// of the row: a level saved whole, as the editor writes one.
void WriteLevel()
{
    std::vector<std::string> records = {"{ \"x\": 768, \"y\": 496, \"obj_type\": -1 }",
                                        "{ \"x\": 384, \"y\": 224, \"obj_type\": 1, \"gr\": 1 }",
                                        "{ \"x\": 416, \"y\": 256, \"obj_type\": 12 }",
                                        "{ \"x\": 288, \"y\": 176, \"obj_type\": 10, \"image_angle\": 0 }"};
    for (int i = 0; i < 7; ++i)
        records.push_back("{ \"x\": " + std::to_string(336 + 16 * i) + ", \"y\": 272, \"obj_type\": 0 }");
    gameharness::Level_WriteSaved(kLevel, "Tool run", records, kPassword, "0.2.5.3");
}

void OpenLevel()
{
    const std::string name = kLevel.substr(std::string("User levels\\").size());
    bridge::Temp n(name.c_str());
    bridge::Global_Set(bridge::OWN_level_name, &n.value);
    bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kEditorRoom));
}

// The record of the spike as the last save wrote it (its plain text).
std::string SpikeRecord()
{
    for (int64_t n = 0; n < 40; ++n) {
        std::string plain;
        if (!Level_ReadDeciphered(kLevel + "Level\\" + Level_RecordFileName(n), Level_RecordKey(kPassword), &plain))
            continue;
        if (plain.find("\"obj_type\": 10") != std::string::npos || plain.find("\"obj_type\":10") != std::string::npos)
            return plain;
    }
    return "none";
}

// A room point as a GUI point, through the view as the frame drew it.
void GuiOf(double x, double y, double* gx, double* gy)
{
    const double zoom = play::G(bridge::OWN_zoom);
    *gx = (x - play::G(bridge::OWN_x_camera)) / zoom;
    *gy = (y - play::G(bridge::OWN_y_camera)) / zoom;
}

// The right button, which the harness does not press: queued as the left
// one is, at the window point of a GUI point.
void RightButton(double gx, double gy, bool down)
{
    float ox = 0, oy = 0, ux = 0, uy = 0;
    GUI_WindowToGui(0, 0, &ox, &oy);
    GUI_WindowToGui(1000, 1000, &ux, &uy);
    const double sx = (ux - ox) / 1000.0, sy = (uy - oy) / 1000.0;
    const int x = sx != 0 ? int(std::lround((gx - ox) / sx)) : int(gx);
    const int y = sy != 0 ? int(std::lround((gy - oy) / sy)) : int(gy);
    Platform_QueueMouseMove(x, y);
    Platform_QueueMouseButton(2, down, x, y);
}

struct Session {
    int step = 0, loadedAt = -1, savedAt = -1, panelAt = -1, testAt = -1, startedAt = -1, endedAt = -1;
    double spike = -1;  // the spike's editor instance
    double cx = 0, cy = 0;  // the spike's box centre when the drag starts (room)
    std::string toolsBefore;
} s_run;

CInstance* Spike() { return play::ById(s_run.spike); }

// A sprite measure of an instance's sprite (sprite_get_width and the like).
double SpriteFact(CInstance* t, bridge::Function f)
{
    return play::Fn(t, f, {play::Var(t, bridge::VAR_sprite_index)});
}

// The middle of an instance's sprite, turned with it about its origin.
void Centre(CInstance* t, double* cx, double* cy)
{
    const double dx = SpriteFact(t, bridge::FN_sprite_get_width) / 2 - SpriteFact(t, bridge::FN_sprite_get_xoffset);
    const double dy = SpriteFact(t, bridge::FN_sprite_get_height) / 2 - SpriteFact(t, bridge::FN_sprite_get_yoffset);
    const double a = play::Var(t, bridge::VAR_image_angle) * M_PI / 180;
    *cx = play::Var(t, bridge::VAR_x) + dx * std::cos(a) + dy * std::sin(a);
    *cy = play::Var(t, bridge::VAR_y) - dx * std::sin(a) + dy * std::cos(a);
}

// The ids of every editor instance, sorted.
std::string ToolIds()
{
    std::vector<double> ids;
    for (double i = 0; i < Count(kTool); ++i)
        if (CInstance* t = Find(kTool, i)) ids.push_back(play::Var(t, bridge::VAR_id));
    std::sort(ids.begin(), ids.end());
    std::string out;
    for (double id : ids) out += (out.empty() ? "" : " ") + Number(id);
    return out;
}

std::string ArgText(CInstance* t, int32_t row)
{
    const RValue* v = RValue_ArrayElementPtr(bridge::Own_Ref(t, bridge::OWN_arg_txt), row);
    const char* s = v ? RValue_GetStringText(v) : nullptr;
    return s ? s : "?";
}

void FindSpike()
{
    for (double i = 0; i < Count(kTool); ++i)
        if (CInstance* t = Find(kTool, i); t && play::Same(play::Own(t, bridge::OWN_type), 10))
            s_run.spike = play::Var(t, bridge::VAR_id);
    CInstance* s = Spike();
    if (!s) return;
    Centre(s, &s_run.cx, &s_run.cy);
    Probe("spike at " + Number(play::Var(s, bridge::VAR_x)) + " " + Number(play::Var(s, bridge::VAR_y)));
}

void MouseRoom(double x, double y, int button)  // button: 0 none, 1 left down, -1 left up
{
    double gx = 0, gy = 0;
    GuiOf(x, y, &gx, &gy);
    if (button == 0) gameharness::MouseTo(gx, gy);
    else gameharness::MouseButton(gx, gy, button > 0);
}

// The frame of the selected spike under the mouse, and where its selection
// box lies in GUI pixels: its left and top edges 2 pixels off the sprite,
// its right and bottom edges on it, and the origin.
void ProbeBox(int frame)
{
    CInstance* s = Spike();
    const double x = play::Var(s, bridge::VAR_x), y = play::Var(s, bridge::VAR_y);
    const double left = x - SpriteFact(s, bridge::FN_sprite_get_xoffset) - 2;
    const double top = y - SpriteFact(s, bridge::FN_sprite_get_yoffset) - 2;
    const double right = left + 2 + SpriteFact(s, bridge::FN_sprite_get_width);
    const double bottom = top + 2 + SpriteFact(s, bridge::FN_sprite_get_height);
    double gl = 0, gt = 0, gr = 0, gb = 0, gx = 0, gy = 0;
    GuiOf(left, top, &gl, &gt);
    GuiOf(right, bottom, &gr, &gb);
    GuiOf(x, y, &gx, &gy);
    gameharness::Save(frame);
    Probe("handles frame " + std::to_string(frame) + " box " + Number(gl) + " " + Number(gt) + " " + Number(gr) + " " +
          Number(gb) + " origin " + Number(gx) + " " + Number(gy) + " can_grab " +
          Number(play::Own(s, bridge::OWN_can_grab)) + " st " + Number(play::Own(s, bridge::OWN_st)));
}

// A block's face is drawn at random, from a sequence that the frame-rate
// readout also draws from when the machine is slow: every block shows its
// first face, so that the frames compare from run to run.
void PlainBlockFaces()
{
    for (double i = 0; i < Count(kTool); ++i)
        if (CInstance* t = Find(kTool, i); t && play::Same(play::Own(t, bridge::OWN_type), 0))
            play::SetVar(t, bridge::VAR_image_index, 0);
}

// Select the spike with a click, drag it, turn it with Q, save with Ctrl+S.
void Edit(int frame, int t)
{
    if (t == 3) {
        Probe("opened tools " + Number(Count(kTool)));
        FindSpike();
        s_run.toolsBefore = ToolIds();
    }
    // After the last loaded batch's alarms gave the blocks their faces. The
    // spike's ring has fewer steps below 40 frames a second, or on a phone:
    // as on a phone, it has the same in every run.
    if (t == 12) {
        PlainBlockFaces();
        play::SetOwn(Spike(), bridge::OWN_is_mobile, 1);
    }
    if (t == 4) MouseRoom(s_run.cx, s_run.cy, 0);
    if (t == 8) MouseRoom(s_run.cx, s_run.cy, 1);
    if (t == 9) MouseRoom(s_run.cx, s_run.cy, -1);
    if (t == 14) Probe("selected " + Number(play::Own(Spike(), bridge::OWN_select)));
    if (t == 16) MouseRoom(s_run.cx, s_run.cy, 1);
    if (t > 16 && t < 22) MouseRoom(s_run.cx + kDragX * (t - 16) / 5.0, s_run.cy, 0);
    if (t == 22) MouseRoom(s_run.cx + kDragX, s_run.cy, -1);
    // Onto the tip of its right tooth, so that the cursor leaves its left
    // tooth in sight.
    if (t == 23)
        MouseRoom(play::Var(Spike(), bridge::VAR_x) - SpriteFact(Spike(), bridge::FN_sprite_get_xoffset) + 13,
                  play::Var(Spike(), bridge::VAR_y) - SpriteFact(Spike(), bridge::FN_sprite_get_yoffset) + 10, 0);
    if (t == 25) {
        Probe("dragged to " + Number(play::Var(Spike(), bridge::VAR_x)) + " " + Number(play::Var(Spike(), bridge::VAR_y)));
        ProbeBox(frame);
    }
    if (t == 26) gameharness::Key(kKeyQ, true);
    if (t == 27) gameharness::Key(kKeyQ, false);
    if (t == 29) Probe("turned to " + Number(play::Var(Spike(), bridge::VAR_image_angle)));
    if (t == 30) gameharness::Key(kControl, true);
    if (t == 31) gameharness::Key(kKeyS, true);
    if (t == 32) gameharness::Key(kKeyS, false);
    if (t == 33) gameharness::Key(kControl, false);
}

// The panel: a right click on the spike opens it; the X field is clicked,
// erased, typed into and Escape closes the panel.
void Panel(int frame, int t)
{
    CInstance* s = Spike();
    if (!s) return;
    const int p = t - s_run.panelAt;
    const double x = play::Var(s, bridge::VAR_x), y = play::Var(s, bridge::VAR_y);
    // Scale 1: the sprite box is the unscaled sprite about its origin.
    const double panelX = x - SpriteFact(s, bridge::FN_sprite_get_xoffset) + SpriteFact(s, bridge::FN_sprite_get_width) + 25;
    const double panelY = y - SpriteFact(s, bridge::FN_sprite_get_yoffset) + SpriteFact(s, bridge::FN_sprite_get_height) + 15;
    double bx = 0, by = 0;
    Centre(s, &bx, &by);
    double gx = 0, gy = 0;
    GuiOf(bx, by, &gx, &gy);
    if (p == 0) gameharness::MouseTo(gx, gy);
    if (p == 4) RightButton(gx, gy, true);
    if (p == 5) RightButton(gx, gy, false);
    if (p == 40) {
        double gx = 0, gy = 0;
        GuiOf(panelX, panelY, &gx, &gy);
        Probe("panel menu " + Number(play::Own(s, bridge::OWN_menu)) + " depth " + Number(play::Var(s, bridge::VAR_depth)) +
              " x field " + ArgText(s, 0) + " y field " + ArgText(s, 1));
        gameharness::Save(frame);
        Probe("panel frame " + std::to_string(frame) + " at " + Number(gx) + " " + Number(gy));
    }
    // The X field, row 0: a click inside it starts typing from its text.
    if (p == 42) MouseRoom(panelX + 120, panelY + 22, 1);
    if (p == 43) MouseRoom(panelX + 120, panelY + 22, -1);
    if (p == 45) Probe("typing " + Number(play::OwnElement(s, bridge::OWN_arg, 0)) + " from " + ArgText(s, 0));
    for (int k = 0; k < 8; ++k) {
        if (p == 46 + 2 * k) gameharness::Key(kBackspace, true);
        if (p == 47 + 2 * k) gameharness::Key(kBackspace, false);
    }
    if (p == 64) Probe("erased to '" + ArgText(s, 0) + "'");
    if (p == 65) Platform_QueueText("100");
    if (p == 67) Probe("typed '" + ArgText(s, 0) + "'");
    if (p == 68) gameharness::Key(kEscape, true);
    if (p == 69) gameharness::Key(kEscape, false);
    if (p == 72)
        Probe("closed menu " + Number(play::Own(s, bridge::OWN_menu)) + " x " + Number(x) + " typing " +
              Number(play::OwnElement(s, bridge::OWN_arg, 0)) + " depth " + Number(play::Var(s, bridge::VAR_depth)));
}

// Every level object the test run plays, by kind.
std::string PlayObjects()
{
    return "blocks " + Number(Count(kBlock)) + " door " + Number(Count(kDoor)) + " spike " + Number(Count(kSpike));
}

void Editing(int frame)
{
    CInstance* e = Find(kEditor, 0);
    if (!e) return;
    const int s = ++s_run.step;
    if (s_run.loadedAt < 0 && play::True(play::Own(e, bridge::OWN_loaded))) s_run.loadedAt = s;
    if (s_run.loadedAt < 0) return;
    const int t = s - s_run.loadedAt;
    Edit(frame, t);
    const char* tt = RValue_GetStringText(bridge::Own_Ref(e, bridge::OWN_tt));
    if (s_run.savedAt < 0 && t > 30 && tt && std::string(tt) == "Done") {
        s_run.savedAt = t;
        Probe("record " + SpikeRecord());
    }
    if (s_run.savedAt > 0 && s_run.panelAt < 0 && !play::True(play::Own(e, bridge::OWN_saving))) s_run.panelAt = t + 10;
    if (s_run.panelAt > 0 && t >= s_run.panelAt) Panel(frame, t);
    // The Test button, seventh of the toolbar: hovered, then clicked.
    if (s_run.panelAt > 0 && t == s_run.panelAt + 80) gameharness::MouseTo(243, 21);
    if (s_run.panelAt > 0 && t == s_run.panelAt + 84) {
        s_run.testAt = frame;
        gameharness::ClickAt(frame, 243, 21);
    }
}

// The run: its first frame without an editor, the attempt, Escape after the
// countdown, the editor back.
void Testing(int frame)
{
    if (Count(kEditor) > 0) {
        if (s_run.startedAt < 0 || s_run.endedAt > 0) return;
        s_run.endedAt = frame;
        Probe("back editors " + Number(Count(kEditor)) + " cameras " + Number(Count(kCamera)) + " heroes " +
              Number(Count(kHero)) + " " + PlayObjects() + " same tools " + (ToolIds() == s_run.toolsBefore ? "yes" : "no") +
              " zm " + Number(play::G(bridge::OWN_zm)));
        return;
    }
    if (s_run.startedAt < 0) {
        s_run.startedAt = frame;
        Probe("test heroes " + Number(Count(kHero)) + " cameras " + Number(Count(kCamera)) + " " + PlayObjects() +
              " room " + Number(play::Var(Find(kCamera, 0), bridge::VAR_room_width)) + "x" +
              Number(play::Var(Find(kCamera, 0), bridge::VAR_room_height)) + " tools " + Number(Count(kTool)));
        gameharness::StartAttempt();
        return;
    }
    static int s_escapeAt = -1;
    if (s_escapeAt < 0 && gameharness::AttemptStarted()) {
        s_escapeAt = frame + 20;
        Probe("attempt started after " + std::to_string(frame - s_run.startedAt));
    }
    if (frame == s_escapeAt) gameharness::Key(kEscape, true);
    if (frame == s_escapeAt + 1) gameharness::Key(kEscape, false);
}

// The hero's path the editor got back: its points, and its recorded and
// died flags.
std::string PathFacts()
{
    RValue* path = bridge::Own_Ref(Find(kEditor, 0), bridge::OWN_player_path);
    int32_t points = 0;
    while (RValue_ArrayElementPtr(path, points)) ++points;
    const RValue* died = RValue_ArrayElementPtr(path, 2 * ARRAY_ROW_STRIDE + 2);
    const RValue* recorded = RValue_ArrayElementPtr(path, 2 * ARRAY_ROW_STRIDE + 3);
    return "points " + std::string(points > 10 ? "many" : std::to_string(points)) + " died " +
           Number(died ? RValue_GetReal(died) : -1) + " recorded " + Number(recorded ? RValue_GetReal(recorded) : -1);
}

void Frame(int frame)
{
    gameharness::ClickUps(frame);
    if (frame == 1) gameharness::Editor_MarkHintSeen();
    static bool s_opened = false;
    if (g_RoomIndex == kIntroRoom && !s_opened) {
        s_opened = true;
        WriteLevel();
        OpenLevel();
    }
    if (g_RoomIndex != kEditorRoom) return;
    if (s_run.testAt < 0 || frame <= s_run.testAt + 1) Editing(frame);
    else Testing(frame);
    if (s_run.endedAt > 0 && frame == s_run.endedAt + 20) {
        gameharness::Save(frame);
        Probe("path " + PathFacts());
        Probe("path frame " + std::to_string(frame) + " view " + Number(play::G(bridge::OWN_x_camera)) + " " +
              Number(play::G(bridge::OWN_y_camera)) + " zoom " + Number(play::G(bridge::OWN_zoom)));
    }
    if (s_run.endedAt > 0 && frame == s_run.endedAt + 22) bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
}

// ---------------------------------------------------------------- in the parent

const Result& Session()
{
    static editorruns::Runs s_session([](int, const Result*) { return editorruns::EditorPlan(1500, Frame); });
    return s_session.At(0);
}

// The numbers of a probe line's rest, in order.
std::vector<double> Numbers(const std::string& rest)
{
    std::vector<double> out;
    const char* p = rest.c_str();
    while (*p) {
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        if (end != p) {
            out.push_back(d);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    fs::path path;
    // The pixel under a GUI point (480 x 270 GUI).
    const uint8_t* At(double gx, double gy) const
    {
        const double scale = width / 480.0;
        return &rgba[(size_t(gy * scale) * size_t(width) + size_t(gx * scale)) * 4];
    }
};

Shot Load(const Result& r, double frame)
{
    Shot s;
    s.path = r.folder / "ludaxis" / ("frame_" + Number(frame) + ".png");
    s.rgba = pngfiles::Read(s.path.string(), &s.width, &s.height);
    return s;
}

bool Near(const uint8_t* p, int red, int green, int blue, int tolerance = 8)
{
    return std::abs(p[0] - red) <= tolerance && std::abs(p[1] - green) <= tolerance && std::abs(p[2] - blue) <= tolerance;
}

std::string Rgb(const uint8_t* p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// The readouts at the top left, whose frame rate differs from run to run.
bool InReadouts(const Shot& s, size_t pixel)
{
    const double scale = s.width / 480.0;
    return double(pixel % size_t(s.width)) < 100 * scale && double(pixel / size_t(s.width)) < 45 * scale;
}

// The frame against its kept reference, 2 units per channel, the readouts
// aside. A missing or
// differing reference fails, and the frame is written beside it as
// <name>.new.png for review; only a reviewed frame renamed into place is a
// reference.
void CompareWithReference(const Shot& got, const std::string& name)
{
    const fs::path folder = fs::path(LX_BROWSER_REFERENCE_DIR).parent_path() / "editor_tool";
    const fs::path reference = folder / name;
    const fs::path review = folder / (fs::path(name).stem().string() + ".new.png");
    Shot want;
    want.rgba = pngfiles::Read(reference.string(), &want.width, &want.height);
    size_t differing = 0, first = 0;
    if (!want.rgba.empty() && want.width == got.width && want.height == got.height)
        for (size_t i = 0; i < got.rgba.size(); ++i)
            if (!InReadouts(got, i / 4) && std::abs(int(got.rgba[i]) - int(want.rgba[i])) > 2 && differing++ == 0)
                first = i / 4;
    const bool same = !want.rgba.empty() && want.width == got.width && want.height == got.height && differing == 0;
    std::error_code ec;
    if (same) {
        fs::remove(review, ec);
        return;
    }
    fs::create_directories(folder, ec);
    fs::copy_file(got.path, review, fs::copy_options::overwrite_existing, ec);
    if (want.rgba.empty()) ADD_FAILURE() << "no reference " << reference << "; this run's frame is " << review;
    else EXPECT_EQ(differing, 0u) << name << " differs from " << reference << " first at pixel " << first << "; see " << review;
}

}  // namespace

TEST(EditorTool2E2E, ADraggedTurnedSpikeIsSavedOnTheGridWithItsAngle)
{
    const Result& r = Session();
    ASSERT_TRUE(r.ended) << gameharness::All(r);
    EXPECT_EQ(Find(r, "opened tools "), "11") << gameharness::All(r);
    EXPECT_EQ(Find(r, "spike at "), "288 176");
    EXPECT_EQ(Find(r, "selected "), "1");
    // 53 pixels to the left, back on the grid: three cells.
    EXPECT_EQ(Find(r, "dragged to "), "240 176");
    EXPECT_EQ(Find(r, "turned to "), "45");
    const std::string record = Find(r, "record ");
    EXPECT_NE(record.find("\"x\": 240.000000"), std::string::npos) << record;
    EXPECT_NE(record.find("\"image_angle\": 45.000000"), std::string::npos) << record;
}

TEST(EditorTool2E2E, TheSelectedSpikeShowsItsTintsBoxHandlesAndRing)
{
    const Result& r = Session();
    const std::vector<double> h = Numbers(Find(r, "handles frame "));
    ASSERT_EQ(h.size(), 9u) << gameharness::All(r);
    const Shot shot = Load(r, h[0]);
    ASSERT_FALSE(shot.rgba.empty()) << shot.path;
    const double left = h[1], top = h[2], right = h[3], bottom = h[4], ox = h[5], oy = h[6];
    // The mouse rests on it: only it may be grabbed.
    EXPECT_EQ(h[7], 1);
    // The blue box: its left and right edges halfway down, its top edge.
    for (const auto& [gx, gy] : {std::pair{left, (top + bottom) / 2}, {right, (top + bottom) / 2}, {(left + right) / 2, top}})
        EXPECT_TRUE(Near(shot.At(gx, gy), 0, 0, 255)) << gx << "," << gy << ": " << Rgb(shot.At(gx, gy));
    // A handle square's outer side, 3 pixels left of the top-left corner.
    EXPECT_TRUE(Near(shot.At(left - 3, top), 0, 0, 255)) << Rgb(shot.At(left - 3, top));
    // The ring: 8 to 10 pixels outside the box's diagonal plus 5, to the
    // left of the origin (the knob sits on the right at angle 0).
    const double radius = std::hypot(right - left, bottom - top) + 5;
    EXPECT_TRUE(Near(shot.At(ox - radius - 9, oy), 0, 0, 255)) << Rgb(shot.At(ox - radius - 9, oy));
    // The left tooth (0xE04040) under the yellow hover tint and the green
    // selection tint, each at 0.6: (224, 64, 64) becomes (224, 64, 26), then
    // (90, 64, 10).
    const uint8_t* tooth = shot.At(left + 2 + 3.5, top + 2 + 13.5);
    EXPECT_TRUE(Near(tooth, 90, 64, 10)) << Rgb(tooth);
    CompareWithReference(shot, "handles.png");
}

TEST(EditorTool2E2E, ARightClickOpensThePanelAndATypedXCommitsOnEscape)
{
    const Result& r = Session();
    EXPECT_EQ(Find(r, "panel menu "), "1 depth -260 x field 240.00 y field 176.00") << gameharness::All(r);
    EXPECT_EQ(Find(r, "typing "), "1 from 240.00");
    EXPECT_EQ(Find(r, "erased to "), "''");
    EXPECT_EQ(Find(r, "typed "), "'100'");
    EXPECT_EQ(Find(r, "closed menu "), "0 x 100 typing 0 depth 0");
    const std::vector<double> p = Numbers(Find(r, "panel frame "));
    ASSERT_EQ(p.size(), 3u) << gameharness::All(r);
    const Shot shot = Load(r, p[0]);
    ASSERT_FALSE(shot.rgba.empty()) << shot.path;
    const double px = p[1], py = p[2];
    // The view is dimmed; the panel's white rim and title strip, its black
    // body; five rows (X, Y, Z, Scale, Angle), each with its white field
    // reaching to 147; the Back button above, black inside a white border.
    EXPECT_TRUE(Near(shot.At(400, 240), 0, 0, 0, 40)) << Rgb(shot.At(400, 240));
    EXPECT_TRUE(Near(shot.At(px + 40, py + 3), 255, 255, 255)) << Rgb(shot.At(px + 40, py + 3));
    EXPECT_TRUE(Near(shot.At(px - 1, py + 60), 255, 255, 255)) << Rgb(shot.At(px - 1, py + 60));
    for (int row = 0; row < 5; ++row) {
        const double fy = py + 22.5 + 25 * row;
        EXPECT_TRUE(Near(shot.At(px + 145, fy), 255, 255, 255)) << row << ": " << Rgb(shot.At(px + 145, fy));
        EXPECT_TRUE(Near(shot.At(px + 148.5, fy), 0, 0, 0)) << row << ": " << Rgb(shot.At(px + 148.5, fy));
    }
    EXPECT_TRUE(Near(shot.At(px + 1, py + 136), 0, 0, 0)) << Rgb(shot.At(px + 1, py + 136));
    EXPECT_TRUE(Near(shot.At(px + 10, py - 25), 0, 0, 0)) << Rgb(shot.At(px + 10, py - 25));
    CompareWithReference(shot, "panel.png");
}

TEST(EditorTool2E2E, ATestRunPlaysTheLevelInTheEditorRoomAndGivesTheEditorBack)
{
    const Result& r = Session();
    EXPECT_EQ(Find(r, "test heroes "), "1 cameras 1 blocks 7 door 1 spike 1 room 768x496 tools 11") << gameharness::All(r);
    EXPECT_NE(Find(r, "attempt started after "), "none");
    EXPECT_EQ(Find(r, "back editors "), "1 cameras 0 heroes 0 blocks 0 door 0 spike 0 same tools yes zm 2");
    EXPECT_EQ(Find(r, "path "), "points many died 1 recorded 1");
    const std::vector<double> p = Numbers(Find(r, "path frame "));
    ASSERT_EQ(p.size(), 4u) << gameharness::All(r);
    const Shot shot = Load(r, p[0]);
    ASSERT_FALSE(shot.rgba.empty()) << shot.path;
    CompareWithReference(shot, "path.png");
}
