#pragma once
// The engine's one random generator (WELL512a with a selectable mixing mask),
// behind every random built-in. Main thread only.
#include <cstdint>

// Fills the 16 state words from the seed, resets the index and keeps the seed.
// Returns the seed.
int32_t Random_SetSeed(int32_t seed);

// Selects the mixing mask: 0xDA442D20 when oldVersion is set, otherwise the
// published WELL512a mask 0xDA442D24. Returns the new mask.
uint32_t Random_SetMode(bool oldVersion);

// One step of the generator.
uint32_t Random_Next();

// Random_Next modulo abs(n), taken unsigned: 0 to abs(n) - 1. n must not be 0
// (0 still takes a step and answers 0).
uint32_t Random_Int(int32_t n);

// Random_Next / 2^32 * x: a double in [0, x).
double Random_Real(double x);

// The last seed given to Random_SetSeed.
int32_t Random_GetSeed();

// The 16 state words (read-only view, for diagnostics and tests).
const uint32_t* Random_GetState();
