#include "platform/Platform_MCI.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct OpenMedia {
    std::string alias;
    void* media = nullptr;
};

struct MciState {
    MciMediaHooks hooks;
    std::vector<OpenMedia> open;
};
MciState s_mci;

// A command's words: blank-separated, a double-quoted word keeping its blanks
// (without the quotes). False for an unterminated quote.
bool Split(const char* command, std::vector<std::string>* words)
{
    for (const char* p = command; *p;) {
        if (isspace(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        std::string word;
        if (*p == '"') {
            const char* end = strchr(p + 1, '"');
            if (!end) return false;
            word.assign(p + 1, end);
            p = end + 1;
        } else {
            while (*p && !isspace(static_cast<unsigned char>(*p))) word += *p++;
        }
        words->push_back(word);
    }
    return true;
}

bool Same(const std::string& a, const char* b)
{
    if (a.size() != strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The words after the first two match `pattern` (words separated by one blank).
bool Rest(const std::vector<std::string>& words, const char* pattern)
{
    std::vector<std::string> want;
    Split(pattern, &want);
    if (words.size() != want.size() + 2) return false;
    for (size_t i = 0; i < want.size(); ++i)
        if (!Same(words[i + 2], want[i].c_str())) return false;
    return true;
}

OpenMedia* Find(const std::string& alias)
{
    for (OpenMedia& m : s_mci.open)
        if (Same(m.alias, alias.c_str())) return &m;
    return nullptr;
}

void Reply(char* reply, uint32_t size, const char* text)
{
    if (!reply || size == 0) return;
    snprintf(reply, size, "%s", text);
}

// A whole decimal number in 0 .. 1000.
bool Volume(const std::string& word, int32_t* out)
{
    if (word.empty() || word.size() > 4) return false;
    for (char c : word)
        if (!isdigit(static_cast<unsigned char>(c))) return false;
    *out = atoi(word.c_str());
    return *out <= 1000;
}

// "open \"<path>\" type mpegvideo alias <alias>"
uint32_t OpenFile(const std::vector<std::string>& w)
{
    if (w.size() != 6 || !Same(w[2], "type") || !Same(w[3], "mpegvideo") || !Same(w[4], "alias"))
        return MCI_ERROR_UNRECOGNIZED;
    if (Find(w[5])) return MCI_ERROR_ALIAS_IN_USE;
    void* media = s_mci.hooks.open ? s_mci.hooks.open(w[1].c_str()) : nullptr;
    if (!media) return MCI_ERROR_CANNOT_PLAY;
    s_mci.open.push_back({w[5], media});
    return MCI_OK;
}

uint32_t MediaCommand(const std::vector<std::string>& w, OpenMedia* m, char* reply, uint32_t size)
{
    const MciMediaHooks& h = s_mci.hooks;
    const std::string& verb = w[0];
    if (Same(verb, "set") && (Rest(w, "time format milliseconds") || Rest(w, "seek exactly on"))) return MCI_OK;
    if (Same(verb, "play") && (w.size() == 2 || Rest(w, "repeat"))) {
        h.play(m->media, w.size() == 3);
        return MCI_OK;
    }
    if (Same(verb, "setaudio") && w.size() == 5 && Same(w[2], "volume") && Same(w[3], "to")) {
        int32_t volume = 0;
        if (!Volume(w[4], &volume)) return MCI_ERROR_OUT_OF_RANGE;
        h.setVolume(m->media, volume);
        return MCI_OK;
    }
    if (Same(verb, "status") && Rest(w, "mode")) {
        const MciMode mode = h.mode(m->media);
        Reply(reply, size, mode == MCI_MODE_PLAYING ? "playing" : mode == MCI_MODE_PAUSED ? "paused" : "stopped");
        return MCI_OK;
    }
    if (Same(verb, "seek") && Rest(w, "to start")) {
        h.seekStart(m->media);
        return MCI_OK;
    }
    if (Same(verb, "stop") && w.size() == 2) {
        h.stop(m->media);
        return MCI_OK;
    }
    if (Same(verb, "close") && w.size() == 2) {
        void* media = m->media;
        s_mci.open.erase(s_mci.open.begin() + (m - s_mci.open.data()));
        h.close(media);
        return MCI_OK;
    }
    return MCI_ERROR_UNRECOGNIZED;
}

// The drive has no disc: it says so when asked, and every other command of
// the CD code is refused.
uint32_t CdCommand(const std::vector<std::string>& w, char* reply, uint32_t size)
{
    if (Same(w[0], "status") && Rest(w, "media present")) {
        Reply(reply, size, "false");
        return MCI_OK;
    }
    static const char* const kVerbs[] = {"open", "close", "status", "set", "play", "stop", "pause", "seek"};
    for (const char* verb : kVerbs)
        if (Same(w[0], verb)) return MCI_ERROR_NO_CD;
    return MCI_ERROR_UNRECOGNIZED;
}
}  // namespace

void MCI_SetMediaHooks(const MciMediaHooks* hooks) { s_mci.hooks = hooks ? *hooks : MciMediaHooks(); }
const MciMediaHooks& MCI_MediaHooks() { return s_mci.hooks; }

uint32_t MCI_SendString(const char* command, char* reply, uint32_t size)
{
    Reply(reply, size, "");
    std::vector<std::string> w;
    if (!command || !Split(command, &w) || w.size() < 2) return MCI_ERROR_UNRECOGNIZED;
    if (Same(w[1], "cdaudio")) return CdCommand(w, reply, size);
    if (Same(w[0], "open")) return OpenFile(w);
    OpenMedia* m = Find(w[1]);
    if (!m) return MCI_ERROR_NOT_OPEN;
    return MediaCommand(w, m, reply, size);
}

bool MCI_GetErrorString(uint32_t code, char* text, uint32_t size)
{
    const char* message = nullptr;
    switch (code) {
    case MCI_OK: message = "The command completed."; break;
    case MCI_ERROR_UNRECOGNIZED: message = "The command is not recognised."; break;
    case MCI_ERROR_ALIAS_IN_USE: message = "The alias is already in use."; break;
    case MCI_ERROR_CANNOT_PLAY: message = "The file cannot be played."; break;
    case MCI_ERROR_NOT_OPEN: message = "No device is open under that alias."; break;
    case MCI_ERROR_NO_CD: message = "CD audio is not available."; break;
    case MCI_ERROR_OUT_OF_RANGE: message = "The volume is outside 0 to 1000."; break;
    default: break;
    }
    if (text && size > 0) {
        if (message) snprintf(text, size, "%s", message);
        else snprintf(text, size, "Unknown error %u", code);
    }
    return message != nullptr;
}

void MCI_CloseAll()
{
    std::vector<OpenMedia> open;
    open.swap(s_mci.open);
    for (OpenMedia& m : open)
        if (s_mci.hooks.close) s_mci.hooks.close(m.media);
}

int32_t MCI_OpenCount() { return int32_t(s_mci.open.size()); }
