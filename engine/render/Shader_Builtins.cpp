#include "render/Shader_Builtins.h"

#include <vector>

#include "render/Matrix_Main.h"
#include "render/Shader_Asset.h"
#include "render/TexturesM.h"
#include "render/VertexBuffer.h"
#include "render/VertexBuilderM.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

namespace {
void Refuse(const char* text) { Error_ReportRuntime(text, false); }

// The asset an id argument names; reports a bad handle.
ShaderAsset* AssetArg(RValue* args)
{
    ShaderAsset* a = Shader_Get(Arg_GetInt32(args, 0));
    if (!a) Refuse("Illegal shader handle");
    return a;
}

// Uniform writes reach the shader the batch will draw with: what is batched
// is drawn first, and a selection made since is applied.
void PrepareUniformWrite()
{
    GR_Batch_Flush();
    if (Shader_PendingChange()) Shader_Apply();
}

void F_Set(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (!Shader_Select(Arg_GetInt32(args, 0))) Refuse("Illegal shader handle");
}

void F_GetName(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int32_t id = Arg_GetInt32(args, 0);
    const ShaderAsset* a = Shader_Get(id);
    if (!a) return Script_Error("Illegal shader index %d", id);
    Result_SetString(result, a->name);
}

void F_Reset(RValue&, CInstance*, CInstance*, int, RValue*) { Shader_Reset(); }

void F_Current(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const ShaderAsset* a = Shader_Pending();
    Result_SetReal(result, a ? a->index : -1);
}

void F_GetUniform(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, -1);
    if (ShaderAsset* a = AssetArg(args)) Result_SetReal(result, Shader_FindUniform(a, Arg_GetString(args, 1)));
}

void F_GetSamplerIndex(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, -1);
    if (ShaderAsset* a = AssetArg(args)) Result_SetReal(result, Shader_FindSampler(a, Arg_GetString(args, 1)));
}

// (uniform, value1 .. value4): only the first four values are used.
template <bool Ints>
void F_SetUniform(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    PrepareUniformWrite();
    const int32_t count = argc - 1 > 4 ? 4 : argc - 1;
    double values[4] = {};
    for (int32_t i = 0; i < count; ++i) values[i] = Arg_GetReal(args, i + 1);
    const int32_t index = Arg_GetInt32(args, 0);
    if (Ints) Shader_SetUniformI4(index, count, values);
    else Shader_SetUniformF4(index, count, values);
}

// The numbers of an array argument; false (reported) when it is not an array
// or holds fewer than `least` elements.
bool ArrayArg(RValue* args, int index, int least, std::vector<double>* out)
{
    RValue& v = args[index];
    if (v.Kind() != VALUE_ARRAY) {
        Refuse("Illegal argument type");
        return false;
    }
    const int n = v.pArr && v.pArr->m_rowCount > 0 ? v.pArr->m_rows[0].length : 0;
    if (n < least) {
        Refuse("Illegal array count");
        return false;
    }
    out->resize(size_t(n));
    for (int i = 0; i < n; ++i) (*out)[size_t(i)] = RValue_GetReal(RValue_ArrayElementPtr(&v, i));
    return true;
}

template <bool Ints>
void F_SetUniformArray(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    std::vector<double> values;
    if (!ArrayArg(args, 1, 1, &values)) return;
    PrepareUniformWrite();
    const int32_t index = Arg_GetInt32(args, 0), count = int32_t(values.size());
    if (Ints) {
        std::vector<int32_t> v(values.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const double d = values[i];
            v[i] = d > -2147483649.0 && d < 2147483648.0 ? int32_t(d) : 0;
        }
        Shader_SetUniformInts(index, count, v.data());
    } else {
        std::vector<float> v(values.begin(), values.end());
        Shader_SetUniformFloats(index, count, v.data());
    }
}

void F_SetUniformMatrix(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    PrepareUniformWrite();
    Matrix world;
    GR_GetMatrix(kMatrixWorld, &world);
    Shader_SetUniformMatrices(Arg_GetInt32(args, 0), 1, world.m);
}

void F_SetUniformMatrixArray(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    std::vector<double> values;
    if (!ArrayArg(args, 1, 16, &values)) return;
    PrepareUniformWrite();
    const size_t matrices = values.size() / 16;
    std::vector<float> v(values.begin(), values.begin() + long(matrices * 16));
    Shader_SetUniformMatrices(Arg_GetInt32(args, 0), int32_t(matrices), v.data());
}

void F_IsCompiled(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, 0);
    if (const ShaderAsset* a = AssetArg(args)) Result_SetReal(result, a->hasError ? 0 : 1);
}

void F_AreSupported(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, 1); }

void F_TextureSetStage(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    GR_Batch_Flush();
    GR_SetTexture(Arg_GetInt32(args, 0), VertexBuffer_Texture(Arg_GetPtr(args, 1)));
}

// 1 / the device texture's side; 1 for -1 and for a value naming no texture.
template <bool Width>
void F_TexelSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const D3DTexture* t = VertexBuffer_Texture(Arg_GetPtr(args, 0));
    const int32_t side = t ? (Width ? t->width : t->height) : 0;
    Result_SetReal(result, side > 0 ? 1.0 / side : 1.0);
}

const BuiltinTableRow kShaderRows[] = {
    {"shader_set", F_Set, 1},
    {"shader_get_name", F_GetName, 1},
    {"shader_reset", F_Reset, 1},
    {"shader_current", F_Current, 0},
    {"shader_get_uniform", F_GetUniform, 2},
    {"shader_get_sampler_index", F_GetSamplerIndex, 2},
    {"shader_set_uniform_i", F_SetUniform<true>, -1},
    {"shader_set_uniform_i_array", F_SetUniformArray<true>, 2},
    {"shader_set_uniform_f", F_SetUniform<false>, -1},
    {"shader_set_uniform_f_array", F_SetUniformArray<false>, 2},
    {"shader_set_uniform_matrix", F_SetUniformMatrix, 1},
    {"shader_set_uniform_matrix_array", F_SetUniformMatrixArray, 2},
    {"shader_is_compiled", F_IsCompiled, 1},
    {"shaders_are_supported", F_AreSupported, 0},
    {"texture_set_stage", F_TextureSetStage, 2},
    {"texture_get_texel_width", F_TexelSize<true>, 1},
    {"texture_get_texel_height", F_TexelSize<false>, 1},
};
}  // namespace

void Shader_RegisterBuiltins() { Function_AddTable(kShaderRows, 1); }
