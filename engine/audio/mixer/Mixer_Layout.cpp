#include "audio/mixer/Mixer_Layout.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/mixer/Mixer_Device.h"
#include "runtime/Console.h"

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

struct Speaker {
    int32_t channel;
    float angle;  // radians, negative to the left
};

struct LayoutGroup {
    int32_t formats[3];
    int32_t outputs;
    int32_t speakerCount;  // panning speakers
    Speaker speakers[7];
    bool lfeFollows;       // an LFE entry after the panning speakers
    bool reorders;         // output positions differ from the speaker list
    int32_t outputOrder[MIXER_CHANNEL_COUNT];
};

const LayoutGroup kGroups[] = {
    {{AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_MONO_FLOAT32}, 1, 1, {{MIXER_FRONT_CENTER, 0.0f}}, false, false, {}},
    {{AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, AL_FORMAT_STEREO_FLOAT32},
     2, 2, {{MIXER_FRONT_LEFT, -kHalfPi}, {MIXER_FRONT_RIGHT, kHalfPi}}, false, false, {}},
    // The four outputs in the order the stereo weights assume.
    {{AL_FORMAT_QUAD8, AL_FORMAT_QUAD16, AL_FORMAT_QUAD32},
     4, 4,
     {{MIXER_BACK_LEFT, -2.3561945f}, {MIXER_FRONT_LEFT, -0.7853982f}, {MIXER_FRONT_RIGHT, 0.7853982f},
      {MIXER_BACK_RIGHT, 2.3561945f}},
     false, true, {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT, MIXER_BACK_LEFT, MIXER_BACK_RIGHT}},
    {{AL_FORMAT_51CHN8, AL_FORMAT_51CHN16, AL_FORMAT_51CHN32},
     6, 5,
     {{MIXER_BACK_LEFT, -1.9198622f}, {MIXER_FRONT_LEFT, -0.5235988f}, {MIXER_FRONT_CENTER, 0.0f},
      {MIXER_FRONT_RIGHT, 0.5235988f}, {MIXER_BACK_RIGHT, 1.9198622f}},
     true, true,
     {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT, MIXER_FRONT_CENTER, MIXER_LFE, MIXER_BACK_LEFT, MIXER_BACK_RIGHT}},
    {{AL_FORMAT_61CHN8, AL_FORMAT_61CHN16, AL_FORMAT_61CHN32},
     6, 7,
     {{MIXER_SIDE_LEFT, -kHalfPi}, {MIXER_FRONT_LEFT, -0.5235988f}, {MIXER_FRONT_CENTER, 0.0f},
      {MIXER_FRONT_RIGHT, 0.5235988f}, {MIXER_SIDE_RIGHT, kHalfPi}, {MIXER_BACK_CENTER, kPi}, {MIXER_LFE, 0.0f}},
     false, true,
     {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT, MIXER_FRONT_CENTER, MIXER_LFE, MIXER_SIDE_LEFT, MIXER_SIDE_RIGHT,
      MIXER_BACK_CENTER}},
    {{AL_FORMAT_71CHN8, AL_FORMAT_71CHN16, AL_FORMAT_71CHN32},
     8, 7,
     {{MIXER_BACK_LEFT, -2.617994f}, {MIXER_SIDE_LEFT, -kHalfPi}, {MIXER_FRONT_LEFT, -0.5235988f},
      {MIXER_FRONT_CENTER, 0.0f}, {MIXER_FRONT_RIGHT, 0.5235988f}, {MIXER_SIDE_RIGHT, kHalfPi},
      {MIXER_BACK_RIGHT, 2.617994f}},
     true, true,
     {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT, MIXER_FRONT_CENTER, MIXER_LFE, MIXER_SIDE_LEFT, MIXER_SIDE_RIGHT,
      MIXER_BACK_LEFT, MIXER_BACK_RIGHT}},
};

const LayoutGroup* GroupOf(int32_t format)
{
    for (const LayoutGroup& group : kGroups)
        for (int32_t f : group.formats)
            if (f == format) return &group;
    return nullptr;
}

void BuildPanningRow(float* row, float a, const float* angles, const int32_t* channels, int32_t count)
{
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (angles[i] <= a && a < angles[i + 1]) {
            const float t = (a - angles[i]) * kHalfPi / (angles[i + 1] - angles[i]);
            row[channels[i]] = std::cos(t);
            row[channels[i + 1]] = std::sin(t);
            return;
        }
    }
    // The gap from the last speaker round to the first.
    const int32_t last = count - 1;
    if (a < angles[0]) a += kTwoPi;
    const float t = (a - angles[last]) * kHalfPi / (angles[0] + kTwoPi - angles[last]);
    row[channels[last]] = std::cos(t);
    row[channels[0]] = std::sin(t);
}

void BuildPanningTable(ALCdevice_struct* device, const float* angles, const int32_t* channels, int32_t count)
{
    for (int32_t p = 0; p < kMixerPanPositions; ++p) {
        float* row = device->panning[p];
        for (int32_t c = 0; c < MIXER_CHANNEL_COUNT; ++c) row[c] = 0.0f;
        if (count == 1) row[channels[0]] = 1.0f;
        else BuildPanningRow(row, Mixer_PanPositionToAngle(p), angles, channels, count);
    }
}

