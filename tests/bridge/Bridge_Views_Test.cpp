// View properties by code, and a room view set up in one call.
#include <gtest/gtest.h>

#include <string>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"

namespace {

// A small model of one view and its camera behind the fakes: the getters read
// it, the setters write it, so a test sees which property a code moved.
struct ViewModel {
    // Camera x, y, width, height, angle, border x, border y, speed x, speed y,
    // target; then the view's visible, x port, y port, w port, h port, camera,
    // surface: property k is code k.
    double p[17];
    static constexpr double kCamera = 7;

    void Reset()
    {
        for (int k = 0; k < 17; ++k) p[k] = 10 + k;
        p[15] = kCamera;
    }
};

struct ViewsTest : BridgeTest {
    ViewModel model;

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
        model.Reset();
        const char* cameraGetters[] = {"camera_get_view_x",        "camera_get_view_y",        "camera_get_view_width",
                                       "camera_get_view_height",   "camera_get_view_angle",    "camera_get_view_border_x",
                                       "camera_get_view_border_y", "camera_get_view_speed_x",  "camera_get_view_speed_y",
                                       "camera_get_view_target"};
        const char* viewGetters[] = {"view_get_visible", "view_get_xport", "view_get_yport",     "view_get_wport",
                                     "view_get_hport",   "view_get_camera", "view_get_surface_id"};
        for (int k = 0; k < 10; ++k) Getter(cameraGetters[k], k, true);
        for (int k = 0; k < 7; ++k) Getter(viewGetters[k], 10 + k, false);
        Setter2("camera_set_view_pos", 0);
        Setter2("camera_set_view_size", 2);
        Setter1("camera_set_view_angle", 4);
        Setter2("camera_set_view_border", 5);
        Setter2("camera_set_view_speed", 7);
        Setter1("camera_set_view_target", 9);
        const char* viewSetters[] = {"view_set_visible", "view_set_xport", "view_set_yport",     "view_set_wport",
                                     "view_set_hport",   "view_set_camera", "view_set_surface_id"};
        for (int k = 0; k < 7; ++k) Setter1(viewSetters[k], 10 + k);
    }

    // A getter of property k: of the model's camera (other cameras answer
    // -1) or of view 0 (other views answer -1).
    void Getter(const char* name, int k, bool camera)
    {
        fakes.answers[name] = [this, k, camera](RValue& r, int, RValue* args) {
            const double owner = RValue_GetReal(&args[0]);
            RValue_InitReal(&r, owner == (camera ? ViewModel::kCamera : 0) ? model.p[k] : -1);
        };
    }
    void Setter1(const char* name, int k)
    {
        fakes.answers[name] = [this, k](RValue&, int, RValue* args) { model.p[k] = RValue_GetReal(&args[1]); };
    }
    void Setter2(const char* name, int k)
    {
        fakes.answers[name] = [this, k](RValue&, int, RValue* args) {
            model.p[k] = RValue_GetReal(&args[1]);
            model.p[k + 1] = RValue_GetReal(&args[2]);
        };
    }
};

TEST_F(ViewsTest, EachCodeReadsItsPropertyAndOtherCodesReadMinusOne)
{
    for (int code = 0; code <= 16; ++code)
        EXPECT_EQ(RunScript(lxs_Script___view_get, {double(code), 0}), std::to_string(10 + code == 25 ? 7 : 10 + code))
            << "code " << code;
    for (double code : {17.0, -1.0, 0.5}) {
        fakes.Clear();
        EXPECT_EQ(RunScript(lxs_Script___view_get, {code, 0}), "-1") << "code " << code;
        EXPECT_EQ(fakes.Log(), "") << "code " << code;
    }
    // A code within the epsilon of a whole code is that code.
    EXPECT_EQ(RunScript(lxs_Script___view_get, {11 + 1e-12, 0}), "21");
}

