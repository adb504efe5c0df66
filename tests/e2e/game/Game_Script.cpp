#include "Game_Script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gameharness {
namespace {

constexpr int kMostFrame = 1000000;
constexpr double kMostCoordinate = 10000;
constexpr size_t kMostText = 256;
constexpr size_t kMostName = 64;

struct NamedKey {
    const char* name;
    int code;
};
constexpr NamedKey kKeys[] = {
    {"space", 32},  {"enter", 13}, {"escape", 27}, {"backspace", 8}, {"tab", 9},   {"shift", 16},
    {"control", 17}, {"alt", 18},  {"left", 37},   {"up", 38},       {"right", 39}, {"down", 40},
    {"delete", 46},
};

// The words of a line; a quoted word keeps its spaces and loses its
// escapes. False when a quote is left open or a backslash escapes anything
// but a quote or a backslash.
struct Word {
    std::string text;
    bool quoted = false;
};

bool Quoted(const std::string& s, size_t* at, Word* w, std::string* why)
{
    w->quoted = true;
    for (size_t i = *at + 1; i < s.size(); ++i) {
        if (s[i] == '"') {
            *at = i + 1;
            return true;
        }
        if (s[i] == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\')) return *why = "bad escape in text", false;
            ++i;
        }
        w->text += s[i];
    }
    return *why = "text without its closing quote", false;
}

bool Split(const std::string& s, std::vector<Word>* words, std::string* why)
{
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        Word w;
        if (s[i] == '"') {
            if (!Quoted(s, &i, &w, why)) return false;
            if (i < s.size() && s[i] != ' ' && s[i] != '\t') return *why = "text runs into the next word", false;
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') w.text += s[i++];
        }
        words->push_back(w);
    }
    return true;
}

bool Whole(const std::string& s, long low, long high, int* out)
{
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v < low || v > high) return false;
    *out = int(v);
    return true;
}

bool Coordinate(const std::string& s, double* out)
{
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > kMostCoordinate) return false;
    *out = v;
    return true;
}

bool Name(const std::string& s)
{
    if (s.empty() || s.size() > kMostName) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

int Button(const std::string& s) { return s == "left" ? 1 : s == "right" ? 2 : s == "middle" ? 3 : 0; }

unsigned Mask(const std::string& s)
{
    if (s == "fps") return kMaskFps;
    if (s == "rate") return kMaskRate;
    return s == "rows" ? unsigned(kMaskRows) : 0u;
}

// The command words after the frame, into `e`; false with `why` set.
using Words = std::vector<Word>;

bool Count(const Words& w, size_t n, std::string* why)
{
    if (w.size() == n) return true;
    *why = "\"" + w[1].text + "\" takes " + std::to_string(n - 2) + " word" + (n == 3 ? "" : "s") + " after it";
    return false;
}

bool Plain(const Words& w, std::string* why)
{
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i].quoted && !(i == 2 && w[1].text == "type")) return *why = "unexpected quoted text", false;
    return true;
}

bool MoveCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (!Count(w, 4, why)) return false;
    if (!Coordinate(w[2].text, &e->x) || !Coordinate(w[3].text, &e->y)) return *why = "bad GUI point", false;
    e->command = ScriptCommand::Move;
    return true;
}

bool ButtonCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (!Count(w, 3, why)) return false;
    e->number = Button(w[2].text);
    if (e->number == 0) return *why = "unknown button \"" + w[2].text + "\"", false;
    e->command = w[1].text == "down" ? ScriptCommand::Down : ScriptCommand::Up;
    return true;
}

bool WheelCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (w.size() != 3 && w.size() != 4) return *why = "\"wheel\" takes up or down and a count", false;
    int n = 1;
    if (w.size() == 4 && !Whole(w[3].text, 1, 100, &n)) return *why = "bad notch count", false;
    if (w[2].text != "up" && w[2].text != "down") return *why = "the wheel turns up or down", false;
    e->number = w[2].text == "up" ? n : -n;
    e->command = ScriptCommand::Wheel;
    return true;
}

bool KeyCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (!Count(w, 4, why)) return false;
    if (w[2].text != "down" && w[2].text != "up") return *why = "a key goes down or up", false;
    e->number = Script_KeyCode(w[3].text);
    if (e->number == 0) return *why = "unknown key \"" + w[3].text + "\"", false;
    e->command = w[2].text == "down" ? ScriptCommand::KeyDown : ScriptCommand::KeyUp;
    return true;
}

bool TypeCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (!Count(w, 3, why)) return false;
    if (!w[2].quoted) return *why = "typed text is quoted", false;
    if (w[2].text.size() > kMostText) return *why = "typed text longer than 256 bytes", false;
    e->text = w[2].text;
    e->command = ScriptCommand::Type;
    return true;
}

bool EraseCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (!Count(w, 3, why)) return false;
    if (!Whole(w[2].text, 1, 256, &e->number)) return *why = "bad backspace count", false;
    e->command = ScriptCommand::Erase;
    return true;
}

bool ShotCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (w.size() < 3 || !Name(w[2].text)) return *why = "a shot needs a name of letters, digits, _ and -", false;
    for (size_t i = 3; i < w.size(); ++i) {
        const unsigned m = Mask(w[i].text);
        if (m == 0) return *why = "unknown mask \"" + w[i].text + "\"", false;
        if (e->masks & m) return *why = "mask \"" + w[i].text + "\" given twice", false;
        e->masks |= m;
    }
    e->text = w[2].text;
    e->command = ScriptCommand::Shot;
    return true;
}

