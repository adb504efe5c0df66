#pragma once
// The demo's later sounds, after the two tones of Demo_Layout.h: a tone kept
// in audio group 1's file, two Ogg Vorbis sounds (one streamed from memory and
// looped, one decompressed when the game loads) and a tone the controller
// writes into two byte buffers and plays through a play queue. They play one
// after another, each once the one before has ended, so that the end-to-end
// test finds each alone in the mixed output. The tone generator, the compiled
// events and the test read these numbers.
#include "Demo_Layout.h"

namespace demo {

// Sound indices, after tone A and tone B (the order of demo.json's sounds),
// and the audio group of the group tone.
constexpr int kSoundGroupTone = 2, kSoundOggStream = 3, kSoundOggDecoded = 4;
constexpr int kDemoAudioGroup = 1;
constexpr const char* kGroupToneFile = "tone_c.wav";
constexpr const char* kOggStreamWav = "tone_stream.wav";
constexpr const char* kOggDecodedWav = "tone_decoded.wav";
constexpr const char* kGroupFile = "audiogroup1.dat";

// The sources of every one: mono 16-bit tones at kToneRate. lxpack encodes
// the two Ogg ones; the test compares the output with its own decoding of
// the encoded bytes.
constexpr Tone kGroupTone = {550.0, 10000.0, 3600};
constexpr Tone kStreamTone = {220.0, 9000.0, 2400};
constexpr Tone kDecodedTone = {330.0, 11000.0, 4800};
// The queued tone: kQueueBufferFrames samples in each of two byte buffers.
constexpr Tone kQueueTone = {880.0, 8000.0, 3600};
constexpr int kQueueBufferFrames = kQueueTone.frames / 2;
// The play queue's buffer kind (s16) as the buffer built-ins number it.
constexpr int kBufferS16 = 4;

// The controller's lines about them.
constexpr const char* kGroupLoadedFormat = "audiogroup_load %g progress %g";
constexpr const char* kQueueBuffersFormat = "queue buffers %g %g";
constexpr const char* kQueueEventFormat = "queue event %g buffer %g shutdown %g";

}  // namespace demo
