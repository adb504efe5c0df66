#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/file/Csv_Load.h"

namespace {

using Cells = std::vector<std::string>;

TEST(Csv, CountRows)
{
    struct Case {
        const char* text;
        int rows;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"a\n", 2},
        {"a\r\n", 1},
        {"x,y\n1,2\n", 3},
        {"x,y\r\n1,2\r\n", 2},
        {"a\r\n\r\nb", 2},    // CR LF CR LF is one line end
        {"a\n\nb", 3},        // every LF counts
        {"a\r", 1},
        {"a\rb", 2},
        {"a\r\rb", 2},
        {"a\n\r", 2},         // LF then CR: two line ends, the text ends after the CR
        {"a\n\rb", 3},
        {"a\r\nb\nc", 3},
        {"\n", 2},
        {"\r\n", 1},
        {"\n\n\n", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(Csv_CountRows(c.text), c.rows) << testing::PrintToString(c.text);
    EXPECT_EQ(Csv_CountRows(nullptr), 0);
}

TEST(Csv, SplitLinesSkipsEmptyLinesAndKeepsAFinalOne)
{
    struct Case {
        const char* text;
        Cells lines;
    } cases[] = {
        {"x,y\n1,2\n", {"x,y", "1,2", ""}},
        {"x,y\r\n1,2\r\n", {"x,y", "1,2", ""}},
        {"a\r\n\r\nb", {"a", "b"}},
        {"a\n\nb", {"a", "b"}},
        {"a", {"a"}},
        {"\n\n", {""}},
        {"", {}},
        {"a\rb\n\n\nc\r", {"a", "b", "c", ""}},
    };
    for (const Case& c : cases) {
        std::string buffer = c.text;
        std::vector<const char*> lines = Csv_SplitLines(buffer.data());
        Cells got(lines.begin(), lines.end());
        EXPECT_EQ(got, c.lines) << testing::PrintToString(c.text);
        for (const char* line : lines) {  // the lines point into the buffer
            EXPECT_GE(line, buffer.data());
            EXPECT_LE(line, buffer.data() + buffer.size());
        }
    }
}

TEST(Csv, ParseLineQuotes)
{
    struct Case {
        const char* line;
        Cells cells;
    } cases[] = {
        {"x,y", {"x", "y"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"a\"\"b", {"a\"b"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"a,b,", {"a", "b", ""}},
        {"", {""}},
        {",", {"", ""}},
        {"a,\"b,c\"", {"a", "b,c"}},
        {"\"a\",b", {"a", "b"}},
        {"\"\",b", {"", "b"}},
        // A waiting quote survives commas and other characters.
        {"a\"b,c\"d", {"ab", "c\"d"}},
        // Unclosed quotes run to the line end, commas included.
        {"\"a,b", {"a,b"}},
        // A quote inside quotes not before a comma waits for the next one.
        {"\"a\"b", {"ab"}},
        // Only a quote at a field's start opens; a space before it does not.
        {" \"a\"", {" a\""}},
        {"\"\"\"a\"", {"\"a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Csv_ParseLine(c.line), c.cells) << c.line;
}

TEST(Csv, ParseTextShapesTheGrid)
{
    struct Case {
        const char* text;
        int columns, rows;
        std::vector<Cells> lines;
    } cases[] = {
        // LF ends: the final line end adds a row holding one empty cell.
        {"x,y\n1,2\n", 2, 3, {{"x", "y"}, {"1", "2"}, {""}}},
        // CR LF ends: two rows; the extra empty line falls outside the grid.
        {"x,y\r\n1,2\r\n", 2, 2, {{"x", "y"}, {"1", "2"}, {""}}},
        {"a\r\n\r\nb", 1, 2, {{"a"}, {"b"}}},
        // LF ends with an empty line: three rows, two lines; the last row
        // keeps the grid's initial values.
        {"a\n\nb", 1, 3, {{"a"}, {"b"}}},
        // The first line's fields fix the width; a quoted comma is no field.
        {"\"a,b\",c\n1,2,3", 2, 2, {{"a,b", "c"}, {"1", "2", "3"}}},
        {"\n", 1, 2, {{""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::string buffer = c.text;
        CsvText out;
        ASSERT_TRUE(Csv_ParseText(buffer.data(), out));
        EXPECT_EQ(out.columns, c.columns);
        EXPECT_EQ(out.rows, c.rows);
        EXPECT_EQ(out.lines, c.lines);
    }
    std::string empty;
    CsvText out;
    out.rows = 5;
    EXPECT_FALSE(Csv_ParseText(empty.data(), out));
    EXPECT_EQ(out.rows, 0);
    EXPECT_TRUE(out.lines.empty());
}

}  // namespace
