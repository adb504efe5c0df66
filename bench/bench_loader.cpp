// DataFileLoad: finding, reading, pre-scanning and walking a data file of
// about 64 MiB (mostly texture pages: "RAW " pages and real PNG pages, with
// texture groups and embedded images over them) from a warm page cache,
// against reading the same file into a fresh buffer with one read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "datafile/DataFile.h"
#include "platform/Platform_Dialogs.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "shell/Loader_Game.h"
#include "shell/Runner_CommandLine.h"
#include "platform/Platform_Paths.h"
#include "world/Variable_Builtin.h"

namespace {
DummyConsole s_quiet;
int64_t s_fileBytes = 0;

// A side x side PNG page of sprite-like content: soft shapes over a
// gradient, with some grain so it does not compress to nothing.
std::vector<uint8_t> PngPage(uint32_t side)
{
    std::vector<uint8_t> px(size_t(side) * side * 4);
    uint32_t grain = 12345;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = &px[(size_t(y) * side + x) * 4];
            grain = grain * 1664525u + 1013904223u;
            const uint32_t cx = x % 128, cy = y % 128;
            const bool inside = (cx - 64) * (cx - 64) + (cy - 64) * (cy - 64) < 50 * 50;
            p[0] = uint8_t(x / 4 + (grain >> 29));
            p[1] = uint8_t(y / 4);
            p[2] = uint8_t(inside ? 200 : 40);
            p[3] = uint8_t(inside ? 255 : 0);
        }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = side;
    img.height = side;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr)) abort();
    out.resize(size);
    return out;
}

const std::string& DataFile()
{
    static std::string path = [] {
        char dir[] = "/tmp/lx_bench_loader_XXXXXX";
        std::string p = std::string(mkdtemp(dir)) + "/data.win";
        datafile::CDataFileBuilder b;
        b.Header().gameName = "bench";
        b.Header().roomOrder = {0};
        b.AddCode({"lxs_Script_a", {}, 0, 0, 0, -1, 0});
        b.AddScript("scr_a", 0);
        const uint32_t side = 1024;  // 4 MiB of RGBA pixels per page
        std::vector<uint8_t> pixels(side * side * 4, 0x5A);
        const std::vector<uint8_t> png = PngPage(side);
        datafile::STextureGroup group{"bench", {}, {}, {}, {}, {}};
        for (int i = 0; i < 16; ++i) {
            datafile::STexturePage page;
            // Every fourth page a PNG image, as a game's pages mostly are.
            page.blob = i % 4 == 3 ? png : datafile::Blob_MakeRaw(side, side, datafile::RAW_FORMAT_RGBA8, pixels);
            b.AddTexturePage(page);
            datafile::STextureItem item;
            item.sourceWidth = item.targetWidth = item.boundingWidth = 64;
            item.sourceHeight = item.targetHeight = item.boundingHeight = 64;
            item.page = (int16_t)i;
            b.AddTextureItem(item);
            b.AddEmbeddedImage({"image_" + std::to_string(i), i});
            group.pages.push_back(i);
        }
        b.AddTextureGroup(group);
        std::vector<uint8_t> bytes;
        std::string error;
        if (!b.Build(bytes, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            abort();
        }
        s_fileBytes = (int64_t)bytes.size();
        FILE* f = fopen(p.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return p;
    }();
    return path;
}

void Quiet()
{
    g_DebugConsole = &s_quiet;
    g_QuietConsole = &s_quiet;
    g_MainConsole = &s_quiet;
    g_CommandLine.headless = true;
    Platform_SetHeadless(true);
}

void BM_DataFileLoad_Ours(benchmark::State& state)
{
    Quiet();
    const std::string& path = DataFile();
    BuiltinVariables_Create();
    for (auto _ : state) {
        Paths_SetGamePath(path.c_str());
        RunnerLoadGame();
        Wad_PreScan(Game_Image(), Game_ImageSize());
        bool ok = LoadGameData();
        benchmark::DoNotOptimize(ok);
        Script_FreeAll();
        Texture_FreeAll();
        TextureTables_Reset();
        Game_FreeData();
        Function_FreeAll();
    }
    VariableNames_FreeAll();
    BuiltinVariables_FreeAll();
    state.SetBytesProcessed((int64_t)state.iterations() * s_fileBytes);
}
BENCHMARK(BM_DataFileLoad_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataFileLoad_Anchor(benchmark::State& state)
{
    const std::string& path = DataFile();
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        struct stat st;
        fstat(fd, &st);
        char* buffer = static_cast<char*>(malloc((size_t)st.st_size));
        ssize_t n = read(fd, buffer, (size_t)st.st_size);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
        close(fd);
        free(buffer);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * s_fileBytes);
}
BENCHMARK(BM_DataFileLoad_Anchor)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
