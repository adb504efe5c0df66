#pragma once
// SHA-1 message digest (FIPS 180-1) in the incremental form of RFC 3174.
#include <cstddef>
#include <cstdint>

struct Sha1Context {
    uint32_t digest[5];   // H0..H4
    uint32_t lengthLow;   // message length in bits, low word
    uint32_t lengthHigh;  // and high word
    uint8_t block[64];    // message block being collected
    int32_t blockIndex;   // bytes collected in block (0..64)
    int32_t computed;     // set once the result has been produced
    int32_t corrupted;    // set on misuse or when the length overflowed
};

void Sha1_Reset(Sha1Context* ctx);
// Feeds bytes. Feeding a context whose result was produced (or that is already
// corrupted) marks it corrupted and ignores the bytes.
void Sha1_Input(Sha1Context* ctx, const void* bytes, size_t length);
// 0 when the context is corrupted; otherwise finishes the message the first time
// and returns 1, leaving the digest in ctx->digest.
int32_t Sha1_Result(Sha1Context* ctx);

// Writes the 40 lower-case hexadecimal digits (H0..H4, eight per word, most
// significant first) and a terminating zero into out (at least 41 bytes).
void Sha1_HexInto(const Sha1Context* ctx, char out[41]);
// The same text in a new 45-byte block from the memory manager; the caller frees it.
char* Sha1_HexText(const Sha1Context* ctx);
