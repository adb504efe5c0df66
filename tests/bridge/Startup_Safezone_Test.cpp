// The window and GUI sizing script against a recording model of the window
// and display built-ins: the sizing table, when a run sizes and saves, the
// first run's once-only work, and the resolution factor's closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "bridge/Bridge_WindowCommand.h"
#include "startup/Startup_Sizing.h"
#include "render/Surface_Main.h"
#include "world/Room_Switch.h"

namespace {

using namespace bridge;

// The window and display the fakes answer from.
struct Screen {
    bool full = false;
    double w = 1280, h = 720, x = 100, y = 50, displayW = 1920, displayH = 1080;
};

std::vector<std::string> s_extensionCalls;

std::string Number(double d)
{
    Temp t(d);
    return builtinfakes::Printed(&t.value);
}

void RecordExtension(CInstance*, CInstance*, RValue* result, int argc, int32_t, RValue** args)
{
    std::string call;
    for (int i = 0; i < argc; ++i) call += (i ? ", " : "") + builtinfakes::Printed(args[i]);
    s_extensionCalls.push_back(call);
    RValue_Release(result);
    RValue_InitReal(result, 0);
}

bool Assigned(const RValue* v) { return v->Kind() != VALUE_UNSET && v->Kind() != VALUE_UNDEFINED; }

struct SafezoneTest : BridgeTest {
    Screen screen;
    double editorQuality = 1;
    ExtensionCall previousCall = nullptr;
    int32_t previousRoom = 0;

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({"round", "clamp"});
        previousCall = WindowCommand_SetExtensionCall(RecordExtension);
        previousRoom = g_RoomIndex;
        s_extensionCalls.clear();
        Answer("window_get_fullscreen", [this] { return screen.full ? 1.0 : 0.0; });
        Answer("window_get_width", [this] { return screen.w; });
        Answer("window_get_height", [this] { return screen.h; });
        Answer("window_get_x", [this] { return screen.x; });
        Answer("window_get_y", [this] { return screen.y; });
        Answer("display_get_width", [this] { return screen.displayW; });
        Answer("display_get_height", [this] { return screen.displayH; });
        Answer("variable_instance_get", [this] { return editorQuality; });
        // The engine's answers for the own names: a slot never assigned
        // holds no variable.
        fakes.answers["variable_instance_exists"] = [this](RValue& r, int, RValue* args) {
            const std::string name = RValue_GetStringText(&args[1]);
            const OwnName v = name == "first_frame" ? OWN_first_frame : OWN_actual_width;
            RValue_InitReal(&r, Assigned(self->SlotByIndex(v)));
        };
        fakes.answers["variable_global_exists"] = [](RValue& r, int, RValue*) {
            Temp value;
            Global_Get(OWN_resolution, &value.value);
            RValue_InitReal(&r, Assigned(&value.value));
        };
    }
    void TearDown() override
    {
        WindowCommand_SetExtensionCall(previousCall);
        g_RoomIndex = previousRoom;
        BridgeTest::TearDown();
    }

    template <typename F>
    void Answer(const char* name, F f)
    {
        fakes.answers[name] = [f](RValue& r, int, RValue*) { RValue_InitReal(&r, f()); };
    }

    // One run of scr_safezone(480, 270); its result.
    std::string Run() { return RunScript(lxs_Script_scr_safezone, {480, 270}); }

    // The expected log with the application surface's id in place of -1.
    static std::string Surface(std::string log)
    {
        const std::string mark = "surface_resize(-1,";
        const size_t at = log.find(mark);
        if (at != std::string::npos)
            log.replace(at, mark.size(), "surface_resize(" + Number(Surface_GetApplicationSurface()) + ",");
        return log;
    }
    std::string Sizing() const { return CallsOf({"surface_resize", "display_set_gui_size"}); }
    std::string Saving() const { return CallsOf({"ini_open", "ini_write_real", "ini_close"}); }
};

