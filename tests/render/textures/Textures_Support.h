#pragma once
// Fixtures of the texture tests: a back end started on the recording device
// (or on OpenGL through the offscreen driver) and data files built with the
// builder and handed to the loader (see Built_Game.h), with the debug console
// and the loader's exits recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/Built_Game.h"
#include "support/Kept_Pacing.h"

struct SDL_Window;

struct TexturesTest : BuiltGameTest {
    KeptPacing keptPacing;
    SDL_Window* window = nullptr;  // set by the GL fixture

    void TearDown() override;
    // Starts the back end: on OpenGL with `window`, else on the recording device.
    void StartBackEnd(SDL_Window* on, int width, int height);
};

// An 8-bit RGBA PNG file of w x h pixels given as R, G, B, A bytes.
std::vector<uint8_t> MakePng(int w, int h, const std::vector<uint8_t>& rgba);
// w x h pixels of one colour (0xAABBGGRR) as R, G, B, A bytes.
std::vector<uint8_t> Solid(int w, int h, uint32_t colour);
