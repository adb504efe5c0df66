// The camera and view built-ins called through the registry: made, applied,
// destroyed and queried cameras, their setters read back by their getters,
// the matrices, the count reports and unknown ids, and the view pairs that
// read and write the current room's views as the view variables do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Gfx_DeviceRecorder.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"
#include "support/Values.h"
#include "support/World_Support.h"
#include "world/Camera_Builtins.h"
#include "world/Camera_Manager.h"
#include "world/Variable_Builtin.h"

namespace {

struct CameraBuiltinsTest : world_test::WorldTest {
    static gfx::Device* Make(SDL_Window*, const char**) { return new gfx::RecordingDevice(); }
    CRoom* room = nullptr;
    ScriptErrorRecording errors;

    void SetUp() override
    {
        WorldTest::SetUp();
        Variable_BuiltIn_Init();
        CameraManager_Clear();
        room = new CRoom;
        Room_SetCurrent(room);
        Function_FreeAll();
        Camera_RegisterBuiltins();
        GR_SetDeviceFactory(Make);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
    }
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
        CameraManager_Clear();
        Room_SetCurrent(nullptr);
        delete room;
        Function_FreeAll();
        BuiltinVariables_FreeAll();
        WorldTest::TearDown();
    }
    RValue Call(const char* name, std::vector<RValue> args)
    {
        RValue r = builtincall::CallValues(name, args);
        for (RValue& v : args) RValue_Free(&v);
        return r;
    }
    double Num(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = builtincall::CallNumbers(name, args);
        const double d = RValue_GetReal(&r);
        RValue_Free(&r);
        return d;
    }
    std::vector<double> Matrix16(const char* name, double camera)
    {
        RValue r = builtincall::CallNumbers(name, {camera});
        std::vector<double> out;
        if (r.Kind() == VALUE_ARRAY && r.pArr && r.pArr->m_rowCount > 0)
            for (int32_t i = 0; i < r.pArr->m_rows[0].length; ++i) out.push_back(RValue_GetReal(&r.pArr->m_rows[0].items[i]));
        RValue_Free(&r);
        return out;
    }
    // An array value of `rows` rows of `columns` numbers from `first` up.
    static RValue Array(int rows, int columns, double first)
    {
        RValue v;
        RValue_InitUnset(&v);
        v.kind = VALUE_UNDEFINED;
        std::vector<double> values;
        for (int i = 0; i < columns; ++i) values.push_back(first + i);
        ReturnRealArray(v, columns, values.data());
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < columns; ++c) RValue_InitReal(RValue_ArraySlotForWrite2D(&v, r, c), 0);
        return v;
    }
    std::string LastError() { return Error_GetLast() ? Error_GetLast() : ""; }
};

TEST_F(CameraBuiltinsTest, MadeCamerasAndTheirIds)
{
    const double a = Num("camera_create");
    const double b = Num("camera_create");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Num("camera_create", {1}), -1);
    EXPECT_EQ(LastError(), "camera_create() - doesn't take any arguments");

    // Six arguments: the target from the sixth, speeds -1 and borders 0.
    const double v = Num("camera_create_view", {10, 20, 320, 240, 15, 100123});
    struct Field {
        const char* get;
        double want;
    } fields[] = {
        {"camera_get_view_x", 10},        {"camera_get_view_y", 20},         {"camera_get_view_width", 320},
        {"camera_get_view_height", 240},  {"camera_get_view_angle", 15},     {"camera_get_view_target", 100123},
        {"camera_get_view_speed_x", -1},  {"camera_get_view_speed_y", -1},   {"camera_get_view_border_x", 0},
        {"camera_get_view_border_y", 0},  {"camera_get_update_script", -1},  {"camera_get_begin_script", -1},
        {"camera_get_end_script", -1},
    };
    for (const Field& f : fields) EXPECT_EQ(Num(f.get, {v}), f.want) << f.get;
    const double full = Num("camera_create_view", {0, 0, 100, 50, 0, -1, 4, 5, 6, 7});
    EXPECT_EQ(Num("camera_get_view_speed_y", {full}), 5);
    EXPECT_EQ(Num("camera_get_view_border_x", {full}), 6);
    EXPECT_EQ(Num("camera_create_view", {0, 0, 100}), -1);
    EXPECT_EQ(LastError(), "camera_create_view() - must have at least 4 arguments");
    // Built around its centre, orthographic.
    CCamera* c = g_CameraManager.GetCamera(int32_t(v));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Is2D());
    EXPECT_FALSE(c->IsViewDirty());

    // Default and active.
    EXPECT_EQ(Num("camera_get_active"), -1);
    g_DefaultCamera = int32_t(a);
    RValue kept = builtincall::CallNumbers("camera_set_default", {99});
    EXPECT_EQ(kept.Kind(), VALUE_UNDEFINED) << "the result is left alone";
    EXPECT_EQ(Num("camera_get_default"), a) << "an unknown id keeps the default";
    Num("camera_set_default", {b});
    EXPECT_EQ(Num("camera_get_default"), b);

    // Applying does not make it active; destroying the active one clears it.
    Num("camera_apply", {full});
    EXPECT_EQ(Num("camera_get_active"), -1);
    const GRRect area = GR_GetVisibleArea();
    EXPECT_NEAR(area.right - area.left, 100, 1);
    EXPECT_NEAR(area.bottom - area.top, 50, 1);
    g_CameraManager.SetActiveCamera(int32_t(v));
    EXPECT_EQ(Num("camera_get_active"), v);
    Num("camera_destroy", {v});
    EXPECT_EQ(Num("camera_get_active"), -1);
    EXPECT_EQ(g_CameraManager.GetCamera(int32_t(v)), nullptr);
    EXPECT_EQ(Num("camera_get_view_x", {v}), -1);
}

