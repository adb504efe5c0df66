// lxpack: a whole manifest read back byte by byte, and manifest errors that
// name their key and fail the run.
#include "TestReader.h"
#include "datafile/Manifest.h"

#include <algorithm>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "Test_Paths.h"

using namespace datafile;
namespace fs = std::filesystem;

namespace {

class CTempDir
{
public:
    explicit CTempDir(const std::string& name)
    {
        path = fs::path(LX_TEST_BINARY_DIR) / "test_datafile_tmp" / name;
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~CTempDir() { fs::remove_all(path); }
    fs::path path;
};

void WriteFile(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::vector<uint8_t> ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WritePng(const fs::path& p, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, p.c_str(), 0, rgba.data(), 0, nullptr));
}

struct SRun
{
    int code;
    std::string err;
};

SRun RunLxpack(const fs::path& manifest, const fs::path& out)
{
    std::string a0 = "lxpack", a1 = manifest.string(), a2 = out.string();
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    std::FILE* err = std::tmpfile();
    std::FILE* so = std::tmpfile();
    const int code = Lxpack_Run(3, argv, so, err);
    std::rewind(err);
    std::string text;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, err)) > 0)
        text.append(buf, n);
    std::fclose(err);
    std::fclose(so);
    return {code, text};
}

const char* kManifest = R"({
  "header": {
    "format_version": 15, "disable_debugger": 1, "overlay_name": "Kestra", "config_name": "Release",
    "first_instance_id": 100500, "first_tile_id": 10000100, "game_id": 77, "game_name": "kestra",
    "major_version": 2, "window_width": 1024, "window_height": 576,
    "option_flags": ["fullscreen", "show_cursor", "collected_objects"],
    "display_name": "Kestra Quest", "feature_flags_low": 4, "feature_flags_high": 33554432,
    "steam_app_id": 0, "room_order": [2, 0, 1], "game_speed": 30
  },
  "options": {
    "layout": "new", "new_audio": true, "collision_tree": true, "window_colour": 255,
    "kept_words": {"16": 90},
    "constants": [{"name": "@@SleepMargin", "value": "2"}, {"name": "MAX_LIVES", "value": "3"}]
  },
  "strings": ["first", "second"],
  "variable_counts": {"globals": 1, "instances": 2, "locals": 0},
  "variables": [{"name": "score", "scope": -5, "slot": 0}, {"name": "hp", "scope": -1, "slot": 1}],
  "functions": ["show_debug_message"],
  "code": [
    {"name": "lxs_Script_init", "words": [3221618687, 2684354560, 3640786944, 0, 2617245696],
     "locals": 1, "arguments": 0,
     "variable_refs": [{"variable": "score", "at": 0}], "function_refs": [{"function": "show_debug_message", "at": 8}]},
    {"name": "lxs_Object_player_Step_0", "file": "step.bin", "variable_refs": [{"variable": "hp", "at": 0}]},
    {"name": "lxs_Script_helper", "parent": 0, "start": 8, "arguments": 1}
  ],
  "code_locals": [{"code": "lxs_Script_init", "locals": ["i"]}],
  "scripts": [{"name": "init", "code": 0}, null, {"name": "helper", "code": 2}],
  "global_scripts": [0],
  "end_scripts": [1],
  "texture_pages": [{"png": "page.png", "flags": 1}, {"raw": "page.png", "format": "b5g6r5", "extra": 2}, {}],
  "texture_items": [{"source": [0, 0, 2, 1], "target": [1, 1, 2, 1], "bounding": [4, 3], "page": 1}],
  "texture_groups": [{"name": "Default", "pages": [0, 1], "sprites": [4]}],
  "embedded_images": [{"name": "pt_shape_snow", "item": 0}],
  "languages": {"names": ["es", "en"], "entries": [{"name": "hi", "texts": ["hola", "hello"]}]},
  "debug_info": {"lines": [{"code": 0, "entries": [[0, 1], [8, 12]]}], "sources": [{"code": 1, "text": "hp -= 1;"}],
                 "instances": ["inst_1", null]}
})";

} // namespace

