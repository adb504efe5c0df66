#pragma once
// Image helpers for texture pages: decoding a PNG file into pixels for "RAW "
// pages.
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

// Decodes a PNG image into 8-bit R, G, B, A pixels, top row first.
bool Image_DecodePng(const std::vector<uint8_t>& png, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba,
                     std::string& error);
// Packs R, G, B, A pixels into 16-bit B5G6R5 words (red in the top 5 bits,
// blue in the low 5), little-endian; alpha is dropped.
std::vector<uint8_t> Image_ToB5G6R5(const std::vector<uint8_t>& rgba);

} // namespace datafile
