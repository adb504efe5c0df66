#include "library/digest/Digest_Sha1.h"

#include <bit>
#include <cstring>

#include "runtime/MemoryManager.h"

namespace {

void Sha1_ProcessBlock(Sha1Context* ctx)
{
    static const uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        const uint8_t* p = ctx->block + 4 * t;
        w[t] = (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
    }
    for (int t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = ctx->digest[0], b = ctx->digest[1], c = ctx->digest[2], d = ctx->digest[3],
             e = ctx->digest[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = K[0];
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = K[1];
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = K[2];
        } else {
            f = b ^ c ^ d;
            k = K[3];
        }
        const uint32_t temp = std::rotl(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = temp;
    }
    ctx->digest[0] += a;
    ctx->digest[1] += b;
    ctx->digest[2] += c;
    ctx->digest[3] += d;
    ctx->digest[4] += e;
    ctx->blockIndex = 0;
}

// Pads the collected bytes to a whole number of blocks ending in the 64-bit
// length, high word first, and processes them.
void Sha1_PadMessage(Sha1Context* ctx)
{
    if (ctx->blockIndex > 55) {
        ctx->block[ctx->blockIndex++] = 0x80;
        while (ctx->blockIndex < 64) ctx->block[ctx->blockIndex++] = 0;
        Sha1_ProcessBlock(ctx);
        while (ctx->blockIndex < 56) ctx->block[ctx->blockIndex++] = 0;
    } else {
        ctx->block[ctx->blockIndex++] = 0x80;
        while (ctx->blockIndex < 56) ctx->block[ctx->blockIndex++] = 0;
    }
    const uint32_t hi = ctx->lengthHigh, lo = ctx->lengthLow;
    ctx->block[56] = (uint8_t)(hi >> 24);
    ctx->block[57] = (uint8_t)(hi >> 16);
    ctx->block[58] = (uint8_t)(hi >> 8);
    ctx->block[59] = (uint8_t)hi;
    ctx->block[60] = (uint8_t)(lo >> 24);
    ctx->block[61] = (uint8_t)(lo >> 16);
    ctx->block[62] = (uint8_t)(lo >> 8);
    ctx->block[63] = (uint8_t)lo;
    Sha1_ProcessBlock(ctx);
}

}  // namespace

void Sha1_Reset(Sha1Context* ctx)
{
    ctx->lengthLow = ctx->lengthHigh = 0;
    ctx->blockIndex = 0;
    ctx->computed = 0;
    ctx->corrupted = 0;
    ctx->digest[0] = 0x67452301;
    ctx->digest[1] = 0xEFCDAB89;
    ctx->digest[2] = 0x98BADCFE;
    ctx->digest[3] = 0x10325476;
    ctx->digest[4] = 0xC3D2E1F0;
}

void Sha1_Input(Sha1Context* ctx, const void* bytes, size_t length)
{
    if (length == 0) return;
    if (ctx->computed || ctx->corrupted) {
        ctx->corrupted = 1;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    while (length--) {
        ctx->block[ctx->blockIndex++] = *in++;
        ctx->lengthLow += 8;
        if (ctx->lengthLow == 0) {
            ctx->lengthHigh++;
            if (ctx->lengthHigh == 0) {
                ctx->corrupted = 1;  // message too long
                return;
            }
        }
        if (ctx->blockIndex == 64) Sha1_ProcessBlock(ctx);
    }
}

int32_t Sha1_Result(Sha1Context* ctx)
{
    if (ctx->corrupted) return 0;
    if (!ctx->computed) {
        Sha1_PadMessage(ctx);
        std::memset(ctx->block, 0, sizeof ctx->block);  // the message is not kept
        ctx->lengthLow = ctx->lengthHigh = 0;
        ctx->computed = 1;
    }
    return 1;
}

void Sha1_HexInto(const Sha1Context* ctx, char out[41])
{
    static const char kHex[] = "0123456789abcdef";
    for (int w = 0; w < 5; ++w) {
        const uint32_t v = ctx->digest[w];
        for (int i = 0; i < 8; ++i) out[8 * w + i] = kHex[(v >> (28 - 4 * i)) & 15];
    }
    out[40] = 0;
}

char* Sha1_HexText(const Sha1Context* ctx)
{
    char* text = static_cast<char*>(LX_ALLOC(45));
    if (text) Sha1_HexInto(ctx, text);
    return text;
}