TEST(Lxpack, BuildsEveryChunkFromAManifest)
{
    CTempDir dir("full");
    WriteFile(dir.path / "manifest.json", kManifest);
    // step.bin: push.v self with an operand, then ret.
    WriteFile(dir.path / "step.bin", std::string("\xFF\xFF\x05\xC0\x00\x00\x00\xB0\x00\x00\x00\x9C", 12));
    WritePng(dir.path / "page.png", 2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    const SRun run = RunLxpack(dir.path / "manifest.json", dir.path / "data.win");
    ASSERT_EQ(run.code, 0) << run.err;
    CTestFile f(ReadBytes(dir.path / "data.win"));
    EXPECT_EQ(f.Tags(), (std::vector<std::string>{"GEN8", "OPTN", "LANG", "SCPT", "GLOB", "LXEN", "EMBI", "TPAG",
                                                  "TGIN", "CODE", "VARI", "FUNC", "STRG", "TXTR"}));
    // Header.
    const uint32_t g = f.At("GEN8");
    EXPECT_EQ(f.b[g], 1);
    EXPECT_EQ(f.b[g + 1], 15);
    EXPECT_EQ(f.Str(f.U32(g + 4)), "Kestra");
    EXPECT_EQ(f.Str(f.U32(g + 8)), "Release");
    EXPECT_EQ(f.I32(g + 12), 100500);
    EXPECT_EQ(f.I32(g + 16), 10000100);
    EXPECT_EQ(f.I32(g + 20), 77);
    EXPECT_EQ(f.Str(f.U32(g + 40)), "kestra");
    EXPECT_EQ(f.I32(g + 60), 1024);
    EXPECT_EQ(f.I32(g + 64), 576);
    EXPECT_EQ(f.U32(g + 68), 0x8021u);
    EXPECT_EQ(f.Str(f.U32(g + 100)), "Kestra Quest");
    EXPECT_EQ(f.U32(g + 112), 4u);
    EXPECT_EQ(f.U32(g + 116), 0x2000000u);
    EXPECT_EQ(f.U32(g + 128), 3u);
    EXPECT_EQ(f.I32(g + 132), 2);
    EXPECT_EQ(f.F32(g + 128 + 44 + 12), 30.0f);
    // Options.
    const uint32_t o = f.At("OPTN");
    EXPECT_EQ(f.U32(o + 8), 0x4u | 0x10 | 0x200 | 0x4000000);
    EXPECT_EQ(f.U32(o + 16), 90u);
    EXPECT_EQ(f.U32(o + 20), 255u);
    EXPECT_EQ(f.U32(o + 60), 2u);
    EXPECT_EQ(f.Str(f.U32(o + 72)), "MAX_LIVES");
    // Strings listed first keep their indices.
    const uint32_t s = f.At("STRG");
    EXPECT_EQ(f.Str(f.U32(s + 4) + 4), "first");
    EXPECT_EQ(f.Str(f.U32(s + 8) + 4), "second");
    // Code, variables, functions.
    const uint32_t c = f.At("CODE");
    ASSERT_EQ(f.U32(c), 3u);
    const uint32_t init = f.U32(c + 4), step = f.U32(c + 8), helper = f.U32(c + 12);
    const uint32_t initBlock = init + 12 + f.U32(init + 12);
    const uint32_t stepBlock = step + 12 + f.U32(step + 12);
    EXPECT_EQ(f.U32(init + 4), 20u);
    EXPECT_EQ(f.U16(init + 8), 1);
    EXPECT_EQ(f.U32(step + 4), 12u);
    EXPECT_EQ(f.U32(stepBlock), 0xC005FFFFu);
    EXPECT_EQ(helper + 12 + f.U32(helper + 12), initBlock);
    EXPECT_EQ(f.U32(helper + 16), 8u);
    EXPECT_EQ(f.U16(helper + 10), 1);
    const uint32_t v = f.At("VARI");
    EXPECT_EQ(f.I32(v), 1);
    EXPECT_EQ(f.I32(v + 4), 2);
    EXPECT_EQ(f.Str(f.U32(v + 12)), "score");
    EXPECT_EQ(f.I32(v + 16), -5);
    EXPECT_EQ(f.U32(v + 24), 1u);
    EXPECT_EQ(f.U32(v + 28), initBlock);
    EXPECT_EQ(f.U32(initBlock + 4), 0xA0000000u);   // last of its chain: distance 0
    EXPECT_EQ(f.Str(f.U32(v + 32)), "hp");
    EXPECT_EQ(f.U32(v + 48), stepBlock);
    const uint32_t fn = f.At("FUNC");
    EXPECT_EQ(f.U32(fn), 1u);
    EXPECT_EQ(f.U32(fn + 12), initBlock + 8);
    EXPECT_EQ(f.U32(fn + 16), 1u);   // code-locals count
    EXPECT_EQ(f.Str(f.U32(fn + 24)), "lxs_Script_init");
    EXPECT_EQ(f.Str(f.U32(fn + 28)), "i");
    // Scripts and lists.
    const uint32_t sc = f.At("SCPT");
    EXPECT_EQ(f.U32(sc), 3u);
    EXPECT_EQ(f.U32(sc + 8), 0u);
    EXPECT_EQ(f.I32(f.U32(sc + 12) + 4), 2);
    EXPECT_EQ(f.I32(f.At("GLOB") + 4), 0);
    EXPECT_EQ(f.I32(f.At("LXEN") + 4), 1);
    // Texture pages: the PNG file as is, the same image as a 16-bit RAW page, no image.
    const uint32_t t = f.At("TXTR");
    ASSERT_EQ(f.U32(t), 3u);
    const uint32_t p0 = f.U32(t + 4), p1 = f.U32(t + 8), p2 = f.U32(t + 12);
    EXPECT_EQ(f.U32(p0), 1u);
    const std::vector<uint8_t> png = ReadBytes(dir.path / "page.png");
    EXPECT_TRUE(std::equal(png.begin(), png.end(), f.b.begin() + f.U32(p0 + 8)));
    EXPECT_EQ(f.U32(p1 + 4), 2u);
    const uint32_t raw = f.U32(p1 + 8);
    EXPECT_EQ(std::string(f.b.begin() + raw, f.b.begin() + raw + 4), "RAW ");
    EXPECT_EQ(f.U32(raw + 4), 2u);
    EXPECT_EQ(f.U32(raw + 12), 1u);
    EXPECT_EQ(f.U16(raw + 16), 0xF800);
    EXPECT_EQ(f.U16(raw + 18), 0x001F);
    EXPECT_EQ(f.U32(p2 + 8), 0u);
    // Items, groups, embedded images, languages.
    const uint32_t item = f.U32(f.At("TPAG") + 4);
    EXPECT_EQ(f.I16(item + 4), 2);
    EXPECT_EQ(f.I16(item + 8), 1);
    EXPECT_EQ(f.I16(item + 18), 3);
    EXPECT_EQ(f.I16(item + 20), 1);
    const uint32_t group = f.U32(f.At("TGIN") + 8);
    EXPECT_EQ(f.Str(f.U32(group)), "Default");
    EXPECT_EQ(f.U32(f.U32(group + 4)), 2u);
    EXPECT_EQ(f.I32(f.U32(group + 8) + 4), 4);
    EXPECT_EQ(f.U32(f.U32(group + 12)), 0u);
    EXPECT_EQ(f.U32(f.At("EMBI") + 12), item);
    EXPECT_EQ(f.Str(f.U32(f.At("LANG") + 32)), "hello");

    // The side file sits beside the data file.
    CTestFile d(ReadBytes(dir.path / "data.trdebug"));
    EXPECT_EQ(d.Tags(), (std::vector<std::string>{"DBGI", "SCPT", "INST"}));
    EXPECT_EQ(d.U32(d.At("DBGI")), 2u);
    EXPECT_EQ(d.U32(d.U32(d.At("DBGI") + 4) + 12), 8u);
    EXPECT_EQ(d.Str(d.U32(d.At("SCPT") + 8)), "hp -= 1;");
    EXPECT_EQ(d.Str(d.U32(d.U32(d.At("INST") + 4))), "inst_1");

    // Rebuilt without debug information, the old side file goes away.
    WriteFile(dir.path / "manifest.json", R"({"header": {"game_name": "again"}})");
    ASSERT_EQ(RunLxpack(dir.path / "manifest.json", dir.path / "data.win").code, 0);
    EXPECT_FALSE(fs::exists(dir.path / "data.trdebug"));
    CTestFile again(ReadBytes(dir.path / "data.win"));
    EXPECT_EQ(again.Str(again.U32(again.At("GEN8") + 40)), "again");
}

TEST(Lxpack, ManifestErrorsNameTheKey)
{
    struct SCase
    {
        const char* manifest;
        const char* message;
    };
    const SCase cases[] = {
        {R"({"hedaer": {}})", "hedaer: unknown key"},
        {R"({"header": {"window_widht": 3}})", "header.window_widht: unknown key"},
        {R"({"header": {"window_width": "wide"}})", "header.window_width: expected an integer, found a text"},
        {R"({"header": {"format_version": 300}})", "header.format_version: expected an integer from 0 to 255"},
        {R"({"header": {"option_flags": ["fullscreen", "tiny"]}})", "header.option_flags[1]: unknown option flag"},
        {R"({"header": {"game_speed": "fast"}})", "header.game_speed: expected a number"},
        {R"({"options": {"layout": "mid"}})", "options.layout: expected \"old\" or \"new\""},
        {R"({"options": {"kept_words": {"20": 1}}})", "options.kept_words.20: not the byte offset of a kept word"},
        {R"({"options": {"constants": [{"name": "A"}]}})", "options.constants[0].value: missing"},
        {R"({"options": {"show_cursor": 1}})", "options.show_cursor: expected true or false"},
        {R"({"texture_pages": [{"png": "missing.png"}]})", "texture_pages[0].png: cannot read file"},
        {R"({"texture_pages": [{"png": "manifest.json"}]})", "texture_pages[0].png: the file is not a PNG image"},
        {R"({"texture_pages": [{"raw": "manifest.json"}]})", "texture_pages[0].raw: not a PNG image"},
        {R"({"code": [{"name": "a", "file": "nope.bin"}]})", "code[0].file: cannot read file"},
        {R"({"code": [{"name": "a", "file": "folder"}]})", "code[0].file: cannot read file"},
        {R"({"texture_pages": [{"png": "folder"}]})", "texture_pages[0].png: cannot read file"},
        {R"({"code": [{"name": "a", "words": [1, -1]}]})", "code[0].words[1]: expected an integer from 0"},
        {R"({"code": [{"name": "a", "words": [1073741824, 0], "variable_refs": [{"variable": "v", "at": 0}]}]})",
         "code[0].variable_refs[0].variable: no variable named \"v\""},
        {R"({"code": [{"words": []}]})", "code[0].name: missing"},
        {R"({"variables": [{"name": "a"}, {"name": "a"}], "has_code": true})", "variables[1].name: variable \"a\" is listed twice"},
        {R"({"strings": ["a", "a"]})", "strings[1]: the same text appears earlier"},
        {R"({"scripts": [{"name": "s", "code": 0, "text": "x"}]})", "scripts[0]: give either code or text"},
        {R"({"code": [{"name": "c", "words": []}], "scripts": [{"name": "s", "code": 3}]})",
         "scripts[0] (s): names code entry 3 of 1"},
        {R"({"texture_items": [{"source": [1, 2, 3]}]})", "texture_items[0].source: expected 4 numbers"},
        {R"({"texture_items": [{"page": 40000}]})", "texture_items[0].page: expected an integer from -32768 to 32767"},
        {R"({"embedded_images": [{"name": "x", "item": 0}]})", "embedded_images[0].item: no texture item 0"},
        {R"({"languages": {"names": ["a"], "entries": [{"texts": []}]}})", "languages.entries[0].texts: expected one text per language"},
        {R"({"debug_info": {"lines": [{"code": 0, "entries": [[4, 1], [0, 2]]}]}})", "debug_info: line table of code entry 0"},
        {"{\n  \"header\": {\n    \"game_id\": ,\n  }\n}", "line 3: not valid JSON"},
        {R"([1, 2])", "manifest: expected an object, found a list"},
        {R"({"sounds": [{"name": "s", "group": 1, "preload": true}]})",
         "sounds[0]: \"group\" and \"preload\" name the same word"},
        {R"({"sounds": [{"name": "s", "wav": "nope.wav"}]})", "sounds[0].wav: cannot read file"},
        {R"({"sounds": [{"kind": 0}]})", "sounds[0].name: missing"},
        {R"({"sounds": [{"name": "s", "group": -2}]})", "sounds[0].group: must not be negative"},
        {R"({"audio_groups": ["default", 3]})", "audio_groups[1]: must be a text"},
        {R"({"extensions": [{"files": [{"kind": 1}]}]})", "extensions[0].files[0].file_name: missing"},
        {R"({"extensions": [{"files": [{"file_name": "a", "functions": [{"name": "f", "id": -1}]}]}]})",
         "extensions[0].files[0].functions[0].id: expected an id of 0 or more"},
    };
    CTempDir dir("errors");
    fs::create_directory(dir.path / "folder");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.manifest);
        WriteFile(dir.path / "manifest.json", c.manifest);
        const SRun run = RunLxpack(dir.path / "manifest.json", dir.path / "out.win");
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir.path / "out.win"));
        EXPECT_FALSE(fs::exists(dir.path / "out.trdebug"));
    }
}

