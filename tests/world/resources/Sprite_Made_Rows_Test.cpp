// The sprite rows that make, copy, change and save sprites at run time: their
// answers, the files they read (game folder) and write (save area), and the
// refusals they report for missing sprites, other kinds and frames that live
// on the game's texture pages.
#include <string>
#include <vector>

#include "assets/Sprite_Class.h"
#include "library/async/Async_Requests.h"
#include "library/http/Http_Client.h"
#include "runtime/MemoryManager.h"
#include "support/Png_Files.h"
#include "Resources_Support.h"

using namespace resources_test;
using testvalue::Real;
using testvalue::Str;

namespace {

// 12 x 4: three 4 x 4 frames, red, green and blue, each with a white pixel
// at its top-left corner.
std::vector<uint8_t> StripPixels()
{
    const uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool corner = x % 4 == 0 && y == 0;
            for (int k = 0; k < 3; ++k) rgba.push_back(corner ? 255 : colours[x / 4][k]);
            rgba.push_back(255);
        }
    return rgba;
}

double Call(const char* name, std::vector<RValue> args)
{
    RValue r = CallValues(name, args);
    for (RValue& a : args) RValue_Free(&a);
    const double n = Number(r);
    RValue_Free(&r);
    return n;
}

struct MadeRowsTest : ResourcesTest {
    FileTestTree tree;
    void SetUp() override
    {
        ResourcesTest::SetUp();
        FileTestTree::Put(tree.game + "strip.png", pngfiles::Encode(12, 4, StripPixels()));
        Sprite_ResizeList(3);
        // Slot 0: frames on the game's texture pages; 1: a vector sprite; 2: a skeleton.
        for (int32_t i = 0; i < 3; ++i) {
            CSprite* s = new CSprite;
            s->m_frameCount = i == 2 ? 0x7FFFFFFF : 2;
            s->m_kind = i;
            if (i == 0) {
                s->m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(8));
                s->m_pageEntryCount = 2;
            }
            Sprite_SetSlot(i, s, ("spr" + std::to_string(i)).c_str());
        }
    }
    double AddStrip(double removeBack = 0)
    {
        return Call("sprite_add", {Str("strip.png"), Real(3), Real(removeBack), Real(0), Real(2), Real(1)});
    }
};

}  // namespace

TEST_F(MadeRowsTest, AddAndReplaceReadStripsFromTheGameFolder)
{
    const double index = AddStrip();
    ASSERT_EQ(index, 3);
    EXPECT_EQ(CallNumbers("sprite_get_number", {index}).val, 3);
    EXPECT_EQ(CallNumbers("sprite_get_width", {index}).val, 4);
    EXPECT_EQ(CallNumbers("sprite_get_xoffset", {index}).val, 2);
    EXPECT_EQ(CallNumbers("sprite_get_yoffset", {index}).val, 1);
    EXPECT_EQ(CallNumbers("sprite_get_precise", {index}).val, 0);
    EXPECT_EQ(CallNumbers("sprite_get_preload", {index}).val, 1);
    EXPECT_EQ(CallNumbers("sprite_get_transparent", {index}).val, 0);
    EXPECT_EQ(Text(CallNumbers("sprite_get_name", {index})), "__newsprite3");
    EXPECT_EQ(Call("sprite_add", {Str("missing.png"), Real(1), Real(0), Real(0), Real(0), Real(0)}), -1);
    EXPECT_EQ(Sprite_GetCount(), 4);
    EXPECT_TRUE(NothingReported());

    // sprite_replace keeps the index, asks for precise masks and answers 1 or 0.
    EXPECT_EQ(Call("sprite_replace", {Real(index), Str("strip.png"), Real(1), Real(1), Real(0), Real(0), Real(0)}), 1);
    EXPECT_EQ(CallNumbers("sprite_get_number", {index}).val, 1);
    EXPECT_EQ(CallNumbers("sprite_get_width", {index}).val, 12);
    EXPECT_EQ(CallNumbers("sprite_get_precise", {index}).val, 1);
    EXPECT_EQ(CallNumbers("sprite_get_transparent", {index}).val, 1);
    EXPECT_EQ(Call("sprite_replace", {Real(index), Str("missing.png"), Real(1), Real(1), Real(0), Real(0), Real(0)}), 0);
    EXPECT_EQ(Call("sprite_replace", {Real(9), Str("strip.png"), Real(1), Real(1), Real(0), Real(0), Real(0)}), -1);
    EXPECT_EQ(CallNumbers("sprite_delete", {index}).val, 1);
    EXPECT_EQ(CallNumbers("sprite_delete", {index}).val, -1);
}

