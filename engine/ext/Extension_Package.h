#pragma once
// Extension packages: the native libraries a game ships and the functions
// scripts may call in them, as read from the game data file, and the dispatch
// table that maps a function id to its native-library definition.
#include <cstdint>
#include <vector>

// Argument kinds a function keeps; a position above the last reads as 2.
constexpr int kExtensionArgumentKinds = 16;
// The name of a package that is dropped before preparation.
constexpr const char* kExtensionDroppedPackage = "TrevantGames";

class CExtensionConstant {
public:
    virtual ~CExtensionConstant();
    const char* Name() const { return m_name; }
    const char* Value() const { return m_value; }
    void SetName(const char* text);
    void SetValue(const char* text);

private:
    char* m_name = nullptr;
    char* m_value = nullptr;
};

class CExtensionFunction {
public:
    virtual ~CExtensionFunction();
    const char* Name() const { return m_name; }
    const char* ExternalName() const { return m_externalName; }
    void SetName(const char* text);
    void SetExternalName(const char* text);
    int32_t ArgumentKind(int32_t position) const;
    void SetArgumentKind(int32_t position, int32_t kind);

    int32_t kind = 0;
    int32_t id = 0;
    int32_t argumentCount = -1;
    int32_t returnKind = 2;

private:
    char* m_name = nullptr;
    char* m_externalName = nullptr;
    int32_t m_argumentKinds[kExtensionArgumentKinds] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
};

class CExtensionFile {
public:
    virtual ~CExtensionFile();
    const char* FileName() const { return m_fileName; }
    const char* InitName() const { return m_initName; }
    const char* FinalName() const { return m_finalName; }
    void SetFileName(const char* text);
    void SetInitName(const char* text);
    void SetFinalName(const char* text);
    void ResizeFunctions(int32_t count);
    void ResizeConstants(int32_t count);

    int32_t kind = 0;
    std::vector<CExtensionFunction*> functions;
    std::vector<CExtensionConstant*> constants;

private:
    char* m_fileName = nullptr;
    char* m_initName = nullptr;
    char* m_finalName = nullptr;
};

class CExtensionPackage {
public:
    CExtensionPackage();
    virtual ~CExtensionPackage();
    const char* Name() const { return m_name; }
    const char* SecondText() const { return m_second; }
    const char* ThirdText() const { return m_third; }
    void SetName(const char* text);
    void SetSecondText(const char* text);
    void SetThirdText(const char* text);
    void ResizeFiles(int32_t count);
    // The first function of that name, files then functions in order.
    CExtensionFunction* FindFunction(const char* name) const;

    std::vector<CExtensionFile*> files;

private:
    char* m_name = nullptr;
    char* m_second = nullptr;
    char* m_third = nullptr;
};

// One slot per package entry of the chunk; null for an empty slot.
struct ExtensionPackageList {
    std::vector<CExtensionPackage*> packages;
};
// Made once and never destroyed: a load that fails ends the process without
// the shutdown, and the packages must stay reachable (not freed behind their
// owner's back) until the process is gone.
extern ExtensionPackageList& g_ExtensionPackages;

// A row per function id: kind 0 (native function) with its DllEntryTable
// index (-1 when the definition failed), or kind and entry -1 (no function).
struct ExtensionDispatchRow {
    int32_t kind = -1;
    int32_t entry = -1;
};
struct ExtensionDispatchTable {
    std::vector<ExtensionDispatchRow> rows;
};
extern ExtensionDispatchTable g_ExtensionDispatch;

// Highest function id the chunk may give: the table has one row per id.
constexpr int32_t kExtensionMaxId = 65535;

// The id of the first function of that name over the packages, or -1.
int32_t Extension_FindFunctionId(const char* name);

// Deletes every package and empties both tables (process end, tests).
void Extension_FreeAll();
