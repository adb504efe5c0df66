// A game built with lxpack whose data file carries a shader (GLSL programs
// and their tables under the manifest's shaders key), run in this process
// through the real start-up and frame loop on the off-screen driver. The
// probe's Draw event selects the shader, draws its sprite at two tint values
// of a uniform and submits a triangle from a vertex buffer of a script
// format under the same shader; the frame the game saves shows all three
// tinted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Code_Builtin.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "shell/Mainloop.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "support/Png_Files.h"
#include "support/Runner_Game.h"
#include "support/Values.h"

namespace fs = std::filesystem;

namespace {

CompiledNameRef s_variables[] = {{nullptr, 0}};
enum {
    FN_SHADER_SET,
    FN_SHADER_RESET,
    FN_SHADER_GET_UNIFORM,
    FN_SHADER_SET_UNIFORM_F,
    FN_SHADER_IS_COMPILED,
    FN_DRAW_SPRITE,
    FN_SPRITE_GET_TEXTURE,
    FN_FORMAT_BEGIN,
    FN_FORMAT_ADD_POSITION,
    FN_FORMAT_ADD_COLOUR,
    FN_FORMAT_ADD_TEXCOORD,
    FN_FORMAT_END,
    FN_CREATE_BUFFER,
    FN_VERTEX_BEGIN,
    FN_VERTEX_POSITION,
    FN_VERTEX_COLOUR,
    FN_VERTEX_TEXCOORD,
    FN_VERTEX_END,
    FN_VERTEX_SUBMIT,
    FN_SCREEN_SAVE,
};
CompiledNameRef s_functions[] = {
    {"shader_set", 0},
    {"shader_reset", 0},
    {"shader_get_uniform", 0},
    {"shader_set_uniform_f", 0},
    {"shader_is_compiled", 0},
    {"draw_sprite", 0},
    {"sprite_get_texture", 0},
    {"vertex_format_begin", 0},
    {"vertex_format_add_position", 0},
    {"vertex_format_add_colour", 0},
    {"vertex_format_add_texcoord", 0},
    {"vertex_format_end", 0},
    {"vertex_create_buffer", 0},
    {"vertex_begin", 0},
    {"vertex_position", 0},
    {"vertex_colour", 0},
    {"vertex_texcoord", 0},
    {"vertex_end", 0},
    {"vertex_submit", 0},
    {"screen_save", 0},
    {nullptr, 0},
};

struct Seen {
    double compiled = -1, uniform = -1, buffer = -1;
    int guiFrames = 0;
};
Seen s_seen;

using testvalue::Real;

double Call(CInstance* self, int f, std::vector<RValue> args)
{
    return RunnerGame_Call(self, &s_functions[f], std::move(args));
}

RValue Text(const char* text)
{
    RValue v;
    RValue_InitString(&v, text);
    return v;
}

// Create: the shader's tint uniform, and a triangle of position, colour and
// texture coordinates in a vertex buffer.
void Obj_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Create_0");
    s_seen.compiled = Call(self, FN_SHADER_IS_COMPILED, {Real(0)});
    s_seen.uniform = Call(self, FN_SHADER_GET_UNIFORM, {Real(0), Text("u_tint")});
    Call(self, FN_FORMAT_BEGIN, {});
    Call(self, FN_FORMAT_ADD_POSITION, {});
    Call(self, FN_FORMAT_ADD_COLOUR, {});
    Call(self, FN_FORMAT_ADD_TEXCOORD, {});
    const double format = Call(self, FN_FORMAT_END, {});
    s_seen.buffer = Call(self, FN_CREATE_BUFFER, {});
    const double vb = s_seen.buffer;
    Call(self, FN_VERTEX_BEGIN, {Real(vb), Real(format)});
    const double corners[3][2] = {{80, 60}, {150, 60}, {80, 110}};
    for (const auto& c : corners) {
        Call(self, FN_VERTEX_POSITION, {Real(vb), Real(c[0]), Real(c[1])});
        Call(self, FN_VERTEX_COLOUR, {Real(vb), Real(0xFFFFFF), Real(1)});
        Call(self, FN_VERTEX_TEXCOORD, {Real(vb), Real(0.5), Real(0.5)});
    }
    Call(self, FN_VERTEX_END, {Real(vb)});
}

