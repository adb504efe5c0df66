// JSON decode: a level's object records, 5,000 of them in a list inside a
// map (about 1 MiB of text as json_encode writes it), decoded into nested maps
// and lists, against json-c parsing the same text into its own values.
#include <benchmark/benchmark.h>

#include <json-c/json.h>

#include <cstdio>
#include <random>
#include <string>

#include "library/ds/Ds_Map.h"
#include "library/json/Json_Main.h"
#include "runtime/Console.h"

namespace {

// One record per placed object, with the keys its object type carries, in
// the text form json_encode writes (six decimals, blanks after ":" and ",").
std::string LevelText()
{
    struct Kind {
        int type;
        const char* extra[4];
    };
    // Blocks and moving platforms are the most common objects of a level.
    static const Kind kinds[] = {
        {0, {"ID"}},           {0, {"ID"}},            {3, {"time"}},
        {6, {"spawn_saw"}},    {8, {"time"}},          {14, {"tp", "obj_speed", "start_in", "gr"}},
        {14, {"tp", "obj_speed", "start_in", "gr"}},   {14, {"tp", "obj_speed", "start_in", "gr"}},
        {15, {"obj_speed", "start_in", "gr"}},         {15, {"obj_speed", "start_in", "gr"}},
        {16, {"time", "start_time"}},                  {18, {"symbol"}},
    };
    std::mt19937 rng(11);
    std::string text = "{ \"objects\": [ ";
    char number[64];
    auto member = [&](bool first, const char* key, double value) {
        std::snprintf(number, sizeof number, "%lf", value);
        if (!first) text += ", ";
        text += '"';
        text += key;
        text += "\": ";
        text += number;
    };
    for (int i = 0; i < 5000; ++i) {
        const Kind& k = kinds[rng() % (sizeof kinds / sizeof kinds[0])];
        if (i) text += ", ";
        text += "{ ";
        member(true, "obj_type", k.type);
        member(false, "x", double(rng() % 400) * 32);
        member(false, "y", double(rng() % 100) * 32);
        member(false, "image_xscale", (rng() % 2) ? 1.0 : -1.0);
        member(false, "image_yscale", 1.0);
        member(false, "image_angle", double(rng() % 24) * 15);
        member(false, "depth", -double(100 + rng() % 900));
        for (const char* extra : k.extra)
            if (extra) member(false, extra, double(rng() % 1000) / 8);
        text += " }";
    }
    text += " ] }";
    return text;
}

const std::string& Text()
{
    static const std::string text = LevelText();
    return text;
}

void BM_JsonDecode_Ours(benchmark::State& state)
{
    static DummyConsole quiet;
    g_MainConsole = g_DebugConsole = &quiet;
    const std::string& text = Text();
    for (auto _ : state) {
        const int32_t map = Json_Decode(text.c_str());
        benchmark::DoNotOptimize(map);
        state.PauseTiming();
        if (map < 0) state.SkipWithError("the level text did not decode");
        DsMap_DestroyNested(map);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_JsonDecode_Ours)->Unit(benchmark::kMillisecond);

void BM_JsonDecode_Anchor(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        json_object* o = json_tokener_parse(text.c_str());
        benchmark::DoNotOptimize(o);
        json_object_put(o);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonDecode_Anchor)->Unit(benchmark::kMillisecond);

}  // namespace
