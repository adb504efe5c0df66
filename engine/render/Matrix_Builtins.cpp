#include "render/Matrix_Builtins.h"

#include "render/Matrix_Main.h"
#include "render/Matrix_Stack.h"
#include "render/VertexBuilderM.h"
#include "render/Window_Views.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

namespace {
bool IsArray(const RValue& v) { return v.Kind() == VALUE_ARRAY; }

int ArrayLength(RValue& v)
{
    if (!IsArray(v) || !v.pArr || v.pArr->m_rowCount < 1) return 0;
    return v.pArr->m_rows[0].length;
}

// Reads 16 numbers; false when the value is not an array of at least 16.
bool ReadMatrix(RValue& v, Matrix* out)
{
    if (ArrayLength(v) < 16) return false;
    for (int i = 0; i < 16; ++i) out->m[i] = float(RValue_GetReal(RValue_ArrayElementPtr(&v, i)));
    return true;
}

bool IsMatrix(RValue& v) { return ArrayLength(v) == 16; }

void ReturnFloats(RValue& result, const float* values, int count)
{
    RValue_Free(&result);
    for (int i = count - 1; i >= 0; --i) RValue_InitReal(RValue_ArraySlotForWrite(&result, i), double(values[i]));
}
void ReturnMatrix(RValue& result, const Matrix& m) { ReturnFloats(result, m.m, 16); }

float Arg(RValue* args, int i) { return float(RValue_GetReal(&args[i])); }

void F_BuildIdentity(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Matrix m;
    Matrix_SetIdentity(&m);
    ReturnMatrix(result, m);
}

void F_Build(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 9) {
        Error_ReportRuntime("Illegal argument count or type", true);
        return;
    }
    Matrix m;
    Matrix_BuildTransform(&m, Arg(args, 0), Arg(args, 1), Arg(args, 2), -Arg(args, 3) * kDegToRad,
                          -Arg(args, 4) * kDegToRad, -Arg(args, 5) * kDegToRad, Arg(args, 6), Arg(args, 7),
                          Arg(args, 8));
    ReturnMatrix(result, m);
}

void F_BuildLookAt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 9) return;
    float eye[3] = {Arg(args, 0), Arg(args, 1), Arg(args, 2)};
    float to[3] = {Arg(args, 3), Arg(args, 4), Arg(args, 5)};
    float up[3] = {Arg(args, 6), Arg(args, 7), Arg(args, 8)};
    Matrix m;
    Matrix_BuildLookAt(&m, eye, to, up);
    ReturnMatrix(result, m);
}

void F_Ortho(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 4) return;
    Matrix m;
    Matrix_BuildOrtho(&m, Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3));
    ReturnMatrix(result, m);
}

void F_Perspective(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 4) return;
    if (Arg(args, 0) == 0.0f || Arg(args, 1) == 0.0f) {
        Error_ReportRuntime("matrix_build_projection_perspective() - can't have width or height of zero", true);
        return;
    }
    Matrix m;
    Matrix_BuildPerspective(&m, Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3));
    ReturnMatrix(result, m);
}

void F_PerspectiveFov(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 4) return;
    if (Arg(args, 0) == 0.0f || Arg(args, 1) == 0.0f) {
        Error_ReportRuntime("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", true);
        return;
    }
    Matrix m;
    Matrix_BuildPerspectiveFov(&m, Arg(args, 0) * kDegToRad, Arg(args, 1), Arg(args, 2), Arg(args, 3));
    ReturnMatrix(result, m);
}

void F_Multiply(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 2) {
        Script_Error("Illegal argument count expected 2 got %d", argc);
        return;
    }
    if (!IsArray(args[0]) || !IsArray(args[1])) {
        Script_Error("Illegal argument type expected array");
        return;
    }
    Matrix a, b, out;
    if (!IsMatrix(args[0]) || !IsMatrix(args[1]) || !ReadMatrix(args[0], &a) || !ReadMatrix(args[1], &b)) {
        Script_Error("Illegal matrix expected array with 16 elements");
        return;
    }
    Matrix_Multiply(&out, &a, &b);
    ReturnMatrix(result, out);
}

void F_TransformVertex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 4) return;
    if (!IsArray(args[0])) {
        Error_ReportRuntime("Illegal argument type", true);
        return;
    }
    // An array of fewer than 16 numbers is refused like the other matrix built-ins do.
    Matrix m;
    if (!ReadMatrix(args[0], &m)) {
        Error_ReportRuntime("Illegal argument type", true);
        return;
    }
    float p[3];
    Matrix_TransformPoint(&m, Arg(args, 1), Arg(args, 2), Arg(args, 3), p);
    ReturnFloats(result, p, 3);
}

