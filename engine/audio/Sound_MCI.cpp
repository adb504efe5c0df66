#include "audio/Sound_MCI.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/Sound_Main.h"
#include "platform/Platform_MCI.h"
#include "platform/Platform_Paths.h"
#include "runtime/Console.h"

namespace {
struct MusicState {
    int32_t alias = 0;
    MciSendFn send = MCI_SendString;
    char error[1024] = {};
};
MusicState s_music;

constexpr uint32_t kModeReplyBytes = 1024;
constexpr uint32_t kCdReplyBytes = 20;
constexpr uint32_t kCommandReplyBytes = 256;

// Sends a music command; on failure the error text is fetched and `message`
// printed with `path` (when given) and the text.
bool Music(const char* message, const char* path, const std::string& command)
{
    const uint32_t code = s_music.send(command.c_str(), nullptr, 0);
    if (code == 0) return true;
    MCI_GetErrorString(code, s_music.error, sizeof s_music.error);
    if (path) g_DebugConsole->Output(message, path, s_music.error);
    else g_DebugConsole->Output(message, s_music.error);
    return false;
}

// A CD command with the shared 20-byte reply.
char s_cdReply[kCdReplyBytes];
const char* Cd(const char* command)
{
    s_cdReply[0] = 0;
    s_music.send(command, s_cdReply, sizeof s_cdReply);
    return s_cdReply;
}

bool SameIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// Two characters of the reply from `at`, read as a number.
int32_t Field(const char* reply, size_t at)
{
    char two[3] = {};
    for (size_t i = 0; i < 2 && reply[at + i]; ++i) two[i] = reply[at + i];
    return atoi(two);
}
}  // namespace

// ---------------------------------------------------------------- music

void MP3_Init() {}
void MP3_Tick() {}

void MP3_Play(const char* fileName, bool loop)
{
    if (!fileName) fileName = "";
    // Names come with either separator; the file system takes '/'.
    std::string path = fileName[0] == '\\' || fileName[0] == '/' ? "" : Paths_GameFolder();
    path += fileName;
    for (char& c : path)
        if (c == '\\') c = '/';
    const std::string alias = "MediaFile" + std::to_string(++s_music.alias);
    const char* p = path.c_str();
    Music("error opening mp3 file %s - %s\n", p, "open \"" + path + "\" type mpegvideo alias " + alias);
    Music("error opening set file time format for %s - %s\n", p, "set " + alias + " time format milliseconds");
    Music("error opening set file seek exactly for %s - %s\n", p, "set " + alias + " seek exactly on");
    Music("error playing file for %s - %s\n", p, "play " + alias + (loop ? " repeat" : ""));
    MP3_SetVolume(Sound_State().musicVolume);
}

void MP3_SetVolume(float volume)
{
    if (s_music.alias == 0) return;
    const int32_t v = int32_t(volume * 1000.0f);
    char command[64];
    snprintf(command, sizeof command, "setaudio MediaFile%d volume to %d", s_music.alias, v);
    const uint32_t code = s_music.send(command, nullptr, 0);
    if (code == 0) return;
    MCI_GetErrorString(code, s_music.error, sizeof s_music.error);
    g_DebugConsole->Output("error setting mp3 volume to %g(%d) - %s\n", double(volume), v, s_music.error);
}

bool MP3_QueryMode(char* reply, size_t size)
{
    char command[64];
    snprintf(command, sizeof command, "status MediaFile%d mode", s_music.alias);
    const uint32_t code = s_music.send(command, reply, uint32_t(size));
    if (code == 0) return true;
    MCI_GetErrorString(code, reply, uint32_t(size));
    return false;
}

bool MP3_IsActive()
{
    char reply[kModeReplyBytes];
    if (!MP3_QueryMode(reply, sizeof reply)) {
        g_DebugConsole->Output("error getting mp3 status - %s\n", reply);
        return false;
    }
    return SameIgnoringCase(reply, "playing") || SameIgnoringCase(reply, "paused");
}

void MP3_Stop()
{
    if (s_music.alias == 0 || !MP3_IsActive()) return;
    const std::string alias = "MediaFile" + std::to_string(s_music.alias);
    Music("error stopping mp3 file seeking - %s\n", nullptr, "seek " + alias + " to start");
    Music("error stopping mp3 - %s\n", nullptr, "stop " + alias);
    Music("error closing mp3 - %s\n", nullptr, "close " + alias);
    s_music.alias = 0;
}

void MP3_Quit() { MP3_Stop(); }

int32_t MP3_AliasNumber() { return s_music.alias; }

// ---------------------------------------------------------------- CD audio

bool CD_MediaPresent()
{
    Cd("open cdaudio");
    return strcmp(Cd("status cdaudio media present"), "true") == 0;
}

void CD_Init()
{
    Cd("close cdaudio");
    Cd("open cdaudio");
}

int32_t CD_TrackCount()
{
    Cd("open cdaudio");
    return CD_MediaPresent() ? atoi(Cd("status cdaudio number of tracks")) : 0;
}

