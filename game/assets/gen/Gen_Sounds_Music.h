#pragma once
// The music of the play room: one piece that loops for as long as a level is
// played, written as notes and rendered with the sound generator's voices.
#include "Gen_Sounds_Synth.h"

namespace gen::music {

// Eight bars at 120 beats a minute (16 seconds) in A minor: drums, a bass
// line, a quiet arpeggio of each bar's chord and a lead tune. Rendered round
// a circle, so the notes still sounding at the end ring on into the start.
synth::Samples LevelLoop();

}  // namespace gen::music
