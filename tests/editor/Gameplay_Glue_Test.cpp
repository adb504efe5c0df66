// The glue's number reads and built-in calls on the real game, against the
// general roads they shorten: a global read as a number for the kinds of
// value that read as one, and a built-in called with numbers for a table of
// built-ins, a replaced built-in and a name that is not bound.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EditorTool_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Error.h"

namespace {

using namespace bridge;

// global.v as the general read gives it, as G reads it.
double GeneralG(OwnName v)
{
    Temp t;
    Global_Get(v, &t.value);
    return play::NoValue(&t.value) ? 0 : t.Real();
}

// f(numbers...) through the compiled code's call road, as Fn reads it.
double GeneralFn(CInstance* self, Function f, const std::vector<double>& numbers)
{
    std::vector<Temp> values(numbers.size());
    std::vector<RValue*> list;
    for (size_t i = 0; i < numbers.size(); ++i) {
        RValue_InitReal(&values[i].value, numbers[i]);
        list.push_back(&values[i].value);
    }
    Temp r;
    VM_CallBuiltinRef(self, self, &r.value, int(list.size()), &g_Functions[f], list.data());
    return play::NoValue(&r.value) ? 0 : r.Real();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

std::vector<std::string> s_seen;
int s_argc = -1;
double s_firstArg = 0;

void Replacement(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    s_seen.push_back(g_CurrentBuiltin ? g_CurrentBuiltin : "");
    s_argc = argc;
    s_firstArg = argc > 0 ? RValue_GetReal(&args[0]) : 0;
    RValue_InitReal(&result, 42);
}

std::vector<std::string> s_errors;

struct GameplayGlueTest : EditorToolTest {};

TEST_F(GameplayGlueTest, GlobalReadsAgreeWithTheGeneralReadForEveryKindThatIsANumber)
{
    // Numbers of each kind, undefined and a truth (a text or an array is no
    // number to either read).
    const OwnName v = OWN_decimal_nmb;
    struct Case {
        const char* what;
        void (*set)(OwnName v);
    };
    const Case cases[] = {
        {"real", [](OwnName g) { Global_SetReal(g, 2.75); }},
        {"negative zero", [](OwnName g) { Global_SetReal(g, -0.0); }},
        {"huge", [](OwnName g) { Global_SetReal(g, 1e300); }},
        {"undefined", [](OwnName g) {
             Temp t;
             RValue_SetUndefined(&t.value);
             Global_Set(g, &t.value);
         }},
        {"int64", [](OwnName g) {
             Temp t;
             RValue_InitInt64(&t.value, 123456789012LL);
             Global_Set(g, &t.value);
         }},
        {"int32", [](OwnName g) {
             Temp t;
             RValue_InitInt32(&t.value, -7);
             Global_Set(g, &t.value);
         }},
        {"bool", [](OwnName g) {
             Temp t;
             RValue_InitBool(&t.value, true);
             Global_Set(g, &t.value);
         }},
    };
    for (const Case& c : cases) {
        c.set(v);
        EXPECT_TRUE(SameBits(play::G(v), GeneralG(v))) << c.what << ": " << play::G(v) << " vs " << GeneralG(v);
    }
    // After a change of value the read sees the new one, not the old.
    Global_SetReal(v, 1);
    EXPECT_EQ(play::G(v), 1);
    Global_SetReal(v, 5);
    EXPECT_EQ(play::G(v), 5);
    // Globals of the running game, whatever they hold now.
    for (OwnName g : {OWN_zoom, OWN_mouseX, OWN_ideal_width, OWN_can_create, OWN_show_mask, OWN_ldm,
                      OWN_multiselect})
        EXPECT_TRUE(SameBits(play::G(g), GeneralG(g))) << int(g);
}

// A number stored over every kind of value a slot can hold leaves the slot
// as the general assignment leaves it, and lets go of the text or array it
// held.
TEST_F(GameplayGlueTest, OwnNumberWritesAgreeWithTheGeneralAssignmentOverEveryKind)
{
    CInstance* fast = Tool(16, 16, 0);
    CInstance* general = Tool(80, 16, 0);
    ASSERT_TRUE(fast && general);
    const OwnName v = OWN_xg;
    struct Case {
        const char* what;
        void (*make)(Temp& t);
    };
    const Case cases[] = {
        {"real", [](Temp& t) { RValue_InitReal(&t.value, 7.5); }},
        {"undefined", [](Temp& t) { RValue_SetUndefined(&t.value); }},
        {"int64", [](Temp& t) { RValue_InitInt64(&t.value, 1LL << 40); }},
        {"int32", [](Temp& t) { RValue_InitInt32(&t.value, 9); }},
        {"bool", [](Temp& t) { RValue_InitBool(&t.value, true); }},
        {"text", [](Temp& t) {
             Temp text("held");
             RValue_Assign(&t.value, &text.value);
         }},
        {"array", [](Temp& t) {
             Temp e(3);
             RValue_SetArrayElement(&t.value, &e.value, 0);
         }},
    };
    for (const Case& c : cases) {
        for (double d : {0.0, -2.25, 1e-300}) {
            Temp before;
            c.make(before);
            Own_Set(fast, v, &before.value);
            Own_Set(general, v, &before.value);
            const RValue* held = &before.value;
            const int32_t refs = held->Kind() == VALUE_STRING ? held->pStr->m_refCount.load() : 0;
            play::SetOwn(fast, v, d);
            Own_SetReal(general, v, d);
            const RValue* a = Own_Ref(fast, v);
            const RValue* b = Own_Ref(general, v);
            EXPECT_EQ(a->kind, b->kind) << c.what;
            EXPECT_EQ(a->flags, b->flags) << c.what;
            EXPECT_EQ(a->v64, b->v64) << c.what;
            EXPECT_EQ(play::Own(fast, v), d) << c.what;
            // Both slots let go of the text: only `before` holds it now.
            if (held->Kind() == VALUE_STRING) {
                EXPECT_EQ(held->pStr->m_refCount.load(), refs - 2) << c.what;
            }
        }
    }
}

TEST_F(GameplayGlueTest, BuiltinCallsAgreeWithTheGeneralCall)
{
    CInstance* tool = Tool(48, 64, 0);
    ASSERT_NE(tool, nullptr);
    struct Case {
        Function f;
        std::vector<double> numbers;
    };
    const Case cases[] = {
        {FN_dcos, {60}},
        {FN_dsin, {-30}},
        {FN_round, {2.5}},
        {FN_round, {-3.5}},
        {FN_point_distance, {0, 0, 3, 4}},
        {FN_point_direction, {1, 1, 4, -2}},
        {FN_lengthdir_x, {10, 45}},
        {FN_lengthdir_y, {10, 45}},
        {FN_degtorad, {180}},
        {FN_sprite_get_width, {53}},
        {FN_sprite_get_height, {53}},
        {FN_instance_number, {43}},
        {FN_instance_exists, {43}},
        {FN_instance_find, {43, 0}},
        {FN_collision_point, {50, 66, 43, 0, 0}},
        {FN_collision_rectangle, {0, 0, 100, 100, 43, 0, 0}},
        {FN_collision_rectangle, {0, 0, 100, 100, 43, 0, 1}},
        {FN_rectangle_in_rectangle, {0, 0, 10, 10, 5, 5, 20, 20}},
        {FN_make_color_hsv, {100, 200, 255}},
        {FN_string, {3}},
        {FN_keyboard_check, {16}},
        {FN_mouse_check_button, {1}},
    };
    for (const Case& c : cases) {
        double fast = 0;
        switch (c.numbers.size()) {
        case 1: fast = play::Fn(tool, c.f, {c.numbers[0]}); break;
        case 2: fast = play::Fn(tool, c.f, {c.numbers[0], c.numbers[1]}); break;
        case 3: fast = play::Fn(tool, c.f, {c.numbers[0], c.numbers[1], c.numbers[2]}); break;
        case 4: fast = play::Fn(tool, c.f, {c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]}); break;
        case 5: fast = play::Fn(tool, c.f, {c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4]}); break;
        case 7:
            fast = play::Fn(tool, c.f,
                            {c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4], c.numbers[5],
                             c.numbers[6]});
            break;
        case 8:
            fast = play::Fn(tool, c.f,
                            {c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4], c.numbers[5],
                             c.numbers[6], c.numbers[7]});
            break;
        default: FAIL() << "no call of " << c.numbers.size() << " numbers";
        }
        EXPECT_TRUE(SameBits(fast, GeneralFn(tool, c.f, c.numbers)))
            << g_Functions[c.f].name << ": " << fast << " vs " << GeneralFn(tool, c.f, c.numbers);
    }
}

