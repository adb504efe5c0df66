#pragma once
// The skeleton section of a kind-2 sprite: the skeleton JSON and atlas texts,
// scrambled, then one record per atlas page (width, height, PNG bytes).
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

// The fixed start of the running key scrambling both texts; the engine's
// skeleton sprite reader starts from the same value.
constexpr uint8_t kSkeletonScrambleKey = 0x5B;

// Each byte raised by the key, then key = key x (key + 1) modulo 256.
void Skeleton_Scramble(std::vector<uint8_t>& text);

// A version-2 section from the texts and the page PNGs in atlas page order;
// false with the reason when a page is not a PNG.
bool Skeleton_Section(const std::vector<uint8_t>& json, const std::vector<uint8_t>& atlas,
                      const std::vector<std::vector<uint8_t>>& pages, std::vector<uint8_t>& out, std::string& error);

} // namespace datafile
