// The settings file and the account file as the start-up loader reads them,
// on the engine's own ini and file built-ins in a temporary save area: the
// defaults without a file, the two repairs and what they leave on disk, the
// clamps of the loading speed and of the colour channels, and the account
// file created empty and read without changing its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "Startup_Fixture.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/file/LoadSave.h"
#include "library/ini/IniFile.h"
#include "startup/Startup_Settings.h"
#include "support/FileTestTree.h"

namespace {

using namespace bridge;


struct SettingsTest : BridgeTest {
    FileTestTree tree;
    startup::SavedWindow window;

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout(StartupEngineBuiltins());
        fakes.AnswerReal("display_get_width", 1920);
        fakes.AnswerReal("display_get_height", 1080);
    }
    std::string SettingsPath() const { return LoadSave_SaveName("User_data.zqx"); }
    void Read() { startup::Settings_ReadAtStart(self, self, &window); }
    // A key of the settings file on disk, or "absent".
    std::string OnDisk(const char* section, const char* key)
    {
        IniFile ini;
        const std::string text = FileTestTree::Get(SettingsPath());
        ini.ParseText(text.c_str());
        const char* value = ini.ReadText(section, key, nullptr);
        return value ? value : "absent";
    }
};

TEST_F(SettingsTest, WithoutAFileEverySettingTakesItsDefaultAndNothingIsWritten)
{
    Read();
    EXPECT_FALSE(FileTestTree::Exists(SettingsPath()));
    const struct {
        OwnName global;
        const char* value;
    } defaults[] = {{OWN_hex_col, "\"ffffff\""}, {OWN_gamepad_size, "1"},     {OWN_joy_type, "0"},
                    {OWN_resolution, "3"},       {OWN_languaje, "\"Ingl\xC3\xA9s\""}, {OWN_vsync, "1"},
                    {OWN_custom_cursor, "1"},    {OWN_show_cursor, "1"},      {OWN_touch_controls, "0"},
                    {OWN_hide_particles, "0"},   {OWN_fx_volume, "1"},        {OWN_mus_volume, "1"},
                    {OWN_gen_volume, "1"},       {OWN_force_cpu, "5"},        {OWN_prec_data, "1"}};
    for (const auto& d : defaults) EXPECT_EQ(Global(d.global), d.value) << g_Variables[d.global].name;
    // A 480 by 270 window centred on the display.
    EXPECT_EQ(window.x, 720);
    EXPECT_EQ(window.y, 405);
    EXPECT_EQ(window.width, 480);
    EXPECT_EQ(window.height, 270);
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(SettingsTest, TheOlderColourSectionBecomesTheColourTextAndIsDeleted)
{
    const struct {
        const char* section;
        const char* colour;
    } cases[] = {
        {"[player_color]\r\nhue=\"0.000000\"\r\nsaturation=\"0.000000\"\r\nvalue=\"255.000000\"\r\n", "ffffff"},
        {"[player_color]\r\nred=\"255\"\r\ngreen=\"0\"\r\nblue=\"16\"\r\n", "ff0010"},
        // A channel outside 0..255 is held to it: the text stays six digits.
        {"[player_color]\r\nred=\"300\"\r\ngreen=\"-4\"\r\nblue=\"9\"\r\n", "ff0009"},
        // Without channel keys the colour of hue, saturation and value.
        {"[player_color]\r\nhue=\"0\"\r\nsaturation=\"255\"\r\nvalue=\"255\"\r\n", "ff0000"},
    };
    for (const auto& c : cases) {
        FileTestTree::Put(SettingsPath(), std::string(c.section) + "[player_options]\r\ncolor=\"000000\"\r\n");
        Read();
        EXPECT_EQ(Global(OWN_hex_col), "\"" + std::string(c.colour) + "\"") << c.section;
        EXPECT_EQ(FileTestTree::Get(SettingsPath()), "[player_options]\r\ncolor=\"" + std::string(c.colour) + "\"\r\n")
            << c.section;
    }
}

TEST_F(SettingsTest, TheObsoleteSkinKeyIsRemovedAndTheOtherSettingsAreReadAndKept)
{
    const std::string file = "[game_settings]\r\nlanguaje=\"Espa\xC3\xB1ol\"\r\nspr_player=\"2.000000\"\r\n"
                             "fx_volume=\"0.250000\"\r\nresolution=\"2.500000\"\r\nprec_data=\"0\"\r\n"
                             "[player_options]\r\ncolor=\"12ab00\"\r\n"
                             "[window_data]\r\nx=\"10.000000\"\r\ny=\"20.000000\"\r\nwidth=\"300.000000\"\r\n"
                             "height=\"200.000000\"\r\n";
    FileTestTree::Put(SettingsPath(), file);
    Read();
    EXPECT_EQ(Global(OWN_languaje), "\"Espa\xC3\xB1ol\"");
    EXPECT_EQ(Global(OWN_fx_volume), "0.25");
    EXPECT_EQ(Global(OWN_resolution), "2.5");
    EXPECT_EQ(Global(OWN_prec_data), "0");
    EXPECT_EQ(Global(OWN_hex_col), "\"12ab00\"");
    // The stored rectangle as it is: clamping is the loader's, in memory.
    EXPECT_EQ(window.x, 10);
    EXPECT_EQ(window.y, 20);
    EXPECT_EQ(window.width, 300);
    EXPECT_EQ(window.height, 200);
    EXPECT_EQ(OnDisk("game_settings", "spr_player"), "absent");
    for (const char* key : {"languaje", "fx_volume", "resolution", "prec_data"}) {
        IniFile before;
        before.ParseText(file.c_str());
        EXPECT_EQ(OnDisk("game_settings", key), before.ReadText("game_settings", key, "")) << key;
    }
    EXPECT_EQ(OnDisk("window_data", "width"), "300.000000");
    EXPECT_EQ(OnDisk("player_options", "color"), "12ab00");

    // Nothing left to repair: the file is read and not written again.
    const auto written = std::filesystem::last_write_time(SettingsPath());
    const std::string after = FileTestTree::Get(SettingsPath());
    std::filesystem::last_write_time(SettingsPath(), written - std::chrono::hours(1));
    Read();
    EXPECT_EQ(FileTestTree::Get(SettingsPath()), after);
    EXPECT_EQ(std::filesystem::last_write_time(SettingsPath()), written - std::chrono::hours(1));
}

TEST_F(SettingsTest, TheLoadingSpeedIsHeldToOneToFifty)
{
    const struct {
        const char* stored;
        const char* used;
    } cases[] = {{"-1", "1"}, {"0", "1"}, {"not a number", "1"}, {"12", "12"}, {"80", "50"}};
    for (const auto& c : cases) {
        FileTestTree::Put(SettingsPath(), "[game_settings]\r\nforce_cpu=\"" + std::string(c.stored) + "\"\r\n");
        Read();
        EXPECT_EQ(Global(OWN_force_cpu), c.used) << c.stored;
    }
}

struct AccountTest : SettingsTest {
    std::string AccountPath() const { return LoadSave_SaveName("User_account.zqx"); }
    void PutAccount(const std::string& plain)
    {
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        ASSERT_TRUE(Cipher_EncipherToFile("User_account.zqx", bytes.data(), bytes.size(), Cipher_Setting().accountKey));
    }
};

TEST_F(AccountTest, AMissingAccountFileIsCreatedEmptyAndReadsSkinZero)
{
    Global_SetReal(OWN_spr_player, 3);
    startup::Account_ReadAtStart(self, self);
    ASSERT_TRUE(FileTestTree::Exists(AccountPath()));
    EXPECT_EQ(FileTestTree::Get(AccountPath()), "");
    EXPECT_EQ(Global(OWN_spr_player), "0");
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(AccountTest, TheSkinIsReadWithTheAccountKeyAndTheFileKeepsItsBytes)
{
    const struct {
        const char* stored;
        const char* skin;
    } cases[] = {{"2.000000", "2"}, {"3", "3"}, {"4", "0"}, {"-1", "0"}, {"1.5", "0"}, {"skin", "0"}};
    for (const auto& c : cases) {
        PutAccount("[Account]\r\nuser=\"someone\"\r\n[Player]\r\nspr_player=\"" + std::string(c.stored) + "\"\r\n");
        const std::string before = FileTestTree::Get(AccountPath());
        ASSERT_EQ(before.find("spr_player"), std::string::npos);
        startup::Account_ReadAtStart(self, self);
        EXPECT_EQ(Global(OWN_spr_player), c.skin) << c.stored;
        EXPECT_EQ(FileTestTree::Get(AccountPath()), before) << c.stored;
    }
    // Under another key the text is not an ini file: the default.
    CipherSetting other = Cipher_Setting();
    other.accountKey = Cipher_Setting().levelKeys[2];
    Cipher_SetSetting(&other);
    PutAccount("[Player]\r\nspr_player=\"2\"\r\n");
    Cipher_SetSetting(nullptr);
    startup::Account_ReadAtStart(self, self);
    EXPECT_EQ(Global(OWN_spr_player), "0");
}

}  // namespace
