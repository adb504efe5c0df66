// A game built with lxpack, run in this process through the real start-up and
// frame loop on the off-screen driver. The Create event of the first of two
// solid blocks writes a settings ini (two sections, a real and a quoted text
// with blanks), closes it, opens it again from the closed text and reads it
// back; asks for an 800 x 600 window and no cursor; moves to contact with the
// other block, measures the distance to it and answers a table of point and
// rectangle cases; everything it learns goes into a results file. Its Step
// event reads the window and keeps the application surface at the window's
// size. The test checks the ini bytes, the window and the application surface
// after the display reset, the contact and the case table against values it
// computes itself.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "render/Graphics_DisplayM.h"
#include "render/Surface_Main.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "runtime/Timing.h"
#include "shell/Mainloop.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "support/Builtin_Call.h"
#include "support/Runner_Game.h"
#include "support/Values.h"
#include "world/Instance.h"
#include "world/Instance_Variable.h"

namespace fs = std::filesystem;
using testvalue::Real;
using testvalue::Str;

namespace {

constexpr int kMoverId = 100001, kBlockId = 100002;
constexpr int kMoverY = 40, kBlockX = 120, kBlockY = 44, kBlockSize = 16;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kCursorNone = -1;
constexpr const char* kPlayerName = "  Sir Robin  ";

enum OwnVariable { OWN_UNUSED, OWN_COUNT };
enum VariableRef { VAR_UNUSED, VAR_APPLICATION_SURFACE };
CompiledNameRef s_variables[] = {{"unused", OWN_UNUSED}, {"application_surface", -1}, {nullptr, 0}};
CompiledNameRef s_functions[] = {{nullptr, 0}};

// The point and rectangle cases the game answers, one line each.
struct Case {
    const char* name;
    std::vector<double> args;
};
const Case kCases[] = {
    {"point_in_rectangle", {5, 5, 0, 0, 10, 10}},
    {"point_in_rectangle", {10, 10, 0, 0, 10, 10}},
    {"point_in_rectangle", {11, 5, 0, 0, 10, 10}},
    {"point_in_rectangle", {5, 5, 10, 10, 0, 0}},
    {"point_in_circle", {3, 4, 0, 0, 5}},
    {"point_in_circle", {4, 4, 0, 0, 5}},
    {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}},
    {"point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}},
    {"point_in_triangle", {0, 5, 0, 0, 10, 0, 0, 10}},
    {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}},
    {"point_in_triangle", {8, 8, 0, 0, 10, 0, 0, 10}},
    {"point_in_triangle", {2, 2, 0, 0, 10, 10, 20, 20}},
    {"rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}},
    {"rectangle_in_rectangle", {4, 4, 2, 2, 0, 0, 10, 10}},
    {"rectangle_in_rectangle", {8, 8, 12, 12, 0, 0, 10, 10}},
    {"rectangle_in_rectangle", {10, 0, 20, 10, 0, 0, 10, 10}},
    {"rectangle_in_rectangle", {-5, 4, 15, 6, 0, 0, 10, 10}},
    {"rectangle_in_rectangle", {11, 11, 12, 12, 0, 0, 10, 10}},
    {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}},
    {"rectangle_in_circle", {0, 0, 10, 10, 0, 0, 5}},
    {"rectangle_in_circle", {6, 6, 8, 8, 0, 0, 5}},
    {"rectangle_in_triangle", {1, 1, 3, 3, 0, 0, 20, 0, 0, 20}},
    {"rectangle_in_triangle", {8, 8, 15, 15, 0, 0, 20, 0, 0, 20}},
    {"rectangle_in_triangle", {15, 15, 18, 18, 0, 0, 20, 0, 0, 20}},
    {"rectangle_in_triangle", {-5, 5, 25, 6, 0, 0, 20, 0, 0, 20}},
    {"rectangle_in_triangle", {-2, -2, 30, 30, 0, 0, 20, 0, 0, 20}},
};

// What the Step event of the first block reads each step.
struct StepSeen {
    double windowWidth, windowHeight, cursor, surfaceWidth, surfaceHeight;
};
struct Seen {
    bool created = false;
    std::vector<StepSeen> steps;
};
Seen s_seen;

// Calls the built-in as the compiled event does and frees the arguments; the
// caller releases the result.
RValue CallValue(CInstance* self, const char* name, std::vector<RValue> args)
{
    RValue result = builtincall::CallValues(name, args, self, self);
    for (RValue& a : args) RValue_Free(&a);
    return result;
}

double Call(CInstance* self, const char* name, std::vector<RValue> args)
{
    RValue result = CallValue(self, name, std::move(args));
    const double v = result.val;
    RValue_Release(&result);
    return v;
}