// Packages, files and functions as records reached through offset lists from
// the start of the file; an empty slot has offset 0.
TEST(Lxpack, ExtensionPackagesBecomeTheExtnChunk)
{
    CTempDir dir("extensions");
    WriteFile(dir.path / "manifest.json", R"({"extensions": [null, {"name": "window_commands", "files": [
        {"file_name": "libwindow_commands.so", "init": "wc_start", "kind": 1, "functions": [
            {"name": "window_set_topmost_raw", "id": 5, "return_kind": 2, "arguments": [2, 2]},
            {"name": "text_raw", "id": 0, "kind": 11, "return_kind": 1, "external_name": "text_export",
             "arguments": [1]}]}]}]})");
    const SRun run = RunLxpack(dir.path / "manifest.json", dir.path / "data.win");
    ASSERT_EQ(run.code, 0) << run.err;
    CTestFile f(ReadBytes(dir.path / "data.win"));
    EXPECT_EQ(f.Tags(), (std::vector<std::string>{"GEN8", "EXTN", "STRG"}));
    const uint32_t c = f.At("EXTN");
    ASSERT_EQ(f.U32(c), 2u);
    EXPECT_EQ(f.U32(c + 4), 0u);
    const uint32_t package = f.U32(c + 8);
    ASSERT_TRUE(f.Inside("EXTN", package, 20));
    EXPECT_EQ(f.Str(f.U32(package)), "window_commands");
    EXPECT_EQ(f.Str(f.U32(package + 4)), "<none>");
    EXPECT_EQ(f.Str(f.U32(package + 8)), "<none>");
    ASSERT_EQ(f.I32(package + 12), 1);
    const uint32_t file = f.U32(package + 16);
    ASSERT_TRUE(f.Inside("EXTN", file, 28));
    EXPECT_EQ(f.Str(f.U32(file)), "libwindow_commands.so");
    EXPECT_EQ(f.Str(f.U32(file + 4)), "<none>");
    EXPECT_EQ(f.Str(f.U32(file + 8)), "wc_start");
    EXPECT_EQ(f.I32(file + 12), 1);
    ASSERT_EQ(f.I32(file + 16), 2);
    const struct {
        const char* name;
        int32_t id, kind, returnKind;
        const char* external;
        std::vector<int32_t> arguments;
    } functions[] = {{"window_set_topmost_raw", 5, 12, 2, "window_set_topmost_raw", {2, 2}},
                     {"text_raw", 0, 11, 1, "text_export", {1}}};
    for (uint32_t k = 0; k < 2; ++k) {
        const auto& e = functions[k];
        const uint32_t fn = f.U32(file + 20 + 4 * k);
        ASSERT_TRUE(f.Inside("EXTN", fn, 24 + 4 * uint32_t(e.arguments.size()))) << e.name;
        EXPECT_EQ(f.Str(f.U32(fn)), e.name);
        EXPECT_EQ(f.I32(fn + 4), e.id);
        EXPECT_EQ(f.I32(fn + 8), e.kind);
        EXPECT_EQ(f.I32(fn + 12), e.returnKind);
        EXPECT_EQ(f.Str(f.U32(fn + 16)), e.external);
        ASSERT_EQ(f.I32(fn + 20), int32_t(e.arguments.size()));
        for (size_t m = 0; m < e.arguments.size(); ++m) EXPECT_EQ(f.I32(fn + 24 + 4 * uint32_t(m)), e.arguments[m]);
    }
}

