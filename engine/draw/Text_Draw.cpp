#include "draw/Text_Draw.h"

#include <cmath>

#include "assets/Font_Class.h"
#include "assets/Font_Main.h"
#include "draw/Font_Draw.h"
#include "gamedata/Game_Header.h"
#include "library/text/String_Utf8.h"
#include "render/Draw_State.h"
#include "runtime/Timing_Bars.h"
#include "runtime/MemoryManager.h"
#include "runtime/Text_Convert.h"

namespace {

struct TextState {
    int32_t font = -1;
    int32_t halign = 0, valign = 0;
    CFontLX* defaultFont = nullptr;
    CFontLX* active = nullptr;  // the font of the call in progress
};
TextState s_text;

constexpr uint16_t kLineFeed = 10, kCarriageReturn = 13, kSpace = 32;

int32_t LineWidth(CFontLX* font, const uint16_t* line)
{
    return FontDraw_FastPaths() ? FontDraw_Width(font, line) : font->TextWidth(line);
}

int32_t Shift(CFontLX* font, uint16_t character)
{
    if (!FontDraw_FastPaths()) return font->GetShift(character);
    const FontGlyph* g = FontDraw_Glyph(font, character);
    return g ? g->shift : 0;
}

// Splitting without a limit: carriage returns and line feeds break lines; a
// run of the other kind right after a break belongs to it.
void SplitLines(uint16_t* buf, int32_t n, TStringList& list)
{
    int32_t s = 0;
    while (s < n) {
        int32_t i = s;
        while (i < n && buf[i] != kLineFeed && buf[i] != kCarriageReturn) ++i;
        list.Add(buf + s);
        if (i < n) {
            const uint16_t brk = buf[i];
            buf[i++] = 0;
            const uint16_t follower = brk == kCarriageReturn ? kLineFeed : kCarriageReturn;
            while (i < n && buf[i] == follower) ++i;
        }
        s = i;
    }
}

// End of a line at `end` with its trailing spaces removed, never below s.
int32_t TrimEnd(const uint16_t* buf, int32_t s, int32_t end)
{
    while (end > s && buf[end - 1] == kSpace) --end;
    return end;
}

void AddTrimmed(uint16_t* buf, int32_t s, int32_t end, TStringList& list)
{
    if (end <= s) return;
    buf[end] = 0;
    list.Add(buf + s);
}

// Splitting to a width: only line feeds break; lines break at spaces where
// the advances of the active font pass the limit.
void SplitToWidth(uint16_t* buf, int32_t n, int32_t limit, TStringList& list)
{
    CFontLX* font = s_text.active ? s_text.active : Text_ChooseFont();
    int32_t s = 0;
    while (s < n) {
        int32_t i = s;
        while (i < n && buf[i] == kSpace) ++i;
        int32_t sum = 0;
        while (i < n && buf[i] != kLineFeed && sum < limit) sum += Shift(font, buf[i++]);
        if (sum > limit) --i;
        if (i < n && buf[i] == kLineFeed) {
            buf[i] = 0;
            list.Add(buf + s);
            s = i + 1;
            continue;
        }
        if (i == s) return;  // not one character fits: the rest is dropped
        if (i >= n || buf[i] == kSpace) {
            AddTrimmed(buf, s, TrimEnd(buf, s, i), list);
            s = i + 1;
            continue;
        }
        int32_t space = i - 1;
        while (space >= s && buf[space] != kSpace) --space;
        if (space == s) {
            s = space + 1;
        } else if (space > s) {
            AddTrimmed(buf, s, TrimEnd(buf, s, space), list);
            s = space + 1;
        } else {
            // One word wider than the limit stands alone, up to the next space.
            int32_t end = i;
            while (end < n && buf[end] != kSpace) ++end;
            buf[end] = 0;
            list.Add(buf + s);
            s = end + 1;
        }
    }
}

int32_t Separation(CFontLX* font, int32_t separation)
{
    static const uint16_t kM[] = {'M', 0};
    return separation < 0 ? font->TextHeight(kM) : separation;
}

int32_t AlignOffset(CFontLX* font, const uint16_t* line)
{
    if (s_text.halign == 0) return 0;
    const int32_t width = LineWidth(font, line);
    return s_text.halign == 1 ? -(width / 2) : -width;
}

// The line cores of the untransformed forms.
template <typename DrawLine>
void DrawLines(float x, float y, char* text, int32_t separation, int32_t width, DrawLine drawLine)
{
    CFontLX* font = Text_ChooseFont();
    TStringList list;
    Text_Split(text, width, list);
    const int32_t sep = Separation(font, separation);
    const int32_t count = list.m_count;
    if (s_text.valign == 1)
        y -= float((count * sep) / 2);
    else if (s_text.valign == 2)
        y -= float(count * sep);
    for (const TStringList::Node* n = list.m_head; n; n = n->next) {
        const uint16_t* line = n->line;
        if (line && *line) drawLine(font, x + float(AlignOffset(font, line)), y, line);
        y += float(sep);
    }
}

template <typename DrawLine>
void DrawLinesTransformed(float x, float y, char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle, DrawLine drawLine)
{
    CFontLX* font = Text_ChooseFont();
    TStringList list;
    Text_Split(text, width, list);
    const int32_t sep = Separation(font, separation);
    const int32_t count = list.m_count;
    const float a = float(double(angle) * 3.1415927 / 180.0);
    const float s = float(std::sin(double(a))), c = float(std::cos(double(a)));
    const float dx = s * yscale * float(sep), dy = c * yscale * float(sep);
    float x0 = x, y0 = y;
    if (s_text.valign == 1) {
        x0 = x - float(count) * dx * 0.5f;
        y0 = y - float(count) * dy * 0.5f;
    } else if (s_text.valign == 2) {
        x0 = x - float(count) * dx;
        y0 = y - float(count) * dy;
    }
    const float sx = font->m_xscale * xscale, sy = font->m_yscale * yscale;
    for (const TStringList::Node* n = list.m_head; n; n = n->next) {
        const uint16_t* line = n->line;
        if (line && *line) {
            float h = 0;
            if (s_text.halign == 1)
                h = -float(LineWidth(font, line)) * xscale * 0.5f;
            else if (s_text.halign == 2)
                h = -float(LineWidth(font, line)) * xscale;
            drawLine(font, x0 + h * c, y0 - h * s, line, sx, sy);
        }
        x0 += dx;
        y0 += dy;
    }
}

}  // namespace

