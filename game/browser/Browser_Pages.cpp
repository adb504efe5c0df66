// The pieces the loader, the selected level page, the level cards and the
// "+" button share: the fatal message, the header readers, and the worked
// arithmetic of the loading bar, the frame-rate warning, the dialog spring,
// the size text and the "+" button's place.
#include <cstdlib>

#include "browser/Browser_Pages.h"
#include "library/ini/IniFile.h"

using namespace bridge;

namespace browser {

void Page_Fatal(CInstance* self, const char* code)
{
    const std::string message = std::string(code) + "\n" + kContact;
    Temp text(message.c_str()), r;
    Call(self, self, FN_show_message, &r.value, &text.value);
    play::Fn(self, FN_game_end, {});
}

std::string Header_Text(const IniFile& ini, const char* section, const char* key, const char* def)
{
    const IniKey* k = ini.FindKey(section, key);
    return k ? k->value : def;
}

double Header_Real(const IniFile& ini, const char* section, const char* key, double def)
{
    const IniKey* k = ini.FindKey(section, key);
    return k ? std::atof(k->value) : def;
}

double Loader_BarTarget(double width, double objMax, double objNmb)
{
    const double divisor = objMax - 1;
    const double target = play::Same(divisor, 0) ? width - 10 : 20 + (width - 30) / divisor * objNmb;
    return play::Clamp(target, 0, width - 10);
}

double Loader_FrameRate(double micros) { return 60 / (micros * 0.00006); }

std::string Loader_Warning(CInstance* self, double micros)
{
    const double fps = Loader_FrameRate(micros);
    if (!(fps < 30)) return "";
    return "Caution " + Printed(self, play::Fn(self, FN_round, {fps})) +
           "/60 FPS! Change the CPU force in the configuration menu.";
}

void Spring::Step()
{
    distance = 1 - size;
    speed = speed + 0.05 * distance - 0.19 * speed;
    size = size + speed;
}

std::string Card_SizeText(CInstance* self, double bytes)
{
    constexpr double kKilo = 1024, kMega = 1048576;
    if (bytes < kKilo) return Printed(self, bytes) + " B";
    if (bytes < kMega) return Printed(self, bytes / kKilo) + " KB";
    return Printed(self, bytes / kMega) + " MB";
}

namespace {
bool ListOverflows(double cards, double height) { return cards * 70 + 20 > height; }
}  // namespace

double NewLevel_RightGap(double cards, double height) { return ListOverflows(cards, height) ? 69 : 29; }

bool NewLevel_HighlightAllowed(double cards, double height, double guiX, double width)
{
    return !ListOverflows(cards, height) || guiX <= width - 40;
}

}  // namespace browser
