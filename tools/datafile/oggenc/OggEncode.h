#pragma once
// Ogg Vorbis encoding for the builder. It lives in a library of its own that
// only the command-line tools link: the engine decodes with an integer decoder
// whose symbols clash with the encoder's, so no program links both.
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

// 16-bit PCM (interleaved, 1 or 2 channels) to Ogg Vorbis. The stream serial
// is fixed, so the same samples always give the same bytes.
bool OggEncode_Pcm(const int16_t* samples, size_t frames, int channels, int rate, std::vector<uint8_t>& ogg,
                   std::string& error);
// A RIFF WAVE image of 16-bit PCM to Ogg Vorbis.
bool OggEncode_Wav(const std::vector<uint8_t>& wav, std::vector<uint8_t>& ogg, std::string& error);

} // namespace datafile
