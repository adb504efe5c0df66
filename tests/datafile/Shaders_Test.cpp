// SHDR: the shader records and their program containers, their offsets
// turned into file offsets, and the manifest key that describes shaders.
#include "TestReader.h"
#include "datafile/DataFile.h"
#include "datafile/DataFile_Shaders.h"
#include "datafile/Manifest.h"

#include <filesystem>
#include <fstream>
#include "Test_Paths.h"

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

// What Manifest_LoadText says of the manifest text; empty when it took it.
std::string LoadInto(CDataFileBuilder& builder, const std::string& json, const std::filesystem::path& dir)
{
    std::optional<CDebugInfoBuilder> debugInfo;
    std::string error;
    if (!Manifest_LoadText(json, dir, builder, debugInfo, error) && error.empty()) error = "refused without a message";
    return error;
}

// The content of one chunk of a built file (empty when the file cannot be built).
std::vector<uint8_t> ChunkOf(CDataFileBuilder& builder, const char* tag)
{
    std::vector<uint8_t> bytes;
    std::string error;
    SLayout layout;
    if (!builder.Build(bytes, error, &layout) || !layout.chunkContent.count(tag)) return {};
    const auto at = bytes.begin() + layout.chunkContent[tag];
    return std::vector<uint8_t>(at, at + layout.chunkLength[tag]);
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
    CDataFileBuilder fromManifest, direct;
    ASSERT_EQ(LoadInto(fromManifest, text, dir), "");
    Shaders_Add(direct, Sample());
    const std::vector<uint8_t> chunk = ChunkOf(fromManifest, "SHDR");
    ASSERT_GE(chunk.size(), 4u);
    EXPECT_EQ(chunk[0], 3);  // the records are there for the comparison to mean something
    EXPECT_EQ(chunk, ChunkOf(direct, "SHDR"));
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
        {R"({"shaders": [{"name": "s", "vertex": {"file": "."}}]})", "shaders[0].vertex.file: cannot read file"},
        {R"({"shaders": [{"name": "s", "pixel": {"buffers": []}}]})", "shaders[0].pixel.file: missing"},
        {R"({"shaders": [{"name": "s", "attributes": [1]}]})", "shaders[0].attributes[0]: expected a text"},
    };
    for (const Case& k : cases) {
        CDataFileBuilder b;
        const std::string error = LoadInto(b, k.json, ".");
        EXPECT_NE(error.find(k.message), std::string::npos) << k.json << ": " << (error.empty() ? "taken" : error);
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
    EXPECT_EQ(LoadInto(b, R"({"shaders": [{"name": "s", "vertex": {"file": "a.vsh", "uniforms": [{"name": "u"}]}}]})",
                       dir),
              "shaders[0].vertex.uniforms[0].buffer: names no buffer of this program");
    fs::remove_all(dir);
}