TEST_F(MadeRowsTest, AddressesAnswerAnEmptySpriteAtOnce)
{
    // No worker is made: the request ends as failed and is delivered at the
    // next asynchronous stage, leaving the sprite as it was.
    Http_FailNextThreadForTest();
    const double index = Call("sprite_add", {Str("http://127.0.0.1:9/strip.png"), Real(3), Real(0), Real(0), Real(0), Real(0)});
    ASSERT_EQ(index, 3);
    EXPECT_EQ(CallNumbers("sprite_exists", {index}).val, 1);
    EXPECT_EQ(CallNumbers("sprite_get_number", {index}).val, 0);
    EXPECT_EQ(Asset_GetType("__newsprite3"), ASSET_TYPE_SPRITE);
    EXPECT_EQ(Async_RequestCount(), 1);
    for (int i = 0; i < 100 && Async_RequestCount() > 0; ++i) {
        Http_WaitForWorkers(10000);
        Async_Process();
    }
    EXPECT_EQ(Async_RequestCount(), 0);
    EXPECT_EQ(CallNumbers("sprite_get_number", {index}).val, 0);
    // sprite_replace with an address answers 0 at once.
    Http_FailNextThreadForTest();
    EXPECT_EQ(Call("sprite_replace", {Real(index), Str("https://127.0.0.1:9/x.png"), Real(1), Real(0), Real(0), Real(0), Real(0)}), 0);
    for (int i = 0; i < 100 && Async_RequestCount() > 0; ++i) {
        Http_WaitForWorkers(10000);
        Async_Process();
    }
}

