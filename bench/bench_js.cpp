// Property reads of the script object runtime: an own named property of a
// plain object of 16 properties read through JS_GetPropertyValue (name to
// slot number through the instance-name map, then the slot map), against a
// std::unordered_map<std::string, double> lookup of the same names.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "js/JS_Library_Load.h"
#include "runtime/Object_Base.h"
#include "runtime/Object_Global.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Object.h"

namespace {

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back("property_" + std::to_string(i));
    return names;
}

// The library over a fresh global object, as a game load sets it up.
struct Library {
    Library()
    {
        Variable_InitTables(64, 64);
        Object_CreateGlobal(64);
        JS_InitLibrary();
    }
    ~Library()
    {
        JS_SetLibraryHooks(nullptr);
        g_JSLibraryObjects = JSLibraryObjects{};
        Object_FreeGlobal();
        VariableNames_FreeAll();
    }
};

void BM_JsPropertyGet_Ours(benchmark::State& state)
{
    Library library;
    const std::vector<std::string> names = Names();
    TRObjectBase* o = JS_NewOrdinaryObject();
    for (size_t i = 0; i < names.size(); ++i) o->AddRealProperty(names[i].c_str(), double(i), 7);
    size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        RValue v;
        RValue_InitUnset(&v);
        JS_GetPropertyValue(o, &v, names[i].c_str());
        sum += v.val;
        i = (i + 1) & 15;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_JsPropertyGet_Ours);

void BM_JsPropertyGet_Anchor(benchmark::State& state)
{
    const std::vector<std::string> names = Names();
    std::unordered_map<std::string, double> map;
    for (size_t i = 0; i < names.size(); ++i) map[names[i]] = double(i);
    size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        auto it = map.find(names[i]);
        sum += it->second;
        i = (i + 1) & 15;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_JsPropertyGet_Anchor);

}  // namespace
