// scr_cursor_sprite(mode [, frame]): the cursor of the frame, called at the
// end of a Draw GUI event by the play room's camera (mode 0), the menu camera
// (mode 1) and the level editor (mode 2, with its cursor state as the frame).
// It either shows the system cursor, or hides it and draws the game's own
// cursor sprite at the mouse's GUI position; it leaves the cursor alone while
// the mouse is on the window's border or outside it, so the resize cursors
// set there stay.
#include <cmath>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"

using namespace bridge;

namespace {

constexpr double kOwnCursor = 77, kOwnCursorScale = 0.7;
constexpr double kEditorCursor = 87;
constexpr double kCrNone = -1, kCrDefault = 0;
constexpr double kOsIos = 3, kOsAndroid = 4;

bool Is(RValue* v, double d)
{
    Temp t(d);
    return Equal(v, &t.value);
}

bool GlobalTrue(OwnName v)
{
    Temp t;
    Global_Get(v, &t.value);
    return Truthy(&t.value);
}

struct Cursor {
    CInstance* self;
    CInstance* other;
    double mx, my;

    void SetSystem(double cursor) const { CallDo(self, other, FN_window_set_cursor, cursor); }
    void Draw(double sprite, double frame, double scale) const
    {
        SetSystem(kCrNone);
        CallDo(self, other, FN_draw_sprite_ext, sprite, frame, mx, my, scale, scale, 0, -1, 1);
    }
    // The game's own cursor, or the system's, by the player's setting.
    void ByCustomSetting() const
    {
        if (GlobalTrue(OWN_custom_cursor)) Draw(kOwnCursor, 0, kOwnCursorScale);
        else SetSystem(kCrDefault);
    }
};

}  // namespace

RValue* lxs_Script_scr_cursor_sprite(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_cursor_sprite");
    StartResult(result);
    const Cursor cursor{self, other, CallReals(self, other, FN_device_mouse_x_to_gui, 0),
                        CallReals(self, other, FN_device_mouse_y_to_gui, 0)};
    Temp os;
    Builtin_Get(self, VAR_os_type, ARRAY_INDEX_NONE, &os.value);
    const bool touch = Is(&os.value, kOsAndroid) || Is(&os.value, kOsIos);
    frame.SetLine(1);
    if (!GlobalTrue(OWN_in_window)) return result;
    frame.SetLine(2);
    RValue* mode = Arg(argc, args, 0);
    if (Is(mode, 0)) {
        if (!GlobalTrue(OWN_pause) && !GlobalTrue(OWN_won)) {
            if (!GlobalTrue(OWN_show_cursor)) cursor.SetSystem(kCrNone);
            else if (!touch) cursor.ByCustomSetting();
        } else if (!touch) {
            cursor.ByCustomSetting();
        }
    } else if (Is(mode, 1)) {
        if (!touch) cursor.ByCustomSetting();
    } else if (Is(mode, 2) && argc >= 2) {
        frame.SetLine(3);
        RValue* sub = Arg(argc, args, 1);
        if (!Is(sub, -1)) cursor.Draw(kEditorCursor, std::trunc(RValue_GetReal(sub)), 1);
        else cursor.ByCustomSetting();
    }
    return result;
}
