#include "ext/External_Builtins.h"

#include <cstring>

#include "ext/Dll_Call.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Runner_Settings.h"

namespace {

constexpr int kFirstKind = 5;  // external_define: library, name, convention, result kind, n, kinds

// A library name inside the game folder: relative, without a ".." part, and
// present there.
bool InGameFolder(const char* name)
{
    if (!name || !*name || name[0] == '/' || name[0] == '\\' || std::strchr(name, ':')) return false;
    for (const char* p = name; *p; ++p) {
        const bool partStart = p == name || p[-1] == '/' || p[-1] == '\\';
        if (partStart && p[0] == '.' && p[1] == '.' && (p[2] == 0 || p[2] == '/' || p[2] == '\\')) return false;
    }
    return LoadSave_BundleFileExists(name);
}

// Defines with the kinds (1 text, anything else real) and reports a refusal.
void Define(RValue& result, const char* library, const char* name, int32_t convention, int32_t n,
            const int32_t* kinds, int32_t resultKind)
{
    int32_t flags[kDllArgumentSlots] = {};
    for (int32_t i = 0; i < n; ++i) flags[i] = kinds[i] == 1 ? 1 : 0;
    const int32_t id = InGameFolder(library) ? DLL_Define(library, name, convention, n, flags, resultKind == 1) : -1;
    if (id < 0) Error_ReportRuntime("Error defining an external function.", false);
    Result_SetReal(result, id);
}

void Refuse(RValue& result, const char* text)
{
    Error_ReportRuntime(text, false);
    Result_SetReal(result, -1);
}

void F_ExternalDefine(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const int32_t n = argc > 4 ? Arg_GetInt32(args, 4) : -1;
    if (argc <= 4 || argc != n + kFirstKind) return Refuse(result, "Wrong number of arguments to external_define()");
    if (n > kDllMaxArguments) return Refuse(result, "DLL functions can have at most 16 arguments");
    int32_t kinds[kDllArgumentSlots] = {};
    for (int32_t i = 0; i < n; ++i) kinds[i] = Arg_GetInt32(args, kFirstKind + i);
    for (int32_t i = 0; n > 4 && i < n; ++i)
        if (kinds[i] != 0) return Refuse(result, "DLL functions with more than 4 arguments cannot have string arguments");
    Define(result, Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2), n, kinds,
           Arg_GetInt32(args, 3));
}

// external_defineN for N of 0 to 4: library, name, N kinds, result kind.
template <int N>
void F_ExternalDefineKinds(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, N + 3));
    int32_t kinds[kDllArgumentSlots] = {};
    for (int i = 0; i < N; ++i) kinds[i] = Arg_GetInt32(args, 2 + i);
    Define(result, Arg_GetString(args, 0), Arg_GetString(args, 1), 0, N, kinds, Arg_GetInt32(args, 2 + N));
}

// external_defineN for N of 5 to 8: library, name, result kind; reals only.
template <int N>
void F_ExternalDefineReals(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3));
    const int32_t kinds[kDllArgumentSlots] = {};
    Define(result, Arg_GetString(args, 0), Arg_GetString(args, 1), 0, N, kinds, Arg_GetInt32(args, 2));
}

void Call(RValue& result, int argc, RValue* args)
{
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 0) return Result_SetReal(result, -1);
    RValue value;
    RValue_InitReal(&value, 0);
    DLL_Call(id, argc - 1, args + 1, &value);
    Result_SetCopy(result, &value);
    RValue_Release(&value);
}

void F_ExternalCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsNamed, argc, 1));
    Call(result, argc, args);
}

template <int N>
void F_ExternalCallN(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, N + 1));
    Call(result, argc, args);
}

void F_ExternalFree(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const char* library = Arg_GetString(args, 0);
    if (InGameFolder(library)) DLL_Free(library);
}

const BuiltinTableRow kRows[] = {
    {"external_define", F_ExternalDefine, -1},
    {"external_define0", F_ExternalDefineKinds<0>, 3},
    {"external_define1", F_ExternalDefineKinds<1>, 4},
    {"external_define2", F_ExternalDefineKinds<2>, 5},
    {"external_define3", F_ExternalDefineKinds<3>, 6},
    {"external_define4", F_ExternalDefineKinds<4>, 7},
    {"external_define5", F_ExternalDefineReals<5>, 3},
    {"external_define6", F_ExternalDefineReals<6>, 3},
    {"external_define7", F_ExternalDefineReals<7>, 3},
    {"external_define8", F_ExternalDefineReals<8>, 3},
    {"external_call", F_ExternalCall, -1},
    {"external_call0", F_ExternalCallN<0>, 1},
    {"external_call1", F_ExternalCallN<1>, 2},
    {"external_call2", F_ExternalCallN<2>, 3},
    {"external_call3", F_ExternalCallN<3>, 4},
    {"external_call4", F_ExternalCallN<4>, 5},
    {"external_call5", F_ExternalCallN<5>, 6},
    {"external_call6", F_ExternalCallN<6>, 7},
    {"external_call7", F_ExternalCallN<7>, 8},
    {"external_call8", F_ExternalCallN<8>, 9},
    {"external_free", F_ExternalFree, 1},
};

}  // namespace

void External_RegisterBuiltins()
{
    if (g_CommandLine.extensionCallsOff) return;
    Function_AddTable(kRows, 0);
}
