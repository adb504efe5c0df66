// Built-in library benchmarks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

#include "library/ini/IniFile.h"
#include "platform/Platform_Paths.h"

namespace {

// A game folder and save area in a temporary tree, holding a 1 MiB ini file
// of 500 sections x 40 keys whose names and values are 16 to 24 characters.
struct IniFixture {
    std::string root, file;
    IniFixture()
    {
        char tmpl[] = "/tmp/lxbench.XXXXXX";
        root = mkdtemp(tmpl);
        std::filesystem::create_directories(root + "/game");
        std::filesystem::create_directories(root + "/data");
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        Paths_Reset();
        Paths_SetGamePath((root + "/game/data.win").c_str());
        Paths_SetGameName("BenchGame");
        if (chdir((root + "/game").c_str()) != 0) std::abort();
        std::mt19937 rng(7);
        auto word = [&rng] {
            std::uniform_int_distribution<int> len(16, 24), ch(0, 35);
            std::string s(size_t(len(rng)), 'a');
            for (char& c : s) {
                int v = ch(rng);
                c = char(v < 26 ? 'a' + v : '0' + v - 26);
            }
            return s;
        };
        std::string text;
        for (int s = 0; s < 500; ++s) {
            text += "[" + word() + "]\r\n";
            for (int k = 0; k < 40; ++k) {
                // Names aligned in a column, as hand-kept files often are.
                std::string name = word();
                name.resize(26, ' ');
                text += name + "= \"" + word() + "\"\r\n";
            }
            if (s % 50 == 0) text += "; a comment line\r\n\r\n";
        }
        file = root + "/game/bench.ini";
        std::ofstream(file, std::ios::binary) << text;
    }
    ~IniFixture()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

IniFixture& Fixture()
{
    static IniFixture f;
    return f;
}

void BM_IniParse_Ours(benchmark::State& state)
{
    Fixture();
    for (auto _ : state) {
        IniFile ini("bench.ini", true);
        benchmark::DoNotOptimize(ini.GetSections());
    }
    int64_t bytes = int64_t(std::filesystem::file_size(Fixture().file));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetLabel(std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_IniParse_Ours)->Unit(benchmark::kMillisecond);

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void BM_IniParse_Anchor(benchmark::State& state)
{
    const std::string& file = Fixture().file;
    for (auto _ : state) {
        std::map<std::string, std::map<std::string, std::string>> ini;
        std::ifstream in(file, std::ios::binary);
        std::string line;
        std::map<std::string, std::string>* section = nullptr;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                size_t close = line.find(']');
                section = &ini[line.substr(1, close == std::string::npos ? std::string::npos : close - 1)];
                continue;
            }
            size_t eq = line.find('=');
            if (eq == std::string::npos || !section) continue;
            std::string key = Trim(line.substr(0, eq));
            std::string value = Trim(line.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            (*section)[key] = value;
        }
        benchmark::DoNotOptimize(ini.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(file)));
}
BENCHMARK(BM_IniParse_Anchor)->Unit(benchmark::kMillisecond);

}  // namespace