void Tint(CInstance* self, double r, double g, double b)
{
    Call(self, FN_SHADER_SET_UNIFORM_F, {Real(s_seen.uniform), Real(r), Real(g), Real(b)});
}

void Obj_Draw(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Draw_0");
    Call(self, FN_SHADER_SET, {Real(0)});
    Tint(self, 1, 0.5, 0.25);
    Call(self, FN_DRAW_SPRITE, {Real(0), Real(0), Real(16), Real(16)});
    Tint(self, 0.5, 1, 0);
    Call(self, FN_DRAW_SPRITE, {Real(0), Real(0), Real(40), Real(16)});
    Tint(self, 0, 1, 0.5);
    RValue texture = RunnerGame_CallValue(self, &s_functions[FN_SPRITE_GET_TEXTURE], {Real(0), Real(0)});
    Call(self, FN_VERTEX_SUBMIT, {Real(s_seen.buffer), Real(4), texture});
    Call(self, FN_SHADER_RESET, {});
}

// Draw GUI End of the second frame: the finished frame is saved.
void Obj_DrawGuiEnd(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_probe_Draw_75");
    if (++s_seen.guiFrames != 2) return;
    Call(self, FN_SCREEN_SAVE, {Text("frame.png")});
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_probe_Create_0", {.event = Obj_Create}},
    {"lxs_Object_obj_probe_Draw_0", {.event = Obj_Draw}},
    {"lxs_Object_obj_probe_Draw_75", {.event = Obj_DrawGuiEnd}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

// The programs: the texture through the base-texture sampler, times the
// vertex colour, times the tint. The tint follows a vec4 the table leaves
// out, so only the linked program knows its offset.
const char kVertex[] =
    "#version 330 core\n"
    "layout(std140, row_major) uniform Matrices_vs0 { mat4 lx_Matrices[5]; };\n"
    "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
    "out vec4 v_colour;\nout vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * lx_Matrices[4];\n"
    "    v_colour = in_COLOR0;\n    v_uv = in_TEXCOORD0;\n}\n";
const char kPixel[] =
    "#version 330 core\n"
    "layout(std140) uniform Tint_ps0 { vec4 u_unused; vec3 u_tint; };\n"
    "uniform sampler2D lx_BaseTexture_s0;\n"
    "in vec4 v_colour;\nin vec2 v_uv;\nout vec4 target;\n"
    "void main() {\n"
    "    target = texture(lx_BaseTexture_s0, v_uv) * v_colour * vec4(u_tint, 1.0) + u_unused * 0.0;\n}\n";

const char* kManifest = R"({
 "header": {"game_name": "shaders_e2e", "display_name": "Shaders test", "major_version": 2, "room_order": [0],
            "window_width": 160, "window_height": 120, "game_speed": 60},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_probe_Create_0"}, {"name": "lxs_Object_obj_probe_Draw_0"},
          {"name": "lxs_Object_obj_probe_Draw_75"}],
 "texture_pages": [{"png": "page.png"}],
 "texture_items": [{"source": [0, 0, 8, 8], "target": [0, 0, 8, 8], "bounding": [8, 8], "page": 0}],
 "sprites": [{"name": "spr_swatch", "width": 8, "height": 8, "bbox": [0, 7, 7, 0], "frames": [0]}],
 "shaders": [{"name": "shd_tint", "type": 2, "attributes": ["in_POSITION0", "in_COLOR0", "in_TEXCOORD0"],
              "vertex": {"file": "tint.vsh", "buffers": [{"name": "Matrices", "slot": 0, "bytes": 320}],
                         "uniforms": [{"name": "lx_Matrices", "buffer": 0, "bytes": 320, "class": 3,
                                       "columns": 4, "rows": 4, "elements": 5}],
                         "attributes": [{"semantic": "POSITION"}, {"semantic": "COLOR"},
                                        {"semantic": "TEXCOORD"}]},
              "pixel": {"file": "tint.fsh", "buffers": [{"name": "Tint", "slot": 0, "bytes": 32}],
                        "uniforms": [{"name": "u_tint", "buffer": 0, "bytes": 12, "class": 1, "columns": 3}],
                        "samplers": [{"name": "lx_BaseTexture", "slot": 0}]}}],
 "objects": [{"name": "obj_probe", "events": [{"type": "create", "code": 0}, {"type": "draw", "code": 1},
                                              {"type": "draw", "subtype": 75, "code": 2}]}],
 "rooms": [{"name": "rm_shaders", "width": 160, "height": 120, "colour": 4278190080, "show_colour": true,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}]
})";

}  // namespace

