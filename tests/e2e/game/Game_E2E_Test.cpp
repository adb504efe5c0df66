// The game end to end: the real program headless, and the game harness's
// runs of the real entry on build/data.win.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "E2E_Player.h"
#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "runtime/Args.h"
#include "render/Surface_Main.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Instance_Geometry.h"
#include "world/Room_Main.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr int kVkF2 = 113;
constexpr int kDisplayController = 23;

// A built-in by name, as game code calls it, with numbers or one text; the
// answer as a number.
double CallValues(const char* name, std::vector<RValue>& args);
double CallReal(const char* name, std::vector<double> numbers)
{
    std::vector<RValue> args(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) RValue_InitReal(&args[i], numbers[i]);
    return CallValues(name, args);
}
double CallText(const char* name, const std::string& text)
{
    std::vector<RValue> args(1);
    RValue_InitString(&args[0], text.c_str());
    const double v = CallValues(name, args);
    RValue_Release(&args[0]);
    return v;
}
double CallValues(const char* name, std::vector<RValue>& args)
{
    int32_t id = -1;
    if (!Function_Find(name, &id) || id < 0) return -12345;
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    RValue result;
    RValue_SetUndefined(&result);
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    Builtin_SetCurrent(previous);
    // A built-in that answers nothing leaves its result undefined.
    const double v = result.Kind() == VALUE_UNDEFINED ? -1 : RValue_GetReal(&result);
    RValue_Release(&result);
    return v;
}

std::string Int(double d) { return std::to_string(static_cast<long long>(d)); }

std::string Lines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Every "Compiled code: <name> is not registered" line of the output.
std::set<std::string> UnboundNamesIn(const std::string& out)
{
    std::set<std::string> names;
    const std::string head = "Compiled code: ", tail = " is not registered";
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0 && line.size() > head.size() + tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            names.insert(line.substr(head.size(), line.size() - head.size() - tail.size()));
    return names;
}

