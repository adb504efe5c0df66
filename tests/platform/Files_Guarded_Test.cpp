// Guarded file reading, whole-file writing and the test of where a change
// lands: a pipe is never waited on, nothing larger than the reader can hold
// is allocated, a write replaces a link rather than writing through it, and
// a folder reached through a link is judged where the link leads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/Platform_Files.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder with an "area" (the root changes must stay inside) and
// an "outside" beside it; removed with everything in it, links and pipes
// removed, never followed.
struct Tree {
    std::string root;
    Tree()
    {
        char tmpl[] = "/tmp/lxguarded.XXXXXX";
        root = fs::canonical(mkdtemp(tmpl)).string();
        fs::create_directories(Area());
        fs::create_directories(Outside());
    }
    ~Tree()
    {
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(root, ec))
            if (!e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    std::string Area() const { return root + "/area"; }
    std::string Outside() const { return root + "/outside"; }
    static void Put(const std::string& path, const std::string& bytes)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(FilesGuardedTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    Tree t;
    const std::string a = t.Area();
    Tree::Put(a + "/file", "twelve bytes");
    Tree::Put(a + "/empty", "");
    ASSERT_EQ(mkfifo((a + "/pipe").c_str(), 0666), 0);
    fs::create_directory(a + "/folder");
    fs::create_symlink("loop", a + "/loop");
    fs::create_symlink("nowhere", a + "/dangling");
    fs::create_symlink(a + "/file", a + "/link");
    {
        std::ofstream(a + "/sparse");
        fs::resize_file(a + "/sparse", uintmax_t(2) << 30);  // 2 GiB of nothing on disk
    }

    struct Case {
        const char* name;
        size_t limit;
        FileReadResult result;
        const char* bytes;
    } cases[] = {
        {"file", 100, FILE_READ_OK, "twelve bytes"},
        {"file", 12, FILE_READ_OK, "twelve bytes"},
        {"file", 11, FILE_READ_TOO_LARGE, ""},
        {"empty", 100, FILE_READ_OK, ""},
        {"link", 100, FILE_READ_OK, "twelve bytes"},
        {"none", 100, FILE_READ_MISSING, ""},
        {"dangling", 100, FILE_READ_MISSING, ""},
        {"pipe", 100, FILE_READ_NOT_REGULAR, ""},
        {"folder", 100, FILE_READ_NOT_REGULAR, ""},
        {"loop", 100, FILE_READ_NOT_REGULAR, ""},
        {"sparse", 1 << 20, FILE_READ_TOO_LARGE, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = {'o', 'l', 'd'};
        EXPECT_EQ(Files_ReadRegular((a + "/" + c.name).c_str(), c.limit, &bytes), c.result) << c.name;
        EXPECT_EQ(Text(bytes), c.bytes) << c.name;
        FileReadResult why = FILE_READ_OK;
        FILE* f = Files_OpenRegular((a + "/" + c.name).c_str(), c.limit, &why);
        EXPECT_EQ(why, c.result) << c.name;
        EXPECT_EQ(f != nullptr, c.result == FILE_READ_OK) << c.name;
        if (f) fclose(f);
    }
    EXPECT_STREQ(Files_ReadResultText(FILE_READ_NOT_REGULAR), "not a regular file");
}

TEST(FilesGuardedTest, AFileNobodyMayReadIsReportedAsSuch)
{
    Tree t;
    const std::string path = t.Area() + "/locked";
    Tree::Put(path, "secret");
    fs::permissions(path, fs::perms::none);
    const auto read = [&] {
        std::vector<uint8_t> bytes;
        return Files_ReadRegular(path.c_str(), 100, &bytes);
    };
    if (geteuid() != 0) {
        EXPECT_EQ(read(), FILE_READ_FAILED);
        return;
    }
    // Permissions do not bind the superuser: an ordinary user ("nobody")
    // owns the tree and reads.
    for (const std::string& p : {t.root, t.Area(), path}) ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(read() == FILE_READ_FAILED ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(FilesGuardedTest, AWholeWriteReplacesTheNameAndNeverWhatALinkPointsAt)
{
    Tree t;
    const std::string a = t.Area(), bait = t.Outside() + "/bait";
    Tree::Put(bait, "bait");
    Tree::Put(a + "/old", "old content");
    fs::create_symlink(bait, a + "/linked");
    fs::create_symlink(bait, a + "/stale.part");  // a temporary name someone took
    ASSERT_EQ(mkfifo((a + "/pipe").c_str(), 0666), 0);

    for (FileDurability d : {FILE_WRITE_ATOMIC, FILE_WRITE_DURABLE}) {
        for (const char* name : {"new", "old", "linked", "stale", "pipe"}) {
            const std::string path = a + "/" + name;
            ASSERT_TRUE(Files_WriteWhole(path.c_str(), "fresh", 5, d)) << name;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << name;
            EXPECT_EQ(Tree::Get(path), "fresh") << name;
            EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".part"))) << name;
        }
        fs::create_symlink(bait, a + "/stale.part");
    }
    EXPECT_EQ(Tree::Get(bait), "bait");

    // An empty file is a file too.
    ASSERT_TRUE(Files_WriteWhole((a + "/nothing").c_str(), nullptr, 0, FILE_WRITE_DURABLE));
    EXPECT_EQ(fs::file_size(a + "/nothing"), 0u);
}

TEST(FilesGuardedTest, AFailedWriteLeavesWhatWasThere)
{
    Tree t;
    const std::string a = t.Area();
    fs::create_directories(a + "/folder/inner");
    EXPECT_FALSE(Files_WriteWhole((a + "/folder").c_str(), "x", 1, FILE_WRITE_DURABLE));
    EXPECT_TRUE(fs::is_directory(a + "/folder/inner"));
    EXPECT_FALSE(fs::exists(a + "/folder.part"));
    // No folder to write in.
    EXPECT_FALSE(Files_WriteWhole((a + "/missing/file").c_str(), "x", 1, FILE_WRITE_ATOMIC));
    EXPECT_FALSE(fs::exists(a + "/missing"));
}

TEST(FilesGuardedTest, ACopyIsWrittenAsAWholeWriteIs)
{
    Tree t;
    const std::string a = t.Area(), bait = t.Outside() + "/bait";
    Tree::Put(bait, "bait");
    Tree::Put(a + "/source", std::string(40000, 's'));
    fs::create_symlink(bait, a + "/copy");
    FILE* in = fopen((a + "/source").c_str(), "rb");
    ASSERT_TRUE(in);
    EXPECT_TRUE(Files_CopyWhole(in, (a + "/copy").c_str(), FILE_WRITE_DURABLE));
    fclose(in);
    EXPECT_EQ(Tree::Get(a + "/copy"), std::string(40000, 's'));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(a + "/copy")));
    EXPECT_EQ(Tree::Get(bait), "bait");
}

