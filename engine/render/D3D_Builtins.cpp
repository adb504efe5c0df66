#include "render/D3D_Builtins.h"

#include "gamedata/Game_Header.h"
#include "render/Draw_State.h"
#include "render/GPU_Builtins.h"
#include "render/Graphics_3D.h"
#include "render/Light_Table.h"
#include "render/Model_3D.h"
#include "render/Primitive_3D.h"
#include "render/Matrix_Builtins.h"
#include "render/StateManagerM.h"
#include "render/Transform_Stack.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "library/buffer/Buffer_Table.h"
#include "library/file/LoadSave.h"

namespace {
// None of the d3d_ built-ins reports a wrong count: too few arguments do nothing.
#define D3D_ARGS(n) \
    if (argc < (n)) return

float F(RValue* args, int i) { return Arg_GetFloat(args, i); }
void Vector3(RValue* args, int first, float out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = F(args, first + i);
}

// ---------------------------------------------------------------- mode and switches

void F_Start(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, GR_Set3DMode(true)); }
void F_End(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, GR_Set3DMode(false)); }

template <void (*Set)(bool)>
void F_Switch(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1);
    Set(Arg_GetBool(args, 0));
}

void F_SetDepth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1);
    GR_SetDepth(F(args, 0));
}

void F_SetFog(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(4);
    const double colour = Arg_GetReal(args, 1);
    const int32_t word = colour >= -2147483648.0 && colour < 2147483648.0 ? int32_t(colour) : 0;
    GR_SetFog(Arg_GetBool(args, 0), uint32_t(word), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}

// ---------------------------------------------------------------- projections

void F_SetProjection(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(9);
    float eye[3], target[3], up[3];
    Vector3(args, 0, eye);
    Vector3(args, 3, target);
    Vector3(args, 6, up);
    GR_SetProjection(eye, target, up);
}

void F_SetProjectionExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(13);
    float eye[3], target[3], up[3];
    Vector3(args, 0, eye);
    Vector3(args, 3, target);
    Vector3(args, 6, up);
    GR_SetProjectionExt(eye, target, up, F(args, 9), F(args, 10), F(args, 11), F(args, 12));
}

template <void (*Set)(float, float, float, float, float)>
void F_SetProjectionRect(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(5);
    Set(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

// ---------------------------------------------------------------- transforms

void F_SetIdentity(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Matrix m;
    Matrix_SetIdentity(&m);
    GR_TransformSet(&m);
}

// The matrix of a transform built-in from its arguments.
void Translation(Matrix* m, RValue* args) { Matrix_BuildTranslation(m, F(args, 0), F(args, 1), F(args, 2)); }
void Scaling(Matrix* m, RValue* args) { Matrix_BuildScaling(m, F(args, 0), F(args, 1), F(args, 2)); }
void RotationX(Matrix* m, RValue* args) { Matrix_BuildRotationX(m, F(args, 0)); }
void RotationY(Matrix* m, RValue* args) { Matrix_BuildRotationY(m, F(args, 0)); }
void RotationZ(Matrix* m, RValue* args) { Matrix_BuildRotationZ(m, F(args, 0)); }
// The axis rotation turns by the negated angle, the way the others turn.
void RotationAxis(Matrix* m, RValue* args)
{
    float axis[3];
    Vector3(args, 0, axis);
    Matrix_BuildRotationAxis(m, axis, -F(args, 3));
}

template <void (*Build)(Matrix*, RValue*), int N>
void F_TransformSet(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(N);
    Matrix m;
    Build(&m, args);
    GR_TransformSet(&m);
}

template <void (*Build)(Matrix*, RValue*), int N>
void F_TransformAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(N);
    Matrix m;
    Build(&m, args);
    GR_TransformAdd(&m);
}

void F_StackClear(RValue&, CInstance*, CInstance*, int, RValue*) { GR_TransformStackClear(); }
void F_StackEmpty(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, GR_TransformStackEmpty() ? 1 : 0);
}

