// Handing a web address to the desktop's browser: xdg-open is started with
// the address as its one argument, no shell in between.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/Platform_System.h"

namespace fs = std::filesystem;

namespace {
// PATH set to one folder for the life of the object.
struct PathScope {
    std::string old;
    explicit PathScope(const std::string& folder)
    {
        const char* p = getenv("PATH");
        old = p ? p : "";
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathScope() { setenv("PATH", old.c_str(), 1); }
};

std::string WaitForFile(const fs::path& p)
{
    for (int i = 0; i < 200 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(p);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return s;
}
}  // namespace

TEST(PlatformSystem, TheAddressReachesXdgOpenAsOneArgument)
{
    char tmpl[] = "/tmp/lxopen.XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path out = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // /bin stays reachable for the script's own tools.
    PathScope path(dir.string() + ":/usr/bin:/bin");
    const char* address = "http://example.com/a b;touch x|$(id)";
    bool found = false;
    ASSERT_TRUE(PlatformSys_OpenInBrowser(address, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(WaitForFile(out), std::string("1|") + address);
    fs::remove_all(dir);
}

TEST(PlatformSystem, NoXdgOpenIsReportedAsNotFound)
{
    char tmpl[] = "/tmp/lxopen.XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    PathScope path(dir.string());
    bool found = true;
    EXPECT_FALSE(PlatformSys_OpenInBrowser("http://example.com", &found));
    EXPECT_FALSE(found);
    fs::remove_all(dir);
}
