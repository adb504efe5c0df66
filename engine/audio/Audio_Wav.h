#pragma once
// RIFF WAVE images in memory turned into mixer buffers. The samples are not
// copied: the buffer points into the image, which must outlive it (the game
// data file stays loaded for the whole run).
#include <cstdint>

// A new mixer buffer holding the image's PCM data, 0 when the image is not a
// PCM RIFF WAVE of 1 or 2 channels at 8 or 16 bits, or any read would run
// past `length`. Prints nothing; a mixer error is left for the next check.
uint32_t Wav_LoadFromMemory(const uint8_t* bytes, uint32_t length);
// A new mixer buffer over `byteCount` bytes of samples, 0 when the channel
// count or bit depth has no mixer format or the mixer refuses.
uint32_t Wav_CreateBuffer(const uint8_t* data, uint32_t byteCount, int32_t channels, int32_t bitsPerSample,
                          int32_t sampleRate);
