#pragma once
// The typed writes and reads of saved games: every value through the
// buffer's typed write and read. The reader remembers the first failure, so a
// record is read whole and checked once; counts are checked against the
// bytes left before anything is made for them.
#include <cstdint>

#include "runtime/IBuffer.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"

struct SaveWriter {
    IBuffer* b;
    bool ok = true;  // false from the first write the buffer refused

    void Put(int32_t type, double d)
    {
        RValue v;
        RValue_InitReal(&v, d);
        if (ok && b->Write(type, &v) != 0) ok = false;
    }
    void S32(int32_t i) { Put(eBuffer_S32, i); }
    void U32(uint32_t u) { Put(eBuffer_U32, u); }
    void F32(float f) { Put(eBuffer_F32, f); }
    void F64(double d) { Put(eBuffer_F64, d); }
    void Text(const char* text) { b->WriteString(text); }
};

struct SaveReader {
    IBuffer* b;
    bool ok = true;

    double Get(int32_t type)
    {
        if (!ok) return 0;
        RValue v;
        RValue_SetUndefined(&v);
        if (b->Read(type, &v) != 0) ok = false;
        const double d = ok ? RValue_GetReal(&v) : 0;
        RValue_Release(&v);
        return d;
    }
    int32_t S32() { return Value_TruncToInt32(Get(eBuffer_S32)); }
    uint32_t U32() { return static_cast<uint32_t>(Value_TruncToInt64(Get(eBuffer_U32))); }
    float F32() { return static_cast<float>(Get(eBuffer_F32)); }
    double F64() { return Get(eBuffer_F64); }
    bool Flag() { return S32() != 0; }
    // A text as a new block of the memory manager (null after a failure).
    char* Text()
    {
        if (!ok) return nullptr;
        if (Remaining() < 1) {
            ok = false;
            return nullptr;
        }
        char* t = b->ReadString();
        if (!t) ok = false;
        return t;
    }
    int64_t Remaining() const { return b->m_Size > b->m_Position ? int64_t(b->m_Size) - b->m_Position : 0; }
    // A count of records of at least `minBytes` each; a negative count or one
    // the bytes left cannot hold fails.
    int32_t Count(int64_t minBytes)
    {
        const int32_t n = S32();
        if (ok && (n < 0 || int64_t(n) * minBytes > Remaining())) ok = false;
        return ok ? n : 0;
    }
};
