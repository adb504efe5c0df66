#pragma once
// Calls the buffer built-ins through the built-in table, as compiled code
// does, and records the script errors and non-fatal reports they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FileTestTree.h"
#include "library/async/Async_Requests.h"
#include "library/buffer/Buffer_Table.h"
#include "library/buffer/Buffer_Builtins.h"
#include "runtime/IBuffer.h"
#include "library/file/LoadSave.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Error.h"
#include "support/Values.h"

namespace buftable_test {

inline RValue N(double d) { return testvalue::Real(d); }
inline RValue S(const char* text) { return testvalue::Str(text); }
inline RValue U() { return testvalue::Undef(); }

// A result value that releases itself.
struct Out {
    RValue v;
    Out() { RValue_SetUndefined(&v); }
    Out(Out&& o) noexcept : v(o.v) { RValue_SetUndefined(&o.v); }
    Out(const Out&) = delete;
    ~Out() { RValue_Free(&v); }
    uint32_t Kind() const { return v.kind & MASK_KIND_RVALUE; }
    double Num() const
    {
        switch (Kind()) {
        case VALUE_REAL:
        case VALUE_BOOL: return v.val;
        case VALUE_INT32: return v.v32;
        case VALUE_INT64: return (double)v.v64;
        default: return -12345;
        }
    }
    std::string Text() const
    {
        const char* t = RValue_GetStringText(&v);
        return t ? t : "<not a string>";
    }
};

struct Errors {
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static void Record(const char* text) { Texts().push_back(text); }
};

// Calls a built-in by name with the given arguments (released afterwards).
inline Out Call(const char* name, std::vector<RValue> args)
{
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<RValue*> ptrs;
    for (RValue& a : args) ptrs.push_back(&a);
    Out out;
    if (id >= 0) VM_CallBuiltinGeneral(nullptr, nullptr, &out.v, (int)args.size(), id, ptrs.data());
    for (RValue& a : args) RValue_Free(&a);
    return out;
}

struct CaptureMain : tagIConsole {
    void Output(const char*, ...) override {}
};

// A save area and game folder of their own, the built-ins registered once, and
// script errors recorded instead of ending the program.
struct BufTableTest : ::testing::Test {
    FileTestTree tree;
    CaptureMain quietMain;
    tagIConsole* oldMain = nullptr;
    bool oldHeadless = false;

    void SetUp() override
    {
        static const bool registered = (Buffer_RegisterBuiltins(), true);
        (void)registered;
        LoadSave_SetWorkingFolder(tree.game.c_str());
        ScriptError_SetHandler(Errors::Record);
        Errors::Texts().clear();
        oldHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        Error_SetOccurred(false);
        oldMain = g_MainConsole;
        g_MainConsole = &quietMain;
    }
    void TearDown() override
    {
        Async_Shutdown();  // the asynchronous saves and loads left pending
        Buffer_FreeAll();
        Buffer_SetVertexFinders(nullptr, nullptr);
        ScriptError_SetHandler(nullptr);
        LoadSave_SetWorkingFolder(nullptr);
        Whitelist_FreeAll();
        g_MainConsole = oldMain;
        Error_SetOccurred(false);
        Error_SetHeadless(oldHeadless);
        g_ExitCode = 0;
    }

    std::vector<std::string>& errors() { return Errors::Texts(); }
    // The one error recorded since the last call (and forgets it).
    std::string TakeError()
    {
        std::string e = errors().size() == 1 ? errors()[0] : "<" + std::to_string(errors().size()) + " errors>";
        errors().clear();
        return e;
    }
    // Index of a new buffer made through buffer_create.
    int32_t Create(int32_t size, int32_t kind, int32_t alignment = 1)
    {
        return (int32_t)Call("buffer_create", {N(size), N(kind), N(alignment)}).Num();
    }
    static std::string Bytes(const IBuffer* b, int32_t n = -1)
    {
        if (!b || !b->m_pData) return std::string();
        return std::string(reinterpret_cast<const char*>(b->m_pData), (size_t)(n < 0 ? b->m_Size : n));
    }
};

}  // namespace buftable_test
