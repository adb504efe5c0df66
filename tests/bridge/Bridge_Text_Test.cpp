// The text and number scripts and the Base64 and colour scripts, on the
// engine's own string, number, array and list built-ins.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "support/Builtin_Call.h"
#include "runtime/Array_Ref.h"
#include "support/Values.h"

namespace {

using testvalue::Real;
using testvalue::Str;

struct TextScriptsTest : BridgeTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({"string_length", "string_char_at", "string_pos", "string_count", "string_copy", "real",
                     "string_delete", "string_lower", "string_digits", "power", "int64", "frac", "chr",
                     "ds_list_size", "ds_list_add", "ds_list_mark_as_map", "ds_list_create", "ds_list_destroy",
                     "ds_map_create", "ds_map_destroy"});
    }
    // The script of one text argument.
    std::string Text(PFUNC_SCRIPT script, const char* text) { return RunValues(script, {Str(text)}); }
    // The elements of an array result, printed; "undefined" when there is none.
    std::string Split(const char* text, const char* separator)
    {
        RValue kept;
        const std::string printed = RunValues(lxs_Script_scr_string_split, {Str(text), Str(separator)}, &kept);
        if (kept.Kind() != VALUE_ARRAY) {
            RValue_Free(&kept);
            return printed;
        }
        std::string out = "[";
        const ArrayRow& row = kept.pArr->m_rows[0];
        for (int32_t k = 0; k < row.length; ++k) out += (k ? "," : "") + builtinfakes::Printed(&row.items[k]);
        RValue_Free(&kept);
        return out + "]";
    }
};

TEST_F(TextScriptsTest, SplitDropsTheLastPiece)
{
    const std::vector<std::tuple<const char*, const char*, std::string>> table = {
        {"a|b|", "|", "[\"a\",\"b\"]"}, {"a|b", "|", "[\"a\"]"},          {"abc", "|", "undefined"},
        {"", "|", "undefined"},         {"a||b||", "||", "[\"a\",\"|b\"]"},
    };
    for (const auto& [text, separator, expected] : table) EXPECT_EQ(Split(text, separator), expected) << text;
}

