// The level editor's census over plain instance values: counts of player
// starts and exits, the second player's place, the selection and grabbed
// counts, the open menu, and which single selection the editor works on.
#include <gtest/gtest.h>

#include <vector>

#include "editor/Editor_Glue.h"

using editor::Census_SingleSelection;
using editor::Census_Walk;
using editor::CensusEntry;
using editor::CensusResult;

namespace {

constexpr double kX = 500, kY = 300;

CensusEntry Tool(double id, double type)
{
    CensusEntry e;
    e.id = id;
    e.type = type;
    e.x = id - 100000;
    e.y = 2 * (id - 100000);
    return e;
}

CensusResult Walk(const std::vector<CensusEntry>& entries)
{
    CensusResult r;
    Census_Walk(entries, kX, kY, &r);
    return r;
}

TEST(EditorCensus, AnEmptyLevelCountsNothingAndHasNoSecondPlayer)
{
    const CensusResult r = Walk({});
    EXPECT_EQ(r.player_nmb, 0);
    EXPECT_EQ(r.end_nmb, 0);
    EXPECT_EQ(r.census_ids, std::vector<double>{-1});
    EXPECT_EQ(r.player_2, (std::vector<double>{kX, kY, -1, 0}));
    EXPECT_EQ(r.open_menu, 0);
}

TEST(EditorCensus, TheSecondPlayerIsTheMarkedStartOrTheControllersPlace)
{
    CensusEntry second = Tool(100003, 1);
    second.is_scnd_player = 1;
    struct Case {
        const char* name;
        std::vector<CensusEntry> tools;
        std::vector<double> player_2;
    } cases[] = {
        {"one start", {Tool(100001, 1), Tool(100002, 12)}, {kX, kY, -1, 0}},
        {"two, none marked", {Tool(100001, 1), Tool(100002, 1)}, {kX, kY, 0}},
        {"two, the second marked", {Tool(100001, 1), second}, {3, 6, 1}},
        // A marked start alone does not make a second player.
        {"one start, marked", {second}, {kX, kY, -1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Walk(c.tools).player_2, c.player_2) << c.name;
}

TEST(EditorCensus, IdsAreKeptOnlyForTheInstancesTheRulesLookAt)
{
    CensusEntry selected = Tool(100005, 0), multi = Tool(100006, 3), menu = Tool(100007, 4), grabbed = Tool(100008, 0);
    selected.select = 1;
    multi.mult_select = 1;
    menu.menu = 1;
    grabbed.grab = 1;
    const CensusResult r =
        Walk({Tool(100001, 1), Tool(100002, 12), Tool(100003, -1), Tool(100004, 0), selected, multi, menu, grabbed});
    EXPECT_EQ(r.census_ids, (std::vector<double>{100001, 100002, 100003, -1, 100005, 100006, 100007, -1}));
    EXPECT_EQ(r.player_nmb, 1);
    EXPECT_EQ(r.end_nmb, 1);
    EXPECT_EQ(r.selected_count, 2);
    EXPECT_EQ(r.grabbed_count, 1);
    EXPECT_EQ(r.open_menu, 1);
}

TEST(EditorCensus, TheSingleSelectionIsNeverAPlayerAnExitOrTheMarker)
{
    struct Case {
        const char* name;
        std::vector<double> ids, types;
        double chosen;
    } cases[] = {
        {"a block", {-1, 100002}, {-1, 0}, 100002},
        {"a player start", {100001, -1}, {1, -1}, -1},
        {"an exit and the marker", {100001, 100002}, {12, -1}, -1},
        // A player and an exit stand in the ids beside the selected block.
        {"the block among them", {100001, 100002, 100003}, {1, 7, 12}, 100002},
        {"the last one wins", {100004, 100005}, {0, 3}, 100005},
    };
    for (const Case& c : cases) EXPECT_EQ(Census_SingleSelection(c.ids, c.types), c.chosen) << c.name;
}

}  // namespace
