#include "Game_Screen.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace xsession {

GuiMap MapFor(int left, int top, int w, int h)
{
    if (w <= 0 || h <= 0) return GuiMap();
    // The layout's rounding: to the nearest, halves to even.
    std::fesetround(FE_TONEAREST);
    const double aspect = kGuiW / kGuiH;
    double gw = w, gh = std::nearbyint(gw / aspect + 0.5);
    if (gh > h) {
        gh = h;
        gw = std::nearbyint(gh * aspect + 0.5);
    }
    GuiMap m;
    m.left = left;
    m.top = top;
    m.scale = gw / kGuiW;
    m.width = w / m.scale;
    m.height = h / m.scale;
    return m;
}

bool Near(const uint8_t* p, int r, int g, int b, int tolerance)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}
bool Grey(const uint8_t* p, int low, int high)
{
    return p[0] >= low && p[0] <= high && std::abs(p[0] - p[1]) < 8 && std::abs(p[0] - p[2]) < 8;
}
bool Dark(const uint8_t* p) { return p[0] < 24 && p[1] < 24 && p[2] < 24; }

size_t Differing(const Image& a, const Image& b, int tolerance, const std::vector<Rect>& masks)
{
    size_t n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool masked = false;
            for (const Rect& m : masks) masked |= x >= m.x && x < m.x + m.w && y >= m.y && y < m.y + m.h;
            if (masked) continue;
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            if (std::abs(p[0] - q[0]) > tolerance || std::abs(p[1] - q[1]) > tolerance ||
                std::abs(p[2] - q[2]) > tolerance)
                ++n;
        }
    return n;
}

bool GameScreen::WaitForWindow(double seconds)
{
    window = 0;
    WaitFor(seconds, [&] { return (window = x.FindWindow(game.Pid())) != 0 || !game.Running(); });
    return window != 0;
}

GuiMap GameScreen::Gui()
{
    int l = 0, t = 0, w = 0, h = 0;
    x.Geometry(window, &l, &t, &w, &h);
    return MapFor(l, t, w, h);
}

bool GameScreen::FillsDisplay()
{
    int l = 0, t = 0, w = 0, h = 0;
    return x.Viewable(window) && x.Geometry(window, &l, &t, &w, &h) && l == 0 && t == 0 && w == x.Width() &&
           h == x.Height();
}

const uint8_t* GameScreen::At(const GuiMap& m, double gx, double gy)
{
    return screen.At(std::clamp(m.X(gx), 0, screen.width - 1), std::clamp(m.Y(gy), 0, screen.height - 1));
}

bool GameScreen::WaitForImage(const std::function<Image()>& grab, const std::function<bool(const GuiMap&)>& shown,
                              double seconds, bool still)
{
    Image before;
    int held = 0;
    auto since = std::chrono::steady_clock::now();
    return WaitFor(seconds, [&] {
        if (!game.Running()) return false;
        screen = grab();
        held = x.Viewable(window) && screen.width > 0 && shown(Gui()) ? held + 1 : 0;
        if (before.width != screen.width || Differing(before, screen, 0) != 0)
            since = std::chrono::steady_clock::now();
        before = screen;
        return held >= 3 && (!still || std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(500));
    });
}

bool GameScreen::FindBar(const GuiMap& m, Bar* bar)
{
    const int column = std::clamp(m.X(m.width / 2 - 100), 0, screen.width - 1);
    const int middle = std::clamp(m.Y(m.height / 2), 0, screen.height - 1);
    int y = std::clamp(m.Y(m.height) - 1, 0, screen.height - 1);
    while (y > middle && !Grey(screen.At(column, y), 70, 170)) --y;
    if (y <= middle || !Dark(At(m, 20, m.height / 2))) return false;
    std::copy_n(screen.At(column, y), 3, bar->fill);
    const auto same = [&](int px, int py) {
        return Near(screen.At(px, py), bar->fill[0], bar->fill[1], bar->fill[2], 2);
    };
    bar->top = bar->bottom = y;
    while (bar->top > 0 && same(column, bar->top - 1)) --bar->top;
    const int row = bar->top + (bar->bottom - bar->top) / 6;
    bar->left = bar->right = column;
    while (bar->left > 0 && same(bar->left - 1, row)) --bar->left;
    while (bar->right < screen.width - 1 && same(bar->right + 1, row)) ++bar->right;
    // (The loading screen's progress bar, 5 GUI pixels high from the
    // left edge, is not a notice's.)
    return bar->bottom - bar->top >= 10 * m.scale && bar->left > m.X(40);
}

bool GameScreen::NoticeShown(const GuiMap& m)
{
    Bar bar;
    return FindBar(m, &bar);
}

// (The column of buttons is centred: Play! at h / 2 - 45, Settings 80 below.)
bool GameScreen::MenuShown(const GuiMap& m)
{
    return Near(At(m, 100, m.height / 2 - 45), 0x23, 0x2A, 0x3A, 14) &&
           Near(At(m, m.width - 3, m.height / 2), 0x12, 0x17, 0x1F, 10);
}

void GameScreen::ContinueNotice(const GuiMap& m)
{
    Bar bar;
    if (FindBar(m, &bar)) x.Click((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
}

bool GameScreen::ModeCardShown(const GuiMap& m, bool editorCard)
{
    const uint8_t* p = At(m, 94, m.height / 2 + 75);
    return editorCard ? p[2] > p[0] + 40 : p[1] > p[0] + 25 && p[1] > p[2] + 10;
}

bool GameScreen::LevelListShown(const GuiMap& m)
{
    const uint8_t* plus = At(m, m.width - 35, m.height - 35);
    return plus[0] > 200 && plus[1] > 200 && plus[2] > 200 && !ModeCardShown(m, true);
}

bool GameScreen::PassIntro(int* clicks, std::string* why)
{
    *clicks = 0;
    if (!WaitForScreen([&](const GuiMap& m) { return NoticeShown(m); })) return *why = "no first notice", false;
    const bool menu = WaitFor(120, [&] {
        screen = x.Grab();
        const GuiMap m = Gui();
        if (MenuShown(m)) return true;
        if (NoticeShown(m)) {
            ContinueNotice(m);
            ++*clicks;
            Pause(1);
        }
        return false;
    });
    if (!menu) return *why = "no main menu after " + std::to_string(*clicks) + " clicks on the notices", false;
    if (!WaitForScreen([&](const GuiMap& m) { return MenuShown(m); }, 60)) return *why = "the main menu", false;
    return true;
}

}  // namespace xsession
