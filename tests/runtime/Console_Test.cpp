#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Console.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ConsoleTest : ::testing::Test {
    std::string dir;
    std::string outputPath;
    std::string debugPath;

    void SetUp() override
    {
        char tmpl[] = "/tmp/lx_console_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        outputPath = dir + "/output.txt";
        debugPath = dir + "/debug.txt";
        Console_SetStdoutNewlines(false);
        Console_SetOutputFile(nullptr);
        Console_SetDebugOutputFile(nullptr);
    }
    void TearDown() override
    {
        Console_SetOutputFile(nullptr);
        Console_SetDebugOutputFile(nullptr);
        Console_SetStdoutNewlines(false);
        unlink(outputPath.c_str());
        unlink(debugPath.c_str());
        rmdir(dir.c_str());
    }
};

TEST_F(ConsoleTest, OutputFileTakesMainConsoleLinesOnly)
{
    Console_SetOutputFile(outputPath.c_str());
    testing::internal::CaptureStdout();
    g_MainConsole->Output("main %d\n", 1);
    g_DebugConsole->Output("debug %d\n", 2);
    g_QuietConsole->Output("quiet %d\n", 3);
    g_MainConsole->Output("main %s\n", "again");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadFile(outputPath), "main 1\nmain again\n");
    // Without a version-2 game every console line goes to standard output as
    // well, except what the quiet console discards.
    EXPECT_EQ(out, "main 1\ndebug 2\nmain again\n");
}

TEST_F(ConsoleTest, DebugOutputFileTakesDebugAndQuietLines)
{
    testing::internal::CaptureStdout();
    EXPECT_NE(dynamic_cast<DummyConsole*>(g_QuietConsole), nullptr);
    g_QuietConsole->Output("before\n");  // discarded

    Console_SetOutputFile(outputPath.c_str());
    Console_SetDebugOutputFile(debugPath.c_str());
    auto* quiet = dynamic_cast<TConsole*>(g_QuietConsole);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->m_useDebugFile);

    g_DebugConsole->Output("debug\n");
    g_QuietConsole->Output("quiet\n");
    g_MainConsole->Output("main\n");

    // Turning the file off again makes the quiet console discard its text.
    Console_SetDebugOutputFile(nullptr);
    EXPECT_NE(dynamic_cast<DummyConsole*>(g_QuietConsole), nullptr);
    g_QuietConsole->Output("after quiet\n");
    g_DebugConsole->Output("after debug\n");
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(ReadFile(debugPath), "debug\nquiet\n");
    EXPECT_EQ(ReadFile(outputPath), "main\n");
    EXPECT_EQ(out, "debug\nquiet\nmain\nafter debug\n");
}

TEST_F(ConsoleTest, FileNameIsCopied)
{
    std::string name = outputPath;
    Console_SetOutputFile(name.c_str());
    name.assign(name.size(), 'z');  // the caller's text changes afterwards
    testing::internal::CaptureStdout();
    g_MainConsole->Output("kept\n");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadFile(outputPath), "kept\n");
}

TEST_F(ConsoleTest, UnopenableFileIsSkipped)
{
    std::string missing = dir + "/no/such/folder/out.txt";
    Console_SetOutputFile(missing.c_str());
    testing::internal::CaptureStdout();
    g_MainConsole->Output("still on stdout\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still on stdout\n");
}