template <bool (*Op)()>
void F_StackOp(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Op() ? 1 : 0);
}

void F_TransformVertex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(3);
    float p[3];
    GR_TransformVertex(F(args, 0), F(args, 1), F(args, 2), p);
    const double out[3] = {p[0], p[1], p[2]};
    ReturnRealArray(result, 3, out);
}


// ---------------------------------------------------------------- primitives and shapes

void F_PrimBegin(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1);
    GR_Prim_Begin(Arg_GetInt32(args, 0), -1);
}

void F_PrimBeginTexture(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(2);
    GR_Prim_Begin(Arg_GetInt32(args, 0), Arg_GetPtr(args, 1));
}

void F_PrimEnd(RValue&, CInstance*, CInstance*, int, RValue*) { GR_Prim_End(); }

// The vertex forms: which of normal, texture coordinates and colour follow
// the position in the arguments (in that order).
struct VertexForm {
    bool normal, texture, colour;
    int Count() const { return 3 + (normal ? 3 : 0) + (texture ? 2 : 0) + (colour ? 2 : 0); }
};

// Reads a vertex of the form from args[first...] into the builder's terms.
void ReadVertex(const VertexForm& f, RValue* args, int first, float out[8], uint32_t* colour)
{
    int at = first;
    for (int i = 0; i < 3; ++i) out[i] = F(args, at++);
    for (int i = 0; i < 3; ++i) out[3 + i] = f.normal ? F(args, at++) : 0.0f;
    for (int i = 0; i < 2; ++i) out[6 + i] = f.texture ? F(args, at++) : 0.0f;
    if (f.colour) {
        const int32_t c = Arg_GetInt32(args, at);
        *colour = GR_Prim_GivenColour(c, F(args, at + 1));
    } else {
        *colour = GR_Prim_DrawColour();
    }
}

template <const VertexForm& Form>
void F_Vertex(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(Form.Count());
    float v[8];
    uint32_t colour;
    ReadVertex(Form, args, 0, v, &colour);
    GR_Prim_AddVertex(v[0], v[1], v[2], v[3], v[4], v[5], colour, v[6], v[7]);
}

constexpr VertexForm kPlain{false, false, false}, kColoured{false, false, true}, kTextured{false, true, false},
    kTexturedColoured{false, true, true}, kNormal{true, false, false}, kNormalColoured{true, false, true},
    kNormalTextured{true, true, false}, kNormalTexturedColoured{true, true, true};

// The six floats of a shape's corners, its texture and repeats.
struct ShapeArgs {
    float c[6];
    intptr_t texture;
    float h, v;
};
ShapeArgs ReadShape(RValue* args, int first)
{
    ShapeArgs s;
    for (int i = 0; i < 6; ++i) s.c[i] = F(args, first + i);
    s.texture = Arg_GetPtr(args, first + 6);
    s.h = F(args, first + 7);
    s.v = F(args, first + 8);
    return s;
}

void F_DrawBlock(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(9);
    const ShapeArgs s = ReadShape(args, 0);
    GR_DrawBlock(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v);
}

void F_DrawCylinder(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(11);
    const ShapeArgs s = ReadShape(args, 0);
    GR_DrawCylinder(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v, Arg_GetBool(args, 9),
                    Arg_GetInt32(args, 10));
}

void F_DrawCone(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(11);
    const ShapeArgs s = ReadShape(args, 0);
    GR_DrawCone(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v, Arg_GetBool(args, 9),
                Arg_GetInt32(args, 10));
}

void F_DrawEllipsoid(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(10);
    const ShapeArgs s = ReadShape(args, 0);
    GR_DrawEllipsoid(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v, Arg_GetInt32(args, 9));
}

void F_DrawWall(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(9);
    const ShapeArgs s = ReadShape(args, 0);
    GR_DrawWall(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v);
}

void F_DrawFloor(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(9);
    const ShapeArgs s = ReadShape(args, 0);
    GR_DrawFloor(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v);
}

