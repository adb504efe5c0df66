// The skeleton_ built-ins from a script's side: instance rows answer their
// initial result for an instance without a skeleton and drive the instance's
// own skeleton otherwise; sprite rows fill lists and refuse bitmap sprites
// and missing lists; draw_skeleton_instance names an unknown instance.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "draw/Graphics_Builtins.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Map.h"
#include "physics/Skeleton_Instance.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "support/Builtin_Call.h"
#include "support/Instance_Fixture.h"
#include "support/Values.h"
#include "support/Sprite_Fixture.h"
#include "world/Instance.h"

using builtincall::CallNumbers;
using builtincall::CallValues;

namespace {

const char* kAtlas = "page.png\nsize: 16,16\nsquare\n  xy: 0, 0\n  size: 16, 16\n";
const char* kJson = R"({
 "bones": [{"name": "root"}],
 "slots": [{"name": "box", "bone": "root", "attachment": "box"}],
 "skins": {"default": {"box": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [0,0, 20,0, 20,20, 0,20]}}}},
 "animations": {"turn": {"bones": {"root": {"translate": [{"time": 0}, {"time": 1, "x": 0}]}}},
                "long": {"bones": {"root": {"translate": [{"time": 0}, {"time": 2, "x": 0}]}}}}
})";

struct Lines : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

using testvalue::Str;
RValue Num(double d) { return testvalue::Real(d); }

double Call(const char* name, std::vector<RValue> args, CInstance* self)
{
    RValue r = CallValues(name, args, self);
    const double d = r.Kind() == VALUE_REAL ? r.val : -999;
    RValue_Free(&r);
    for (RValue& a : args) RValue_Free(&a);
    return d;
}

std::string CallText(const char* name, std::vector<RValue> args, CInstance* self)
{
    RValue r = CallValues(name, args, self);
    std::string s = r.Kind() == VALUE_STRING ? RValue_GetStringText(&r) : "<not a string>";
    RValue_Free(&r);
    for (RValue& a : args) RValue_Free(&a);
    return s;
}

std::vector<std::string> ListTexts(int32_t id)
{
    std::vector<std::string> out;
    CDS_List* l = g_DsLists.Get(id);
    for (int32_t i = 0; l && i < l->Size(); ++i) out.push_back(RValue_GetStringText(l->GetItem(i)));
    return out;
}

struct SkeletonBuiltinsTest : InstanceTablesTest {
    void SetUp() override
    {
        InstanceTablesTest::SetUp();
        static const bool once = [] {
            Graphics_RegisterBuiltins();
            return true;
        }();
        (void)once;
        wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        CSprite* s = spritefixture::Add(0, {0, 0, 15, 15}, 0, 0, 1, true);
        s->m_kind = SPRITE_KIND_SKELETON;
        s->m_frameCount = 0x7FFFFFFF;
        CSkeletonSprite* k = new CSkeletonSprite();
        k->m_atlas = spAtlas_create(kAtlas, static_cast<int>(strlen(kAtlas)), "", nullptr);
        k->m_json = spSkeletonJson_create(k->m_atlas);
        k->m_data = spSkeletonJson_readSkeletonData(k->m_json, kJson);
        ASSERT_TRUE(k->IsLoaded()) << k->GetError();
        s->m_skeleton = k;
        spritefixture::Add(1, {0, 0, 15, 15});
        list = DsList_CreateIndex();
    }
    void TearDown() override
    {
        DsList_Destroy(list);
        Error_SetHeadless(wasHeadless);
        InstanceTablesTest::TearDown();
    }
    int32_t list = -1;
    bool wasHeadless = false;
};

}  // namespace

TEST_F(SkeletonBuiltinsTest, AnInstanceWithoutSkeletonGetsTheInitialResults)
{
    CInstance* b = Make(0, 0, 1);
    b->m_imageIndex = 3;
    EXPECT_EQ(Call("skeleton_animation_set", {Str("turn")}, b), 0);
    EXPECT_EQ(Call("skeleton_animation_set_ext", {Str("turn"), Num(0)}, b), -1);
    EXPECT_EQ(Call("skeleton_animation_get_frame", {Num(0)}, b), -1);
    EXPECT_EQ(Call("skeleton_get_num_bounds", {}, b), 0);
    EXPECT_EQ(CallText("skeleton_animation_get", {}, b), "");
    EXPECT_FLOAT_EQ(b->m_imageIndex, 3);
    RValue bounds = CallNumbers("skeleton_get_bounds", {-1}, b);
    ASSERT_NE(RValue_ArrayElementPtr(&bounds, 1), nullptr);
    EXPECT_EQ(RValue_GetReal(RValue_ArrayElementPtr(&bounds, 0)), 0);
    EXPECT_STREQ(RValue_GetStringText(RValue_ArrayElementPtr(&bounds, 1)), "");
    EXPECT_EQ(RValue_ArrayElementPtr(&bounds, 2), nullptr);
    RValue_Free(&bounds);
    // The slot search leaves the list alone for a bitmap sprite.
    DsList_AddInt64(list, 7);
    Call("skeleton_find_slot", {Num(5), Num(5), Num(list)}, b);
    EXPECT_EQ(g_DsLists.Get(list)->Size(), 1);
}

