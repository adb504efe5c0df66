// Arbitrary bytes as the contents of a buffer of any kind and alignment, read
// back by typed reads, peeks, seeks, digests, copies, inflation and the binary
// form of values, with a few writes between them.
//
// Input: byte 0 kind, byte 1 alignment, byte 2 operation count, then three
// bytes per operation, then the buffer's contents.
#include <cstdint>
#include <cstring>

#include "library/buffer/Buffer_Fast.h"
#include "library/buffer/Buffer_Standard.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_Binary.h"

namespace {

IBuffer* MakeBuffer(int32_t size, int32_t kind, int32_t alignment)
{
    if (kind == eBuffer_Fast) return new Buffer_Fast(size, alignment);
    return new Buffer_Standard(size, kind, alignment);
}

// Offsets stay near the contents so that grow buffers stay small.
int32_t SmallOffset(uint8_t b)
{
    return ((int32_t)(int8_t)b) * 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 20)) return 0;
    const int32_t kind = data[0] % 5;
    const int32_t alignment = 1 << (data[1] % 8);
    size_t ops = data[2] % 48;
    size_t at = 3;
    if (ops * 3 > size - at) ops = (size - at) / 3;
    const uint8_t* op = data + at;
    at += ops * 3;
    const int32_t length = (int32_t)(size - at);

    IBuffer* b = MakeBuffer(length, kind, alignment);
    if (length > 0) std::memcpy(b->m_pData, data + at, (size_t)length);

    // The whole contents as one zlib stream.
    int32_t inflated = 0;
    if (uint8_t* out = b->Decompress(&inflated)) LX_FREE(out);

    RValue v;
    RValue_InitReal(&v, 0.0);
    for (size_t i = 0; i < ops; ++i, op += 3) {
        const uint8_t x = op[1], y = op[2];
        const int32_t type = x % 15;
        switch (op[0] % 14) {
        case 0:
        case 1:
            b->Read(type, &v);
            break;
        case 2:
            b->Seek(x % 4, SmallOffset(y));
            break;
        case 3:
            b->Peek(SmallOffset(y), type, &v);
            break;
        case 4: {
            uint8_t bytes[64];
            b->ReadBytes(bytes, 1, y % 64);
            break;
        }
        case 5:
            if (x & 1)
                b->Md5(&v, SmallOffset(y), (x >> 1) - 8);
            else
                b->Sha1(&v, SmallOffset(y), (x >> 1) - 8);
            break;
        case 6: {
            RValue value;
            RValue_ReadFromBuffer(&value, b);
            RValue_Free(&value);
            break;
        }
        case 7:
            b->Base64Encode(&v, SmallOffset(y), (x >> 1) - 8);
            break;
        case 8: {
            IBuffer* d = MakeBuffer(y % 32, x % 3, 1 << (y % 4));
            b->CopyTo(SmallOffset(x), (int8_t)y, d, SmallOffset(y));
            d->CopyTo(SmallOffset(y), (int8_t)x, b, SmallOffset(x));
            delete d;
            break;
        }
        case 9: {
            RValue n;
            RValue_InitReal(&n, (double)(int8_t)y * 1000.5);
            b->Poke(SmallOffset(y), type, &n);
            break;
        }
        case 10: {
            RValue n;
            RValue_InitReal(&n, (double)y);
            b->Fill(SmallOffset(x), (int8_t)y, type, &n);
            break;
        }
        case 11: {
            // Writes the value last read back: texts as texts, numbers as any type.
            int32_t t = type;
            if ((v.kind & MASK_KIND_RVALUE) == VALUE_STRING) t = (x & 1) ? eBuffer_String : eBuffer_Text;
            if (b->m_Position < 4096) b->Write(t, &v);
            break;
        }
        case 12: {
            int32_t packed = 0;
            uint8_t* z = b->Compress(SmallOffset(x), (int8_t)y, &packed);
            if (z) {
                IBuffer* zb = new Buffer_Standard();
                zb->WrapMemory(z, packed, eBuffer_Fixed, 1, true);
                int32_t back = 0;
                if (uint8_t* raw = zb->Decompress(&back)) LX_FREE(raw);
                delete zb;
            }
            break;
        }
        case 13:
            if (b->m_Type != eBuffer_Fast) b->Resize(b->m_Size + (int8_t)y);
            break;
        }
    }
    RValue_Free(&v);
    delete b;
    return 0;
}
