// The audio debug overlay: its two switches in the overlay's flag word, the
// table of mixer sources with their queued buffers, and the sync-group
// overlay of the Ogg player. Drawn on the main thread at the end of a frame.
#include "audio/Audio_Debug.h"

#include "audio/Audio_Main.h"
#include "audio/Audio_Ogg.h"
#include "audio/Audio_OggPlayer.h"
#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_State.h"
#include "render/Overlay_Draw.h"
#include "runtime/Mutex.h"
#include "runtime/Runner_Settings.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPaused = 0xFF00FFFF;
constexpr uint32_t kStopped = 0xFF0000FF;
constexpr uint32_t kRowOutline = 0x0FF00000;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kMagenta = 0xFFFF00FF;

int32_t s_debugSyncGroup = -1;

bool SourceInUse(uint32_t id)
{
    const std::vector<AudioVoice*>& voices = Audio_State().voices;
    return id >= 1 && id - 1 < voices.size() && voices[id - 1] && voices[id - 1]->active;
}

uint32_t RowColour(int32_t state)
{
    return state == AL_PLAYING ? kWhite : state == AL_PAUSED ? kPaused : kStopped;
}

// One source's row at y: its numbers, then a box per queued buffer.
void DrawSource(const MixerSource* s, float y, float h, int32_t w3, int32_t w5, int32_t w8)
{
    const uint32_t colour = RowColour(s->state);
    const bool inUse = SourceInUse(s->id);
    const MixerBuffer* current = s->currentBuffer;
    Overlay_PrintOutlined(10, y, kRowOutline, colour, "%d", int32_t(s->id));
    Overlay_PrintOutlined(float(w3 + 10), y, kRowOutline, colour, "%d",
                               inUse && current ? int32_t(current->id) : -1);
    Overlay_PrintOutlined(float(2 * w3 + 10), y, kRowOutline, colour, "%d", int32_t(s->buffersProcessed));
    Overlay_PrintOutlined(float(3 * w3 + 10), y, kRowOutline, colour, "%d", int32_t(s->buffersQueued));
    Overlay_PrintOutlined(float(4 * w3 + 10), y, kRowOutline, colour, "%d", int32_t(s->mixedGain * 65536.0f));
    const char* name = inUse && current && current->name ? current->name : "none";
    Overlay_PrintOutlined(float(4 * w3 + w5 + 10), y, kRowOutline, colour, "%-10s", name);
    Overlay_PrintOutlined(float(4 * w3 + w5 + 2 * w8 + 10), y, kRowOutline, colour, "%08x", s->playPosition);
    float x = float(4 * w3 + w5 + 3 * w8 + 10);
    for (const MixerBuffer* b = s->queueHead; b; b = b->queueNext, x += 105.0f) {
        Overlay_FillRect(x, y, 100.0f, h, colour);
        Overlay_Print(x + 40.0f, y, kBlue, "%d", int32_t(b->id));
        if (b == current && b->frameCount > 0)
            Overlay_FillRect(x + float(uint64_t(s->playPosition) * 100u / b->frameCount), y, 1.0f, h, kBlue);
    }
}

// The colour of a sync group's sound line.
uint32_t ChannelColour(const SOggChannel* c, int32_t groupState)
{
    if (groupState == AL_INITIAL) return kPaused;
    if (groupState == AL_PAUSED) return kBlue;
    if (groupState == AL_STOPPED) return kMagenta;
    const AudioSoundData* sound = c->sound ? c->sound : c->pendingSound;
    return sound && sound->gain > 0.01f ? kGreen : kStopped;
}
}  // namespace

void Audio_SetDebug(bool on) { g_CommandLine.debugOverlayFlags = on ? kOverlayAudio : 0; }

void Audio_SyncGroupDebug(int32_t group)
{
    g_CommandLine.debugOverlayFlags = group == -1 ? 0 : kOverlaySyncGroup;
    COggAudio::SetDebugSyncGroup(group);
}

