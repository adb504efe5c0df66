// The collector's sweep releases a dead object without its "dispose"
// look-up when it is sure from the record that the look-up finds nothing:
// over the real library, that must hold for every kind of object, the
// look-up's own answer deciding.
#include "Js_Library.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_Property.h"
#include "js/JS_String.h"
#include "runtime/GC_Main.h"
#include "runtime/Variable_Main.h"

using namespace testvalue;

namespace {

struct GCDisposeTest : JsLibraryTest {
    // A struct as the variable glue makes one: no prototype, no hook.
    static TRObjectBase* Bare(const RValue* dispose)
    {
        TRObjectBase* o = TRObjectBase_Allocate(4, VALUE_UNSET, false);
        if (dispose) {
            RValue v = *dispose;
            Variable_SetObjectSlot(o, kVariableSlotBase + Variable_SlotForName(o, "dispose"), ARRAY_INDEX_NONE, &v);
        }
        return o;
    }
    static void Define(TRObjectBase* o, const char* name, RValue v)
    {
        v.flags = PROP_WRITABLE;
        JS_DefineOwnPropertyDispatch(o, name, &v, false);
    }
};

TEST_F(GCDisposeTest, TheSweepSkipsTheLookUpOnlyWhereItFindsNothing)
{
    RValue callable = Get(Global(), "Object");
    ASSERT_TRUE(JS_IsCallable(&callable));
    TRObjectBase* own = JS_NewOrdinaryObject();
    Define(own, "dispose", callable);
    TRObjectBase* inherits = JS_NewPlainObject(own);
    TRObjectBase* bareInheriting = Bare(nullptr);
    bareInheriting->m_prototype = own;
    RValue text = Str("ab"), stringValue;
    RValue_InitUnset(&stringValue);
    JS_StringObjectFor(&stringValue, &text);
    Define(g_JSLibraryPrototypes.string, "dispose", callable);
    const struct {
        const char* what;
        TRObjectBase* object;
        bool skipped;  // the sweep knows there is none
    } cases[] = {
        {"bare struct", Bare(nullptr), true},
        {"bare struct holding a callable dispose", Bare(&callable), true},
        {"bare struct with a prototype", bareInheriting, false},
        {"ordinary object with its own dispose", own, false},
        {"object inheriting dispose", inherits, false},
        {"ordinary object", JS_NewOrdinaryObject(), false},
        {"String object", stringValue.pObj, false},
        {"array", NewArray({Real(1)}), false},
    };
    for (const auto& c : cases) {
        RValue method = TRObjectBase::FindDisposeMethod(c.object);
        const bool found = method.Kind() == VALUE_OBJECT;
        RValue_Free(&method);
        EXPECT_EQ(GC_DisposeSurelyAbsent(c.object), c.skipped) << c.what;
        if (GC_DisposeSurelyAbsent(c.object)) {
            EXPECT_FALSE(found) << c.what << ": the sweep would release it without its dispose";
        }
    }
    RValue_Free(&stringValue);
    RValue_Free(&text);
    RValue_Free(&callable);
}

}  // namespace