TEST_F(SkeletonBuiltinsTest, InstanceRowsDriveTheInstancesOwnSkeleton)
{
    CInstance* a = Make(100, 100, 0);
    a->m_imageIndex = 12;
    EXPECT_EQ(Call("skeleton_animation_set", {Str("long")}, a), 1);
    EXPECT_FLOAT_EQ(a->m_imageIndex, 0);
    EXPECT_EQ(CallText("skeleton_animation_get", {}, a), "long");
    EXPECT_EQ(Call("skeleton_animation_set", {Str("no such")}, a), 1);
    EXPECT_EQ(CallText("skeleton_animation_get", {}, a), "long");
    EXPECT_FLOAT_EQ(Call("skeleton_animation_get_duration", {Str("long")}, a), 2);
    EXPECT_EQ(CallText("skeleton_attachment_get", {Str("box")}, a), "box");
    EXPECT_EQ(CallText("skeleton_skin_get", {}, a), "default");

    EXPECT_EQ(Call("skeleton_get_num_bounds", {}, a), 1);
    RValue bounds = CallNumbers("skeleton_get_bounds", {0}, a);
    EXPECT_EQ(RValue_GetReal(RValue_ArrayElementPtr(&bounds, 0)), 4);
    EXPECT_STREQ(RValue_GetStringText(RValue_ArrayElementPtr(&bounds, 1)), "box");
    EXPECT_NE(RValue_ArrayElementPtr(&bounds, 9), nullptr);
    RValue_Free(&bounds);

    // The bounding box lies up and right of (100, 100).
    Call("skeleton_find_slot", {Num(110), Num(90), Num(list)}, a);
    EXPECT_EQ(ListTexts(list), std::vector<std::string>{"box"});
    Call("skeleton_find_slot", {Num(50), Num(50), Num(list)}, a);
    EXPECT_TRUE(ListTexts(list).empty());

    const int32_t map = DsMap_NewIndex();
    DsMap_AddStringLocked(map, "keep", "me");
    EXPECT_EQ(Call("skeleton_bone_data_get", {Str("no bone"), Num(map)}, a), 0);
    EXPECT_EQ(DsMap_Get(map)->Size(), 1);
    EXPECT_EQ(Call("skeleton_bone_data_get", {Str("root"), Num(map)}, a), 1);
    EXPECT_GT(DsMap_Get(map)->Size(), 1);
    DsMap_DestroyNested(map);
}

TEST_F(SkeletonBuiltinsTest, SpriteListsFillAndRefuseWhatIsNotThere)
{
    CInstance* a = Make(0, 0, 0);
    EXPECT_EQ(Call("skeleton_animation_list", {Num(0), Num(list)}, a), -1);
    EXPECT_EQ(ListTexts(list).size(), 2u);
    EXPECT_EQ(Call("skeleton_slot_list", {Num(0), Num(list)}, a), -1);
    EXPECT_EQ(ListTexts(list).back(), "box");

    struct Case {
        const char* name;
        double sprite, list;
        const char* text;
    } cases[] = {
        {"skeleton_animation_list", 1, double(list), "skeleton_animation_list: Sprite is not a Skeleton"},
        {"skeleton_skin_list", 1, double(list), "skeleton_skin_list: Sprite is not a Skeleton"},
        {"skeleton_slot_data", 1, double(list), "skeleton_slot_map: Sprite is not a Skeleton"},
        {"skeleton_bone_list", 0, 999, "Data structure with index does not exist."},
    };
    for (const Case& c : cases) {
        Error_SetLast(nullptr);
        Call(c.name, {Num(c.sprite), Num(c.list)}, a);
        EXPECT_NE(std::string(Error_GetLast()).find(c.text), std::string::npos) << c.name << ": " << Error_GetLast();
    }
}

TEST_F(SkeletonBuiltinsTest, DrawSkeletonInstanceNamesAnUnknownInstance)
{
    Lines console;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &console;
    std::vector<RValue> args{Num(123456), Str(""), Str(""), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0),
                             Num(0xFFFFFF), Num(1)};
    Call("draw_skeleton_instance", args, nullptr);
    g_DebugConsole = saved;
    EXPECT_EQ(console.text, "skeleton_draw_instance: could not find specified instance 123456\n");
}