void AudioDebug_Draw()
{
    const int32_t w3 = Overlay_TextWidth("MMM", 3);
    const int32_t w5 = Overlay_TextWidth("MMMMM", 5);
    const int32_t w8 = Overlay_TextWidth("MMMMMMMM", 8);
    if (!Mixer_CurrentContext()) return;
    // The mixing thread leaves the sources alone while the table is drawn.
    MixerCall call;
    if (!call.context()) return;
    const float h = float(Overlay_LineHeight());
    Overlay_PrintOutlined(10, 100, kRowOutline, kWhite, "Audio Debug!");
    Overlay_PrintOutlined(10, 114, kRowOutline, kWhite, "Active Sources");
    float y = 128.0f;
    for (const MixerSource* s = call.context()->sourceHead; s; s = s->next) {
        if (s->state != AL_PLAYING && s->state != AL_PAUSED && s->state != AL_STOPPED) continue;
        DrawSource(s, y, h, w3, w5, w8);
        y += h;
    }
}

void Audio_DrawSyncGroupDebug() { COggAudio::DrawDebug(); }

void COggAudio::SetDebugSyncGroup(int32_t group) { s_debugSyncGroup = group; }
int32_t COggAudio::DebugSyncGroup() { return s_debugSyncGroup; }

void COggAudio::DrawDebug()
{
    if (s_debugSyncGroup == -1) return;
    const float h = float(Overlay_LineHeight());
    OggSyncThread* g = FindSyncGroup(s_debugSyncGroup);
    if (!g) {
        Overlay_PrintOutlined(10, 100, kBlack, kWhite, "Audio Sync Count %d", SyncGroupSlots());
        return;
    }
    MutexLock hold(g->lock);
    Overlay_PrintOutlined(10, 100, kBlack, kWhite, "Audio Sync Count %d Debug %d, %d channels, %d fails",
                               SyncGroupSlots(), s_debugSyncGroup, g->soundsAdded, g->failCount);
    int32_t queued = 0, offset = 0, state = AL_INITIAL;
    Mixer_GetSourceInt(g->source, AL_BUFFERS_QUEUED, &queued);
    Mixer_GetSourceInt(g->source, AL_SAMPLE_OFFSET, &offset);
    Mixer_GetSourceInt(g->source, AL_SOURCE_STATE, &state);
    const int32_t channels = g->soundsAdded > 0 && g->channels[0] ? g->channels[0]->streamChannels : 1;
    float y = 100.0f + 2.0f * h;
    for (int32_t i = 0; i < queued; ++i) {
        const float x = 10.0f + 105.0f * float(i);
        Overlay_FillRect(x, y, 100.0f, h, kWhite);
        if (i == 0) Overlay_FillRect(x + float(offset * 2 * channels * 100 / kOggHalfBytes), y, 1.0f, h, kStopped);
    }
    Overlay_PrintOutlined(10, y, kBlack, kWhite, "%d buffers queued", queued);
    y += 2.0f * h;
    for (int32_t i = 0; i < g->soundsAdded && i < int32_t(g->channels.size()); ++i, y += h) {
        const SOggChannel* c = g->channels[size_t(i)];
        if (!c) continue;
        // A sound the group's thread has not taken up yet is still pending.
        const AudioSoundData* sound = c->sound ? c->sound : c->pendingSound;
        const long long streamFrames = state == AL_INITIAL || !sound ? 0 : (long long)sound->totalFrames;
        const long long total = (long long)c->totalFrames;
        Overlay_PrintOutlined(10, y, kBlack, ChannelColour(c, state),
                                   "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", i,
                                   sound ? Ogg_SoundName(sound) : "NULL", streamFrames, c->streamChannels,
                                   c->streamRate, total, total > 0 ? (long long)(g->decodedPosition % total) : 0LL);
    }
}