TEST_F(TextScriptsTest, HexadecimalBothWays)
{
    struct Row {
        PFUNC_SCRIPT script;
        RValue (*arg)();
        std::string expected;
        uint32_t kind;
    };
    const std::vector<Row> table = {
        {lxs_Script_hex_to_dec_fast, [] { return Str("FF"); }, "255", VALUE_INT64},
        {lxs_Script_hex_to_dec_fast, [] { return Str("ff"); }, "136", VALUE_INT64},
        {lxs_Script_hex_to_dec_fast, [] { return Str("0x1F"); }, "799", VALUE_INT64},
        {lxs_Script_hex_to_dec_fast, [] { return Str(""); }, "0", VALUE_REAL},
        {lxs_Script_hex_to_dec_fast, [] { return Str("FFFFFFFFFFFFFFFFF"); }, "-1", VALUE_INT64},
        {lxs_Script_hex_to_dec_fast, [] { return Str("1FFFFFFFFFFFFFFFF"); }, "-1", VALUE_INT64},
        {lxs_Script_dec_to_hex, [] { return Real(255); }, "\"FF\"", VALUE_STRING},
        {lxs_Script_dec_to_hex, [] { return Real(256); }, "\"0100\"", VALUE_STRING},
        {lxs_Script_dec_to_hex, [] { return Real(0); }, "\"00\"", VALUE_STRING},
        {lxs_Script_dec_to_hex, [] { return Real(0.5); }, "\"00\"", VALUE_STRING},
        {lxs_Script_dec_to_hex, [] { return Real(0.7); }, "\"00\"", VALUE_STRING},
        {lxs_Script_dec_to_hex, [] { return Real(-5); }, "\"00\"", VALUE_STRING},
        {lxs_Script_hex2dec, [] { return Str("FF"); }, "255", VALUE_REAL},
        {lxs_Script_hex2dec, [] { return Str("ff"); }, "255", VALUE_REAL},
        {lxs_Script_hex2dec, [] { return Str(""); }, "0", VALUE_REAL},
        {lxs_Script_hex2dec, [] { return Str("1g"); }, "0", VALUE_REAL},
        {lxs_Script_dec2hex, [] { return Real(255); }, "\"ff\"", VALUE_STRING},
        {lxs_Script_dec2hex, [] { return Real(4096); }, "\"1000\"", VALUE_STRING},
        {lxs_Script_dec2hex, [] { return Real(0); }, "\"0\"", VALUE_STRING},
        {lxs_Script_dec2hex, [] { return Real(-3); }, "\"0\"", VALUE_STRING},
        {lxs_Script_dec2hex, [] { return Real(255.9); }, "\"ff\"", VALUE_STRING},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        RValue kept;
        EXPECT_EQ(RunValues(table[i].script, {table[i].arg()}, &kept), table[i].expected);
        EXPECT_EQ(kept.Kind(), table[i].kind);
        RValue_Free(&kept);
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(TextScriptsTest, NumbersOutOfLooseText)
{
    const std::vector<std::pair<const char*, std::string>> table = {
        {"12.5", "12.5"}, {"-7kg", "-7"}, {" -7", "7"}, {"1.2.3", "1.2"}, {"-", "0"}, {".", "0"}, {"abc", "0"},
    };
    for (const auto& [text, expected] : table) EXPECT_EQ(Text(lxs_Script_string2real, text), expected) << text;
    EXPECT_TRUE(ScriptErrors().empty());
    Text(lxs_Script_string2real, "..5");
    EXPECT_EQ(ScriptErrors(), std::vector<std::string>{"unable to convert string \"..5\" to number"});
}

TEST_F(TextScriptsTest, FillLastCharacterAndFraction)
{
    EXPECT_EQ(RunValues(lxs_Script_string_fill, {Str("7"), Str("0"), Real(2)}), "\"07\"");
    EXPECT_EQ(RunValues(lxs_Script_string_fill, {Str("abc"), Str("0"), Real(2)}), "\"abc\"");
    EXPECT_EQ(RunValues(lxs_Script_string_fill, {Str("7"), Str("ab"), Real(3)}), "\"abab7\"");
    EXPECT_EQ(RunValues(lxs_Script_string_fill, {Str("7"), Str(""), Real(3)}), "\"7\"");
    EXPECT_EQ(RunValues(lxs_Script_string_lastchar_at, {Str("a b c"), Str(" ")}), "4");
    EXPECT_EQ(RunValues(lxs_Script_string_lastchar_at, {Str("abc"), Str("x")}), "0");
    EXPECT_EQ(RunValues(lxs_Script_string_lastchar_at, {Str("abc"), Str("bc")}), "0");
    const std::vector<std::pair<double, std::string>> rounds = {{3, "3"},     {0.99, "0"},  {-0.5, "-1"},
                                                                {2.7, "2"},   {-2.7, "-3.4"}, {-2.5, "-3"}, {0, "0"}};
    for (const auto& [x, expected] : rounds) EXPECT_EQ(RunValues(lxs_Script_round_down, {Real(x)}), expected) << x;
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(TextScriptsTest, PasswordsHaveTheirShape)
{
    for (double length : {0.0, 25.0, 2.5}) {
        SCOPED_TRACE(length);
        const std::string p = RunValues(lxs_Script_scr_randpass, {Real(length)});
        const size_t infix = p.find(" lucent_marigold_");
        ASSERT_NE(infix, std::string::npos);
        EXPECT_EQ(infix, 1 + static_cast<size_t>(std::ceil(length)));  // after the opening quote
        for (size_t k = 1; k < infix; ++k) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(p[k])));
        const std::string number = p.substr(infix + 17, p.size() - infix - 18);
        ASSERT_FALSE(number.empty());
        EXPECT_LE(number.size(), 3u);
        EXPECT_LE(std::stoi(number), 255);
    }
}

TEST_F(TextScriptsTest, ArraysOfArraysBecomeTwoDimensional)
{
    RValue rows = testvalue::Undef(), inner = testvalue::Undef(), second = testvalue::Undef();
    for (int k = 0; k < 2; ++k) {
        RValue n = Real(k + 1);
        RValue_SetArrayElement(&inner, &n, k);
    }
    RValue three = Real(3), notArray = Real(9);
    RValue_SetArrayElement(&second, &three, 0);
    RValue_SetArrayElement(&rows, &inner, 0);
    RValue_SetArrayElement(&rows, &second, 1);
    RValue_SetArrayElement(&rows, &notArray, 2);
    RValue out;
    RunValues(lxs_Script_scr_array2d, {rows}, &out);
    ASSERT_EQ(out.Kind(), VALUE_ARRAY);
    EXPECT_EQ(out.pArr->m_rowCount, 2);
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(&out, 0)), "1");
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(&out, 1)), "2");
    EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(&out, ARRAY_ROW_STRIDE)), "3");
    RValue_Free(&out);
    RValue_Free(&inner);
    RValue_Free(&second);

    for (RValue arg : {Real(4), testvalue::Undef()}) {
        RunValues(lxs_Script_scr_array2d, {arg}, &out);
        ASSERT_EQ(out.Kind(), VALUE_ARRAY);
        EXPECT_EQ(out.pArr->m_rowCount, 1);
        EXPECT_EQ(out.pArr->m_rows[0].length, 1);
        EXPECT_EQ(builtinfakes::Printed(RValue_ArrayElementPtr(&out, 0)), "undefined");
        RValue_Free(&out);
    }
}

