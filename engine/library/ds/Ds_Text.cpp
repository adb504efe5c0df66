// Value records of the data-structure text form and the hexadecimal text.
#include "library/ds/Ds_Text.h"

#include <cstring>

#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

// Arrays inside arrays deeper than this are refused when read: each level
// costs only a few bytes of text, and the reader recurses per level.
constexpr int kMaxArrayDepth = 64;

int64_t BytesLeft(const CStream* s)
{
    const int64_t left = s->GetSize() - s->GetPosition();
    return left > 0 ? left : 0;
}

// A 32-bit length followed by that many bytes; false when the length is
// negative or larger than what is left. Past the end the length reads 0.
bool ReadText(CStream* s, RValue* out)
{
    const int32_t length = s->ReadInt32();
    if (length < 0 || length > BytesLeft(s)) return false;
    StringRef* rec = StringRef_CreateLength(uint32_t(length));
    if (length > 0) s->ReadBytes(rec->m_text, length);
    StringRef_Seal(rec);
    out->flags = 0;
    out->kind = VALUE_STRING;
    out->pStr = rec;
    return true;
}

void WriteText(CStream* s, const RValue* v)
{
    const char* text = RValue_GetStringText(v);
    const int32_t length = text ? int32_t(v->pStr->m_length) : 0;
    s->WriteInt32(length);
    if (length > 0) s->WriteBytes(text, length);
}

bool ReadValue(RValue* v, CStream* s, DsValueLayout layout, int depth);

// Rows of value records (row count, then per row its length and values).
bool ReadArray(RValue* v, CStream* s, DsValueLayout layout, int depth)
{
    if (depth >= kMaxArrayDepth) return false;
    const int32_t rows = s->ReadInt32();
    // Every row takes at least its 4-byte length.
    if (rows < 0 || int64_t(rows) * 4 > BytesLeft(s)) return false;
    RValue_SetUndefined(v);
    v->kind = VALUE_ARRAY;
    v->pArr = ArrayRef_Create(v);
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t length = s->ReadInt32();
        if (!DsStream_CountFits(s, length, layout)) return false;
        if (length == 0) {
            // An empty row still counts: make the row exist, then empty it.
            RValue* slot = RValue_ArraySlotForWrite2D(v, i, 0);
            if (!slot) return false;
            ArrayRow& row = v->pArr->m_rows[i];
            RValue_Release(&row.items[0]);
            row.length = 0;
            continue;
        }
        if (!RValue_ArraySlotForWrite2D(v, i, length - 1)) return false;
        for (int32_t j = 0; j < length; ++j) {
            // Read in place: the element is the nested array's owner.
            if (!ReadValue(&v->pArr->m_rows[i].items[j], s, layout, depth + 1)) return false;
        }
    }
    return true;
}

bool ReadValue(RValue* v, CStream* s, DsValueLayout layout, int depth)
{
    RValue_Release(v);
    const int32_t kind = s->ReadInt32();
    switch (layout) {
    case eDsLayout_Legacy: {
        const double d = s->ReadDouble();
        RValue text;
        RValue_SetUndefined(&text);
        if (!ReadText(s, &text)) return false;
        if (kind == VALUE_STRING) {
            *v = text;
        } else {
            RValue_Free(&text);
            RValue_InitReal(v, d);
        }
        return true;
    }
    case eDsLayout_Earlier:
        switch (kind) {
        case VALUE_REAL: RValue_InitReal(v, s->ReadDouble()); return true;
        case VALUE_STRING: return ReadText(s, v);
        case VALUE_ARRAY: {
            const bool ok = ReadArray(v, s, layout, depth);
            if (!ok) RValue_Release(v);
            return ok;
        }
        default:
            // The kind with a zero payload.
            v->v64 = 0;
            v->flags = 0;
            v->kind = uint32_t(kind) & MASK_KIND_RVALUE;
            return true;
        }
    case eDsLayout_Current:
        switch (kind) {
        case VALUE_REAL: RValue_InitReal(v, s->ReadDouble()); return true;
        case VALUE_BOOL:
            RValue_InitReal(v, s->ReadDouble());
            v->kind = VALUE_BOOL;
            return true;
        case VALUE_STRING: return ReadText(s, v);
        case VALUE_ARRAY: {
            const bool ok = ReadArray(v, s, layout, depth);
            if (!ok) RValue_Release(v);
            return ok;
        }
        case VALUE_PTR:
            // Only the low 32 bits of the written pointer are kept.
            RValue_InitPtr(v, reinterpret_cast<void*>(uintptr_t(uint32_t(s->ReadInt64()))));
            return true;
        case VALUE_UNDEFINED: return true;
        case VALUE_INT32: RValue_InitInt32(v, s->ReadInt32()); return true;
        case VALUE_INT64: RValue_InitInt64(v, s->ReadInt64()); return true;
        default:
            g_DebugConsole->Output("Attempting to ReadValue for unsupported type %d\n", kind);
            return true;
        }
    }
    return true;
}

}  // namespace

void DsStream_WriteValue(CStream* s, const RValue* v)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    s->WriteInt32(int32_t(kind));
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: s->WriteDouble(v->val); break;
    case VALUE_STRING: WriteText(s, v); break;
    case VALUE_ARRAY: {
        const ArrayRef* a = v->pArr;
        const int32_t rows = a ? a->m_rowCount : 0;
        s->WriteInt32(rows);
        for (int32_t i = 0; i < rows; ++i) {
            const ArrayRow& row = a->m_rows[i];
            s->WriteInt32(row.length);
            for (int32_t j = 0; j < row.length; ++j) DsStream_WriteValue(s, &row.items[j]);
        }
        break;
    }
    case VALUE_PTR: s->WriteInt64(int64_t(intptr_t(v->ptr))); break;
    case VALUE_UNDEFINED: break;
    case VALUE_INT32: s->WriteInt32(v->v32); break;
    case VALUE_INT64: s->WriteInt64(v->v64); break;
    default:
        g_DebugConsole->Output("Attempting to WriteValue for unsupported type %d\n", int32_t(v->kind));
        break;
    }
}

bool DsStream_ReadValue(RValue* value, CStream* stream, DsValueLayout layout)
{
    return ReadValue(value, stream, layout, 0);
}

bool DsStream_CountFits(const CStream* stream, int64_t count, DsValueLayout layout)
{
    // Smallest records: a kind alone (current, earlier); kind, double and a
    // string length (legacy).
    const int64_t smallest = layout == eDsLayout_Legacy ? 16 : 4;
    return count >= 0 && count <= BytesLeft(stream) / smallest;
}

char* DsStream_ToText(const CStream* stream)
{
    char* text = nullptr;
    stream->ToHexText(&text);
    if (!text) {
        text = static_cast<char*>(LX_ALLOC(1));
    }
    return text;
}

void DsStream_FromText(CStream* stream, const char* text) { stream->FromHexText(text); }

void DsStream_ReportDamaged(const char* kind)
{
    g_DebugConsole->Output("ds_%s_read: the text does not hold what its counts claim; the %s is left empty\n", kind,
                           kind);
}
