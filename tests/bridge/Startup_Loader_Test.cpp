// The start-up loader on the engine's ini, file, base64 and clamp built-ins
// in a temporary save area, with the folder search, the window, the drawing
// and the room change as recording fakes: what Create sets up and creates,
// the window rectangle held inside the display, the timing of the levels
// (one every 5 steps from step 63), the progress texts, the bar with no
// level and with one, the fade out and the leaving, and what Draw GUI draws.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "Startup_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Files.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/file/LoadSave.h"
#include "library/ini/IniFile.h"
#include "support/FileTestTree.h"
#include "world/Variable_Builtin.h"

namespace {

using namespace bridge;


constexpr const char* kUsers = "U\\";

struct LoaderTest : BridgeTest {
    FileTestTree tree;
    bool fullScreen = false;
    // What the folder search lists, in its order.
    std::vector<std::string> names;
    std::vector<std::string> listing;
    size_t at = 0;

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout(StartupEngineBuiltins());
        fakes.AnswerReal("display_get_width", 1920);
        fakes.AnswerReal("display_get_height", 1080);
        fakes.AnswerReal("irandom", 1);
        fakes.AnswerReal("instance_number", 0);
        fakes.answers["window_get_fullscreen"] = [this](RValue& r, int, RValue*) { RValue_InitReal(&r, fullScreen); };
        fakes.answers["file_find_first"] = [this](RValue& r, int, RValue* args) {
            const std::string mask = RValue_GetStringText(&args[0]);
            const bool levelFiles = mask.size() >= 5 && mask.compare(mask.size() - 5, 5, "*.zql") == 0;
            listing.clear();
            for (const std::string& n : names)
                if (!levelFiles || (n.size() > 4 && n.compare(n.size() - 4, 4, ".zql") == 0)) listing.push_back(n);
            at = 0;
            Next(r);
        };
        fakes.answers["file_find_next"] = [this](RValue& r, int, RValue*) { Next(r); };
        Temp users(kUsers);
        Global_SetElement(OWN_directory, 0, &users.value);
        Global_SetReal(OWN_ideal_width, 480);
        Global_SetReal(OWN_ideal_height, 270);
    }
    void Next(RValue& r) { RValue_InitString(&r, at < listing.size() ? listing[at++].c_str() : ""); }

    // A level folder with its header naming the level.
    void Folder(const std::string& folder, const std::string& name)
    {
        IniFile header;
        header.Write("Data", "Name", Level_Base64(name).c_str());
        ASSERT_TRUE(LevelHeader_Write(kUsers + folder + "\\data.zqd", &header));
        names.push_back(folder);
    }
    // A single-file level in the older form.
    void SingleFile(const std::string& file)
    {
        const std::string plain = "[Level]\r\nContent=\"" + Level_Base64("a|b|") + "\"\r\n";
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        ASSERT_TRUE(Cipher_EncipherToFile((kUsers + file).c_str(), bytes.data(), bytes.size(),
                                          Cipher_Setting().singleFileKey));
        names.push_back(file);
    }

    void Create() { lxs_Object_obj_load_game_Create_0(self, self); }
    void Step() { lxs_Object_obj_load_game_Step_0(self, self); }
    double Real(OwnName v) { return RValue_GetReal(self->SlotByIndex(v)); }
    std::string Text(OwnName v) { return RValue_GetStringText(self->SlotByIndex(v)); }

    // Per step from 1 to `last`: f_nmb, the text and whether it left.
    struct Trace {
        std::map<int, double> level;
        std::map<int, std::string> text;
        std::map<int, double> bar, alph, next;
        int handled[8] = {};
        int left = 0;
    };
    Trace Run(int last)
    {
        Trace t;
        int count = 0;
        for (int step = 1; step <= last; ++step) {
            const double before = Real(OWN_f_nmb);
            fakes.Clear();
            Step();
            if (Real(OWN_f_nmb) != before && count < 8) t.handled[count++] = step;
            t.text[step] = Text(OWN_txt);
            t.bar[step] = Real(OWN_load_x);
            t.alph[step] = Real(OWN_alph);
            t.next[step] = Real(OWN_next);
            if (!t.left && !CallsOf({"room_goto_next"}).empty()) t.left = step;
        }
        return t;
    }
};

