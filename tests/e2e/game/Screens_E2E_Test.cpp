// Every screen of the game as a player sees it, in Spanish, English and
// Portuguese: screens/tour.txt walks from the start room through the menus,
// the browser, the editor and the play room on a fresh save area in each
// language. Its kept shots are compared with their reference frames, and at
// every shot each text the game draws is measured: the ink of its glyphs,
// placed as the engine places it, must lie inside the box its screen draws
// it in (a button, a dialog's band, a row between two separators, the
// screen), so a font, a size or a text that outgrows its box fails here.
#include <gtest/gtest.h>

#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "Game_Harness.h"
#include "Game_Script.h"
#include "assets/Font_Class.h"
#include "datafile/FontRender.h"
#include "draw/Graphics_Builtins.h"
#include "draw/Text_Draw.h"
#include "render/Draw_State.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr double W = 480, H = 270;
const char* const kLanguages[3] = {"Espa\xC3\xB1ol", "Ingl\xC3\xA9s", "Portugu\xC3\xA9s"};
const char* const kTags[3] = {"es", "en", "pt"};
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu";

// ---------------------------------------------------------------- in the child

// One drawn text: the draw state and arguments of the call and its lines as
// the engine splits them, each with its width in the font at scale 1.
struct DrawnLine {
    std::string text;
    double width = 0;
};
struct DrawnText {
    bool gui = false;
    int font = -1, halign = 0, valign = 0;
    double x = 0, y = 0, xs = 1, ys = 1, angle = 0, sep = 0;
    bool transformed = false;
    double alpha = 1;
    std::vector<DrawnLine> lines;
};
std::vector<DrawnText> s_frame;

