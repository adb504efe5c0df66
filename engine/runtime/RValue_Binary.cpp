#include "runtime/RValue_Binary.h"

#include "runtime/IBuffer.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Value_Convert.h"

namespace {
// Deepest nesting of arrays accepted when reading: far beyond any saved
// value, well inside the thread's stack.
constexpr int kMaxReadDepth = 4096;
// Smallest encoding of an element (its kind) and of a row (its length).
constexpr int64_t kMinElementBytes = 4;
constexpr int64_t kMinRowBytes = 4;

struct WriteVisit {
    const ArrayRef* array;
    const WriteVisit* up;
};

bool WriteInt32(IBuffer* b, int32_t v)
{
    RValue t;
    RValue_InitInt32(&t, v);
    return b->Write(eBuffer_S32, &t) == 0;
}

bool WriteU64(IBuffer* b, int64_t v)
{
    RValue t;
    RValue_InitInt64(&t, v);
    return b->Write(eBuffer_U64, &t) == 0;
}

bool WriteF64(IBuffer* b, double v)
{
    RValue t;
    RValue_InitReal(&t, v);
    return b->Write(eBuffer_F64, &t) == 0;
}

bool WriteValue(const RValue* v, IBuffer* b, const WriteVisit* visiting)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    if (!WriteInt32(b, static_cast<int32_t>(kind))) return false;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return WriteF64(b, v->val);
    case VALUE_STRING:
        return b->WriteString(v->pStr ? v->pStr->m_text : nullptr) == 0;
    case VALUE_ARRAY: {
        const ArrayRef* a = v->pArr;
        for (const WriteVisit* w = visiting; w && a; w = w->up)
            if (w->array == a) a = nullptr;  // contains itself: no rows here
        if (!WriteInt32(b, a ? a->m_rowCount : 0)) return false;
        if (!a) return true;
        WriteVisit visit = {a, visiting};
        for (int32_t r = 0; r < a->m_rowCount; ++r) {
            const ArrayRow& row = a->m_rows[r];
            if (!WriteInt32(b, row.length)) return false;
            for (int32_t k = 0; k < row.length; ++k)
                if (!WriteValue(&row.items[k], b, &visit)) return false;
        }
        return true;
    }
    case VALUE_PTR:
        return WriteU64(b, static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr)));
    case VALUE_INT32:
        return WriteInt32(b, v->v32);
    case VALUE_INT64:
        return WriteU64(b, v->v64);
    default:
        return true;
    }
}

// ------------------------------------------------------------ reading

struct Reader {
    IBuffer* buffer;
    const char* damage = nullptr;  // first fault found

    bool Fail(const char* why)
    {
        if (!damage) damage = why;
        return false;
    }

    // Bytes between the position and the end of the buffer.
    int64_t Remaining()
    {
        int pos = buffer->Seek(eBuffer_SeekRelative, 0);
        int end = buffer->Seek(eBuffer_SeekEnd, 0);
        buffer->Seek(eBuffer_SeekStart, pos);
        return end > pos ? int64_t(end) - pos : 0;
    }

    bool ReadNumber(int type, RValue* out)
    {
        RValue_SetUndefined(out);
        if (buffer->Read(type, out) != 0) {
            RValue_Release(out);
            return Fail("the buffer ends inside a value");
        }
        const uint32_t k = out->kind & MASK_KIND_RVALUE;
        if (k != VALUE_REAL && k != VALUE_INT32 && k != VALUE_INT64) {
            RValue_Release(out);
            return Fail("unexpected data type");
        }
        return true;
    }

    bool ReadInt32(int32_t* v)
    {
        RValue t;
        if (!ReadNumber(eBuffer_S32, &t)) return false;
        const uint32_t k = t.kind & MASK_KIND_RVALUE;
        *v = k == VALUE_INT32 ? t.v32
                              : k == VALUE_INT64 ? int32_t(uint32_t(t.v64)) : Value_TruncToInt32(t.val);
        return true;
    }

