#pragma once
// Fixtures of the texture tests: a back end started on the recording device
// (or on OpenGL through the offscreen driver) and data files built with the
// builder and handed to the loader, with the debug console and the loader's
// exits recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "runtime/Console.h"

struct SDL_Window;

struct TexturesTest : ::testing::Test {
    std::vector<int> exits;
    TErrStreamConsole* debug = nullptr;
    tagIConsole* savedDebug = nullptr;
    tagIConsole* savedQuiet = nullptr;
    tagIConsole* savedMain = nullptr;
    datafile::SLayout layout;
    SDL_Window* window = nullptr;  // set by the GL fixture

    void SetUp() override;
    void TearDown() override;
    // Starts the back end: on OpenGL with `window`, else on the recording device.
    void StartBackEnd(SDL_Window* on, int width, int height);

    std::vector<uint8_t> Build(datafile::CDataFileBuilder& b);
    // Pre-scan and walk, as the start-up does; the walk's result.
    bool LoadBytes(const std::vector<uint8_t>& bytes);
    bool Load(datafile::CDataFileBuilder& b) { return LoadBytes(Build(b)); }
    std::string DebugText() const { return debug->Text(); }
};

// An 8-bit RGBA PNG file of w x h pixels given as R, G, B, A bytes.
std::vector<uint8_t> MakePng(int w, int h, const std::vector<uint8_t>& rgba);
// w x h pixels of one colour (0xAABBGGRR) as R, G, B, A bytes.
std::vector<uint8_t> Solid(int w, int h, uint32_t colour);
