// The texture built-ins: ids and issued page entries told apart, the size
// shares and texture coordinates they answer, the sampler switches and the
// global texture scale's power-of-two check.
#include "SpriteDrawFixture.h"
#include "render/StateManagerM.h"
#include "render/TexturesM.h"
#include "runtime/Array_Ref.h"

namespace {
RValue Real(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}
RValue Ptr(void* p)
{
    RValue v;
    RValue_InitPtr(&v, p);
    return v;
}
std::vector<double> Numbers(RValue r)
{
    std::vector<double> out;
    for (int i = 0; const RValue* e = RValue_ArrayElementPtr(&r, i); ++i) out.push_back(e->val);
    RValue_Free(&r);
    return out;
}
double Number(RValue r)
{
    const double d = r.val;
    RValue_Free(&r);
    return d;
}
}  // namespace

TEST_F(SpriteDrawTest, TextureQueriesTellIdsFromIssuedEntries)
{
    const uint32_t cropped = Put(Entry(20, 4, 10, 12, 3, 2, 10, 12, 16, 16, page));
    const int32_t spr = AddSprite("spr_tq", 1, 16, 16, 0, 0, 12, SPRITE_KIND_BITMAP, {cropped});
    RValue handle = Call("sprite_get_texture", {Real(spr), Real(0)});
    ASSERT_EQ(handle.Kind(), uint32_t(VALUE_PTR));
    void* entry = handle.ptr;

    EXPECT_EQ(Numbers(Call("texture_get_uvs", {Real(-1)})), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(Numbers(Call("texture_get_uvs", {Ptr(entry)})),
              (std::vector<double>{20 / 64.0, 4 / 64.0, 30 / 64.0, 16 / 64.0, 3, 2, 10 / 16.0, 12 / 16.0}));
    struct Case {
        const char* name;
        RValue arg;
        double want;
    } cases[] = {
        {"texture_exists", Real(page), 1},
        {"texture_exists", Real(page + 1), 0},
        {"texture_exists", Ptr(entry), 0},
        {"texture_get_width", Real(page), 1},
        {"texture_get_width", Real(page + 1), 1},
        {"texture_get_width", Ptr(entry), 10 / 64.0},
        {"texture_get_height", Ptr(entry), 12 / 64.0},
        // A made-up pointer names nothing and is never read.
        {"texture_get_width", Ptr(reinterpret_cast<void*>(uintptr_t(0x7fff1234))), 1},
    };
    for (Case& c : cases) EXPECT_DOUBLE_EQ(Number(Call(c.name, {c.arg})), c.want) << c.name;
}

TEST_F(SpriteDrawTest, SamplerSwitchesReachTheirStagesOnly)
{
    Call("texture_set_interpolation", {Real(1)});
    EXPECT_TRUE(GR_GetTextureInterpolation());
    Call("texture_set_interpolation_ext", {Real(9), Real(0)});
    EXPECT_TRUE(GR_GetTextureInterpolation()) << "stages above 7 are ignored";
    Call("texture_set_interpolation", {Real(0)});
    EXPECT_FALSE(GR_GetTextureInterpolation());
    Call("texture_set_repeat", {Real(1)});
    EXPECT_TRUE(GR_GetTextureRepeat());
    Call("texture_set_repeat", {Real(0)});
    EXPECT_FALSE(GR_GetTextureRepeat());
}

TEST_F(SpriteDrawTest, GlobalScaleTakesPositivePowersOfTwoOnly)
{
    for (double bad : {3.0, 0.0, -2.0}) {
        ScriptErrors().clear();
        Call("texture_global_scale", {Real(bad)});
        ASSERT_EQ(ScriptErrors().size(), 1u) << bad;
        EXPECT_EQ(ScriptErrors()[0],
                  "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    }
    ScriptErrors().clear();
    Call("texture_global_scale", {Real(4)});
    EXPECT_TRUE(ScriptErrors().empty());
    Call("texture_global_scale", {Real(1)});
}
