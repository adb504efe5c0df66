// The e-mail shape test and the version order, on the engine's own string
// built-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "support/Values.h"

namespace {

struct ChecksTest : BridgeTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({"string_length", "string_char_at", "string_pos", "string_count", "string_copy",
                     "string_replace_all", "string_lettersdigits", "real"});
    }
    std::string Run(PFUNC_SCRIPT script, const std::vector<std::string>& texts)
    {
        std::vector<RValue> values;
        for (const std::string& t : texts) values.push_back(testvalue::Str(t.c_str()));
        return RunValues(script, values);
    }
};

TEST_F(ChecksTest, EmailShapes)
{
    const std::vector<std::pair<std::string, std::string>> table = {
        {"a@b.cd", "1"},   {"a.b@c.de", "1"}, {"ab@c.d.ef", "1"}, {"a_@b.cd", "1"},  {"a@b..cd", "1"},
        {"a@b-c.de", "1"}, {"a@b.c", "0"},    {"a@bcd", "0"},     {"a.b@cd", "0"},   {"a.b@c", "0"},
        {"@ab.cd", "0"},   {".a@b.cd", "0"},  {"_a@b.cd", "0"},   {"-a@b.cd", "0"},  {"a@b.cd.", "0"},
        {"a@b.cd_", "0"},  {"a@b.cd-", "0"},  {"a@b.cd@", "0"},   {"a@.cd", "0"},    {"a@_cd.ef", "0"},
        {"a@-cd.ef", "0"}, {"a@@b.cd", "0"},  {"a@b@c.de", "0"},  {"", "0"},         {"a b@c.de", "0"},
        {"\xc3\xa9@b.cd", "0"},
    };
    for (const auto& [text, expected] : table) EXPECT_EQ(Run(lxs_Script_string_is_email, {text}), expected) << text;
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(ChecksTest, VersionOrder)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> table = {
        {"0.2.5.4", "0.2.5.3", "1"}, {"0.2.4.9", "0.2.5.3", "-1"}, {"0.2.5.3", "0.2.5.3", "0"},
        {"1.10", "1.9", "1"},        {"1.0", "1", "0"},            {"1", "1.0.1", "-1"},
        {"", "", "0"},               {"1.0.0.23", "1.0.0.15", "1"},
    };
    for (const auto& [a, b, expected] : table)
        EXPECT_EQ(Run(lxs_Script_scr_compare_versions, {a, b}), expected) << a << " vs " << b;
    EXPECT_TRUE(ScriptErrors().empty());

    Run(lxs_Script_scr_compare_versions, {"1.2b", "1.2"});
    ASSERT_FALSE(ScriptErrors().empty());
    EXPECT_EQ(ScriptErrors()[0], "unable to convert string \"b\" to number");
}

}  // namespace

namespace {

// The cipher job's Draw GUI shows the order of two fixed versions at (5, 5).
TEST_F(ChecksTest, CipherJobDrawsTheVersionOrderAtFiveFive)
{
    fakes.Clear();
    lxs_Object_obj_encrypt_async_Draw_64(self, self);
    EXPECT_EQ(fakes.Log(), "draw_text(5, 5, 1)");
    EXPECT_TRUE(ScriptErrors().empty());
}

}  // namespace
