// Performing events by hand: event_perform, event_user, event_perform_object,
// event_inherited and its core.
#include "Events_Support.h"

namespace events_test {
namespace {

std::string Line(const CInstance* inst, int32_t type, int32_t subType, int32_t object)
{
    return std::to_string(inst->m_id) + ":" + std::to_string(type) + "/" + std::to_string(subType) + "@" +
           std::to_string(object);
}

TEST_F(EventsTest, EventPerformRunsOwnOrInheritedEvent)
{
    CInstance* mid = Create(OBJ_MID);
    CInstance* child = Create(OBJ_CHILD);
    Log().clear();
    // Mid has no Step of its own: its parent's runs, reported as the parent's.
    Call("event_perform", {Num(EVENT_STEP), Num(0)}, mid);
    // Child's own Step 1.
    Call("event_perform", {Num(EVENT_STEP), Num(1)}, child);
    // An event no object in the chain has does nothing.
    Call("event_perform", {Num(EVENT_STEP), Num(7)}, child);
    EXPECT_EQ(Log(), (std::vector<std::string>{Line(mid, EVENT_STEP, 0, OBJ_BASE), Line(child, EVENT_STEP, 1, OBJ_CHILD)}));
}

TEST_F(EventsTest, EventPerformPassesSelfAndOther)
{
    CInstance* a = Create(OBJ_BASE);
    CInstance* b = Create(OBJ_OTHER);
    std::vector<RValue> args{Num(EVENT_STEP), Num(2)};
    CallBuiltin("event_perform", args, a, b);
    EXPECT_EQ(Pairs(), (std::vector<std::string>{std::to_string(a->m_id) + "/" + std::to_string(b->m_id)}));
}

TEST_F(EventsTest, EventUserRunsOtherEventTenAbove)
{
    CInstance* mid = Create(OBJ_MID);
    Log().clear();
    Call("event_user", {Num(3)}, mid);
    Call("event_user", {Num(4)}, mid);  // no user event 4 anywhere
    EXPECT_EQ(Log(), (std::vector<std::string>{Line(mid, EVENT_OTHER, kUserThree, OBJ_BASE)}));
}

TEST_F(EventsTest, EventPerformObjectRunsThatObjectsEventOnSelf)
{
    CInstance* lone = Create(OBJ_LONE);
    Log().clear();
    // Lone is not related to Base: Base's event still runs on it.
    Call("event_perform_object", {Num(OBJ_BASE), Num(EVENT_OTHER), Num(kUserThree)}, lone);
    // Inherited through Mid.
    Call("event_perform_object", {Num(OBJ_MID), Num(EVENT_STEP), Num(0)}, lone);
    // Unknown objects do nothing.
    Call("event_perform_object", {Num(99), Num(EVENT_STEP), Num(0)}, lone);
    Call("event_perform_object", {Num(-1), Num(EVENT_STEP), Num(0)}, lone);
    EXPECT_EQ(Log(), (std::vector<std::string>{Line(lone, EVENT_OTHER, kUserThree, OBJ_BASE),
                                               Line(lone, EVENT_STEP, 0, OBJ_BASE)}));
}

TEST_F(EventsTest, EventInheritedRunsNearestAncestorsEvent)
{
    // Child's Create records, then calls up: Mid lacks Create, so Base's runs,
    // for the same instance.
    CInstance* child = Create(OBJ_CHILD);
    EXPECT_EQ(Log(), (std::vector<std::string>{Line(child, EVENT_CREATE, 0, OBJ_CHILD),
                                               Line(child, EVENT_CREATE, 0, OBJ_BASE)}));
    // The current event is restored after the inherited one.
    EXPECT_EQ(g_CurrentEventState.eventType, kEventTypeNone);
}

TEST_F(EventsTest, EventInheritedWithoutParentDoesNothing)
{
    CInstance* lone = Create(OBJ_LONE);
    EXPECT_EQ(Log(), (std::vector<std::string>{Line(lone, EVENT_CREATE, 0, OBJ_LONE)}));
    // Outside any event there is no object to inherit from.
    Log().clear();
    Call("event_inherited", {}, lone);
    EXPECT_TRUE(Log().empty());
}

TEST_F(EventsTest, EventInheritedCoreKeepsSelfAndOther)
{
    CInstance* direct = Create(OBJ_DIRECT);
    EXPECT_EQ(Log(), (std::vector<std::string>{Line(direct, EVENT_CREATE, 0, OBJ_DIRECT),
                                               Line(direct, EVENT_CREATE, 0, OBJ_BASE)}));
    // Called by hand as if inside Direct's Step 2: Base's Step 2 sees the same pair.
    CInstance* b = Create(OBJ_OTHER);
    const CurrentEventState saved = g_CurrentEventState;
    g_CurrentEventState = {EVENT_STEP, 2, OBJ_DIRECT, 0, 0};
    Event_Inherited(direct, b);
    g_CurrentEventState = saved;
    EXPECT_EQ(Pairs(), (std::vector<std::string>{std::to_string(direct->m_id) + "/" + std::to_string(b->m_id)}));
}

TEST_F(EventsTest, MissingArgumentsAreScriptErrors)
{
    CInstance* mid = Create(OBJ_MID);
    Log().clear();
    for (const char* name : {"event_perform", "event_user", "event_perform_object", "alarm_set", "game_set_speed",
                             "variable_instance_get", "variable_global_set"}) {
        ScriptErrors().clear();
        RValue r = Call(name, {}, mid);
        EXPECT_EQ(ScriptErrors().size(), 1u) << name;
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
    }
    EXPECT_TRUE(Log().empty());
}

TEST_F(EventsTest, RegisteredWithArgumentCounts)
{
    const struct {
        const char* name;
        int32_t count;
    } rows[] = {{"event_perform", 2},          {"event_user", 1},           {"event_perform_object", 3},
                {"event_inherited", 0},        {"alarm_get", 1},            {"alarm_set", 2},
                {"variable_global_exists", 1}, {"variable_global_get", 1},  {"variable_global_set", 2},
                {"variable_instance_exists", 2}, {"variable_instance_get", 2}, {"variable_instance_set", 3},
                {"variable_instance_get_names", 1}, {"game_get_speed", 1},  {"game_set_speed", 2}};
    for (const auto& row : rows) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Find(row.name, &id)) << row.name;
        int32_t count = -2;
        Function_GetInfo(id, nullptr, nullptr, &count, nullptr);
        EXPECT_EQ(count, row.count) << row.name;
    }
}

// The relative switch each event saw.
std::vector<bool>& SwitchesSeen()
{
    static std::vector<bool> seen;
    return seen;
}
void RecordSwitchThenSetIt(CInstance*, CInstance*)
{
    SwitchesSeen().push_back(g_ArgumentRelative);
    g_ArgumentRelative = true;
}

TEST_F(EventsTest, AnEventStartsWithTheRelativeSwitchOffAndLeavesTheCallersAsItWas)
{
    CInstance* self = Create(OBJ_BASE);
    const int32_t routine = code.Add("lxs_switch", RecordSwitchThenSetIt);
    code.Install();
    CEvent event;
    event.SetCode(routine);
    SwitchesSeen().clear();
    for (bool callers : {true, false}) {
        g_ArgumentRelative = callers;
        event.Run(self, self);
        EXPECT_EQ(g_ArgumentRelative, callers);
    }
    EXPECT_EQ(SwitchesSeen(), (std::vector<bool>{false, false}));
    g_ArgumentRelative = false;
}

}  // namespace
}  // namespace events_test