// ---------------------------------------------------------------- line list

void TStringList::Clear()
{
    // The first lines' nodes are the list's own, the rest were allocated.
    int32_t i = 0;
    for (Node* n = m_head; n; ++i) {
        Node* next = n->next;
        if (i >= kOwnNodes) LX_FREE(n);
        n = next;
    }
    m_head = m_tail = nullptr;
    if (m_buffer && m_buffer != m_ownChars) LX_FREE(m_buffer);
    m_buffer = nullptr;
    m_count = 0;
}

void TStringList::Add(uint16_t* line)
{
    Node* n = m_count < kOwnNodes ? &m_ownNodes[m_count] : static_cast<Node*>(LX_ALLOC(sizeof(Node)));
    n->next = nullptr;
    n->line = line;
    if (m_tail) m_tail->next = n;
    else m_head = n;
    m_tail = n;
    ++m_count;
}

uint16_t* TStringList::Line(int32_t i) const
{
    Node* n = m_head;
    for (; n && i > 0; --i) n = n->next;
    return n ? n->line : nullptr;
}

uint16_t* TStringList::TakeBuffer(int32_t n)
{
    m_buffer = size_t(n) + 1 <= size_t(kOwnChars)
                   ? m_ownChars
                   : static_cast<uint16_t*>(LX_ALLOC_NOCLEAR(sizeof(uint16_t) * (size_t(n) + 1)));
    return m_buffer;
}

void Text_Split(char* text, int32_t width, TStringList& list)
{
    if (!text) return;
    list.Clear();
    const int32_t limit = width < 0 ? kTextNoLimit : width;
    const int32_t n = Text_HashToNewline(text, Header_IsVersion2());
    uint16_t* buf = list.TakeBuffer(n);
    const char* p = text;
    for (int32_t i = 0; i < n; ++i) {
        // A byte below 0x80 is a character of its own, as the decoder reads it.
        const auto lead = static_cast<unsigned char>(*p);
        if (lead != 0 && lead < 0x80) {
            buf[i] = lead;
            ++p;
        } else {
            buf[i] = uint16_t(Utf8_Decode(&p));
        }
    }
    buf[n] = 0;
    if (limit == kTextNoLimit)
        SplitLines(buf, n, list);
    else
        SplitToWidth(buf, n, limit, list);
}

// ---------------------------------------------------------------- draw cores

