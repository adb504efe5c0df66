// The action built-ins: the table of 136 names, the relative switch, the
// actions with logic of their own (move patterns, dice, alignment, alarms,
// comparisons, wrapping, health bar colours) and the action particle slots,
// with the layers above stood in for by recording hooks.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Collision_Support.h"
#include "runtime/Random.h"
#include "runtime/Value_Convert.h"
#include "support/Values.h"
#include "world/Action_Builtins.h"
#include "world/Action_Hooks.h"
#include "world/Action_Support.h"
#include "world/Variable_Globals.h"

namespace collision_test {
namespace {

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

ActionHooks RecordingHooks()
{
    ActionHooks h;
    h.partSystemCreate = [] {
        Calls().push_back("system");
        return 7;
    };
    h.partSystemClear = [](int32_t) { Calls().push_back("clear"); };
    h.partSystemDepth = [](int32_t, float) {};
    h.partTypeCreate = [] { return 20; };
    h.partTypeLife = [](int32_t t, int32_t a, int32_t b) {
        Calls().push_back("life " + std::to_string(t) + " " + std::to_string(a) + "-" + std::to_string(b));
    };
    h.partEmitterCreate = [](int32_t ps) {
        static int next = 0;
        Calls().push_back("emitter on " + std::to_string(ps));
        return ++next;
    };
    h.partEmitterRegion = [](int32_t, int32_t, float, float, float, float, int32_t) {};
    h.partEmitterDestroy = [](int32_t, int32_t em) { Calls().push_back("destroy " + std::to_string(em)); };
    h.partEmitterBurst = [](int32_t ps, int32_t em, int32_t type, int32_t n) {
        Calls().push_back("burst " + std::to_string(ps) + " " + std::to_string(em) + " " + std::to_string(type) +
                          " x" + std::to_string(n));
    };
    h.drawHealthbar = [](float, float, float, float, float, int32_t back, int32_t cmin, int32_t cmid, int32_t cmax,
                         bool showBack) {
        Calls().push_back("bar " + std::to_string(back) + " " + std::to_string(cmin) + " " + std::to_string(cmid) +
                          " " + std::to_string(cmax) + (showBack ? " back" : ""));
    };
    return h;
}

struct ActionTest : TreeTest {
    void SetUp() override
    {
        TreeTest::SetUp();
        Action_RegisterBuiltins();
        hooks = RecordingHooks();
        Action_SetHooks(&hooks);
        Calls().clear();
        g_ArgumentRelative = false;
        GameGlobals_Reset();
        Random_SetSeed(1234);
    }
    void TearDown() override
    {
        Action_SetHooks(nullptr);
        g_ArgumentRelative = false;
        GameGlobals_Reset();
        TreeTest::TearDown();
    }
    double Answer(const char* name, std::initializer_list<double> numbers, CInstance* self = nullptr)
    {
        return Real(name, numbers, self);
    }
    RValue CallText(const char* name, const char* text, double number, CInstance* self)
    {
        std::vector<RValue> args = {testvalue::Str(text), testvalue::Real(number)};
        return builtincall::CallValues(name, args, self);
    }
    bool Reported(const char* text)
    {
        const bool found = std::string(Error_GetLast()).find(text) != std::string::npos;
        Error_SetLast(nullptr);
        return found;
    }
    ActionHooks hooks;
};

TEST_F(ActionTest, AllNamesAreRegisteredOnceWithTheirCounts)
{
    EXPECT_EQ(Action_BuiltinCount(), 136);
    std::set<std::string> names;
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) {
        const std::string name = g_BuiltinFunctions[i].name;
        if (name.rfind("action_", 0) != 0) continue;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_NE(g_BuiltinFunctions[i].routine, &F_NotYetAvailable) << name;
    }
    EXPECT_EQ(names.size(), 136u);
    const std::pair<const char*, int32_t> counts[] = {
        {"action_highscore_show", 11}, {"action_execute_script", 6}, {"action_create_object_random", 6},
        {"action_set_caption", 6},     {"action_draw_font_old", 6},  {"action_partemit_create", 6},
        {"action_move", 2},            {"action_if", 1},             {"action_inherited", 0},
        {"action_cd_play", 2},         {"action_path_old", 3},       {"action_timeline_set", 4},
    };
    for (const auto& [name, count] : counts) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Find(name, &id)) << name;
        EXPECT_EQ(g_BuiltinFunctions[id].argumentCount, count) << name;
    }
}