std::string CallText(CInstance* self, const char* name, std::vector<RValue> args)
{
    RValue result = CallValue(self, name, std::move(args));
    const char* text = RValue_GetStringText(&result);
    std::string copy = text ? text : "";
    RValue_Release(&result);
    return copy;
}

// One "key=value" line of the results file: numbers through string().
struct Results {
    CInstance* self;
    double file;
    void Text(const char* key, const std::string& value)
    {
        Call(self, "file_text_write_string", {Real(file), Str((std::string(key) + "=" + value).c_str())});
        Call(self, "file_text_writeln", {Real(file)});
    }
    void Number(const char* key, double value) { Text(key, CallText(self, "string", {Real(value)})); }
};

void WriteIni(CInstance* self, Results& out)
{
    Call(self, "ini_open", {Str("settings.ini")});
    Call(self, "ini_write_real", {Str("Video"), Str("scale"), Real(1.5)});
    Call(self, "ini_write_real", {Str("Video"), Str("fullscreen"), Real(0)});
    Call(self, "ini_write_string", {Str("Player"), Str("name"), Str(kPlayerName)});
    Call(self, "ini_write_string", {Str("Player"), Str("colour"), Str("dark blue")});
    const std::string text = CallText(self, "ini_close", {});

    // Read back from the text, and the text of that ini written as it is.
    Call(self, "ini_open_from_string", {Str(text.c_str())});
    out.Text("name", CallText(self, "ini_read_string", {Str("Player"), Str("name"), Str("")}));
    out.Number("scale", Call(self, "ini_read_real", {Str("Video"), Str("scale"), Real(0)}));
    out.Number("missing", Call(self, "ini_read_real", {Str("Video"), Str("gamma"), Real(7)}));
    const std::string again = CallText(self, "ini_close", {});
    const double copy = Call(self, "file_text_open_write", {Str("reread.ini")});
    Call(self, "file_text_write_string", {Real(copy), Str(again.c_str())});
    Call(self, "file_text_close", {Real(copy)});
}

void Block_Create(CInstance* self, CInstance*)
{
    if (self->m_id != kMoverId) return;
    ScriptFrameScope frame("lxs_Object_obj_block_Create_0");
    Results out{self, Call(self, "file_text_open_write", {Str("results.txt")})};
    WriteIni(self, out);

    Call(self, "window_set_size", {Real(kWidth), Real(kHeight)});
    Call(self, "window_set_cursor", {Real(kCursorNone)});

    Call(self, "move_contact_solid", {Real(0), Real(-1)});
    out.Number("x", self->m_x);
    out.Number("y", self->m_y);
    out.Number("meeting_here", Call(self, "place_meeting", {Real(self->m_x), Real(self->m_y), Real(0)}));
    out.Number("meeting_next", Call(self, "place_meeting", {Real(self->m_x + 1), Real(self->m_y), Real(0)}));
    out.Number("distance", Call(self, "distance_to_object", {Real(0)}));

    for (const Case& c : kCases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(Real(a));
        out.Number(c.name, Call(self, c.name, std::move(args)));
    }
    Call(self, "file_text_close", {Real(out.file)});
    s_seen.created = true;
}

void Block_Step(CInstance* self, CInstance*)
{
    if (self->m_id != kMoverId) return;
    ScriptFrameScope frame("lxs_Object_obj_block_Step_0");
    RValue app;
    RValue_SetUndefined(&app);
    Variable_GetValue(self, int32_t(s_variables[VAR_APPLICATION_SURFACE].id), ARRAY_INDEX_NONE, &app);
    StepSeen s;
    s.windowWidth = Call(self, "window_get_width", {});
    s.windowHeight = Call(self, "window_get_height", {});
    s.cursor = Call(self, "window_get_cursor", {});
    s.surfaceWidth = Call(self, "surface_get_width", {testvalue::Copy(app)});
    s.surfaceHeight = Call(self, "surface_get_height", {testvalue::Copy(app)});
    s_seen.steps.push_back(s);
    // The application surface follows the window, as a game's display
    // controller keeps it: it exists from the first frame drawn on.
    const bool exists = Call(self, "surface_exists", {testvalue::Copy(app)}) != 0;
    if (exists && (s.surfaceWidth != s.windowWidth || s.surfaceHeight != s.windowHeight))
        Call(self, "surface_resize", {testvalue::Copy(app), Real(s.windowWidth), Real(s.windowHeight)});
    RValue_Free(&app);
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_block_Create_0", {.event = Block_Create}},
    {"lxs_Object_obj_block_Step_0", {.event = Block_Step}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, OWN_COUNT, s_variables, s_functions, kFunctions); }

