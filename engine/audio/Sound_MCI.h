#pragma once
// MP3 music and CD audio through the system's media command strings.
#include <cstddef>
#include <cstdint>

void MP3_Init();
void MP3_Play(const char* fileName, bool loop);
void MP3_Stop();
void MP3_Tick();
void MP3_SetVolume(float volume);
void MP3_Quit();
// The music's mode ("playing", ...) into reply; false (with the error text in
// reply) when it cannot be asked.
bool MP3_QueryMode(char* reply, size_t size);
