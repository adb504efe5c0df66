#include "runtime/RValue.h"

#include <algorithm>
#include <cstring>

#include "runtime/object/JS_Object.h"
#include "runtime/Array_Ref.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"

// ------------------------------------------------------------ StringRef

// Counts the code points (every byte but the continuation bytes 10xxxxxx)
// and notes whether the text is plain ASCII. Whole bodies of HTTP replies and
// files come through here, so sixteen bytes are taken at a time, each lane
// counting its continuation bytes (at most 255 blocks between two sums).
static void StringRef_Learn(StringRef* s)
{
    typedef uint8_t Bytes16 __attribute__((vector_size(16)));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s->m_text);
    const size_t n = p ? s->m_length : 0;
    Bytes16 highLanes = {};
    size_t continuations = 0, i = 0;
    while (n - i >= 16) {
        Bytes16 lanes = {};
        const size_t blocks = std::min<size_t>((n - i) / 16, 255);
        for (size_t b = 0; b < blocks; ++b, i += 16) {
            Bytes16 v;
            memcpy(&v, p + i, 16);
            highLanes |= v;
            // A true comparison is all ones in its lane: subtracting adds 1.
            lanes -= reinterpret_cast<Bytes16>((v & 0xC0) == 0x80);
        }
        for (int k = 0; k < 16; ++k) continuations += lanes[k];
    }
    unsigned high = 0;
    for (int k = 0; k < 16; ++k) high |= highLanes[k];
    for (; i < n; ++i) {
        high |= p[i];
        continuations += (p[i] & 0xC0) == 0x80;
    }
    s->m_charLength = static_cast<int32_t>(n - continuations);
    s->m_isAscii = (high & 0x80) == 0;
}

static StringRef* StringRef_NewRecord()
{
    StringRef* s = static_cast<StringRef*>(LX_ALLOC(sizeof(StringRef)));
    s->m_text = nullptr;
    s->m_refCount.store(1, std::memory_order_relaxed);
    s->m_length = 0;
    s->m_charLength = 0;
    s->m_isAscii = true;
    return s;
}

StringRef* StringRef_CreateCopyN(const char* text, size_t length)
{
    StringRef* s = StringRef_NewRecord();
    if (text) {
        MemoryManager::PushTag("string copy");
        char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(length + 1));
        MemoryManager::PopTag();
        memcpy(copy, text, length);
        copy[length] = 0;
        s->m_text = copy;
        s->m_length = static_cast<uint32_t>(length);
        StringRef_Learn(s);
    }
    return s;
}

StringRef* StringRef_CreateCopy(const char* text)
{
    return StringRef_CreateCopyN(text, text ? strlen(text) : 0);
}

StringRef* StringRef_CreateLength(uint32_t length)
{
    StringRef* s = StringRef_NewRecord();
    MemoryManager::PushTag("string copy");
    s->m_text = static_cast<char*>(LX_ALLOC(static_cast<size_t>(length) + 1));
    MemoryManager::PopTag();
    s->m_length = length;
    return s;
}

StringRef* StringRef_TakeText(char* owned, size_t length)
{
    StringRef* s = StringRef_NewRecord();
    s->m_text = owned;
    s->m_length = static_cast<uint32_t>(length);
    StringRef_Learn(s);
    return s;
}

void StringRef_Seal(StringRef* s)
{
    if (s) StringRef_Learn(s);
}

void StringRef_Destroy(StringRef* s)
{
    // A text that starts right after its record shares the record's block
    // (no other block can begin inside it) and goes with the record.
    if (s->m_text != reinterpret_cast<char*>(s + 1)) LX_FREE(s->m_text);
    s->m_text = nullptr;
    s->m_length = 0;
    LX_FREE(s);
}

void StringRef::Release()
{
    if (lx_refcount::Dec(m_refCount) == 0) StringRef_Destroy(this);
}

void StringRef_Unref(StringRef* s)
{
    if (s) s->Release();
}

// ------------------------------------------------------------ release and copy

void RValue_FreeContent(RValue* v)
{
    switch (v->kind & MASK_KIND_RVALUE) {
    case VALUE_STRING:
        if (v->pStr) v->pStr->Release();
        v->pStr = nullptr;
        break;
    case VALUE_ARRAY:
        if (v->pArr && ArrayRef_Release(v->pArr, v)) v->pArr = nullptr;
        break;
    case VALUE_PTR:
        if ((v->flags & RVALUE_FLAG_OWNS_PTR) && v->ptr) delete static_cast<COwnedObject*>(v->ptr);
        break;
    default:  // vec3 and the kinds without content
        break;
    }
}

void RValue_CopyArrayRef(RValue* dest, const RValue* src)
{
    ArrayRef* a = src->pArr;
    dest->pArr = a;
    if (a) {
        a->Inc();
        if (a->m_owner.load(std::memory_order_relaxed) == nullptr)
            a->m_owner.store(const_cast<RValue*>(src), std::memory_order_relaxed);
    }
}

void RValue_CopyObject(RValue* dest, const RValue* src)
{
    dest->pObj = src->pObj;
    if (src->pObj) GC_WriteBarrier(GC_ContextTop(), src->pObj);
}

