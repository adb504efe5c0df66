#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ext/Dll_Call.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Map.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/RValue.h"

DllEntryTable g_DllEntryTable;

namespace {

// The map-building function a library receives: count, then per pair a key
// text, a double and a text or null (the text wins when given).
int CreateMapFromPairs(int count, ...)
{
    std::vector<DsMapPair> pairs(count > 0 ? static_cast<size_t>(count) : 0);
    va_list ap;
    va_start(ap, count);
    for (DsMapPair& p : pairs) {
        p.key = va_arg(ap, const char*);
        p.real = va_arg(ap, double);
        p.text = va_arg(ap, const char*);
    }
    va_end(ap);
    return DsMap_CreateFromPairsEx(static_cast<int>(pairs.size()), pairs.data());
}

using RegisterCallbacksFn = void (*)(void*, void*, void*, void*);

void CallRegistration(void* procedure)
{
    void (*postMap)(int, int) = Async_PostMapEvent;
    int (*createMap)(int, ...) = CreateMapFromPairs;
    bool (*addReal)(int32_t, const char*, double) = DsMap_AddRealLocked;
    bool (*addString)(int32_t, const char*, const char*) = DsMap_AddStringLocked;
    reinterpret_cast<RegisterCallbacksFn>(procedure)(reinterpret_cast<void*>(postMap), reinterpret_cast<void*>(createMap),
                                                     reinterpret_cast<void*>(addReal), reinterpret_cast<void*>(addString));
}

// The path a library name stands for. The save area is never searched: the
// game writes there and a library placed there would win over the shipped
// one. A name in the game folder gives its full path; a bare name (no "/")
// goes to the system search; anything else is refused (false).
bool ResolveLibrary(const char* name, std::string& path)
{
    if (!name || !*name) return false;
    if (LoadSave_BundleFileExists(name)) path = LoadSave_BundleName(name);
    else if (!strchr(name, '/')) path = name;
    else return false;
    return !path.empty() && path.size() < kDllPathBytes;
}

// The module of the last entry of the same path; null when none is loaded.
NativeLibrary SharedModule(const std::string& path)
{
    NativeLibrary module = nullptr;
    for (const ExtensionFunctionEntry* e : g_DllEntryTable.entries)
        if (e->libraryPath == path) module = e->module;
    return module;
}

bool HasTextArgument(int32_t n, const int32_t* flags)
{
    for (int32_t i = 0; i < n; ++i)
        if (flags[i] == 1) return true;
    return false;
}

// The export under its plain name, else under "_name@bytes" (8 bytes per
// double, 4 per text); false when neither exists or the name is too long.
bool FindExport(ExtensionFunctionEntry& e, const int32_t* flags)
{
    e.procedure = NativeLibrary_Find(e.module, e.functionName.c_str());
    e.decorated = 0;
    if (e.procedure) return true;
    int bytes = 0;
    for (int32_t i = 0; i < e.argumentCount; ++i) bytes += flags[i] == 0 ? 8 : 4;
    char decorated[kDllDecoratedBytes];
    const int written = snprintf(decorated, sizeof decorated, "_%s@%d", e.functionName.c_str(), bytes);
    if (written < 0 || static_cast<size_t>(written) >= sizeof decorated) return false;
    e.procedure = NativeLibrary_Find(e.module, decorated);
    e.decorated = 1;
    return e.procedure != nullptr;
}

}  // namespace

int32_t DLL_Define(const char* library, const char* function, int32_t convention, int32_t argCount,
                   const int32_t* stringFlags, int32_t stringResult)
{
    (void)convention;  // one calling convention on x86-64
    if (!function) function = "";
    if (argCount > kDllMaxArguments) {
        g_DebugConsole->Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n",
                               function, argCount);
        return -1;
    }
    if (argCount > 4 && HasTextArgument(argCount, stringFlags)) {
        g_DebugConsole->Output(
            "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", function);
        return -1;
    }
    std::string path;
    if (!ResolveLibrary(library, path)) {
        g_DebugConsole->Output("DLL_Define: library %s refused: not in the game folder\n", library ? library : "");
        return -1;
    }
    NativeLibrary module = SharedModule(path);
    if (!module) {
        int code = 0;
        std::string message;
        module = NativeLibrary_Open(path.c_str(), &code, &message);
        if (!module) {
            g_MainConsole->Output("LoadLibraryA failed with error code %d\n", code);
            g_DebugConsole->Output("%s\n", message.c_str());
            return -1;
        }
    }
    auto* e = new ExtensionFunctionEntry();
    e->libraryPath = path;
    e->module = module;
    e->functionName = function;
    e->argumentCount = argCount;
    if (!FindExport(*e, stringFlags)) {
        // The library stays loaded; the entry is not kept.
        delete e;
        return -1;
    }
    for (int32_t i = 0; i < argCount; ++i) e->stringFlags[i] = stringFlags[i];
    e->stringResult = stringResult;
    if (g_DllEntryTable.entries.size() == g_DllEntryTable.entries.capacity())
        g_DllEntryTable.entries.reserve(g_DllEntryTable.entries.size() + 5);
    g_DllEntryTable.entries.push_back(e);
    if (e->functionName.find("RegisterCallbacks") != std::string::npos) CallRegistration(e->procedure);
    return g_DllEntryTable.Count() - 1;
}

void DLL_Call(int32_t index, int32_t argCount, const RValue* args, RValue* result)
{
    RValue_Release(result);
    RValue_InitReal(result, 0.0);
    if (index < 0 || index >= g_DllEntryTable.Count()) return;
    const ExtensionFunctionEntry* e = g_DllEntryTable.entries[static_cast<size_t>(index)];
    if (argCount != e->argumentCount || !e->module) return;
    double doubles[kDllArgumentSlots] = {};
    const char* texts[kDllArgumentSlots] = {};
    for (int32_t i = 0; i < argCount; ++i) {
        const RValue& a = args[i];
        switch (a.Kind()) {
        case VALUE_REAL:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_BOOL:
            doubles[i] = Arg_GetReal(args, i);
            break;
        default:
            break;
        }
        // A ptr value counts only with nothing above its kind (the window
        // handle); its pointer is handed over as it is.
        if (a.kind == VALUE_PTR) texts[i] = static_cast<const char*>(a.ptr);
        else texts[i] = RValue_GetStringText(&a);
    }
    if (e->decorated) {
        if (argCount > 4) DLL_CallStdcallReals(index, doubles, result);
        else DLL_CallStdcall(index, doubles, texts, result);
    } else if (argCount > 4) {
        DLL_CallCdeclReals(index, doubles, result);
    } else {
        DLL_CallCdecl(index, doubles, texts, result);
    }
}

void DLL_Free(const char* library)
{
    std::string path;
    if (!ResolveLibrary(library, path)) return;
    bool freed = false;
    for (ExtensionFunctionEntry* e : g_DllEntryTable.entries) {
        if (e->libraryPath != path || !e->module) continue;
        if (!freed) NativeLibrary_Close(e->module);
        freed = true;
        e->module = nullptr;
    }
}

void DLL_Shutdown()
{
    for (ExtensionFunctionEntry* e : g_DllEntryTable.entries) delete e;
    g_DllEntryTable.entries = {};
}
