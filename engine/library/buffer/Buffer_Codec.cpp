// The bytes of a value in each buffer data type, both ways.
#include <bit>
#include <cstring>

#include "runtime/IBuffer.h"
#include "runtime/Args.h"
#include "runtime/Value_Convert.h"

namespace {

template <typename T>
inline void StoreLe(uint8_t* out, T v)
{
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < sizeof(T); ++i) out[i] = (uint8_t)((uint64_t)v >> (8 * i));
    } else {
        std::memcpy(out, &v, sizeof(T));
    }
}

template <typename T>
inline T LoadLe(const uint8_t* in)
{
    T v;
    if constexpr (std::endian::native == std::endian::big) {
        uint64_t u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u |= (uint64_t)in[i] << (8 * i);
        std::memcpy(&v, &u, sizeof(T));  // the low bytes on a little-endian view
    } else {
        std::memcpy(&v, in, sizeof(T));
    }
    return v;
}

}  // namespace

int32_t Buffer_TypeSize(int32_t type)
{
    switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
    case eBuffer_Bool:
        return 1;
    case eBuffer_U16:
    case eBuffer_S16:
    case eBuffer_F16:
        return 2;
    case eBuffer_U32:
    case eBuffer_S32:
    case eBuffer_F32:
        return 4;
    case eBuffer_F64:
    case eBuffer_U64:
        return 8;
    default:
        return 0;
    }
}

int32_t Buffer_FormValue(int32_t type, const RValue* value, BufferValueBytes* out)
{
    uint8_t* b = out->inlineBytes;
    out->bytes = b;
    out->width = Buffer_TypeSize(type);
    switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
        b[0] = (uint8_t)Arg_GetInt32(value, 0);
        return 0;
    case eBuffer_U16:
        StoreLe<uint16_t>(b, (uint16_t)Arg_GetUInt32(value, 0));
        return 0;
    case eBuffer_S16:
        StoreLe<uint16_t>(b, (uint16_t)Arg_GetInt32(value, 0));
        return 0;
    case eBuffer_U32:
        StoreLe<uint32_t>(b, Arg_GetUInt32(value, 0));
        return 0;
    case eBuffer_S32:
        StoreLe<int32_t>(b, Arg_GetInt32(value, 0));
        return 0;
    case eBuffer_F32:
        StoreLe<float>(b, Arg_GetFloat(value, 0));
        return 0;
    case eBuffer_F64:
        StoreLe<double>(b, Arg_GetReal(value, 0));
        return 0;
    case eBuffer_Bool:
        b[0] = Arg_GetBool(value, 0) ? 1 : 0;
        return 0;
    case eBuffer_U64:
        StoreLe<int64_t>(b, RValue_GetInt64(value));
        return 0;
    case eBuffer_String:
    case eBuffer_Text: {
        const char* text = Arg_GetString(value, 0);
        if (!text) return -1;
        const size_t length = std::strlen(text) + (type == eBuffer_String ? 1 : 0);
        if (length > (size_t)BUFFER_MAX_SIZE) return -1;
        out->bytes = reinterpret_cast<const uint8_t*>(text);
        out->width = (int32_t)length;
        return 0;
    }
    default:  // buffer_f16 and numbers that are no data type
        out->width = 0;
        return -1;
    }
}

bool Buffer_DecodeValue(int32_t type, const uint8_t* bytes, RValue* out)
{
    RValue_Free(out);
    switch (type) {
    case eBuffer_U8:
        RValue_InitInt32(out, bytes[0]);
        return true;
    case eBuffer_S8:
        RValue_InitInt32(out, (int8_t)bytes[0]);
        return true;
    case eBuffer_U16:
        RValue_InitInt32(out, LoadLe<uint16_t>(bytes));
        return true;
    case eBuffer_S16:
        RValue_InitInt32(out, LoadLe<int16_t>(bytes));
        return true;
    case eBuffer_U32:
        RValue_InitInt64(out, LoadLe<uint32_t>(bytes));
        return true;
    case eBuffer_S32:
        RValue_InitInt32(out, LoadLe<int32_t>(bytes));
        return true;
    case eBuffer_F32:
        RValue_InitReal(out, LoadLe<float>(bytes));
        return true;
    case eBuffer_F64:
        RValue_InitReal(out, LoadLe<double>(bytes));
        return true;
    case eBuffer_Bool:
        RValue_InitInt32(out, bytes[0]);
        return true;
    case eBuffer_U64:
        RValue_InitInt64(out, LoadLe<int64_t>(bytes));
        return true;
    default:
        RValue_InitReal(out, 0.0);
        return false;
    }
}
