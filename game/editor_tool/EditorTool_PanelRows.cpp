// The options panel's rows: which of the sixteen options a kind shows (its
// catalogue flags and capabilities), their labels in the three languages,
// and the two controls that are not typed: pickers that step a variant with
// two arrows and wrap at either end, and check boxes.
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Interface.h"
#include "editor_tool/EditorTool_Panel.h"

using namespace bridge;
using play::Own;
using play::SetOwn;

namespace edtool {

namespace {

bool Is(double type, std::initializer_list<double> kinds)
{
    for (double k : kinds)
        if (play::Same(type, k)) return true;
    return false;
}

bool Flag(CInstance* self, OwnName v) { return play::True(Own(self, v)); }
bool PerType(CInstance* self, OwnName array, double type) { return play::True(Entry(self, array, type)); }

void KindRows(CInstance* self, double type, PanelRows& r)
{
    const bool options = PerType(self, OWN_men_options, type), flags = PerType(self, OWN_men_bool, type);
    const bool typed = PerType(self, OWN_men_camptxt, type), freeAsp = Flag(self, OWN_free_asp);
    r.shown[OPT_Z] = PerType(self, OWN_men_z, type);
    r.shown[OPT_SCALE] = !freeAsp && Flag(self, OWN_can_chg);
    r.shown[OPT_SCALE_X] = r.shown[OPT_SCALE_Y] = freeAsp;
    r.shown[OPT_ANGLE] = Flag(self, OWN_can_ang);
    r.shown[OPT_BLOCK_LOOK] = options && Is(type, {0});
    r.shown[OPT_SPAWN_SAW] = flags && Is(type, {6});
    r.shown[OPT_TIME] = typed && !Is(type, {14, 15});
    r.shown[OPT_PLATFORM_LOOK] = options && Is(type, {14});
    r.shown[OPT_START_IN] = options && Is(type, {14, 15});
    r.shown[OPT_START_TIME] = typed && Is(type, {16});
    r.shown[OPT_SYMBOL] = options && Is(type, {18});
    r.shown[OPT_GRAVITY] = flags && Is(type, {1, 14, 15});
    r.shown[OPT_SPEED] = typed && Is(type, {14, 15});
}

// row_count as the panel sums it: the capabilities count once each, so a
// kind scaled on each axis apart counts its two scale rows as can_chg plus
// free_asp.
int KindCount(CInstance* self, double type, const PanelRows& r)
{
    double n = 2 + Entry(self, OWN_men_z, type) + Own(self, OWN_can_chg) + Own(self, OWN_free_asp) +
               Own(self, OWN_can_ang);
    for (int o = OPT_BLOCK_LOOK; o < OPT_COUNT; ++o) n += r.shown[o] ? 1 : 0;
    return static_cast<int>(n);
}

using Texts = const char* const[3];

// Picker labels name the current value; a value outside the table (only a
// hand-made level record holds one) has no name.
std::string Named(double value, const char* const (*names)[3], int count, int lang)
{
    for (int i = 0; i < count; ++i)
        if (play::Same(value, i)) return names[i][lang];
    return "";
}

constexpr Texts kFixed[] = {
    {"X ", "X ", "X "}, {"Y ", "Y ", "Y "}, {"Z ", "Z ", "Z "}, {"Escala ", "Scale ", "Escala "},
    {"Escala X ", "Scale X ", "Escala X "}, {"Escala Y ", "Scale Y ", "Escala Y "},
    {"Ángulo ", "Angle ", "Ângulo "}, {"", "", ""}, {"Aparecer sierra ", "Spawn saw ", "Spawn viu "},
    {"Tiempo ", "Time ", "Tempo "}, {"", "", ""}, {"", "", ""}, {"Iniciar en ", "Start in ", "Comece em "},
    {"", "", ""}, {"Gravedad invertida ", "Inverted gravity ", "Gravidade invertida "},
    {"Velocidad ", "Speed ", "Velocidade "},
};
constexpr Texts kBlockLooks[] = {{"Tierra", "Dirt", "Sujeira"}, {"Por defecto", "Default", "Padrão"}};
constexpr Texts kPlatformLooks[] = {{"Plataforma 1", "Platform 1", "Plataforma 1"},
                                    {"Plataforma 2", "Platform 2", "Plataforma 2"},
                                    {"Plataforma 3", "Platform 3", "Plataforma 3"}};
constexpr Texts kDirections[] = {
    {"Derecha", "Right", "Direito"}, {"Izquierda", "Left", "Esquerda"}, {"Aleatorio", "Random", "Aleatório"}};
constexpr Texts kBack = {"Volver", "Back", "Voltar"};

// A picker: its variable, its highest value and what a new value shows.
struct Picker {
    int option;
    OwnName var;
    double highest;
    void (*apply)(CInstance* self);
};

void BlockLook(CInstance* self)
{
    const double id = Own(self, OWN_ID);
    if (play::Less(-1, id) && play::Less(id, Length(self, OWN_block_array))) {
        play::SetVar(self, VAR_sprite_index, Entry(self, OWN_block_array, id));
        play::SetVar(self, VAR_image_index, Own(self, OWN_block_random));
    } else {
        play::SetVar(self, VAR_sprite_index, kSecondBlockSprite);
    }
}

void PlatformLook(CInstance* self)
{
    const double tp = Own(self, OWN_tp);
    if (play::Less(-1, tp) && play::Less(tp, 3)) play::SetVar(self, VAR_sprite_index, Entry(self, OWN_platform_array, tp));
}

constexpr Picker kPickers[] = {
    {OPT_BLOCK_LOOK, OWN_ID, 1, BlockLook},
    {OPT_PLATFORM_LOOK, OWN_tp, 2, PlatformLook},
    {OPT_START_IN, OWN_start_in, 2, nullptr},
    {OPT_SYMBOL, OWN_symbol, 16, nullptr},
};

const Picker& PickerOf(int option)
{
    for (const Picker& k : kPickers)
        if (k.option == option) return k;
    return kPickers[0];
}

void Arrows(CInstance* self, const PanelFrame& p, const PanelRow& r)
{
    play::Fn(self, FN_draw_sprite, {kArrowSprite, 0, p.x + 15, r.y});
    play::Fn(self, FN_draw_sprite_ext, {kArrowSprite, 0, p.x + 135, r.y, -1, 1, 0, -1, p.al});
}

// Below the lowest comes the highest and above the highest 0, whichever way
// the value got there.
void StepPicker(CInstance* self, const PanelFrame& p, const PanelRow& r, const Picker& k)
{
    double v = Own(self, k.var);
    if (Panel_Inside(p, p.x + 11, r.y - 8, p.x + 19, r.y + 9)) v -= 1;
    if (Panel_Inside(p, p.x + 131, r.y - 8, p.x + 139, r.y + 9)) v += 1;
    if (play::Less(v, 0)) v = k.highest;
    else if (play::Less(k.highest, v)) v = 0;
    SetOwn(self, k.var, v);
    if (k.apply) k.apply(self);
}

}  // namespace

PanelRows Panel_Rows(CInstance* self)
{
    PanelRows r;
    r.shown[OPT_X] = r.shown[OPT_Y] = true;
    const double type = Own(self, OWN_type);
    if (play::Same(type, kMarker)) {
        r.count = 2;
        return r;
    }
    KindRows(self, type, r);
    r.count = KindCount(self, type, r);
    return r;
}

std::array<std::string, OPT_COUNT> Panel_Labels(CInstance* self)
{
    const int lang = editor::Lang();
    std::array<std::string, OPT_COUNT> labels;
    for (int o = 0; o < OPT_COUNT; ++o) labels[o] = kFixed[o][lang];
    labels[OPT_BLOCK_LOOK] = Named(Own(self, OWN_ID), kBlockLooks, 2, lang);
    labels[OPT_PLATFORM_LOOK] = Named(Own(self, OWN_tp), kPlatformLooks, 3, lang);
    labels[OPT_START_IN] = Named(Own(self, OWN_start_in), kDirections, 3, lang);
    labels[OPT_SYMBOL] = editor::Printed(self, Own(self, OWN_symbol));
    return labels;
}

const char* Panel_BackText() { return kBack[editor::Lang()]; }

bool Panel_IsTyped(int option)
{
    return (option >= OPT_X && option <= OPT_ANGLE) || option == OPT_TIME || option == OPT_START_TIME || option == OPT_SPEED;
}

bool Panel_IsPicker(int option)
{
    return option == OPT_BLOCK_LOOK || option == OPT_PLATFORM_LOOK || option == OPT_START_IN || option == OPT_SYMBOL;
}

// The label was built before the click: a new value's name shows from the
// next frame, its sprite at once.
void Picker_Row(CInstance* self, const PanelFrame& p, const PanelRow& r)
{
    editor::Draw_Colour(self, kWhite);
    editor::Draw_Align(self, kAlignCentre, kAlignCentre);
    Panel_Text(self, p.x + 75, r.y, r.label, 0.8);
    Arrows(self, p, r);
    if (p.released && p.menu) StepPicker(self, p, r, PickerOf(r.option));
}

// Frames of the check box: spawn_saw's value, or 2 for normal gravity and 1
// for inverted.
void Check_Row(CInstance* self, const PanelFrame& p, const PanelRow& r)
{
    const bool saw = r.option == OPT_SPAWN_SAW;
    if (p.released && p.menu && Panel_Inside(p, p.x + 127, r.y - 8, p.x + 144, r.y + 9)) {
        if (saw) SetOwn(self, OWN_spawn_saw, play::Same(Own(self, OWN_spawn_saw), 1) ? 0 : 1);
        else SetOwn(self, OWN_gr, play::Same(Own(self, OWN_gr), 1) ? -1 : 1);
    }
    const double frame = saw ? Own(self, OWN_spawn_saw) : play::Clamp(Own(self, OWN_gr), 0, 1) + 1;
    play::Fn(self, FN_draw_sprite, {kCheckSprite, frame, p.x + 135, r.y});
    editor::Draw_Colour(self, kWhite);
    editor::Draw_Align(self, kAlignLeft, kAlignCentre);
    Panel_Text(self, p.x + 3, r.y, r.label, 0.8);
}

}  // namespace edtool
