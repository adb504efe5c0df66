#pragma once
// Fixture of the loader tests: builds data files with the builder, hands them
// to the loader and records the exits, errors and console lines the loader
// produces instead of ending the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Console.h"

// The descriptor the test program's registered compiled-code filler hands over.
extern CompiledCodeDescriptor g_TestDescriptor;

struct LoaderTest : ::testing::Test {
    std::vector<int> exits;              // exit codes the loader asked for
    std::vector<std::string> errors;     // Script_Error texts
    TErrStreamConsole* debug = nullptr;  // what the debug console received
    TErrStreamConsole* quiet = nullptr;
    tagIConsole* savedDebug = nullptr;
    tagIConsole* savedQuiet = nullptr;
    tagIConsole* savedMain = nullptr;
    datafile::SLayout layout;

    void SetUp() override;
    void TearDown() override;

    // Builds the file and hands it to the loader as RunnerLoadGame would.
    std::vector<uint8_t> Build(datafile::CDataFileBuilder& b);
    void Give(const std::vector<uint8_t>& bytes);
    // Pre-scan and walk (LoadGameData); answers the walk's result.
    bool Load(datafile::CDataFileBuilder& b);
    bool LoadBytes(const std::vector<uint8_t>& bytes);
    uint32_t Word(uint32_t fileOffset) const;
    std::string DebugText() const { return debug->Text(); }
    std::string QuietText() const { return quiet->Text(); }
};

// Little-endian byte code from instruction words.
inline std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(w >> (8 * i)));
    return out;
}