// Speaker names of the layout option, with the channel each names.
struct SpeakerName {
    const char* shortName;
    const char* longName;
    int32_t channel;
};
const SpeakerName kSpeakerNames[] = {
    {"fl", "front-left", MIXER_FRONT_LEFT},   {"fr", "front-right", MIXER_FRONT_RIGHT},
    {"fc", "front-center", MIXER_FRONT_CENTER}, {"bl", "back-left", MIXER_BACK_LEFT},
    {"br", "back-right", MIXER_BACK_RIGHT},   {"bc", "back-center", MIXER_BACK_CENTER},
    {"sl", "side-left", MIXER_SIDE_LEFT},     {"sr", "side-right", MIXER_SIDE_RIGHT},
};

int32_t ChannelOfName(const char* name)
{
    for (const SpeakerName& s : kSpeakerNames)
        if (strcmp(name, s.shortName) == 0 || strcmp(name, s.longName) == 0) return s.channel;
    return -1;
}

// One "name=degrees" item of the option.
void ApplyItem(const char* option, char* item, float* angles, const int32_t* channels, int32_t count)
{
    char* equals = strchr(item, '=');
    if (!equals || equals == item) return;
    *equals = '\0';
    for (char* end = equals; end > item && end[-1] == ' ';) *--end = '\0';
    const int32_t channel = ChannelOfName(item);
    if (channel < 0) {
        g_DebugConsole->Output("Unknown speaker for %s: \"%s\"\n", option, item);
        return;
    }
    const char* value = equals + 1;
    while (*value == ' ') ++value;
    const long degrees = strtol(value, nullptr, 10);
    if (degrees < -180 || degrees > 180) {
        g_DebugConsole->Output("Invalid angle for speaker \"%s\": %ld\n", item, degrees);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        if (channels[i] == channel) angles[i] = float(degrees) * kPi / 180.0f;
}

// Selection sort by angle, the channels travelling with their angles.
void SortByAngle(float* angles, int32_t* channels, int32_t count)
{
    for (int32_t place = 0; place < count; ++place) {
        int32_t smallest = place;
        for (int32_t i = place + 1; i < count; ++i)
            if (angles[i] < angles[smallest]) smallest = i;
        const float angle = angles[place];
        angles[place] = angles[smallest];
        angles[smallest] = angle;
        const int32_t channel = channels[place];
        channels[place] = channels[smallest];
        channels[smallest] = channel;
    }
}
}  // namespace

void Mixer_SetupSpeakerLayout(ALCdevice_struct* device)
{
    const LayoutGroup* group = GroupOf(device->format);
    if (!group) return;
    const bool monoOrStereo = group->outputs <= 2;
    device->stereoDuplication = monoOrStereo ? 0 : Mixer_ConfigValue(nullptr, "stereodup", 0.0f) != 0.0f;
    device->outputChannels = group->outputs;

    float angles[MIXER_CHANNEL_COUNT] = {};
    int32_t channels[MIXER_CHANNEL_COUNT] = {};
    int32_t listed = group->speakerCount;
    for (int32_t i = 0; i < listed; ++i) {
        angles[i] = group->speakers[i].angle;
        channels[i] = group->speakers[i].channel;
    }
    if (group->lfeFollows) channels[listed++] = MIXER_LFE;
    for (int32_t i = 0; i < MIXER_CHANNEL_COUNT; ++i) device->speakerOrder[i] = i < listed ? channels[i] : 0;
    if (group->outputs > 1) Mixer_ParseSpeakerAngles("layout", angles, channels, group->outputs);
    // Read for their defaults; neither changes the output.
    Mixer_ConfigValue(nullptr, "stereodup", 0.0f);
    Mixer_ConfigValue(nullptr, "scalemix", 0.0f);

    BuildPanningTable(device, angles, channels, group->speakerCount);
    if (group->reorders)
        for (int32_t i = 0; i < MIXER_CHANNEL_COUNT; ++i) device->speakerOrder[i] = group->outputOrder[i];
}

float Mixer_PanPositionToAngle(int32_t p)
{
    if (p < 128) return float(std::atan(double(float(p) / float(128 - p))));
    if (p < 256) return float(std::atan(double(float(p - 128) / float(256 - p))) + double(kHalfPi));
    if (p < 384) return float(std::atan(double(float(p - 256) / float(384 - p))) - double(kPi));
    return float(std::atan(double(float(p - 384) / float(512 - p))) - double(kHalfPi));
}

void Mixer_ParseSpeakerAngles(const char* option, float* angles, int32_t* channels, int32_t count)
{
    const char* text = Mixer_ConfigString(nullptr, option, "");
    if (text && *text) Mixer_ApplySpeakerAngles(option, text, angles, channels, count);
}

void Mixer_ApplySpeakerAngles(const char* option, const char* text, float* angles, int32_t* channels, int32_t count)
{
    char copy[256];
    strncpy(copy, text, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    char* p = copy;
    while (*p == ' ' || *p == ',') ++p;
    while (*p) {
        char* item = p;
        char* comma = strchr(p, ',');
        if (comma) {
            *comma = '\0';
            p = comma + 1;
            while (*p == ' ' || *p == ',') ++p;
        } else {
            p += strlen(p);
        }
        ApplyItem(option, item, angles, channels, count);
    }
    SortByAngle(angles, channels, count);
}

const char* Mixer_ConfigString(const char*, const char*, const char* defaultText) { return defaultText; }
float Mixer_ConfigValue(const char*, const char*, float defaultValue) { return defaultValue; }
