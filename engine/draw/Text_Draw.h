#pragma once
// Drawing and measuring text in the current font: the text state (current
// font, horizontal and vertical alignment, the default font), the line
// splitter and the four draw cores behind draw_text and its variants. Texts
// are UTF-8 (sequences of 1 to 3 bytes), drawn as 16-bit characters; in a
// game that is not a version-2 game "#" breaks a line and "\#" is a "#".
// Main thread only.
#include <cstdint>

class CFontLX;

// The lines of one text: a buffer of 16-bit characters holding the whole text
// and one node per line pointing at its first character, each line ended in
// place by a 0 written over the break. A short text and its first lines are
// held in the list itself; only a longer one takes blocks of the heap.
class TStringList {
public:
    struct Node {
        Node* next;
        uint16_t* line;
    };
    TStringList() = default;
    ~TStringList() { Clear(); }
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    void Clear();
    void Add(uint16_t* line);
    // Line i walked from the head; null past the end.
    uint16_t* Line(int32_t i) const;

    // Room for `n` characters and the closing 0, which m_buffer then holds.
    uint16_t* TakeBuffer(int32_t n);

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int32_t m_count = 0;
    uint16_t* m_buffer = nullptr;

private:
    static constexpr int32_t kOwnNodes = 8, kOwnChars = 128;
    Node m_ownNodes[kOwnNodes];
    uint16_t m_ownChars[kOwnChars];
};

// The limit that stands for none inside the splitter.
constexpr int32_t kTextNoLimit = 10000000;

// Fills the list with the lines of the text (rewritten in place by the "#"
// rule in a legacy game); a negative width means no limit. A null text
// leaves the list untouched. Advances are those of the active font.
void Text_Split(char* text, int32_t width, TStringList& list);

// -1 for separation or width means the default (the font's line height, no
// limit). Colours are 0x00BBGGRR; c1 top-left, c2 top-right, c3
// bottom-right, c4 bottom-left of every line; angles in degrees.
void Text_Draw(float x, float y, char* text, int32_t separation, int32_t width);
void Text_DrawColour(float x, float y, char* text, int32_t separation, int32_t width, int32_t c1, int32_t c2,
                     int32_t c3, int32_t c4, float alpha);
void Text_DrawTransformed(float x, float y, char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle);
void Text_DrawTransformedColour(float x, float y, char* text, int32_t separation, int32_t width, float xscale,
                                float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                                float alpha);
// The widest line (the separation is not used); 0 for no lines.
int32_t Text_Width(char* text, int32_t separation, int32_t width);
// The line height plus the separation per further line; 0 for no lines.
int32_t Text_Height(char* text, int32_t separation, int32_t width);

// A font that does not exist stores -1 (the default font).
void Text_SetFont(int32_t index);
int32_t Text_GetFont();
// 0, 1 or 2; any other value stores 0.
void Text_SetHAlign(int32_t value);
int32_t Text_GetHAlign();
void Text_SetVAlign(int32_t value);
int32_t Text_GetVAlign();

// The default font, made once: the built-in record font in a version-2
// game, else the debug font.
void Text_MakeDefaultFont();
CFontLX* Text_DefaultFont();
// The font draw and measure calls use now: the current font when it
// exists, else the default font.
CFontLX* Text_ChooseFont();
// Game end: font -1, alignments 0, the draw colour and alpha reset; the
// default font stays.
void Text_ResetState();
// Process end: the default font deleted and the state reset.
void Text_Shutdown();

// Typed entry points of compiled game code.
void Direct_draw_set_font(int32_t font);
void Direct_draw_set_halign(int32_t value);
void Direct_draw_set_valign(int32_t value);
