// The resource family's registration: the rows of each kind of game in their
// order with their counts and flags, and the font rows answering with their
// own routines.
#include <gtest/gtest.h>

#include <string>

#include "assets/Font_Builtins.h"
#include "gamedata/Game_Header.h"
#include "runtime/Function_Registry.h"
#include "world/Resource_Builtins.h"

namespace {

struct ResourceFontRowsTest : ::testing::Test {
    void TearDown() override
    {
        Function_FreeAll();
        g_GameHeader.version2 = false;
    }
    // Registers the family alone into an empty table.
    void Register(bool version2)
    {
        Function_FreeAll();
        g_GameHeader.version2 = version2;
        Resource_RegisterBuiltins();
    }
    std::string Name(int32_t i)
    {
        const BuiltinFunctionEntry* e = nullptr;
        Function_GetInfo(i, &e, nullptr, nullptr, nullptr);
        return e ? e->name : "";
    }
};

}  // namespace

TEST_F(ResourceFontRowsTest, RowsOfEachKindOfGame)
{
    const struct {
        bool version2;
        int32_t count;
        const char* present;
        const char* absent;
    } games[] = {{true, 209, "room_get_camera", "room_set_view"}, {false, 197, "object_get_depth", "texture_flush"}};
    for (const auto& g : games) {
        SCOPED_TRACE(g.version2);
        Register(g.version2);
        EXPECT_EQ(g_BuiltinFunctionCount, g.count);
        EXPECT_EQ(Name(0), "sprite_name");
        EXPECT_EQ(Name(g.count - 1), "asset_get_type");
        int32_t id = -1;
        EXPECT_TRUE(Function_Find(g.present, &id));
        EXPECT_FALSE(Function_Find(g.absent, &id));
    }
}

TEST_F(ResourceFontRowsTest, FontRowsInTheirOrderWithTheirRoutines)
{
    Register(true);
    const struct {
        const char* name;
        PFUNC_BUILTIN routine;
        int32_t count;
        uint8_t flag;
    } rows[] = {
        {"font_name", F_FontGetName, 1, 0},
        {"font_exists", F_FontExists, 1, 0},
        {"font_get_name", F_FontGetName, 1, 0},
        {"font_get_fontname", F_FontGetFontName, 1, 0},
        {"font_get_size", F_FontGetSize, 1, 0},
        {"font_get_bold", F_FontGetBold, 1, 0},
        {"font_get_italic", F_FontGetItalic, 1, 0},
        {"font_get_first", F_FontGetFirst, 1, 0},
        {"font_get_last", F_FontGetLast, 1, 0},
        {"font_add_enable_aa", F_FontAddEnableAA, 1, 1},
        {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0, 1},
        {"font_add", F_FontAdd, 6, 1},
        {"font_add_sprite", F_FontAddSprite, 4, 1},
        {"font_add_sprite_ext", F_FontAddSpriteExt, 4, 1},
        {"font_replace_sprite", F_FontReplaceSprite, 5, 1},
        {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, 1},
        {"font_delete", F_FontDelete, 1, 1},
        {"font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1, 1},
        {"font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0, 1},
    };
    int32_t first = -1;
    ASSERT_TRUE(Function_Find("font_name", &first));
    EXPECT_EQ(Name(first - 1), "audio_delete");
    for (size_t i = 0; i < std::size(rows); ++i) {
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = -2;
        uint8_t flag = 9;
        Function_GetInfo(first + int32_t(i), nullptr, &routine, &count, &flag);
        EXPECT_EQ(Name(first + int32_t(i)), rows[i].name);
        EXPECT_EQ(routine, rows[i].routine) << rows[i].name;
        EXPECT_EQ(count, rows[i].count) << rows[i].name;
        EXPECT_EQ(flag, rows[i].flag) << rows[i].name;
    }
    EXPECT_EQ(Name(first + int32_t(std::size(rows))), "script_exists");
}
