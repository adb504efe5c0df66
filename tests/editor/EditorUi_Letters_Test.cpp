// Every text the editor's interface draws, in each of the three languages
// (toolbar labels, help bindings, sheet titles and pages, messages), lies in
// the letter range that the game's fonts 0 and 2 are rendered with.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "EditorUi_Fixture.h"
#include "Test_Paths.h"

namespace {

using namespace bridge;

struct LettersTest : EditorUiTest {
    std::set<uint32_t> seen;

    // The code points of the quoted texts of the recorded calls.
    void Collect()
    {
        for (const std::string& c : fakes.calls) {
            const size_t open = c.find('"');
            if (open == std::string::npos || c.rfind("ini_", 0) == 0) continue;
            const std::string text = c.substr(open + 1, c.rfind('"') - open - 1);
            for (size_t i = 0; i < text.size();) {
                const unsigned char b = static_cast<unsigned char>(text[i]);
                const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                uint32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
                for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
                seen.insert(cp);
                i += n;
            }
        }
        fakes.Clear();
    }
};

// "first" and "last" of a font of the game's manifest.
std::pair<int, int> FontRange(const std::string& manifest, const std::string& name)
{
    const std::regex entry("\"name\": \"" + name + "\"[^}]*\"first\": (\\d+),\\s*\"last\": (\\d+)");
    std::smatch m;
    if (!std::regex_search(manifest, m, entry)) return {0, -1};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

TEST_F(LettersTest, InterfaceTextsLieInTheFontsLetters)
{
    fakes.AnswerReal("string_height", 12);
    fakes.AnswerReal("string_width", 100);
    Set(OWN_player_nmb, 1);
    Set(OWN_end_nmb, 1);
    for (const char* language : {"Español", "Inglés", "Portugués"}) {
        Language(language);
        for (int button = 0; button < 7; ++button) {
            Mouse(480 - (21 + 36 * button), 20);
            DrawGui();
            Collect();
            editor::GuiFrame f = Frame(480 - (21 + 36 * button), 20);
            editor::Gui_Toolbar(self, f);
            const RValue* tip = self->SlotByIndex(OWN_data_txt);
            fakes.calls.push_back(std::string("tip(") + builtinfakes::Printed(tip) + ")");
            Collect();
        }
        Set(OWN_help, 1);
        SetElement(OWN_xda, 0, 0);
        for (int page = 0; page < 3; ++page) {
            SetElement(OWN_help_page, 1, page);
            editor::Help_Run(self, Frame(-100, -100));
            Collect();
        }
        Set(OWN_help, 0);
        SetElement(OWN_xda, 0, -480);
        SetElement(OWN_xda, 1, 0);
        for (double page : {0.0, 1.0, 2.0, 3.0})
            for (double sub : {0.0, 1.0}) {
                Array(OWN_sett_page, {page, sub, sub});
                editor::Sheet_Run(self, Frame(-100, -100));
                Collect();
            }
        SetElement(OWN_xda, 1, 480);
        for (int k = 0; k < 3; ++k) {
            Set(OWN_pause_editor, 1);
            Set(OWN_player_nmb, k == 0 ? 0 : 1);
            Set(OWN_end_nmb, k == 1 ? 0 : 1);
            Mouse(100, 80, false, true);
            editor::Pause_Run(self, Frame(100, 80));
            fakes.calls.push_back("tt(" + Printed(OWN_tt) + ")");
            Collect();
        }
    }
    std::ifstream in(std::string(LX_TEST_SOURCE_DIR) + "/game/assets/game.json");
    std::stringstream manifest;
    manifest << in.rdbuf();
    for (const char* font : {"fnt_button", "fnt_small"}) {
        const auto [first, last] = FontRange(manifest.str(), font);
        ASSERT_LE(first, last) << font;
        for (uint32_t cp : seen) EXPECT_TRUE(cp >= uint32_t(first) && cp <= uint32_t(last)) << font << " " << cp;
    }
    // The accented letters of the three languages are among them.
    for (uint32_t cp : {0xE1u, 0xE7u, 0xE3u, 0xEAu, 0xEDu, 0xF1u}) EXPECT_TRUE(seen.count(cp)) << cp;
}

}  // namespace