TEST(FilesGuardedTest, AChangeIsInsideOnlyWhereItsFolderReallyLies)
{
    Tree t;
    const std::string a = t.Area(), o = t.Outside();
    fs::create_directories(a + "/levels/one");
    fs::create_directories(o + "/elsewhere");
    fs::create_directory_symlink(o + "/elsewhere", a + "/levels/out");
    fs::create_directory_symlink(a + "/levels/one", a + "/levels/alias");
    fs::create_symlink(o + "/elsewhere", a + "/file-link");
    fs::create_symlink("loop", a + "/levels/loop");
    // The area itself reached through a link.
    fs::create_directory_symlink(a, t.root + "/area-link");

    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {a + "/file", true},
        {a + "/levels/one/data", true},
        {a + "/levels/not/yet/made/data", true},  // judged by the nearest folder that exists
        {a + "/levels/alias/data", true},         // a link that stays inside
        {a + "/file-link", true},                 // the last entry is the one replaced, not followed
        {a + "/levels/out/data", false},
        {a + "/levels/out/deeper/data", false},
        {a + "/levels/loop/data", false},
        {o + "/elsewhere/data", false},
        {t.root + "/area-link/levels/one/data", true},
        {a + "/../outside/data", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Files_FolderInside(c.path, a), c.inside) << c.path;
        EXPECT_EQ(Files_FolderInside(c.path, t.root + "/area-link/"), c.inside) << c.path;
    }
    EXPECT_EQ(Files_ResolvedPath(a + "/levels/out/x/y"), o + "/elsewhere/x/y");
    EXPECT_EQ(Files_ResolvedPath(a + "/levels/loop/x"), "");
}

TEST(FilesGuardedTest, FlushesAnswerForWhatExists)
{
    Tree t;
    EXPECT_TRUE(Files_SyncFolder(t.Area().c_str()));
    EXPECT_TRUE(Files_SyncFileSystemOf(t.Area().c_str()));
    EXPECT_FALSE(Files_SyncFolder((t.Area() + "/none").c_str()));
    EXPECT_FALSE(Files_SyncFileSystemOf((t.Area() + "/none").c_str()));
}

}  // namespace
