// DataFileLoad: finding, reading, pre-scanning and walking a 64 MiB data file
// (mostly texture pages) from a warm page cache, against reading the same
// file into a fresh buffer with one read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "datafile/DataFile.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "shell/Loader_Game.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Paths.h"
#include "world/Variable_Builtin.h"

namespace {
DummyConsole s_quiet;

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
        for (int i = 0; i < 16; ++i) {
            datafile::STexturePage page;
            page.blob = datafile::Blob_MakeRaw(side, side, datafile::RAW_FORMAT_RGBA8, pixels);
            b.AddTexturePage(page);
            datafile::STextureItem item;
            item.page = (int16_t)i;
            b.AddTextureItem(item);
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (!b.Build(bytes, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            abort();
        }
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
        Runner_SetGamePath(path.c_str());
        RunnerLoadGame();
        Wad_PreScan(Game_Image(), Game_ImageSize());
        bool ok = LoadGameData();
        benchmark::DoNotOptimize(ok);
        Script_FreeAll();
        Game_FreeData();
        Function_FreeAll();
    }
    VariableNames_FreeAll();
    BuiltinVariables_FreeAll();
    state.SetBytesProcessed((int64_t)state.iterations() * 64 * 1024 * 1024);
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
    state.SetBytesProcessed((int64_t)state.iterations() * 64 * 1024 * 1024);
}
BENCHMARK(BM_DataFileLoad_Anchor)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
BENCHMARK_MAIN();
