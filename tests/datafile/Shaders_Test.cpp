// SHDR: the shader records and their program containers, their offsets
// turned into file offsets, and the manifest key that describes shaders.
#include "TestReader.h"
#include "datafile/DataFile.h"
#include "datafile/DataFile_Shaders.h"
#include "datafile/Manifest.h"

#include <filesystem>
#include <fstream>

using namespace datafile;

namespace {

SShaderProgram Program(const std::string& code)
{
    SShaderProgram p;
    p.code = code;
    p.buffers = {{"Tint_ps0", 2, 32}};
    p.uniforms = {{"u_tint", 0, 16, 12, 1, 3, 1, 0}};
    p.samplers = {{"lx_BaseTexture", 1}};
    p.attributes = {{"TEXCOORD", 3}};
    return p;
}

std::vector<SShader> Sample()
{
    SShader s;
    s.name = "shd_tint";
    s.type = 2;
    s.attributes = {"in_POSITION0"};
    s.vertex = Program("#version 330 core\n// vs\n");
    s.pixel = Program("#version 330 core\n// ps\n");
    SShader empty;
    empty.empty = true;
    SShader broken;
    broken.name = "shd_broken";
    broken.vertexMessage = "cannot compile";
    return {s, empty, broken};
}

}  // namespace

TEST(DataFileShaders, RecordsAndContainersWithFileOffsets)
{
    CDataFileBuilder b;
    Shaders_Add(b, Sample());
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(b.Build(bytes, error)) << error;
    CTestFile f(std::move(bytes));
    const uint32_t c = f.At("SHDR");
    ASSERT_EQ(f.U32(c), 3u);
    EXPECT_EQ(f.U32(c + 8), 0u);  // the empty slot
    const uint32_t r = f.U32(c + 4);
    EXPECT_EQ(f.Str(f.U32(r)), "shd_tint");
    EXPECT_EQ(f.U32(r + 4), 2u);
    EXPECT_EQ(f.U32(r + 40), 1u);
    EXPECT_EQ(f.Str(f.U32(r + 44)), "in_POSITION0");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.U32(r + 8 + 4 * i), 0u) << "data " << i;

    const uint32_t v = f.U32(r + 32);
    ASSERT_EQ(v % 4, 0u);
    const uint32_t head[] = {0, 1, 1, 1, 0, 1, 24};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.U32(v + 4 * i), head[i]) << "head word " << i;
    // Container offsets count from the container's start.
    const uint32_t buffers = v + f.U32(v + 28), uniforms = v + f.U32(v + 32), samplers = v + f.U32(v + 36);
    const uint32_t attributes = v + f.U32(v + 44);
    EXPECT_EQ(f.U32(v + 40), 0u);
    EXPECT_EQ(f.Str(v + f.U32(buffers)), "Tint_ps0");
    EXPECT_EQ(f.U32(buffers + 4), 2u);
    EXPECT_EQ(f.U32(buffers + 16), 32u);
    EXPECT_EQ(f.Str(v + f.U32(uniforms)), "u_tint");
    const uint32_t words[] = {0, 16, 12, 1, 3, 1, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.U32(uniforms + 4 + 4 * i), words[i]) << "uniform word " << i + 1;
    EXPECT_EQ(f.Str(v + f.U32(samplers)), "lx_BaseTexture");
    EXPECT_EQ(f.U32(samplers + 4), 1u);
    EXPECT_EQ(f.Str(v + f.U32(attributes)), "TEXCOORD");
    EXPECT_EQ(f.U32(attributes + 4), 3u);
    const uint32_t code = v + f.U32(v + 48);
    EXPECT_EQ(f.Str(code), "#version 330 core\n// vs\n");  // the next container starts with a 0 word
    EXPECT_NE(f.U32(r + 36), 0u);

    // A program that could not be made leaves its message in its place.
    const uint32_t broken = f.U32(c + 12);
    EXPECT_EQ(f.Str(f.U32(broken + 32)), "cannot compile");
    EXPECT_EQ(f.U32(broken + 36), 0u);
}

TEST(DataFileShaders, ManifestShadersBuildTheSameFile)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(LX_TEST_BINARY_DIR) / "test_datafile_tmp" / "manifest_shaders";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "tint.vsh", std::ios::binary) << "#version 330 core\n// vs\n";
    std::ofstream(dir / "tint.fsh", std::ios::binary) << "#version 330 core\n// ps\n";
    const std::string program = R"("buffers": [{"name": "Tint_ps0", "slot": 2, "bytes": 32}],
        "uniforms": [{"name": "u_tint", "buffer": 0, "offset": 16, "bytes": 12, "class": 1, "columns": 3,
                      "rows": 1, "elements": 0}],
        "samplers": [{"name": "lx_BaseTexture", "slot": 1}],
        "attributes": [{"semantic": "TEXCOORD", "index": 3}])";
    const std::string text = R"({"shaders": [
        {"name": "shd_tint", "type": 2, "attributes": ["in_POSITION0"],
         "vertex": {"file": "tint.vsh", )" + program + R"(},
         "pixel": {"file": "tint.fsh", )" + program + R"(}},
        null,
        {"name": "shd_broken", "vertex": "cannot compile"}]})";
    CDataFileBuilder fromManifest;
    std::optional<CDebugInfoBuilder> dbg;
    std::string error;
    ASSERT_TRUE(Manifest_LoadText(text, dir, fromManifest, dbg, error)) << error;
    CDataFileBuilder direct;
    Shaders_Add(direct, Sample());
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(fromManifest.Build(a, error)) << error;
    ASSERT_TRUE(direct.Build(b, error)) << error;
    EXPECT_EQ(a, b);
    CTestFile f(std::move(a));
    EXPECT_EQ(f.U32(f.At("SHDR")), 3u);
    fs::remove_all(dir);
}

TEST(DataFileShaders, ManifestShaderErrorsNameTheirKey)
{
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"shaders": {"name": "s"}})", "shaders: expected a list"},
        {R"({"shaders": [{"type": 1}]})", "shaders[0].name: missing"},
        {R"({"shaders": [{"name": "s", "colour": 1}]})", "shaders[0].colour: unknown key"},
        {R"({"shaders": [{"name": "s", "type": -1}]})", "shaders[0].type: expected an integer"},
        {R"({"shaders": [{"name": "s", "vertex": {"file": "absent.vsh"}}]})",
         "shaders[0].vertex.file: cannot read file"},
        {R"({"shaders": [{"name": "s", "pixel": {"buffers": []}}]})", "shaders[0].pixel.file: missing"},
        {R"({"shaders": [{"name": "s", "attributes": [1]}]})", "shaders[0].attributes[0]: expected a text"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        CDataFileBuilder b;
        std::optional<CDebugInfoBuilder> dbg;
        std::string error;
        EXPECT_FALSE(Manifest_LoadText(k.json, ".", b, dbg, error));
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
}

TEST(DataFileShaders, AUniformMustNameABufferOfItsProgram)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(LX_TEST_BINARY_DIR) / "test_datafile_tmp" / "manifest_shader_buffer";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "a.vsh") << "#version 330 core\n";
    CDataFileBuilder b;
    std::optional<CDebugInfoBuilder> dbg;
    std::string error;
    EXPECT_FALSE(Manifest_LoadText(
        R"({"shaders": [{"name": "s", "vertex": {"file": "a.vsh", "uniforms": [{"name": "u", "buffer": 0}]}}]})", dir,
        b, dbg, error));
    EXPECT_NE(error.find("shaders[0].vertex.uniforms[0].buffer: names no buffer of this program"), std::string::npos)
        << error;
    fs::remove_all(dir);
}
