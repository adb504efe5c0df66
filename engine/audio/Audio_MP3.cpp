#include "audio/Audio_MP3.h"

#include <mpg123.h>

#include <cstring>

#include "audio/mixer/Mixer.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Thread.h"

namespace {
constexpr int32_t kBuffers = 4;
constexpr size_t kBufferBytes = 16384;
constexpr int kCycleMilliseconds = 16;

// The library is set up once for the process.
bool LibraryReady()
{
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}
}  // namespace

struct MP3Piece {
    static void* operator new(size_t size) { return LX_ALLOC(size); }
    static void operator delete(void* p) { LX_FREE(p); }

    Mutex lock{"MP3Mutex"};
    mpg123_handle* decoder = nullptr;
    uint32_t source = 0;
    uint32_t buffers[kBuffers] = {};
    uint8_t* data[kBuffers] = {};
    int32_t format = AL_FORMAT_STEREO16;
    int32_t rate = 44100;
    int32_t frameBytes = 4;
    bool repeat = false;
    bool playing = false;    // play asked and not stopped
    bool decodeDone = false;  // the decoder has nothing more to give
    bool ended = false;      // played to its end: decoder and source are gone
    Thread* thread = nullptr;
};

namespace {
void UnqueueAll(MP3Piece* p);

// Frees the decoder, the source and its buffers (the piece's lock held).
void Release(MP3Piece* p)
{
    if (p->source) {
        UnqueueAll(p);
        Mixer_SetSourceInt(p->source, AL_BUFFER, 0);
        Mixer_DeleteSources(1, &p->source);
        Mixer_DeleteBuffers(kBuffers, p->buffers);
        p->source = 0;
    }
    for (uint8_t*& d : p->data) {
        LX_FREE(d);
        d = nullptr;
    }
    if (p->decoder) {
        mpg123_close(p->decoder);
        mpg123_delete(p->decoder);
        p->decoder = nullptr;
    }
}

// Decodes the next piece of the file into buffer i and gives its byte count;
// a repeating piece runs on from the start at the end of the file.
int32_t Fill(MP3Piece* p, int32_t i)
{
    size_t filled = 0;
    bool rewound = false;
    while (filled < kBufferBytes && !p->decodeDone) {
        size_t got = 0;
        const int result = mpg123_read(p->decoder, p->data[i] + filled, kBufferBytes - filled, &got);
        filled += got;
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) continue;
        // The end of the file, or a damaged one: a repeating piece starts
        // again, unless it has just done so without getting anything.
        if (result == MPG123_DONE && p->repeat && !(rewound && got == 0) &&
            mpg123_seek(p->decoder, 0, SEEK_SET) >= 0) {
            rewound = true;
            continue;
        }
        p->decodeDone = true;
    }
    filled -= filled % size_t(p->frameBytes);
    if (filled > 0) alBufferData(p->buffers[i], p->format, p->data[i], int32_t(filled), p->rate);
    return int32_t(filled);
}

int32_t IndexOf(const MP3Piece* p, uint32_t buffer)
{
    for (int32_t i = 0; i < kBuffers; ++i)
        if (p->buffers[i] == buffer) return i;
    return -1;
}

// Takes every buffer off the source.
void UnqueueAll(MP3Piece* p)
{
    Mixer_StopSource(p->source);
    int32_t processed = 0;
    Mixer_GetSourceInt(p->source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t n = 0; n < processed; ++n) {
        uint32_t id = 0;
        Mixer_UnqueueBuffers(p->source, 1, &id);
    }
}

// Fills and queues every buffer and starts the source.
void Start(MP3Piece* p)
{
    UnqueueAll(p);
    for (int32_t i = 0; i < kBuffers; ++i)
        if (Fill(p, i) > 0) Mixer_QueueBuffers(p->source, 1, &p->buffers[i]);
    Mixer_PlaySource(p->source);
}

// One cycle of the thread: played buffers are refilled; a source that ran dry
// is started again; once the decoder is done and everything has played, the
// piece ends. False when the thread has nothing more to do.
bool Step(MP3Piece* p)
{
    MutexLock hold(p->lock);
    if (!p->playing || p->ended) return false;
    int32_t processed = 0;
    Mixer_GetSourceInt(p->source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t n = 0; n < processed; ++n) {
        uint32_t id = 0;
        Mixer_UnqueueBuffers(p->source, 1, &id);
        const int32_t i = IndexOf(p, id);
        if (i >= 0 && Fill(p, i) > 0) Mixer_QueueBuffers(p->source, 1, &p->buffers[i]);
    }
    int32_t queued = 0, state = 0;
    Mixer_GetSourceInt(p->source, AL_BUFFERS_QUEUED, &queued);
    Mixer_GetSourceInt(p->source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && queued > 0) Mixer_PlaySource(p->source);
    if (p->decodeDone && queued == 0) {
        Release(p);
        p->ended = true;
        p->playing = false;
        return false;
    }
    return true;
}

int32_t PieceThread(Thread* thread)
{
    MP3Piece* p = static_cast<MP3Piece*>(thread->m_userData);
    while (!thread->StopRequested() && Step(p)) Platform_Sleep(kCycleMilliseconds);
    return 0;
}

