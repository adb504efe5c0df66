#include "render/ShaderM_Builtin.h"

// Positions are row vectors multiplied on the left of the matrices, which are
// kept in rows: the blocks declare them row_major. The pixel block has an
// instance name: its member names repeat the vertex block's. Scalars are declared one by
// one where a vec3 would be padded differently from the buffer's packing.
namespace {
#define LX_VS_COMMON                                                        \
    "#version 330 core\n"                                                   \
    "layout(std140, row_major) uniform ModelViewProjectionConstantBuffer_vs0 {\n" \
    "    mat4 worldmat;\n"                                                  \
    "    mat4 worldviewmat;\n"                                              \
    "    mat4 worldviewprojmat;\n"                                          \
    "};\n"                                                                  \
    "layout(std140) uniform MaterialConstantBuffer_vs1 {\n"                 \
    "    int lightingenable;\n"                                             \
    "    int fogenable;\n"                                                  \
    "    float fogstart;\n"                                                 \
    "    float rcpfogrange;\n"                                              \
    "};\n"                                                                  \
    "float FogFactor(vec4 p) {\n"                                           \
    "    return fogenable != 0 ? ((p * worldviewmat).z - fogstart) * rcpfogrange : 0.0;\n" \
    "}\n"

const char kColourVS[] = LX_VS_COMMON
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "out vec4 v_colour;\n"
    "out float v_fog;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_POSITION0, 1.0);\n"
    "    gl_Position = p * worldviewprojmat;\n"
    "    v_colour = in_COLOR0;\n"
    "    v_fog = FogFactor(p);\n"
    "}\n";

const char kTexturedVS[] = LX_VS_COMMON
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "out float v_fog;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_POSITION0, 1.0);\n"
    "    gl_Position = p * worldviewprojmat;\n"
    "    v_colour = in_COLOR0;\n"
    "    v_uv = in_TEXCOORD0;\n"
    "    v_fog = FogFactor(p);\n"
    "}\n";

const char kUnlitVS[] = LX_VS_COMMON
    "in vec3 in_POSITION0;\n"
    "in vec3 in_NORMAL0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "out float v_fog;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_POSITION0, 1.0);\n"
    "    gl_Position = p * worldviewprojmat;\n"
    "    v_colour = in_COLOR0;\n"
    "    v_uv = in_TEXCOORD0;\n"
    "    v_fog = FogFactor(p);\n"
    "}\n";

const char kLitVS[] = LX_VS_COMMON
    "struct Light { vec4 vecrange; vec4 colour; };\n"
    "layout(std140) uniform LightingConstantBuffer_vs2 {\n"
    "    vec4 ambientcol;\n"
    "    Light m_dirlights[8];\n"
    "    Light m_pointlights[8];\n"
    "};\n"
    "in vec3 in_POSITION0;\n"
    "in vec3 in_NORMAL0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "out float v_fog;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_POSITION0, 1.0);\n"
    "    gl_Position = p * worldviewprojmat;\n"
    "    v_uv = in_TEXCOORD0;\n"
    "    v_fog = FogFactor(p);\n"
    "    vec4 c = in_COLOR0;\n"
    "    if (lightingenable != 0) {\n"
    "        vec3 n = normalize(in_NORMAL0 * mat3(worldmat));\n"
    "        vec3 wp = (p * worldmat).xyz;\n"
    "        vec4 sum = vec4(0.0);\n"
    "        for (int i = 0; i < 8; ++i)\n"
    "            sum += max(0.0, -dot(n, m_dirlights[i].vecrange.xyz)) * m_dirlights[i].colour;\n"
    "        for (int i = 0; i < 8; ++i) {\n"
    "            vec3 d = wp - m_pointlights[i].vecrange.xyz;\n"
    "            float r = length(d);\n"
    "            float inside = r < m_pointlights[i].vecrange.w ? 1.0 : 0.0;\n"
    "            sum += inside * max(0.0, -dot(n, d) / r) * m_pointlights[i].colour;\n"
    "        }\n"
    "        c.rgb = min(sum.rgb * c.rgb + ambientcol.rgb, vec3(1.0));\n"
    "    }\n"
    "    v_colour = c;\n"
    "}\n";

#define LX_PS_COMMON                                           \
    "#version 330 core\n"                                      \
    "layout(std140) uniform MaterialConstantBuffer_ps0 {\n"    \
    "    int fogenable;\n"                                     \
    "    float fogcol_r;\n"                                    \
    "    float fogcol_g;\n"                                    \
    "    float fogcol_b;\n"                                    \
    "    int alphatestenable;\n"                               \
    "    float alpharef;\n"                                    \
    "    float pad0;\n"                                        \
    "    float pad1;\n"                                        \
    "} pm;\n"                                                     \
    "out vec4 target;\n"                                       \
    "vec4 Finish(vec4 c, float fog) {\n"                       \
    "    if (pm.alphatestenable != 0 && pm.alpharef >= c.a) discard;\n" \
    "    if (pm.fogenable != 0) {\n"                           \
    "        float f = clamp(fog, 0.0, 1.0);\n"                \
    "        c.rgb = c.rgb + f * (vec3(pm.fogcol_r, pm.fogcol_g, pm.fogcol_b) - c.rgb);\n" \
    "    }\n"                                                  \
    "    return c;\n"                                          \
    "}\n"

const char kTexturedPS[] = LX_PS_COMMON
    "uniform sampler2D simpleTexture_s0;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "in float v_fog;\n"
    "void main() { target = Finish(texture(simpleTexture_s0, v_uv) * v_colour, v_fog); }\n";

