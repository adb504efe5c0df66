// The start-up road end to end, in the game's own run on build/data.win: from
// an empty save area the start room hands over to the loader, which creates
// the empty account file, runs the vsync timeline, shows its logo and bar and
// leaves with the two controllers alive, the texts changing language when
// asked; with an older single-file level and
// two level folders, the file is converted first and the loader still leaves
// within its frame bound, the settings file holding only the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "levels/Level_Files.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "runtime/Function_Registry.h"
#include "support/Png_Files.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using namespace bridge;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr int kLoader = 27, kTextController = 29, kMusicController = 31;

std::string Number(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// display_reset, recorded as a probe line before the engine's own runs.
PFUNC_BUILTIN s_displayReset = nullptr;
void RecordDisplayReset(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    std::string line = "display_reset";
    for (int i = 0; i < argc; ++i) line += " " + Number(RValue_GetReal(&args[i]));
    Probe(line);
    if (s_displayReset) s_displayReset(result, self, other, argc, args);
}

void RecordTheDisplayResets()
{
    int32_t id = -1;
    if (!Function_Find("display_reset", &id) || id < 0) return;
    const BuiltinFunctionEntry* entry = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &s_displayReset, &count, &flag);
    Function_Replace("display_reset", RecordDisplayReset);
}

double OwnOf(CInstance* inst, OwnName v)
{
    const RValue* slot = inst->SlotByIndex(v);
    return slot->Kind() == VALUE_REAL ? RValue_GetReal(slot) : -1;
}

std::string TextOf(CInstance* inst, OwnName v)
{
    const char* text = RValue_GetStringText(inst->SlotByIndex(v));
    return text ? text : "";
}

std::string UsersFolder()
{
    Temp d;
    Global_GetElement(OWN_directory, 0, &d.value);
    const char* text = RValue_GetStringText(&d.value);
    return text ? text : "";
}

// global.text[1] once the text controller has filled the texts.
void ProbePlayText()
{
    Temp texts;
    Global_Get(OWN_text, &texts.value);
    const RValue* play = texts.value.Kind() == VALUE_ARRAY ? RValue_ArrayElementPtr(&texts.value, 1) : nullptr;
    const char* text = play ? RValue_GetStringText(play) : nullptr;
    if (text) Probe(std::string("text1 ") + text);
}

// In the first frame of room 2, as the settings screen does: Spanish.
void AskForSpanishOnce(int frame)
{
    static bool asked = false;
    if (asked || g_RoomIndex != 2) return;
    asked = true;
    Temp spanish("Espa\xC3\xB1ol");
    Global_Set(OWN_languaje, &spanish.value);
    Global_SetReal(OWN_text_change, 1);
    Probe("asked " + std::to_string(frame));
}

// Every frame: which controllers exist and what the loader shows.
void ProbeStartUp()
{
    Probe(std::string("controllers ") + (Instance_Find(nullptr, nullptr, kTextController, 0) ? "29" : "-") + " " +
          (Instance_Find(nullptr, nullptr, kMusicController, 0) ? "31" : "-"));
    if (CInstance* loader = Instance_Find(nullptr, nullptr, kLoader, 0))
        Probe("loader " + Number(OwnOf(loader, OWN_alph)) + " " + TextOf(loader, OWN_txt));
}

// The first frame whose room is `room`, 0 when none.
int FirstFrameIn(const Result& r, int room)
{
    const std::string tail = " room " + std::to_string(room);
    for (const std::string& p : r.probes)
        if (p.rfind("frame ", 0) == 0 && p.size() > tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0)
            return std::atoi(p.c_str() + 6);
    return 0;
}

std::vector<std::string> Starting(const Result& r, const std::string& head)
{
    std::vector<std::string> lines;
    for (const std::string& p : r.probes)
        if (p.rfind(head, 0) == 0) lines.push_back(p);
    return lines;
}

