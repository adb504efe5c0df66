#include "world/Camera_Builtins.h"

#include <cstdio>

#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "world/Camera_Manager.h"
#include "world/Variable_Builtin.h"

namespace {

// The common head: result -1, the argument count, then the camera (null
// when the count is wrong or there is no such camera).
CCamera* Head(RValue& result, int argc, int want, const char* name, RValue* args)
{
    Result_SetReal(result, -1);
    if (!Args_Exact(kArgsGame, argc, want, name)) return nullptr;
    return g_CameraManager.GetCamera(Arg_GetInt32(args, 0));
}

void F_CameraCreate(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, -1);
    if (argc != 0) {
        Error_Show("camera_create() - doesn't take any arguments", false);
        return;
    }
    Result_SetReal(result, g_CameraManager.CreateCamera()->GetID());
}

void F_CameraCreateView(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc < 4) {
        Error_Show("camera_create_view() - must have at least 4 arguments", false);
        return;
    }
    CCamera* c = g_CameraManager.CreateCamera();
    Result_SetReal(result, c->GetID());
    c->m_viewX = Arg_GetFloat(args, 0);
    c->m_viewY = Arg_GetFloat(args, 1);
    c->m_viewWidth = Arg_GetFloat(args, 2);
    c->m_viewHeight = Arg_GetFloat(args, 3);
    c->m_angle = argc > 4 ? Arg_GetFloat(args, 4) : 0.0f;
    c->m_target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
    c->m_speedX = argc > 6 ? Arg_GetFloat(args, 6) : -1.0f;
    c->m_speedY = argc > 7 ? Arg_GetFloat(args, 7) : -1.0f;
    c->m_borderX = argc > 8 ? Arg_GetFloat(args, 8) : 0.0f;
    c->m_borderY = argc > 9 ? Arg_GetFloat(args, 9) : 0.0f;
    c->RebuildView();
}

void F_CameraDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CCamera* c = Head(result, argc, 1, "camera_destroy", args);
    if (!c) return;
    g_CameraManager.DestroyById(c->GetID());
}

void F_CameraApply(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CCamera* c = Head(result, argc, 1, "camera_apply", args);
    if (!c) return;
    c->Apply();
}

void F_CameraGetActive(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    CCamera* c = g_CameraManager.GetActiveCamera();
    Result_SetReal(result, c ? c->GetID() : -1);
}

void F_CameraGetDefault(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    CCamera* c = g_CameraManager.GetCamera(g_DefaultCamera);
    Result_SetReal(result, c ? c->GetID() : -1);
}

void F_CameraSetDefault(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    if (CCamera* c = g_CameraManager.GetCamera(Arg_GetInt32(args, 0))) g_DefaultCamera = c->GetID();
}

// The 16 entries of the array's first row, or false after the report.
bool ReadMatrix(const RValue* arg, const char* name, Matrix* out)
{
    char text[160];
    if (arg->Kind() != VALUE_ARRAY || !arg->pArr) {
        snprintf(text, sizeof text, "%s() - array invalid (has it been created properly?)", name);
        Error_ReportRuntime(text, false);
        return false;
    }
    const ArrayRef* a = arg->pArr;
    if (a->m_rowCount < 1 || a->m_rows[0].length != 16) {
        snprintf(text, sizeof text, "%s() - must be 16 entries in array", name);
        Error_ReportRuntime(text, false);
        return false;
    }
    for (int i = 0; i < 16; ++i) out->m[i] = static_cast<float>(RValue_GetReal(&a->m_rows[0].items[i]));
    return true;
}

template <bool View>
void SetMat(RValue& result, int argc, RValue* args, const char* name)
{
    CCamera* c = Head(result, argc, 2, name, args);
    if (!c) return;
    Matrix m;
    if (!ReadMatrix(&args[1], name, &m)) return;
    if (c->IsViewDirty()) c->RebuildView();
    if (View) c->SetViewMat(m);
    else c->SetProjMat(m);
}
void F_CameraSetViewMat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetMat<true>(result, argc, args, "camera_set_view_mat");
}
void F_CameraSetProjMat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetMat<false>(result, argc, args, "camera_set_proj_mat");
}