void F_StackPush(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)result;
    if (argc >= 1) {
        if (!IsArray(args[0])) {
            Error_ReportRuntime("matrix_stack_push() - argument must be matrix", false);
            return;
        }
        Matrix m;
        if (!IsMatrix(args[0]) || !ReadMatrix(args[0], &m)) {
            Error_ReportRuntime("matrix_stack_multiply() - matrix not valid", true);
            return;
        }
        MatrixStack_Push(&m);
        return;
    }
    MatrixStack_Push(nullptr);
}

void F_StackPop(RValue&, CInstance*, CInstance*, int, RValue*) { MatrixStack_Pop(); }

void F_StackSet(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 1 || !IsArray(args[0])) {
        Error_ReportRuntime("matrix_stack_set() - expects matrix", false);
        return;
    }
    Matrix m;
    if (!IsMatrix(args[0]) || !ReadMatrix(args[0], &m)) {
        Error_ReportRuntime("matrix_stack_set() - Illegal matrix", true);
        return;
    }
    MatrixStack_Set(&m);
}

void F_StackClear(RValue&, CInstance*, CInstance*, int, RValue*) { MatrixStack_Clear(); }
void F_StackTop(RValue& result, CInstance*, CInstance*, int, RValue*) { ReturnMatrix(result, *MatrixStack_Top()); }
void F_StackIsEmpty(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    RValue_InitReal(&result, MatrixStack_IsEmpty() ? 1.0 : 0.0);
}

// The planes of the last frustum_build; all zero before the first, so every
// sphere of radius 0 or more passes.
FrustumPlanes s_frustum = {};

bool MatrixType(RValue* args, int* type)
{
    *type = Arg_GetInt32(args, 0);
    if (*type >= 0 && *type <= 2) return true;
    Error_ReportRuntime("Illegal matrix type", true);
    return false;
}

void F_MatrixGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    int type;
    if (argc < 1 || !MatrixType(args, &type)) return;
    Matrix m;
    GR_GetMatrix(type, &m);
    ReturnMatrix(result, m);
}

void F_MatrixSet(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 2) {
        Error_ReportRuntime("Illegal matrix", true);
        return;
    }
    int type;
    if (!MatrixType(args, &type)) return;
    Matrix m;
    if (!IsMatrix(args[1]) || !ReadMatrix(args[1], &m)) {
        Error_ReportRuntime("Illegal matrix", true);
        return;
    }
    GR_SetMatrix(type, &m);
    if (type == kMatrixWorld) GR_MarkViewChanged();
}

void F_FrustumBuild(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Matrix view, projection;
    GR_GetMatrix(kMatrixView, &view);
    GR_GetMatrix(kMatrixProjection, &projection);
    Frustum_Build(&s_frustum, &view, &projection);
    Result_SetReal(result, 0);
}

void F_FrustumTestSphere(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 4) return;
    Result_SetReal(result, Frustum_TestSphere(&s_frustum, Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3)));
}
}  // namespace

void Matrix_RegisterBuiltins(bool version2)
{
    Function_Add("matrix_get", F_MatrixGet, 1, 1);
    Function_Add("matrix_set", F_MatrixSet, 2, 1);
    Function_Add("matrix_build_identity", F_BuildIdentity, 0, 1);
    Function_Add("matrix_build", F_Build, 9, 1);
    Function_Add("matrix_build_lookat", F_BuildLookAt, 9, 1);
    Function_Add("matrix_build_projection_ortho", F_Ortho, 4, 1);
    Function_Add("matrix_build_projection_perspective", F_Perspective, 4, 1);
    Function_Add("matrix_build_projection_perspective_fov", F_PerspectiveFov, 4, 1);
    Function_Add("matrix_multiply", F_Multiply, 2, 1);
    Function_Add("matrix_transform_vertex", F_TransformVertex, 4, 1);
    Function_Add("frustum_build", F_FrustumBuild, 0, 1);
    Function_Add("frustum_test_sphere", F_FrustumTestSphere, 4, 1);
    if (version2) {
        // The push takes none or one matrix: any count is accepted.
        Function_Add("matrix_stack_push", F_StackPush, -1, 1);
        Function_Add("matrix_stack_pop", F_StackPop, 0, 1);
        Function_Add("matrix_stack_set", F_StackSet, 1, 1);
        Function_Add("matrix_stack_clear", F_StackClear, 0, 1);
        Function_Add("matrix_stack_top", F_StackTop, 0, 1);
        Function_Add("matrix_stack_is_empty", F_StackIsEmpty, 0, 1);
    }
    MatrixStack_Clear();
}
