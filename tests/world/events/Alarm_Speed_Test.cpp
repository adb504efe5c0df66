// Alarms and the game speed.
#include <cmath>

#include "Events_Support.h"
#include "runtime/Variable_Main.h"

namespace events_test {
namespace {

TEST_F(EventsTest, AlarmGetAndSetOnlyInRange)
{
    CInstance* inst = Create(OBJ_LONE);
    Call("alarm_set", {Num(0), Num(30)}, inst);
    Call("alarm_set", {Num(11), Num(5)}, inst);
    Call("alarm_set", {Num(12), Num(99)}, inst);
    Call("alarm_set", {Num(-1), Num(99)}, inst);
    EXPECT_EQ(inst->GetAlarm(0), 30);
    EXPECT_EQ(inst->GetAlarm(11), 5);
    const struct {
        double index;
        double expected;
    } rows[] = {{0, 30}, {11, 5}, {1, -1}, {12, -1}, {-1, -1}, {1000, -1}};
    for (const auto& row : rows) EXPECT_EQ(Real("alarm_get", {Num(row.index)}, inst), row.expected) << row.index;
    // Another instance's alarms are its own.
    CInstance* second = Create(OBJ_LONE);
    EXPECT_EQ(Real("alarm_get", {Num(0)}, second), -1.0);
}

// Code outside instances (the end-of-game list, a camera script) runs with the
// global object standing in for self: it has no alarms and no object whose
// events could run, and is not a persistent instance.
TEST_F(EventsTest, TheGlobalObjectAsSelfHasNoAlarmsAndNoEvents)
{
    CInstance* global = reinterpret_cast<CInstance*>(g_pGlobal);
    ASSERT_NE(global, nullptr);
    CInstance* inst = Create(OBJ_BASE);
    Call("alarm_set", {Num(0), Num(30)}, global, global);
    EXPECT_EQ(Real("alarm_get", {Num(0)}, global), -1.0);
    EXPECT_EQ(inst->GetAlarm(0), -1);
    Log().clear();
    Call("event_perform", {Num(EVENT_STEP), Num(0)}, global, global);
    Call("event_user", {Num(3)}, global, global);
    // While a room change is pending, only persistent instances (or those of
    // a persistent room) take the other events.
    g_NewRoom = 0;
    Call("event_perform_object", {Num(OBJ_BASE), Num(EVENT_STEP), Num(0)}, global, global);
    g_NewRoom = kRoomChangeNone;
    EXPECT_TRUE(Log().empty());
}

TEST_F(EventsTest, GameSpeedInBothUnits)
{
    EXPECT_EQ(Real("game_get_speed", {Num(0)}), 0.0);  // none set
    EXPECT_EQ(Real("game_get_speed", {Num(1)}), 0.0);

    Call("game_set_speed", {Num(60), Num(0)});
    EXPECT_EQ(g_FrameRateTimer.m_rate, 60.0);
    EXPECT_EQ(Real("game_get_speed", {Num(0)}), 60.0);
    EXPECT_DOUBLE_EQ(Real("game_get_speed", {Num(1)}), 1000000.0 / 60.0);
    EXPECT_DOUBLE_EQ(Real("game_get_speed", {Num(7)}), 1000000.0 / 60.0);  // any other kind: microseconds

    Call("game_set_speed", {Num(20000), Num(1)});  // 20 ms a frame
    EXPECT_DOUBLE_EQ(Real("game_get_speed", {Num(0)}), 50.0);
    EXPECT_DOUBLE_EQ(Real("game_get_speed", {Num(1)}), 20000.0);

    Call("game_set_speed", {Num(30), Num(2)});  // unknown kind: nothing
    EXPECT_DOUBLE_EQ(Real("game_get_speed", {Num(0)}), 50.0);

    Call("game_set_speed", {Num(0), Num(2)});  // 0 clears whatever the kind
    EXPECT_EQ(g_FrameRateTimer.m_rate, 0.0);
    EXPECT_EQ(Real("game_get_speed", {Num(0)}), 0.0);
    EXPECT_EQ(Real("game_get_speed", {Num(1)}), 0.0);
}

TEST_F(EventsTest, GameSpeedCannotRunBackwards)
{
    Call("game_set_speed", {Num(60), Num(0)});
    Error_SetLast(nullptr);
    Call("game_set_speed", {Num(-1), Num(0)});
    ASSERT_NE(Error_GetLast(), nullptr);
    EXPECT_STREQ(Error_GetLast(), "game_set_speed() - game time can't run backwards");
    EXPECT_EQ(Real("game_get_speed", {Num(0)}), 60.0);
}

}  // namespace
}  // namespace events_test