template <bool View>
void GetMat(RValue& result, int argc, RValue* args, const char* name)
{
    CCamera* c = Head(result, argc, 1, name, args);
    if (!c) return;
    if (c->IsViewDirty()) c->RebuildView();
    Matrix m;
    if (View) c->GetViewMat(&m);
    else c->GetProjMat(&m);
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = m.m[i];
    ReturnRealArray(result, 16, values);
}
void F_CameraGetViewMat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetMat<true>(result, argc, args, "camera_get_view_mat");
}
void F_CameraGetProjMat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetMat<false>(result, argc, args, "camera_get_proj_mat");
}

// Setters of one integer field.
#define CAMERA_SET_INT(fn, name, field)                                         \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args)     \
    {                                                                           \
        CCamera* c = Head(result, argc, 2, name, args);                         \
        if (!c) return;                                                         \
        c->field = Arg_GetInt32(args, 1);                                       \
    }
CAMERA_SET_INT(F_CameraSetUpdateScript, "camera_set_update_script", m_updateScript)
CAMERA_SET_INT(F_CameraSetBeginScript, "camera_set_begin_script", m_beginScript)
CAMERA_SET_INT(F_CameraSetEndScript, "camera_set_end_script", m_endScript)
CAMERA_SET_INT(F_CameraSetViewTarget, "camera_set_view_target", m_target)

// Setters of a pair of floats; `dirty` marks the view for a rebuild.
#define CAMERA_SET_PAIR(fn, name, a, b, dirty)                                  \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args)     \
    {                                                                           \
        CCamera* c = Head(result, argc, 3, name, args);                         \
        if (!c) return;                                                         \
        c->a = Arg_GetFloat(args, 1);                                           \
        c->b = Arg_GetFloat(args, 2);                                           \
        if (dirty) c->MarkViewDirty();                                          \
    }
CAMERA_SET_PAIR(F_CameraSetViewPos, "camera_set_view_pos", m_viewX, m_viewY, true)
CAMERA_SET_PAIR(F_CameraSetViewSize, "camera_set_view_size", m_viewWidth, m_viewHeight, true)
CAMERA_SET_PAIR(F_CameraSetViewSpeed, "camera_set_view_speed", m_speedX, m_speedY, false)
CAMERA_SET_PAIR(F_CameraSetViewBorder, "camera_set_view_border", m_borderX, m_borderY, false)

void F_CameraSetViewAngle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CCamera* c = Head(result, argc, 2, "camera_set_view_angle", args);
    if (!c) return;
    c->m_angle = Arg_GetFloat(args, 1);
    c->MarkViewDirty();
}

#define CAMERA_GET(fn, name, field)                                             \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args)     \
    {                                                                           \
        CCamera* c = Head(result, argc, 1, name, args);                         \
        if (!c) return;                                                         \
        Result_SetReal(result, c->field);                                       \
    }
CAMERA_GET(F_CameraGetUpdateScript, "camera_get_update_script", m_updateScript)
CAMERA_GET(F_CameraGetBeginScript, "camera_get_begin_script", m_beginScript)
CAMERA_GET(F_CameraGetEndScript, "camera_get_end_script", m_endScript)
CAMERA_GET(F_CameraGetViewX, "camera_get_view_x", m_viewX)
CAMERA_GET(F_CameraGetViewY, "camera_get_view_y", m_viewY)
CAMERA_GET(F_CameraGetViewWidth, "camera_get_view_width", m_viewWidth)
CAMERA_GET(F_CameraGetViewHeight, "camera_get_view_height", m_viewHeight)
CAMERA_GET(F_CameraGetViewSpeedX, "camera_get_view_speed_x", m_speedX)
CAMERA_GET(F_CameraGetViewSpeedY, "camera_get_view_speed_y", m_speedY)
CAMERA_GET(F_CameraGetViewBorderX, "camera_get_view_border_x", m_borderX)
CAMERA_GET(F_CameraGetViewBorderY, "camera_get_view_border_y", m_borderY)
CAMERA_GET(F_CameraGetViewAngle, "camera_get_view_angle", m_angle)
CAMERA_GET(F_CameraGetViewTarget, "camera_get_view_target", m_target)

