#pragma once
// The recipes of the game's sound effects, one per event that plays it. Each
// gives its samples at any level: the sound table sets the final peak.
#include "Gen_Sounds_Synth.h"

namespace gen::effects {

synth::Samples Jump();          // the hero leaves the ground: a quick rising chirp
synth::Samples LaserCharge();   // a laser gun has seen the hero: a rising, quickening whine
synth::Samples BulletHit();     // a bullet strikes: a short knock
synth::Samples Explosion();     // a bomb or rocket goes off: a long, falling roar
synth::Samples Springboard();   // a springboard throws: a rising, wobbling boing
synth::Samples CannonFire();    // a cannon launches a rocket: a low thump with a rush of air
synth::Samples DoorOpen();      // the exit door opens: a bright rising chime
synth::Samples GunShot();       // a gun or gun wall fires: a sharp crack
synth::Samples GravityFlip();   // gravity turns over: a swoop down and back up
synth::Samples HeroDeath();     // the hero bursts: a pop and a stepped fall
synth::Samples LaserShot();     // a laser gun fires: a falling zap
synth::Samples SwitchOn();      // a switch turns on: a click and a two-note blip
synth::Samples RocketEngine();  // a rocket flies: a steady rumbling loop
synth::Samples SawWhirr();      // a saw blade spins past: a buzzing whirr that swells and fades

}  // namespace gen::effects
