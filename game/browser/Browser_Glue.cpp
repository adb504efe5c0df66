#include "browser/Browser_Glue.h"

#include <cmath>

#include "bridge/Bridge_Units_Decl.h"
#include "runtime/Array_Ref.h"

using namespace bridge;

namespace browser {

double W() { return play::G(OWN_ideal_width); }
double H() { return play::G(OWN_ideal_height); }

SummaryMap::SummaryMap(CInstance* self, RValue* json) : m_self(self), m_id(-1)
{
    Temp r;
    Call(self, self, FN_json_decode, &r.value, json);
    m_id = play::NoValue(&r.value) ? -1 : r.Real();
}

SummaryMap::~SummaryMap()
{
    if (m_id >= 0) play::Fn(m_self, FN_ds_map_destroy, {m_id});
}

void SummaryMap::Get(const char* key, RValue* out) const
{
    RValue_Release(out);
    RValue_SetUndefined(out);
    if (m_id < 0) return;
    Temp id(m_id), k(key);
    Call(m_self, m_self, FN_ds_map_find_value, out, &id, &k);
}

std::string SummaryMap::Text(const char* key) const
{
    Temp v, text;
    Get(key, &v.value);
    Call(m_self, m_self, FN_string, &text.value, &v.value);
    const char* s = RValue_GetStringText(&text.value);
    return s ? s : "";
}

double SummaryMap::Real(const char* key) const
{
    Temp v;
    Get(key, &v.value);
    return play::NoValue(&v.value) ? 0 : v.Real();
}

void SummaryMap::Set(const char* key, RValue* value)
{
    Temp id(m_id), k(key), r;
    Call(m_self, m_self, FN_ds_map_set, &r.value, &id, &k, value);
}

void SummaryMap::SetText(const char* key, const std::string& text)
{
    Temp v(text.c_str());
    Set(key, &v.value);
}

void SummaryMap::Encode(RValue* out) const
{
    Temp id(m_id);
    RValue_Release(out);
    RValue_SetUndefined(out);
    Call(m_self, m_self, FN_json_encode, out, &id);
}

bool SummaryMap::Newer() const
{
    Temp version, game(kGameVersion), r;
    Get("lvl_lx_version", &version.value);
    RValue* args[] = {&version.value, &game.value};
    lxs_Script_scr_compare_versions(m_self, m_self, &r.value, 2, args);
    return r.Real() >= 1 - kEpsilon;
}

bool SummaryMap::CanOpen() const { return !Newer() && play::True(Real("lvl_saved")); }

void Selected(RValue* out) { Global_GetElement(OWN_lvl_data, 2, out); }

void SetSelection(double flag, double index, RValue* summary)
{
    Temp array, f(flag), i(index);
    RValue_SetArrayElement(&array.value, &f.value, 0);
    RValue_SetArrayElement(&array.value, &i.value, 1);
    RValue_SetArrayElement(&array.value, summary, 2);
    Global_Set(OWN_lvl_data, &array.value);
}

void Wrap(CInstance* self, RValue* text, RValue* out)
{
    Temp width(kWrapWidth);
    RValue* args[] = {text, &width.value};
    lxs_Script_string_adv(self, self, out, 2, args);
}

void TypedText(CInstance* self, int cap, RValue* out)
{
    Builtin_Get(self, VAR_keyboard_string, ARRAY_INDEX_NONE, out);
    Temp length;
    Call(self, self, FN_string_length, &length.value, out);
    if (length.Real() <= cap) return;
    Temp one(1), count(cap), cut;
    Call(self, self, FN_string_copy, &cut.value, out, &one, &count);
    SetTyped(self, &cut.value);
    RValue_Assign(out, &cut.value);
}

void SetTyped(CInstance* self, RValue* text) { Builtin_Set(self, VAR_keyboard_string, ARRAY_INDEX_NONE, text); }

bool Inside(CInstance* self, double px, double py, double x1, double y1, double x2, double y2)
{
    return play::True(play::Fn(self, FN_point_in_rectangle, {px, py, x1, y1, x2, y2}));
}

void UiText(int32_t index, RValue* out) { frontend::Frontend_UiText(index, out); }

std::string Printed(CInstance* self, double value)
{
    Temp v(value), text;
    Call(self, self, FN_string, &text.value, &v.value);
    const char* s = RValue_GetStringText(&text.value);
    return s ? s : "";
}

bool ScanRunning(CInstance* self) { return play::True(play::Own(self, OWN_finding_lvls)); }

void RequestScan(CInstance* self, double steps)
{
    play::SetOwnElement(self, OWN_timer, kScanSlot, steps);
    play::SetOwn(self, OWN_lvl_nmb, -1);
    play::SetOwn(self, OWN_finding_lvls, 1);
}

RowSpan VisibleRows(double top, int32_t count)
{
    // Row i spans top + 5 + 55 i to top + 55 + 55 i.
    const double first = std::floor((-top - 55) / 55) - 1, last = std::ceil((H() - top - 5) / 55) + 1;
    RowSpan span;
    span.first = static_cast<int32_t>(play::Clamp(first, 0, count));
    span.end = static_cast<int32_t>(play::Clamp(last + 1, span.first, count));
    return span;
}

}  // namespace browser
