#pragma once
// MD5 message digest (RFC 1321): start, feed bytes, finish.
#include <cstddef>
#include <cstdint>

struct Md5Context {
    uint32_t bitCount[2];  // message bits fed so far, low word then high word
    uint32_t state[4];     // A, B, C, D
    uint8_t block[64];     // bytes collected for the next block
    uint8_t digest[16];    // filled by Md5_Final
};

void Md5_Init(Md5Context* ctx);
void Md5_Update(Md5Context* ctx, const void* bytes, size_t length);
// Pads the message, appends its bit count and stores the digest in ctx->digest.
void Md5_Final(Md5Context* ctx);

// Writes the 32 lower-case hexadecimal digits of a finished context and a
// terminating zero into out (33 bytes).
void Md5_HexInto(const Md5Context* ctx, char out[33]);
// The same text in a new 33-byte block from the memory manager; the caller frees it.
char* Md5_HexText(const Md5Context* ctx);