TEST_F(SafezoneTest, FullScreenSizesTheGuiAndSurfaceByTheTable)
{
    const struct {
        double w, h, resolution;
        const char* sizing;
        const char* factor;
    } cases[] = {
        {1920, 1080, 3, "surface_resize(-1, 1440, 810); display_set_gui_size(480, 270)", "3"},
        {1280, 720, 3, "surface_resize(-1, 1200, 675); display_set_gui_size(480, 270)", "2.5"},
        {1366, 768, 3, "surface_resize(-1, 1200, 675); display_set_gui_size(480, 270)", "2.5"},
        {1000, 1000, 3, "surface_resize(-1, 960, 959); display_set_gui_size(480, 479.574)", "2"},
        {2560, 1080, 3, "surface_resize(-1, 1920, 810); display_set_gui_size(640, 270)", "3"},
        {800, 600, 3, "surface_resize(-1, 720, 540); display_set_gui_size(480, 360)", "1.5"},
        {480, 270, 3, "surface_resize(-1, 480, 270); display_set_gui_size(480, 270)", "1"},
    };
    screen.full = true;
    for (const auto& c : cases) {
        screen.displayW = c.w, screen.displayH = c.h;
        Global_SetReal(OWN_resolution, c.resolution);
        fakes.Clear();
        EXPECT_EQ(Run(), "-1");
        EXPECT_EQ(Sizing(), Surface(c.sizing)) << c.w << "x" << c.h;
        EXPECT_EQ(Global(OWN_resolution), c.factor) << c.w << "x" << c.h;
        // Full screen sizes on every run and never saves the window.
        EXPECT_EQ(Saving(), "");
    }
    EXPECT_EQ(Global(OWN_aspect_ratio), Number(480.0 / 270));
}

TEST_F(SafezoneTest, TheEditorsRoomSizesTheSurfaceByItsClampedQuality)
{
    const struct {
        double room, editors, quality, w, h;
        const char* surface;
    } cases[] = {
        {4, 1, 0.1, 1280, 720, "surface_resize(-1, 320, 180)"},
        {4, 1, 2, 1280, 720, "surface_resize(-1, 1280, 720)"},
        {4, 1, 0.5, 1280, 720, "surface_resize(-1, 640, 360)"},
        {4, 1, 0.25, 24, 48, "surface_resize(-1, 10, 12)"},  // a side of at least 10
        {4, 0, 0.1, 1280, 720, "surface_resize(-1, 1200, 675)"},  // no editor: the factor decides
        {3, 1, 0.1, 1280, 720, "surface_resize(-1, 1200, 675)"},  // another room
    };
    screen.full = true;
    for (const auto& c : cases) {
        screen.displayW = c.w, screen.displayH = c.h;
        g_RoomIndex = static_cast<int32_t>(c.room);
        editorQuality = c.quality;
        fakes.AnswerReal("instance_exists", c.editors);
        Global_SetReal(OWN_resolution, 3);
        fakes.Clear();
        Run();
        EXPECT_EQ(CallsOf({"surface_resize"}), Surface(c.surface)) << c.room << " " << c.editors << " " << c.quality;
        // The editor leaves the resolution factor as it was.
        EXPECT_EQ(Global(OWN_resolution), c.editors > 0 && c.room == 4 ? "3" : "2.5");
    }
}

