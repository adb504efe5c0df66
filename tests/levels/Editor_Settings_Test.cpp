// The editor's settings read from the player's settings file: defaults for
// missing keys and the repairs of grid size, test count and path quality.
#include <gtest/gtest.h>

#include <string>

#include "editor/Editor_Settings.h"
#include "support/FileTestTree.h"

namespace {

struct EditorSettingsTest : ::testing::Test {
    FileTestTree tree;
    void Settings(const std::string& lines)
    {
        FileTestTree::Put(tree.save + "User_data.zqx", "[editor_settings]\r\n" + lines);
    }
};

TEST_F(EditorSettingsTest, RepairsTheThreeSettingsThatHaveBounds)
{
    const struct {
        const char* line;
        double grid, tests, quality;
    } cases[] = {
        {"", 16, 500, 1},
        {"grid_size=4\r\n", 8, 500, 1},
        {"grid_size=100\r\n", 64, 500, 1},
        {"grid_size=\"abc\"\r\n", 8, 500, 1},  // no number reads as 0
        {"grid_size=24.5\r\n", 24.5, 500, 1},
        {"test_nmb=812\r\n", 16, 500, 1},
        {"test_nmb=-3\r\n", 16, 0, 1},
        {"test_nmb=37.4\r\n", 16, 37, 1},
        {"test_nmb=2.5\r\n", 16, 2, 1},  // half to even
        {"test_nmb=3.5\r\n", 16, 4, 1},
        {"path_quality=0\r\n", 16, 500, 1},
        {"path_quality=0.5\r\n", 16, 500, 1},
        {"path_quality=3\r\n", 16, 500, 3},
    };
    for (const auto& c : cases) {
        Settings(c.line);
        const EditorSettings s = EditorSettings_Read(0);
        EXPECT_EQ(s.grid_size, c.grid) << c.line;
        EXPECT_EQ(s.test_nmb, c.tests) << c.line;
        EXPECT_EQ(s.path_quality, c.quality) << c.line;
    }
}

TEST_F(EditorSettingsTest, DefaultsAndValuesTakenAsRead)
{
    // No settings file at all: every default, desktop or touch.
    EditorSettings s = EditorSettings_Read(0);
    EXPECT_EQ(s.al_grd, 0.5);
    EXPECT_EQ(s.draw_test_path, 1);
    EXPECT_EQ(s.prev_obj, 1);
    EXPECT_EQ(s.decimal_nmb, 1);
    EXPECT_EQ(s.editor_quality, 1);
    EXPECT_EQ(EditorSettings_Read(EDITOR_OS_IOS).editor_quality, 0.75);
    EXPECT_EQ(EditorSettings_Read(EDITOR_OS_ANDROID).editor_quality, 0.75);

    Settings("grd_hcolor=300\r\nal_grd=7\r\nscroll_zm=1\r\nmove_wasd=1\r\nldm=1\r\ndecimal_nmb=3\r\neditor_quality=0.5\r\n");
    s = EditorSettings_Read(EDITOR_OS_ANDROID);
    EXPECT_EQ(s.grd_hcolor, 300);  // only the three above are repaired
    EXPECT_EQ(s.al_grd, 7);
    EXPECT_EQ(s.scroll_zm, 1);
    EXPECT_EQ(s.move_wasd, 1);
    EXPECT_EQ(s.ldm, 1);
    EXPECT_EQ(s.decimal_nmb, 3);
    EXPECT_EQ(s.editor_quality, 0.5);
    // Reading leaves the file as it was.
    EXPECT_EQ(FileTestTree::Get(tree.save + "User_data.zqx").substr(0, 17), "[editor_settings]");
}

}  // namespace