TEST_F(CameraBuiltinsTest, SettersReadBackAndMarkTheViewWhereTheyMoveIt)
{
    const double id = Num("camera_create");
    CCamera* c = g_CameraManager.GetCamera(int32_t(id));
    struct Row {
        const char* set;
        std::initializer_list<double> values;
        const char* get1;
        const char* get2;
        bool dirty;
    } rows[] = {
        {"camera_set_view_pos", {12, -8}, "camera_get_view_x", "camera_get_view_y", true},
        {"camera_set_view_size", {200, 100}, "camera_get_view_width", "camera_get_view_height", true},
        {"camera_set_view_speed", {3, 4}, "camera_get_view_speed_x", "camera_get_view_speed_y", false},
        {"camera_set_view_border", {50, 60}, "camera_get_view_border_x", "camera_get_view_border_y", false},
        {"camera_set_view_angle", {45}, "camera_get_view_angle", nullptr, true},
        {"camera_set_view_target", {100001}, "camera_get_view_target", nullptr, false},
        {"camera_set_update_script", {5}, "camera_get_update_script", nullptr, false},
        {"camera_set_begin_script", {6}, "camera_get_begin_script", nullptr, false},
        {"camera_set_end_script", {7}, "camera_get_end_script", nullptr, false},
    };
    for (const Row& r : rows) {
        Matrix16("camera_get_view_mat", id);  // clean
        // The wrong count first: reported, nothing changes.
        EXPECT_EQ(Num(r.set, {id}), -1) << r.set;
        EXPECT_EQ(LastError(), std::string(r.set) + "() - wrong number of arguments");
        EXPECT_FALSE(c->IsViewDirty()) << r.set;
        Error_SetLast(nullptr);
        std::vector<RValue> values{testvalue::Real(id)};
        for (double d : r.values) values.push_back(testvalue::Real(d));
        RValue res = builtincall::CallValues(r.set, values);
        EXPECT_EQ(RValue_GetReal(&res), -1) << r.set;
        EXPECT_EQ(c->IsViewDirty(), r.dirty) << r.set;
        EXPECT_EQ(Num(r.get1, {id}), *r.values.begin()) << r.get1;
        if (r.get2) {
            EXPECT_EQ(Num(r.get2, {id}), *(r.values.begin() + 1)) << r.get2;
        }
    }
    // Unknown cameras: -1, no message.
    EXPECT_EQ(Num("camera_set_view_pos", {77, 1, 2}), -1);
    EXPECT_EQ(Num("camera_get_view_angle", {77}), -1);
    EXPECT_EQ(LastError(), "");
}

