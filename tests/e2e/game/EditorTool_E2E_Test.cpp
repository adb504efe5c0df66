// The instance tool in the game's own run on build/data.win: its events are
// the object's, so an instance made in a room starts hidden, shows its kind's
// look when its alarm fires two steps later, and with no editor in the room
// only turns a rectangle mark into a selection when the mouse button is let
// go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using gameharness::Plan;
using gameharness::Probe;

namespace {

double s_block = -1, s_marker = -1;

double Make(double x, double y, double type)
{
    CInstance* t = play::ById(play::Fn(nullptr, FN_instance_create_depth, {x, y, 0, 43}));
    if (!t) return -1;
    play::SetOwn(t, OWN_type, type);
    if (type == 0) play::SetOwn(t, OWN_ID, 1);
    return play::Var(t, VAR_id);
}

std::string Look(double id)
{
    CInstance* t = play::ById(id);
    if (!t) return "gone";
    char line[160];
    std::snprintf(line, sizeof line, "alpha %g sprite %g depth %g mark %g select %g", play::Var(t, VAR_image_alpha),
                  play::Var(t, VAR_sprite_index), play::Var(t, VAR_depth), play::Own(t, OWN_mult_select),
                  play::Own(t, OWN_select));
    return line;
}

void Frames(int frame)
{
    if (frame == 2) {
        s_block = Make(64, 64, 0);
        s_marker = Make(768, 496, -1);
        play::SetOwn(play::ById(s_marker), OWN_mult_select, 1);
    }
    if (frame >= 2) {
        Probe("block " + Look(s_block));
        Probe("marker " + Look(s_marker));
    }
    if (frame == 5) gameharness::MouseButton(100, 100, true);
    if (frame == 6) gameharness::MouseButton(100, 100, false);
}

TEST(EditorToolE2E, AToolShowsItsKindTwoStepsAfterItIsMadeAndItsMarkBecomesASelectionOnARelease)
{
    Plan plan;
    plan.lastFrame = 7;
    plan.probe = Frames;
    const gameharness::Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    std::string lines;
    for (int f = 2; f <= 7; ++f)
        for (const std::string& l : r.At(f)) lines += std::to_string(f) + " " + l + "\n";
    EXPECT_EQ(lines,
              "2 block alpha 0 sprite 44 depth 0 mark 0 select 0\n"
              "2 marker alpha 0 sprite 44 depth 0 mark 1 select 0\n"
              "3 block alpha 0 sprite 44 depth 0 mark 0 select 0\n"
              "3 marker alpha 0 sprite 44 depth 0 mark 1 select 0\n"
              "4 block alpha 1 sprite 55 depth 0 mark 0 select 0\n"
              "4 marker alpha 1 sprite 53 depth -257 mark 1 select 0\n"
              "5 block alpha 1 sprite 55 depth 0 mark 0 select 0\n"
              "5 marker alpha 1 sprite 53 depth -257 mark 1 select 0\n"
              "6 block alpha 1 sprite 55 depth 0 mark 0 select 0\n"
              "6 marker alpha 1 sprite 53 depth -257 mark 1 select 0\n"
              "7 block alpha 1 sprite 55 depth 0 mark 0 select 0\n"
              "7 marker alpha 1 sprite 53 depth -257 mark 0 select 1\n")
        << r.out;
    std::filesystem::remove_all(r.folder);
}

}  // namespace
