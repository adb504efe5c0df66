// The gesture thresholds through their built-ins: defaults, seconds kept as
// whole microseconds, single-precision numbers, the tap-count flag, and the
// registration order (setters, then getters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function_Registry.h"
#include "shell/Gesture.h"
#include "support/Builtin_Call.h"

namespace {

using builtincall::CallNumbers;

double Get(const char* name)
{
    RValue r = CallNumbers(name, {});
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << name;
    return r.val;
}

struct GestureSettingsTest : ::testing::Test {
    void SetUp() override
    {
        Function_FreeAll();
        Gesture_ResetSettings();
        Gesture_RegisterBuiltins();
    }
    void TearDown() override
    {
        Function_FreeAll();
        Gesture_ResetSettings();
    }
};

const struct {
    const char* setter;
    const char* getter;
    double byDefault;
} kSettings[] = {
    {"gesture_drag_time", "gesture_get_drag_time", 0.16},
    {"gesture_drag_distance", "gesture_get_drag_distance", double(0.1f)},
    {"gesture_flick_speed", "gesture_get_flick_speed", 2},
    {"gesture_double_tap_time", "gesture_get_double_tap_time", 0.1},
    {"gesture_double_tap_distance", "gesture_get_double_tap_distance", double(0.1f)},
    {"gesture_pinch_distance", "gesture_get_pinch_distance", double(0.1f)},
    {"gesture_pinch_angle_towards", "gesture_get_pinch_angle_towards", 45},
    {"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", 45},
    {"gesture_rotate_time", "gesture_get_rotate_time", 0.16},
    {"gesture_rotate_angle", "gesture_get_rotate_angle", 5},
    {"gesture_tap_count", "gesture_get_tap_count", 1},
};

TEST_F(GestureSettingsTest, DefaultsAndRegistrationOrder)
{
    int32_t previous = -1;
    for (const char* kind : {"setter", "getter"}) {
        for (const auto& s : kSettings) {
            const char* name = std::string(kind) == "setter" ? s.setter : s.getter;
            int32_t id = -1;
            ASSERT_TRUE(Function_Find(name, &id)) << name;
            EXPECT_GT(id, previous) << name;
            previous = id;
            const BuiltinFunctionEntry* entry = nullptr;
            PFUNC_BUILTIN routine = nullptr;
            int32_t count = -1;
            uint8_t flag = 9;
            Function_GetInfo(id, &entry, &routine, &count, &flag);
            EXPECT_EQ(count, std::string(kind) == "setter" ? 1 : 0) << name;
            EXPECT_EQ(flag, 0) << name;
        }
    }
    for (const auto& s : kSettings) EXPECT_EQ(Get(s.getter), s.byDefault) << s.getter;
}

TEST_F(GestureSettingsTest, SettersStoreAsTheSettingKeepsIt)
{
    const struct {
        const char* setter;
        const char* getter;
        double value, readBack;
    } table[] = {
        {"gesture_double_tap_time", "gesture_get_double_tap_time", 0.25, 0.25},
        {"gesture_drag_time", "gesture_get_drag_time", 0.0000015, 0.000001},  // whole microseconds
        {"gesture_rotate_time", "gesture_get_rotate_time", 2.0000009, 2},
        {"gesture_drag_distance", "gesture_get_drag_distance", 0.1, 0.10000000149011612},  // single precision
        {"gesture_flick_speed", "gesture_get_flick_speed", 3.3, double(3.3f)},
        {"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", 30, 30},
        {"gesture_tap_count", "gesture_get_tap_count", 0, 0},
        {"gesture_tap_count", "gesture_get_tap_count", 0.7, 1},
    };
    for (const auto& t : table) {
        CallNumbers(t.setter, {t.value});
        EXPECT_EQ(Get(t.getter), t.readBack) << t.setter << " " << t.value;
    }
    EXPECT_EQ(Gesture_Settings().dragTime, 1);
    EXPECT_EQ(Gesture_Settings().doubleTapTime, 250000);
}

}  // namespace
