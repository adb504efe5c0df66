#include "library/misc/HighScore.h"

#include <cstring>
#include <optional>

#include "library/file/LoadSave.h"
#include "runtime/MemoryManager.h"

namespace {
constexpr const char* kFileName = "hiscore.dat";
constexpr size_t kNameLimit = 256;
constexpr uint8_t kPad = 0xF0;

struct HighScoreState {
    std::optional<std::string> names[kHighScoreEntries];
    int32_t scores[kHighScoreEntries] = {};
    bool changed = false;
    HighScoreDisplay display;
};
HighScoreState s_hs;

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
}  // namespace

void HighScore_Clear()
{
    for (int i = 0; i < kHighScoreEntries; ++i) {
        s_hs.names[i] = s_hs.display.nobody;
        s_hs.scores[i] = 0;
    }
}

void HighScore_Add(const char* name, int32_t score)
{
    int at = 0;
    while (at < kHighScoreEntries && s_hs.scores[at] >= score) ++at;
    if (at == kHighScoreEntries) return;
    for (int i = kHighScoreEntries - 1; i > at; --i) {
        s_hs.names[i] = std::move(s_hs.names[i - 1]);
        s_hs.scores[i] = s_hs.scores[i - 1];
    }
    s_hs.names[at] = std::string(name ? name : "");
    s_hs.scores[at] = score;
    s_hs.changed = true;
}

const char* HighScore_GetName(int i)
{
    const auto& n = s_hs.names[i - 1];
    return n ? n->c_str() : nullptr;
}

int32_t HighScore_GetValue(int i) { return s_hs.scores[i - 1]; }

bool HighScore_Changed() { return s_hs.changed; }

std::string HighScore_Encode()
{
    std::string out = "HISC";
    Put32(out, 0);
    for (int i = 0; i < kHighScoreEntries; ++i) {
        const std::string name = s_hs.names[i].value_or("");
        Put32(out, uint32_t(name.size()));
        out += name;
        while (out.size() % 4) out += char(kPad);
        Put32(out, uint32_t(s_hs.scores[i]));
    }
    const uint32_t total = uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = char((total >> (8 * i)) & 0xFF);
    s_hs.changed = false;
    return out;
}

bool HighScore_Decode(const uint8_t* bytes, size_t size)
{
    s_hs.changed = false;
    if (!bytes || size < 8 || memcmp(bytes, "HISC", 4) != 0) return false;
    if (int64_t(int32_t(Get32(bytes + 4))) > int64_t(size)) return false;
    size_t at = 8;
    for (int i = 0; i < kHighScoreEntries; ++i) {
        if (at + 4 > size) break;
        const int32_t n = int32_t(Get32(bytes + at));
        if (n < 0 || size_t(n) > kNameLimit) break;
        const size_t padded = (size_t(n) + 3) & ~size_t(3);
        // A record that runs past the end stops the reading like a bad length.
        if (at + 4 + padded + 4 > size) break;
        at += 4;
        s_hs.names[i] = n == 0 ? std::nullopt : std::optional<std::string>(std::string(reinterpret_cast<const char*>(bytes + at), size_t(n)));
        at += padded;
        s_hs.scores[i] = int32_t(Get32(bytes + at));
        at += 4;
    }
    return true;
}

void HighScore_Load()
{
    size_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(kFileName, &size);
    HighScore_Decode(bytes, bytes ? size : 0);
    if (bytes) LX_FREE(bytes);
}

void HighScore_SaveIfChanged()
{
    if (!s_hs.changed) return;
    const std::string bytes = HighScore_Encode();
    // An unwritable file is skipped silently.
    LoadSave_WriteSaveFile(kFileName, bytes.data(), bytes.size());
}

void HighScore_FreeAll()
{
    HighScore_SaveIfChanged();
    for (auto& n : s_hs.names) n.reset();
}

HighScoreDisplay& HighScore_Display() { return s_hs.display; }
