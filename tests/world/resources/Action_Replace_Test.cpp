// The replace actions through the hooks the shell installs: a sprite or a
// background takes its images from the file and keeps the flags and origin
// the game gave it; a missing asset or file is a run-time error that leaves
// the asset as it was.
#include <string>
#include <vector>

#include "assets/Background_Add.h"
#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "assets/Sprite_Add.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "audio/Sound_Main.h"
#include "runtime/Error_Report.h"
#include "shell/Action_Bridge.h"
#include "support/Backgrounds_Support.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Png_Files.h"
#include "support/Values.h"
#include "world/Action_Builtins.h"
#include "world/Action_Hooks.h"

namespace {

std::string Png(int w, int h)
{
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 255;
    return pngfiles::Encode(w, h, rgba);
}

struct ActionReplaceTest : BackgroundsTest {
    FileTestTree tree;
    void SetUp() override
    {
        BackgroundsTest::SetUp();
        Sprite_FreeAll();
        Action_RegisterBuiltins();
        ActionBridge_Install();
        Error_SetLast(nullptr);
        FileTestTree::Put(tree.game + "four.png", Png(24, 5));
        FileTestTree::Put(tree.game + "dot.png", Png(1, 1));
    }
    void TearDown() override
    {
        Action_SetHooks(nullptr);
        Sprite_FreeAll();
        BackgroundsTest::TearDown();
    }
    void Call(const char* name, double index, const char* file, double images = -1)
    {
        std::vector<RValue> args = {testvalue::Real(index), testvalue::Str(file)};
        if (images >= 0) args.push_back(testvalue::Real(images));
        builtincall::CallValues(name, args);
    }
    std::string TakeError()
    {
        const std::string text = Error_GetLast() ? Error_GetLast() : "";
        Error_SetLast(nullptr);
        return text;
    }
};

TEST_F(ActionReplaceTest, ASpriteTakesTheFilesFramesAndKeepsItsFlagsAndOrigin)
{
    const int32_t index = Sprite_Add("dot.png", 1, false, true, true, false, 5, 7);
    ASSERT_GE(index, 0);
    Call("action_replace_sprite", index, "four.png", 4);
    EXPECT_EQ(TakeError(), "");
    const CSprite* s = Sprite_Get(index);
    EXPECT_EQ(s->m_frameCount, 4);
    EXPECT_EQ(s->m_width, 6);
    EXPECT_EQ(s->m_xOrigin, 5);
    EXPECT_EQ(s->m_yOrigin, 7);
    EXPECT_FALSE(s->m_precise);
    EXPECT_TRUE(s->m_transparent);
    EXPECT_TRUE(s->m_smooth);
}

TEST_F(ActionReplaceTest, ABackgroundTakesTheFilesImageAndKeepsItsFlags)
{
    const int32_t index = Background_Add("dot.png", true, true, false);
    ASSERT_GE(index, 0);
    Call("action_replace_background", index, "four.png");
    EXPECT_EQ(TakeError(), "");
    const CBackground* b = Background_Get(index);
    EXPECT_EQ(b->GetWidth(), 24);
    EXPECT_TRUE(b->GetTransparent());
    EXPECT_TRUE(b->GetSmooth());
    EXPECT_FALSE(b->GetPreload());
}

TEST_F(ActionReplaceTest, AMissingAssetOrFileIsReportedAndChangesNothing)
{
    const int32_t sprite = Sprite_Add("dot.png", 1, true, false, false, true, 0, 0);
    const int32_t background = Background_Add("dot.png", false, false, true);
    struct Case {
        const char* name;
        double index;
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"action_replace_sprite", double(sprite), "missing.png", "File does not exist."},
        {"action_replace_sprite", 999, "four.png", "Trying to replace non-existing resource."},
        {"action_replace_background", double(background), "missing.png", "File does not exist."},
        {"action_replace_background", -1, "four.png", "Trying to replace non-existing resource."},
        {"action_replace_sound", 0, "four.png", "Trying to replace non-existing resource."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.file);
        Call(c.name, c.index, c.file, std::string(c.name) == "action_replace_sprite" ? 1 : -1);
        EXPECT_NE(TakeError().find(c.error), std::string::npos);
    }
    EXPECT_EQ(Sprite_Get(sprite)->m_width, 1);
    EXPECT_EQ(Background_Get(background)->GetWidth(), 1);
}

}  // namespace