void Text_Draw(float x, float y, char* text, int32_t separation, int32_t width)
{
    TimingBarScope bar(0x00FFFF00u, "Text");
    const uint32_t colour = Draw_GetColour();
    const float alpha = Draw_GetAlpha();
    DrawLines(x, y, text, separation, width, [&](CFontLX* f, float lx, float ly, const uint16_t* line) {
        FontDraw_Line(f, lx, ly, line, int32_t(colour), alpha);
    });
}

void Text_DrawColour(float x, float y, char* text, int32_t separation, int32_t width, int32_t c1, int32_t c2,
                     int32_t c3, int32_t c4, float alpha)
{
    DrawLines(x, y, text, separation, width, [&](CFontLX* f, float lx, float ly, const uint16_t* line) {
        FontDraw_LineColour(f, lx, ly, line, c1, c2, c3, c4, alpha);
    });
}

void Text_DrawTransformed(float x, float y, char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle)
{
    TimingBarScope bar(0x00FFFF00u, "Text");
    const uint32_t colour = Draw_GetColour();
    const float alpha = Draw_GetAlpha();
    DrawLinesTransformed(x, y, text, separation, width, xscale, yscale, angle,
                         [&](CFontLX* f, float px, float py, const uint16_t* line, float sx, float sy) {
                             FontDraw_LineTransformed(f, px, py, line, sx, sy, angle, int32_t(colour), alpha);
                         });
}

void Text_DrawTransformedColour(float x, float y, char* text, int32_t separation, int32_t width, float xscale,
                                float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                                float alpha)
{
    DrawLinesTransformed(x, y, text, separation, width, xscale, yscale, angle,
                         [&](CFontLX* f, float px, float py, const uint16_t* line, float sx, float sy) {
                             FontDraw_LineTransformedColour(f, px, py, line, sx, sy, angle, c1, c2, c3, c4, alpha);
                         });
}

int32_t Text_Width(char* text, int32_t, int32_t width)
{
    if (!text) return 0;
    CFontLX* font = Text_ChooseFont();
    TStringList list;
    Text_Split(text, width, list);
    int32_t widest = 0;
    for (TStringList::Node* n = list.m_head; n; n = n->next) {
        const int32_t w = LineWidth(font, n->line);
        if (w > widest) widest = w;
    }
    return widest;
}

int32_t Text_Height(char* text, int32_t separation, int32_t width)
{
    if (!text) return 0;
    CFontLX* font = Text_ChooseFont();
    TStringList list;
    Text_Split(text, width, list);
    if (list.m_count == 0) return 0;
    return Separation(font, -1) + Separation(font, separation) * (list.m_count - 1);
}

// ---------------------------------------------------------------- state

void Text_SetFont(int32_t index)
{
    if (Font_Exists(index)) {
        s_text.font = index;
        return;
    }
    Text_MakeDefaultFont();
    s_text.font = -1;
}

int32_t Text_GetFont() { return s_text.font; }
void Text_SetHAlign(int32_t value) { s_text.halign = value >= 0 && value <= 2 ? value : 0; }
int32_t Text_GetHAlign() { return s_text.halign; }
void Text_SetVAlign(int32_t value) { s_text.valign = value >= 0 && value <= 2 ? value : 0; }
int32_t Text_GetVAlign() { return s_text.valign; }

void Text_MakeDefaultFont()
{
    if (s_text.defaultFont) return;
    s_text.defaultFont = Header_IsVersion2() ? CFontLX::MakeRecordFont() : CFontLX::MakeDebugFont();
}

CFontLX* Text_DefaultFont() { return s_text.defaultFont; }

CFontLX* Text_ChooseFont()
{
    if (Font_Exists(s_text.font)) {
        s_text.active = Font_Get(s_text.font);
    } else {
        Text_MakeDefaultFont();
        s_text.active = s_text.defaultFont;
    }
    return s_text.active;
}

void Text_ResetState()
{
    s_text.font = -1;
    s_text.halign = s_text.valign = 0;
    Draw_ResetDefaults();
}

void Text_Shutdown()
{
    delete s_text.defaultFont;
    s_text.defaultFont = nullptr;
    s_text.active = nullptr;
    Font_ForgetDebugTexture();
    Text_ResetState();
}

void Direct_draw_set_font(int32_t font) { Text_SetFont(font); }
void Direct_draw_set_halign(int32_t value) { Text_SetHAlign(value); }
void Direct_draw_set_valign(int32_t value) { Text_SetVAlign(value); }
