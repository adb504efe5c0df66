#pragma once
// The audio chunks of the game data file: SOND (the sound assets) and AUDO
// (their encoded data), read by the audio engine when the options select it,
// and the preparation of the sounds for playing. The legacy layer's readers
// of the same chunks are in Sound_Legacy.h.
#include <cstddef>
#include <cstdint>

struct AudioSoundData;

// The SOND reader: one record and one name per entry. False (the loader's
// failure recorded) when a count, offset or text does not fit the file.
bool Audio_Load(const uint8_t* content, uint32_t length);
// Attaches the AUDO entries of `image` (the game data file, or an audio
// group file) to the records of `group`. False (failure recorded) when the
// table or an entry runs past the image.
bool Audio_WAVs(const uint8_t* content, uint32_t length, const uint8_t* image, size_t imageSize, int32_t group);
// The AUDO table of `image`: it lies inside the image, and so does every
// entry with its length word and bytes. False (failure recorded) otherwise;
// the entry count in *count.
bool Audio_CheckAudoTable(const uint8_t* content, uint32_t length, const uint8_t* image, size_t imageSize,
                          uint32_t* count);
// Makes a record's data playable (a mixer buffer for WAV data).
void Audio_PrepareSoundData(AudioSoundData* record, int32_t group);
// The AGRP reader.
bool AudioGroup_Load(const uint8_t* content, uint32_t length, const uint8_t* image, size_t imageSize);