// ---------------------------------------------------------------- models

Model3D* ModelArg(RValue* args) { return Model3D_Get(Arg_GetInt32(args, 0)); }

void F_ModelCreate(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, Model3D_Create()); }

void F_ModelDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1);
    Model3D_Destroy(Arg_GetInt32(args, 0));
}

void F_ModelClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1);
    if (Model3D* m = ModelArg(args)) m->Clear();
}

void F_ModelDraw(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(5);
    if (Model3D* m = ModelArg(args)) m->Draw(F(args, 1), F(args, 2), F(args, 3), Arg_GetPtr(args, 4));
}

void F_ModelLoad(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    D3D_ARGS(2);
    Model3D* m = ModelArg(args);
    const char* name = Arg_GetString(args, 1);
    if (!m || !name) return;
    size_t size = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave_SaveFileExists(name)) bytes = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_BundleFileExists(name)) bytes = LoadSave_ReadBundleFile(name, &size);
    if (!bytes) {
        g_DebugConsole->Output("d3d_model_load - unable to find file %s\n", name);
        return;
    }
    m->LoadText(reinterpret_cast<const char*>(bytes), size);
    LX_FREE(bytes);
    Result_SetReal(result, 1);
}

// Models are saved with LF line ends; the reader takes CR, LF or both.
void F_ModelSave(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(2);
    Model3D* m = ModelArg(args);
    const char* name = Arg_GetString(args, 1);
    if (!m || !name) return;
    const std::string text = m->SaveText(false);
    LoadSave_WriteSaveFile(name, text.data(), text.size());
}

void F_ModelLoadBuffer(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(2);
    g_DebugConsole->Output("Calling d3d_model_load_buffer");
    Model3D* m = ModelArg(args);
    IBuffer* b = Buffer_Get(Arg_GetInt32(args, 1));
    if (!m || !b) return;
    const int32_t used = b->m_UsedSize < b->m_Size ? b->m_UsedSize : b->m_Size;
    m->LoadText(reinterpret_cast<const char*>(b->m_pData), size_t(used > 0 ? used : 0));
}

void F_ModelSaveBuffer(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(2);
    Model3D* m = ModelArg(args);
    IBuffer* b = Buffer_Get(Arg_GetInt32(args, 1));
    if (!m || !b) return;
    const std::string text = m->SaveText(true);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        b->WriteString(text.substr(start, end + 1 - start).c_str());
        start = end + 1;
    }
    b->Seek(eBuffer_SeekStart, 0);
}

void F_ModelBegin(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(2);
    if (Model3D* m = ModelArg(args)) m->AddRecord(MR_Begin, {double(Arg_GetInt32(args, 1))});
}

void F_ModelEnd(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1);
    if (Model3D* m = ModelArg(args)) m->AddRecord(MR_End, {});
}

// A vertex record: the form's numbers after the model id, the colour as an
// integer.
template <const VertexForm& Form, uint32_t Kind>
void F_ModelVertex(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1 + Form.Count());
    Model3D* m = ModelArg(args);
    if (!m) return;
    ModelRecord r = {Kind, {}};
    const int n = Form.Count();
    for (int i = 0; i < n; ++i)
        r.a[i] = Form.colour && i == n - 2 ? double(Arg_GetInt32(args, 1 + i)) : double(F(args, 1 + i));
    m->records.push_back(r);
}

// A shape record: six corners, two repeats, then the closed flag and the
// steps where the shape has them (the texture is the draw's).
template <uint32_t Kind, bool Closed, bool Steps>
void F_ModelShape(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(9 + (Closed ? 1 : 0) + (Steps ? 1 : 0));
    Model3D* m = ModelArg(args);
    if (!m) return;
    ModelRecord r = {Kind, {}};
    for (int i = 0; i < 8; ++i) r.a[i] = double(F(args, 1 + i));
    int at = 8;
    if (Closed) r.a[at++] = Arg_GetBool(args, 9) ? 1 : 0;
    if (Steps) r.a[at] = Arg_GetInt32(args, Closed ? 10 : 9);
    m->records.push_back(r);
}

