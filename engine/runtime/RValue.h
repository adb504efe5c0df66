#pragma once
// The one value type of the scripting layer: every variable slot, array
// element, data-structure cell, stack item, built-in argument and result.
// Copy, release and assignment follow one set of rules for the whole program
// (the compiled game code uses the same operations).
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/Platform_Threads.h"

class TRObjectBase;
struct ArrayRef;
struct StringRef;
struct RValue;

// Kinds (low 24 bits of the kind word; the top 8 bits are not part of it).
enum RValueKind : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_VEC44 = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_UNSET = 0x00FFFFFF,
};
constexpr uint32_t MASK_KIND_RVALUE = 0x00FFFFFF;

// Flags word of a ptr value: the value owns the pointed object.
constexpr uint32_t RVALUE_FLAG_OWNS_PTR = 8;
// Property attributes of a plain writable, enumerable, configurable slot.
constexpr uint32_t RVALUE_FLAGS_PLAIN_PROPERTY = 7;

// A ptr value with RVALUE_FLAG_OWNS_PTR points at an object of this shape and
// deletes it through its virtual destructor on release.
class COwnedObject {
public:
    virtual ~COwnedObject() = default;
};

struct RValue {
    union {
        double val;
        int64_t v64;
        int32_t v32;
        void* ptr;
        StringRef* pStr;
        ArrayRef* pArr;
        TRObjectBase* pObj;
    };
    uint32_t flags;
    uint32_t kind;

    uint32_t Kind() const { return kind & MASK_KIND_RVALUE; }
};
static_assert(sizeof(RValue) == 16, "RValue is a 16-byte record");
static_assert(offsetof(RValue, flags) == 8 && offsetof(RValue, kind) == 12, "RValue field order");

// ------------------------------------------------------------ reference counts
// Counts are atomic so that the collector's release thread may drop references
// while the main thread copies values. While the process has one thread the
// count is changed with plain loads and stores (no locked instruction); once a
// second thread has existed every change is a read-modify-write.
namespace lx_refcount {
inline bool SingleThreaded() { return Threads_SingleThreaded(); }
inline void Inc(std::atomic<int32_t>& c)
{
    if (SingleThreaded())
        c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    else
        c.fetch_add(1, std::memory_order_relaxed);
}
// Drops one reference and answers the count left.
inline int32_t Dec(std::atomic<int32_t>& c)
{
    if (SingleThreaded()) {
        int32_t n = c.load(std::memory_order_relaxed) - 1;
        c.store(n, std::memory_order_relaxed);
        return n;
    }
    return c.fetch_sub(1, std::memory_order_acq_rel) - 1;
}
}  // namespace lx_refcount

// The counted string of a string value.
struct StringRef {
    char* m_text;                    // NUL-terminated UTF-8, owned; may be null
    std::atomic<int32_t> m_refCount;  // 1 when made
    uint32_t m_length;               // bytes without the terminator (0 for null)
    // Learnt once when the record is made, for the character-position built-ins.
    int32_t m_charLength;            // code points (UTF-8 lead bytes)
    bool m_isAscii;                  // every byte below 0x80

    // Drops one reference; at zero frees the text and the record.
    void Release();
    void Inc() { lx_refcount::Inc(m_refCount); }
};

// New record holding a copy of the text (null text: null text, length 0), count 1.
StringRef* StringRef_CreateCopy(const char* text);
// New record holding a copy of the first `length` bytes of `text`, count 1.
StringRef* StringRef_CreateCopyN(const char* text, size_t length);
// New record with a cleared text area of length + 1 bytes, count 1. The caller
// fills the text and then calls StringRef_Seal to learn its character facts.
StringRef* StringRef_CreateLength(uint32_t length);
// New record that takes over `owned` (a block of the memory manager holding
// `length` bytes and a terminator), count 1: the text is not copied.
StringRef* StringRef_TakeText(char* owned, size_t length);
void StringRef_Seal(StringRef* s);
// Frees the text and the record (the count has reached zero).
void StringRef_Destroy(StringRef* s);
// Release that accepts null.
void StringRef_Unref(StringRef* s);

// ------------------------------------------------------------ core operations
// Releases the content of kinds string, array, ptr (owned) and vec3.
void RValue_FreeContent(RValue* v);
// Array part of a copy (copy class 2): reference and owner.
void RValue_CopyArrayRef(RValue* dest, const RValue* src);
void RValue_CopyObject(RValue* dest, const RValue* src);

// Releases the value's content by the release rule; the caller marks the value
// undefined when it keeps using it.
inline void RValue_Free(RValue* v)
{
    const uint32_t kind = v->kind & MASK_KIND_RVALUE;
    if (kind == VALUE_STRING) {  // the common case, kept inline
        StringRef* s = v->pStr;
        if (s) {
            if (lx_refcount::Dec(s->m_refCount) == 0) StringRef_Destroy(s);
            v->pStr = nullptr;
        }
        return;
    }
    if (((kind - 1) & MASK_KIND_RVALUE) < 4) RValue_FreeContent(v);
}