TEST(Lxpack, SoundsBecomeSondEntriesAndAudoData)
{
    CTempDir dir("sounds");
    WriteFile(dir.path / "tone.wav", "RIFFwave");
    WriteFile(dir.path / "manifest.json", R"({
      "sounds": [
        {"name": "snd_tone", "file_name": "tone.wav", "volume": 0.5, "pan": -1, "effects": 2, "group": 3,
         "wav": "tone.wav"},
        null,
        {"name": "mus", "kind": 1, "extension": ".mp3", "file_name": "mus.mp3", "preload": true,
         "audio_index": 9}
      ]})");
    const SRun run = RunLxpack(dir.path / "manifest.json", dir.path / "out.win");
    ASSERT_EQ(run.code, 0) << run.err;
    CTestFile f(ReadBytes(dir.path / "out.win"));
    const uint32_t sond = f.At("SOND"), audo = f.At("AUDO");
    ASSERT_EQ(f.U32(sond), 3u);
    EXPECT_EQ(f.U32(sond + 8), 0u);
    const uint32_t e0 = f.U32(sond + 4), e2 = f.U32(sond + 12);
    ASSERT_TRUE(f.Inside("SOND", e0, 36));
    ASSERT_TRUE(f.Inside("SOND", e2, 36));
    EXPECT_EQ(f.Str(f.U32(e0)), "snd_tone");
    EXPECT_EQ(f.I32(e0 + 4), 0);
    EXPECT_EQ(f.Str(f.U32(e0 + 8)), ".wav");
    EXPECT_EQ(f.Str(f.U32(e0 + 12)), "tone.wav");
    EXPECT_EQ(f.I32(e0 + 16), 2);
    EXPECT_EQ(f.F32(e0 + 20), 0.5f);
    EXPECT_EQ(f.F32(e0 + 24), -1.0f);
    EXPECT_EQ(f.U32(e0 + 28), 3u);
    EXPECT_EQ(f.U32(e0 + 32), 0u);
    EXPECT_EQ(f.Str(f.U32(e2 + 8)), ".mp3");
    EXPECT_EQ(f.I32(e2 + 4), 1);
    EXPECT_EQ(f.U32(e2 + 28), 1u);
    EXPECT_EQ(f.U32(e2 + 32), 9u);
    ASSERT_EQ(f.U32(audo), 1u);
    const uint32_t entry = f.U32(audo + 4);
    ASSERT_TRUE(f.Inside("AUDO", entry, 4 + 8));
    EXPECT_EQ(entry % 4, 0u);
    EXPECT_EQ(f.U32(entry), 8u);
    EXPECT_EQ(std::string(f.b.begin() + entry + 4, f.b.begin() + entry + 12), "RIFFwave");
    // Sounds come after the options, which select the reader.
    const std::vector<std::string> tags = f.Tags();
    EXPECT_EQ(tags.front(), "GEN8");
}

