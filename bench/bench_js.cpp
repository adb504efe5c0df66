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
        // A game's own instance variables take the first slots, which an
        // Array keeps its link and store in; without them a library name
        // such as "length" would land on slot 0 and be overwritten.
        Variable_SlotForName(nullptr, "instance_variable_0");
        Variable_SlotForName(nullptr, "instance_variable_1");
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

// RegExpExec: a global exec loop counting 100 matches of a word in a 1 MiB
// subject through the RegExp object, against a bare pcre2_match loop over
// the same subject and pattern. Each iteration is one frame of a game: the
// loop, then the collector's step of that frame, which takes back the match
// arrays (without it the loop would measure fresh pages of an ever-growing
// heap, as no game runs).
#include "js/JS_Builtin_Objects.h"
#include "js/JS_RegExp_Proto.h"
#include "runtime/GC_Main.h"
#include "runtime/object/JS_Call.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

std::string RegExpSubject()
{
    std::string s(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) s.replace(size_t(i) * 10000 + 5000, 6, " word ");
    return s;
}

void BM_RegExpExec_Ours(benchmark::State& state)
{
    Library library;
    const std::string text = RegExpSubject();
    RValue args[2];
    args[0].flags = 0;
    args[1].flags = 0;
    RValue_InitString(&args[0], "word");
    RValue_InitString(&args[1], "g");
    RValue r;
    RValue_SetUndefined(&r);
    JS_RegExpConstructor(r, nullptr, nullptr, 2, args);
    // The pattern lives on the global object, as a game's variable keeps it.
    const bool wasEnabled = GC_IsEnabled();
    GC_SetEnabled(true);
    GC_GameLoad(ObjectBase_GlobalScope());
    JS_PutObjectProperty(ObjectBase_GlobalScope(), "pattern", r.pObj, 0);
    RValue subject;
    subject.flags = 0;
    RValue_InitString(&subject, text.c_str());
    for (auto _ : state) {
        RValue zero;
        RValue_InitReal(&zero, 0);
        JS_Put(r.pObj, &zero, "lastIndex", false);
        int count = 0;
        for (; count < 100; ++count) {
            RValue m;
            RValue_SetUndefined(&m);
            JS_RegExp_exec(m, reinterpret_cast<CInstance*>(r.pObj), nullptr, 1, &subject);
            const bool hit = m.Kind() == VALUE_OBJECT;
            RValue_Free(&m);
            if (!hit) break;
        }
        benchmark::DoNotOptimize(count);
        GC_Step();
    }
    GC_FreeAll();
    GC_Reset();
    GC_SetEnabled(wasEnabled);
    RValue_Free(&subject);
    RValue_Free(&args[0]);
    RValue_Free(&args[1]);
}
BENCHMARK(BM_RegExpExec_Ours);

void BM_RegExpExec_Anchor(benchmark::State& state)
{
    const std::string text = RegExpSubject();
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("word"), PCRE2_ZERO_TERMINATED,
                                     PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF, &error,
                                     &offset, nullptr);
    pcre2_match_data* data = pcre2_match_data_create(33, nullptr);
    for (auto _ : state) {
        PCRE2_SIZE start = 0;
        int count = 0;
        for (; count < 100; ++count) {
            const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, data,
                                       nullptr);
            if (rc < 0) break;
            start = pcre2_get_ovector_pointer(data)[1];
        }
        benchmark::DoNotOptimize(count);
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
}
BENCHMARK(BM_RegExpExec_Anchor);

}  // namespace
