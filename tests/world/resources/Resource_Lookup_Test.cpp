// asset_get_index and asset_get_type over the finders and the constants, and
// the existence and name queries of every built family.
#include "runtime/Constants.h"
#include "assets/Sprite_Class.h"
#include "Resources_Support.h"

using namespace resources_test;
using testvalue::Str;

namespace {

struct LookupTest : ResourcesTest {
    void SetUp() override
    {
        ResourcesTest::SetUp();
        Constant_FreeAll();
        Sprite_ResizeList(3);
        Sprite_SetSlot(2, new CSprite, "thing");
        Object_Add(0, "obj_other", -1);
        Object_Add(1, "thing", -1);
        Room_Add();
    }
    void TearDown() override
    {
        Constant_FreeAll();
        ResourcesTest::TearDown();
    }
    RValue Lookup(const char* builtin, const char* name)
    {
        std::vector<RValue> args{Str(name)};
        RValue r = CallValues(builtin, args);
        RValue_Free(&args[0]);
        return r;
    }
};

}  // namespace

TEST_F(LookupTest, IndexTakesTheFirstKindTypeItsOwnOrder)
{
    // A sprite and an object of one name: the index finds the sprite first,
    // the type asks objects first.
    EXPECT_EQ(Number(Lookup("asset_get_index", "thing")), 2);
    EXPECT_EQ(Number(Lookup("asset_get_type", "thing")), ASSET_TYPE_OBJECT);
    EXPECT_EQ(Number(Lookup("asset_get_index", "obj_other")), 0);
    EXPECT_EQ(Number(Lookup("asset_get_type", "obj_other")), ASSET_TYPE_OBJECT);
    EXPECT_EQ(Number(Lookup("asset_get_type", "__newroom0")), ASSET_TYPE_ROOM);
    EXPECT_EQ(Number(Lookup("asset_get_index", "nothing")), -1);
    EXPECT_EQ(Number(Lookup("asset_get_type", "nothing")), -1);
    EXPECT_TRUE(NothingReported());
}

TEST_F(LookupTest, ConstantsAnswerIndexOnlyExactlyAndFromTheLast)
{
    Constant_AddNumber("c_probe", 255);
    Constant_AddNumber("c_probe", 16711680);  // the later entry hides the earlier
    Constant_AddNumber("c_text", 1);
    RValue text;
    RValue_InitString(&text, "hello");
    Constant_Add("c_text", &text);
    RValue_Free(&text);
    EXPECT_EQ(Number(Lookup("asset_get_index", "c_probe")), 16711680);
    EXPECT_EQ(Text(Lookup("asset_get_index", "c_text")), "hello");
    EXPECT_EQ(Number(Lookup("asset_get_index", "C_PROBE")), -1);
    EXPECT_EQ(Number(Lookup("asset_get_type", "c_probe")), -1);
}

TEST_F(LookupTest, ANumberIsLookedUpByItsPrintedForm)
{
    Constant_AddNumber("7", 70);
    std::vector<RValue> args{testvalue::Real(7)};
    EXPECT_EQ(Number(CallValues("asset_get_index", args)), 70);
}

TEST_F(LookupTest, ExistenceAndNameQueries)
{
    struct Case {
        const char* exists;
        const char* name;
        const char* getName;
        double present;
        const char* presentName;
    };
    const Case cases[] = {
        {"sprite_exists", "sprite_name", "sprite_get_name", 2, "thing"},
        {"object_exists", "object_name", "object_get_name", 1, "thing"},
        {"room_exists", "room_name", "room_get_name", 0, "__newroom0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Number(CallNumbers(c.exists, {c.present})), 1) << c.exists;
        EXPECT_EQ(Text(CallNumbers(c.name, {c.present})), c.presentName) << c.name;
        EXPECT_EQ(Text(CallNumbers(c.getName, {c.present})), c.presentName) << c.getName;
        for (double missing : {-1.0, 1000.0}) {
            EXPECT_EQ(Number(CallNumbers(c.exists, {missing})), 0) << c.exists << missing;
            EXPECT_EQ(Text(CallNumbers(c.name, {missing})), "<undefined>") << c.name << missing;
        }
    }
    // An empty sprite slot is no sprite.
    EXPECT_EQ(Number(CallNumbers("sprite_exists", {0})), 0);
    EXPECT_EQ(Number(CallNumbers("background_exists", {0})), 0);
    EXPECT_EQ(Text(CallNumbers("background_get_name", {-1})), "<undefined>");
    EXPECT_TRUE(NothingReported());
}