std::string Utf8(const uint16_t* s)
{
    std::string out;
    for (; s && *s; ++s) {
        const uint32_t c = *s;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Where each drawing built-in keeps its arguments: separation and width,
// and scales and angle (-1: the call has none).
struct Layout {
    const char* names[2];
    int sep, scale;
};
const Layout kLayouts[] = {
    {{"draw_text", nullptr}, -1, -1},
    {{"draw_text_ext", nullptr}, 3, -1},
    {{"draw_text_transformed", nullptr}, -1, 3},
    {{"draw_text_ext_transformed", nullptr}, 3, 5},
    {{"draw_text_colour", "draw_text_color"}, -1, -1},
    {{"draw_text_transformed_colour", "draw_text_transformed_color"}, -1, 3},
    {{"draw_text_ext_colour", "draw_text_ext_color"}, 3, -1},
    {{"draw_text_ext_transformed_colour", "draw_text_ext_transformed_color"}, 3, 5},
};
constexpr int kLayoutCount = int(sizeof kLayouts / sizeof kLayouts[0]);
PFUNC_BUILTIN s_original[kLayoutCount][2] = {};

void Record(const Layout& l, int argc, RValue* args)
{
    if (argc < 3) return;
    DrawnText d;
    d.gui = g_CurrentEventState.eventType == 8 &&
            (g_CurrentEventState.eventNumber == 64 || g_CurrentEventState.eventNumber == 74 ||
             g_CurrentEventState.eventNumber == 75);
    d.font = Text_GetFont();
    d.halign = Text_GetHAlign();
    d.valign = Text_GetVAlign();
    d.alpha = Draw_GetAlpha();
    d.x = RValue_GetReal(&args[0]);
    d.y = RValue_GetReal(&args[1]);
    int32_t sep = -1, width = -1;
    if (l.sep > 0 && argc > l.sep + 1) sep = RValue_GetInt32(&args[l.sep]), width = RValue_GetInt32(&args[l.sep + 1]);
    if (l.scale > 0 && argc > l.scale + 2) {
        d.transformed = true;
        d.xs = RValue_GetReal(&args[l.scale]);
        d.ys = RValue_GetReal(&args[l.scale + 1]);
        d.angle = RValue_GetReal(&args[l.scale + 2]);
    }
    CFontLX* font = Text_ChooseFont();
    static const uint16_t kM[] = {'M', 0};
    d.sep = sep < 0 ? font->TextHeight(kM) : sep;
    char* text = Value_ToNewTextSized(&args[2], 1024);
    TStringList list;
    Text_Split(text, width, list);
    for (int32_t i = 0; i < list.m_count; ++i) {
        const uint16_t* line = list.Line(i);
        d.lines.push_back({Utf8(line), double(font->TextWidth(line))});
    }
    LX_FREE(text);
    s_frame.push_back(d);
}

template <int K, int N>
void Logged(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    Record(kLayouts[K], argc, args);
    s_original[K][N](result, self, other, argc, args);
}

template <int K>
void Install()
{
    for (int n = 0; n < 2; ++n) {
        const char* name = kLayouts[K].names[n];
        if (!name) continue;
        s_original[K][n] = gameharness::BuiltinRoutine(name);
        if (s_original[K][n]) Function_Replace(name, n == 0 ? Logged<K, 0> : Logged<K, 1>);
    }
    if constexpr (K + 1 < kLayoutCount) Install<K + 1>();
}

std::string Number(double d)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", d);
    return text;
}

// The texts of the frame a shot keeps, one probe line a line of text:
// "text <shot> <gui> <font> <halign> <valign> <x> <y> <xs> <ys> <angle>
// <transformed> <separation> <alpha> <count> <index> <width> |<line>".
void ProbeTexts(const std::string& shot)
{
    for (const DrawnText& d : s_frame)
        for (size_t i = 0; i < d.lines.size(); ++i)
            gameharness::Probe("text " + shot + " " + std::to_string(d.gui) + " " + std::to_string(d.font) + " " +
                               std::to_string(d.halign) + " " + std::to_string(d.valign) + " " + Number(d.x) + " " +
                               Number(d.y) + " " + Number(d.xs) + " " + Number(d.ys) + " " + Number(d.angle) + " " +
                               std::to_string(d.transformed) + " " + Number(d.sep) + " " + Number(d.alpha) + " " +
                               std::to_string(d.lines.size()) + " " + std::to_string(i) + " " +
                               Number(d.lines[i].width) + " |" + d.lines[i].text);
}

// ---------------------------------------------------------------- fonts

// The ink of one glyph: where it is drawn from the pen and which columns and
// rows of its rectangle hold coverage.
struct GlyphInk {
    double shift = 0, offset = 0;
    int left = 0, right = -1, top = 0, bottom = -1;  // right < left: no ink
};
struct FontInk {
    std::map<uint32_t, GlyphInk> glyphs;
    double lineHeight = 0;
};

std::vector<uint8_t> FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's fonts, rendered from the manifest's records as the build
// renders them.
std::vector<FontInk> GameFonts()
{
    std::vector<FontInk> fonts;
    json_object* root = json_object_from_file(LX_GAME_MANIFEST);
    json_object* list = nullptr;
    if (!root || !json_object_object_get_ex(root, "fonts", &list)) {
        ADD_FAILURE() << "no fonts in " << LX_GAME_MANIFEST;
        return fonts;
    }
    auto field = [](json_object* o, const char* key, int fallback) {
        json_object* v = nullptr;
        return json_object_object_get_ex(o, key, &v) ? json_object_get_int(v) : fallback;
    };
    for (size_t k = 0; k < json_object_array_length(list); ++k) {
        json_object* f = json_object_array_get_idx(list, k);
        json_object* file = nullptr;
        json_object* size = nullptr;
        json_object_object_get_ex(f, "file", &file);
        json_object_object_get_ex(f, "size", &size);
        datafile::SRenderedFont r;
        std::string why;
        EXPECT_TRUE(datafile::Font_RenderTrueType(FileBytes(fs::path(kFontFolder) / json_object_get_string(file)),
                                                  float(json_object_get_double(size)), field(f, "first", 32),
                                                  field(f, "last", 127), field(f, "line_height", 0), r, why))
            << why;
        FontInk ink;
        for (const datafile::SFontGlyph& g : r.glyphs) {
            GlyphInk gi;
            gi.shift = g.shift;
            gi.offset = g.offset;
            gi.left = g.width;
            gi.top = g.height;
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    if (r.rgba[(size_t(g.y + y) * r.width + size_t(g.x + x)) * 4 + 3] > 0) {
                        gi.left = std::min(gi.left, x), gi.right = std::max(gi.right, x);
                        gi.top = std::min(gi.top, y), gi.bottom = std::max(gi.bottom, y);
                    }
            ink.glyphs[g.character] = gi;
            ink.lineHeight = std::max<double>(ink.lineHeight, g.height);
        }
        fonts.push_back(ink);
    }
    json_object_put(root);
    return fonts;
}

std::vector<uint32_t> CodePoints(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// ---------------------------------------------------------------- placed texts

struct Rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Holds(const Rect& r, double slack) const
    {
        return r.x0 >= x0 - slack && r.y0 >= y0 - slack && r.x1 <= x1 + slack && r.y1 <= y1 + slack;
    }
    bool Meets(const Rect& r) const { return r.x0 < x1 && x0 < r.x1 && r.y0 < y1 && y0 < r.y1; }
};

std::string Show(const Rect& r)
{
    return "(" + Number(r.x0) + ", " + Number(r.y0) + ")-(" + Number(r.x1) + ", " + Number(r.y1) + ")";
}

// A drawn text with its ink as it lies in GUI (or room) pixels.
struct Placed {
    std::string shot, text;  // the lines, joined by " / "
    bool gui = false;
    int font = -1;
    double x = 0, y = 0, width = 0, sep = 0, xs = 1, ys = 1, alpha = 1;  // the call's; width the widest line's
    bool hasInk = false;
    Rect ink;
};

// The line's ink from its origin (the top-left of its first glyph cell) at
// scale 1: the union of its glyphs' inked cells, each glyph drawn at the pen
// plus its offset.
bool LineInk(const FontInk& font, const std::string& line, Rect* out)
{
    double pen = 0;
    bool any = false;
    for (uint32_t cp : CodePoints(line)) {
        const auto g = font.glyphs.find(cp);
        if (g == font.glyphs.end()) continue;
        const GlyphInk& gi = g->second;
        if (gi.right >= gi.left) {
            const Rect r{pen + gi.offset + gi.left, double(gi.top), pen + gi.offset + gi.right + 1, gi.bottom + 1.0};
            *out = any ? Rect{std::min(out->x0, r.x0), std::min(out->y0, r.y0), std::max(out->x1, r.x1),
                              std::max(out->y1, r.y1)}
                       : r;
            any = true;
        }
        pen += gi.shift;
    }
    return any;
}

struct Call {
    std::string shot;
    bool gui = false, transformed = false;
    int font = -1, halign = 0, valign = 0;
    double x = 0, y = 0, xs = 1, ys = 1, angle = 0, sep = 0, alpha = 1;
    std::vector<DrawnLine> lines;
};

// The engine's placement of a call's lines (the untransformed forms align
// in whole pixels, the transformed ones in scaled units and rotate each
// line about its origin).
Placed Place(const Call& c, const std::vector<FontInk>& fonts)
{
    Placed p;
    p.shot = c.shot;
    p.gui = c.gui;
    p.font = c.font;
    p.x = c.x, p.y = c.y, p.sep = c.sep, p.xs = c.xs, p.ys = c.ys, p.alpha = c.alpha;
    const FontInk* font = c.font >= 0 && c.font < int(fonts.size()) ? &fonts[size_t(c.font)] : nullptr;
    const int count = int(c.lines.size());
    const double a = c.angle * 3.14159265358979323846 / 180, s = std::sin(a), co = std::cos(a);
    double x0 = c.x, y0 = c.y;
    if (!c.transformed) {
        if (c.valign == 1) y0 -= double((count * int(c.sep)) / 2);
        if (c.valign == 2) y0 -= double(count * int(c.sep));
    } else {
        const double dy = c.ys * c.sep;
        if (c.valign == 1) x0 -= count * s * dy * 0.5, y0 -= count * co * dy * 0.5;
        if (c.valign == 2) x0 -= count * s * dy, y0 -= count * co * dy;
    }
    for (int i = 0; i < count; ++i) {
        const DrawnLine& line = c.lines[size_t(i)];
        p.text += (i ? " / " : "") + line.text;
        p.width = std::max(p.width, line.width * c.xs);
        double h = 0;
        if (c.transformed) h = c.halign == 1 ? -line.width * c.xs * 0.5 : c.halign == 2 ? -line.width * c.xs : 0;
        else h = c.halign == 1 ? -double(int(line.width) / 2) : c.halign == 2 ? -line.width : 0;
        const double ox = x0 + h * co + i * s * c.ys * c.sep, oy = y0 - h * s + i * co * c.ys * c.sep;
        Rect r;
        if (!font || !LineInk(*font, line.text, &r)) continue;
        // The four corners, scaled and turned about the origin.
        double xsMin = 1e9, ysMin = 1e9, xsMax = -1e9, ysMax = -1e9;
        for (double u : {r.x0 * c.xs, r.x1 * c.xs})
            for (double v : {r.y0 * c.ys, r.y1 * c.ys}) {
                const double px = ox + u * co + v * s, py = oy - u * s + v * co;
                xsMin = std::min(xsMin, px), xsMax = std::max(xsMax, px);
                ysMin = std::min(ysMin, py), ysMax = std::max(ysMax, py);
            }
        const Rect placed{xsMin, ysMin, xsMax, ysMax};
        p.ink = p.hasInk ? Rect{std::min(p.ink.x0, placed.x0), std::min(p.ink.y0, placed.y0),
                                std::max(p.ink.x1, placed.x1), std::max(p.ink.y1, placed.y1)}
                         : placed;
        p.hasInk = true;
    }
    return p;
}

// The calls of a run's probe lines, in order.
std::vector<Call> Calls(const gameharness::Result& r)
{
    std::vector<Call> calls;
    for (const std::string& line : r.probes) {
        if (line.rfind("text ", 0) != 0) continue;
        const size_t bar = line.find(" |");
        std::istringstream in(line.substr(5, bar - 5));
        Call c;
        int gui = 0, transformed = 0, count = 0, index = 0;
        double width = 0;
        in >> c.shot >> gui >> c.font >> c.halign >> c.valign >> c.x >> c.y >> c.xs >> c.ys >> c.angle >> transformed >>
            c.sep >> c.alpha >> count >> index >> width;
        c.gui = gui, c.transformed = transformed;
        const DrawnLine l{line.substr(bar + 2), width};
        if (index == 0) {
            calls.push_back(c);
        } else if (calls.empty()) {
            continue;
        }
        calls.back().lines.push_back(l);
    }
    return calls;
}

// ---------------------------------------------------------------- the boxes

// A text the game draws in a box: the shot and font it is drawn in and its
// anchor (the x and y the call is given); the box is given from the anchor,
// plus the text's own width (scaled) times wx and line height (scaled)
// times hy, for the boxes the screen sizes from the text itself.
struct Box {
    std::string what, shot;
    int font;
    double ax, ay;
    double x0, y0, x1, y1;
    double wx0 = 0, wx1 = 0, hy1 = 0;
};

// Boxes in absolute GUI pixels, for the anchor (ax, ay).
Box At(const std::string& what, const std::string& shot, int font, double ax, double ay, Rect box)
{
    return {what, shot, font, ax, ay, box.x0 - ax, box.y0 - ay, box.x1 - ax, box.y1 - ay};
}

// The controls help sheet: its title above the rows, and row j of a page
// between the separators above and below it (the first row below the
// title, the last above the sheet's black bottom), inside the sheet.
void HelpBoxes(const std::string& shot, const FontInk& small, int page, std::vector<Box>* boxes)
{
    const int perPage = int((H - 45) / (small.lineHeight + 4));
    const int rows = std::clamp(24 - perPage * page, 0, perPage);
    const double sh = small.lineHeight;
    const double s = std::clamp(W / (63 * small.glyphs.at('A').shift), 0.0, 1.0);
    boxes->push_back(At("help title", shot, 2, W / 2, 45, {55, 40, 425, 70}));
    for (int j = 0; j < rows; ++j) {
        const double y = 82 + (sh - 2) * j;
        const double top = j == 0 ? 70 : 70 + (sh - 2) * j + s / 2;
        const double bottom = j == rows - 1 ? H - 35 : 70 + (sh - 2) * (j + 1) - s / 2;
        for (double x : {60.0, W - 60})
            boxes->push_back(At("help row " + std::to_string(j), shot, 2, x, y, {55, top, 425, bottom}));
    }
}

std::vector<Box> Boxes(const std::vector<FontInk>& fonts)
{
    std::vector<Box> b;
    const double y0 = H / 2 - 45;  // the main menu's column
    for (int i = 0; i < 3; ++i)
        b.push_back(At("menu button " + std::to_string(i), "menu", 4, 5, y0 + 40 * i + 2,
                       {0, y0 + 40 * i - 17, 175, y0 + 40 * i + 17}));
    // The quit question and the browser's two dialogs: a title in the band,
    // captions in their 20-pixel buttons.
    b.push_back(At("quit question", "fit_quit", 4, W / 2, H / 2 - 15, {0, H / 2 - 45, W, H / 2 + 10}));
    b.push_back(At("delete question", "fit_delete", 4, W / 2, H / 2 - 15, {0, H / 2 - 45, W, H / 2 + 10}));
    b.push_back(At("new-level title", "new_level", 4, W / 2, H / 2 - 30, {0, H / 2 - 45, W, H / 2 - 12}));
    b.push_back(At("new-level name", "new_level", 2, W / 2, H / 2 + 2, {W / 2 - 180, H / 2 - 12, W / 2 + 180, H / 2 + 12}));
    for (const auto& [shot, k] : {std::pair<std::string, double>{"fit_quit", 20}, {"fit_delete", 20}, {"new_level", 30}}) {
        b.push_back(At(shot + " right caption", shot, 3, W / 2 + 72.5, H / 2 + k + 2,
                       {W / 2 + 5, H / 2 + k - 10, W / 2 + 140, H / 2 + k + 10}));
        b.push_back(At(shot + " left caption", shot, 3, W / 2 - 72.5, H / 2 + k + 2,
                       {W / 2 - 140, H / 2 + k - 10, W / 2 - 5, H / 2 + k + 10}));
    }
    // The mode cards of the first page (140 x 190 about their centres):
    // their names and the "Coming Soon" across them.
    for (double x : {W / 2 - 90, W / 2 + 90}) {
        const Rect card{x - 70, H / 2 - 95, x + 70, H / 2 + 95};
        b.push_back(At("mode card name", "fit_mode", 3, x, H / 2 - 80, card));
        b.push_back(At("mode card lock", "fit_mode", 3, x + 10, H / 2 - 15, card));
    }
    // The level list's first row: the name and the information line.
    b.push_back(At("row name", "browser", 3, 75, 10, {70, 5, W - 70, 55}));
    b.push_back(At("row information", "browser", 2, 75, 55, {70, 5, W - 70, 55}));
    // The details panel resting at W - 350.
    const double px = W - 350;
    b.push_back(At("panel name", "fit_panel", 4, px + 50, 52, {px + 45, 20, px + 300, 53}));
    b.push_back(At("panel description", "fit_panel", 3, px + 50, 72, {px + 45, 60, px + 300, 153}));
    b.push_back(At("panel details", "fit_panel", 2, px + 25, H - 5, {px + 10, H - 40, W, H}));
    // The support notice: its text above its page button, the caption in it.
    b.push_back(At("support text", "fit_support", 2, W / 2, 10, {0, 0, W, H - 25}));
    b.push_back(At("support button", "fit_support", 2, W / 2, H - 15, {5, H - 25, W - 5, H - 5}));
    // The intro's Continue buttons.
    for (const char* shot : {"fit_notice1", "fit_notice2"})
        b.push_back(At("continue", shot, 2, W / 2, H - 17, {W / 2 - 150, H - 30, W / 2 + 150, H - 10}));
    // The settings screen: the four tabs and the Video page's rows.
    const double tw = (W - 70) / 4;
    for (int i = 0; i < 4; ++i)
        b.push_back(At("settings tab " + std::to_string(i), "fit_settings_video", 2, 52 + tw * (i + 0.5), 25,
                       {52 + tw * i, 5, 49 + tw * (i + 1), 40}));
    for (double r = 0; r < 5; ++r)
        b.push_back(At("settings row " + std::to_string(int(r)), "fit_settings_video", 2, 36, 70 + 22 * r,
                       {33, 59 + 22 * r, W, 81 + 22 * r}));
    // The Audio page's labels above their bars.
    for (double r = 0; r < 3; ++r)
        b.push_back(At("volume label " + std::to_string(int(r)), "fit_settings_audio", 2, 80, 63 + 38 * r,
                       {0, 42 + 38 * r, W, 68 + 38 * r}));
    // The editor: the tooltip in its box below the pointer, the message line
    // in its box, the Grids page's title above the first knob, size label in
    // its band clear of the end marks, the preview label above the cell.
    for (const auto& [shot, mx, my] : {std::tuple<std::string, double, double>{"selector", 56, 120}, {"fit_tooltip", 423, 21}}) {
        Box t{"tooltip", shot, 2, mx, my + 6, -2, -1, 2, -1, -0.5, 0.5, 1};
        b.push_back(t);
    }
    b.push_back({"message line", "fit_message", 2, W / 2, H / 2, -2, -10, 2, 8, -0.5, 0.5, 0});
    b.push_back(At("grids title", "grids", 2, W / 2, 45, {55, 40, 425, 62}));
    b.push_back(At("grid size label", "grids", 2, W / 2, 138.5, {W / 2 - 60, 131, W / 2 + 56, 143}));
    b.push_back(At("preview label", "grids", 2, W / 2, 148.5, {55, 143, 425, 169.5}));
    // The Performance and Others pages: titles between the sub-page arrows,
    // toggle labels in their 22-pixel rows, slider labels above the tracks,
    // value texts right of them, all inside the sheet.
    for (const char* shot : {"fit_perf0", "fit_perf1", "fit_others0", "fit_others1"})
        b.push_back(At("page title", shot, 2, W / 2, 45, {79, 40, W - 79, 70}));
    for (double i = 0; i < 3; ++i)
        for (const char* shot : {"fit_perf0", "fit_others0"})
            if (i < 2 || std::string(shot) == "fit_others0")
                b.push_back(At("toggle label " + std::to_string(int(i)), shot, 2, 81, 72 + 22 * i,
                               {79, 61 + 22 * i, 425, 83 + 22 * i}));
    for (double i = 0; i < 3; ++i)
        for (const char* shot : {"fit_perf1", "fit_others1"})
            if (i == 0 || std::string(shot) == "fit_perf1") {
                b.push_back(At("slider label " + std::to_string(int(i)), shot, 2, 60, 73 + 45 * i,
                               {55, 62 + 45 * i, 425, 88 + 45 * i}));
                b.push_back(At("slider value " + std::to_string(int(i)), shot, 2, 172, 95 + 45 * i,
                               {165, 84 + 45 * i, 425, 106 + 45 * i}));
            }
    // The pause menus: each label in its 40-pixel button.
    const double pauseY[2][3] = {{40, 85, 140}, {40, 90, 140}};
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < 3; ++k)
            b.push_back(At("pause label " + std::to_string(k), m ? "play_pause" : "pause", 0, 5, pauseY[m][k],
                           {0, 10 + 50.0 * k, 204, 50 + 50.0 * k}));
    const char* const helpPages[] = {"help", "fit_help1", "fit_help2"};
    for (int page = 0; page < 3; ++page) HelpBoxes(helpPages[page], fonts.at(2), page, &b);
    return b;
}

