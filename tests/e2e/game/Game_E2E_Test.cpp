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
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"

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

TEST(GameE2E, TheFirstFrameIsTheStartRoomsColourAtTheWindowSize)
{
    Plan plan;
    plan.lastFrame = 1;
    plan.saveFrames = {1};
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    Image image;
    ASSERT_TRUE(LoadPng(r.folder / "ludaxis" / "frame_1.png", image)) << r.out;
    EXPECT_EQ(image.width, 480);
    EXPECT_EQ(image.height, 270);
    // Room 0's colour, 0x3A2418 as blue-green-red.
    size_t other = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i] != 0x18 || image.rgba[i + 1] != 0x24 || image.rgba[i + 2] != 0x3A) ++other;
    EXPECT_EQ(other, 0u);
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
    EXPECT_EQ(Lines(r.At(1)), "depth 24 999\ndepth 1 -10\ndepth 40 0\n") << r.out;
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
                 {"room_exists", 11},    {"object_exists", 57}, {"timeline_exists", 2}};
    for (const auto& k : kinds) {
        for (int i = 0; i < k.count; ++i)
            if (CallReal(k.exists, {double(i)}) < 0.5) Probe(std::string("missing ") + k.exists + " " + std::to_string(i));
        if (CallReal(k.exists, {double(k.count)}) > 0.5) Probe(std::string("extra ") + k.exists);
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

}  // namespace