TEST_F(LoaderTest, CreateSetsUpTheLoaderTheTimelineTheControllersAndTheCursor)
{
    Folder("B", "Beta");
    SingleFile("old.zql");
    Create();
    EXPECT_EQ(Global(OWN_restart), "0");
    EXPECT_EQ(Global(OWN_hex_col), "\"ffffff\"");
    EXPECT_EQ(Global(OWN_spr_player), "0");
    EXPECT_TRUE(FileTestTree::Exists(LoadSave_SaveName("User_account.zqx")));
    // Single files first, then folders with a header.
    ASSERT_EQ(RValue_ArrayElementPtr(self->SlotByIndex(OWN_levels), 2), nullptr);
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(self->SlotByIndex(OWN_levels), 0)), "\"old.zql\"");
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(self->SlotByIndex(OWN_levels), 1)), "\"B\"");
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(self->SlotByIndex(OWN_is_file), 0)), "1");
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(self->SlotByIndex(OWN_is_file), 1)), "0");
    EXPECT_EQ(Own(OWN_here_are_levels), "1");
    EXPECT_EQ(CallsOf({"file_find_first", "file_find_close"}),
              "file_find_first(\"U\\*.zql\", 16); file_find_close(); file_find_first(\"U\\*\", 16); file_find_close()");
    EXPECT_EQ(Own(OWN_txt), "\"Loading\"");
    EXPECT_EQ(Own(OWN_rand_txt), "\"Finally loaded!\"");
    EXPECT_EQ(Own(OWN_lvl_name), "\"\"");
    for (OwnName v : {OWN_f_nmb, OWN_alph, OWN_load_x, OWN_load_x_next, OWN_next, OWN_updating})
        EXPECT_EQ(Own(v), "0") << g_Variables[v].name;
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(self->SlotByIndex(OWN_timer), 0)), "75");
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(self->SlotByIndex(OWN_timer), 9)), "0");
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(self->SlotByIndex(OWN_init), 1)), "60");
    const struct {
        BuiltinVariable v;
        const char* value;
    } builtins[] = {{VAR_timeline_index, "1"}, {VAR_timeline_running, "1"}, {VAR_timeline_loop, "0"},
                    {VAR_image_alpha, "0"},    {VAR_image_speed, "0"}};
    for (const auto& b : builtins) {
        Temp v;
        Builtin_Get(self, b.v, ARRAY_INDEX_NONE, &v.value);
        EXPECT_DOUBLE_EQ(v.Real(), std::atof(b.value)) << g_Variables[b.v].name;
    }
    // Text controller, then music controller, at (0, 0); then no system cursor.
    const std::string made = CallsOf({"instance_create_depth", "window_set_cursor"});
    EXPECT_NE(made.find(", 29); instance_create_depth(0, 0, "), std::string::npos) << made;
    EXPECT_EQ(made.substr(0, 25), "instance_create_depth(0, ");
    const std::string last = ", 31); window_set_cursor(-1)";
    ASSERT_GT(made.size(), last.size());
    EXPECT_EQ(made.substr(made.size() - last.size()), last) << made;
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(LoaderTest, TheStoredWindowIsHeldInsideTheDisplayAndAppliedOnlyInAWindow)
{
    const struct {
        const char* file;
        bool full;
        const char* applied;
    } cases[] = {
        {"", false, "window_set_rectangle(720, 405, 480, 270)"},
        {"x=\"-50\"\r\ny=\"-50\"\r\nwidth=\"300\"\r\nheight=\"200\"\r\n", false, "window_set_rectangle(0, 0, 480, 270)"},
        {"x=\"1800\"\r\ny=\"1000\"\r\nwidth=\"640\"\r\nheight=\"360\"\r\n", false,
         "window_set_rectangle(1280, 720, 640, 360)"},
        {"x=\"5\"\r\ny=\"5\"\r\nwidth=\"4000\"\r\nheight=\"3000\"\r\n", false, "window_set_rectangle(0, 0, 1920, 1080)"},
        {"x=\"-50\"\r\ny=\"-50\"\r\nwidth=\"300\"\r\nheight=\"200\"\r\n", true, ""},
    };
    for (const auto& c : cases) {
        FileTestTree::Put(LoadSave_SaveName("User_data.zqx"), std::string("[window_data]\r\n") + c.file);
        fullScreen = c.full;
        fakes.Clear();
        Create();
        EXPECT_EQ(CallsOf({"window_set_rectangle"}), c.applied) << c.file;
        // The display controllers are asked to measure the window again.
        EXPECT_EQ(CallsOf({"instance_number"}), c.full ? "" : "instance_number(23)") << c.file;
        // The clamped rectangle is not written back.
        EXPECT_EQ(FileTestTree::Get(LoadSave_SaveName("User_data.zqx")), std::string("[window_data]\r\n") + c.file);
    }
}