TEST_F(ConsoleTest, NullFormatWritesNothing)
{
    Console_SetDebugOutputFile(debugPath.c_str());
    const char* volatile noFormat = nullptr;
    for (bool v2 : {false, true}) {
        Console_SetStdoutNewlines(v2);
        testing::internal::CaptureStdout();
        g_DebugConsole->Output(noFormat);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    EXPECT_EQ(access(debugPath.c_str(), F_OK), -1);  // never even opened
}

TEST_F(ConsoleTest, LineIsCutAt4095Characters)
{
    Console_SetDebugOutputFile(debugPath.c_str());
    std::string text(5000, 'x');
    for (int i = 0; i < 5000; i += 100) text[i] = static_cast<char>('a' + (i / 100) % 26);

    // Before any game data the whole text goes to standard output first; only
    // the formatted line that the file gets is cut.
    testing::internal::CaptureStdout();
    g_DebugConsole->Output("%s", text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
    EXPECT_EQ(ReadFile(debugPath), text.substr(0, 4095));

    unlink(debugPath.c_str());
    Console_SetStdoutNewlines(true);
    testing::internal::CaptureStdout();
    g_DebugConsole->Output("%s", text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text.substr(0, 4095));
    EXPECT_EQ(ReadFile(debugPath), text.substr(0, 4095));

    // 4,095 characters fit whole.
    unlink(debugPath.c_str());
    testing::internal::CaptureStdout();
    g_DebugConsole->Output("%s", text.substr(0, 4095).c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadFile(debugPath), text.substr(0, 4095));
}

TEST_F(ConsoleTest, StandardOutputNewlinesByVersion)
{
    struct Case {
        const char* text;
        const char* version2Stdout;
    };
    const Case cases[] = {
        {"a\r\nb\n", "a\nb\n"},
        {"a\n\rb", "a\nb"},
        {"c\r\r\nd", "c\r\nd"},  // CR CR is no pair; the CR LF after it is
        {"\r\n\r\n", "\n\n"},
        {"\n\r\n", "\n\n"},      // LF CR is taken first, the LF stays
        {"plain\r", "plain\r"},
    };
    Console_SetDebugOutputFile(debugPath.c_str());
    std::string fileExpected;
    for (const Case& c : cases) {
        Console_SetStdoutNewlines(true);
        testing::internal::CaptureStdout();
        g_DebugConsole->Output("%s", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.version2Stdout) << c.text;

        Console_SetStdoutNewlines(false);
        testing::internal::CaptureStdout();
        g_DebugConsole->Output("%s", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);  // written once, unchanged
        fileExpected += std::string(c.text) + c.text;
    }
    // The file always gets the text as formatted.
    EXPECT_EQ(ReadFile(debugPath), fileExpected);
}

std::vector<std::string> s_echoed;
void RecordEcho(const char* line) { s_echoed.push_back(line); }

TEST_F(ConsoleTest, DebuggerEchoGetsEachLineAsFormatted)
{
    const ConsoleHooks saved = Console_Hooks();
    ConsoleHooks hooks;
    hooks.echo = RecordEcho;
    Console_SetHooks(&hooks);
    s_echoed.clear();
    const std::string longText(5000, 'y');
    testing::internal::CaptureStdout();
    g_MainConsole->Output("main %d\n", 1);
    g_DebugConsole->Output("debug %s\r\n", "two");
    g_QuietConsole->Output("quiet\n");  // discarded without "-debugoutput"
    g_DebugConsole->Output("%s", longText.c_str());
    Console_SetHooks(nullptr);
    g_MainConsole->Output("after\n");  // no echo without the hook
    testing::internal::GetCapturedStdout();
    Console_SetHooks(&saved);
    const std::vector<std::string> expected = {"main 1\n", "debug two\r\n", longText.substr(0, 4095)};
    EXPECT_EQ(s_echoed, expected);
}

TEST_F(ConsoleTest, LinesOfSeveralThreadsStayWhole)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    Console_SetOutputFile(outputPath.c_str());
    Console_SetStdoutNewlines(true);  // keep standard output to one write per line
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Lines of different lengths, up to nearly the longest line.
            for (int i = 0; i < kLines; ++i) {
                int length = 100 + (i * 37 + t * 511) % 3900;
                std::string body(static_cast<size_t>(length), static_cast<char>('a' + t));
                g_MainConsole->Output("T%d L%04d %s\n", t, i, body.c_str());
            }
        });
    }
    for (auto& th : threads) th.join();
    testing::internal::GetCapturedStdout();

    std::istringstream in(ReadFile(outputPath));
    std::string line;
    std::vector<std::vector<bool>> seen(kThreads, std::vector<bool>(kLines, false));
    int count = 0;
    while (std::getline(in, line)) {
        int t = -1, i = -1;
        ASSERT_EQ(sscanf(line.c_str(), "T%d L%d ", &t, &i), 2) << line.substr(0, 40);
        ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kLines);
        size_t length = static_cast<size_t>(100 + (i * 37 + t * 511) % 3900);
        std::string expected = std::string(line.substr(0, 9)) + std::string(length, static_cast<char>('a' + t));
        ASSERT_EQ(line, expected) << "line of thread " << t << " number " << i << " was broken";
        EXPECT_FALSE(seen[t][i]);
        seen[t][i] = true;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(ErrStreamConsoleTest, StartsEmptyWith102400Bytes)
{
    TErrStreamConsole c;
    EXPECT_EQ(c.Capacity(), 102400u);
    EXPECT_STREQ(c.Text(), "");
    c.Output("%s %d\n", "one", 1);
    c.Output("two\n");
    EXPECT_STREQ(c.Text(), "one 1\ntwo\n");
    EXPECT_EQ(c.Length(), 10u);
    EXPECT_TRUE(c.Accept(1, 2));
}

TEST(ErrStreamConsoleTest, GrowsWhenTextReachesCapacity)
{
    // Text of 100,500 characters, then one more piece: growth happens when
    // length + new length + 2 reaches the capacity, by new length + 1,024.
    struct Case {
        uint32_t add;
        uint32_t capacity;
    };
    const Case cases[] = {
        {1897, 102400},               // 100,500 + 1,897 + 2 = 102,399: fits
        {1898, 102400 + 1898 + 1024}, // reaches exactly 102,400
        {1900, 102400 + 1900 + 1024},
    };
    for (const Case& k : cases) {
        TErrStreamConsole c;
        std::string piece(10000, 'p');
        for (int i = 0; i < 10; ++i) c.Output("%s", piece.c_str());
        c.Output("%s", std::string(500, 'q').c_str());
        ASSERT_EQ(c.Length(), 100500u);
        ASSERT_EQ(c.Capacity(), 102400u);
        std::string tail(k.add, 'r');
        c.Output("%s", tail.c_str());
        EXPECT_EQ(c.Capacity(), k.capacity) << k.add;
        EXPECT_EQ(c.Length(), 100500u + k.add);
        std::string text = c.Text();
        EXPECT_EQ(text.substr(100500), tail);
        EXPECT_EQ(text.substr(99990, 20), std::string(10, 'p') + std::string(10, 'q'));
    }
}

TEST(ErrStreamConsoleTest, PieceIsCutAtScratchSize)
{
    TErrStreamConsole c;
    std::string big(20000, 'b');
    c.Output("%s", big.c_str());
    c.Output("end");
    EXPECT_EQ(std::string(c.Text()), std::string(16383, 'b') + "end");
}

}  // namespace
