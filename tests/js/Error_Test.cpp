// Error objects and their prototypes, the throwers, toString of errors, and
// the dispatch of an exception that nothing catches.
#include "js/JS_Error.h"

#include "Js_Library.h"
#include "runtime/object/JS_Core_Builtins.h"

using namespace testvalue;

namespace {

struct ErrorTest : JsLibraryTest {
    static RValue Construct(const char* kind, std::vector<RValue> args)
    {
        RValue r = Helper("@@new@@", [&] {
            std::vector<RValue> all = {Obj(GetObject(Global(), kind))};
            all.insert(all.end(), args.begin(), args.end());
            return all;
        }());
        return r;
    }
};

TEST_F(ErrorTest, ErrorsCarryTheirKindMessageAndPrototypeChain)
{
    RValue plain = Construct("Error", {});
    ASSERT_EQ(plain.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Text(Get(plain.pObj, "message")), "");
    EXPECT_EQ(Text(Get(plain.pObj, "name")), "Error");
    RValue typed = Construct("TypeError", {Str("bad")});
    TRObjectBase* e = typed.pObj;
    EXPECT_STREQ(e->m_className, "Error");
    EXPECT_EQ(Text(Get(e, "message")), "bad");
    EXPECT_EQ(Text(Get(e, "name")), "TypeError");
    EXPECT_EQ(Text(Get(e, "callstack")), "");
    const JSLibraryObjects& lib = g_JSLibraryObjects;
    EXPECT_EQ(e->m_prototype, lib.errorPrototypes[5]);
    EXPECT_EQ(e->m_prototype->m_prototype, lib.errorPrototypes[0]);
    EXPECT_EQ(e->m_prototype->m_prototype->m_prototype, lib.objectPrototype);
    EXPECT_EQ(Get(e, "message").flags, 0u);
    // Each kind's prototype names its constructor, and the constructor its prototype.
    TRObjectBase* ctor = GetObject(Global(), "RangeError");
    EXPECT_EQ(GetObject(lib.errorPrototypes[2], "constructor"), ctor);
    EXPECT_EQ(ctor->PeekSlot(0)->pObj, lib.errorPrototypes[2]);
    EXPECT_STREQ(lib.errorPrototypes[2]->m_className, "[[Error]]");
}

TEST_F(ErrorTest, AMessageThatIsNoTextRaisesTheArgumentError)
{
    Construct("Error", {Undef()});
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_NE(ScriptErrors()[0].find("expecting a String (TRGS)"), std::string::npos) << ScriptErrors()[0];
}

TEST_F(ErrorTest, ToStringJoinsNameAndMessage)
{
    const struct {
        const char* name;
        const char* message;
        const char* text;
    } cases[] = {{"", "only message", "only message"}, {"Oops", "", "Oops"}, {"Oops", "it broke", "Oops: it broke"}};
    for (const auto& c : cases) {
        RValue e = Construct("Error", {Str(c.message)});
        e.pObj->AddStringProperty("name", c.name, 6);
        RValue text = Method(e.pObj, "toString");
        EXPECT_EQ(Text(text), c.text);
    }
    // Not an error: neither a plain object nor a prototype itself.
    RValue f = Get(g_JSLibraryObjects.errorPrototypes[0], "toString");
    RValue r;
    RValue_SetUndefined(&r);
    JS_CallFunctionObject(JS_NewOrdinaryObject(), &r, f.pObj, 0, nullptr);
    EXPECT_EQ(Thrown(), "NoMessage");
    ClearThrown();
    JS_CallFunctionObject(g_JSLibraryObjects.errorPrototypes[5], &r, f.pObj, 0, nullptr);
    EXPECT_EQ(Thrown(), "NoMessage");
}

TEST_F(ErrorTest, ThrowersMakeTheirKindAndAnUncaughtThrowEndsInTheScriptError)
{
    const struct {
        void (*thrower)(const char*);
        const char* kind;
    } cases[] = {{JS_ThrowTypeErrorImpl, "TypeError"}, {JS_ThrowRangeErrorImpl, "RangeError"},
                 {JS_ThrowReferenceErrorImpl, "ReferenceError"}, {JS_ThrowSyntaxError, "SyntaxError"}};
    for (const auto& c : cases) {
        ClearThrown();
        c.thrower("went wrong");
        EXPECT_EQ(ThrownKind(), c.kind);
        ASSERT_EQ(ScriptErrors().size(), 1u);
        EXPECT_EQ(ScriptErrors()[0], std::string("Unable to find a handler for exception ") + c.kind +
                                         ": went wrong\n\n");
    }
    ClearThrown();
    Helper("@@throw@@", {Real(3)});
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "Unable to find a handler for exception 3\nNO CALLSTACK\n");
}

}  // namespace
