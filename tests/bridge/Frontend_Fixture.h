#pragma once
// The front end's units on the real binding: a GUI of 480 x 270, the mouse
// and its left button as the fakes answer them, and own variables read back
// as numbers.
#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"

struct FrontendTest : BridgeTest {
    // Engine built-ins the front-end tests keep besides the fixture's own.
    std::vector<std::string> kept = {"clamp", "sin", "degtorad", "dsin", "round"};

    void Start(std::vector<std::string> more = {}, bool builtinVariables = true)
    {
        more.insert(more.end(), kept.begin(), kept.end());
        LoadWithout(more, builtinVariables);
        bridge::Global_SetReal(bridge::OWN_ideal_width, 480);
        bridge::Global_SetReal(bridge::OWN_ideal_height, 270);
        Mouse(-100, -100);
    }
    void Mouse(double x, double y, bool held = false, bool released = false)
    {
        fakes.AnswerReal("device_mouse_x_to_gui", x);
        fakes.AnswerReal("device_mouse_y_to_gui", y);
        fakes.AnswerReal("mouse_check_button", held ? 1 : 0);
        fakes.AnswerReal("mouse_check_button_released", released ? 1 : 0);
    }
    void Language(const char* name)
    {
        bridge::Temp t(name);
        bridge::Global_Set(bridge::OWN_languaje, &t.value);
    }
    double Real(bridge::OwnName v) { return RValue_GetReal(self->SlotByIndex(v)); }
    double Element(bridge::OwnName v, int32_t i)
    {
        RValue* e = RValue_ArrayElementPtr(self->SlotByIndex(v), i);
        return e ? RValue_GetReal(e) : -999;
    }
    double G(bridge::OwnName v) { return bridge::Global_Real(v); }
    double Var(bridge::BuiltinVariable v, int32_t i = ARRAY_INDEX_NONE) { return bridge::Builtin_Real(self, v, i); }
    void SetVar(bridge::BuiltinVariable v, double d, int32_t i = ARRAY_INDEX_NONE)
    {
        bridge::Builtin_SetReal(self, v, i, d);
    }
    std::string Text(bridge::OwnName v) { return Own(v); }
    // Makes self an instance of the object (a bare one, as the fixture's).
    void BecomeObject(int32_t object)
    {
        delete self;
        self = new CInstance(0, 0, 100001, object, false);
    }
};
