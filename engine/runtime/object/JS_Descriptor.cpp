#include "runtime/object/JS_Descriptor.h"

#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Object.h"

namespace {

bool Present(const RValue& v) { return v.Kind() != VALUE_UNSET; }
bool IsUndefined(const RValue& v) { return v.Kind() == VALUE_UNDEFINED; }

// Stores a getter or setter into its side of an accessor pair.
void StoreSide(TRObjectBase* pair, int32_t side, const RValue& fn)
{
    if (IsUndefined(fn)) return;
    RValue* slot = pair->SlotByIndex(side);
    GC_PushContext(pair);
    JS_SetObjectValue(slot, fn.pObj);
    GC_PopContext();
    slot->kind = VALUE_ACCESSOR;
}

void Define(TRObjectBase* o, const char* name, const RValue& value)
{
    RValue d = value;
    d.flags = PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE;
    JS_DefineOwnPropertyByHook(o, name, &d, false);
}

void DefineBool(TRObjectBase* o, const char* name, bool b)
{
    RValue v;
    RValue_InitBool(&v, b);
    Define(o, name, v);
}

// A getter or setter slot of a pair as an object value (undefined when unset).
RValue SideValue(TRObjectBase* pair, int32_t side)
{
    RValue v;
    RValue_SetUndefined(&v);
    const RValue* slot = pair->SlotByIndex(side);
    if (slot && slot->pObj && (slot->Kind() == VALUE_ACCESSOR || slot->Kind() == VALUE_OBJECT))
        JS_SetObjectValue(&v, slot->pObj);
    return v;
}

}  // namespace

TRObjectBase* JS_NewAccessorPair()
{
    TRObjectBase* pair = TRObjectBase_Allocate(2, VALUE_UNSET, true);
    pair->m_kind = OBJECT_KIND_ACCESSOR;
    return pair;
}

int JS_ToPropertyDescriptor(RValue* out, const RValue* value)
{
    RValue_SetUndefined(out);
    if (value->Kind() != VALUE_OBJECT || !value->pObj) return 1;
    TRObjectBase* o = value->pObj;
    uint32_t bits = 0;
    bool data = false;
    RValue v;
    RValue_InitUnset(&v);
    JS_GetProperty(o, &v, "value");
    if (Present(v)) {
        RValue_Copy(out, &v);
        data = true;
    }
    static const struct {
        const char* name;
        uint32_t bit;
    } kBits[] = {{"enumerable", PROP_ENUMERABLE}, {"configurable", PROP_CONFIGURABLE}, {"writable", PROP_WRITABLE}};
    for (const auto& b : kBits) {
        RValue_InitUnset(&v);
        JS_GetProperty(o, &v, b.name);
        if (!Present(v)) continue;
        if (JS_ToBoolean(&v)) bits |= b.bit;
        if (b.bit == PROP_WRITABLE) data = true;
    }
    TRObjectBase* pair = nullptr;
    const char* const sides[] = {"get", "set"};
    for (int32_t side = 0; side < 2; ++side) {
        RValue_InitUnset(&v);
        JS_GetProperty(o, &v, sides[side]);
        if (!Present(v)) continue;
        if ((!JS_IsCallable(&v) && !IsUndefined(v)) || data) {
            RValue_Release(out);
            return 1;
        }
        if (!pair) {
            pair = JS_NewAccessorPair();
            RValue_Free(out);
            JS_SetObjectValue(out, pair);
        }
        StoreSide(pair, side, v);
    }
    out->flags = bits;
    return 0;
}

void JS_FromPropertyDescriptor(RValue* out, const RValue* d)
{
    if (d->Kind() == VALUE_UNDEFINED || d->Kind() == VALUE_UNSET) {
        RValue_SetUndefined(out);
        return;
    }
    TRObjectBase* o = JS_NewOrdinaryObject();
    JS_SetObjectValue(out, o);
    GC_PushContext(o);
    if (d->Kind() == VALUE_OBJECT && d->pObj && d->pObj->m_kind == OBJECT_KIND_ACCESSOR) {
        Define(o, "get", SideValue(d->pObj, 0));
        Define(o, "set", SideValue(d->pObj, 1));
    } else {
        RValue value;
        RValue_Copy(&value, d);
        Define(o, "value", value);
        RValue_Free(&value);
        DefineBool(o, "writable", (d->flags & PROP_WRITABLE) != 0);
    }
    DefineBool(o, "enumerable", (d->flags & PROP_ENUMERABLE) != 0);
    DefineBool(o, "configurable", (d->flags & PROP_CONFIGURABLE) != 0);
    GC_PopContext();
}

void CPropertyIterator::Init(TRObjectBase* object, uint32_t filter)
{
    m_object = object;
    m_position = 0;
    m_cursor = 0;
    m_flags = filter;
    m_followChain = false;
    m_showInternal = false;
    m_origin = nullptr;
    delete m_chained;
    m_chained = nullptr;
    m_state = (!object || object->m_slotCount == 0 || !object->m_slotMap) ? 2 : 0;
}

CPropertyIterator::~CPropertyIterator() { delete m_chained; }

void DescriptorList_Append(DescriptorList* list, const RValue* name, const RValue* descriptor)
{
    auto* node = static_cast<DescriptorNode*>(LX_ALLOC(sizeof(DescriptorNode)));
    RValue_Copy(&node->name, name);
    RValue_Copy(&node->descriptor, descriptor);
    node->next = nullptr;
    node->previous = list->tail;
    if (list->tail) list->tail->next = node;
    else list->head = node;
    list->tail = node;
    ++list->count;
}

void DescriptorList_Clear(DescriptorList* list, int mode)
{
    for (DescriptorNode* n = list->head; n;) {
        DescriptorNode* next = n->next;
        if (mode != 2) {
            RValue_Free(&n->name);
            RValue_Free(&n->descriptor);
        }
        LX_FREE(n);
        n = next;
    }
    list->head = list->tail = nullptr;
    list->count = 0;
}