// Stands in for the Ogg Vorbis encoder, which the test programs cannot link:
// "OGG!" then the WAV bytes, or a refusal for an empty WAV.
bool FakeOggEncoder(const std::vector<uint8_t>& wav, std::vector<uint8_t>& ogg, std::string& error)
{
    if (wav.empty()) {
        error = "nothing to encode";
        return false;
    }
    ogg = {'O', 'G', 'G', '!'};
    ogg.insert(ogg.end(), wav.begin(), wav.end());
    return true;
}

TEST(Lxpack, OggKindsAreEncodedAndFileKindsGoBesideTheDataFile)
{
    CTempDir dir("ogg");
    WriteFile(dir.path / "tone.wav", "RIFFwave");
    WriteFile(dir.path / "manifest.json", R"({
      "sounds": [
        {"name": "memory", "kind": 102, "wav": "tone.wav"},
        {"name": "file", "kind": 5, "file_name": "music/file.ogg", "wav": "tone.wav"},
        {"name": "decoded", "kind": 103, "wav": "tone.wav"},
        {"name": "plain", "kind": 0, "wav": "tone.wav"}
      ]})");
    // Without an encoder such kinds are refused.
    SRun run = RunLxpack(dir.path / "manifest.json", dir.path / "out.win");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("sounds[0].wav: kind 102 needs the Ogg Vorbis encoder"), std::string::npos) << run.err;
    datafile::DataFile_SetOggEncoder(FakeOggEncoder);
    run = RunLxpack(dir.path / "manifest.json", dir.path / "out.win");
    ASSERT_EQ(run.code, 0) << run.err;
    CTestFile f(ReadBytes(dir.path / "out.win"));
    const uint32_t sond = f.At("SOND"), audo = f.At("AUDO");
    ASSERT_EQ(f.U32(audo), 3u);  // the file kind has no entry
    const std::string encoded = "OGG!RIFFwave";
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t entry = f.U32(audo + 4 + 4 * k);
        const std::string want = k < 2 ? encoded : "RIFFwave";
        ASSERT_EQ(f.U32(entry), want.size()) << k;
        EXPECT_EQ(std::string(f.b.begin() + entry + 4, f.b.begin() + entry + 4 + want.size()), want) << k;
    }
    EXPECT_EQ(f.U32(f.U32(sond + 12) + 32), 1u);  // "decoded" takes the second entry
    EXPECT_EQ(ReadBytes(dir.path / "music" / "file.ogg"), std::vector<uint8_t>(encoded.begin(), encoded.end()));
    struct SCase {
        const char* manifest;
        const char* message;
    };
    const SCase cases[] = {
        {R"({"sounds": [{"name": "f", "kind": 1, "wav": "tone.wav"}]})", "sounds[0]: a sound streamed from a file needs"},
        {R"({"sounds": [{"name": "f", "kind": 1, "file_name": "../out.ogg", "wav": "tone.wav"}]})",
         "side file \"../out.ogg\" would leave the data file's folder"},
        {R"({"sounds": [{"name": "f", "kind": 102, "wav": "empty.wav"}]})", "sounds[0].wav: nothing to encode"},
    };
    WriteFile(dir.path / "empty.wav", "");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.manifest);
        WriteFile(dir.path / "bad.json", c.manifest);
        run = RunLxpack(dir.path / "bad.json", dir.path / "bad.win");
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(dir.path.parent_path() / "out.ogg"));
    datafile::DataFile_SetOggEncoder(nullptr);
}

