// The display controller's events against recording fakes of the window,
// display, gamepad, map and settings built-ins (point_in_rectangle and the
// conversions are the engine's own).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "world/Room_Switch.h"

namespace {

using namespace bridge;

std::string Number(double d)
{
    Temp t(d);
    return builtinfakes::Printed(&t.value);
}

struct DisplayTest : BridgeTest {
    bool full = false;
    double mx = 0, my = 0;
    std::vector<double> connected;  // answers of gamepad_is_connected by slot
    std::vector<std::string> parameters;
    int32_t previousRoom = 0;

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({"point_in_rectangle", "round", "clamp"});
        previousRoom = g_RoomIndex;
        Answer("window_get_fullscreen", [this] { return full ? 1.0 : 0.0; });
        fakes.AnswerReal("window_get_x", 100);
        fakes.AnswerReal("window_get_y", 50);
        fakes.AnswerReal("window_get_width", 480);
        fakes.AnswerReal("window_get_height", 270);
        fakes.AnswerReal("display_get_width", 1920);
        fakes.AnswerReal("display_get_height", 1080);
        Answer("display_mouse_get_x", [this] { return mx; });
        Answer("display_mouse_get_y", [this] { return my; });
        Answer("gamepad_get_device_count", [this] { return double(connected.size()); });
        fakes.answers["gamepad_is_connected"] = [this](RValue& r, int, RValue* args) {
            const size_t slot = static_cast<size_t>(RValue_GetReal(&args[0]));
            RValue_InitReal(&r, slot < connected.size() ? connected[slot] : 0);
        };
        Answer("parameter_count", [this] { return double(parameters.size()); });
        fakes.answers["parameter_string"] = [this](RValue& r, int, RValue* args) {
            const size_t i = static_cast<size_t>(RValue_GetReal(&args[0]));
            RValue_InitString(&r, i < parameters.size() ? parameters[i].c_str() : "");
        };
    }
    void TearDown() override
    {
        g_RoomIndex = previousRoom;
        BridgeTest::TearDown();
    }

    template <typename F>
    void Answer(const char* name, F f)
    {
        fakes.answers[name] = [f](RValue& r, int, RValue*) { RValue_InitReal(&r, f()); };
    }


    std::string CursorSprite()
    {
        Temp v;
        Builtin_Get(self, VAR_cursor_sprite, ARRAY_INDEX_NONE, &v.value);
        return builtinfakes::Printed(&v.value);
    }
    void SetCursorSprite(double d)
    {
        Temp v(d);
        Builtin_Set(self, VAR_cursor_sprite, ARRAY_INDEX_NONE, &v.value);
    }
};

TEST_F(DisplayTest, TheBorderZonesSetTheirCursorsInOrder)
{
    // The client area is (100, 50) to (580, 320).
    const struct {
        const char* where;
        double x, y;
        const char* cursor;  // the window_set_cursor call, or ""
        const char* inWindow;
    } cases[] = {
        {"top-left corner exactly", 100, 50, "window_set_cursor(-8)", "0"},
        {"top edge 3 px right of the corner", 103, 50, "window_set_cursor(-7)", "0"},
        {"top edge 2 px right of the corner", 102, 50, "window_set_cursor(-8)", "0"},
        {"2 px outside the right edge", 582, 150, "window_set_cursor(-9)", "0"},
        {"3 px outside the right edge", 583, 150, "", "0"},
        {"left edge", 98, 150, "window_set_cursor(-9)", "0"},
        {"bottom edge", 300, 322, "window_set_cursor(-7)", "0"},
        {"bottom-right corner", 582, 322, "window_set_cursor(-8)", "0"},
        {"top-right corner", 580, 48, "window_set_cursor(-6)", "0"},
        {"bottom-left corner", 100, 320, "window_set_cursor(-6)", "0"},
        {"inside", 300, 150, "", "1"},
        {"above the band", 300, 47, "", "0"},
    };
    for (const auto& c : cases) {
        mx = c.x, my = c.y;
        SetCursorSprite(5);
        fakes.Clear();
        lxs_Object_obj_display_controller_Step_0(self, self);
        EXPECT_EQ(CallsOf({"window_set_cursor"}), c.cursor) << c.where;
        EXPECT_EQ(Global(OWN_in_window), c.inWindow) << c.where;
        // A resize cursor takes the place of the game's own cursor sprite.
        EXPECT_EQ(CursorSprite(), *c.cursor ? "-1" : "5") << c.where;
    }
}

