// sprite_get_uvs and sprite_get_texture, and the page-entry values handed to
// scripts: only a value the engine issued turns back into an entry.
#include "SpriteDrawFixture.h"
#include "render/Texture_QuadHandles.h"
#include "runtime/Array_Ref.h"

namespace {
std::vector<double> Numbers(RValue& r)
{
    std::vector<double> out;
    if (r.Kind() != VALUE_ARRAY) return out;
    for (int i = 0;; ++i) {
        const RValue* e = RValue_ArrayElementPtr(&r, i);
        if (!e) break;
        out.push_back(e->val);
    }
    return out;
}
RValue Real(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}
}  // namespace

TEST_F(SpriteDrawTest, UVsDescribeTheFramesPlaceOnItsPage)
{
    const uint32_t cropped = Put(Entry(20, 4, 10, 12, 3, 2, 10, 12, 16, 16, page));
    const int32_t spr = AddSprite("spr_uv", 2, 16, 16, 0, 0, 12, SPRITE_KIND_BITMAP, {cropped, cropped});
    const int32_t empty = AddSprite("spr_empty", 0, 16, 16, 0, 0, 0);
    const int32_t vec = AddSprite("spr_vec", 1, 16, 16, 0, 0, 0, SPRITE_KIND_VECTOR);
    RValue r = Call("sprite_get_uvs", {Real(spr), Real(-1)});
    const std::vector<double> want = {20 / 64.0, 4 / 64.0, 30 / 64.0, 16 / 64.0, 3, 2, 10 / 16.0, 12 / 16.0};
    EXPECT_EQ(Numbers(r), want);
    RValue_Free(&r);
    r = Call("sprite_get_uvs", {Real(empty), Real(0)});
    EXPECT_EQ(Numbers(r), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    RValue_Free(&r);
    r = Call("sprite_get_uvs", {Real(vec), Real(0)});
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_NE(LastError().find("sprite_get_uvs: not supported for vector sprites"), std::string::npos);
    RValue_Free(&r);
    ClearErrors();
    r = Call("sprite_get_uvs", {Real(99), Real(0)});
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_NE(LastError().find("Trying to get texture from non-existing sprite."), std::string::npos);
    RValue_Free(&r);
}

TEST_F(SpriteDrawTest, TextureValuesComeBackOnlyAsTheEntriesIssued)
{
    const int32_t spr = AddSprite("spr_tex", 3, 16, 16, 0, 0, 12);
    const int32_t skel = AddSprite("spr_skel", 1, 16, 16, 0, 0, 0, SPRITE_KIND_SKELETON);
    RValue r = Call("sprite_get_texture", {Real(spr), Real(4)});
    ASSERT_EQ(r.Kind(), uint32_t(VALUE_PTR));
    const uintptr_t value = reinterpret_cast<uintptr_t>(r.ptr);
    RValue_Free(&r);
    TexturePageEntry* frame1 = At(Sprite_Get(spr)->m_pageEntries[1]);
    EXPECT_EQ(TPE_FromValue(value), frame1) << "sub-image 4 of 3 frames is frame 1";

    const struct {
        const char* what;
        uintptr_t value;
    } refused[] = {
        {"zero", 0},
        {"inside the issued entry", value + 2},
        {"an entry never handed out", reinterpret_cast<uintptr_t>(At(Sprite_Get(spr)->m_pageEntries[2]))},
        {"a made-up number", 12345},
    };
    for (const auto& c : refused) EXPECT_EQ(TPE_FromValue(c.value), nullptr) << c.what;

    TPE_Revoke(frame1);
    EXPECT_EQ(TPE_FromValue(value), nullptr) << "revoked";
    r = Call("sprite_get_texture", {Real(spr), Real(1)});
    EXPECT_EQ(TPE_FromValue(reinterpret_cast<uintptr_t>(r.ptr)), frame1) << "issued again";
    RValue_Free(&r);
    TPE_RevokeAll();
    EXPECT_EQ(TPE_FromValue(value), nullptr) << "all revoked";

    r = Call("sprite_get_texture", {Real(skel), Real(0)});
    EXPECT_EQ(r.val, -1.0);
    EXPECT_NE(LastError().find("sprite_get_texture: not supported for skeleton based sprites"), std::string::npos);
    RValue_Free(&r);
}