TEST(Lxpack, AudioGroupsGetAgrpAndFilesOfTheirOwn)
{
    CTempDir dir("groups");
    WriteFile(dir.path / "a.wav", "RIFFaaaa");
    WriteFile(dir.path / "b.wav", "RIFFbbbbbb");
    WriteFile(dir.path / "manifest.json", R"({
      "audio_groups": ["audiogroup_default", "level"],
      "sounds": [
        {"name": "menu", "wav": "a.wav"},
        {"name": "boss", "group": 1, "wav": "b.wav"},
        {"name": "step", "group": 1, "wav": "a.wav"}
      ]})");
    const SRun run = RunLxpack(dir.path / "manifest.json", dir.path / "out.win");
    ASSERT_EQ(run.code, 0) << run.err;
    CTestFile f(ReadBytes(dir.path / "out.win"));
    const uint32_t agrp = f.At("AGRP"), sond = f.At("SOND"), audo = f.At("AUDO");
    ASSERT_EQ(f.U32(agrp), 2u);
    EXPECT_EQ(f.Str(f.U32(f.U32(agrp + 8))), "level");
    const std::vector<std::string> tags = f.Tags();
    EXPECT_LT(std::find(tags.begin(), tags.end(), "AGRP"), std::find(tags.begin(), tags.end(), "SOND"));
    EXPECT_EQ(f.U32(audo), 1u);  // only group 0's sound
    EXPECT_EQ(f.U32(f.U32(sond + 8) + 32), 0u);
    EXPECT_EQ(f.U32(f.U32(sond + 12) + 32), 1u);
    const std::vector<uint8_t> g = ReadBytes(dir.path / "audiogroup1.dat");
    ASSERT_GE(g.size(), 28u);
    const auto u32 = [&](size_t at) { return uint32_t(g[at]) | uint32_t(g[at + 1]) << 8 | uint32_t(g[at + 2]) << 16 | uint32_t(g[at + 3]) << 24; };
    EXPECT_EQ(std::string(g.begin(), g.begin() + 4), "FORM");
    EXPECT_EQ(u32(4), g.size() - 8);
    EXPECT_EQ(std::string(g.begin() + 8, g.begin() + 12), "AUDO");
    EXPECT_EQ(u32(12), g.size() - 16);
    ASSERT_EQ(u32(16), 2u);
    const uint32_t boss = u32(20), step = u32(24);
    EXPECT_EQ(u32(boss), 10u);
    EXPECT_EQ(std::string(g.begin() + boss + 4, g.begin() + boss + 14), "RIFFbbbbbb");
    EXPECT_EQ(boss % 4, 0u);
    EXPECT_EQ(std::string(g.begin() + step + 4, g.begin() + step + 12), "RIFFaaaa");
    EXPECT_FALSE(fs::exists(dir.path / "audiogroup0.dat"));
}

