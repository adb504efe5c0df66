// The instance tool's Create and Alarm 0: the defaults every level object
// starts with, and the look, capabilities and title its kind gives it.
#include "EditorTool_Fixture.h"

#include <cmath>

#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Glue.h"

using namespace bridge;

namespace {

using EditorToolSetupTest = EditorToolTest;

TEST_F(EditorToolSetupTest, CreateGivesTheDefaultsAndHidesTheInstanceUntilAlarmZero)
{
    CInstance* t = Tool(32, 48, 0, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Var(t, VAR_image_alpha), 0);
    EXPECT_EQ(play::Var(t, VAR_alarm, 0), 2);
    EXPECT_EQ(Var(t, VAR_image_speed), 0);
    const double frame = Own(t, OWN_block_random);
    EXPECT_TRUE(frame >= 0 && frame <= 8 && std::floor(frame) == frame) << frame;
    for (auto [v, d] : {std::pair{OWN_can_grab, 1.0}, {OWN_st, -1.0}, {OWN_time, 1.0}, {OWN_obj_speed, 2.0},
                        {OWN_gr, 1.0}, {OWN_spawn_saw, 1.0}, {OWN_rx, 1.0}, {OWN_ry, 1.0}, {OWN_is_mobile, 0.0},
                        {OWN_select, 0.0}, {OWN_start_in, 0.0}, {OWN_editor_obj_nmb, 19.0}, {OWN_free_asp, 1.0}})
        EXPECT_EQ(Own(t, v), d) << v;
    EXPECT_EQ(Text(t, OWN_wht_is), "FATAL_ERROR_EDITOR_0");
    EXPECT_EQ(levelglue::Text(RValue_ArrayElementPtr(Own_Ref(t, OWN_arg_txt), 9)), "?????");
    EXPECT_EQ(play::OwnElement(t, OWN_arg, 9), 0);
    Alarm(t);
    EXPECT_EQ(Var(t, VAR_image_alpha), 1);
}

TEST_F(EditorToolSetupTest, AlarmZeroShowsTheLookOfTheKindAndItsVariant)
{
    struct Case {
        double type, id, tp, sprite, solid, angle, freeAspect;
    } cases[] = {
        {0, 0, 0, 54, 1, 0, 1},   // a block, first variant
        {0, 1, 0, 55, 1, 0, 1},   // second variant
        {14, 0, 2, 63, 0, 0, 0},  // a platform's third look
        {2, 0, 0, 56, 0, 1, 0},   // a springboard turns
        {4, 0, 0, 58, 1, 0, 1},   // the special block is solid
        {6, 0, 0, 22, 1, 1, 0},   // so is the saw base
        {12, 0, 0, 59, 0, 0, 0},  // the exit
        {18, 0, 0, 102, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CInstance* t = Tool(0, 0, c.type, false);
        Set(t, OWN_ID, c.id);
        Set(t, OWN_tp, c.tp);
        Alarm(t);
        EXPECT_EQ(Var(t, VAR_sprite_index), c.sprite) << c.type;
        EXPECT_EQ(Var(t, VAR_solid), c.solid) << c.type;
        EXPECT_EQ(Own(t, OWN_can_ang), c.angle) << c.type;
        EXPECT_EQ(Own(t, OWN_free_asp), c.freeAspect) << c.type;
        EXPECT_EQ(Own(t, OWN__depth), Var(t, VAR_depth)) << c.type;
    }
}

TEST_F(EditorToolSetupTest, ABlockKeepsItsRandomFrameUnlessItsVariantIsUnknown)
{
    CInstance* known = Tool(0, 0, 0, false);
    Set(known, OWN_ID, 1);
    Set(known, OWN_block_random, 6);
    Alarm(known);
    EXPECT_EQ(Var(known, VAR_image_index), 6);

    CInstance* unknown = Tool(0, 0, 0, false);
    Set(unknown, OWN_ID, 5);
    Set(unknown, OWN_block_random, 6);
    Alarm(unknown);
    EXPECT_EQ(Var(unknown, VAR_sprite_index), 55);
    EXPECT_EQ(Var(unknown, VAR_image_index), 0);
}

TEST_F(EditorToolSetupTest, TheLevelSizeMarkerHasItsOwnLookTitleAndDepthAndNoCapabilities)
{
    CInstance* m = Tool(768, 496, -1);
    EXPECT_EQ(Var(m, VAR_sprite_index), 53);
    EXPECT_EQ(Var(m, VAR_depth), -257);
    EXPECT_EQ(Own(m, OWN__depth), -257);
    EXPECT_EQ(Text(m, OWN_wht_is), "Level size");
    for (OwnName v : {OWN_can_chg, OWN_can_ang, OWN_rz, OWN_free_asp}) EXPECT_EQ(Own(m, v), 0) << v;
    EXPECT_EQ(Var(m, VAR_solid), 0);
}

TEST_F(EditorToolSetupTest, AnUnknownKindKeepsTheObjectsLookAndTheErrorTitle)
{
    CInstance* t = Tool(0, 0, 40);
    EXPECT_EQ(Var(t, VAR_sprite_index), 44);
    EXPECT_EQ(Text(t, OWN_wht_is), "FATAL_ERROR_EDITOR_0");
    EXPECT_EQ(Own(t, OWN_can_ang), 1);
}

TEST_F(EditorToolSetupTest, TheTitleIsTheNameInTheLanguageOfTheCreateAndTheStartDirectionIsKeptInRange)
{
    CInstance* bomb = Tool(0, 0, 17, false);
    SetTextElementForTest(97, "Changed later");
    Alarm(bomb);
    EXPECT_EQ(Text(bomb, OWN_wht_is), "Bomb");

    for (auto [given, kept] : {std::pair{7.0, 2.0}, {-3.0, 0.0}, {1.0, 1.0}}) {
        CInstance* saw = Tool(0, 0, 15, false);
        Set(saw, OWN_start_in, given);
        Alarm(saw);
        EXPECT_EQ(Own(saw, OWN_start_in), kept) << given;
    }
}

}  // namespace
