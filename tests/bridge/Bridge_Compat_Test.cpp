// The room actions, the start-up tables and instance creation at an object's
// default depth.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "runtime/Array_Ref.h"

namespace {

using bridge::OWN___objectDepths;
using bridge::OWN___objectID2Depth;
using bridge::OWN___objectNames;
using bridge::OWN___part_emit;
using bridge::OWN___part_type;

struct CompatTest : BridgeTest {
    // Object indices asset_get_index answers; other names are no asset.
    std::map<std::string, double> assets = {{"obj_player", 1}, {"obj_block", 0}, {"obj_camera", 24},
                                            {"obj_display_controller", 23}, {"obj_pixel_walk", 36},
                                            {"obj_color", 48}};

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
        fakes.answers["@@NewLXSArray@@"] = [](RValue& r, int, RValue*) { ReturnRealArray(r, 0, nullptr); };
        fakes.answers["asset_get_index"] = [this](RValue& r, int, RValue* args) {
            const char* name = RValue_GetStringText(&args[0]);
            const auto it = assets.find(name ? name : "");
            RValue_InitReal(&r, it == assets.end() ? -1 : it->second);
        };
        fakes.AnswerReal("instance_create_depth", 100123);
    }
};

TEST_F(CompatTest, RoomActionsCallTheirBuiltInsAndAnswerZero)
{
    const struct {
        PFUNC_SCRIPT script;
        const char* log;
    } cases[] = {
        {lxs_Script_action_current_room, "room_restart()"},
        {lxs_Script_action_end_game, "game_end()"},
        {lxs_Script_action_next_room, "room_goto_next()"},
        {lxs_Script_action_previous_room, "room_goto_previous()"},
        {lxs_Script___init_view, ""},
    };
    for (const auto& c : cases) {
        fakes.Clear();
        EXPECT_EQ(RunScript(c.script, {}), "0");
        EXPECT_EQ(fakes.Log(), c.log);
    }
}

TEST_F(CompatTest, InitActionLeavesSixteenMinusOnesInBothArrays)
{
    lxs_GlobalScript_0(self, self);
    for (auto array : {OWN___part_emit, OWN___part_type}) {
        EXPECT_EQ(GlobalLength(array), 16);
        for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(GlobalElement(array, i), "-1") << i;
    }
}

TEST_F(CompatTest, InitGlobalForcesTheDrawDepthAndSetsBlack)
{
    fakes.Clear();
    lxs_GlobalScript_1(self, self);
    EXPECT_EQ(fakes.Log(), "layer_force_draw_depth(true, 0); draw_set_colour(0)");
}

TEST_F(CompatTest, DepthTablesHoldEveryRowAndSkipNamesThatAreNoAssets)
{
    lxs_GlobalScript_2(self, self);
    EXPECT_EQ(GlobalLength(OWN___objectDepths), 21);
    EXPECT_EQ(GlobalElement(OWN___objectNames, 0), "\"obj_player\"");
    EXPECT_EQ(GlobalElement(OWN___objectDepths, 0), "-10");
    EXPECT_EQ(GlobalElement(OWN___objectNames, 20), "\"obj_color_change\"");
    EXPECT_EQ(GlobalElement(OWN___objectDepths, 11), "999");
    // By object index, for the listed objects that are assets; the gaps read 0.
    const struct {
        int32_t object;
        const char* depth;
    } cases[] = {{1, "-10"}, {0, "0"}, {24, "999"}, {23, "0"}, {36, "4"}, {48, "0"}, {10, "0"}};
    for (const auto& c : cases) EXPECT_EQ(GlobalElement(OWN___objectID2Depth, c.object), c.depth) << c.object;
    EXPECT_EQ(GlobalLength(OWN___objectID2Depth), 49);
}

TEST_F(CompatTest, InstanceCreateUsesTheObjectsDepthOrZero)
{
    lxs_GlobalScript_2(self, self);
    const struct {
        double object;
        const char* call;
    } cases[] = {
        {24, "instance_create_depth(5, 6, 999, 24)"},   // obj_camera
        {1, "instance_create_depth(5, 6, -10, 1)"},     // obj_player
        {40, "instance_create_depth(5, 6, 0, 40)"},     // in the table's range, not listed
        {60, "instance_create_depth(5, 6, 0, 60)"},     // beyond the table
        {-3, "instance_create_depth(5, 6, 0, -3)"},     // negative
        {24.7, "instance_create_depth(5, 6, 999, 24.7)"},  // the index is cut toward zero
    };
    for (const auto& c : cases) {
        fakes.Clear();
        EXPECT_EQ(RunScript(lxs_Script_instance_create, {5, 6, c.object}), "100123");
        EXPECT_EQ(fakes.Log(), c.call) << c.object;
    }
}

TEST_F(CompatTest, AMissingAssetLeavesTheOtherDepthsInPlace)
{
    assets.erase("obj_camera");
    lxs_GlobalScript_2(self, self);
    EXPECT_EQ(RunScript(lxs_Script_object_get_depth, {1}), "-10");
    EXPECT_EQ(RunScript(lxs_Script_object_get_depth, {36}), "4");
    EXPECT_EQ(RunScript(lxs_Script_object_get_depth, {24}), "0");
}

}  // namespace