// The view built-ins go through the view variables, so that they read and
// write exactly as the variables do.
void ViewGet(RValue& result, int argc, RValue* args, const char* variable)
{
    const int32_t id = Variable_FindBuiltin(variable);
    if (id < 0 || argc < 1) return;
    RValue_Free(&result);
    g_BuiltinVariables[id].getter(nullptr, Arg_GetInt32(args, 0), &result);
}
void ViewSet(int argc, RValue* args, const char* variable)
{
    const int32_t id = Variable_FindBuiltin(variable);
    if (id < 0 || argc < 2 || !g_BuiltinVariables[id].setter) return;
    g_BuiltinVariables[id].setter(nullptr, Arg_GetInt32(args, 0), &args[1]);
}
#define VIEW_PAIR(get, set, variable)                                                                   \
    void get(RValue& result, CInstance*, CInstance*, int argc, RValue* args)                           \
    {                                                                                                   \
        ViewGet(result, argc, args, variable);                                                          \
    }                                                                                                   \
    void set(RValue&, CInstance*, CInstance*, int argc, RValue* args) { ViewSet(argc, args, variable); }
VIEW_PAIR(F_ViewGetCamera, F_ViewSetCamera, "view_camera")
VIEW_PAIR(F_ViewGetVisible, F_ViewSetVisible, "view_visible")
VIEW_PAIR(F_ViewGetXport, F_ViewSetXport, "view_xport")
VIEW_PAIR(F_ViewGetYport, F_ViewSetYport, "view_yport")
VIEW_PAIR(F_ViewGetWport, F_ViewSetWport, "view_wport")
VIEW_PAIR(F_ViewGetHport, F_ViewSetHport, "view_hport")
VIEW_PAIR(F_ViewGetSurfaceId, F_ViewSetSurfaceId, "view_surface_id")

const BuiltinTableRow kRows[] = {
    {"camera_create", F_CameraCreate, 0},
    {"camera_create_view", F_CameraCreateView, 4},
    {"camera_destroy", F_CameraDestroy, 1},
    {"camera_apply", F_CameraApply, 1},
    {"camera_get_active", F_CameraGetActive, 0},
    {"camera_get_default", F_CameraGetDefault, 0},
    {"camera_set_default", F_CameraSetDefault, 1},
    {"camera_set_view_mat", F_CameraSetViewMat, 2},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2},
    {"camera_set_update_script", F_CameraSetUpdateScript, 2},
    {"camera_set_begin_script", F_CameraSetBeginScript, 2},
    {"camera_set_end_script", F_CameraSetEndScript, 2},
    {"camera_set_view_pos", F_CameraSetViewPos, 3},
    {"camera_set_view_size", F_CameraSetViewSize, 3},
    {"camera_set_view_speed", F_CameraSetViewSpeed, 3},
    {"camera_set_view_border", F_CameraSetViewBorder, 3},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2},
    {"camera_set_view_target", F_CameraSetViewTarget, 2},
    {"camera_get_view_mat", F_CameraGetViewMat, 1},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1},
    {"camera_get_update_script", F_CameraGetUpdateScript, 1},
    {"camera_get_begin_script", F_CameraGetBeginScript, 1},
    {"camera_get_end_script", F_CameraGetEndScript, 1},
    {"camera_get_view_x", F_CameraGetViewX, 1},
    {"camera_get_view_y", F_CameraGetViewY, 1},
    {"camera_get_view_width", F_CameraGetViewWidth, 1},
    {"camera_get_view_height", F_CameraGetViewHeight, 1},
    {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1},
    {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1},
    {"camera_get_view_border_x", F_CameraGetViewBorderX, 1},
    {"camera_get_view_border_y", F_CameraGetViewBorderY, 1},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1},
    {"camera_get_view_target", F_CameraGetViewTarget, 1},
    {"view_get_camera", F_ViewGetCamera, 1},
    {"view_get_visible", F_ViewGetVisible, 1},
    {"view_get_xport", F_ViewGetXport, 1},
    {"view_get_yport", F_ViewGetYport, 1},
    {"view_get_wport", F_ViewGetWport, 1},
    {"view_get_hport", F_ViewGetHport, 1},
    {"view_get_surface_id", F_ViewGetSurfaceId, 1},
    {"view_set_camera", F_ViewSetCamera, 2},
    {"view_set_visible", F_ViewSetVisible, 2},
    {"view_set_xport", F_ViewSetXport, 2},
    {"view_set_yport", F_ViewSetYport, 2},
    {"view_set_wport", F_ViewSetWport, 2},
    {"view_set_hport", F_ViewSetHport, 2},
    {"view_set_surface_id", F_ViewSetSurfaceId, 2},
};
}  // namespace

void Camera_RegisterBuiltins() { Function_AddTable(kRows, 0); }
