#include "runtime/Crc32.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LX_CRC32_CLMUL 1
#endif

namespace {

// Slice-by-8: table 0 is the standard byte table; table k gives the CRC
// contribution of a byte followed by k zero bytes, so eight bytes are folded
// per step with eight independent lookups.
//
// One slice-by-8 chain is limited by the latency of its lookups, so long
// blocks run kStreams chains side by side over consecutive kStride-byte
// pieces (the later ones started from 0) and join them afterwards. CRC is
// linear: the CRC of A followed by B equals the register of A advanced
// through len(B) zero bytes, XOR the CRC of B started from 0. The shift
// tables advance a register through kStride zero bytes, one byte of it per
// table.
constexpr int kSlices = 8;
constexpr int kStreams = 3;
constexpr size_t kStride = 1024;
static_assert(kStreams == 3, "Crc32_Compute unrolls three chains");

uint32_t s_table[kSlices][256];
uint32_t s_shift[4][256];
std::atomic<bool> s_ready{false};
std::once_flag s_once;

#ifdef LX_CRC32_CLMUL
// Whether the processor has carry-less multiply; set with the tables.
bool s_clmul = false;

void DetectClmul()
{
    __builtin_cpu_init();
    s_clmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
}
#endif

void BuildTables()
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
        s_table[0][i] = c;
    }
    for (int k = 1; k < kSlices; ++k)
        for (int i = 0; i < 256; ++i) {
            uint32_t prev = s_table[k - 1][i];
            s_table[k][i] = (prev >> 8) ^ s_table[0][prev & 0xFF];
        }

    // Each register bit advanced through kStride zero bytes; by linearity an
    // entry is the XOR of the advanced bits it holds.
    uint32_t basis[32];
    for (int bit = 0; bit < 32; ++bit) {
        uint32_t r = 1u << bit;
        for (size_t n = 0; n < kStride; ++n) r = (r >> 8) ^ s_table[0][r & 0xFF];
        basis[bit] = r;
    }
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 256; ++i) {
            uint32_t v = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (i & (1 << bit)) v ^= basis[8 * k + bit];
            s_shift[k][i] = v;
        }
#ifdef LX_CRC32_CLMUL
    DetectClmul();
#endif
    s_ready.store(true, std::memory_order_release);
}

inline void EnsureTables()
{
    if (!s_ready.load(std::memory_order_acquire)) std::call_once(s_once, BuildTables);
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Folds the eight bytes at p into crc (little-endian loads).
inline uint32_t Step8(uint32_t crc, const uint8_t* p)
{
    const auto& t = s_table;
    uint32_t lo = Load32(p) ^ crc;
    uint32_t hi = Load32(p + 4);
    return t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
           t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
}

inline uint32_t ShiftStride(uint32_t crc)
{
    return s_shift[0][crc & 0xFF] ^ s_shift[1][(crc >> 8) & 0xFF] ^ s_shift[2][(crc >> 16) & 0xFF] ^
           s_shift[3][crc >> 24];
}

}  // namespace

void Crc32_InitTable()
{
    std::call_once(s_once, BuildTables);
}

namespace {

// The table form from a given register.
uint32_t ComputeTable(uint32_t crc, const uint8_t* p, size_t length)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (length >= kStreams * kStride) {
            uint32_t c0 = crc, c1 = 0, c2 = 0;
            const uint8_t* p1 = p + kStride;
            const uint8_t* p2 = p + 2 * kStride;
            for (size_t i = 0; i < kStride; i += 8) {
                c0 = Step8(c0, p + i);
                c1 = Step8(c1, p1 + i);
                c2 = Step8(c2, p2 + i);
            }
            crc = ShiftStride(ShiftStride(c0) ^ c1) ^ c2;
            p += kStreams * kStride;
            length -= kStreams * kStride;
        }
        for (; length >= 8; p += 8, length -= 8) crc = Step8(crc, p);
    }
    while (length--) crc = (crc >> 8) ^ s_table[0][(crc ^ *p++) & 0xFF];
    return crc;
}

#ifdef LX_CRC32_CLMUL
// Carry-less multiply folding. The block so far is kept as a 128-bit value
// whose CRC from register 0 equals the CRC of everything folded into it (the
// start register is XORed into its first four bytes). Folding moves that
// value forward by the distance to the next block with two 64x33-bit
// products by x^(d+32) and x^(d-32) mod P (bit-reflected, shifted left one),
// and XORs it into that block. Four lanes fold 64 bytes a round so the
// products' latency overlaps; at the end the lanes fold into one and its 16
// bytes, with the short tail, go through the tables.
constexpr size_t kClmulMin = 64;

[[gnu::target("pclmul,sse2")]] inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

[[gnu::target("pclmul,sse2")]] inline __m128i Load128(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::target("pclmul,sse2")]] uint32_t ComputeClmul(uint32_t crc, const uint8_t* p, size_t length)
{
    __m128i x0 = _mm_xor_si128(Load128(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = Load128(p + 16);
    __m128i x2 = Load128(p + 32);
    __m128i x3 = Load128(p + 48);
    p += 64;
    length -= 64;
    // Low half by x^(512+32), high half by x^(512-32): 64 bytes on.
    const __m128i k64 = _mm_set_epi64x(0x1C6E41596ll, 0x154442BD4ll);
    while (length >= 64) {
        x0 = Fold(x0, k64, Load128(p));
        x1 = Fold(x1, k64, Load128(p + 16));
        x2 = Fold(x2, k64, Load128(p + 32));
        x3 = Fold(x3, k64, Load128(p + 48));
        p += 64;
        length -= 64;
    }
    // 16 bytes on.
    const __m128i k16 = _mm_set_epi64x(0x0CCAA009Ell, 0x1751997D0ll);
    x0 = Fold(x0, k16, x1);
    x0 = Fold(x0, k16, x2);
    x0 = Fold(x0, k16, x3);
    for (; length >= 16; p += 16, length -= 16) x0 = Fold(x0, k16, Load128(p));
    alignas(16) uint8_t folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), x0);
    return ComputeTable(ComputeTable(0, folded, sizeof folded), p, length);
}

#endif

}  // namespace

uint32_t Crc32_Compute(const void* bytes, size_t length)
{
    EnsureTables();
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (!p) return 0xFFFFFFFFu;
#ifdef LX_CRC32_CLMUL
    if (length >= kClmulMin && s_clmul) return ComputeClmul(0xFFFFFFFFu, p, length);
#endif
    return ComputeTable(0xFFFFFFFFu, p, length);
}

uint32_t Crc32_ComputeTable(const void* bytes, size_t length)
{
    EnsureTables();
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (!p) return 0xFFFFFFFFu;
    return ComputeTable(0xFFFFFFFFu, p, length);
}

uint32_t Crc32_String(const char* text)
{
    if (!text) return 0xFFFFFFFFu;
    return Crc32_Compute(text, std::strlen(text));
}
