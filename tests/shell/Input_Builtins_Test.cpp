// The keyboard and mouse built-ins over the state, called through the registry.
#include <vector>

#include "support/Input_Support.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "shell/Interaction_Builtins.h"

using namespace input_test;

namespace {
struct InputBuiltinsTest : InputTest {
    void SetUp() override
    {
        InputTest::SetUp();
        Function_FreeAll();
        Interaction_RegisterBuiltins();
    }
    void TearDown() override
    {
        Function_FreeAll();
        InputTest::TearDown();
    }
    static double Call(const char* name, std::vector<double> numbers = {})
    {
        std::vector<RValue> args(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) RValue_InitReal(&args[i], numbers[i]);
        int32_t id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        if (id < 0) return -99;
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = 0;
        uint8_t flag = 0;
        Function_GetInfo(id, &entry, &routine, &count, &flag);
        EXPECT_EQ(count, static_cast<int32_t>(numbers.size())) << name;
        RValue result;
        RValue_InitReal(&result, -99);
        const char* previous = Builtin_SetCurrent(entry->name);
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        Builtin_SetCurrent(previous);
        return result.val;
    }
};
}  // namespace

TEST_F(InputBuiltinsTest, ChecksAnswerFromTheStepsState)
{
    Key(SDL_SCANCODE_D, true);
    Button(SDL_BUTTON_RIGHT, true);
    Wheel(1);
    Step();
    struct Case {
        const char* name;
        double arg, result;
    } cases[] = {
        {"keyboard_check", 'D', 1},          {"keyboard_check", 0, 0},
        {"keyboard_check_pressed", 1, 1},    {"keyboard_check_released", 'D', 0},
        {"keyboard_check_released", 0, 1},  {"mouse_check_button", 2, 1},
        {"mouse_check_button", 0, 0},        {"mouse_check_button_pressed", -1, 1},
        {"mouse_check_button_released", 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, {c.arg}), c.result) << c.name << "(" << c.arg << ")";
    EXPECT_EQ(Call("mouse_wheel_up"), 1);
    EXPECT_EQ(Call("mouse_wheel_down"), 0);

    // Clearing pumps first: input queued before the call is cleared too.
    Button(SDL_BUTTON_LEFT, true);
    Call("mouse_clear", {-1});
    Step();
    EXPECT_EQ(Call("mouse_check_button", {-1}), 0);
    Key(SDL_SCANCODE_E, true);
    Call("keyboard_clear", {'E'});
    Step();
    EXPECT_EQ(Call("keyboard_check", {'E'}), 0);
    EXPECT_EQ(Call("keyboard_check", {'D'}), 1);
    Text("xy");
    Call("io_clear");
    Step();
    EXPECT_EQ(Call("keyboard_check", {1}), 0);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST_F(InputBuiltinsTest, KeyMapAndSyntheticKeys)
{
    Call("keyboard_set_map", {'W', 0x26});
    EXPECT_EQ(Call("keyboard_get_map", {'W'}), 0x26);
    // A key pressed by a script reaches the window like a typed key.
    Call("keyboard_key_press", {'W'});
    Step();
    EXPECT_EQ(Call("keyboard_check_pressed", {0x26}), 1);
    Call("keyboard_key_release", {'W'});
    Step();
    EXPECT_EQ(Call("keyboard_check_released", {0x26}), 1);
    Call("keyboard_unset_map");
    EXPECT_EQ(Call("keyboard_get_map", {'W'}), 'W');
    Call("keyboard_key_press", {0x11});  // Control: the generic code, then the left one
    Step();
    EXPECT_EQ(Call("keyboard_check", {0xA2}), 1);
    // The wait returns once a key has arrived.
    Key(SDL_SCANCODE_K, true);
    Call("keyboard_wait");
    EXPECT_EQ(IO_GetPendingLastKey(), 'K');
    Button(SDL_BUTTON_MIDDLE, true);
    Call("mouse_wait");
    EXPECT_EQ(IO_GetPendingLastButton(), 3);
}
