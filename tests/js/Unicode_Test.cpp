// The generated Unicode tables: categories and simple case mappings as
// Unicode 8.0 gave them, whatever later version of the data the build read.
#include "js/JS_Unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeTables, CategoriesAndSimpleCaseMappingsOfUnicode8)
{
    const struct {
        uint32_t c;
        JSUnicodeCategory category;
        uint32_t upper, lower;
    } cases[] = {
        {'a', UC_Ll, 'A', 'a'},          {'Z', UC_Lu, 'Z', 'z'},          {0xDF, UC_Ll, 0xDF, 0xDF},
        {0x3A3, UC_Lu, 0x3A3, 0x3C3},    {0x101, UC_Ll, 0x100, 0x101},    {0x13A0, UC_Lu, 0x13A0, 0xAB70},
        {0x0903, UC_Mc, 0x903, 0x903},   {0x20, UC_Zs, 0x20, 0x20},       {0xD800, UC_Cs, 0xD800, 0xD800},
        {0x4E00, UC_Lo, 0x4E00, 0x4E00}, {0x10FFFF, UC_Cn, 0x10FFFF, 0x10FFFF},
        // Assigned by Unicode 9.0: unassigned here, and without its mapping.
        {0xA7AE, UC_Cn, 0xA7AE, 0xA7AE}, {0x110000, UC_Cn, 0x110000, 0x110000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JS_UnicodeCategory(c.c), c.category) << std::hex << c.c;
        EXPECT_EQ(JS_UnicodeToUpper(c.c), c.upper) << std::hex << c.c;
        EXPECT_EQ(JS_UnicodeToLower(c.c), c.lower) << std::hex << c.c;
    }
}

}  // namespace
