// Prefetch and flush from scripts: what each asset kind answers and reports,
// the array walk that stops at a vector sprite, texture groups by name, the
// ready flag a flush clears, and the background rows of the resource family.
#include "SpriteDrawFixture.h"
#include "assets/Background_AssetBuiltins.h"
#include "assets/Background_Main.h"
#include "assets/Texture_GroupBuiltins.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "runtime/Array_Ref.h"

namespace {

RValue Real(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}
RValue Text(const char* s)
{
    RValue v;
    RValue_InitString(&v, s);
    return v;
}

struct TexturePrefetchTest : SpriteDrawTest {
    LineConsole debug;
    tagIConsole* savedDebug = nullptr;
    void SetUp() override
    {
        SpriteDrawTest::SetUp();
        savedDebug = g_DebugConsole;
        g_DebugConsole = &debug;
    }
    void TearDown() override
    {
        g_DebugConsole = savedDebug;
        Background_FreeAll();
        SpriteDrawTest::TearDown();
    }
    double Run(PFUNC_BUILTIN routine, std::vector<RValue> args)
    {
        RValue r;
        RValue_InitReal(&r, -999);
        routine(r, self, nullptr, int(args.size()), args.data());
        const double d = r.Kind() == VALUE_REAL ? r.val : -998;
        RValue_Free(&r);
        for (RValue& a : args) RValue_Free(&a);
        return d;
    }
    bool Ready(int32_t id) { return (Texture_GetD3DTexture(id)->flags & kTexReady) != 0; }
};

}  // namespace

TEST_F(TexturePrefetchTest, SingleAssetsAnswerByKind)
{
    const int32_t bitmap = AddSprite("spr_a", 2, 8, 8, 0, 0, 4);
    const int32_t vector = AddSprite("spr_v", 1, 8, 8, 0, 0, 4, SPRITE_KIND_VECTOR);
    struct Case {
        PFUNC_BUILTIN routine;
        double index, want;
        const char* line;
    } cases[] = {
        {F_SpritePrefetch, 7, 0, "sprite_prefetch: Sprite id 7 not found\n"},
        {F_SpritePrefetch, double(vector), -1, "sprite_prefetch: not supported for vector sprites (sprite id 1)\n"},
        {F_SpritePrefetch, double(bitmap), 0, ""},
        {F_SpriteFlush, 7, 0, "sprite_flush: Sprite id 7 not found\n"},
        {F_BackgroundPrefetch, 3, 0, "background_prefetch: Background id 3 not found\n"},
        {F_BackgroundFlush, 3, 0, "background_flush: Background id 3 not found\n"},
    };
    for (const Case& c : cases) {
        debug.text.clear();
        EXPECT_EQ(Run(c.routine, {Real(c.index)}), c.want) << c.line;
        EXPECT_EQ(debug.text, c.line);
    }
}

TEST_F(TexturePrefetchTest, FlushClearsReadyUntilPrefetchedAgain)
{
    const int32_t bitmap = AddSprite("spr_a", 1, 8, 8, 0, 0, 4);
    Run(F_SpritePrefetch, {Real(bitmap)});
    EXPECT_EQ(Run(F_TextureIsReady, {Real(page)}), 1);
    EXPECT_EQ(Run(F_SpriteFlush, {Real(bitmap)}), 0);
    EXPECT_EQ(Run(F_TextureIsReady, {Real(page)}), 0);
    EXPECT_EQ(Run(F_TexturePrefetch, {Real(page)}), -1);
    EXPECT_EQ(Run(F_TextureIsReady, {Real(page)}), 1);
    EXPECT_EQ(Run(F_TextureFlush, {Real(page)}), -1);
    EXPECT_EQ(Run(F_TextureIsReady, {Real(page)}), 0);
    EXPECT_EQ(Run(F_TextureIsReady, {Real(page + 50)}), 0);
}