TEST_F(SafezoneTest, AWindowSizesOnlyWhenItsClientSizeChangesAndSavesOnlyOnceBootLoaded)
{
    Own_SetReal(self, OWN_boot_loaded, 0);
    Run();  // the first run takes the client size as seen: nothing to size
    EXPECT_EQ(Sizing(), "");
    const struct {
        const char* what;
        double w, h, x, y, bootLoaded;
        bool sizes;
        const char* saving;
    } steps[] = {
        {"same size", 1280, 720, 100, 50, 0, false, ""},
        {"moved", 1280, 720, 300, 200, 1, false, ""},
        {"resized before the start room is left", 800, 600, 300, 200, 0, true, ""},
        {"resized after", 1366, 768, 300, 200, 1, true,
         "ini_open(\"User_data.zqx\"); ini_write_real(\"window_data\", \"x\", 300); "
         "ini_write_real(\"window_data\", \"y\", 200); ini_write_real(\"window_data\", \"width\", 1366); "
         "ini_write_real(\"window_data\", \"height\", 768); ini_close()"},
        {"resized to what it was", 1366, 768, 300, 200, 1, false, ""},
    };
    for (const auto& s : steps) {
        screen.w = s.w, screen.h = s.h, screen.x = s.x, screen.y = s.y;
        Own_SetReal(self, OWN_boot_loaded, s.bootLoaded);
        fakes.Clear();
        Run();
        EXPECT_EQ(!Sizing().empty(), s.sizes) << s.what << ": " << fakes.Log();
        EXPECT_EQ(Saving(), s.saving) << s.what;
        EXPECT_EQ(Own(OWN_actual_width), Number(s.w)) << s.what;
    }
    // Another part of the game asks for a new sizing, here after raising
    // the factor as the settings screen does.
    Global_SetReal(OWN_resolution, 3);
    Own_SetReal(self, OWN_actual_width, -1);
    Own_SetReal(self, OWN_actual_height, -1);
    fakes.Clear();
    Run();
    EXPECT_EQ(Sizing(), Surface("surface_resize(-1, 1200, 675); display_set_gui_size(480, 270)"));
}

TEST_F(SafezoneTest, AClientOfNothingKeepsThePreviousSizesAndSavesNothing)
{
    Own_SetReal(self, OWN_boot_loaded, 1);
    Run();
    Global_SetReal(OWN_resolution, 2);
    const double sizes[][2] = {{0, 720}, {1280, 0}, {0, 0}};
    for (const auto& s : sizes) {
        screen.w = s[0], screen.h = s[1];
        fakes.Clear();
        EXPECT_EQ(Run(), "-1");
        EXPECT_EQ(Sizing(), "") << s[0] << "x" << s[1];
        EXPECT_EQ(Saving(), "");
        EXPECT_EQ(Own(OWN_actual_width), "1280");
        EXPECT_EQ(Global(OWN_resolution), "2");
    }
    for (bool full : {true, false}) {
        screen.full = full;
        screen.displayW = screen.w = 0;
        fakes.Clear();
        Run();
        EXPECT_EQ(Sizing(), "") << full;
    }
}

TEST_F(SafezoneTest, TheFirstRunSwitchesMinimiseOffAndSetsTheMinimumSizeOnce)
{
    fakes.AnswerReal("window_handle", 77);
    Run();
    EXPECT_EQ(Global(OWN_resolution), "1");
    EXPECT_EQ(Own(OWN_first_frame), "0");
    EXPECT_EQ(s_extensionCalls, std::vector<std::string>{"77, 61472, 0"});
    EXPECT_EQ(CallsOf({"window_set_min_width", "window_set_min_height"}),
              "window_set_min_width(480); window_set_min_height(270)");
    fakes.Clear();
    Run();
    EXPECT_EQ(s_extensionCalls.size(), 1u);
    EXPECT_EQ(CallsOf({"window_set_min_width", "window_set_min_height", "room_exists"}), "");
}

TEST(SizingResolution, TheClosedFormIsTheLoopsValue)
{
    auto loop = [](double factor, double gui, double client) {
        while (gui * factor > client) factor -= 0.5;
        return factor < 1 ? 1 : factor;
    };
    const double guis[] = {480, 479.5737, 640, 270, 853.3333};
    const double clients[] = {480, 800, 1000, 1280, 1366, 1920, 2560, 7680};
    for (double gui : guis)
        for (double client : clients)
            for (double factor = -3; factor <= 40; factor += 0.1)
                ASSERT_EQ(Sizing_FittedResolution(factor, gui, client), loop(factor, gui, client))
                    << factor << " " << gui << " " << client;
}

TEST(SizingResolution, HugeAndNonFiniteFactorsEndAtOnce)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double factor, expected;
    } cases[] = {{1e300, 2.5}, {1e17, 2.5}, {inf, 2.5}, {-inf, 2.5}, {std::nan(""), 2.5}, {-1e300, 1}};
    for (const auto& c : cases) EXPECT_EQ(Sizing_FittedResolution(c.factor, 480, 1280), c.expected) << c.factor;
}

}  // namespace