// ---------------------------------------------------------------- lights

constexpr const char kLightIndexText[] = "Light index out of range - must be between 0 and 7 (inclusive)";

void F_LightAmbient(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1);
    Light_SetAmbient(uint32_t(Arg_GetInt32(args, 0)));
}

void F_LightDirection(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(5);
    if (!Light_DefineDirection(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetInt32(args, 4)))
        Error_ReportRuntime(kLightIndexText, false);
}

void F_LightPoint(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(6);
    if (!Light_DefinePoint(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                           Arg_GetInt32(args, 5)))
        Error_ReportRuntime(kLightIndexText, false);
}

void F_LightEnable(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(2);
    if (!Light_Enable(Arg_GetInt32(args, 0), Arg_GetBool(args, 1))) Error_ReportRuntime(kLightIndexText, false);
}

void F_SetLighting(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    D3D_ARGS(1);
    Light_SetLighting(Arg_GetBool(args, 0));
}

void F_GetLighting(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Light_Table().lighting ? 1 : 0);
}

void F_LightGetAmbient(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, double(Light_Table().ambient));
}

void F_LightGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 1) {
        Error_ReportRuntime("draw_light_get() - wrong number of arguments - should take light index", false);
        return;
    }
    const int32_t i = Arg_GetInt32(args, 0);
    if (uint32_t(i) >= uint32_t(kLightCount)) {
        Error_ReportRuntime("draw_light_get() - light index out of range", false);
        return;
    }
    const LightTable& t = Light_Table();
    const float* v = t.kind[i] == 0 ? t.direction[i] : t.posRange[i];
    double packed = 255.0 * 16777216.0;
    for (int c = 0; c < 3; ++c) packed += double(uint32_t(t.colour[i][c] * 255.0f)) * double(1u << (8 * c));
    const double out[7] = {t.enabled[i] != 0.0f ? 1.0 : 0.0, double(t.kind[i]), v[0], v[1], v[2], v[3], packed};
    ReturnRealArray(result, 7, out);
}

// ---------------------------------------------------------------- tables

const BuiltinTableRow kD3DRows[] = {
    {"d3d_start", F_Start, 0},
    {"d3d_end", F_End, 0},
    {"d3d_set_perspective", F_Switch<GR_SetPerspective>, 1},
    {"d3d_set_hidden", F_Switch<GR_SetHidden>, 1},
    {"d3d_set_depth", F_SetDepth, 1},
    {"d3d_set_shading", F_Switch<GR_SetShading>, 1},
    {"d3d_set_fog", F_SetFog, 4},
    {"d3d_set_culling", F_Switch<GR_SetCulling>, 1},
    {"d3d_set_zwriteenable", F_Switch<GR_SetZWrite>, 1},
};