RValue* RValue_Assign(RValue* dest, const RValue* src)
{
    if (dest == src) return dest;
    const RValue s = *src;
    const uint32_t kind = s.kind & MASK_KIND_RVALUE;
    // Take the new reference before releasing the destination: the
    // destination may be the last holder of the container that holds the
    // source's string or array.
    if (kind == VALUE_STRING && s.pStr) s.pStr->Inc();
    if (kind == VALUE_ARRAY && s.pArr) s.pArr->Inc();
    RValue_Free(dest);
    dest->kind = s.kind;
    dest->flags = s.flags;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT64:
    case VALUE_PTR:
        dest->v64 = s.v64;
        break;
    case VALUE_STRING:
        dest->pStr = s.pStr;
        break;
    case VALUE_ARRAY:
        dest->pArr = s.pArr;
        if (s.pArr && s.pArr->m_owner.load(std::memory_order_relaxed) == nullptr)
            s.pArr->m_owner.store(const_cast<RValue*>(src), std::memory_order_relaxed);
        break;
    case VALUE_INT32:
    case VALUE_ITERATOR:
        dest->v64 = static_cast<uint32_t>(s.v32);
        break;
    case VALUE_OBJECT:
        dest->pObj = s.pObj;
        if (s.pObj) GC_WriteBarrier(GC_ContextTop(), s.pObj);
        break;
    default:  // copy class 6: the destination's payload stays as it was
        break;
    }
    return dest;
}

// ------------------------------------------------------------ strings

RValue* RValue_InitString(RValue* v, const char* text)
{
    v->pStr = StringRef_CreateCopy(text);
    v->kind = VALUE_STRING;
    return v;
}

void RValue_SetString(RValue* v, const char* text)
{
    RValue_Free(v);
    v->flags = 0;
    v->kind = VALUE_UNDEFINED;
    RValue_InitString(v, text);
}

void RValue_SetStringRecord(RValue* v, StringRef* record)
{
    if (record) record->Inc();
    RValue_Free(v);
    v->flags = 0;
    v->pStr = record;
    v->kind = VALUE_STRING;
}

// ------------------------------------------------------------ kind names

const char* RValue_KindNameOf(uint32_t kind)
{
    switch (kind & MASK_KIND_RVALUE) {
    case VALUE_REAL: return "number";
    case VALUE_STRING: return "string";
    case VALUE_ARRAY: return "array";
    case VALUE_PTR: return "ptr";
    case VALUE_VEC3: return "vec3";
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_OBJECT: return "object";
    case VALUE_INT32: return "int32";
    case VALUE_VEC4: return "vec4";
    case VALUE_VEC44: return "vec44";
    case VALUE_INT64: return "int64";
    case VALUE_ACCESSOR: return "accessor";
    case VALUE_NULL: return "null";
    case VALUE_BOOL: return "bool";
    case VALUE_ITERATOR: return "iterator";
    default: return "unknown";
    }
}

const char* RValue_KindName(const RValue* v)
{
    if ((v->kind & MASK_KIND_RVALUE) == VALUE_OBJECT && v->pObj && Object_IsMethod(v->pObj)) return "method";
    return RValue_KindNameOf(v->kind);
}

// ------------------------------------------------------------ operands

const uint8_t* RValue_FromOperand(RValue* dest, int dataType, const uint8_t* operand)
{
    switch (dataType) {
    case 0: {
        double d;
        memcpy(&d, operand, 8);
        dest->val = d;
        dest->kind = VALUE_REAL;
        return operand + 8;
    }
    case 1: {
        float f;
        memcpy(&f, operand, 4);
        dest->val = f;
        dest->kind = VALUE_REAL;
        return operand + 4;
    }
    case 2: {
        int32_t i;
        memcpy(&i, operand, 4);
        dest->val = i;
        dest->kind = VALUE_REAL;
        return operand + 4;
    }
    case 3: {
        int64_t l;
        memcpy(&l, operand, 8);
        dest->val = static_cast<double>(l);
        dest->kind = VALUE_REAL;
        return operand + 8;
    }
    case 4: {
        int32_t b;
        memcpy(&b, operand, 4);
        dest->val = b;
        dest->kind = VALUE_BOOL;
        return operand + 4;
    }
    case 5:
        memcpy(static_cast<void*>(dest), operand, sizeof(RValue));
        return operand + sizeof(RValue);
    case 6: {
        StringRef* s;
        memcpy(&s, operand, sizeof s);
        dest->pStr = s;
        dest->kind = VALUE_STRING;
        return operand + sizeof s;
    }
    case 9:
        dest->v64 = 0;
        dest->kind = VALUE_UNDEFINED;
        return operand;
    default:
        return operand;
    }
}

TRObjectBase* RValue_NewStruct(RValue* v)
{
    TRObjectBase* o = TRObjectBase_Allocate(g_InstanceNames.size, VALUE_UNSET, false);
    v->v64 = 0;
    v->pObj = o;
    v->flags = 0;
    v->kind = VALUE_OBJECT;
    return o;
}

TRObjectBase* RValue_NewMethod(RValue* v)
{
    ObjectBase_NewMethod(v, nullptr);
    return v->pObj;
}
