#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "support/FileTestTree.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/MemoryManager.h"
#include "shell/OS_Dialogs.h"

namespace {

// A stand-in zenity on PATH: records its arguments, prints the answer file's
// contents and exits with the code in the code file.
struct FakeZenity {
    FileTestTree t;
    std::string bin, args, answer, code, oldPath, oldDisplay, oldDriver;
    bool hadDisplay = false, hadDriver = false, wasHeadless = false;
    FakeZenity()
    {
        bin = t.root + "/bin";
        args = t.root + "/zenity-args.txt";
        answer = t.root + "/zenity-answer.txt";
        code = t.root + "/zenity-code.txt";
        FileTestTree::Put(bin + "/zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args +
                                               "'\ncat '" + answer + "' 2>/dev/null\nexit $(cat '" + code +
                                               "' 2>/dev/null || echo 0)\n");
        chmod((bin + "/zenity").c_str(), 0755);
        oldPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
        const char* d = getenv("DISPLAY");
        hadDisplay = d != nullptr;
        oldDisplay = d ? d : "";
        setenv("DISPLAY", ":77", 1);
        const char* v = getenv("SDL_VIDEODRIVER");
        hadDriver = v != nullptr;
        oldDriver = v ? v : "";
        unsetenv("SDL_VIDEODRIVER");
        wasHeadless = Platform_IsHeadless();
        Platform_SetHeadless(false);
    }
    ~FakeZenity()
    {
        Platform_SetHeadless(wasHeadless);
        setenv("PATH", oldPath.c_str(), 1);
        if (hadDisplay) setenv("DISPLAY", oldDisplay.c_str(), 1);
        else unsetenv("DISPLAY");
        if (hadDriver) setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }
};

TEST(OSDialogsTest, FileDialogsGoThroughZenity)
{
    FakeZenity z;
    FileTestTree::Put(z.answer, "/home/player/My Level.zql\n");
    std::string chosen;
    ASSERT_TRUE(Platform_SaveFileDialog("Save level", "Levels|*.zql;*.zqd|All Files (*.*)|*.*", "/home/player",
                                        "new.zql", chosen));
    EXPECT_EQ(chosen, "/home/player/My Level.zql");
    EXPECT_EQ(FileTestTree::Get(z.args),
              "--file-selection\n--save\n--confirm-overwrite\n--title=Save level\n--filename=/home/player/new.zql\n"
              "--file-filter=Levels | *.zql *.zqd\n--file-filter=All Files (*.*) | *\n");

    FileTestTree::Put(z.code, "1");  // cancelled
    EXPECT_FALSE(Platform_OpenFileDialog("Open", nullptr, nullptr, nullptr, chosen));
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(FileTestTree::Get(z.args), "--file-selection\n--title=Open\n");
}

TEST(OSDialogsTest, HeadlessOrNoDisplayNeverAsks)
{
    FakeZenity z;
    FileTestTree::Put(z.answer, "/x\n");
    std::string chosen;
    Platform_SetHeadless(true);
    EXPECT_FALSE(Platform_OpenFileDialog("Open", nullptr, nullptr, nullptr, chosen));
    EXPECT_FALSE(Platform_ShowMessage("t", "m", PLATFORM_MSG_ERROR));
    const char* buttons[] = {"Yes", "No"};
    EXPECT_EQ(Platform_AskButtons("t", "q", buttons, 2, 0), -1);
    EXPECT_EQ(OS_PickGameFile(), nullptr);
    Platform_SetHeadless(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(Platform_OpenFileDialog("Open", nullptr, nullptr, nullptr, chosen));
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(Platform_SaveFileDialog("Save", nullptr, nullptr, nullptr, chosen));
    EXPECT_FALSE(Platform_ShowMessage("t", "m", PLATFORM_MSG_INFO));
    EXPECT_FALSE(FileTestTree::Exists(z.args));
    Platform_ShowMessageBox("no screen: answered at once");
}

TEST(OSDialogsTest, PickGameFileWantsAnExistingFile)
{
    FakeZenity z;
    FileTestTree::Put(z.answer, z.t.game + "data.win\n");
    char* picked = OS_PickGameFile();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(std::string(picked), z.t.game + "data.win");
    LX_FREE(picked);
    EXPECT_EQ(FileTestTree::Get(z.args), "--file-selection\n--file-filter=All Files (*.*) | *\n");

    FileTestTree::Put(z.answer, z.t.game + "gone.win\n");
    EXPECT_EQ(OS_PickGameFile(), nullptr);
    char small[8];
    FileTestTree::Put(z.answer, z.t.game + "data.win\n");
    EXPECT_FALSE(Platform_PickExistingFile(nullptr, small, sizeof small));
    EXPECT_EQ(small[0], 0);
}

}  // namespace