const BuiltinTableRow kTransformRows[] = {
    {"d3d_set_projection", F_SetProjection, 9},
    {"d3d_set_projection_ext", F_SetProjectionExt, 13},
    {"d3d_set_projection_ortho", F_SetProjectionRect<GR_SetProjectionOrtho>, 5},
    {"d3d_set_projection_perspective", F_SetProjectionRect<GR_SetProjectionPerspective>, 5},
    {"d3d_transform_set_identity", F_SetIdentity, 0},
    {"d3d_transform_set_translation", F_TransformSet<Translation, 3>, 3},
    {"d3d_transform_set_scaling", F_TransformSet<Scaling, 3>, 3},
    {"d3d_transform_set_rotation_x", F_TransformSet<RotationX, 1>, 1},
    {"d3d_transform_set_rotation_y", F_TransformSet<RotationY, 1>, 1},
    {"d3d_transform_set_rotation_z", F_TransformSet<RotationZ, 1>, 1},
    {"d3d_transform_set_rotation_axis", F_TransformSet<RotationAxis, 4>, 4},
    {"d3d_transform_add_translation", F_TransformAdd<Translation, 3>, 3},
    {"d3d_transform_add_scaling", F_TransformAdd<Scaling, 3>, 3},
    {"d3d_transform_add_rotation_x", F_TransformAdd<RotationX, 1>, 1},
    {"d3d_transform_add_rotation_y", F_TransformAdd<RotationY, 1>, 1},
    {"d3d_transform_add_rotation_z", F_TransformAdd<RotationZ, 1>, 1},
    {"d3d_transform_add_rotation_axis", F_TransformAdd<RotationAxis, 4>, 4},
    {"d3d_transform_stack_clear", F_StackClear, 0},
    {"d3d_transform_stack_empty", F_StackEmpty, 0},
    {"d3d_transform_stack_push", F_StackOp<GR_TransformStackPush>, 0},
    {"d3d_transform_stack_pop", F_StackOp<GR_TransformStackPop>, 0},
    {"d3d_transform_stack_top", F_StackOp<GR_TransformStackTop>, 0},
    {"d3d_transform_stack_discard", F_StackOp<GR_TransformStackDiscard>, 0},
    {"d3d_transform_vertex", F_TransformVertex, 3},
};


const BuiltinTableRow kPrimitiveRows[] = {
    {"d3d_primitive_begin", F_PrimBegin, 1},
    {"d3d_primitive_begin_texture", F_PrimBeginTexture, 2},
    {"d3d_primitive_end", F_PrimEnd, 0},
    {"d3d_vertex", F_Vertex<kPlain>, 3},
    {"d3d_vertex_color", F_Vertex<kColoured>, 5},
    {"d3d_vertex_colour", F_Vertex<kColoured>, 5},
    {"d3d_vertex_texture", F_Vertex<kTextured>, 5},
    {"d3d_vertex_texture_color", F_Vertex<kTexturedColoured>, 7},
    {"d3d_vertex_texture_colour", F_Vertex<kTexturedColoured>, 7},
    {"d3d_vertex_normal", F_Vertex<kNormal>, 6},
    {"d3d_vertex_normal_color", F_Vertex<kNormalColoured>, 8},
    {"d3d_vertex_normal_colour", F_Vertex<kNormalColoured>, 8},
    {"d3d_vertex_normal_texture", F_Vertex<kNormalTextured>, 8},
    {"d3d_vertex_normal_texture_color", F_Vertex<kNormalTexturedColoured>, 10},
    {"d3d_vertex_normal_texture_colour", F_Vertex<kNormalTexturedColoured>, 10},
    {"d3d_draw_block", F_DrawBlock, 9},
    {"d3d_draw_cylinder", F_DrawCylinder, 11},
    {"d3d_draw_cone", F_DrawCone, 11},
    {"d3d_draw_ellipsoid", F_DrawEllipsoid, 10},
    {"d3d_draw_wall", F_DrawWall, 9},
    {"d3d_draw_floor", F_DrawFloor, 9},
};