// The file of that name anywhere in the run's folder, or "".
fs::path Find(const fs::path& folder, const std::string& name)
{
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename() == name) return e.path();
    return {};
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The brightest channel at GUI position (x, y) of a 480 by 270 GUI
// stretched over the saved frame.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    int At(double x, double y) const
    {
        const int px = static_cast<int>(x * width / 480), py = static_cast<int>(y * height / 270);
        const uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
        return std::max({p[0], p[1], p[2]});
    }
};

// The loader's texts in order, each once.
std::vector<std::string> LoaderTexts(const Result& r)
{
    std::vector<std::string> texts;
    for (const std::string& l : Starting(r, "loader ")) {
        const std::string text = l.substr(l.find(' ', 7) + 1);
        if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    return texts;
}

// A run in a window up to the frame.
Plan Windowed(int lastFrame)
{
    Plan plan;
    plan.lastFrame = lastFrame;
    plan.arguments = {"-inawindow"};
    plan.seconds = 120;
    return plan;
}

TEST(LoaderE2E, FromAnEmptySaveAreaTheLoaderRunsItsTimelineShowsItsBarAndLeavesWithTheControllers)
{
    Plan plan = Windowed(260);
    plan.probe = [](int frame) {
        static bool saved = false;
        if (frame == 1) RecordTheDisplayResets();
        ProbeStartUp();
        ProbePlayText();
        AskForSpanishOnce(frame);
        CInstance* loader = Instance_Find(nullptr, nullptr, kLoader, 0);
        if (loader && !saved && OwnOf(loader, OWN_alph) > 0.6) {
            saved = true;
            gameharness::SaveScreen("loader.png");
            Probe("saved");
        }
        Temp vsync;
        Global_Get(OWN_vsync, &vsync.value);
        if (vsync.value.Kind() == VALUE_REAL) Probe("vsync " + Number(vsync.Real()));
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    const std::string all = All(r);
    // The start room hands over to the loader, which leaves for room 2.
    const int loaderFrom = FirstFrameIn(r, 1), after = FirstFrameIn(r, 2);
    ASSERT_GT(loaderFrom, 0) << all << r.out;
    ASSERT_GT(after, loaderFrom) << all;
    // The texts are filled in the loader's room, and the controller refills
    // them 5 steps after its step has seen the request (the frame after it).
    EXPECT_NE(std::find(r.probes.begin(), r.probes.end(), "text1 Play!"), r.probes.end()) << all;
    const std::vector<std::string> asked = Starting(r, "asked ");
    ASSERT_EQ(asked.size(), 1u) << all;
    const int ask = std::atoi(asked[0].c_str() + 6);
    EXPECT_EQ(ask, after);
    for (int f = ask; f <= ask + 5; ++f)
        EXPECT_NE(std::find(r.At(f).begin(), r.At(f).end(), "text1 Play!"), r.At(f).end()) << f << "\n" << all;
    EXPECT_NE(std::find(r.At(ask + 6).begin(), r.At(ask + 6).end(), "text1 \xC2\xA1Jugar!"), r.At(ask + 6).end())
        << all;
    // The account file exists with 0 bytes.
    const fs::path account = Find(r.folder, "User_account.zqx");
    ASSERT_FALSE(account.empty()) << all;
    EXPECT_EQ(fs::file_size(account), 0u);
    // Both controllers from the loader's first frame on, and in the next room.
    for (int f = loaderFrom; f <= 260; ++f)
        EXPECT_NE(std::find(r.At(f).begin(), r.At(f).end(), "controllers 29 31"), r.At(f).end()) << f << "\n" << all;
    // The vsync timeline: five resets, the last with the player's setting.
    const std::vector<std::string> resets = Starting(r, "display_reset");
    ASSERT_EQ(resets.size(), 5u) << all;
    EXPECT_EQ(resets[0], "display_reset 0 1");
    EXPECT_EQ(resets[1], "display_reset 0 0");
    EXPECT_EQ(resets[2], "display_reset 0 1");
    EXPECT_EQ(resets[3], "display_reset 0 0");
    EXPECT_EQ(resets[4], "display_reset 0 1");
    EXPECT_NE(std::find(r.probes.begin(), r.probes.end(), "vsync 1"), r.probes.end());
    // Without a levels folder the text stays "Loading" until the joke line.
    const std::vector<std::string> texts = LoaderTexts(r);
    ASSERT_EQ(texts.size(), 2u) << all;
    EXPECT_EQ(texts[0], "Loading");
    EXPECT_NE(texts[1].find("!"), std::string::npos) << texts[1];
    // A loader frame: the logo in the middle, the bar along the bottom, the
    // room's black elsewhere.
    Frame image;
    image.rgba = pngfiles::Read(Find(r.folder, "loader.png").string(), &image.width, &image.height);
    ASSERT_FALSE(image.rgba.empty()) << all;
    EXPECT_GT(image.At(100, 262), 100) << "bar";
    EXPECT_LT(image.At(100, 250), 40) << "above the bar";
    EXPECT_LT(image.At(30, 30), 40) << "corner";
    int logo = 0;
    for (int y = 95; y <= 175; y += 2)
        for (int x = 130; x <= 350; x += 2) logo += image.At(x, y) > 100;
    EXPECT_GT(logo, 100) << "logo";
    fs::remove_all(r.folder);
}

// Frame 1, once the display controller named the folders: an older
// single-file level under the single-file key and two level folders.
void SeedLevels()
{
    const std::string users = UsersFolder();
    const std::string plain = "[Level]\r\nContent=\"" + Level_Base64("a|b|") + "\"\r\n";
    const std::vector<uint8_t> bytes(plain.begin(), plain.end());
    Cipher_EncipherToFile((users + "old.zql").c_str(), bytes.data(), bytes.size(), Cipher_Setting().singleFileKey);
    for (const char* name : {"Level A", "Level B"}) {
        IniFile header;
        header.Write("Data", "Name", Level_Base64(name).c_str());
        LevelHeader_Write(users + name + "\\data.zqd", &header);
    }
}

TEST(LoaderE2E, AnOlderSingleFileLevelIsConvertedFirstAndTheLoaderLeavesWithinItsBound)
{
    Plan plan = Windowed(200);
    plan.probe = [](int frame) {
        if (frame == 1) SeedLevels();
        ProbeStartUp();
        if (frame == 200) {
            const std::string users = UsersFolder();
            Probe(std::string("converted ") + (FileSystem_Exists((users + "[ZQL] 0\\data.zqd").c_str()) ? "yes" : "no") +
                  " old " + (FileSystem_Exists((users + "old.zql").c_str()) ? "yes" : "no"));
        }
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    const std::string all = All(r);
    const int after = FirstFrameIn(r, 2);
    ASSERT_GT(after, 0) << all;
    EXPECT_LE(after, 200);
    // The texts in order: the file's conversion first, then a folder, then
    // the joke line.
    const std::vector<std::string> texts = LoaderTexts(r);
    ASSERT_GE(texts.size(), 4u) << all;
    EXPECT_EQ(texts[0], "Loading");
    EXPECT_EQ(texts[1], "Preparing ...");
    EXPECT_EQ(texts[2], "Updating old... This will take a moment...");
    EXPECT_EQ(texts[3].rfind("Preparing Level ", 0), 0u) << texts[3];
    EXPECT_NE(std::find(r.probes.begin(), r.probes.end(), "converted yes old no"), r.probes.end()) << all;
    // Only the window's place and size were written.
    const std::string settings = ReadFile(Find(r.folder, "User_data.zqx"));
    EXPECT_NE(settings.find("[window_data]"), std::string::npos) << settings;
    EXPECT_EQ(std::count(settings.begin(), settings.end(), '['), 1) << settings;
    fs::remove_all(r.folder);
}

}  // namespace