TEST_F(ActionTest, TheRelativeSwitchMovesAndAddsWhereTheActionsSaySo)
{
    CInstance* ball = Create(20, 30, OBJ_BALL);
    Call("action_set_relative", {1});
    EXPECT_TRUE(g_ArgumentRelative);
    Call("action_move_to", {10, 0}, ball);
    EXPECT_EQ(ball->m_x, 30.0f);
    EXPECT_EQ(ball->m_y, 30.0f);
    g_GameGlobals.score = 3;
    Call("action_set_score", {5});
    EXPECT_EQ(g_GameGlobals.score, 8);
    Call("action_set_hspeed", {2}, ball);
    Call("action_set_hspeed", {2}, ball);
    EXPECT_EQ(ball->m_hspeed, 4.0f);
    ball->SetAlarm(0, 5);
    Call("action_set_alarm", {3, 0}, ball);
    EXPECT_EQ(ball->GetAlarm(0), 8);

    Call("action_set_relative", {0});
    Call("action_move_to", {10, 0}, ball);
    EXPECT_EQ(ball->m_x, 10.0f);
    Call("action_set_score", {5});
    EXPECT_EQ(g_GameGlobals.score, 5);
    // An alarm number outside the alarms changes nothing.
    Call("action_set_alarm", {5, 12}, ball);
    for (int a = 0; a < kInstanceAlarms; ++a) EXPECT_NE(ball->GetAlarm(a), 5) << a;
}

TEST_F(ActionTest, MovePatternsStopOrRejectTheirArgument)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    ball->SetSpeed(3);
    CallText("action_move", "000010000", 4, ball);
    EXPECT_EQ(ball->m_speed, 0.0f);
    EXPECT_EQ(ball->m_direction, 0.0f);
    ball->SetSpeed(3);
    CallText("action_move", "00001000", 4, ball);
    EXPECT_TRUE(Reported("Wrong argument to action_move()."));
    EXPECT_EQ(ball->m_speed, 3.0f);
    CallText("action_move", "000000000", 4, ball);  // nothing chosen: nothing changes
    EXPECT_EQ(ball->m_speed, 3.0f);
    for (int i = 0; i < 20; ++i) {
        CallText("action_move", "100000001", 4, ball);  // 225 or 45
        EXPECT_TRUE(ball->m_direction == 225.0f || ball->m_direction == 45.0f) << ball->m_direction;
        EXPECT_EQ(ball->m_speed, 4.0f);
    }
}

TEST_F(ActionTest, QuestionsAnswerOneOrZero)
{
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Answer("action_if_dice", {1}), 1.0);
        EXPECT_EQ(Answer("action_if_dice", {0.5}), 1.0);
    }
    CInstance* ball = Create(32.0005f, 0, OBJ_BALL);
    EXPECT_EQ(Answer("action_if_aligned", {16, 0}, ball), 1.0);
    ball->SetPosition(32.01f, 0);
    EXPECT_EQ(Answer("action_if_aligned", {16, 0}, ball), 0.0);

    const double near = 1.0 + g_MathEpsilon / 2;
    struct Case {
        int operation;
        double answer;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{9, 1}})
        EXPECT_EQ(Answer("action_if_variable", {1.0, near, double(c.operation)}), c.answer) << c.operation;
    EXPECT_EQ(Answer("action_if_variable", {1, 2, 1}), 1.0);

    g_GameGlobals.score = 10;
    EXPECT_EQ(Answer("action_if_score", {20, 1}), 1.0);
    EXPECT_EQ(Answer("action_if_score", {20, 2}), 0.0);
    EXPECT_EQ(Answer("action_if_score", {10, 0}), 1.0);

    Create(40, 0, OBJ_WALL);
    EXPECT_EQ(Answer("action_if_empty", {30, 0, 0}, ball), 0.0);
    EXPECT_EQ(Answer("action_if_collision", {30, 0, 0}, ball), 1.0);
    EXPECT_EQ(Answer("action_if_object", {OBJ_WALL, 30, 0}, ball), 1.0);
    EXPECT_EQ(Answer("action_if_number", {OBJ_WALL, 1, 0}), 1.0);
}

