#pragma once
// The fixture of tests that build a data file with the builder and hand it to
// the loader as the start-up does: the loader's exits are recorded instead of
// ending the process, the consoles keep what they receive, error reports open
// no dialog and the built-in variables exist; what the game loaded is freed
// after each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "runtime/Console.h"

struct BuiltGameTest : ::testing::Test {
    std::vector<int> exits;              // exit codes the loader asked for
    TErrStreamConsole* debug = nullptr;  // what the debug and main consoles received
    TErrStreamConsole* quiet = nullptr;  // the quiet console's (`debug` unless kept apart)
    datafile::SLayout layout;            // of the last file built

    void SetUp() override;
    void TearDown() override;

    // Builds the file (`layout` describes it).
    std::vector<uint8_t> Build(datafile::CDataFileBuilder& b);
    // Installs the bytes as the game image, pre-scans and walks them
    // (LoadGameData); the walk's result, false when the loader exited.
    bool LoadBytes(const std::vector<uint8_t>& bytes);
    bool Load(datafile::CDataFileBuilder& b) { return LoadBytes(Build(b)); }
    std::string DebugText() const { return debug->Text(); }

protected:
    enum QuietConsole { kQuietIsDebug, kQuietApart };
    explicit BuiltGameTest(QuietConsole q = kQuietIsDebug) : m_quietApart(q == kQuietApart) {}

private:
    bool m_quietApart;
    tagIConsole* m_savedDebug = nullptr;
    tagIConsole* m_savedQuiet = nullptr;
    tagIConsole* m_savedMain = nullptr;
};