// A manifest that is missing, a folder or a FIFO is refused with a message:
// the tool neither throws out nor waits on the FIFO for a writer.
TEST(Lxpack, UsageAndUnreadableManifest)
{
    std::string a0 = "lxpack";
    char* argv[] = {a0.data(), nullptr};
    std::FILE* sink = std::tmpfile();
    EXPECT_EQ(Lxpack_Run(1, argv, sink, sink), 2);
    std::fclose(sink);

    CTempDir dir("unreadable");
    fs::create_directory(dir.path / "folder.json");
    ASSERT_EQ(mkfifo((dir.path / "fifo.json").c_str(), 0600), 0);
    for (const char* name : {"absent.json", "folder.json", "fifo.json"}) {
        SCOPED_TRACE(name);
        const SRun run = RunLxpack(dir.path / name, dir.path / "out.win");
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("cannot read file"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir.path / "out.win"));
    }
}

// An output that cannot be written fails the run and leaves nothing behind.
TEST(Lxpack, UnwritableOutputFails)
{
    CTempDir dir("unwritable");
    WriteFile(dir.path / "m.json", "{}");
    fs::create_directory(dir.path / "taken.win");
    for (const fs::path& out : {dir.path / "absent" / "out.win", dir.path / "taken.win"}) {
        SCOPED_TRACE(out.string());
        const SRun run = RunLxpack(dir.path / "m.json", out);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(fs::path(out) += ".lxpack-tmp"));
    }
}

