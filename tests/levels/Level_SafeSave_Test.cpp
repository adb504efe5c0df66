// A level's save cut off at every point between its first and its last file
// operation: whatever the reader finds afterwards, recovery leaves either
// the whole old level or the whole new one, with Saved 1 and no backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "levels/Level_Files.h"
#include "levels/Level_SafeSave.h"
#include "library/ini/IniFile.h"
#include "support/FileTestTree.h"
#include "support/Script_Errors.h"

namespace {

namespace fs = std::filesystem;
using Records = std::map<std::string, std::string>;  // file name -> plain text

const char kFolder[] = "U\\[ZQL] 0\\";
const char kPass[] = " | pw";

struct LevelSafeSaveTest : ::testing::Test {
    FileTestTree tree;
    ScriptErrorRecording errors;
    std::string disk = tree.save + "U/[ZQL] 0/";

    void WriteHeader(double saved, double objects)
    {
        IniFile header;
        header.Write("Controllers", "Password", kPass);
        header.Write("Controllers", "Obj_nmb", Level_RealText(objects).c_str());
        header.Write("Controllers", "Saved", Level_RealText(saved).c_str());
        ASSERT_TRUE(LevelHeader_Write(std::string(kFolder) + "data.zqd", &header));
    }
    std::string Saved()
    {
        IniFile header;
        EXPECT_TRUE(LevelHeader_Read(std::string(kFolder) + "data.zqd", &header));
        return header.ReadText("Controllers", "Saved", "none");
    }
    // The level as a reader finds it: every record file with its plain text.
    Records Level()
    {
        Records out;
        if (!fs::is_directory(disk + "Level")) return out;
        for (const auto& e : fs::directory_iterator(disk + "Level")) {
            const std::string name = e.path().filename().string();
            Level_ReadDeciphered(std::string(kFolder) + "Level\\" + name, Level_RecordKey(kPass), &out[name]);
        }
        return out;
    }
    void MoveToBackup(int64_t n)
    {
        const std::string name = Level_RecordFileName(n);
        fs::rename(disk + "Level/" + name, disk + "Level.bak/" + name);
    }
};

Records Named(const std::vector<std::string>& texts)
{
    Records out;
    for (size_t i = 0; i < texts.size(); ++i) out[Level_RecordFileName(int64_t(i))] = texts[i];
    return out;
}

const std::vector<std::string> kOld = {"old 0", "old 1", "old 2"};
const std::vector<std::string> kNew = {"new 0", "new 1", "new 2", "new 3"};

TEST_F(LevelSafeSaveTest, ACompleteSaveReplacesTheRecordsAndLeavesNoBackup)
{
    WriteHeader(1, 3);
    Level_WriteRecords(kFolder, kOld, kPass);

    ASSERT_TRUE(LevelSave_Begin(kFolder));
    EXPECT_EQ(Saved(), "0.000000");
    EXPECT_TRUE(Level().empty());
    EXPECT_TRUE(fs::exists(disk + "Level.bak/moved"));
    EXPECT_EQ(fs::file_size(disk + "Level.bak/moved"), 0u);
    for (int64_t n = 0; n < 3; ++n) EXPECT_TRUE(fs::exists(disk + "Level.bak/" + Level_RecordFileName(n))) << n;

    Level_WriteRecords(kFolder, kNew, kPass);
    WriteHeader(1, 4);
    LevelSave_Finish(kFolder);
    EXPECT_FALSE(fs::exists(disk + "Level.bak"));
    EXPECT_EQ(Level(), Named(kNew));
    // A reader's recovery now changes nothing.
    LevelSave_Recover(kFolder);
    EXPECT_EQ(Level(), Named(kNew));
    EXPECT_EQ(Saved(), "1.000000");
    EXPECT_TRUE(ScriptErrors().empty());
}

// Each case stops the save (or an earlier recovery) at one point; the
// recovery that follows must leave the old or the new level whole.
TEST_F(LevelSafeSaveTest, EveryInterruptionRecoversAWholeLevel)
{
    enum Cut {
        BACKUP_MADE,         // the backup folder exists, nothing else happened
        SAVED_0_WRITTEN,     // the header says 0, the records not yet moved
        HALF_MOVED,          // one record moved into the backup
        MARKED,              // all moved and marked, no new record yet
        NEW_HALF_WRITTEN,    // two new records written
        NEW_ALL_WRITTEN,     // every new record written, header not yet
        HEADER_WRITTEN,      // the header says 1, the backup still there
        RECOVERY_HALF_DONE,  // an earlier recovery deleted the new records and the marker, moved one back
    };
    const struct {
        Cut cut;
        bool newLevel;
    } cases[] = {
        {BACKUP_MADE, false}, {SAVED_0_WRITTEN, false}, {HALF_MOVED, false},       {MARKED, false},
        {NEW_HALF_WRITTEN, false}, {NEW_ALL_WRITTEN, false}, {HEADER_WRITTEN, true}, {RECOVERY_HALF_DONE, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(disk);
        WriteHeader(1, 3);
        Level_WriteRecords(kFolder, kOld, kPass);
        fs::create_directories(disk + "Level.bak");
        if (c.cut >= SAVED_0_WRITTEN) WriteHeader(0, 3);
        if (c.cut >= HALF_MOVED) MoveToBackup(1);
        if (c.cut >= MARKED) {
            MoveToBackup(0);
            MoveToBackup(2);
            FileTestTree::Put(disk + "Level.bak/moved", "");
        }
        if (c.cut == NEW_HALF_WRITTEN) Level_WriteRecords(kFolder, {"new 0", "new 1"}, kPass);
        if (c.cut >= NEW_ALL_WRITTEN && c.cut <= HEADER_WRITTEN) Level_WriteRecords(kFolder, kNew, kPass);
        if (c.cut == HEADER_WRITTEN) WriteHeader(1, 4);
        if (c.cut == RECOVERY_HALF_DONE) {
            fs::remove(disk + "Level.bak/moved");
            fs::rename(disk + "Level.bak/" + Level_RecordFileName(2), disk + "Level/" + Level_RecordFileName(2));
        }

        LevelSave_Recover(kFolder);
        EXPECT_EQ(Level(), Named(c.newLevel ? kNew : kOld)) << c.cut;
        EXPECT_EQ(Saved(), "1.000000") << c.cut;
        EXPECT_FALSE(fs::exists(disk + "Level.bak")) << c.cut;
    }
}

TEST_F(LevelSafeSaveTest, AWriteCutOffLeavesNoFileThatPassesForARecord)
{
    // Cut off while the marker was being written: every old record is in
    // the backup beside the marker's temporary file. Recovery brings back
    // the records alone.
    WriteHeader(1, 3);
    Level_WriteRecords(kFolder, kOld, kPass);
    fs::create_directories(disk + "Level.bak");
    WriteHeader(0, 3);
    for (int64_t n = 0; n < 3; ++n) MoveToBackup(n);
    FileTestTree::Put(disk + "Level.bak/moved.part", "");
    LevelSave_Recover(kFolder);
    EXPECT_EQ(Level(), Named(kOld));
    EXPECT_EQ(Saved(), "1.000000");
    EXPECT_FALSE(fs::exists(disk + "Level.bak"));
}

TEST_F(LevelSafeSaveTest, ALevelWithoutBackupOrHeaderIsLeftForItsReader)
{
    // No backup: a Saved 0 stays for the reader to refuse.
    WriteHeader(0, 3);
    Level_WriteRecords(kFolder, kOld, kPass);
    LevelSave_Recover(kFolder);
    EXPECT_EQ(Saved(), "0.000000");
    EXPECT_EQ(Level(), Named(kOld));

    // A backup beside a header that cannot be read: nothing is touched.
    fs::remove(disk + "data.zqd");
    fs::create_directories(disk + "Level.bak");
    FileTestTree::Put(disk + "Level.bak/moved", "");
    LevelSave_Recover(kFolder);
    EXPECT_EQ(Level(), Named(kOld));
    EXPECT_TRUE(fs::exists(disk + "Level.bak/moved"));
    EXPECT_FALSE(fs::exists(disk + "data.zqd"));
    EXPECT_FALSE(LevelSave_Begin(kFolder));
    EXPECT_EQ(Level(), Named(kOld));
}

TEST_F(LevelSafeSaveTest, ALevelLinkedOutOfTheSaveAreaIsNeverTouched)
{
    // An interrupted save (Saved 0, the old records in the backup, the new
    // ones half written) whose backup, or whose whole folder, lies outside
    // the save area through a link: recovery would delete and move files
    // there. Neither recovery nor a new save touches either side.
    const std::string outside = tree.root + "/outside/";
    enum Linked { BACKUP, LEVEL };
    for (Linked linked : {BACKUP, LEVEL}) {
        fs::remove_all(disk);
        fs::remove_all(outside);
        WriteHeader(0, 3);
        const std::string header = FileTestTree::Get(disk + "data.zqd");
        const std::string level = linked == LEVEL ? outside + "level/" : disk;
        const std::string backup = linked == BACKUP ? outside + "backup/" : level + "Level.bak/";
        if (linked == LEVEL) {
            FileTestTree::Put(level + "data.zqd", header);
            fs::remove_all(disk);
        }
        fs::create_directories(level + "Level");
        fs::create_directories(backup);
        for (size_t i = 0; i < kOld.size(); ++i) FileTestTree::Put(backup + Level_RecordFileName(int64_t(i)), kOld[i]);
        FileTestTree::Put(backup + "moved", "");
        FileTestTree::Put(level + "Level/" + Level_RecordFileName(0), "new 0");
        if (linked == BACKUP) fs::create_directory_symlink(backup, disk + "Level.bak");
        if (linked == LEVEL) fs::create_directory_symlink(level, fs::path(disk).parent_path());

        LevelSave_Recover(kFolder);
        EXPECT_FALSE(LevelSave_Begin(kFolder));
        EXPECT_EQ(FileTestTree::Get(level + "data.zqd"), header) << linked;
        EXPECT_EQ(FileTestTree::Get(level + "Level/" + Level_RecordFileName(0)), "new 0") << linked;
        for (size_t i = 0; i < kOld.size(); ++i)
            EXPECT_EQ(FileTestTree::Get(backup + Level_RecordFileName(int64_t(i))), kOld[i]) << linked;
        EXPECT_TRUE(fs::exists(backup + "moved")) << linked;
        EXPECT_NE(tree.console.text.find("a link leads out of the save area"), std::string::npos) << linked;
        if (linked == LEVEL) fs::remove(fs::path(disk).parent_path());  // the link, not where it leads
    }
}

TEST_F(LevelSafeSaveTest, LinksAndLoopsAmongTheRecordsAreMovedOrDroppedNeverFollowed)
{
    // The new records include a link to a file outside; the backup holds a
    // loop of links among the old records. Recovery drops the link (not its
    // target), brings every old record back and drops the loop with the
    // backup.
    const std::string outside = tree.root + "/outside/";
    FileTestTree::Put(outside + "bait", "bait");
    WriteHeader(1, 3);
    Level_WriteRecords(kFolder, kOld, kPass);
    ASSERT_TRUE(LevelSave_Begin(kFolder));
    fs::create_symlink("loop", disk + "Level.bak/loop");
    Level_WriteRecords(kFolder, {"new 0"}, kPass);
    fs::create_symlink(outside + "bait", disk + "Level/" + Level_RecordFileName(1));

    LevelSave_Recover(kFolder);
    EXPECT_EQ(Level(), Named(kOld));
    EXPECT_EQ(Saved(), "1.000000");
    EXPECT_FALSE(fs::exists(fs::symlink_status(disk + "Level.bak")));
    EXPECT_EQ(FileTestTree::Get(outside + "bait"), "bait");
}

}  // namespace