const char* kManifest = R"({
 "header": {"game_name": "settings_e2e", "display_name": "Settings test", "major_version": 2, "room_order": [0],
            "window_width": 160, "window_height": 120, "game_speed": 60},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_block_Create_0"}, {"name": "lxs_Object_obj_block_Step_0"}],
 "texture_pages": [{"png": "page.png"}],
 "texture_items": [{"source": [0, 0, 16, 16], "target": [0, 0, 16, 16], "bounding": [16, 16], "page": 0}],
 "sprites": [{"name": "spr_block", "width": 16, "height": 16, "bbox": [0, 15, 15, 0], "frames": [0]}],
 "objects": [{"name": "obj_block", "sprite": 0, "solid": true,
              "events": [{"type": "create", "code": 0}, {"type": "step", "code": 1}]}],
 "rooms": [{"name": "rm_settings", "width": 320, "height": 240,
            "instances": [{"x": 20, "y": 40, "object": 0, "id": 100001},
                          {"x": 120, "y": 44, "object": 0, "id": 100002}],
            "layers": [{"name": "Instances", "id": 1, "kind": "instances", "depth": 0, "instances": [100001, 100002]}]}]
})";

bool WritePage(const fs::path& path)
{
    std::vector<uint8_t> rgba(kBlockSize * kBlockSize * 4, 255);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kBlockSize;
    image.height = kBlockSize;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path FindFile(const fs::path& root, const char* name)
{
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename() == name) return e.path();
    return {};
}

// The results file's lines in order, split at the first '='.
std::vector<std::pair<std::string, std::string>> ReadResults(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::pair<std::string, std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        lines.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    }
    return lines;
}

// ---- the test's own answers to the cases

struct P {
    double x, y;
};
double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Inside a triangle, its edges from the first corner counted in, the edge
// between the second and third corners counted out; a flat triangle holds
// nothing.
bool InTriangle(P p, P a, P b, P c)
{
    const double turn = Cross(a, b, c);
    if (turn == 0) return false;
    return Cross(a, b, p) * turn >= 0 && Cross(a, p, c) * turn >= 0 && Cross(b, c, p) * turn > 0;
}

// Whether the segments cross at a point inside both (touching is not crossing).
bool SegmentsCross(P a, P b, P c, P d)
{
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

int Expected(const Case& c)
{
    const std::vector<double>& v = c.args;
    const std::string name = c.name;
    if (name == "point_in_rectangle") return v[2] <= v[0] && v[0] <= v[4] && v[3] <= v[1] && v[1] <= v[5];
    if (name == "point_in_circle") return (v[0] - v[2]) * (v[0] - v[2]) + (v[1] - v[3]) * (v[1] - v[3]) <= v[4] * v[4];
    if (name == "point_in_triangle") return InTriangle({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]});
    const P corners[4] = {{v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}, {v[0], v[3]}};
    if (name == "rectangle_in_rectangle") {
        const double l = std::min(v[4], v[6]), r = std::max(v[4], v[6]);
        const double t = std::min(v[5], v[7]), b = std::max(v[5], v[7]);
        int inside = 0;
        for (const P& q : corners) inside += l <= q.x && q.x <= r && t <= q.y && q.y <= b;
        if (inside == 4) return 1;
        const bool xMeet = std::min(v[0], v[2]) <= r && l <= std::max(v[0], v[2]);
        const bool yMeet = std::min(v[1], v[3]) <= b && t <= std::max(v[1], v[3]);
        return xMeet && yMeet ? 2 : 0;
    }
    if (name == "rectangle_in_circle") {
        const double nx = std::clamp(v[4], v[0], v[2]), ny = std::clamp(v[5], v[1], v[3]), r2 = v[6] * v[6];
        if ((nx - v[4]) * (nx - v[4]) + (ny - v[5]) * (ny - v[5]) > r2) return 0;
        for (const P& q : corners)
            if ((q.x - v[4]) * (q.x - v[4]) + (q.y - v[5]) * (q.y - v[5]) > r2) return 2;
        return 1;
    }
    // rectangle_in_triangle: corners inside; else an edge crossing or a
    // corner of the triangle inside the rectangle.
    const P tri[3] = {{v[4], v[5]}, {v[6], v[7]}, {v[8], v[9]}};
    int inside = 0;
    for (const P& q : corners) inside += InTriangle(q, tri[0], tri[1], tri[2]);
    if (inside > 0) return inside == 4 ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
        const P t = tri[i];
        if (v[0] < t.x && t.x < v[2] && v[1] < t.y && t.y < v[3]) return 2;
        for (int k = 0; k < 4; ++k)
            if (SegmentsCross(t, tri[(i + 1) % 3], corners[k], corners[(k + 1) % 4])) return 2;
    }
    return 0;
}

}  // namespace

