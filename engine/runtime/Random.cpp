#include "runtime/Random.h"

namespace {

constexpr uint32_t kMask = 0xDA442D24u;
constexpr uint32_t kOldMask = 0xDA442D20u;

uint32_t s_state[16];
uint32_t s_index = 0;
int32_t s_seed = 0;
uint32_t s_mask = kMask;

}  // namespace

int32_t Random_SetSeed(int32_t seed)
{
    int32_t s = seed;
    for (uint32_t& word : s_state) {
        // The linear step wraps in 32 bits and is then read as signed, so the
        // shift is arithmetic: a negative product leaves its high bits set
        // below the mask. The next word starts from the masked value.
        int32_t product = static_cast<int32_t>(static_cast<uint32_t>(s) * 214013u + 2531011u);
        s = (product >> 16) & 0x7FFFFFFF;
        word = static_cast<uint32_t>(s);
    }
    s_index = 0;
    s_seed = seed;
    return seed;
}

uint32_t Random_SetMode(bool oldVersion)
{
    s_mask = oldVersion ? kOldMask : kMask;
    return s_mask;
}

uint32_t Random_Next()
{
    uint32_t i = s_index;
    uint32_t a = s_state[i];
    uint32_t c = s_state[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s_state[(i + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    s_state[i] = a;
    uint32_t d = a ^ ((a << 5) & s_mask);
    i = (i + 15) & 15;
    a = s_state[i];
    s_state[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    s_index = i;
    return s_state[i];
}

uint32_t Random_Int(int32_t n)
{
    // abs taken in unsigned arithmetic so that INT32_MIN gives 2^31.
    uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    uint32_t next = Random_Next();
    // Callers never pass 0; answer 0 rather than divide by zero if one does.
    return range ? next % range : 0;
}

double Random_Real(double x)
{
    return Random_Next() / 4294967296.0 * x;
}

int32_t Random_GetSeed()
{
    return s_seed;
}

const uint32_t* Random_GetState()
{
    return s_state;
}
