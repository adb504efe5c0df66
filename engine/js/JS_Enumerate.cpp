#include "js/JS_Enumerate.h"

#include <cstdio>
#include <cstring>

#include "js/JS_Property.h"
#include "runtime/Object_Base.h"
#include "runtime/Script_Error.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Object.h"

namespace {

const char* SlotName(int32_t slot)
{
    const VariableNameTable& t = g_InstanceNames;
    return slot >= 0 && slot < t.used && t.names[slot] ? t.names[slot] : "";
}

// The slot-map part is done: on to the elements, or to the end when the
// object has no room for an element store.
void FinishSlots(CPropertyIterator* it)
{
    if (it->m_object->m_slotCount < 2) {
        it->m_state = 2;
        return;
    }
    it->m_position = 0;
    it->m_state = 1;
}

bool StepSlots(CPropertyIterator* it, RValue* name, RValue* property)
{
    const CSlotMap* map = it->m_object->m_slotMap;
    const CSlotMap::Entry* e = map ? map->NextEntry(&it->m_cursor) : nullptr;
    if (!e) {
        FinishSlots(it);
        return JS_PropertyIterator_Step(it, name, property);
    }
    RValue_InitString(name, SlotName(e->key));
    *property = *e->value;
    if (++it->m_position >= map->m_count) FinishSlots(it);
    return true;
}

bool StepElements(CPropertyIterator* it, RValue* name, RValue* property)
{
    TRObjectBase* store = it->m_object->m_slotCount >= 2 ? JS_ElementStore(it->m_object) : nullptr;
    it->m_state = 2;
    if (!store || store->m_slotCount <= 0 || !store->m_slots) {
        RValue_InitString(name, "");
        return true;
    }
    char text[64];
    snprintf(text, sizeof text, "%d", it->m_position);
    RValue_InitString(name, text);
    *property = store->m_slots[it->m_position];
    if (++it->m_position < store->m_slotCount) it->m_state = 1;
    return true;
}

bool Hidden(const CPropertyIterator* it, const char* name, const RValue& property)
{
    if (!it->m_showInternal && strlen(name) > 2 && name[0] == '[' && name[1] == '[') return true;
    if ((it->m_flags & 1) && !(property.flags & it->m_flags)) return true;
    return property.Kind() == VALUE_UNSET;
}

// A name found on a prototype counts only when the origin object sees the
// same property through its chain.
bool NotShadowed(const CPropertyIterator* it, const char* name)
{
    RValue a, b;
    JS_GetPropertyImpl(it->m_origin, &a, name);
    JS_GetPropertyImpl(it->m_object, &b, name);
    return a.Kind() == b.Kind() && a.v64 == b.v64;
}

bool NextOnChain(CPropertyIterator* it, RValue* outName)
{
    if (!it->m_followChain) return false;
    if (!it->m_chained) {
        if (!it->m_object || !it->m_object->m_prototype) return false;
        it->m_chained = new CPropertyIterator;
        it->m_chained->Init(it->m_object->m_prototype, it->m_flags);
        it->m_chained->m_followChain = true;
        it->m_chained->m_origin = it->m_origin ? it->m_origin : it->m_object;
    }
    if (JS_PropertyIterator_NextImpl(it->m_chained, outName)) return true;
    delete it->m_chained;
    it->m_chained = nullptr;
    return false;
}

}  // namespace

bool JS_ToBooleanImpl(const RValue* v)
{
    const uint32_t kind = v->Kind();
    switch (kind) {
    case VALUE_REAL: return v->val != 0.0 && v->val == v->val;
    case VALUE_INT32: return v->v32 != 0;
    case VALUE_INT64: return v->v64 != 0;
    case VALUE_BOOL: return v->val != 0.0;
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        return t && *t;
    }
    case VALUE_UNDEFINED: case VALUE_NULL: return false;
    case VALUE_OBJECT: return true;
    default:
        Script_Error("unhandled type (%d) for JS_ToBoolean", int(kind));
        return false;
    }
}

bool JS_PropertyIterator_Step(CPropertyIterator* it, RValue* outName, RValue* outProperty)
{
    RValue_InitUnset(outProperty);
    if (!it->m_object) it->m_state = 2;
    switch (it->m_state) {
    case 0: return StepSlots(it, outName, outProperty);
    case 1: return StepElements(it, outName, outProperty);
    default: return false;
    }
}

bool JS_PropertyIterator_NextImpl(CPropertyIterator* it, RValue* outName)
{
    for (;;) {
        if (it->m_state == 2 || !it->m_object) return NextOnChain(it, outName);
        RValue property;
        RValue_InitUnset(outName);
        if (!JS_PropertyIterator_Step(it, outName, &property)) continue;
        const char* name = RValue_GetStringText(outName);
        if (outName->Kind() != VALUE_STRING) continue;
        if (!Hidden(it, name ? name : "", property) && (!it->m_origin || NotShadowed(it, name ? name : ""))) return true;
        RValue_Release(outName);
    }
}