TEST_F(ViewsTest, CameraCodesReadTheCameraOfTheView)
{
    fakes.Clear();
    RunScript(lxs_Script___view_get, {5, 0});
    EXPECT_EQ(fakes.Log(), "view_get_camera(0); camera_get_view_border_x(7)");
    fakes.Clear();
    RunScript(lxs_Script___view_get, {13, 3});
    EXPECT_EQ(fakes.Log(), "view_get_wport(3)");
}

TEST_F(ViewsTest, SettingOneCodeChangesOnlyItsPropertyAndReadsItBack)
{
    for (int code = 0; code <= 16; ++code) {
        model.Reset();
        const double value = code == 15 ? ViewModel::kCamera : 100;  // a camera change keeps the model readable
        EXPECT_EQ(RunScript(lxs_Script___view_set, {double(code), 0, value}), code == 15 ? "7" : "100")
            << "code " << code;
        for (int k = 0; k <= 16; ++k)
            EXPECT_EQ(model.p[k], k == code ? value : (k == 15 ? ViewModel::kCamera : 10 + k))
                << "code " << code << " property " << k;
    }
    for (double code : {17.0, -1.0, 0.5}) {
        model.Reset();
        EXPECT_EQ(RunScript(lxs_Script___view_set, {code, 0, 100}), "-1");
        for (int k = 0; k < 15; ++k) EXPECT_EQ(model.p[k], 10 + k) << "code " << code;
    }
}

TEST_F(ViewsTest, APairSetterFetchesTheCameraForEachCallAndKeepsTheOtherHalf)
{
    fakes.Clear();
    RunScript(lxs_Script___view_set_internal, {1, 0, 55});
    EXPECT_EQ(fakes.Log(), "view_get_camera(0); view_get_camera(0); camera_get_view_x(7); camera_set_view_pos(7, 10, 55)");
}

// ---------------------------------------------------------------- room_set_view

struct RoomSetViewTest : BridgeTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
        fakes.answers["room_exists"] = [](RValue& r, int, RValue* args) {
            RValue_InitBool(&r, RValue_GetReal(&args[0]) == 4);
        };
        fakes.AnswerReal("camera_create_view", 12);
        fakes.AnswerReal("room_get_camera", -1);
    }
    // room, view, visible, view x, y, w, h, port x, y, w, h, border x, y, speed x, y, object
    std::string Run(double room, double view)
    {
        return RunScript(lxs_Script_room_set_view, {room, view, 1, 10, 20, 480, 270, 0, 0, 960, 540, 32, 16, 4, 2, 24});
    }
};

TEST_F(RoomSetViewTest, MakesTheCameraWithSpeedsBeforeBordersAndSetsThePort)
{
    fakes.Clear();
    EXPECT_EQ(Run(4, 1), "-1");
    EXPECT_EQ(fakes.Log(),
              "room_exists(4); camera_create_view(10, 20, 480, 270, 0, 24, 4, 2, 32, 16); room_get_camera(4, 1); "
              "room_set_camera(4, 1, 12); room_set_viewport(4, 1, 1, 0, 0, 960, 540)");
}

TEST_F(RoomSetViewTest, AnOldCameraIsDestroyedFirst)
{
    fakes.AnswerReal("room_get_camera", 3);
    fakes.Clear();
    Run(4, 0);
    EXPECT_NE(fakes.Log().find("room_get_camera(4, 0); camera_destroy(3); room_set_camera(4, 0, 12)"), std::string::npos)
        << fakes.Log();
}

TEST_F(RoomSetViewTest, BadRoomOrViewIsOnlyReported)
{
    const struct {
        double room, view;
        const char* log;
    } cases[] = {
        {4, 8, "room_exists(4); show_debug_message(\"room_set_view: view index out of range\")"},
        {4, -1, "room_exists(4); show_debug_message(\"room_set_view: view index out of range\")"},
        {9, 0, "room_exists(9); show_debug_message(\"room_set_view: room 9 does not exist\")"},
    };
    for (const auto& c : cases) {
        fakes.Clear();
        EXPECT_EQ(Run(c.room, c.view), "-1");
        EXPECT_EQ(fakes.Log(), c.log);
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

}  // namespace
