#pragma once
// What the script object runtime and the value layer use of the
// ECMAScript-style library, which sits in a folder far above them: the property operations ([[GetOwnProperty]],
// [[Get]], [[CanPut]], [[Put]], [[DefineOwnProperty]]), the property walk of
// for-in, ToBoolean, the object makers, the throwers of the error kinds and
// the library's prototypes. The library installs its routines with
// JS_SetLibraryHooks and fills g_JSLibraryObjects while it sets itself up.
// Until then no object has properties and nothing is thrown: the defaults
// are the least that keeps callers working.
#include <cstdint>

#include "runtime/Function_Registry.h"
#include "runtime/Object_Base.h"

class CPropertyIterator;

// Property attribute bits of a slot's flags word.
constexpr uint32_t PROP_ENUMERABLE = 1;
constexpr uint32_t PROP_CONFIGURABLE = 2;
constexpr uint32_t PROP_WRITABLE = 4;

// Results of the define operations: 1 done; 0 refused with the throw flag
// clear; 2 refused with it set (the caller throws the TypeError).
constexpr int kDefineRefused = 0;
constexpr int kDefineDone = 1;
constexpr int kDefineRefusedThrow = 2;

struct JSLibraryHooks {
    // The object's own property through the first get-own-property hook up
    // its chain; unset when there is none.
    void (*getOwnProperty)(TRObjectBase* object, RValue* out, const char* name) = nullptr;
    // Own, else along the prototype chain; unset when absent. An accessor
    // comes back as its pair (the getter is not run).
    void (*getProperty)(TRObjectBase* object, RValue* out, const char* name) = nullptr;
    // The same answer for a name that is not an index, whose slot number the
    // caller resolved (JS_NameSlot): the ordinary objects on the way are read
    // by that number, with no name look-up. Left empty, getProperty answers.
    void (*getPropertyAtSlot)(TRObjectBase* object, RValue* out, const char* name, int32_t slot) = nullptr;
    // True only when getPropertyAtSlot surely answers unset for that slot:
    // every object on the way is read by the number, and no slot map has
    // ever held it. Kept only along with getPropertyAtSlot; empty, false.
    bool (*slotSurelyAbsent)(TRObjectBase* object, int32_t slot) = nullptr;
    bool (*canPut)(TRObjectBase* object, const char* name) = nullptr;
    // Runs a setter (its call status) or defines the data property (the
    // define result); 0 when [[CanPut]] refused, after throwing "NoMessage"
    // when the throw flag is set.
    int (*put)(TRObjectBase* object, RValue* value, const char* name, bool throwFlag) = nullptr;
    // The define hook of the first object up the chain that has one, else
    // the ordinary definition (a define result).
    int (*defineOwnPropertyByHook)(TRObjectBase* object, const char* name, RValue* descriptor,
                                   bool throwFlag) = nullptr;
    // The next name of the walk as a string value; false at the end.
    bool (*propertyIteratorNext)(CPropertyIterator* iterator, RValue* outName) = nullptr;
    bool (*toBoolean)(const RValue* value) = nullptr;

    // The hooks the runtime gives the objects it makes.
    PFUNC_GetOwnProperty ordinaryGetOwn = nullptr;
    PFUNC_DeleteProperty ordinaryDelete = nullptr;
    PFUNC_DefineOwnProperty ordinaryDefine = nullptr;
    PFUNC_GetOwnProperty argumentsGetOwn = nullptr;
    PFUNC_GetOwnProperty arrayGetOwn = nullptr;
    PFUNC_DefineOwnProperty arrayDefine = nullptr;

    // Number and String objects for ToObject (result holds nothing yet).
    void (*createNumberObject)(RValue* result, const RValue* value) = nullptr;
    void (*createStringObject)(RValue* result, const RValue* value) = nullptr;
    // An error object of the kind (its name and prototype) from the
    // constructor's arguments.
    void (*createErrorObject)(const char* kindName, TRObjectBase* prototype, RValue& result, int argc,
                              RValue* args) = nullptr;
    // An accessor pair whose getter and setter are native routines wrapped
    // as function objects.
    TRObjectBase* (*createNativeAccessor)(PFUNC_BUILTIN getter, PFUNC_BUILTIN setter) = nullptr;
    // The RegExp constructor routine.
    PFUNC_BUILTIN regExpConstructor = nullptr;

    // Make the error object of that kind with the message and throw it as
    // "@@throw@@" does.
    void (*throwTypeError)(const char* message) = nullptr;
    void (*throwReferenceError)(const char* message) = nullptr;
    void (*throwRangeError)(const char* message) = nullptr;

    // The white-space test of the number parser (JS_IsWhiteSpace answers its
    // own table until it is installed).
    bool (*isUnicodeSpace)(uint32_t codePoint) = nullptr;
    // Year and month (0 to 11) of a time value in milliseconds.
    double (*yearFromTime)(double time) = nullptr;
    int (*monthFromTime)(double time) = nullptr;
};

