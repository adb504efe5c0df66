// The controls help sheet: the editor's 24 key and mouse bindings in the
// player's language, as many rows a page as the GUI's height allows, turned
// by the edge strips while the sheet is open. Drawn while it is at least
// partly on screen.
#include <algorithm>
#include <cmath>

#include "editor/Editor_Interface.h"

using namespace bridge;
using play::Own;
using play::OwnElement;

namespace editor {
namespace {

constexpr int32_t kBindings = 24;
constexpr double kHelpSheet = 0, kPageSlot = 1;
const char kMeasure[] = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";

struct Binding {
    const char* key;
    const char* action;
};

const char* const kTitles[3] = {"Controles", "Controls", "Controles"};

// Spanish, English, Portuguese; entry i of each is binding i.
const Binding kTable[3][kBindings] = {
    {{"WASD*/Flechas", "Mover cámara"},
     {"Botón medio", "Arrastrar cámara"},
     {"Botón izquierdo", "Seleccionar/Crear/Arrastrar"},
     {"Botón derecho", "Opciones de instancia"},
     {"Scroll*", "Zoom*"},
     {"SHIFT + WASD/Flechas", "Correr"},
     {"SHIFT + Botón izquierdo", "Colocar objetos deslizando"},
     {"CTRL", "Ignorar grid"},
     {"CTRL + F", "Deseleccionar"},
     {"CTRL + D", "Duplicar instancias"},
     {"CTRL + S", "Guardar nivel"},
     {"CTRL + Q or E", "Rotar instancia 90 grados"},
     {"ALT + Left button", "Seleccionar deslizando"},
     {"ALT + Right button", "Eliminar deslizando"},
     {"SUPR o Retroceso", "Eliminar instancias seleccionadas"},
     {"TAB", "Mostrar/Esconder hitboxes (No es preciso)"},
     {"ESC", "Salir/Cancelar/Atrás"},
     {"Q o E", "Rotar instancia 45 grados"},
     {"Barra espaciadora + Botón izquierdo", "Arrastrar cámara (Para laptops)"},
     {"Scroll*", "Subir/Bajar camera*"},
     {"\"O\" o P", "Incrementar/Decrementar zoom"},
     {"WASD*", "Mover instancias una casilla*"},
     {"WASD* + SHIFT", "Mover instancias 5 casillas*"},
     {"WASD* + ALT", "Mover instancias por pixel*"}},
    {{"WASD*/Direction keys", "Move camera"},
     {"Middle button", "Drag camera"},
     {"Left button", "Select/Create/Drag"},
     {"Right button", "Instance options"},
     {"Scroll*", "Zoom*"},
     {"SHIFT + WASD/Direction keys", "Run"},
     {"SHIFT + Left button", "Swipe creating"},
     {"CTRL", "Ignore grid"},
     {"CTRL + F", "Deselect"},
     {"CTRL + D", "Duplicate instances"},
     {"CTRL + S", "Save level"},
     {"CTRL + Q or E", "Rotate instance 90 degrees"},
     {"ALT + Left button", "Swipe selecting"},
     {"ALT + Right button", "Swipe deleting"},
     {"SUPR or Backspace", "Delete instance selected"},
     {"TAB", "Show/Hide hitboxes (No accurate)"},
     {"ESC", "Exit/Cancel/Back"},
     {"Q or E", "Rotate instance 45 degrees"},
     {"Space bar + Left button", "Grab camera (For laptops)"},
     {"Scroll*", "Up/Down camera*"},
     {"O or P", "Increase/Decrease zoom"},
     {"WASD*", "Move instances a grid*"},
     {"WASD* + SHIFT", "Move instances 5 grids*"},
     {"WASD* + ALT", "Move instances a pixel*"}},
    {{"WASD*/Teclas de direção", "Mover câmera"},
     {"Middle button", "Arrastar câmera"},
     {"Botão esquerdo", "Selecione/Criar/Arraste"},
     {"Botão direito", "Opções de instância"},
     {"Scroll*", "Zoom*"},
     {"SHIFT + WASD/Teclas de direção", "Corre"},
     {"SHIFT + Botão esquerdo", "Deslize para criar"},
     {"CTRL", "Ignorar grade"},
     {"CTRL + F", "Desmarcar"},
     {"CTRL + D", "Instâncias duplicadas"},
     {"CTRL + S", "Salvar nível"},
     {"CTRL + Q or E", "Rodar instância 90 graus"},
     {"ALT + Botão esquerdo", "Deslize para selecionar"},
     {"ALT + Botão direito", "Deslize para excluir"},
     {"SUPR ou Backspace", "Excluir instância selecionada"},
     {"TAB", "Mostrar/Ocultar hitboxes (não precisas)"},
     {"ESC", "Sair/Cancelar/Voltar"},
     {"Q ou E", "Gire a instância 45 graus"},
     {"Barra de espaço + Botão esquerdo", "Câmera de garra (para laptops)"},
     {"Scroll*", "Carregar/Baixar a câmera*"},
     {"O ou P", "Aumentar/Diminuir o zoom"},
     {"WASD*", "Mover instâncias uma grade*"},
     {"WASD* + SHIFT", "Mover instâncias 5 grades*"},
     {"WASD* + ALT", "Mover instâncias uma pixel*"}},
};

double RoundDown(double v) { return v + (v - std::trunc(v)) * play::Sign(-v); }

// Rows of the bindings the page's rows hold, with the separators between.
void Rows(CInstance* self, const GuiFrame& f, double X, double page, double R, double sh, double s)
{
    const Binding* table = kTable[Lang()];
    const double e = play::Clamp(R * (page + 1), 0, kBindings);
    Draw_Align(self, 0, 1);
    double j = 0;
    for (double i = R * page; i < e; ++i, ++j) {
        const Binding& b = table[static_cast<int32_t>(i)];
        const double y = 82 + (sh - 2) * j;
        Draw_Align(self, 0, 1);
        Draw_TextScaled(self, X + 60, y, b.key, s, s);
        Draw_Align(self, 2, 1);
        Draw_TextScaled(self, X + f.W - 60, y, b.action, s, s);
        if (i < e - 1) {
            const double ly = 70 + (sh - 2) * (j + 1);
            play::Fn(self, FN_draw_line_width, {X + 60, ly, X + f.W - 60, ly, s});
        }
    }
}

}  // namespace

void Sheet_Frame(CInstance* self, const GuiFrame& f, double X)
{
    Draw_Colour(self, kWhite);
    Draw_Rect(self, X + 55, 35, X + f.W - 55, f.H - 25);
    Draw_Rect(self, X + 50, 40, X + f.W - 50, f.H - 30);
    Draw_Colour(self, kBlack);
    Draw_Rect(self, X + 60, 40, X + f.W - 60, f.H - 30);
    Draw_Rect(self, X + 55, 45, X + f.W - 56, f.H - 35);
}

double Sheet_PageTurn(CInstance* self, const GuiFrame& f, double X, double page, double last)
{
    if (!play::Same(page, 0))
        play::Fn(self, FN_draw_sprite_ext, {kSprPageArrow, 5, X + 17, f.H / 2, -1, 1, 0, kWhite, 1});
    if (!play::Same(page, last))
        play::Fn(self, FN_draw_sprite_ext, {kSprPageArrow, 5, X + f.W - 17, f.H / 2, 1, 1, 0, kWhite, 1});
    if (!Left_Released(self)) return page;
    const double px = play::Fn(self, FN_device_mouse_x_to_gui, {0}), py = play::Fn(self, FN_device_mouse_y_to_gui, {0});
    if (!(f.H / 2 - 40 < py && py < f.H / 2 + 40)) return page;
    if (px > f.W - 30) return page + 1;
    if (px < 30) return page - 1;
    return page;
}

void Help_Run(CInstance* self, const GuiFrame& f)
{
    const double X = OwnElement(self, OWN_xda, static_cast<int32_t>(kHelpSheet));
    if (!(15 - f.W < X && X < f.W - 15)) return;
    Sheet_Frame(self, f, X);
    Draw_Font(self, kFontSmall);
    const double sh = Text_Height(self, kMeasure);
    // A sheet too short for one row still shows one row a page.
    const double R = std::max(1.0, RoundDown((f.H - 45) / (sh + 4)));
    const double P = std::ceil(kBindings / R) - 1;
    double page = OwnElement(self, OWN_help_page, static_cast<int32_t>(kPageSlot));
    if (play::True(Own(self, OWN_help))) page = Sheet_PageTurn(self, f, X, page, P);
    page = play::Clamp(page, 0, P);
    play::SetOwnElement(self, OWN_help_page, static_cast<int32_t>(kPageSlot), page);
    const double width = Text_Width(self, kMeasure);
    const double s = play::Clamp(width > 0 ? f.W / width : 1, 0, 1);
    Draw_Colour(self, kWhite);
    Draw_Align(self, 1, 0);
    Draw_Text(self, X + f.W / 2, 45, kTitles[Lang()]);
    Rows(self, f, X, page, R, sh, s);
    Draw_Align(self, 2, 2);
    Draw_TextScaled(self, f.W - 5, f.H - 5, "*It may vary depending on your configuration.", 0.5, 0.5);
}

}  // namespace editor
