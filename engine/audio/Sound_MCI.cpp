#include "audio/Sound_MCI.h"

// LX_PENDING: MP3 music and CD audio through MCI (the MCI family). Until it
// is built no music plays: the music commands do nothing and the mode query
// answers "stopped".
void MP3_Init() {}
void MP3_Play(const char*, bool) {}
void MP3_Stop() {}
void MP3_Tick() {}
void MP3_SetVolume(float) {}
void MP3_Quit() {}
bool MP3_QueryMode(char* reply, size_t size)
{
    if (reply && size > 0) {
        const char text[] = "stopped";
        size_t i = 0;
        for (; i + 1 < size && text[i]; ++i) reply[i] = text[i];
        reply[i] = 0;
    }
    return true;
}
