// The call thunks: one typed function-pointer call per call shape, made by
// templates. The set of shapes is closed (up to four arguments each a double
// or a text, or five to sixteen doubles; a double or text result), so the
// compiler emits every call the platform's convention needs: no assembly and
// no foreign-function library. x86-64 has one convention, so decorated and
// plain entries are called alike.
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "ext/Dll_Call.h"
#include "runtime/RValue.h"
#include "runtime/Runner_Settings.h"

namespace {

using CodedThunk = void (*)(void* procedure, const double* doubles, const char* const* texts, RValue* result);
using RealsThunk = void (*)(void* procedure, const double* doubles, RValue* result);

template <bool Text>
using ArgType = std::conditional_t<Text, const char*, double>;

template <bool Text>
ArgType<Text> Pick(const double* doubles, const char* const* texts, size_t position)
{
    if constexpr (Text) return texts[position];
    else return doubles[position];
}

// Stores what the export returned: a double as the value; a text copied into
// a new string (the library keeps its buffer), or none for a null pointer.
void StoreResult(RValue* result, double value) { result->val = value; }
void StoreResult(RValue* result, const char* text)
{
    if (text) RValue_SetString(result, text);
}

// Bit p of TextMask set: argument p is a text (digit 2 of the signature
// code), clear: a double (digit 1).
template <typename R, unsigned TextMask, size_t... P>
R CallShape(void* procedure, [[maybe_unused]] const double* doubles, [[maybe_unused]] const char* const* texts,
            std::index_sequence<P...>)
{
    using Fn = R (*)(ArgType<((TextMask >> P) & 1u) != 0>...);
    return reinterpret_cast<Fn>(procedure)(Pick<((TextMask >> P) & 1u) != 0>(doubles, texts, P)...);
}

template <size_t N, unsigned TextMask, bool TextResult>
void CallCoded(void* procedure, const double* doubles, const char* const* texts, RValue* result)
{
    using R = std::conditional_t<TextResult, const char*, double>;
    StoreResult(result, CallShape<R, TextMask>(procedure, doubles, texts, std::make_index_sequence<N>{}));
}

template <size_t N, bool TextResult>
void CallReals(void* procedure, const double* doubles, RValue* result)
{
    using R = std::conditional_t<TextResult, const char*, double>;
    StoreResult(result, CallShape<R, 0u>(procedure, doubles, nullptr, std::make_index_sequence<N>{}));
}

// Row N of the coded table: slot 2 * mask + result kind for every mask of N
// arguments (2, 4, 8, 16 and 32 shapes for 0 to 4 arguments: 62 in all).
constexpr size_t kMasksPerRow = 1u << 4;
template <size_t N, size_t... M>
constexpr std::array<CodedThunk, 2 * kMasksPerRow> CodedRow(std::index_sequence<M...>)
{
    std::array<CodedThunk, 2 * kMasksPerRow> row{};
    ((row[2 * M] = &CallCoded<N, M, false>, row[2 * M + 1] = &CallCoded<N, M, true>), ...);
    return row;
}

constexpr std::array<std::array<CodedThunk, 2 * kMasksPerRow>, 5> kCoded = {
    CodedRow<0>(std::make_index_sequence<1>{}), CodedRow<1>(std::make_index_sequence<2>{}),
    CodedRow<2>(std::make_index_sequence<4>{}), CodedRow<3>(std::make_index_sequence<8>{}),
    CodedRow<4>(std::make_index_sequence<16>{})};

template <size_t... N>
constexpr std::array<std::array<RealsThunk, 2>, kDllArgumentSlots> RealsTable(std::index_sequence<N...>)
{
    std::array<std::array<RealsThunk, 2>, kDllArgumentSlots> table{};
    ((table[N] = {&CallReals<N, false>, &CallReals<N, true>}), ...);
    return table;
}
constexpr auto kReals = RealsTable(std::make_index_sequence<kDllArgumentSlots>{});

// The entry when a call may go ahead, its result already made the entry's
// kind with value 0; null while "-ext" is set (the result stays the number 0).
const ExtensionFunctionEntry* Prepare(int32_t index, RValue* result)
{
    if (g_CommandLine.extensionCallsOff) return nullptr;
    if (index < 0 || index >= g_DllEntryTable.Count()) return nullptr;
    const ExtensionFunctionEntry* e = g_DllEntryTable.entries[static_cast<size_t>(index)];
    result->kind = e->stringResult == 1 ? VALUE_STRING : VALUE_REAL;
    return e;
}

void CallBySignature(int32_t index, const double* doubles, const char* const* texts, RValue* result)
{
    const ExtensionFunctionEntry* e = Prepare(index, result);
    if (!e || e->argumentCount < 0 || e->argumentCount > 4) return;
    unsigned mask = 0;
    for (int32_t p = 0; p < e->argumentCount; ++p)
        if (e->stringFlags[p] == 1) mask |= 1u << p;
    const CodedThunk call = kCoded[static_cast<size_t>(e->argumentCount)][2 * mask + (e->stringResult == 1 ? 1 : 0)];
    call(e->procedure, doubles, texts, result);
}

void CallRealsOnly(int32_t index, const double* doubles, RValue* result)
{
    const ExtensionFunctionEntry* e = Prepare(index, result);
    if (!e || e->argumentCount < 5 || e->argumentCount > kDllMaxArguments) return;
    kReals[static_cast<size_t>(e->argumentCount)][e->stringResult == 1 ? 1 : 0](e->procedure, doubles, result);
}

}  // namespace

void DLL_CallCdecl(int32_t index, const double* doubles, const char* const* texts, RValue* result)
{
    CallBySignature(index, doubles, texts, result);
}

void DLL_CallStdcall(int32_t index, const double* doubles, const char* const* texts, RValue* result)
{
    CallBySignature(index, doubles, texts, result);
}

void DLL_CallCdeclReals(int32_t index, const double* doubles, RValue* result)
{
    CallRealsOnly(index, doubles, result);
}

void DLL_CallStdcallReals(int32_t index, const double* doubles, RValue* result)
{
    CallRealsOnly(index, doubles, result);
}