// Null restores the defaults.
void JS_SetLibraryHooks(const JSLibraryHooks* hooks);
const JSLibraryHooks& JS_LibraryHooks();

// The library's objects that new objects of the runtime link to; null until
// the library has made them.
struct JSLibraryObjects {
    TRObjectBase* objectPrototype = nullptr;
    TRObjectBase* functionPrototype = nullptr;
    TRObjectBase* arrayPrototype = nullptr;
    TRObjectBase* booleanPrototype = nullptr;
    // Error, EvalError, RangeError, ReferenceError, SyntaxError, TypeError,
    // URIError, in that order.
    TRObjectBase* errorPrototypes[7] = {};
    TRObjectBase* globalObject = nullptr;
};
extern JSLibraryObjects g_JSLibraryObjects;

// ---------------------------------------------------------------- the operations, through the hooks
void JS_GetOwnProperty(TRObjectBase* object, RValue* out, const char* name);
void JS_GetProperty(TRObjectBase* object, RValue* out, const char* name);
void JS_GetPropertyAtSlot(TRObjectBase* object, RValue* out, const char* name, int32_t slot);
// True only when JS_GetPropertyAtSlot surely finds nothing for the slot.
bool JS_SlotSurelyAbsent(TRObjectBase* object, int32_t slot);
bool JS_CanPut(TRObjectBase* object, const char* name);
int JS_Put(TRObjectBase* object, RValue* value, const char* name, bool throwFlag);
int JS_DefineOwnPropertyByHook(TRObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
bool JS_PropertyIterator_Next(CPropertyIterator* iterator, RValue* outName);
bool JS_ToBoolean(const RValue* value);
void JS_ThrowTypeError(const char* message);
void JS_ThrowReferenceError(const char* message);
void JS_ThrowRangeError(const char* message);

// A fixed name's slot number in the instance name map, kept from one use to
// the next: the hot paths that read or write the same few names (an array's
// "length", the collector's "dispose") resolve them once. The number is
// resolved again whenever the map may have moved a name (a game loaded
// again starts from fresh name tables).
struct JSNameSlot {
    const char* name;
    int32_t slot = -1;
    uint32_t epoch = 0;  // g_InstanceNameEpoch when the slot was found
};
// The slot number (made when the name has none), -1 when the table is full.
int32_t JS_NameSlot(JSNameSlot& cache);

// True when the value is an object value of a function object.
bool JS_IsCallable(const RValue* value);
// A counted copy of the named property (own, else along the prototype
// chain) in the result or, for an accessor, its getter's result (an absent
// getter gives undefined). The result holds nothing before the call and is
// the caller's to release. (The property reads above answer copies that
// hold no reference of their own: callers read them and never release them.)
void JS_GetPropertyValue(TRObjectBase* object, RValue* result, const char* name);
// True when the object is a method or function object (object kind 3).
bool Object_IsMethod(TRObjectBase* object);

// The cell of a slot for a value about to be stored (its old value
// released): the existing cell, else a new one put in the slot map without a
// second search. Null for a negative slot or when no cell can be had.
RValue* JS_SlotCellForStoreGeneral(TRObjectBase* object, int32_t slot);
// The same, inline for the common store into a map with room: a new Array
// and an exec answer make six of these, each a call of its own otherwise.
// While the map has room (no growth due) one walk of the slot's probe run
// answers both whether the map holds it and where the insertion would put
// it: the first empty entry, unless the run meets an entry nearer its home
// than the slot would be, where the map's own insertion moves entries along.
// Most stores go into a new object's nearly empty map and end at once.
[[gnu::always_inline]] inline RValue* JS_SlotCellForStore(TRObjectBase* object, int32_t slot)
{
    CSlotMap* map = object->m_slotMap;
    if (slot < 0 || object->m_slots || !map || !map->m_entries || map->m_count > map->m_growThreshold) [[unlikely]]
        return JS_SlotCellForStoreGeneral(object, slot);
    bool found = false;
    CSlotMap::Entry* e = map->FindOrFreeEntry(slot, &found);
    if (found) {
        Object_ReleaseSlotValue(e->value);
        return e->value;
    }
    RValue* cell = ValueCell_Take();
    if (!cell) [[unlikely]]
        return nullptr;
    ObjectBase_NoteSlotHeld(slot);
    if (e) [[likely]]
        map->FillFreeEntry(e, slot, cell);
    else
        map->Insert(slot, cell);
    RValue_SetUndefined(cell);
    return cell;
}

// A new ordinary object: the Object prototype, extensible, class "Object",
// the ordinary hooks, map-backed slots.
TRObjectBase* JS_NewOrdinaryObject();
// Makes `value` (holding nothing) an object value of the object, through the
// collector's write barrier.
void JS_SetObjectValue(RValue* value, TRObjectBase* object);
