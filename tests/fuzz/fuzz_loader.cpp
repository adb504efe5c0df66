// The data-file loader, run the way the player runs a game: each input is one
// pass of the player's start (the subsystems, the image and compiled-code
// table as the file reader hands them on, pre-scan, load, preparation and the
// first room) and of its end (game end, shutdown, final clean-up), without a
// window or a graphics device. Any bytes are either loaded or refused with a
// message (the exits are recorded, not taken); nothing is read or written
// outside the image, and the end frees exactly what the start made.
#include <cstddef>
#include <cstdint>

#include "Fuzz_Player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzplayer::ContainerHolds(data, size)) return 0;
    fuzzplayer::StartPass(data, size);
    fuzzplayer::EndPass();
    fuzzplayer::ClearFailure();
    return 0;
}