bool CD_IsPlaying()
{
    Cd("open cdaudio");
    return CD_MediaPresent() && strcmp(Cd("status cdaudio mode"), "playing") == 0;
}

bool CD_IsPaused()
{
    Cd("open cdaudio");
    if (!CD_MediaPresent()) return false;
    const char* mode = Cd("status cdaudio mode");
    return strcmp(mode, "paused") == 0 || strcmp(mode, "stopped") == 0;
}

int32_t CD_Track()
{
    Cd("open cdaudio");
    Cd("set cdaudio time format tmsf wait");
    if (!CD_MediaPresent()) return 0;
    return Field(Cd("status cdaudio position"), 0);
}

namespace {
// A status query answered in milliseconds: the time format is set for it
// (as `format` words it) and back to tracks afterwards.
int32_t MillisecondQuery(const char* format, const char* status)
{
    Cd("open cdaudio");
    Cd(format);
    const int32_t value = CD_MediaPresent() ? atoi(Cd(status)) : 0;
    Cd("set cdaudio time format tmsf wait");
    return value;
}
}  // namespace

int32_t CD_Length() { return MillisecondQuery("set cdaudio time format ms wait", "status cdaudio length wait"); }

int32_t CD_TrackLength(int32_t track)
{
    Cd("open cdaudio");
    if (track <= 0) return 0;
    Cd("open cdaudio");
    if (track > CD_TrackCount()) return 0;
    Cd("set cdaudio time format milliseconds wait");
    char command[64];
    snprintf(command, sizeof command, "status cdaudio length track %d", track);
    const int32_t length = CD_MediaPresent() ? atoi(Cd(command)) : 0;
    Cd("set cdaudio time format tmsf wait");
    return length;
}

int32_t CD_Position()
{
    return MillisecondQuery("set cdaudio time format milliseconds wait", "status cdaudio position");
}

int32_t CD_TrackPosition()
{
    Cd("open cdaudio");
    Cd("set cdaudio time format tmsf wait");
    if (!CD_MediaPresent()) return 0;
    const char* reply = Cd("status cdaudio position");
    const size_t length = strlen(reply);
    const int32_t minutes = length > 4 ? Field(reply, 3) : 0;
    const int32_t seconds = length > 7 ? Field(reply, 6) : 0;
    return minutes * 60000 + seconds * 1000;
}

void CD_Play(int32_t first, int32_t last)
{
    if (!CD_MediaPresent()) return;
    Cd("set cdaudio time format tmsf wait");
    if (last < first) return;
    if (first < 1) first = 1;
    char command[64];
    // The range ends at the start of the track after the last, so the last
    // plays to its end.
    if (last < CD_TrackCount()) snprintf(command, sizeof command, "play cdaudio from %d to %d", first, last + 1);
    else snprintf(command, sizeof command, "play cdaudio from %d", first);
    Cd(command);
}

void CD_Stop()
{
    if (CD_MediaPresent()) Cd("stop cdaudio");
}

void CD_Pause()
{
    if (CD_MediaPresent()) Cd("pause cdaudio");
}

void CD_Resume()
{
    if (CD_MediaPresent()) Cd("play cdaudio");
}

void CD_SetPosition(int32_t milliseconds)
{
    if (!CD_MediaPresent()) return;
    Cd("set cdaudio time format milliseconds wait");
    char command[64];
    if (CD_IsPlaying()) snprintf(command, sizeof command, "play cdaudio from %d", milliseconds);
    else snprintf(command, sizeof command, "seek cdaudio to %d", milliseconds);
    Cd(command);
    Cd("set cdaudio time format tmsf");
}

void CD_SetTrackPosition(int32_t milliseconds)
{
    if (!CD_MediaPresent()) return;
    const int32_t track = CD_Track();
    if (track <= 0) return;
    char position[48];
    snprintf(position, sizeof position, "%d:%d:%d", track, milliseconds / 60000, (milliseconds % 60000) / 1000);
    Cd("set cdaudio time format tmsf wait");
    const std::string command = (CD_IsPlaying() ? "play cdaudio from " : "seek cdaudio to ") + std::string(position);
    Cd(command.c_str());
    Cd("set cdaudio time format tmsf");
}

void CD_OpenDoor()
{
    Cd("open cdaudio");
    Cd("set cdaudio door open");
}

void CD_CloseDoor()
{
    Cd("open cdaudio");
    Cd("set cdaudio door closed");
}

// ---------------------------------------------------------------- pass-through

std::string MCI_Command(const char* command)
{
    char reply[kCommandReplyBytes] = {};
    s_music.send(command ? command : "", reply, kCommandReplyBytes - 1);
    return reply;
}

void SoundMCI_SetSender(MciSendFn send) { s_music.send = send ? send : MCI_SendString; }
MciSendFn SoundMCI_Sender() { return s_music.send; }
void SoundMCI_Reset() { s_music.alias = 0; }