TEST(GameE2E, HeadlessRunEndsAfterTheFirstRoomNamingOnlyThePinnedNames)
{
    char folderTemplate[] = "/tmp/lx_game_headless_XXXXXX";
    const fs::path folder = mkdtemp(folderTemplate);
    const e2e::PlayerRun run = e2e::RunWithin("cd " + e2e::Quote(folder.string()) + " && XDG_DATA_HOME=" +
                                                  e2e::Quote(folder.string()) +
                                                  " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy exec " +
                                                  e2e::Quote(LX_PLAYER_PATH) + " -headless",
                                              60);
    ASSERT_TRUE(run.ended) << run.out;
    const std::vector<std::string> pinned = gameharness::PinnedUnboundNames();
    // Exactly the committed names: a new unbound name fails, and so does a
    // pinned name that binds now (take it out of the file).
    EXPECT_EQ(UnboundNamesIn(run.out), std::set<std::string>(pinned.begin(), pinned.end())) << run.out;
    // A call through a pinned function name is refused at the call; any
    // other ending is a failure.
    bool refusedAtPinned = false;
    for (const std::string& name : pinned)
        refusedAtPinned = refusedAtPinned || run.out.find("Unable to find function " + name) != std::string::npos;
    if (!refusedAtPinned) {
        EXPECT_EQ(run.exitCode, 0) << run.out;
    }
    fs::remove_all(folder);
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

bool LoadPng(const fs::path& path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

// The start room's frame: the room's colour everywhere but under the banner,
// which the display controller writes in white from (5, 5).
TEST(GameE2E, TheFirstFrameIsTheStartRoomsColourUnderTheBannerAtTheWindowSize)
{
    Plan plan;
    plan.lastFrame = 1;
    plan.saveFrames = {1};
    plan.probe = [](int) {
        Probe(Int(CallReal("display_get_width", {})) + " " + Int(CallReal("display_get_height", {})));
        // The title logo the start room stands in its middle (object 40).
        for (CInstance* i = g_RunRoom ? g_RunRoom->m_Active.first : nullptr; i; i = i->m_roomNext)
            if (i->m_objectIndex == 40) {
                Compute_BoundingBox(i, false);
                Probe("title " + Int(i->m_bbox.left) + " " + Int(i->m_bbox.top) + " " + Int(i->m_bbox.right) + " " +
                      Int(i->m_bbox.bottom));
            }
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    Image image;
    ASSERT_TRUE(LoadPng(r.folder / "ludaxis" / "frame_1.png", image)) << r.out;
    EXPECT_EQ(image.width, 480);
    EXPECT_EQ(image.height, 270);
    // The GUI is as large as the display, so GUI (5, 5) lands here.
    ASSERT_EQ(r.At(1).size(), 2u) << gameharness::All(r);
    double displayW = 0, displayH = 0;
    std::istringstream(r.At(1)[0]) >> displayW >> displayH;
    ASSERT_GT(displayW * displayH, 0);
    const int left = int(5 * image.width / displayW), top = int(5 * image.height / displayH);
    // The title's box (room pixels are frame pixels here), with a pixel of
    // edge around it: its picture is the room's other content.
    std::string word;
    int titleBox[4] = {0, 0, 0, 0};
    std::istringstream(r.At(1)[1]) >> word >> titleBox[0] >> titleBox[1] >> titleBox[2] >> titleBox[3];
    ASSERT_EQ(word, "title");
    auto inTitle = [&](int x, int y) {
        return x >= titleBox[0] - 1 && x <= titleBox[2] + 1 && y >= titleBox[1] - 1 && y <= titleBox[3] + 1;
    };
    // Room 0's colour, 0x3A2418 as blue-green-red; a glyph pixel lies
    // between it and white in every channel.
    const uint8_t room[3] = {0x18, 0x24, 0x3A};
    size_t other = 0, outside = 0, white = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            if (p[0] == room[0] && p[1] == room[1] && p[2] == room[2]) continue;
            if (inTitle(x, y)) continue;
            if (x < left || y < top) ++outside;
            if (p[0] < room[0] || p[1] < room[1] || p[2] < room[2]) ++other;
            if (p[0] >= 0xF0 && p[1] >= 0xF0 && p[2] >= 0xF0) ++white;
        }
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(white, 20u);
    fs::remove_all(r.folder);
}

// Frame 2 restarts the start room as it ends, so its creation code runs again
// with that frame's keys; every frame counts the display controllers.
void RestartAndCount(int frame)
{
    Probe("controllers " + std::to_string(Instance_NumberDirect(nullptr, nullptr, kDisplayController)));
    if (frame == 2) CallReal("room_restart", {});
}

// The first room starts before any step has read the keyboard, so the key is
// pressed in a later step whose end restarts the room.
TEST(GameE2E, F2AsTheStartRoomStartsGoesToTheLoaderAndTheDisplayControllerGoesAlong)
{
    const struct {
        bool f2;
        int room;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        Plan plan;
        plan.lastFrame = 4;
        if (c.f2) plan.keys = {{2, kVkF2, true}, {3, kVkF2, false}};
        plan.probe = RestartAndCount;
        const Result r = gameharness::Run(plan);
        ASSERT_TRUE(r.ended) << r.out;
        EXPECT_EQ(Lines(r.At(4)), "controllers 1\n") << Lines(r.probes);
        const std::string head = "frame 4 room " + std::to_string(c.room);
        EXPECT_NE(std::find(r.probes.begin(), r.probes.end(), head), r.probes.end()) << "F2 " << c.f2 << "\n"
                                                                                      << Lines(r.probes) << r.out;
        fs::remove_all(r.folder);
    }
}

void CreateAtDepths(int frame)
{
    if (frame != 1) return;
    // The hero's colour, which start-up leaves for the hero's Create event.
    bridge::Temp colour("ff8000");
    bridge::Global_Set(bridge::OWN_hex_col, &colour.value);
    for (double object : {24.0, 1.0, 40.0}) {
        bridge::Temp x(8), y(8), obj(object), id;
        RValue* args[] = {&x.value, &y.value, &obj.value};
        lxs_Script_instance_create(nullptr, nullptr, &id.value, 3, args);
        CInstance* made = Instance_FindById(RValue_GetInt32(&id.value));
        Probe("depth " + std::to_string(int(object)) + " " + (made ? std::to_string(int(made->m_depth)) : "none"));
    }
}

TEST(GameE2E, InstanceCreateTakesTheDepthTableOfTheGame)
{
    Plan plan;
    plan.lastFrame = 1;
    plan.probe = CreateAtDepths;
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    // The play-room controller's and the title logo's own Create events then
    // set their depths over the table's (999 and 0).
    EXPECT_EQ(Lines(r.At(1)), "depth 24 -260\ndepth 1 -10\ndepth 40 2\n") << r.out;
    fs::remove_all(r.folder);
}

// What the data file holds, asked through the built-ins the game uses.
void Inventory(int frame)
{
    if (frame != 1) return;
    const struct {
        const char* exists;
        int count;
    } kinds[] = {{"sprite_exists", 112}, {"audio_exists", 15}, {"font_exists", 5},
                 {"room_exists", 13},    {"object_exists", 57}, {"timeline_exists", 2}};
    for (const auto& k : kinds) {
        for (int i = 0; i < k.count; ++i)
            if (CallReal(k.exists, {double(i)}) < 0.5) Probe(std::string("missing ") + k.exists + " " + std::to_string(i));
        if (CallReal(k.exists, {double(k.count)}) > 0.5) Probe(std::string("extra ") + k.exists);
    }
    // The game's image speeds count frames per step, so every sprite animates
    // one frame per game frame at image speed 1.
    for (int i = 0; i < 112; ++i) {
        const double speed = CallReal("sprite_get_speed", {double(i)});
        const double type = CallReal("sprite_get_speed_type", {double(i)});
        if (speed != 1 || type != 1)
            Probe("speed " + std::to_string(i) + " " + std::to_string(speed) + " type " + std::to_string(type));
    }
    for (int i = 0; i < 57; ++i) {
        if (CallReal("object_get_persistent", {double(i)}) > 0.5) Probe("persistent " + std::to_string(i));
        const double parent = CallReal("object_get_parent", {double(i)});
        if (parent >= 0) Probe("parent " + std::to_string(i) + " " + std::to_string(int(parent)));
    }
    for (int s : {5, 6, 7, 8, 17, 18, 19, 20, 54, 55, 84, 89, 103})
        Probe("frames " + std::to_string(s) + " " + std::to_string(int(CallReal("sprite_get_number", {double(s)}))));
    // The widest character of font 2, ASCII and Latin-1 (as UTF-8).
    CallReal("draw_set_font", {2});
    int widest = 0;
    for (int c = 32; c <= 255; ++c) {
        if (c >= 127 && c < 160) continue;
        std::string text;
        if (c < 128) text = std::string(1, char(c));
        else text = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        widest = std::max(widest, int(CallText("string_width", text)));
    }
    CallReal("draw_set_font", {-1});
    Probe(std::string("font 2 ") + (widest <= 9 && widest > 0 ? "advances at most 9" : "advances " + std::to_string(widest)));
    for (int s : {77, 87})
        Probe("origin " + std::to_string(s) + " " + std::to_string(int(CallReal("sprite_get_xoffset", {double(s)}))) +
              " " + std::to_string(int(CallReal("sprite_get_yoffset", {double(s)}))));
}

TEST(GameE2E, EveryInventoryIndexExistsWithTheShapeTheGameNeeds)
{
    Plan plan;
    plan.lastFrame = 1;
    plan.probe = Inventory;
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(Lines(r.At(1)),
              "parent 4 0\nparent 10 17\nparent 12 17\n"
              "persistent 23\npersistent 29\npersistent 31\n"
              "frames 5 1\nframes 6 4\nframes 7 2\nframes 8 4\nframes 17 1\nframes 18 4\nframes 19 2\nframes 20 4\n"
              "frames 54 9\nframes 55 9\nframes 84 4\nframes 89 4\nframes 103 18\nfont 2 advances at most 9\n"
              "origin 77 0 0\norigin 87 0 0\n")
        << r.out;
    fs::remove_all(r.folder);
}

// ---------------------------------------------------------------- the build's unit check

std::string RunManifestStep(const std::string& manifestText, const fs::path& folder)
{
    const fs::path manifest = folder / "game.json";
    { std::ofstream(manifest) << manifestText; }
    const e2e::PlayerRun run = e2e::RunCommand(e2e::Quote(LX_GAME_MANIFEST_TOOL) + " " + e2e::Quote(manifest.string()) +
                                               " " + e2e::Quote(LX_GAME_ASSETS_JSON) + " /usr/share/fonts " +
                                               e2e::Quote((folder / "out.json").string()) + " 2>&1");
    return std::to_string(run.exitCode) + ": " + run.out;
}

TEST(GameE2E, TheBuildNamesAUnitMissingOrOutOfPlace)
{
    std::ifstream in(LX_GAME_MANIFEST);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string original = ss.str();
    char folderTemplate[] = "/tmp/lx_game_units_XXXXXX";
    const fs::path folder = mkdtemp(folderTemplate);
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = original;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const std::string unit = "{\n   \"name\": \"lxs_Room_rm_test_Create\"\n  },\n";
    const struct {
        std::string manifest;
        const char* expected;
    } cases[] = {
        {original, "0: "},
        {edited(unit, ""), "1: game_manifest: unit lxs_Room_rm_test_Create of the bridge's unit table is missing from "
                           "the manifest\n"},
        {edited("\"lxs_Room_rm_test_Create\"", "\"lxs_Room_rm_spare_Create\""),
         "1: game_manifest: unit lxs_Room_rm_spare_Create (code 29 of the manifest) is not in the bridge's unit table\n"
         "game_manifest: unit lxs_Room_rm_test_Create of the bridge's unit table is missing from the manifest\n"},
        {edited(unit, "").replace(original.find("{\n   \"name\": \"lxs_Room_rm_initializer_Create\""), 0, unit),
         "1: game_manifest: unit lxs_Room_rm_test_Create is out of order: code 28 of the manifest, entry 29 of the "
         "bridge's unit table\ngame_manifest: unit lxs_Room_rm_initializer_Create is out of order: code 29 of the "
         "manifest, entry 28 of the bridge's unit table\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunManifestStep(c.manifest, folder), c.expected);
    fs::remove_all(folder);
}

// ---------------------------------------------------------------- the display controller

double CallOnSurface(const char* name)
{
    return CallReal(name, {double(Surface_GetApplicationSurface())});
}

// What a frame shows of the window, the GUI, the application surface and the
// display controller.
void ProbeWindow()
{
    Probe("window " + Int(CallReal("window_get_width", {})) + "x" + Int(CallReal("window_get_height", {})) + " full " +
          Int(CallReal("window_get_fullscreen", {})));
    Probe("gui " + Int(CallReal("display_get_gui_width", {})) + "x" + Int(CallReal("display_get_gui_height", {})));
    Probe("display " + Int(CallReal("display_get_width", {})) + "x" + Int(CallReal("display_get_height", {})));
    Probe("surface " + Int(CallOnSurface("surface_get_width")) + "x" + Int(CallOnSurface("surface_get_height")) +
          " texture " + Int(CallOnSurface("surface_get_texture")));
    CInstance* controller = Instance_Find(nullptr, nullptr, kDisplayController, 0);
    const RValue* boot = controller ? controller->SlotByIndex(bridge::OWN_boot_loaded) : nullptr;
    Probe(std::string("boot_loaded ") + (boot && boot->Kind() == VALUE_REAL ? Int(RValue_GetReal(boot)) : "none"));
}

// The probe line of a frame that starts with `head`, or "".
std::string LineAt(const Result& r, int frame, const std::string& head)
{
    for (const std::string& l : r.At(frame))
        if (l.rfind(head, 0) == 0) return l;
    return "";
}

// The first frame from which every later frame's line starting with `head`
// is `line`; 0 when the last frame's is not.
int SteadyFrom(const Result& r, int last, const std::string& head, const std::string& line)
{
    int from = 0;
    for (int f = 1; f <= last; ++f) from = LineAt(r, f, head) == line ? (from ? from : f) : 0;
    return from;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The settings file wherever the run's save area put it.
std::string SettingsFile(const fs::path& folder)
{
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename() == "User_data.zqx") return ReadFile(e.path());
    return "";
}

TEST(GameE2E, TheStartRoomShowsTheBannerOverASurfaceAndGuiAsLargeAsTheDisplay)
{
    Plan plan;
    plan.lastFrame = 3;
    plan.arguments = {"-inawindow"};
    plan.probe = [](int) { ProbeWindow(); };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    // The surface request of a frame's Draw GUI is taken by the next frame.
    const std::string display = LineAt(r, 3, "display ").substr(8);
    EXPECT_EQ(LineAt(r, 3, "gui "), "gui " + display) << Lines(r.probes);
    EXPECT_EQ(LineAt(r, 3, "surface ").substr(0, 8 + display.size() + 1), "surface " + display + " ")
        << Lines(r.probes);
    EXPECT_EQ(LineAt(r, 3, "boot_loaded"), "boot_loaded 0");
    fs::remove_all(r.folder);
}

// Frame 90 resizes the window, as the player would, after raising the
// resolution factor as the settings screen does.
void ResizeLater(int frame)
{
    ProbeWindow();
    if (frame == 90) {
        bridge::Global_SetReal(bridge::OWN_resolution, 3);
        CallReal("window_set_size", {1280, 720});
    }
    if (frame == 100)
        for (int room = 1; room <= 10; ++room) {
            const double camera = CallReal("room_get_camera", {double(room), 0});
            Probe("room " + std::to_string(room) + " camera " + Int(CallReal("camera_get_view_width", {camera})) +
                  "x" + Int(CallReal("camera_get_view_height", {camera})));
        }
}

TEST(GameE2E, InAWindowTheStartRoomIsLeftAndAResizeIsSizedAndSaved)
{
    Plan plan;
    plan.lastFrame = 100;
    plan.arguments = {"-inawindow"};
    plan.probe = ResizeLater;
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    const std::string all = Lines(r.probes);
    // Windowed at the design size by step 36.
    const int windowed = SteadyFrom(r, 89, "window ", "window 480x270 full 0");
    EXPECT_GT(windowed, 0) << all;
    EXPECT_LE(windowed, 36) << all;
    // Room 1 between steps 12 and 72, with boot_loaded 1 from then on.
    int loader = 0;
    for (int f = 1; f <= 100 && !loader; ++f)
        if (std::find(r.probes.begin(), r.probes.end(), "frame " + std::to_string(f) + " room 1") != r.probes.end())
            loader = f;
    EXPECT_GE(loader, 12) << all;
    EXPECT_LE(loader, 72) << all;
    // Alarm 0 sets it in the last step of the start room.
    EXPECT_EQ(SteadyFrom(r, 100, "boot_loaded", "boot_loaded 1"), loader - 1) << all;
    for (int room = 1; room <= 10; ++room)
        EXPECT_EQ(LineAt(r, 100, "room " + std::to_string(room) + " "),
                  "room " + std::to_string(room) + " camera 480x270")
            << all;
    // The resize: GUI at the design size, the surface at factor 2.5.
    EXPECT_EQ(LineAt(r, 100, "window "), "window 1280x720 full 0") << all;
    EXPECT_EQ(LineAt(r, 100, "gui "), "gui 480x270") << all;
    EXPECT_EQ(LineAt(r, 100, "surface ").substr(0, 17), "surface 1200x675 ") << all;
    const std::string settings = SettingsFile(r.folder);
    for (const char* key : {"x=", "y=", "width=\"1280", "height=\"720"})
        EXPECT_NE(settings.find(key), std::string::npos) << key << "\n" << settings;
    EXPECT_NE(settings.find("[window_data]"), std::string::npos) << settings;
    fs::remove_all(r.folder);
}

// Frame 1 writes the settings file into the save area (the run's folder is
// the working folder); Alarm 1 reads it later.
void WriteWindowedSetting()
{
    fs::create_directories("ludaxis");
    std::ofstream("ludaxis/User_data.zqx") << "[window_data]\nfullscreen=\"0\"\n";
}

TEST(GameE2E, WithoutTheParameterTheSettingsFileChoosesTheWindowMode)
{
    const struct {
        bool file;
        const char* mode;
    } cases[] = {{true, " full 0"}, {false, " full 1"}};
    for (const auto& c : cases) {
        Plan plan;
        plan.lastFrame = 140;
        plan.probe = [&c](int frame) {
            if (frame == 1 && c.file) WriteWindowedSetting();
            ProbeWindow();
        };
        const Result r = gameharness::Run(plan);
        ASSERT_TRUE(r.ended) << r.out;
        const std::string all = Lines(r.probes);
        const std::string window = LineAt(r, 60, "window ");
        EXPECT_EQ(window.size() > 7 ? window.substr(window.size() - 7) : window, c.mode) << all << r.out;
        if (!c.file) {
            // Full screen sizes every step, and the same size leaves the
            // surface's texture as it is: watched once the loader (in room 1
            // by step 73) has read the resolution factor and its vsync
            // timeline has ended (40 steps later), before it leaves.
            const std::string surface = LineAt(r, 125, "surface ");
            for (int f = 125; f <= 140; ++f) EXPECT_EQ(LineAt(r, f, "surface "), surface) << f << "\n" << all;
        }
        fs::remove_all(r.folder);
    }
}

}  // namespace

namespace {

// The window-command scripts reach the game's native library through the
// extension package of the data file: the taskbar query answers the
// library's 1 (not the 0 of a call that reached nothing), and keeping the
// window on top hands the library the window and answers its 0.
TEST(GameE2E, WindowCommandScriptsReachTheNativeLibraryThroughTheExtensionPackage)
{
    Plan plan;
    plan.lastFrame = 2;
    plan.probe = [](int frame) {
        if (frame != 2) return;
        RValue result;
        RValue_InitReal(&result, -1);
        lxs_Script_window_get_taskbar_button_visible(nullptr, nullptr, &result, 0, nullptr);
        Probe("taskbar " + std::to_string(RValue_GetReal(&result)));
        RValue on;
        RValue_InitReal(&on, 1);
        RValue* args[] = {&on};
        RValue_InitReal(&result, -1);
        lxs_Script_window_set_topmost(nullptr, nullptr, &result, 1, args);
        Probe("topmost " + std::to_string(RValue_GetReal(&result)));
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(r.At(2), (std::vector<std::string>{"taskbar 1.000000", "topmost 0.000000"})) << r.out;
    EXPECT_EQ(r.out.find("DLL_Define"), std::string::npos) << r.out;
}

}  // namespace