TEST_F(DisplayTest, FullScreenNeverSetsAResizeCursor)
{
    full = true;
    for (double x : {100.0, 103.0, 582.0, 583.0}) {
        mx = x, my = 50;
        fakes.Clear();
        lxs_Object_obj_display_controller_Step_0(self, self);
        EXPECT_EQ(CallsOf({"window_set_cursor"}), "") << x;
        EXPECT_EQ(Global(OWN_in_window), "1") << x;
    }
}

TEST_F(DisplayTest, TheHighestConnectedPadIsKeptWhenThePadsGo)
{
    Global_SetReal(OWN_device, 0);
    const struct {
        std::vector<double> connected;
        const char* device;
        const char* maxpads;
    } steps[] = {{{1, 0, 1, 0}, "2", "4"}, {{0, 0, 0, 0}, "2", "4"}, {{}, "2", "0"}, {{0, 1}, "1", "2"}};
    for (const auto& s : steps) {
        connected = s.connected;
        lxs_Object_obj_display_controller_Step_0(self, self);
        EXPECT_EQ(Global(OWN_device), s.device);
        EXPECT_EQ(Global(OWN_maxpads), s.maxpads);
    }
}

TEST_F(DisplayTest, StepMapsTheMouseIntoTheRoomThroughViewZero)
{
    fakes.AnswerReal("window_mouse_get_x", 240);
    fakes.AnswerReal("window_mouse_get_y", 27);
    fakes.AnswerReal("camera_get_view_width", 960);
    fakes.AnswerReal("camera_get_view_height", 540);
    Global_SetReal(OWN_x_camera, 10);
    Global_SetReal(OWN_y_camera, 20);
    lxs_Object_obj_display_controller_Step_0(self, self);
    EXPECT_EQ(Global(OWN_mouseX), "490");
    EXPECT_EQ(Global(OWN_mouseY), "74");
    // The sizing runs at the end with the design size.
    EXPECT_EQ(Global(OWN_aspect_ratio), Number(480.0 / 270));
}

TEST_F(DisplayTest, CreateSetsTheGlobalsFoldersPropertyListsAndAlarms)
{
    fakes.AnswerReal("os_get_info", 12);
    fakes.AnswerReal("ds_map_size", 3);
    fakes.answers["ds_map_find_first"] = [](RValue& r, int, RValue*) { RValue_InitString(&r, "a"); };
    fakes.answers["ds_map_find_next"] = [](RValue& r, int, RValue* args) {
        RValue_InitString(&r, std::string(RValue_GetStringText(&args[1])) == "a" ? "b" : "c");
    };
    fakes.answers["ds_map_find_value"] = [](RValue& r, int, RValue* args) {
        if (std::string(RValue_GetStringText(&args[1])) == "b") RValue_InitReal(&r, 7);
        else RValue_InitString(&r, "x");
    };
    fakes.AnswerReal("random_range", 0.7);
    lxs_Object_obj_display_controller_Create_0(self, self);

    Temp folder;
    Builtin_Get(self, VAR_working_directory, ARRAY_INDEX_NONE, &folder.value);
    const std::string base = RValue_GetStringText(&folder.value);
    const char* names[] = {"User levels\\", "Downloaded levels\\", "Imported levels\\", "Cache\\"};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(GlobalElement(OWN_directory, i), "\"" + base + names[i] + "\"");
    EXPECT_EQ(GlobalLength(OWN_directory), 4);
    EXPECT_EQ(Global(OWN_os_map_size), "2");
    EXPECT_EQ(GlobalElement(OWN_os_map_data, 0), "7");
    EXPECT_EQ(GlobalElement(OWN_os_map_data, 1), "\"x\"");
    EXPECT_EQ(GlobalElement(OWN_os_map_info, 0), "\"b\"");
    EXPECT_EQ(GlobalElement(OWN_os_map_info, 1), "\"c\"");
    EXPECT_EQ(CallsOf({"ds_map_destroy", "window_mouse_set", "random_range"}),
              "ds_map_destroy(12); window_mouse_set(960, 540); random_range(0.2, 1.2)");
    for (OwnName v : {OWN_device, OWN_x_camera, OWN_y_camera, OWN_lvl_start, OWN_debug}) EXPECT_EQ(Global(v), "0") << v;
    EXPECT_EQ(Own(OWN_boot_loaded), "0");
    EXPECT_EQ(Global(OWN_resolution), "1");
    EXPECT_EQ(Global(OWN_in_window), "1");
    EXPECT_EQ(Global(OWN_level_name), "\"\"");
    EXPECT_EQ(self->m_depth, -9999);
    EXPECT_EQ(self->m_imageAlpha, 0);
    EXPECT_EQ(self->GetAlarm(0), 42);
    EXPECT_EQ(self->GetAlarm(1), 21);
}