    bool ReadInt64(int64_t* v)
    {
        RValue t;
        if (!ReadNumber(eBuffer_U64, &t)) return false;
        const uint32_t k = t.kind & MASK_KIND_RVALUE;
        *v = k == VALUE_INT64 ? t.v64 : k == VALUE_INT32 ? int64_t(t.v32) : Value_TruncToInt64(t.val);
        return true;
    }

    bool ReadReal(double* v)
    {
        RValue t;
        if (!ReadNumber(eBuffer_F64, &t)) return false;
        const uint32_t k = t.kind & MASK_KIND_RVALUE;
        *v = k == VALUE_REAL ? t.val : k == VALUE_INT32 ? double(t.v32) : double(t.v64);
        return true;
    }

    // A count that needs at least `unit` bytes per item must fit in what is left.
    bool CheckCount(int32_t count, int64_t unit)
    {
        if (count < 0) return Fail("negative count");
        if (int64_t(count) * unit > Remaining()) return Fail("count beyond the end of the buffer");
        return true;
    }

    bool ReadArray(RValue* v, int depth)
    {
        int32_t rows;
        if (!ReadInt32(&rows) || !CheckCount(rows, kMinRowBytes)) return false;
        ArrayRef* a = ArrayRef_Create(v);
        v->pArr = a;
        if (rows == 0) return true;
        a->m_rows = static_cast<ArrayRow*>(LX_ALLOC(size_t(rows) * sizeof(ArrayRow)));
        a->m_rowCount = rows;
        for (int32_t r = 0; r < rows; ++r) {
            int32_t length;
            if (!ReadInt32(&length) || !CheckCount(length, kMinElementBytes)) return false;
            if (length == 0) continue;
            // Cleared: elements not read yet are the number 0 and release safely.
            a->m_rows[r].items = static_cast<RValue*>(LX_ALLOC(size_t(length) * sizeof(RValue)));
            a->m_rows[r].length = length;
            for (int32_t k = 0; k < length; ++k)
                if (!ReadValue(&a->m_rows[r].items[k], depth + 1)) return false;
        }
        return true;
    }

    bool ReadValue(RValue* v, int depth)
    {
        v->v64 = 0;
        v->flags = 0;
        v->kind = VALUE_UNDEFINED;
        if (depth > kMaxReadDepth) return Fail("arrays nested too deeply");
        int32_t kind;
        if (!ReadInt32(&kind)) return false;
        v->kind = static_cast<uint32_t>(kind);
        if (static_cast<uint32_t>(kind) > VALUE_BOOL) return true;
        switch (kind) {
        case VALUE_REAL:
        case VALUE_BOOL:
            return ReadReal(&v->val);
        case VALUE_STRING: {
            char* text = buffer->ReadString();
            if (!text) {
                v->kind = VALUE_UNDEFINED;
                return Fail("the buffer ends inside a string");
            }
            v->pStr = StringRef_CreateCopy(text);
            LX_FREE(text);
            return true;
        }
        case VALUE_ARRAY:
            return ReadArray(v, depth);
        case VALUE_PTR: {
            int64_t p;
            if (!ReadInt64(&p)) return false;
            v->ptr = reinterpret_cast<void*>(static_cast<intptr_t>(p));
            return true;
        }
        case VALUE_INT32: {
            int32_t i;
            if (!ReadInt32(&i)) return false;
            v->v64 = static_cast<uint32_t>(i);
            return true;
        }
        case VALUE_INT64:
            return ReadInt64(&v->v64);
        default:
            return true;
        }
    }
};
}  // namespace

bool RValue_WriteToBuffer(const RValue* value, IBuffer* buffer)
{
    return WriteValue(value, buffer, nullptr);
}

bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer)
{
    Reader reader{buffer};
    if (reader.ReadValue(value, 0)) return true;
    RValue_Release(value);
    g_MainConsole->Output("Damaged value data in buffer: %s\n", reader.damage ? reader.damage : "read failed");
    return false;
}
