#pragma once
// Fixture of the sprite tests: builds a data file with the builder, makes it
// the loaded image and runs the SPRT reader on it, as the chunk walker does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Load.h"
#include "assets/Sprite_Main.h"
#include "runtime/Console.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"

struct SpriteTest : ::testing::Test {
    std::vector<uint8_t> image;
    datafile::SLayout layout;
    DummyConsole quiet;
    tagIConsole* savedQuiet = nullptr;

    void SetUp() override
    {
        savedQuiet = g_QuietConsole;
        g_QuietConsole = &quiet;
        Loader_ClearFailure();
    }
    void TearDown() override
    {
        Sprite_FreeAll();
        g_WadBase = nullptr;
        g_WadSize = 0;
        g_GameHeader.version2 = false;
        Loader_ClearFailure();
        g_QuietConsole = savedQuiet;
    }

    // Builds the file and reads its SPRT chunk; the reader's answer.
    bool Load(datafile::CDataFileBuilder& b)
    {
        std::string error;
        EXPECT_TRUE(b.Build(image, error, &layout)) << error;
        return ReadChunk();
    }
    // Reads the SPRT chunk of `image` as laid out (after edits to the bytes).
    bool ReadChunk()
    {
        g_WadBase = image.data();
        g_WadSize = image.size();
        g_GameHeader.version2 = Word(layout.chunkContent.at("GEN8") + 44) >= 2;
        Sprite_FreeAll();
        Loader_ClearFailure();
        const uint32_t at = layout.chunkContent.at("SPRT");
        return Sprite_Load(image.data() + at, layout.chunkLength.at("SPRT"));
    }
    uint32_t Word(uint32_t at) const
    {
        return uint32_t(image[at]) | uint32_t(image[at + 1]) << 8 | uint32_t(image[at + 2]) << 16 |
               uint32_t(image[at + 3]) << 24;
    }
    void Poke(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) image[at + i] = uint8_t(v >> (8 * i));
    }
};

// A width x height mask from rows of '#' (solid) and '.' (empty).
inline std::vector<uint8_t> MaskOf(const std::vector<std::string>& rows)
{
    std::vector<uint8_t> out;
    for (const std::string& r : rows)
        for (char ch : r) out.push_back(ch == '#' ? 1 : 0);
    return out;
}
