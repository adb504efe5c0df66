#pragma once
// Property descriptors as one value (a data value with its attribute bits,
// or an object value of an accessor pair) and their conversion to and from
// descriptor objects; the descriptor list of defineProperties; the property
// iterator of for-in and of the Object functions that list names.
#include <cstdint>

#include "runtime/RValue.h"

class TRObjectBase;

// 0, or 1 when the value is no valid descriptor object. A refused value may
// leave an accessor pair it made to the collector.
int JS_ToPropertyDescriptor(RValue* out, const RValue* value);
// A new descriptor object (undefined for an undefined or unset descriptor).
void JS_FromPropertyDescriptor(RValue* out, const RValue* descriptor);
// A new accessor pair (object kind 2) with unset getter and setter slots.
TRObjectBase* JS_NewAccessorPair();

// The walk over an object's property names: its slot-map entries (state 0),
// then the elements of the store in its slot 1 (state 1), then, with the
// walk-prototypes flag, the prototype chain through a chained iterator.
class CPropertyIterator : public COwnedObject {
public:
    // Position 0, both flags clear, no origin and no chain; state 2 at once
    // when the object has no slot count or no slot map.
    void Init(TRObjectBase* object, uint32_t filter);
    // The same, enumerable properties only.
    void InitEnumerable(TRObjectBase* object) { Init(object, 1); }
    ~CPropertyIterator() override;

    TRObjectBase* m_object = nullptr;
    int32_t m_state = 0;     // 0 slot-map entries, 1 element indices, 2 own part done
    int32_t m_position = 0;  // entries taken in the current state
    int32_t m_cursor = 0;    // where the slot-map walk goes on
    uint32_t m_flags = 0;    // the filter: with bit 0, properties sharing a bit with it
    bool m_followChain = false;   // walk the prototypes when the own part is done
    bool m_showInternal = false;  // also names that begin with "[["
    TRObjectBase* m_origin = nullptr;        // where the enumeration began (chained ones)
    CPropertyIterator* m_chained = nullptr;  // the prototype's walk
};

// defineProperties' list of (name, descriptor) pairs.
struct DescriptorNode {
    RValue name;
    RValue descriptor;
    DescriptorNode* next;
    DescriptorNode* previous;
};
struct DescriptorList {
    DescriptorNode* head = nullptr;
    DescriptorNode* tail = nullptr;
    int32_t count = 0;
};
// Appends counted copies of the name and the descriptor.
void DescriptorList_Append(DescriptorList* list, const RValue* name, const RValue* descriptor);
// Mode 1: release both values and delete the node; 2: only free the node's
// storage; 3: release both values and free the storage. The list is empty
// afterwards.
void DescriptorList_Clear(DescriptorList* list, int mode);