// Screens whose texts never cross one another.
const std::set<std::string> kNoCrossing = {"menu", "browser", "help", "fit_help1", "fit_help2", "grids",
                                           "fit_perf0", "fit_perf1", "fit_others0", "fit_others1", "fit_restore",
                                           "fit_settings_video", "fit_settings_audio", "fit_settings_others",
                                           "play_pause", "loader"};

// ---------------------------------------------------------------- the runs

std::string FileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Tour {
    gameharness::Script script;
    gameharness::Result result;
    fs::path saves;
};

// The tour in one language, on a fresh save area whose settings file names
// the language; every shot's texts are written as probe lines.
Tour Play(int language)
{
    Tour t;
    std::string error;
    const fs::path file = fs::path(LX_SCENARIO_DIR).parent_path() / "screens" / "tour.txt";
    EXPECT_TRUE(gameharness::Script_Read(FileText(file), file.string(), &t.script, &error)) << error;
    const fs::path area = fs::temp_directory_path() / ("lx_screens_" + std::string(kTags[language]) + "_" +
                                                        std::to_string(getpid()));
    fs::remove_all(area);
    t.saves = area / "ludaxis";
    fs::create_directories(t.saves);
    std::ofstream(t.saves / "User_data.zqx") << "[game_settings]\nlanguaje=\"" << kLanguages[language] << "\"\n";
    gameharness::Plan plan = gameharness::Script_Plan(t.script, 6000, ProbeTexts);
    plan.folder = area;
    plan.seconds = 150;
    const auto player = plan.probe;
    plan.probe = [player](int frame) {
        if (frame == 1) Install<0>();
        player(frame);
        s_frame.clear();
    };
    t.result = gameharness::Run(plan);
    return t;
}