TEST(SettingsE2E, IniWindowAndContactFromTheCreateEvent)
{
    s_seen = Seen{};  // a repeated run starts from no steps seen
    const fs::path dir = RunnerGame_Folder("lx_settings_e2e");
    ASSERT_FALSE(dir.empty());
    RunnerGame_SetSaveArea(dir / "save");
    ASSERT_TRUE(WritePage(dir / "page.png"));
    const std::string data = RunnerGame_Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(RunnerGame_Start(data, "settings_e2e", FillCode)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    ASSERT_TRUE(s_seen.created);

    // The window takes its size in the next frame; the display reset follows
    // a few frames later, and the frame after it draws into an application
    // surface made anew.
    Mainloop_Process();
    ASSERT_EQ(s_seen.steps.size(), 1u);
    EXPECT_EQ(s_seen.steps[0].windowWidth, kWidth);
    EXPECT_EQ(s_seen.steps[0].windowHeight, kHeight);
    EXPECT_EQ(s_seen.steps[0].cursor, kCursorNone);
    for (int i = 0; i < 30 && g_FrameTiming.displayResetCountdown != 0; ++i) Mainloop_Process();
    ASSERT_EQ(g_FrameTiming.displayResetCountdown, 0) << "the display was not reset";
    Mainloop_Process();
    Mainloop_Process();
    const StepSeen& last = s_seen.steps.back();
    EXPECT_EQ(last.windowWidth, kWidth);
    EXPECT_EQ(last.cursor, kCursorNone);
    EXPECT_EQ(last.surfaceWidth, kWidth);
    EXPECT_EQ(last.surfaceHeight, kHeight);
    int32_t screenW = 0, screenH = 0;
    GR_GetScreenSize(&screenW, &screenH);
    EXPECT_EQ(screenW, kWidth);
    EXPECT_EQ(screenH, kHeight);
    const Surface* app = Surface_Get(Surface_GetApplicationSurface());
    ASSERT_NE(app, nullptr) << "no application surface after the reset";
    EXPECT_EQ(app->width, kWidth);
    EXPECT_EQ(app->height, kHeight);
    EXPECT_GE(app->texture, 0);
    EXPECT_EQ(g_Running, 1);

    // Written back with sections and keys in the reverse of their making,
    // every value quoted, CR LF line ends; the ini read from that text keeps
    // the file's order reversed once more.
    const fs::path ini = FindFile(dir / "save", "settings.ini");
    ASSERT_FALSE(ini.empty()) << "the ini file was not written";
    EXPECT_EQ(Bytes(ini),
              "[Player]\r\ncolour=\"dark blue\"\r\nname=\"  Sir Robin  \"\r\n"
              "[Video]\r\nfullscreen=\"0.000000\"\r\nscale=\"1.500000\"\r\n");
    const fs::path reread = FindFile(dir / "save", "reread.ini");
    ASSERT_FALSE(reread.empty());
    EXPECT_EQ(Bytes(reread),
              "[Video]\r\nscale=\"1.500000\"\r\nfullscreen=\"0.000000\"\r\n"
              "[Player]\r\nname=\"  Sir Robin  \"\r\ncolour=\"dark blue\"\r\n");

    const fs::path resultsPath = FindFile(dir / "save", "results.txt");
    ASSERT_FALSE(resultsPath.empty()) << "the results were not written";
    const auto results = ReadResults(resultsPath);
    std::map<std::string, std::string> named(results.begin(), results.end());
    auto number = [&](const char* key) { return std::strtod(named[key].c_str(), nullptr); };
    EXPECT_EQ(named["name"], kPlayerName);
    EXPECT_EQ(number("scale"), 1.5);
    EXPECT_EQ(number("missing"), 7);

    // In contact: the mover's box ends one pixel short of the block's, so
    // the next pixel over meets it and the boxes are one pixel apart.
    const CInstance* mover = Instance_FindById(kMoverId);
    const CInstance* block = Instance_FindById(kBlockId);
    ASSERT_TRUE(mover && block);
    EXPECT_EQ(mover->m_bbox.right + 1, block->m_bbox.left);
    EXPECT_EQ(number("x"), kBlockX - kBlockSize);
    EXPECT_EQ(number("y"), kMoverY);
    EXPECT_EQ(named["meeting_here"], "0");
    EXPECT_EQ(named["meeting_next"], "1");
    EXPECT_EQ(number("distance"), block->m_bbox.left - mover->m_bbox.right);
    EXPECT_EQ(block->m_x, kBlockX);
    EXPECT_EQ(block->m_y, kBlockY);

    // The cases follow the distance, in table order.
    const size_t first = results.size() - std::size(kCases);
    ASSERT_EQ(results[first - 1].first, "distance");
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        std::string args;
        for (double a : c.args) args += (args.empty() ? "" : ", ") + std::to_string(int(a));
        EXPECT_EQ(results[first + i].first, c.name);
        EXPECT_EQ(results[first + i].second, std::to_string(Expected(c))) << c.name << "(" << args << ")";
    }
    ended.End();
    fs::remove_all(dir);
}
