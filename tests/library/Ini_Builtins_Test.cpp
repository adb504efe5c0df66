// The ini built-ins as a script calls them: texts and numbers in, the cores'
// answers out, and the reports and results with no ini open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/file/LoadSave.h"
#include "library/ini/IniFile.h"
#include "Ini_Support.h"
#include "library/ini/Ini_Builtins.h"
#include "runtime/MemoryManager.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Values.h"

namespace {

using testvalue::Real;
using testvalue::Str;
using testvalue::Undef;

struct IniBuiltinsTest : ::testing::Test {
    FileTestTree t;
    void SetUp() override
    {
        int32_t id = -1;
        if (!Function_Find("ini_open", &id)) Ini_RegisterBuiltins();
        LoadSave_SetWorkingFolder(t.game.c_str());
    }
    void TearDown() override
    {
        LX_FREE(Ini_Close());
        LoadSave_SetWorkingFolder(nullptr);
    }
    // Calls with the values given; the strings among them are released.
    static RValue Call(const char* name, std::vector<RValue> args)
    {
        RValue r = builtincall::CallValues(name, args);
        for (RValue& a : args) RValue_Free(&a);
        return r;
    }
    static std::string Text(RValue r)
    {
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_STRING));
        std::string s = r.Kind() == VALUE_STRING ? RValue_GetStringText(&r) : "<not a string>";
        RValue_Free(&r);
        return s;
    }
    static double Number(RValue r)
    {
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
        return r.val;
    }
};

TEST_F(IniBuiltinsTest, WriteCloseReopenFromText)
{
    Call("ini_open", {Str("settings.ini")});
    Call("ini_write_real", {Str("video"), Str("scale"), Real(1)});
    Call("ini_write_string", {Str("video"), Str("name"), Str("  two words  ")});
    // A number given as text is written in its text form.
    Call("ini_write_string", {Str("audio"), Str("volume"), Real(0.5)});
    const std::string text = Text(Call("ini_close", {}));
    EXPECT_EQ(text, "[audio]\r\nvolume=\"0.50\"\r\n[video]\r\nname=\"  two words  \"\r\nscale=\"1.000000\"\r\n");
    EXPECT_EQ(FileTestTree::Get(t.save + "settings.ini"), text);

    Call("ini_open_from_string", {Str(text.c_str())});
    EXPECT_EQ(Number(Call("ini_read_real", {Str("video"), Str("scale"), Real(7)})), 1.0);
    EXPECT_EQ(Text(Call("ini_read_string", {Str("video"), Str("name"), Str("d")})), "  two words  ");
    // Missing keys answer the default; a number default as its text.
    EXPECT_EQ(Number(Call("ini_read_real", {Str("video"), Str("gone"), Real(7)})), 7.0);
    EXPECT_EQ(Text(Call("ini_read_string", {Str("video"), Str("gone"), Real(3)})), "3");
    EXPECT_EQ(Number(Call("ini_key_exists", {Str("audio"), Str("volume")})), 1.0);
    EXPECT_EQ(Number(Call("ini_key_exists", {Str("audio"), Str("Volume")})), 0.0);
    EXPECT_EQ(Number(Call("ini_section_exists", {Str("video")})), 1.0);
    Call("ini_key_delete", {Str("video"), Str("scale")});
    Call("ini_section_delete", {Str("audio")});
    EXPECT_EQ(Number(Call("ini_section_exists", {Str("audio")})), 0.0);
    EXPECT_EQ(Text(Call("ini_close", {})), "[video]\r\nname=\"  two words  \"\r\n");
}

TEST_F(IniBuiltinsTest, AbsentTextOpensAnEmptyIni)
{
    Call("ini_open_from_string", {Undef()});
    ASSERT_NE(Ini_Current(), nullptr);
    EXPECT_EQ(Number(Call("ini_section_exists", {Str("A")})), 0.0);
    EXPECT_EQ(Text(Call("ini_close", {})), "");
}

TEST_F(IniBuiltinsTest, NoIniOpen)
{
    LX_FREE(Ini_Close());
    ini_test::RuntimeReports reports;
    EXPECT_EQ(Text(Call("ini_close", {})), "");
    EXPECT_EQ(reports.Take(""), 0);

    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* report;
    };
    Case cases[] = {
        {"ini_read_string", {Str("A"), Str("x"), Str("d")}, "Trying to read from undefined INI file"},
        {"ini_write_string", {Str("A"), Str("x"), Str("v")}, "Trying to read from undefined INI file"},
        {"ini_write_real", {Str("A"), Str("x"), Real(1)}, "Trying to read from undefined INI file"},
        {"ini_key_exists", {Str("A"), Str("x")}, "Trying to read from undefined INI file"},
        {"ini_section_exists", {Str("A")}, "Trying to read from undefined INI file"},
        {"ini_key_delete", {Str("A"), Str("x")}, "Trying to change undefined INI file"},
        {"ini_section_delete", {Str("A")}, "Trying to change undefined INI file"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Error_SetOccurred(false);
        RValue r = Call(c.name, std::move(c.args));
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_UNDEFINED));  // left as the caller set it
        // A run-time error report that does not end the game.
        EXPECT_EQ(reports.Take(c.report), 1);
        EXPECT_TRUE(Error_Occurred());
        EXPECT_FALSE(Error_IsAborting());
    }
    EXPECT_EQ(Number(Call("ini_read_real", {Str("A"), Str("x"), Real(4)})), 4.0);
    EXPECT_EQ(reports.Take("Trying to read from undefined INI file"), 1);
}

}  // namespace