// What one language's tour checks, each a step of the one test below (the
// tour takes a while, so it is played once per language).
void ExpectPlayedThrough(const gameharness::Result& r)
{
    EXPECT_TRUE(r.ended) << gameharness::All(r);
    EXPECT_EQ(r.exitCode, 0) << gameharness::All(r);
    EXPECT_NE(std::find(r.probes.begin(), r.probes.end(), "script end"), r.probes.end()) << gameharness::All(r);
    for (const char* report : {"ERROR in", "FATAL ERROR", "#####"})
        EXPECT_EQ(r.out.find(report), std::string::npos) << report << "\n" << r.out;
    // The title logo stands in the start room, the divider in the loader's.
    EXPECT_EQ(gameharness::Find(r, "start_room room "), "0 480x270");
    EXPECT_EQ(gameharness::Find(r, "start_room object obj_tittle "), "1");
    EXPECT_EQ(gameharness::Find(r, "loader_room room "), "1 480x270");
    EXPECT_EQ(gameharness::Find(r, "loader_room object obj_line_text "), "1");
}

// The kept shots against their reference frames.
void ExpectFramesAsKept(const Tour& tour, int language)
{
    for (const gameharness::ScriptEvent& e : tour.script.events) {
        if (e.command != gameharness::ScriptCommand::Shot || e.text.rfind("fit_", 0) == 0) continue;
        const std::string name = e.text + "_" + kTags[language];
        const std::string verdict = gameharness::Frame_CompareWithReference(
            tour.saves / (e.text + ".png"), fs::path(LX_SCREENS_REFERENCE_DIR) / (name + ".png"), e.masks);
        EXPECT_EQ(verdict, "") << name;
    }
}