// Ends the thread (never under the piece's lock: its cycle takes it).
void JoinThread(MP3Piece* p)
{
    if (!p->thread) return;
    p->thread->RequestStopAndJoin();
    delete p->thread;
    p->thread = nullptr;
}

bool OpenDecoder(MP3Piece* p, const char* path)
{
    if (!LibraryReady()) return false;
    p->decoder = mpg123_new(nullptr, nullptr);
    if (!p->decoder) return false;
    // Failures are answered through the command layer, not printed.
    mpg123_param(p->decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Signed 16-bit at whatever rate and channel count the file has.
    mpg123_format_none(p->decoder);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(p->decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(p->decoder, path) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(p->decoder, &rate, &channels, &encoding) != MPG123_OK) return false;
    // The format stays what the first frame gave for the whole file.
    mpg123_format_none(p->decoder);
    mpg123_format(p->decoder, rate, channels, encoding);
    p->rate = int32_t(rate);
    p->format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    p->frameBytes = channels == 2 ? 4 : 2;
    return true;
}

void* HookOpen(const char* path) { return MP3Piece_Open(path); }
void HookClose(void* m) { MP3Piece_Close(static_cast<MP3Piece*>(m)); }
void HookPlay(void* m, bool repeat) { MP3Piece_Play(static_cast<MP3Piece*>(m), repeat); }
void HookStop(void* m) { MP3Piece_Stop(static_cast<MP3Piece*>(m)); }
void HookSeekStart(void* m) { MP3Piece_SeekStart(static_cast<MP3Piece*>(m)); }
void HookSetVolume(void* m, int32_t volume) { MP3Piece_SetVolume(static_cast<MP3Piece*>(m), volume); }
MciMode HookMode(void* m) { return MP3Piece_Mode(static_cast<MP3Piece*>(m)); }
}  // namespace

MP3Piece* MP3Piece_Open(const char* path)
{
    if (!path || !Mixer_CurrentContext()) return nullptr;
    MP3Piece* p = new MP3Piece();
    if (!OpenDecoder(p, path)) {
        Release(p);
        delete p;
        return nullptr;
    }
    Mixer_GenSources(1, &p->source);
    alGenBuffers(kBuffers, p->buffers);
    for (uint8_t*& d : p->data) d = static_cast<uint8_t*>(LX_ALLOC(kBufferBytes));
    Mixer_SetSourceInt(p->source, AL_SOURCE_RELATIVE, 1);
    Mixer_SetSourceVector(p->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    Mixer_SetSourceInt(p->source, MIXER_DISTANCE_MODEL, 0);
    return p;
}

void MP3Piece_Close(MP3Piece* p)
{
    if (!p) return;
    JoinThread(p);
    {
        MutexLock hold(p->lock);
        Release(p);
    }
    delete p;
}

void MP3Piece_Play(MP3Piece* p, bool repeat)
{
    if (!p) return;
    {
        MutexLock hold(p->lock);
        if (p->ended) return;
        p->repeat = repeat;
        if (p->playing) return;
        p->playing = true;
        Start(p);
    }
    JoinThread(p);  // one that ended with an earlier stop
    p->thread = new Thread();
    if (!p->thread->Start(PieceThread, p, "MP3 music thread", 1)) {
        delete p->thread;
        p->thread = nullptr;
    }
}

void MP3Piece_Stop(MP3Piece* p)
{
    if (!p) return;
    JoinThread(p);
    MutexLock hold(p->lock);
    if (p->ended) return;
    p->playing = false;
    UnqueueAll(p);
}

void MP3Piece_SeekStart(MP3Piece* p)
{
    if (!p) return;
    MutexLock hold(p->lock);
    if (p->ended) return;
    mpg123_seek(p->decoder, 0, SEEK_SET);
    p->decodeDone = false;
    if (p->playing) Start(p);
}

void MP3Piece_SetVolume(MP3Piece* p, int32_t volume)
{
    if (!p) return;
    MutexLock hold(p->lock);
    if (p->source) Mixer_SetSourceFloat(p->source, AL_GAIN, float(volume) / 1000.0f);
}

MciMode MP3Piece_Mode(MP3Piece* p)
{
    if (!p) return MCI_MODE_STOPPED;
    MutexLock hold(p->lock);
    return p->playing && !p->ended ? MCI_MODE_PLAYING : MCI_MODE_STOPPED;
}

uint32_t MP3Piece_Source(MP3Piece* p)
{
    if (!p) return 0;
    MutexLock hold(p->lock);
    return p->source;
}

const MciMediaHooks* MP3Piece_MediaHooks()
{
    static MciMediaHooks hooks = [] {
        MciMediaHooks h;
        h.open = HookOpen;
        h.close = HookClose;
        h.play = HookPlay;
        h.stop = HookStop;
        h.seekStart = HookSeekStart;
        h.setVolume = HookSetVolume;
        h.mode = HookMode;
        return h;
    }();
    return &hooks;
}