const char kColourPS[] = LX_PS_COMMON
    "in vec4 v_colour;\n"
    "in float v_fog;\n"
    "void main() { target = Finish(v_colour, v_fog); }\n";

// The same pixel programs for the common case of alpha test and fog both off:
// the pixel is exactly what Finish gives then, without the per-pixel tests
// (a software rasteriser runs a program without branches or discard on its
// fastest path).
const char kTexturedPlainPS[] =
    "#version 330 core\n"
    "uniform sampler2D simpleTexture_s0;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "out vec4 target;\n"
    "void main() { target = texture(simpleTexture_s0, v_uv) * v_colour; }\n";

const char kColourPlainPS[] =
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "out vec4 target;\n"
    "void main() { target = v_colour; }\n";

// The matrices' block alone, for the programs that need no material.
#define LX_VS_MATRICES                                                      \
    "#version 330 core\n"                                                   \
    "layout(std140, row_major) uniform ModelViewProjectionConstantBuffer_vs0 {\n" \
    "    mat4 worldmat;\n"                                                  \
    "    mat4 worldviewmat;\n"                                              \
    "    mat4 worldviewprojmat;\n"                                          \
    "};\n"

// The plain pairs again for a projection that leaves w at 1 (every 2-D
// view), without the fog and material inputs. Their inputs stay
// perspective-correct: with 1/w at 1 everywhere that interpolation is exact
// screen-space interpolation, and the software rasteriser draws the
// screen-aligned rectangles of a draw without blending on its linear path
// only for such inputs (at about half the cost of its general path; a
// screen-space input sends every pixel through the general one).
const char kTexturedAffineVS[] = LX_VS_MATRICES
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * worldviewprojmat;\n"
    "    v_colour = in_COLOR0;\n"
    "    v_uv = in_TEXCOORD0;\n"
    "}\n";

const char kColourAffineVS[] = LX_VS_MATRICES
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "out vec4 v_colour;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * worldviewprojmat;\n"
    "    v_colour = in_COLOR0;\n"
    "}\n";

// The textured pair when every vertex of the draw is opaque white: the texel
// times (1, 1, 1, 1) is the texel, so the colour is neither passed nor multiplied.
const char kTexelAffineVS[] = LX_VS_MATRICES
    "in vec3 in_POSITION0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * worldviewprojmat;\n"
    "    v_uv = in_TEXCOORD0;\n"
    "}\n";

const char kTexelAffinePS[] =
    "#version 330 core\n"
    "uniform sampler2D simpleTexture_s0;\n"
    "in vec2 v_uv;\n"
    "out vec4 target;\n"
    "void main() { target = texture(simpleTexture_s0, v_uv); }\n";

// The texel program for a texture whose alpha is only 0 or 1, drawn with
// blending off: a clear texel leaves the target as the blend would.
const char kTexelCutAffinePS[] =
    "#version 330 core\n"
    "uniform sampler2D simpleTexture_s0;\n"
    "in vec2 v_uv;\n"
    "out vec4 target;\n"
    "void main() {\n"
    "    vec4 c = texture(simpleTexture_s0, v_uv);\n"
    "    if (c.a == 0.0) discard;\n"
    "    target = c;\n"
    "}\n";

const char kTexturedAffinePS[] =
    "#version 330 core\n"
    "uniform sampler2D simpleTexture_s0;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "out vec4 target;\n"
    "void main() { target = texture(simpleTexture_s0, v_uv) * v_colour; }\n";

const char kColourAffinePS[] =
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "out vec4 target;\n"
    "void main() { target = v_colour; }\n";

// The screen copy: positions are already in clip space and every pixel is
// the texel as it is. A software rasteriser runs this as a plain copy.
const char kCopyVS[] =
    "#version 330 core\n"
    "in vec3 in_POSITION0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0);\n"
    "    v_uv = in_TEXCOORD0;\n"
    "}\n";

const char kCopyPS[] =
    "#version 330 core\n"
    "uniform sampler2D simpleTexture_s0;\n"
    "in vec2 v_uv;\n"
    "out vec4 target;\n"
    "void main() { target = texture(simpleTexture_s0, v_uv); }\n";

}  // namespace

const char* Shader_BuiltinVertexText(int pair)
{
    switch (pair) {
    case BP_Unlit: return kUnlitVS;
    case BP_Lit: return kLitVS;
    case BP_Colour: return kColourVS;
    case BP_Textured: return kTexturedVS;
    default: return nullptr;
    }
}

const char* Shader_BuiltinPixelText(int pair)
{
    if (pair < 0 || pair >= BP_Count) return nullptr;
    return pair == BP_Colour ? kColourPS : kTexturedPS;
}

const char* Shader_BuiltinPlainPixelText(int pair)
{
    if (pair < 0 || pair >= BP_Count) return nullptr;
    return pair == BP_Colour ? kColourPlainPS : kTexturedPlainPS;
}

const char* Shader_BuiltinAffineVertexText(int pair)
{
    if (pair == BP_Colour) return kColourAffineVS;
    return pair == BP_Textured ? kTexturedAffineVS : nullptr;
}

const char* Shader_BuiltinAffinePixelText(int pair)
{
    if (pair == BP_Colour) return kColourAffinePS;
    return pair == BP_Textured ? kTexturedAffinePS : nullptr;
}

const char* Shader_TexelAffineVertexText() { return kTexelAffineVS; }
const char* Shader_TexelAffinePixelText() { return kTexelAffinePS; }
const char* Shader_TexelCutAffinePixelText() { return kTexelCutAffinePS; }

const char* Shader_CopyVertexText() { return kCopyVS; }
const char* Shader_CopyPixelText() { return kCopyPS; }
