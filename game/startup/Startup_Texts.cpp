// The text controller (object 29): the persistent instance that fills
// global.text with the interface texts of global.languaje one step after it
// is made, and again 5 steps after a screen asks with global.text_change (a
// new request starts the wait again). A language it does not know becomes
// English one step before the English texts are written.
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "startup/Startup_Texts.h"

using namespace bridge;

namespace {

constexpr double kRefillWait = 5;

void SetAlarm0(CInstance* self, double steps)
{
    Temp t(steps);
    Builtin_Set(self, VAR_alarm, 0, &t.value);
}

// The column of global.languaje, or -1 when it names none of the three.
int LanguageColumn()
{
    Temp language;
    Global_Get(OWN_languaje, &language.value);
    for (int column = 0; column < kUiLanguageCount; ++column) {
        Temp name(kUiLanguages[column]);
        if (Equal(&language.value, &name.value)) return column;
    }
    return -1;
}

}  // namespace

void lxs_Object_obj_text_controller_PreCreate_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_text_controller_PreCreate_0");
    Temp r;
    Call(self, other, FN_event_inherited, &r.value);
}

void lxs_Object_obj_text_controller_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_text_controller_Create_0");
    Global_SetReal(OWN_text_change, 0);
    frame.SetLine(1);
    SetAlarm0(self, 1);
}

void lxs_Object_obj_text_controller_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_text_controller_Step_0");
    Temp request;
    Global_Get(OWN_text_change, &request.value);
    if (!Truthy(&request.value)) return;
    frame.SetLine(1);
    SetAlarm0(self, kRefillWait);
    frame.SetLine(2);
    Global_SetReal(OWN_text_change, 0);
}

void lxs_Object_obj_text_controller_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_text_controller_Alarm_0");
    const int column = LanguageColumn();
    if (column < 0) {
        frame.SetLine(1);
        Temp fallback(kUiLanguages[kUiFallbackLanguage]);
        Global_Set(OWN_languaje, &fallback.value);
        SetAlarm0(self, 1);
        return;
    }
    frame.SetLine(2);
    for (int32_t i = 0; i < kUiTextCount; ++i) {
        Temp text(kUiTextTable[i][column]);
        Global_SetElement(OWN_text, i, &text.value);
    }
}
