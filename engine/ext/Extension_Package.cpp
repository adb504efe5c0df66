#include "ext/Extension_Package.h"

#include <cstdio>
#include <cstring>

#include "runtime/MemoryManager.h"
#include "runtime/Random.h"
#include "runtime/RValue_String.h"

ExtensionPackageList& g_ExtensionPackages = *new ExtensionPackageList;
ExtensionDispatchTable g_ExtensionDispatch;

namespace {
void Replace(char*& field, const char* text)
{
    LX_FREE(field);
    field = text ? String_Duplicate(text) : nullptr;
}

template <typename T>
void Resize(std::vector<T*>& list, int32_t count)
{
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    for (size_t i = n; i < list.size(); ++i) delete list[i];
    const size_t old = list.size();
    list.resize(n);
    for (size_t i = old; i < n; ++i) list[i] = new T();
}

template <typename T>
void DeleteAll(std::vector<T*>& list)
{
    for (T* item : list) delete item;
    list.clear();
}
}  // namespace

CExtensionConstant::~CExtensionConstant()
{
    LX_FREE(m_name);
    LX_FREE(m_value);
}
void CExtensionConstant::SetName(const char* text) { Replace(m_name, text); }
void CExtensionConstant::SetValue(const char* text) { Replace(m_value, text); }

CExtensionFunction::~CExtensionFunction()
{
    LX_FREE(m_name);
    LX_FREE(m_externalName);
}
void CExtensionFunction::SetName(const char* text) { Replace(m_name, text); }
void CExtensionFunction::SetExternalName(const char* text) { Replace(m_externalName, text); }
int32_t CExtensionFunction::ArgumentKind(int32_t position) const
{
    return position >= 0 && position < kExtensionArgumentKinds ? m_argumentKinds[position] : 2;
}
void CExtensionFunction::SetArgumentKind(int32_t position, int32_t kind)
{
    if (position >= 0 && position < kExtensionArgumentKinds) m_argumentKinds[position] = kind;
}

CExtensionFile::~CExtensionFile()
{
    DeleteAll(functions);
    DeleteAll(constants);
    LX_FREE(m_fileName);
    LX_FREE(m_initName);
    LX_FREE(m_finalName);
}
void CExtensionFile::SetFileName(const char* text) { Replace(m_fileName, text); }
void CExtensionFile::SetInitName(const char* text) { Replace(m_initName, text); }
void CExtensionFile::SetFinalName(const char* text) { Replace(m_finalName, text); }
void CExtensionFile::ResizeFunctions(int32_t count) { Resize(functions, count); }
void CExtensionFile::ResizeConstants(int32_t count) { Resize(constants, count); }

CExtensionPackage::CExtensionPackage()
{
    char name[256];
    snprintf(name, sizeof name, "temp%d", static_cast<int>(Random_Int(999)));
    SetName(name);
}
CExtensionPackage::~CExtensionPackage()
{
    DeleteAll(files);
    LX_FREE(m_name);
    LX_FREE(m_second);
    LX_FREE(m_third);
}
void CExtensionPackage::SetName(const char* text) { Replace(m_name, text); }
void CExtensionPackage::SetSecondText(const char* text) { Replace(m_second, text); }
void CExtensionPackage::SetThirdText(const char* text) { Replace(m_third, text); }
void CExtensionPackage::ResizeFiles(int32_t count) { Resize(files, count); }

CExtensionFunction* CExtensionPackage::FindFunction(const char* name) const
{
    if (!name) return nullptr;
    for (const CExtensionFile* file : files)
        for (CExtensionFunction* f : file->functions)
            if (f->Name() && strcmp(f->Name(), name) == 0) return f;
    return nullptr;
}

int32_t Extension_FindFunctionId(const char* name)
{
    for (const CExtensionPackage* package : g_ExtensionPackages.packages) {
        if (!package) continue;
        if (const CExtensionFunction* f = package->FindFunction(name); f && f->id >= 0) return f->id;
    }
    return -1;
}

void Extension_FreeAll()
{
    DeleteAll(g_ExtensionPackages.packages);
    g_ExtensionDispatch.rows.clear();
}
