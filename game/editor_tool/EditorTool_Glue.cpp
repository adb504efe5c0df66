// The instance tool's shared glue (see EditorTool_Glue.h).
#include "editor_tool/EditorTool_Glue.h"

#include "bridge/Bridge_Units_Decl.h"
#include "world/Instance_Commands.h"

using namespace bridge;

namespace edtool {

// The lookup behind instance_find, which answers noone exactly when
// instance_exists answers false (both see the object's live instances) and
// keeps what it gathered until the set of live instances changes, where
// instance_exists gathers the object's instances again at every call: each
// placed object asks twice a frame.
CInstance* Editor(CInstance* self) { return Instance_Find(self, self, int32_t(kEditorObject), 0); }

bool Held(CInstance* self, int key) { return play::True(play::Fn(self, FN_keyboard_check, {double(key)})); }

double Pressed(CInstance* self, int key)
{
    return play::True(play::Fn(self, FN_keyboard_check_pressed, {double(key)})) ? 1 : 0;
}

bool MousePressed(CInstance* self, double button)
{
    return play::True(play::Fn(self, FN_mouse_check_button_pressed, {button}));
}

bool MouseReleased(CInstance* self, double button)
{
    return play::True(play::Fn(self, FN_mouse_check_button_released, {button}));
}

double Round(CInstance* self, double v) { return play::Fn(self, FN_round, {v}); }

double Snap(CInstance* self, double v, double grid) { return Round(self, v / grid) * grid; }

namespace {

RValue* EntryPtr(CInstance* self, OwnName array, double index)
{
    RValue* held = Own_Ref(self, array);
    if (held->Kind() != VALUE_ARRAY || index < 0) return nullptr;
    return RValue_ArrayElementPtr(held, static_cast<int32_t>(index));
}

}  // namespace

double Entry(CInstance* self, OwnName array, double index)
{
    const RValue* e = EntryPtr(self, array, index);
    return e && !play::NoValue(e) ? RValue_GetReal(e) : 0;
}

int32_t Length(CInstance* self, OwnName array)
{
    Temp length;
    Call(self, self, FN_array_length_1d, &length.value, Own_Ref(self, array));
    return RValue_GetInt32(&length.value);
}

void CopyEntry(CInstance* self, OwnName v, OwnName array, double index)
{
    const RValue* e = EntryPtr(self, array, index);
    if (e) Own_Set(self, v, e);
}

void CopyElement(CInstance* self, OwnName v, RValue* array, int32_t index)
{
    const RValue* e = RValue_ArrayElementPtr(array, index);
    if (e) Own_Set(self, v, e);
}

}  // namespace edtool
