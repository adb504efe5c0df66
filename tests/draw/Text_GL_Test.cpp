// Text on OpenGL (offscreen driver) in the game's small font: DejaVu Sans at
// 7 points with a 20-pixel line, rendered by the data-file builder as the
// game's build renders it, drawn crisp (point sampling) one unit to a window
// pixel, as the game's GUI is drawn in its own-size window.
//
// A glyph placed on a half pixel puts every pixel centre on the edge between
// two of its texels; the texel after the edge is the one the placement
// means, so such a line must look exactly as the same line drawn on the
// whole pixel before it, with no stem or mark doubled or lost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Backgrounds_Support.h"
#include "support/GL_Window.h"
#include "assets/Font_Main.h"
#include "datafile/Manifest.h"
#include "draw/Text_Draw.h"
#include "render/Draw_State.h"
#include "render/Window_Views.h"

namespace {

constexpr int W = 480, H = 270;
constexpr int32_t kWhite = 0xFFFFFF;

struct TextGLTest : BackgroundsTest {
    gfx::Handle staging = 0;

    void SetUp() override
    {
        width = W, height = H;
        window = gltest::OpenWindow("text", W, H);
        ASSERT_NE(window, nullptr);
        BackgroundsTest::SetUp();
        GR_SetTextureFilter(false);
        Draw_ResetDefaults();
        staging = gltest::MakeStaging(W, H);
        ASSERT_NE(staging, 0u);
        datafile::CDataFileBuilder b;
        std::optional<datafile::CDebugInfoBuilder> debugInfo;
        std::string error;
        ASSERT_TRUE(datafile::Manifest_LoadText(R"({"fonts": [{"name": "fnt_small", "file": "DejaVuSans.ttf",
            "size": 7, "first": 32, "last": 255, "antialias": 1, "line_height": 20}]})",
                                                "/usr/share/fonts/truetype/dejavu", b, debugInfo, error))
            << error;
        ASSERT_TRUE(Load(b));
        Text_SetFont(0);
    }
    void TearDown() override
    {
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        staging = 0;
        Text_Shutdown();
        Font_FreeAll();
        BackgroundsTest::TearDown();
        gltest::CloseWindow(window);
        window = nullptr;
        Draw_ResetDefaults();
    }

    // One frame on black, white text, the window as the 2-D view: its
    // green channel, a byte a pixel.
    std::vector<uint8_t> Frame(int halign, int valign, const std::function<void()>& draw)
    {
        gltest::BeginFrame(W, H, 0xFF000000u);
        GR_SetVisibleArea(0, 0, float(W), float(H), 0);
        GR_MarkViewChanged();
        Draw_SetColour(kWhite);
        Text_SetHAlign(halign);
        Text_SetVAlign(valign);
        draw();
        const std::vector<uint8_t> bgra = gltest::EndFrame(staging, W, H);
        std::vector<uint8_t> green(size_t(W) * H);
        for (size_t i = 0; i < green.size(); ++i) green[i] = bgra[i * 4 + 1];
        return green;
    }
};

int Lit(const std::vector<uint8_t>& px)
{
    int n = 0;
    for (uint8_t v : px) n += v > 64;
    return n;
}

// Empty when the frames agree within 2 units; else the first differing
// pixel and the rows of both frames around it ('#' ink, '+' faint).
std::string Difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (std::abs(int(got[size_t(y) * W + x]) - int(want[size_t(y) * W + x])) <= 2) continue;
            std::string out = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")\n";
            const int x0 = std::max(0, x - 30), x1 = std::min(W, x + 30);
            for (const auto* frame : {&got, &want}) {
                out += frame == &got ? "drawn:\n" : "expected:\n";
                for (int r = std::max(0, y - 4); r < std::min(H, y + 5); ++r) {
                    for (int c = x0; c < x1; ++c) {
                        const uint8_t v = (*frame)[size_t(r) * W + c];
                        out += v > 127 ? '#' : v > 20 ? '+' : '.';
                    }
                    out += '\n';
                }
            }
            return out;
        }
    return "";
}

using Draw = std::function<void(float x, float y, char* text, float scale)>;

struct Form {
    const char* name;
    Draw draw;
};

const std::vector<Form>& Forms()
{
    static const std::vector<Form> forms = {
        {"draw_text", [](float x, float y, char* t, float) { Text_Draw(x, y, t, -1, -1); }},
        {"draw_text_transformed", [](float x, float y, char* t, float s) { Text_DrawTransformed(x, y, t, -1, -1, s, s, 0); }},
        {"draw_text_transformed_colour",
         [](float x, float y, char* t, float s) {
             Text_DrawTransformedColour(x, y, t, -1, -1, s, s, 0, kWhite, kWhite, kWhite, kWhite, 1);
         }},
    };
    return forms;
}

}  // namespace

TEST_F(TextGLTest, ALineOnHalfPixelsLooksAsOnTheWholePixelsBefore)
{
    // Stems one texel apart ("n", "m", "u"), one-texel marks (",", ":",
    // "."), and letters whose ink reaches the right edge of their rectangle.
    const std::string text = "nnmmuu, ::i.j; Congratulations, you won! :D";
    const struct {
        float dx, dy, scale;
    } cases[] = {{0.5f, 0, 1}, {0, 0.5f, 1}, {0.5f, 0.5f, 1}, {0.5f, 0.5f, 2}};
    for (const Form& form : Forms())
        for (const auto& c : cases) {
            if (c.scale != 1 && form.name == std::string("draw_text")) continue;
            SCOPED_TRACE(std::string(form.name) + " moved by (" + std::to_string(c.dx) + ", " +
                         std::to_string(c.dy) + ") at scale " + std::to_string(c.scale));
            std::string a = text, b = text;
            const std::vector<uint8_t> whole = Frame(0, 0, [&] { form.draw(20, 60, a.data(), c.scale); });
            const std::vector<uint8_t> half = Frame(0, 0, [&] { form.draw(20 + c.dx, 60 + c.dy, b.data(), c.scale); });
            ASSERT_GT(Lit(whole), 100);
            const std::string difference = Difference(half, whole);
            EXPECT_TRUE(difference.empty()) << difference;
        }
}

// The level-complete panel's title at rest: centred both ways on the middle
// of the 480 x 270 GUI at scale 1. A title of an odd width starts on a half
// pixel; it must show every glyph as the same title drawn left-aligned from
// the whole pixel before that start.
TEST_F(TextGLTest, TheWonPanelsTitleShowsEveryGlyphInEachLanguage)
{
    for (const char* title : {"Congratulations, you won! :D", "\xC2\xA1" "Felicidades, ganaste! :D",
                              "Parab\xC3\xA9ns, voc\xC3\xAA ganhou! :D"}) {
        SCOPED_TRACE(title);
        std::string centred = title, left = title, measured = title;
        const int32_t width = Text_Width(measured.data(), -1, -1);
        const std::vector<uint8_t> panel =
            Frame(1, 1, [&] { Text_DrawTransformed(240, 135, centred.data(), -1, -1, 1, 1, 0); });
        const float start = std::floor(240 - float(width) * 0.5f);
        const std::vector<uint8_t> plain =
            Frame(0, 0, [&] { Text_DrawTransformed(start, 125, left.data(), -1, -1, 1, 1, 0); });
        ASSERT_GT(Lit(plain), 100);
        const std::string difference = Difference(panel, plain);
        EXPECT_TRUE(difference.empty()) << difference;
    }
}