bool ProbeCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (!Count(w, 3, why)) return false;
    if (!Name(w[2].text)) return *why = "a probe needs a name of letters, digits, _ and -", false;
    e->text = w[2].text;
    e->command = ScriptCommand::Probe;
    return true;
}

bool WaitCommand(const Words& w, ScriptEvent* e, std::string* why)
{
    if (!Count(w, 4, why)) return false;
    if (w[2].text != "room") return *why = "\"wait\" waits for a room", false;
    if (!Whole(w[3].text, 0, 10000, &e->number)) return *why = "bad room index", false;
    e->command = ScriptCommand::WaitRoom;
    return true;
}

bool Bare(const Words& w, ScriptCommand c, ScriptEvent* e, std::string* why)
{
    if (!Count(w, 2, why)) return false;
    e->command = c;
    return true;
}

bool Command(const Words& w, ScriptEvent* e, std::string* why)
{
    const std::string& c = w[1].text;
    if (c == "move") return MoveCommand(w, e, why);
    if (c == "down" || c == "up") return ButtonCommand(w, e, why);
    if (c == "wheel") return WheelCommand(w, e, why);
    if (c == "key") return KeyCommand(w, e, why);
    if (c == "type") return TypeCommand(w, e, why);
    if (c == "erase") return EraseCommand(w, e, why);
    if (c == "shot") return ShotCommand(w, e, why);
    if (c == "probe") return ProbeCommand(w, e, why);
    if (c == "kill") return Bare(w, ScriptCommand::Kill, e, why);
    if (c == "quit") return Bare(w, ScriptCommand::Quit, e, why);
    if (c == "wait") return WaitCommand(w, e, why);
    *why = "unknown event \"" + c + "\"";
    return false;
}

// One event line; `last` is the frame of the line before in its section,
// -1 at a section's start.
bool EventLine(const std::string& s, int* last, ScriptEvent* e, std::string* why)
{
    Words w;
    if (!Split(s, &w, why)) return false;
    if (w.size() < 2 || w[0].quoted || w[1].quoted) return *why = "a line is a frame and an event", false;
    if (!Whole(w[0].text, 0, kMostFrame, &e->frame)) return *why = "bad frame \"" + w[0].text + "\"", false;
    if (e->frame < *last) return *why = "frame " + w[0].text + " is before the line above", false;
    if (!Plain(w, why) || !Command(w, e, why)) return false;
    *last = e->command == ScriptCommand::WaitRoom ? 0 : e->frame;
    return true;
}

bool Blank(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos || s[first] == '#';
}

std::string Number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string QuotedText(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

const char* ButtonName(int b) { return b == 1 ? "left" : b == 2 ? "right" : "middle"; }

std::string KeyName(int code)
{
    if (code >= 'A' && code <= 'Z') return std::string(1, char(code - 'A' + 'a'));
    if (code >= '0' && code <= '9') return std::string(1, char(code));
    if (code >= 112 && code <= 123) return "f" + std::to_string(code - 111);
    for (const NamedKey& k : kKeys)
        if (k.code == code) return k.name;
    return "?";
}

std::string Masks(unsigned m)
{
    return std::string(m & kMaskFps ? " fps" : "") + (m & kMaskRate ? " rate" : "") + (m & kMaskRows ? " rows" : "");
}

std::string EventText(const ScriptEvent& e)
{
    switch (e.command) {
    case ScriptCommand::Move: return "move " + Number(e.x) + " " + Number(e.y);
    case ScriptCommand::Down: return std::string("down ") + ButtonName(e.number);
    case ScriptCommand::Up: return std::string("up ") + ButtonName(e.number);
    case ScriptCommand::Wheel: return std::string("wheel ") + (e.number > 0 ? "up " : "down ") + std::to_string(std::abs(e.number));
    case ScriptCommand::KeyDown: return "key down " + KeyName(e.number);
    case ScriptCommand::KeyUp: return "key up " + KeyName(e.number);
    case ScriptCommand::Type: return "type " + QuotedText(e.text);
    case ScriptCommand::Erase: return "erase " + std::to_string(e.number);
    case ScriptCommand::Shot: return "shot " + e.text + Masks(e.masks);
    case ScriptCommand::Probe: return "probe " + e.text;
    case ScriptCommand::Kill: return "kill";
    case ScriptCommand::Quit: return "quit";
    case ScriptCommand::WaitRoom: return "wait room " + std::to_string(e.number);
    }
    return "";
}

}  // namespace

int Script_KeyCode(const std::string& name)
{
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return 0;
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        if (Whole(name.substr(1), 1, 12, &n) && name[1] != '0') return 111 + n;
        return 0;
    }
    for (const NamedKey& k : kKeys)
        if (name == k.name) return k.code;
    return 0;
}

bool Script_Read(const std::string& text, const std::string& name, Script* script, std::string* error)
{
    script->name = name;
    script->events.clear();
    std::istringstream in(text);
    int last = -1, number = 0;
    for (std::string s; std::getline(in, s);) {
        ++number;
        if (!s.empty() && s.back() == '\r') s.pop_back();
        if (Blank(s)) continue;
        ScriptEvent e;
        e.line = number;
        std::string why;
        if (!EventLine(s, &last, &e, &why)) {
            *error = name + ":" + std::to_string(number) + ": " + why;
            script->events.clear();
            return false;
        }
        script->events.push_back(e);
    }
    return true;
}

bool Script_Load(const std::filesystem::path& file, Script* script, std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Script_Read(ss.str(), file.string(), script, error);
}

std::string Script_Text(const Script& script)
{
    std::string out;
    for (const ScriptEvent& e : script.events) out += std::to_string(e.frame) + " " + EventText(e) + "\n";
    return out;
}

}  // namespace gameharness
