// Preparation of the extension packages, their initialisation and
// finalisation functions, and calls by dispatch row.
#include <cstdio>
#include <cstring>

#include "ext/Dll_Call.h"
#include "ext/Extension_Load.h"
#include "ext/Extension_Package.h"
#include "runtime/Constants.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "world/Instance.h"

namespace {

bool IsDropped(const CExtensionPackage* package)
{
    return package->Name() && strcmp(package->Name(), kExtensionDroppedPackage) == 0;
}

template <typename Visit>
void ForEachFunction(Visit visit)
{
    for (CExtensionPackage* package : g_ExtensionPackages.packages) {
        if (!package) continue;
        for (CExtensionFile* file : package->files)
            for (CExtensionFunction* f : file->functions) visit(*file, *f);
    }
}

int32_t DefineFunction(const CExtensionFile& file, const CExtensionFunction& f)
{
    int32_t flags[kDllArgumentSlots];
    for (int32_t p = 0; p < kDllArgumentSlots; ++p) flags[p] = f.ArgumentKind(p) == 1 ? 1 : 0;
    const int32_t convention = f.kind == 12 ? 0 : 1;
    return DLL_Define(file.FileName(), f.ExternalName(), convention, f.argumentCount, flags, f.returnKind == 1 ? 1 : 0);
}

// Runs each file's function of the kind `name` picks; see Extension_RunInitFunctions.
bool RunFileFunctions(const char* (CExtensionFile::*name)() const, const char* missing)
{
    for (CExtensionPackage* package : g_ExtensionPackages.packages) {
        if (!package) continue;
        for (const CExtensionFile* file : package->files) {
            const char* function = (file->*name)();
            if (!function || !*function) continue;
            // A bare instance serves as self and other.
            auto* instance = new CInstance(0, 0, 0, 0, false);
            RValue result;
            RValue_InitReal(&result, 0);
            bool ok = true;
            const int32_t script = Script_FindByName(function);
            if (script >= 0) {
                if (!Script_Execute(script, instance, instance, 0, &result, nullptr)) {
                    Error_Show(Error_GetLast(), true);
                    ok = false;
                }
            } else if (const CExtensionFunction* f = package->FindFunction(function)) {
                Extension_Call(f->id, 0, nullptr, &result);
            } else {
                char message[1024];
                snprintf(message, sizeof message, missing, function);
                Error_Show(message, true);
                ok = false;
            }
            RValue_Release(&result);
            delete instance;
            if (!ok) return false;
        }
    }
    return true;
}

}  // namespace

bool Extension_Prepare() { return Extension_PrepareWith(DefineFunction); }

bool Extension_PrepareWith(ExtensionDefiner define)
{
    for (CExtensionPackage*& package : g_ExtensionPackages.packages) {
        if (!package) continue;
        if (IsDropped(package)) {
            delete package;
            package = nullptr;
            continue;
        }
        for (const CExtensionFile* file : package->files)
            for (const CExtensionConstant* c : file->constants) Extension_AddConstant(c->Name());
    }
    int32_t highest = 0;
    ForEachFunction([&](const CExtensionFile&, const CExtensionFunction& f) {
        if (f.id > highest) highest = f.id;
    });
    g_ExtensionDispatch.rows.assign(size_t(highest) + 1, ExtensionDispatchRow{});
    ForEachFunction([&](const CExtensionFile& file, const CExtensionFunction& f) {
        // A later function of the same id takes the row.
        g_ExtensionDispatch.rows[size_t(f.id)] = ExtensionDispatchRow{0, define(file, f)};
    });
    return true;
}

bool Extension_RunInitFunctions()
{
    return RunFileFunctions(&CExtensionFile::InitName, "Could not locate initialization function %s");
}

bool Extension_RunFinalFunctions()
{
    return RunFileFunctions(&CExtensionFile::FinalName, "Could not locate finalization function %s");
}

bool Extension_Call(int32_t index, int32_t argCount, RValue* args, RValue* result)
{
    if (index < 0 || size_t(index) >= g_ExtensionDispatch.rows.size()) return false;
    const ExtensionDispatchRow& row = g_ExtensionDispatch.rows[size_t(index)];
    if (row.kind != 0) return false;
    DLL_Call(row.entry, argCount, args, result);
    return true;
}