TEST(ShadersE2E, ADataFileShaderTintsSpritesAndASubmittedTriangle)
{
    s_seen = Seen{};  // a repeated run starts from what the game has not seen yet
    const fs::path dir = RunnerGame_Folder("lx_shaders_e2e");
    ASSERT_FALSE(dir.empty());
    // One 8 x 8 swatch of (200, 100, 240).
    std::vector<uint8_t> page(8 * 8 * 4);
    for (size_t i = 0; i < page.size(); i += 4) page[i] = 200, page[i + 1] = 100, page[i + 2] = 240, page[i + 3] = 255;
    ASSERT_TRUE(pngfiles::Write((dir / "page.png").string(), 8, 8, page));
    std::ofstream(dir / "tint.vsh", std::ios::binary) << kVertex;
    std::ofstream(dir / "tint.fsh", std::ios::binary) << kPixel;
    RunnerGame_SetSaveArea(dir / "save");
    const std::string data = RunnerGame_Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());

    ASSERT_TRUE(RunnerGame_Start(data, "shaders_e2e", FillCode)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    for (int i = 0; i < 3; ++i) Mainloop_Process();
    EXPECT_EQ(s_seen.compiled, 1);
    EXPECT_GE(s_seen.uniform, 0);
    EXPECT_GE(s_seen.buffer, 0);
    EXPECT_EQ(g_Running, 1);

    const fs::recursive_directory_iterator files(dir / "save");
    const auto found = std::find_if(begin(files), end(files),
                                    [](const fs::directory_entry& e) { return e.path().filename() == "frame.png"; });
    ASSERT_TRUE(found != end(files)) << "the frame was not saved";
    int width = 0;
    const std::vector<uint8_t> frame = pngfiles::Read(found->path().string(), &width);
    ASSERT_FALSE(frame.empty());
    // Each probe's red, green and blue, within two units.
    auto colourAt = [&](int x, int y) {
        const uint8_t* px = &frame[(size_t(y) * width + x) * 4];
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(got[k] - want[k]) > 2) return false;
        return true;
    };
    const std::pair<std::array<int, 2>, std::array<int, 3>> probes[] = {
        {{20, 20}, {200, 50, 60}},   // sprite tinted (1, 0.5, 0.25)
        {{44, 20}, {100, 100, 0}},   // sprite tinted (0.5, 1, 0)
        {{90, 70}, {0, 100, 120}},   // triangle tinted (0, 1, 0.5)
        {{140, 100}, {0, 0, 0}},     // beyond the triangle
    };
    for (const auto& [at, want] : probes) {
        const std::array<int, 3> got = colourAt(at[0], at[1]);
        EXPECT_TRUE(near(got, want)) << "at " << at[0] << "," << at[1] << ": " << got[0] << " " << got[1] << " "
                                     << got[2];
    }
    ended.End();
    fs::remove_all(dir);
}
