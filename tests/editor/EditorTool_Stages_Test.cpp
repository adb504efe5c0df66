// The editing stages of the editor's step: placement, the instance commands,
// the collision-box key, the rectangle selection and the activation of the
// instances the editor needs. Each stage runs alone on a step whose pointer
// and census values the test gives.
#include "EditorTool_Fixture.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "gameplay/Gameplay_Glue.h"
#include "world/Instance_Commands.h"

using namespace bridge;
using editor::EditorStep;

namespace {

enum { TAB = 9, CONTROL = 17, ALT = 18, KEY_D = 68, KEY_S = 83, LEFT = 1, RIGHT = 2 };
constexpr double kNoone = -4;

struct EditorStagesTest : EditorToolTest {
    // A release of the left button with the pointer at (x, y) on the grid of
    // 16 and nothing under it.
    static EditorStep Click(double x, double y)
    {
        EditorStep s;
        s.place_x = x;
        s.place_y = y;
        s.left_released = true;
        return s;
    }
    // The census of the instances as the step takes it: the ids of the
    // players, exits, marker and selected ones.
    static EditorStep Census(std::vector<CInstance*> listed, double selected)
    {
        EditorStep s;
        s.census_ids.clear();
        for (CInstance* e : listed) s.census_ids.push_back(Id(e));
        if (s.census_ids.empty()) s.census_ids.push_back(-1);
        s.selected_count = selected;
        return s;
    }
    void Place(EditorStep s) { editor::EditorStage_Placement(editor, s); }
    void Commands(EditorStep s) { editor::EditorStage_Commands(editor, s); }
    // The instances of object 43 in the order they were made (ids grow).
    static std::vector<CInstance*> Made()
    {
        std::vector<CInstance*> all;
        for (int i = 0; i < Tools(); ++i) all.push_back(ToolAt(i));
        std::sort(all.begin(), all.end(), [](CInstance* a, CInstance* b) { return Id(a) < Id(b); });
        return all;
    }
    static CInstance* Newest() { return Made().back(); }
};

TEST_F(EditorStagesTest, ThreeClicksPlaceThreeBlocksAtTheirGridPointsEachTheOnlySelection)
{
    const std::pair<double, double> points[] = {{32, 48}, {64, 48}, {96, 112}};
    for (auto [x, y] : points) Place(Click(x, y));
    ASSERT_EQ(Tools(), 3);
    for (int i = 0; i < 3; ++i) {
        CInstance* b = Made()[size_t(i)];
        EXPECT_EQ(Var(b, VAR_x), points[i].first);
        EXPECT_EQ(Var(b, VAR_y), points[i].second);
        EXPECT_EQ(Own(b, OWN_type), 0);
        EXPECT_EQ(Var(b, VAR_depth), -11);
        EXPECT_EQ(Own(b, OWN_select), i == 2 ? 1 : 0) << i;
    }
    // Placing never touches the settle counter.
    EXPECT_EQ(Own(editor, OWN_time_to_wait), 2);
}

TEST_F(EditorStagesTest, NothingIsPlacedOverAnInstanceOrOnAPointHeldByOneOfTheSameKind)
{
    CInstance* block = Tool(32, 48, 0);
    EditorStep over = Click(32, 48);
    over.hit[0] = Id(block);
    Place(over);
    EditorStep sameKind = Click(32, 48);
    sameKind.hit[2] = Id(block);
    sameKind.hit[3] = 1;
    Place(sameKind);
    EXPECT_EQ(Tools(), 1);

    // Another kind at the point does not hold it.
    Set(editor, OWN_type, 10);
    EditorStep otherKind = Click(32, 48);
    otherKind.hit[2] = Id(block);
    Place(otherKind);
    EXPECT_EQ(Tools(), 2);

    // A Shift-drag paints as a click does.
    EditorStep paint;
    paint.place_x = 200;
    paint.shift_drag = true;
    Place(paint);
    EXPECT_EQ(Tools(), 3);
}

TEST_F(EditorStagesTest, PlayersAndTheExitKeepTheirLimitsButNotTheSettleCounter)
{
    Set(editor, OWN_time_to_wait, 1);
    Place(Click(0, 0));
    EXPECT_EQ(Tools(), 0);

    Set(editor, OWN_type, 1);
    Set(editor, OWN_player_nmb, 1);
    Place(Click(16, 0));
    ASSERT_EQ(Tools(), 1);
    EXPECT_EQ(Own(Newest(), OWN_is_scnd_player), 1);
    Set(editor, OWN_player_nmb, 2);
    Place(Click(32, 0));
    EXPECT_EQ(Tools(), 1);

    Set(editor, OWN_type, 12);
    Place(Click(48, 0));
    EXPECT_EQ(Tools(), 2);
    EXPECT_EQ(Own(Newest(), OWN_is_scnd_player), 0);
    Set(editor, OWN_end_nmb, 1);
    Place(Click(64, 0));
    EXPECT_EQ(Tools(), 2);
}

TEST_F(EditorStagesTest, ANewInstanceTakesItsDefaultTimeOrTheSettingsOfTheSelectedOneOfItsKind)
{
    Set(editor, OWN_type, 9);
    Place(Click(0, 0));
    EXPECT_EQ(Own(Newest(), OWN_time), 2);

    Set(editor, OWN_type, 8);
    Place(Click(16, 0));
    CInstance* gun = Newest();
    EXPECT_EQ(Own(gun, OWN_time), 0.7);
    Set(gun, OWN_time, 1.5);
    SetVar(gun, VAR_image_angle, 90);
    SetVar(gun, VAR_image_xscale, 2);
    Set(gun, OWN_start_in, 2);
    CInstance* player = Tool(100, 0, 1);
    EditorStep s = Census({player, gun}, 1);
    s.place_x = 32;
    s.left_released = true;
    Place(s);
    CInstance* copy = Newest();
    EXPECT_EQ(Own(copy, OWN_time), 1.5);
    EXPECT_EQ(Var(copy, VAR_image_angle), 90);
    EXPECT_EQ(Var(copy, VAR_image_xscale), 2);
    EXPECT_EQ(Var(copy, VAR_depth), Var(gun, VAR_depth));
    EXPECT_EQ(Own(copy, OWN_start_in), 0);
    EXPECT_EQ(Own(gun, OWN_select), 0);

    // Two selected: nothing is taken over.
    EditorStep two = Census({gun, copy}, 2);
    two.place_x = 48;
    two.left_released = true;
    Place(two);
    EXPECT_EQ(Own(Newest(), OWN_time), 0.7);
}

TEST_F(EditorStagesTest, PlacementAndTheCommandsWaitWhileTheEditorIsCoveredThePointerIsOnAPanelOrAMenuIsOpen)
{
    CInstance* block = Tool(0, 0, 0);
    for (auto [v, global, value] : {std::tuple{OWN_can_create, true, 0.0}, {OWN_can_place, true, 0.0},
                                    {OWN_open_menu, false, 1.0}}) {
        if (global) Global_SetReal(v, value);
        else Set(editor, v, value);
        Place(Click(64, 64));
        EditorStep d = Census({block}, 1);
        Press(KEY_D);
        Hold(CONTROL);
        Commands(d);
        Clear();
        EXPECT_EQ(Tools(), 1) << v;
        if (global) Global_SetReal(v, 1);
        else Set(editor, v, 0);
    }
}

TEST_F(EditorStagesTest, AClickSelectsTheInstanceUnderThePointerOnlyWhenSettledAndAlone)
{
    CInstance* a = Tool(0, 0, 0);
    CInstance* b = Tool(32, 0, 0);
    Set(a, OWN_select, 1);
    EditorStep s;
    s.left_pressed = true;
    s.hit[0] = Id(b);
    Set(editor, OWN_time_to_wait, 1);
    Commands(s);
    EXPECT_EQ(Own(b, OWN_select), 0);
    Set(editor, OWN_time_to_wait, 2);
    Global_SetReal(OWN_multiple_instances, 1);
    Commands(s);
    EXPECT_EQ(Own(b, OWN_select), 0);
    Global_SetReal(OWN_multiple_instances, 0);
    Commands(s);
    EXPECT_EQ(Own(a, OWN_select), 0);
    EXPECT_EQ(Own(b, OWN_select), 1);
}

TEST_F(EditorStagesTest, AltAndTheRightButtonEraseWhatLiesUnderThePointerButTheMarker)
{
    CInstance* spike = Tool(0, 0, 10);
    CInstance* marker = Tool(768, 496, -1);
    EditorStep s;
    Commands(s);
    EXPECT_EQ(Own(editor, OWN_multidelete), 0);
    Hold(ALT);
    HoldButton(RIGHT);
    Commands(s);
    EXPECT_EQ(Own(editor, OWN_multidelete), 1);
    s.hit[0] = Id(marker);
    Commands(s);
    EXPECT_TRUE(Exists(Id(marker)));
    s.hit[0] = Id(spike);
    const double spikeId = Id(spike);
    Commands(s);
    EXPECT_FALSE(Exists(spikeId));
    Clear();
    Commands(EditorStep());
    EXPECT_EQ(Own(editor, OWN_multidelete), 0);
}

TEST_F(EditorStagesTest, ControlDCopiesEachSelectedInstanceInPlaceOneDepthHigher)
{
    CInstance* saw = Tool(48, 64, 5);
    SetVar(saw, VAR_image_angle, 30);
    Set(saw, OWN_obj_speed, 7);
    Set(saw, OWN_start_in, 2);
    Set(saw, OWN_select, 1);
    CInstance* player = Tool(0, 0, 1);
    Set(player, OWN_select, 1);
    Set(saw, OWN_mult_select, 1);
    Hold(CONTROL);
    Press(KEY_D);
    Commands(Census({saw, player}, 2));
    ASSERT_EQ(Tools(), 3);
    CInstance* copy = Newest();
    EXPECT_EQ(Var(copy, VAR_x), 48);
    EXPECT_EQ(Var(copy, VAR_y), 64);
    EXPECT_EQ(Own(copy, OWN_type), 5);
    EXPECT_EQ(Var(copy, VAR_image_angle), 30);
    EXPECT_EQ(Own(copy, OWN_obj_speed), 7);
    EXPECT_EQ(Var(copy, VAR_depth), Var(saw, VAR_depth) - 1);
    EXPECT_EQ(Own(copy, OWN__depth), Own(saw, OWN__depth) - 1);
    EXPECT_EQ(Own(copy, OWN_start_in), 0);
    EXPECT_EQ(Own(copy, OWN_duplicated), 1);
    EXPECT_EQ(Own(copy, OWN_select), 1);
    EXPECT_EQ(Own(saw, OWN_select), 0);
    EXPECT_EQ(Own(saw, OWN_mult_select), 1);
    EXPECT_EQ(Own(player, OWN_select), 0);

    // Without a selection nothing is copied.
    Commands(Census({}, 0));
    EXPECT_EQ(Tools(), 3);
}

TEST_F(EditorStagesTest, ControlSStartsTheSaveOnlyWithAPlayerAndAnExit)
{
    Hold(CONTROL);
    Press(KEY_S);
    play::SetOwnText(editor, OWN_tt, "");
    Set(editor, OWN_start_opt, 1);
    Set(editor, OWN_player_nmb, 1);
    Commands(EditorStep());
    EXPECT_EQ(play::OwnElement(editor, OWN_timer, 3), 2);
    EXPECT_EQ(Own(editor, OWN_saving), 0);
    EXPECT_EQ(Own(editor, OWN_start_opt), 1);
    EXPECT_EQ(Text(editor, OWN_tt), "");

    Set(editor, OWN_end_nmb, 1);
    const std::pair<const char*, const char*> texts[] = {{"Inglés", "Preparing to save..."},
                                                         {"Portugués", "Preparando para salvar..."},
                                                         {"Español", "Preparando para guardar..."},
                                                         {"Klingon", "Preparando para guardar..."}};
    for (auto [language, text] : texts) {
        Temp l(language);
        Global_Set(OWN_languaje, &l.value);
        Commands(EditorStep());
        EXPECT_EQ(Text(editor, OWN_tt), text);
    }
    EXPECT_EQ(play::OwnElement(editor, OWN_timer, 3), 15);
    EXPECT_EQ(Own(editor, OWN_saving), 1);
    EXPECT_EQ(Own(editor, OWN_start_opt), 0);
}

}  // namespace