TEST_F(ActionTest, LivesRunningOutAndTheWrapAndCreationRules)
{
    g_GameGlobals.lives = 1;
    Call("action_set_life", {0});
    EXPECT_EQ(g_GameGlobals.lives, 0);

    CInstance* ball = Create(650, 10, OBJ_BALL);  // rm_test is 640 wide; the box is 16
    ball->SetHspeed(3);
    Call("action_wrap", {2}, ball);
    EXPECT_EQ(ball->m_x, 650.0f - 640.0f - 16.0f);

    Call("action_create_object", {99, 0, 0});
    EXPECT_TRUE(Reported("Creating instance for non-existing object: 99"));
    Call("action_set_relative", {1});
    Call("action_create_object_motion", {OBJ_PLAIN, 5, 5, 2, 90}, ball);
    CInstance* made = nullptr;
    for (CInstance* i = live->m_Active.first; i; i = i->m_roomNext)
        if (i->m_objectIndex == OBJ_PLAIN) made = i;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_x, ball->m_x + 5);
    EXPECT_EQ(made->m_speed, 2.0f);
    EXPECT_EQ(made->m_direction, 90.0f);
    EXPECT_TRUE(made->m_instFlags & INSTANCE_FLAG_CREATED_BY_COMMAND);
}

TEST_F(ActionTest, HealthBarColoursComeFromTheTables)
{
    g_GameGlobals.health = 50;
    Call("action_draw_health", {0, 0, 100, 10, 0, 2});
    Call("action_draw_health", {0, 0, 100, 10, 3, 0});
    Call("action_draw_health", {0, 0, 100, 10, 5, 6});
    const std::vector<std::string> want = {
        "bar 0 0 0 0",
        "bar " + std::to_string(0xC0C0C0) + " 255 65535 65280 back",
        "bar " + std::to_string(0x000080) + " 128 128 128 back",
    };
    EXPECT_EQ(Calls(), want);
}

TEST_F(ActionTest, ParticleSlotsNeedTheirEmitterAndStayInsideTheTables)
{
    Call("action_partemit_burst", {0, 0, 10});
    EXPECT_TRUE(Reported("The particle emitter must first be created."));
    EXPECT_EQ(Calls(), std::vector<std::string>{"system"});  // made on demand, once
    Calls().clear();

    Call("action_parttype_life", {2, 10, 20});
    Call("action_partemit_create", {3, 0, 0, 10, 0, 10});
    Call("action_partemit_burst", {3, 2, 5});
    Call("action_partemit_destroy", {3});
    Call("action_partemit_create", {3, 0, 0, 10, 0, 10});
    ASSERT_EQ(Calls().size(), 5u);
    EXPECT_EQ(Calls()[0], "life 20 10-20");
    const std::string first = Calls()[1];
    EXPECT_EQ(first, "emitter on 7");
    EXPECT_EQ(Calls()[2].rfind("burst 7 ", 0), 0u);
    EXPECT_EQ(Calls()[2].substr(Calls()[2].size() - 6), " 20 x5");
    EXPECT_EQ(Calls()[3].rfind("destroy ", 0), 0u);
    EXPECT_EQ(Calls()[4], "emitter on 7");  // a new emitter in slot 3
    Calls().clear();

    for (double n : {16.0, -1.0, 1e6}) {
        Call("action_partemit_create", {n, 0, 0, 10, 0, 10});
        EXPECT_TRUE(Reported("outside 0 to 15")) << n;
        Call("action_parttype_life", {n, 1, 2});
        EXPECT_TRUE(Reported("outside 0 to 15")) << n;
    }
    EXPECT_TRUE(Calls().empty());

    Call("action_partsyst_create", {5});
    Call("action_partemit_burst", {3, 2, 5});  // the tables were emptied
    EXPECT_TRUE(Reported("The particle emitter must first be created."));
}

}  // namespace
}  // namespace collision_test