// Every boxed text inside its box, and every box's text drawn.
void ExpectTextsInTheirBoxes(const std::vector<Placed>& texts, const std::vector<FontInk>& fonts)
{
    for (const Box& box : Boxes(fonts)) {
        int matched = 0;
        for (const Placed& p : texts) {
            if (p.shot != box.shot || p.font != box.font || std::fabs(p.x - box.ax) > 1.5 ||
                std::fabs(p.y - box.ay) > 1.5 || !p.hasInk)
                continue;
            ++matched;
            const Rect limit{box.ax + box.x0 + box.wx0 * p.width, box.ay + box.y0, box.ax + box.x1 + box.wx1 * p.width,
                             box.ay + box.y1 + box.hy1 * p.sep * p.ys};
            EXPECT_TRUE(limit.Holds(p.ink, 0.5))
                << box.what << " in " << box.shot << ": \"" << p.text << "\" inks " << Show(p.ink) << ", outside "
                << Show(limit);
        }
        EXPECT_GT(matched, 0) << box.what << " in " << box.shot << " was not drawn at (" << box.ax << ", " << box.ay
                              << ")";
    }
}

// No text the GUI shows is cut by the screen's edge: it lies wholly inside
// or (a screen slid away) wholly outside; and on the screens that lay their
// texts out side by side, no two cross. Texts faded out (a closed notice
// easing away) show nothing and are left out, and so are the start room,
// whose GUI is as large as the display, and the credits, which scroll
// through the screen.
void ExpectNoTextCutOrCrossed(const std::vector<Placed>& placed)
{
    const Rect screen{0, 0, W, H};
    std::map<std::string, std::vector<Placed>> byShot;
    for (const Placed& p : placed) {
        if (!p.gui || !p.hasInk || p.alpha < 0.05 || p.shot == "fit_title" || p.shot == "credits") continue;
        EXPECT_TRUE(screen.Holds(p.ink, 0.5) || !screen.Meets(p.ink))
            << p.shot << ": \"" << p.text << "\" inks " << Show(p.ink) << " across the screen's edge";
        if (kNoCrossing.count(p.shot) && screen.Meets(p.ink)) byShot[p.shot].push_back(p);
    }
    for (const auto& [shot, texts] : byShot)
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].ink.Meets(texts[j].ink))
                    << shot << ": \"" << texts[i].text << "\" " << Show(texts[i].ink) << " crosses \"" << texts[j].text
                    << "\" " << Show(texts[j].ink);
}

class Screens : public testing::TestWithParam<int> {};

TEST_P(Screens, EveryScreenPlaysLooksAsKeptAndHoldsItsTexts)
{
    const std::vector<FontInk> fonts = GameFonts();
    const Tour tour = Play(GetParam());
    ExpectPlayedThrough(tour.result);
    ExpectFramesAsKept(tour, GetParam());
    std::vector<Placed> texts;
    for (const Call& c : Calls(tour.result)) texts.push_back(Place(c, fonts));
    ASSERT_FALSE(texts.empty()) << gameharness::All(tour.result);
    ExpectTextsInTheirBoxes(texts, fonts);
    ExpectNoTextCutOrCrossed(texts);
    if (!std::getenv("LX_KEEP_SCENARIOS")) fs::remove_all(tour.saves.parent_path());
}

INSTANTIATE_TEST_SUITE_P(Languages, Screens, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) { return std::string(kTags[info.param]); });

}  // namespace
