#pragma once
// Script shaders for the shader tests: a SHDR chunk written by the data-file
// builder's shader writer, placed in a game image that the loader's readers
// use while it lives, and a tinting program pair (a texture sampled through
// the base-texture sampler, times the vertex colour, times a uniform tint).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datafile/DataFile_Shaders.h"
#include "gamedata/Loader_Wad.h"
#include "render/Shader_Asset.h"

namespace shadertest {

inline const char kTintVS[] =
    "#version 330 core\n"
    "layout(std140, row_major) uniform Matrices_vs0 { mat4 lx_Matrices[5]; };\n"
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * lx_Matrices[4];\n"
    "    v_colour = in_COLOR0;\n"
    "    v_uv = in_TEXCOORD0;\n"
    "}\n";

// The tint sits after a vec4 the program never reads: GL places it at byte 16.
inline const char kTintPS[] =
    "#version 330 core\n"
    "layout(std140) uniform Tint_ps0 { vec4 u_unused; vec3 u_tint; };\n"
    "uniform sampler2D lx_BaseTexture_s0;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "out vec4 target;\n"
    "void main() {\n"
    "    target = texture(lx_BaseTexture_s0, v_uv) * v_colour * vec4(u_tint, 1.0) + u_unused * 0.0;\n"
    "}\n";

inline datafile::SShaderProgram TintVertex()
{
    datafile::SShaderProgram p;
    p.code = kTintVS;
    p.buffers = {{"Matrices", 0, 320}};
    p.uniforms = {{"lx_Matrices", 0, 0, 320, 3, 4, 4, 5}};
    p.attributes = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    return p;
}

// The table puts u_tint at byte 0 on purpose: only the linked program knows
// where it really lives.
inline datafile::SShaderProgram TintPixel()
{
    datafile::SShaderProgram p;
    p.code = kTintPS;
    p.buffers = {{"Tint", 0, 32}};
    p.uniforms = {{"u_tint", 0, 0, 12, 1, 3, 1, 0}};
    p.samplers = {{"lx_BaseTexture", 0}};
    return p;
}

inline datafile::SShader TintShader(const char* name = "shd_tint")
{
    datafile::SShader s;
    s.name = name;
    s.attributes = {"in_POSITION0", "in_COLOR0", "in_TEXCOORD0"};
    s.vertex = TintVertex();
    s.pixel = TintPixel();
    return s;
}

// A game image of a FORM holding the SHDR chunk, the loader's image while it
// lives; its end frees every shader asset.
class ShaderImage {
public:
    explicit ShaderImage(const std::vector<datafile::SShader>& shaders)
    {
        std::vector<uint32_t> relocations;
        std::vector<uint8_t> chunk = datafile::Shaders_WriteChunk(shaders, &relocations);
        for (uint32_t at : relocations) {
            uint32_t v;
            std::memcpy(&v, &chunk[at], 4);
            if (v) v += kContent;
            std::memcpy(&chunk[at], &v, 4);
        }
        bytes.resize(kContent);
        std::memcpy(&bytes[0], "FORM", 4);
        std::memcpy(&bytes[8], "SHDR", 4);
        const uint32_t form = uint32_t(chunk.size() + 8), length = uint32_t(chunk.size());
        std::memcpy(&bytes[4], &form, 4);
        std::memcpy(&bytes[12], &length, 4);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    ~ShaderImage()
    {
        Shader_FreeAll();
        g_WadBase = savedBase;
        g_WadSize = savedSize;
    }
    ShaderImage(const ShaderImage&) = delete;
    ShaderImage& operator=(const ShaderImage&) = delete;

    // Reads the chunk as the loader does.
    bool Load()
    {
        g_WadBase = bytes.data();
        g_WadSize = bytes.size();
        WadChunk c{};
        std::memcpy(c.tag, "SHDR", 5);
        c.offset = kContent;
        c.length = uint32_t(bytes.size() - kContent);
        c.content = bytes.data() + kContent;
        Loader_ClearFailure();
        return Shader_Load(c) && !Loader_Failed();
    }

    static constexpr uint32_t kContent = 16;
    std::vector<uint8_t> bytes;

private:
    uint8_t* savedBase = g_WadBase;
    size_t savedSize = g_WadSize;
};

}  // namespace shadertest