TEST(Lxpack, DebugInfoPath)
{
    EXPECT_EQ(Manifest_DebugInfoPath("dir/data.win"), fs::path("dir/data.trdebug"));
    EXPECT_EQ(Manifest_DebugInfoPath("dir.v2/game"), fs::path("dir.v2/game.trdebug"));
    EXPECT_EQ(Manifest_DebugInfoPath("a.b.win"), fs::path("a.b.trdebug"));
}

// The command itself: exit status and message of the real program.
TEST(Lxpack, CommandExitStatus)
{
    const fs::path exe = fs::path(LX_TEST_BINARY_DIR) / "tools" / "datafile" / "lxpack";
    ASSERT_TRUE(fs::exists(exe)) << exe;
    CTempDir dir("command");
    WriteFile(dir.path / "good.json", R"({"header": {"game_name": "g"}})");
    WriteFile(dir.path / "bad.json", R"({"header": {"nmae": "g"}})");
    const std::string q = "\"";
    const std::string good = q + exe.string() + q + " " + q + (dir.path / "good.json").string() + q + " " + q +
                             (dir.path / "g.win").string() + q + " > /dev/null";
    EXPECT_EQ(std::system(good.c_str()), 0);
    CTestFile f(ReadBytes(dir.path / "g.win"));
    EXPECT_EQ(f.Str(f.U32(f.At("GEN8") + 40)), "g");
    const std::string bad = q + exe.string() + q + " " + q + (dir.path / "bad.json").string() + q + " " + q +
                            (dir.path / "b.win").string() + q + " 2> " + q + (dir.path / "err.txt").string() + q;
    const int status = std::system(bad.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::vector<uint8_t> err = ReadBytes(dir.path / "err.txt");
    EXPECT_NE(std::string(err.begin(), err.end()).find("header.nmae: unknown key"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path / "b.win"));
}