TEST_F(CameraBuiltinsTest, MatricesGoInAndComeOutAsSixteenNumbers)
{
    const double id = Num("camera_create_view", {0, 0, 64, 48});
    // The view getter rebuilds a moved view at once.
    const std::vector<double> before = Matrix16("camera_get_view_mat", id);
    ASSERT_EQ(before.size(), 16u);
    Num("camera_set_view_pos", {id, 100, 0});
    EXPECT_EQ(Num("camera_get_view_x", {id}), 100);
    const std::vector<double> after = Matrix16("camera_get_view_mat", id);
    ASSERT_EQ(after.size(), 16u);
    EXPECT_NE(before[12], after[12]) << "the translation follows the new position";

    std::vector<RValue> args;
    args.push_back(testvalue::Real(id));
    args.push_back(Array(1, 16, 1));
    RValue r = Call("camera_set_proj_mat", std::move(args));
    RValue_Free(&r);
    const std::vector<double> proj = Matrix16("camera_get_proj_mat", id);
    ASSERT_EQ(proj.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(proj[i], 1 + i);

    args.clear();
    args.push_back(testvalue::Real(id));
    args.push_back(Array(1, 16, 30));
    r = Call("camera_set_view_mat", std::move(args));
    RValue_Free(&r);
    EXPECT_EQ(Matrix16("camera_get_view_mat", id)[15], 45);

    // Refused arrays change nothing.
    struct Bad {
        const char* name;
        RValue value;
        const char* text;
    } bad[] = {
        {"camera_set_view_mat", testvalue::Real(3), "camera_set_view_mat() - array invalid (has it been created properly?)"},
        {"camera_set_view_mat", Array(4, 4, 0), "camera_set_view_mat() - must be 16 entries in array"},
        {"camera_set_proj_mat", Array(1, 15, 0), "camera_set_proj_mat() - must be 16 entries in array"},
    };
    for (Bad& b : bad) {
        Error_SetLast(nullptr);
        args.clear();
        args.push_back(testvalue::Real(id));
        args.push_back(b.value);
        r = Call(b.name, std::move(args));
        RValue_Free(&r);
        EXPECT_NE(LastError().find(b.text), std::string::npos) << LastError();
    }
    EXPECT_EQ(Matrix16("camera_get_proj_mat", id)[0], 1);
    EXPECT_EQ(Matrix16("camera_get_view_mat", id)[15], 45);
    EXPECT_TRUE(Matrix16("camera_get_view_mat", 99).empty());
}

TEST_F(CameraBuiltinsTest, ViewPairsReadAndWriteTheRoomsViews)
{
    struct Pair {
        const char* set;
        const char* get;
        double value, readBack;
        int32_t RoomView::*field;
    } pairs[] = {
        {"view_set_camera", "view_get_camera", 3, 3, &RoomView::cameraId},
        {"view_set_xport", "view_get_xport", 10.5, 10, &RoomView::portX},
        {"view_set_yport", "view_get_yport", 11.5, 12, &RoomView::portY},
        {"view_set_wport", "view_get_wport", 320, 320, &RoomView::portWidth},
        {"view_set_hport", "view_get_hport", 200, 200, &RoomView::portHeight},
        {"view_set_surface_id", "view_get_surface_id", 4, 4, &RoomView::surfaceId},
    };
    for (const Pair& p : pairs) {
        RValue r = builtincall::CallNumbers(p.set, {2, p.value});
        EXPECT_EQ(r.Kind(), VALUE_UNDEFINED) << p.set;
        EXPECT_EQ(room->m_views[2].*p.field, int32_t(p.readBack)) << p.set;
        EXPECT_EQ(Num(p.get, {2}), p.readBack) << p.get;
    }
    // An index outside 0..7 is view 0.
    Num("view_set_visible", {9, 1});
    EXPECT_TRUE(room->m_views[0].visible);
    EXPECT_EQ(Num("view_get_visible", {0}), 1);
    EXPECT_EQ(Num("view_get_visible", {-3}), 1);
    EXPECT_EQ(g_CameraManager.ViewSlot(2), nullptr) << "a view's camera id leaves the table's view slots alone";
}

TEST_F(CameraBuiltinsTest, WrongCountsAreShownAndAnswerMinusOne)
{
    const double id = Num("camera_create");
    const char* names[] = {"camera_destroy", "camera_apply", "camera_set_view_mat", "camera_set_proj_mat",
                           "camera_set_view_pos", "camera_get_view_mat", "camera_get_view_target",
                           "camera_get_view_border_y"};
    for (const char* name : names) {
        Error_SetLast(nullptr);
        RValue r = builtincall::CallNumbers(name, {id, 1, 2, 3, 4, 5});
        EXPECT_EQ(RValue_GetReal(&r), -1) << name;
        RValue_Free(&r);
        EXPECT_EQ(LastError(), std::string(name) + "() - wrong number of arguments");
    }
    EXPECT_NE(g_CameraManager.GetCamera(int32_t(id)), nullptr);
}

}  // namespace