inline void RValue_SetUndefined(RValue* v)
{
    v->v64 = 0;
    v->flags = 0;
    v->kind = VALUE_UNDEFINED;
}

// Releases the value and leaves it undefined.
inline void RValue_Release(RValue* v)
{
    RValue_Free(v);
    RValue_SetUndefined(v);
}

inline void RValue_InitUnset(RValue* v)
{
    v->v64 = 0;
    v->flags = 0;
    v->kind = VALUE_UNSET;
}

// Copies kind and flags, then the payload by the copy class of the source's
// kind. The destination holds nothing yet (its old content is not released).
inline void RValue_Copy(RValue* dest, const RValue* src)
{
    dest->kind = src->kind;
    dest->flags = src->flags;
    dest->v64 = 0;
    switch (src->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT64:
        dest->v64 = src->v64;
        break;
    case VALUE_STRING:
        dest->pStr = src->pStr;
        if (src->pStr) src->pStr->Inc();
        break;
    case VALUE_ARRAY:
        RValue_CopyArrayRef(dest, src);
        break;
    case VALUE_PTR:
        dest->ptr = src->ptr;  // all 8 bytes of a pointer
        break;
    case VALUE_INT32:
    case VALUE_ITERATOR:
        dest->v64 = static_cast<uint32_t>(src->v32);
        break;
    case VALUE_OBJECT:
        RValue_CopyObject(dest, src);
        break;
    default:  // vec3, undefined, vec4, vec44, accessor, null: nothing of the payload
        break;
    }
}

// Assignment with release of the old content; self-assignment does nothing.
RValue* RValue_Assign(RValue* dest, const RValue* src);

// The whole-value assignment of a number (real, bool, int64) over a value
// with nothing to release, done in place: the common variable read and write.
// False, with nothing done, for every other pair (the caller takes the
// general path).
inline bool RValue_TryAssignNumber(RValue* dest, const RValue* src)
{
    constexpr uint32_t numberKinds = (1u << VALUE_REAL) | (1u << VALUE_BOOL) | (1u << VALUE_INT64);
    const uint32_t kindWord = src->kind;
    const uint32_t kind = kindWord & MASK_KIND_RVALUE;
    // A real, by far the most common, in one test; bool and int64 after it.
    if (kind != VALUE_REAL) [[unlikely]] {
        if (kind >= 32 || ((numberKinds >> kind) & 1u) == 0) return false;
    }
    // The kinds RValue_Free releases: string, array, ptr, vec3.
    if ((((dest->kind & MASK_KIND_RVALUE) - 1) & MASK_KIND_RVALUE) < 4) return false;
    const int64_t payload = src->v64;
    const uint32_t flags = src->flags;
    dest->v64 = payload;
    dest->flags = flags;
    dest->kind = kindWord;
    return true;
}

// ------------------------------------------------------------ constructors
inline void RValue_InitReal(RValue* v, double d)
{
    v->val = d;
    v->flags = 0;
    v->kind = VALUE_REAL;
}
inline void RValue_InitBool(RValue* v, bool b)
{
    v->val = b ? 1.0 : 0.0;
    v->flags = 0;
    v->kind = VALUE_BOOL;
}
inline void RValue_InitInt32(RValue* v, int32_t i)
{
    v->v64 = static_cast<uint32_t>(i);
    v->flags = 0;
    v->kind = VALUE_INT32;
}
inline void RValue_InitInt64(RValue* v, int64_t i)
{
    v->v64 = i;
    v->flags = 0;
    v->kind = VALUE_INT64;
}
inline void RValue_InitPtr(RValue* v, void* p, uint32_t flags = 0)
{
    v->ptr = p;
    v->flags = flags;
    v->kind = VALUE_PTR;
}

// New StringRef holding a copy of the text (count 1); kind string. The flags
// word is not touched. The value holds nothing yet.
RValue* RValue_InitString(RValue* v, const char* text);
// Releases the value, clears the flags, then as RValue_InitString.
void RValue_SetString(RValue* v, const char* text);
// Releases the value and makes it a string value sharing the record's text
// (one more reference of the record).
void RValue_SetStringRecord(RValue* v, StringRef* record);
// The text of a string value; null for other kinds or an empty reference.
inline const char* RValue_GetStringText(const RValue* v)
{
    if ((v->kind & MASK_KIND_RVALUE) != VALUE_STRING || v->pStr == nullptr) return nullptr;
    return v->pStr->m_text;
}

// Makes the value (whose old content is not released) an object value
// holding a new plain script object / a new method object, with as many
// slots as the game has instance variables; answers the object.
TRObjectBase* RValue_NewStruct(RValue* v);
TRObjectBase* RValue_NewMethod(RValue* v);

// Printed name of the value's kind ("number", "string", ..., "unknown").
const char* RValue_KindName(const RValue* v);
// Name of a bare kind number (objects print "object").
const char* RValue_KindNameOf(uint32_t kind);

// Decodes a typed byte-code operand into the value; answers the address just
// after the operand's bytes. A string operand is a StringRef pointer (8 bytes
// on a 64-bit build) whose reference passes to the value.
const uint8_t* RValue_FromOperand(RValue* dest, int dataType, const uint8_t* operand);
