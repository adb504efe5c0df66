#pragma once
// The bunny of the sprite-throughput benchmark: one 26x37 image drawn by
// rule, so that our data file and the peer engine's program draw the same
// pixels (bench/peers/love-bunnymark/main.lua follows the same rule).
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kBunnyWidth = 26, kBunnyHeight = 37;

// R, G, B, A bytes, top row first.
std::vector<uint8_t> Bunny_Pixels();