// The routine called is the one the registry holds at the call, named as the
// current built-in while it runs; a name that is not bound is reported by
// its name and reads 0.
TEST_F(GameplayGlueTest, BuiltinCallsFollowTheRegistryAndReportAnUnboundName)
{
    int32_t id = -1;
    ASSERT_TRUE(Function_Find("dcos", &id));
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN original = nullptr;
    int32_t argc = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &original, &argc, &flag);
    ASSERT_NE(original, nullptr);
    const double plain = play::Fn(nullptr, FN_dcos, {60});
    s_seen.clear();
    const char* before = g_CurrentBuiltin;
    Function_Replace("dcos", Replacement);
    EXPECT_EQ(play::Fn(nullptr, FN_dcos, {60}), 42);
    EXPECT_EQ(s_argc, 1);
    EXPECT_EQ(s_firstArg, 60);
    EXPECT_EQ(g_CurrentBuiltin, before);
    Function_Replace("dcos", original);
    EXPECT_EQ(play::Fn(nullptr, FN_dcos, {60}), plain);
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0], "dcos");

    s_errors.clear();
    ScriptError_SetHandler([](const char* text) { s_errors.push_back(text); });
    const intptr_t bound = g_Functions[FN_dcos].id;
    g_Functions[FN_dcos].id = -1;
    const double unbound = play::Fn(nullptr, FN_dcos, {60});
    g_Functions[FN_dcos].id = bound;
    ScriptError_SetHandler(nullptr);
    EXPECT_EQ(unbound, 0);
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_NE(s_errors[0].find("Unable to find function dcos"), std::string::npos) << s_errors[0];
}

}  // namespace