TEST_F(TextScriptsTest, ListEntryMarkedAsMap)
{
    std::vector<RValue> none;
    RValue list = builtincall::CallValues("ds_list_create", none);
    RValue map = builtincall::CallValues("ds_map_create", none);
    std::vector<RValue> plain = {testvalue::Copy(list), Real(5)};
    builtincall::CallValues("ds_list_add", plain);
    EXPECT_EQ(RunValues(lxs_Script_ds_list_add_map, {testvalue::Copy(list), testvalue::Copy(map)}), "0");
    CDS_List* entries = g_DsLists.Get(RValue_GetInt32(&list));
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->GetItem(0)->kind & DS_MARK_MAP, 0u);
    EXPECT_EQ(entries->GetItem(1)->kind & DS_MARK_MAP, DS_MARK_MAP);
    std::vector<RValue> args = {list};
    builtincall::CallValues("ds_list_destroy", args);
}

TEST_F(TextScriptsTest, Base64BothWays)
{
    const std::vector<std::pair<const char*, const char*>> encode = {
        {"Man", "\"TWFu\""}, {"Ma", "\"TWE=\""}, {"M", "\"TQ==\""}, {"", "\"\""}, {"\xc3\xbf", "\"/w==\""}};
    for (const auto& [text, expected] : encode) EXPECT_EQ(Text(lxs_Script_byte_to_b64, text), expected) << text;
    const std::vector<std::pair<const char*, const char*>> decode = {
        {"TWFu", "\"Man\""}, {"TWE", "\"Ma\""}, {"TQ==", "\"M\""}, {"AA==", "\"\""}, {"/w==", "\"\xc3\xbf\""}};
    for (const auto& [text, expected] : decode) EXPECT_EQ(Text(lxs_Script_b64_to_byte, text), expected) << text;
}

TEST_F(TextScriptsTest, ColourText)
{
    const std::vector<std::pair<const char*, std::string>> table = {
        {"ff8000", "33023"}, {"FF8000", "33023"}, {"ff", "255"}, {"", "0"}, {"#ff8000", "63488"}};
    for (const auto& [text, expected] : table) EXPECT_EQ(Text(lxs_Script_hex2col, text), expected) << text;
}

}  // namespace
