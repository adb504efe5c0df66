// The operating-system variables: their values and that scripts cannot set them.
#include "Variables_Support.h"

#include "platform/Platform_System.h"

using namespace vars_test;

TEST_F(VariablesTest, OperatingSystemVariablesReadTheirValuesAndRefuseWrites)
{
    struct Case {
        const char* name;
        double value;
    } cases[] = {
        {"os_type", 0}, {"os_device", -1}, {"os_browser", -1},
        {"os_version", PlatformSys_OSVersion()},
        // No graphics in this program: the display size before start.
        {"browser_width", 640}, {"browser_height", 480},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadNumber(c.name), c.value) << c.name;
        const BuiltinVariableEntry& entry = g_BuiltinVariables[Id(c.name)];
        EXPECT_EQ(entry.setter, nullptr) << c.name;
        EXPECT_FALSE(entry.canSet) << c.name;
    }
}
