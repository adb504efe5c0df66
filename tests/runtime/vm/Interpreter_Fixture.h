#pragma once
// Interpreter fixtures: code units assembled from the listing notation (the
// data-file builder's assembler), run without a game data file. Strings go
// to a table the fixture hands the interpreter; errors are recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/Assembler.h"
#include "runtime/Code_Unit.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Hooks.h"
#include "support/Script_Errors.h"

namespace vmtest {

// The fixture's string table (the interpreter's string pushes read it).
inline std::vector<std::string>& StringTable()
{
    static std::vector<std::string> table;
    return table;
}

inline const char* StringText(int32_t index)
{
    const auto& t = StringTable();
    return index >= 0 && index < (int32_t)t.size() ? t[(size_t)index].c_str() : nullptr;
}

inline int32_t Intern(std::string_view text)
{
    auto& t = StringTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == text) return (int32_t)i;
    t.emplace_back(text);
    return (int32_t)t.size() - 1;
}

// A code unit (not listed) holding the assembled byte code; the lines of
// the assembly become its line table.
inline CCode* Unit(const char* name, const std::string& source, int32_t locals = 8)
{
    datafile::SAssembly a;
    std::string error;
    EXPECT_TRUE(datafile::Assembler_Assemble(source, 17, Intern, a, error)) << error;
    CCode* c = new CCode(-1, false);
    c->m_name = name;
    c->m_code = new VMBuffer();
    c->m_code->m_size = (int32_t)a.bytecode.size();
    c->m_code->m_code = static_cast<uint8_t*>(LX_ALLOC(a.bytecode.size() + 4));
    if (!a.bytecode.empty()) memcpy(c->m_code->m_code, a.bytecode.data(), a.bytecode.size());
    c->m_code->m_ownsCode = true;
    c->m_code->m_localsCount = locals;
    c->m_localsCount = locals;
    if (!a.lines.empty()) {
        c->m_lines = new VMBuffer();
        c->m_lines->m_size = (int32_t)(a.lines.size() * 8);
        c->m_lines->m_code = static_cast<uint8_t*>(LX_ALLOC(a.lines.size() * 8));
        memcpy(c->m_lines->m_code, a.lines.data(), a.lines.size() * 8);
        c->m_lines->m_ownsCode = true;
    }
    return c;
}

class VMFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptErrors().clear();
        m_savedShell = VM_ShellHooks();
        VMShellHooks hooks = m_savedShell;
        hooks.stringText = StringText;
        VM_SetShellHooks(&hooks);
    }
    void TearDown() override
    {
        for (CCode* c : m_units) delete c;
        VM_SetShellHooks(&m_savedShell);
    }
    CCode* Make(const char* name, const std::string& source, int32_t locals = 8)
    {
        m_units.push_back(Unit(name, source, locals));
        return m_units.back();
    }
    // Runs the unit; the result starts unset.
    RValue Run(CCode* c, TRObjectBase* self = nullptr, std::vector<RValue> args = {})
    {
        RValue r;
        RValue_InitUnset(&r);
        VM_Execute(c, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(self), &r, nullptr,
                   (int32_t)args.size(), args.empty() ? nullptr : args.data(), nullptr);
        for (RValue& a : args) RValue_Free(&a);
        return r;
    }
    RValue Run(const std::string& source) { return Run(Make("unit", source)); }

    ScriptErrorRecording m_recording;
    std::vector<CCode*> m_units;
    VMShellHooks m_savedShell;
};

}  // namespace vmtest
