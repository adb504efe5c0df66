// The dollar forms of replacement texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/object/JS_Replace.h"

namespace {

std::string Expand(const char* subject, std::vector<int> offsets, const char* replacement)
{
    std::string out = "<";
    JS_AppendReplacement(&out, subject, strlen(subject), offsets.data(), int(offsets.size() / 2), replacement);
    return out;
}

TEST(JsReplace, DollarFormsExpandForTheMatch)
{
    // "John-Smith" in "Mr John-Smith!": the match at 3..13, captures John and Smith.
    const char* subject = "Mr John-Smith!";
    const std::vector<int> m = {3, 13, 3, 7, 8, 13};
    const struct {
        const char* replacement;
        const char* expected;
    } rows[] = {
        {"$2-$1", "<Smith-John"},   {"$$", "<$"},           {"$&", "<John-Smith"},  {"[$`]", "<[Mr ]"},
        {"[$']", "<[!]"},           {"$0", "<John-Smith"},  {"$5", "<"},            {"$x", "<$x"},
        {"cost $", "<cost $"},      {"$10", "<John0"},      {"a$2b", "<aSmithb"},
    };
    for (const auto& r : rows) EXPECT_EQ(Expand(subject, m, r.replacement), r.expected) << r.replacement;
}

TEST(JsReplace, TwoDigitCapturesNeedTenEntries)
{
    // Eleven entries: the whole match and captures 1 to 10, each one letter.
    const char* subject = "abcdefghij";
    std::vector<int> m = {0, 10};
    for (int i = 0; i < 10; ++i) m.insert(m.end(), {i, i + 1});
    EXPECT_EQ(Expand(subject, m, "$10"), "<j");
    EXPECT_EQ(Expand(subject, m, "$1"), "<a");
    EXPECT_EQ(Expand(subject, m, "$11"), "<");  // no capture 11
    // A capture that took no part in the match gives nothing.
    m[4] = -1;
    m[5] = -1;
    EXPECT_EQ(Expand(subject, m, "[$2]"), "<[]");
    // Nine entries: the second digit is ordinary text.
    m.resize(18);
    EXPECT_EQ(Expand(subject, m, "$10"), "<a0");
}

}  // namespace