TEST_F(MadeRowsTest, SavesWriteFramesAndStripsIntoTheSaveArea)
{
    const double index = AddStrip();
    Call("sprite_save", {Real(index), Real(1), Str("frames/one.png")});
    Call("sprite_save_strip", {Real(index), Str("strip_out.png")});
    const std::vector<uint8_t> strip = StripPixels();
    int w = 0, h = 0;
    const std::vector<uint8_t> one = pngfiles::Read(tree.save + "frames/one.png", &w, &h);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(one[(size_t(y) * 4 + x) * 4 + k], strip[(size_t(y) * 12 + 4 + x) * 4 + k]) << x << "," << y;
    const std::vector<uint8_t> whole = pngfiles::Read(tree.save + "strip_out.png", &w, &h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(whole, strip);

    // Nothing to write: the frames of slot 0 live on the game's pages.
    Call("sprite_save", {Real(0), Real(0), Str("none.png")});
    EXPECT_NE(debug.text.find("sprite_save() failed - no bitmap data available\n"), std::string::npos);
    Call("sprite_save", {Real(index), Real(7), Str("none.png")});
    Call("sprite_save_strip", {Real(0), Str("none.png")});
    EXPECT_NE(debug.text.find("sprite_save_strip() failed - Missing bitmap data\n"), std::string::npos);
    EXPECT_FALSE(FileTestTree::Exists(tree.save + "none.png"));
    Call("sprite_save", {Real(1), Real(0), Str("none.png")});
    EXPECT_TRUE(Reported("sprite_save: not supported for vector sprites"));
    Call("sprite_save_strip", {Real(1), Str("none.png")});
    EXPECT_TRUE(Reported("sprite_save_strip: not supported for vector sprites"));
    Call("sprite_save", {Real(9), Real(0), Str("none.png")});
    EXPECT_TRUE(NothingReported());
}

TEST_F(MadeRowsTest, CopiesRefuseMissingSpritesAndOtherKindsInOrder)
{
    const double made = AddStrip();
    struct Case {
        const char* row;
        double to, from;
        const char* text;
    };
    const Case cases[] = {
        {"sprite_assign", made, 9, "Cannot assign to or from non-existing sprite"},
        {"sprite_assign", 1, 2, "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite"},
        {"sprite_assign", made, 1, "sprite_assign: not supported for vector sprites - source sprite is a vector sprite"},
        {"sprite_assign", 2, made, "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {"sprite_assign", made, 2, "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
        {"sprite_merge", -1, made, "Cannot merge to or from non-existing sprite"},
        {"sprite_merge", 1, made, "sprite_merge: not supported for vector sprites - destination sprite is a vector sprite"},
        {"sprite_merge", made, 2, "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
        {"sprite_merge", 0, made, "sprite_merge() requires the destination sprite to have been duplicated"},
        {"sprite_merge", made, 0, "sprite_merge() requires the source sprite to have been duplicated"},
        {"sprite_set_alpha_from_sprite", 1, made, "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite"},
        {"sprite_set_alpha_from_sprite", made, 1, "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a vector sprite"},
        {"sprite_set_alpha_from_sprite", 0, made, "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated"},
        {"sprite_set_alpha_from_sprite", made, 0, "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(IsUndefined(CallNumbers(c.row, {c.to, c.from})));
        EXPECT_TRUE(Reported(c.text));
        EXPECT_EQ(CallNumbers("sprite_get_number", {made}).val, 3);
    }
    // The ones that go through.
    const double other = AddStrip(1);
    CallNumbers("sprite_merge", {made, other});
    EXPECT_EQ(CallNumbers("sprite_get_number", {made}).val, 6);
    CallNumbers("sprite_assign", {other, made});
    EXPECT_EQ(CallNumbers("sprite_get_number", {other}).val, 6);
    CallNumbers("sprite_set_alpha_from_sprite", {made, other});
    EXPECT_TRUE(NothingReported());
}

TEST_F(MadeRowsTest, DuplicatesAndCapturesAnswerTheirIndex)
{
    const double made = AddStrip();
    const double copy = CallNumbers("sprite_duplicate", {made}).val;
    EXPECT_EQ(copy, made + 1);
    EXPECT_EQ(CallNumbers("sprite_get_number", {copy}).val, 3);
    EXPECT_EQ(CallNumbers("sprite_duplicate", {9}).val, -1);
    struct Refusal {
        double sprite;
        const char* text;
    };
    for (const Refusal& r : {Refusal{1, "sprite_duplicate: not supported for vector sprites"},
                             Refusal{2, "sprite_duplicate: not supported for skeleton based sprites"}}) {
        EXPECT_TRUE(IsUndefined(CallNumbers("sprite_duplicate", {r.sprite})));
        EXPECT_TRUE(Reported(r.text));
    }

    // Without a screen nothing can be grabbed: the new sprite stays empty,
    // and its index is still the answer.
    const double fromScreen = CallNumbers("sprite_create_from_screen", {0, 0, 8, 8, 0, 0, 0, 0}).val;
    EXPECT_EQ(fromScreen, copy + 1);
    EXPECT_EQ(CallNumbers("sprite_exists", {fromScreen}).val, 1);
    EXPECT_EQ(CallNumbers("sprite_get_number", {fromScreen}).val, 0);
    const double fromSurface = CallNumbers("sprite_create_from_surface", {-1, 0, 0, 8, 8, 0, 0, 0, 0}).val;
    EXPECT_EQ(fromSurface, fromScreen + 1);
    CallNumbers("sprite_add_from_screen", {made, 0, 0, 4, 4, 0, 0});
    EXPECT_EQ(CallNumbers("sprite_get_number", {made}).val, 3);
    EXPECT_TRUE(NothingReported());

    struct Case {
        const char* row;
        std::vector<double> args;
        const char* text;
    };
    const Case cases[] = {
        {"sprite_add_from_screen", {1, 0, 0, 4, 4, 0, 0}, "sprite_add_from_screen: not supported with vector sprites"},
        {"sprite_add_from_surface", {1, -1, 0, 0, 4, 4, 0, 0}, "sprite_add_from_surface: not supported with vector sprites"},
        {"sprite_add_from_surface", {0, -1, 0, 0, 4, 4, 0, 0},
         "sprite_add_from_surface() requires the destination sprite to have been duplicated"},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(Real(d));
        RValue r = CallValues(c.row, args);
        RValue_Free(&r);
        EXPECT_TRUE(Reported(c.text)) << c.text;
    }
}
