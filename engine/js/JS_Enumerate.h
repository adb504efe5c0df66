#pragma once
// The truth and callable tests of the script object runtime and the
// enumeration of property names (for-in, the Object functions that list
// names, the debugger's state dumps): own slot-map entries, then element
// indices, then the prototype chain with shadowed names left out.
#include "runtime/RValue.h"

class CPropertyIterator;

bool JS_ToBooleanImpl(const RValue* value);
// One raw step: a name (a string value) and a plain copy of its property;
// false once the object's own part is done.
bool JS_PropertyIterator_Step(CPropertyIterator* iterator, RValue* outName, RValue* outProperty);
// The next name that passes the filter, the "[[" rule and the shadow test;
// false at the end. The name is the caller's to release.
bool JS_PropertyIterator_NextImpl(CPropertyIterator* iterator, RValue* outName);