TEST_F(LoaderTest, LevelFoldersAreHandledEveryFiveStepsFromStep63ThenTheJokeLineAndTheFadeOut)
{
    Folder("A", "Alpha");
    Folder("B", "Beta");
    Folder("C", "Gamma");
    Create();
    const Trace t = Run(200);
    EXPECT_EQ(t.handled[0], 63);
    EXPECT_EQ(t.handled[1], 68);
    EXPECT_EQ(t.handled[2], 73);
    EXPECT_EQ(t.handled[3], 0);
    EXPECT_EQ(t.text.at(60), "Loading");
    EXPECT_EQ(t.text.at(61), "Preparing ...");
    EXPECT_EQ(t.text.at(63), "Preparing Alpha...");
    EXPECT_EQ(t.text.at(68), "Preparing Beta...");
    EXPECT_EQ(t.text.at(72), "Preparing Beta...");
    EXPECT_EQ(t.text.at(73), "Finally loaded!");
    EXPECT_EQ(t.next.at(72), 0);
    EXPECT_EQ(t.next.at(73), 1);
    // Nothing is shown for 60 steps, then the opacity rises until step 73.
    EXPECT_EQ(t.alph.at(60), 0);
    EXPECT_DOUBLE_EQ(t.alph.at(61), 0.05);
    EXPECT_GT(t.alph.at(73), t.alph.at(72));
    EXPECT_LT(t.alph.at(74), t.alph.at(73));
    // The bar moves towards a third of its length per level handled.
    EXPECT_DOUBLE_EQ(t.bar.at(61), 2);
    EXPECT_DOUBLE_EQ(t.bar.at(62), 3.8);
    ASSERT_GT(t.left, 74);
    EXPECT_LT(t.alph.at(t.left), 0.05);
    EXPECT_GE(t.alph.at(t.left - 1), 0.05);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(LoaderTest, ASingleFileLevelIsConvertedFirstWithItsUpdatingText)
{
    Folder("A", "Alpha");
    SingleFile("old.zql");
    Create();
    const Trace t = Run(70);
    EXPECT_EQ(t.handled[0], 63);
    EXPECT_EQ(t.handled[1], 68);
    EXPECT_EQ(t.text.at(63), "Updating old... This will take a moment...");
    EXPECT_EQ(t.text.at(68), "Finally loaded!");
    EXPECT_FALSE(FileTestTree::Exists(LoadSave_SaveName("U/old.zql")));
    EXPECT_TRUE(FileTestTree::Exists(LoadSave_SaveName("U/[ZQL] 0/data.zqd")));
}

TEST_F(LoaderTest, WithoutLevelsTheBarRunsFullBeforeTheJokeLine)
{
    Create();
    EXPECT_EQ(Own(OWN_here_are_levels), "0");
    const Trace t = Run(200);
    EXPECT_EQ(t.handled[0], 0);
    // The bar moves towards 470 by a tenth of the gap a step from step 61
    // and passes 440 in step 87, where the joke line replaces "Loading".
    EXPECT_EQ(t.text.at(86), "Loading");
    EXPECT_LE(t.bar.at(86), 440);
    EXPECT_GT(t.bar.at(87), 440);
    EXPECT_NEAR(t.bar.at(87), 470 * (1 - std::pow(0.9, 27)), 1e-9);
    EXPECT_EQ(t.text.at(87), "Finally loaded!");
    EXPECT_EQ(t.next.at(87), 1);
    EXPECT_GT(t.left, 87);
}

TEST_F(LoaderTest, WithOneLevelTheBarStaysEmptyUntilTheLevelIsHandled)
{
    Folder("A", "Alpha");
    Create();
    const Trace t = Run(63);
    EXPECT_EQ(t.bar.at(61), 0);
    EXPECT_EQ(t.bar.at(62), 0);
    EXPECT_DOUBLE_EQ(t.bar.at(63), 47);
    EXPECT_EQ(t.text.at(63), "Finally loaded!");
}

TEST_F(LoaderTest, DrawGuiShowsTheLogoTheTextAndTheBarFromStep61)
{
    Folder("A", "Alpha");
    Folder("B", "Beta");
    Create();
    for (int step = 1; step <= 60; ++step) Step();
    fakes.Clear();
    lxs_Object_obj_load_game_Draw_64(self, self);
    EXPECT_EQ(fakes.Log(), "");
    Step();
    fakes.Clear();
    lxs_Object_obj_load_game_Draw_64(self, self);
    EXPECT_EQ(fakes.Log(),
              "draw_set_colour(1.67772e+07); draw_set_alpha(0.05); "
              "draw_sprite_ext(76, 0, 240, 135, 1.5, 1.5, 0, -1, 0.05); draw_set_font(2); draw_set_halign(1); "
              "draw_set_valign(2); draw_text(240, 258, \"Preparing ...\"); draw_rectangle(5, 260, 7, 265, 0); "
              "draw_set_colour(-1); draw_set_font(-1); draw_set_halign(-1); draw_set_valign(-1); draw_set_alpha(1)");
}

TEST_F(LoaderTest, PreCreateRunsOnlyTheInheritedEvent)
{
    lxs_Object_obj_load_game_PreCreate_0(self, self);
    EXPECT_EQ(fakes.Log(), "event_inherited()");
}

}  // namespace