TEST_F(TexturePrefetchTest, ArrayWalkReportsEntriesAndStopsAtAVectorSprite)
{
    const int32_t first = AddSprite("spr_a", 1, 8, 8, 0, 0, 4);
    const int32_t vector = AddSprite("spr_v", 1, 8, 8, 0, 0, 4, SPRITE_KIND_VECTOR);
    const int32_t second = AddSprite("spr_b", 1, 8, 8, 0, 0, 4);
    (void)second;
    RValue list;
    RValue_InitUnset(&list);
    RValue_SetUndefined(&list);
    const RValue items[] = {Real(first), Text("x"), Real(99), Real(vector), Real(second)};
    for (int i = 4; i >= 0; --i) RValue_SetArrayElement(&list, &items[i], i);
    for (RValue v : items) RValue_Free(&v);
    EXPECT_EQ(Run(F_SpritePrefetchMulti, {list}), -1);
    EXPECT_EQ(debug.text, "sprite_prefetch_multi: array entry 1 has wrong type\n"
                          "sprite_prefetch_multi: Sprite id 99 not found\n"
                          "sprite_prefetch_multi: not supported for vector sprites (sprite id 1)\n");
    debug.text.clear();
    EXPECT_EQ(Run(F_SpritePrefetchMulti, {Real(3)}), -1);
    RValue grid;
    RValue_InitUnset(&grid);
    RValue_SetUndefined(&grid);
    const RValue one = Real(1);
    RValue_SetArrayElement(&grid, &one, 1 * ARRAY_ROW_STRIDE + 0);
    EXPECT_EQ(Run(F_BackgroundPrefetchMulti, {grid}), -1);
    EXPECT_EQ(debug.text, "sprite_prefetch_multi: parameter should be array of sprite indices\n"
                          "background_prefetch_multi: array parameter invalid\n");
}

TEST_F(TexturePrefetchTest, UnknownGroupsAreReportedOrEmpty)
{
    EXPECT_EQ(Run(F_TextureFlush, {Text("nope")}), -1);
    EXPECT_EQ(debug.text, "texture_flush(): Texture group nope not found\n");
    RValue r;
    RValue_InitUnset(&r);
    RValue_SetUndefined(&r);
    RValue arg = Text("nope");
    F_TextureGroupGetSprites(r, self, nullptr, 1, &arg);
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(RValue_ArrayElementPtr(&r, 0), nullptr);
    RValue_Free(&r);
    RValue_Free(&arg);
}

TEST_F(TexturePrefetchTest, BackgroundRowsMakeOneBackgroundEachAndReportWhatIsMissing)
{
    ASSERT_TRUE(Background_ResizeList(0));
    EXPECT_EQ(Run(F_BackgroundGetSmooth, {Real(0)}), -1);
    EXPECT_EQ(Run(F_BackgroundGetWidth, {Real(0)}), -1);
    const double gradient = Run(F_BackgroundCreateGradient, {Real(16), Real(8), Real(0), Real(0xFFFFFF), Real(0)});
    EXPECT_EQ(gradient, 0);
    EXPECT_EQ(Background_GetCount(), 1);
    EXPECT_EQ(Run(F_BackgroundGetWidth, {Real(gradient)}), 16);
    EXPECT_EQ(Run(F_BackgroundGetPreload, {Real(gradient)}), 1);
    const double colour = Run(F_BackgroundCreateColour, {Real(4), Real(4), Real(0xFF)});
    EXPECT_EQ(colour, 1);
    EXPECT_EQ(Run(F_BackgroundDuplicate, {Real(colour)}), 2);
    EXPECT_EQ(Run(F_BackgroundDelete, {Real(2)}), 1);
    struct Case {
        PFUNC_BUILTIN routine;
        double want;
        const char* text;
    } cases[] = {
        {F_BackgroundDuplicate, -1, "Trying to duplicate non-existing background."},
        {F_BackgroundDelete, 0, "Trying to delete non-existing background."},
    };
    for (const Case& c : cases) {
        ClearErrors();
        EXPECT_EQ(Run(c.routine, {Real(2)}), c.want);
        EXPECT_NE(LastError().find(c.text), std::string::npos) << LastError();
    }
    EXPECT_EQ(Run(F_BackgroundUnsupported, {Text("x")}), -1);
    EXPECT_EQ(debug.text, "unsupported function");
}