TEST_F(DisplayTest, AFailedPropertyMapLeavesOnePlaceholderEntry)
{
    fakes.AnswerReal("os_get_info", -1);
    fakes.AnswerReal("random_range", 0.2);
    lxs_Object_obj_display_controller_Create_0(self, self);
    EXPECT_EQ(Global(OWN_os_map_size), "0");
    EXPECT_EQ(GlobalElement(OWN_os_map_data, 0), "-1");
    EXPECT_EQ(GlobalElement(OWN_os_map_info, 0), "\"\"");
    EXPECT_EQ(CallsOf({"ds_map_destroy"}), "");
    // The shortest pause: Alarm 1 always fires first.
    EXPECT_EQ(self->GetAlarm(0), 12);
    EXPECT_EQ(self->GetAlarm(1), 6);
}

TEST_F(DisplayTest, AlarmOneKeepsAWindowOnlyForTheExactParameter)
{
    const std::string ini = "ini_open(\"User_data.zqx\"); ini_read_real(\"window_data\", \"fullscreen\", 1); ini_close()";
    const struct {
        std::vector<std::string> parameters;
        double setting;
        std::string log;
    } cases[] = {
        {{"/bin/ludaxis", "-inawindow"}, 1, "window_set_fullscreen(0); window_set_size(480, 270)"},
        {{"-inawindow", "/bin/ludaxis"}, 1, "window_set_fullscreen(0); window_set_size(480, 270)"},
        {{"/bin/ludaxis", "-INAWINDOW"}, 1, ini + "; window_set_fullscreen(1); window_set_size(480, 270)"},
        {{"/bin/ludaxis", "-inawindow2"}, 0, ini + "; window_set_fullscreen(0); window_set_size(480, 270)"},
        {{}, 1, ini + "; window_set_fullscreen(1); window_set_size(480, 270)"},
    };
    for (const auto& c : cases) {
        parameters = c.parameters;
        fakes.AnswerReal("ini_read_real", c.setting);
        fakes.Clear();
        lxs_Object_obj_display_controller_Alarm_1(self, self);
        EXPECT_EQ(CallsOf({"ini_open", "ini_read_real", "ini_close", "window_set_fullscreen", "window_set_size"}), c.log)
            << (c.parameters.empty() ? "none" : c.parameters.back());
    }
}

TEST_F(DisplayTest, AlarmZeroLeavesTheStartRoom)
{
    Own_SetReal(self, OWN_boot_loaded, 0);
    lxs_Object_obj_display_controller_Alarm_0(self, self);
    EXPECT_EQ(fakes.Log(), "room_goto_next(); window_set_size(480, 270)");
    EXPECT_EQ(Own(OWN_boot_loaded), "1");
}

TEST_F(DisplayTest, DrawGuiWritesTheBannerOverTheDisplayOnlyInTheStartRoom)
{
    Global_SetReal(OWN_os_map_size, 2);
    Temp seven(7), text("Mesa");
    Global_SetElement(OWN_os_map_data, 0, &seven.value);
    Global_SetElement(OWN_os_map_data, 1, &text.value);
    g_RoomIndex = 0;
    fakes.Clear();
    lxs_Object_obj_display_controller_Draw_64(self, self);
    const std::string line(40, '-');
    const std::string banner = line + "\r\n               Properties\r\n" + line +
                               "\r\nTimezone: 0\r\nOS: 0\r\nIs Android: 0\r\nIs iOS: 0\r\nIs Windows: 1\r\n"
                               "Is MacOSX: 0\r\nIs Linux: 0\r\nRuntime: 2.2.2.326\r\n\r\n" +
                               line + "\r\n             OS properties\r\n" + line + "\r\n7\nMesa\n\r\nInitializing...";
    Temp surface;
    Builtin_Get(self, VAR_application_surface, ARRAY_INDEX_NONE, &surface.value);
    EXPECT_EQ(fakes.Log(), "display_get_width(); display_get_height(); surface_resize(" +
                               builtinfakes::Printed(&surface.value) +
                               ", 1920, 1080); display_set_gui_size(1920, 1080); draw_set_font(1); "
                               "draw_set_colour(" + Number(0xFFFFFF) + "); draw_text(5, 5, \"" + banner + "\"); draw_set_font(-1)");
    for (int32_t room : {1, 3}) {
        g_RoomIndex = room;
        fakes.Clear();
        lxs_Object_obj_display_controller_Draw_64(self, self);
        EXPECT_EQ(fakes.Log(), "") << room;
    }
}

TEST_F(DisplayTest, PreCreateRunsOnlyTheInheritedEvent)
{
    lxs_Object_obj_display_controller_PreCreate_0(self, self);
    EXPECT_EQ(fakes.Log(), "event_inherited()");
}

}  // namespace
