#pragma once
// The replacement text of the String prototype's replace: a replacement
// pattern with its dollar forms expanded for one match.
#include <cstddef>
#include <string>

// Appends `replacement` to `out` with "$$", "$&", "$`", "$'" and "$n"/"$nn"
// expanded for the match. `offsets` holds `entries` pairs (start, end) of
// byte offsets into `subject`, the whole match first; a capture that took no
// part in the match has a negative start.
void JS_AppendReplacement(std::string* out, const char* subject, size_t subjectLength, const int* offsets,
                          int entries, const char* replacement);