const BuiltinTableRow kModelRows[] = {
    {"d3d_model_create", F_ModelCreate, 0},
    {"d3d_model_destroy", F_ModelDestroy, 1},
    {"d3d_model_clear", F_ModelClear, 1},
    {"d3d_model_load", F_ModelLoad, 2},
    {"d3d_model_save", F_ModelSave, 2},
    {"d3d_model_load_buffer", F_ModelLoadBuffer, 2},
    {"d3d_model_save_buffer", F_ModelSaveBuffer, 2},
    {"d3d_model_draw", F_ModelDraw, 5},
    {"d3d_model_primitive_begin", F_ModelBegin, 2},
    {"d3d_model_primitive_end", F_ModelEnd, 1},
    {"d3d_model_vertex", F_ModelVertex<kPlain, MR_Vertex>, 4},
    {"d3d_model_vertex_color", F_ModelVertex<kColoured, MR_VertexColour>, 6},
    {"d3d_model_vertex_colour", F_ModelVertex<kColoured, MR_VertexColour>, 6},
    {"d3d_model_vertex_texture", F_ModelVertex<kTextured, MR_VertexTexture>, 6},
    {"d3d_model_vertex_texture_color", F_ModelVertex<kTexturedColoured, MR_VertexTextureColour>, 8},
    {"d3d_model_vertex_texture_colour", F_ModelVertex<kTexturedColoured, MR_VertexTextureColour>, 8},
    {"d3d_model_vertex_normal", F_ModelVertex<kNormal, MR_VertexNormal>, 7},
    {"d3d_model_vertex_normal_color", F_ModelVertex<kNormalColoured, MR_VertexNormalColour>, 9},
    {"d3d_model_vertex_normal_colour", F_ModelVertex<kNormalColoured, MR_VertexNormalColour>, 9},
    {"d3d_model_vertex_normal_texture", F_ModelVertex<kNormalTextured, MR_VertexNormalTexture>, 9},
    {"d3d_model_vertex_normal_texture_color", F_ModelVertex<kNormalTexturedColoured, MR_VertexNormalTextureColour>, 11},
    {"d3d_model_vertex_normal_texture_colour", F_ModelVertex<kNormalTexturedColoured, MR_VertexNormalTextureColour>, 11},
    {"d3d_model_block", F_ModelShape<MR_Block, false, false>, 9},
    {"d3d_model_cylinder", F_ModelShape<MR_Cylinder, true, true>, 11},
    {"d3d_model_cone", F_ModelShape<MR_Cone, true, true>, 11},
    {"d3d_model_ellipsoid", F_ModelShape<MR_Ellipsoid, false, true>, 10},
    {"d3d_model_wall", F_ModelShape<MR_Wall, false, false>, 9},
    {"d3d_model_floor", F_ModelShape<MR_Floor, false, false>, 9},
};

const BuiltinTableRow kD3DLightRows[] = {
    {"d3d_light_define_ambient", F_LightAmbient, 1},
    {"d3d_light_define_direction", F_LightDirection, 5},
    {"d3d_light_define_point", F_LightPoint, 6},
    {"d3d_light_enable", F_LightEnable, 2},
    {"d3d_set_lighting", F_SetLighting, 1},
};

const BuiltinTableRow kDrawLightRows[] = {
    {"draw_light_define_ambient", F_LightAmbient, 1},
    {"draw_light_define_direction", F_LightDirection, 5},
    {"draw_light_define_point", F_LightPoint, 6},
    {"draw_light_enable", F_LightEnable, 2},
    {"draw_set_lighting", F_SetLighting, 1},
    {"draw_light_get_ambient", F_LightGetAmbient, 0},
    {"draw_light_get", F_LightGet, 1},
    {"draw_get_lighting", F_GetLighting, 0},
};
}  // namespace

// The registrar of the 3-D, matrix, light and GPU names, in three groups: the
// d3d_ names of older games, the matrix and flush names of every game, and
// the GPU state and light names of version-2 games.
void D3D_RegisterBuiltins()
{
    const bool version2 = Header_IsVersion2();
    Light_Reset();
    if (!version2) {
        Function_AddTable(kD3DRows, 1);
        Function_AddTable(kPrimitiveRows, 1);
        Function_AddTable(kTransformRows, 1);
        Function_AddTable(kModelRows, 1);
        Function_AddTable(kD3DLightRows, 1);
        GPU_RegisterAlphaBlendBuiltins();
    }
    // Version-2 games start drawing in opaque white.
    if (version2) Draw_SetColourWord(0xFFFFFFFFu);
    Matrix_RegisterBuiltins(version2);
    GPU_RegisterFlushBuiltins();
    if (version2) {
        GPU_RegisterBuiltins();
        Function_AddTable(kDrawLightRows, 1);
    }
}
