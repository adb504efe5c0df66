#pragma once
// Conversions of text to numbers and booleans, the legacy "#" line-break
// conversion, power-of-two rounding and the narrowing copy of UTF-16 text.
#include <cstddef>
#include <cstdint>

// The three conversions accept a text whose first character is a digit, or
// "+", "-" (and for the real and the boolean also ".") followed by a digit,
// and read its leading number only ("12abc" is 12). Leading spaces are not
// skipped. A text they cannot read sets *failed to true (it is left as it
// was otherwise; failed may be null), gives 0 / false and, when report is
// set, raises the run-time error "unable to convert string \"<text>\" to
// float" (bool, int64) through Script_Error. A null text reads as "".

// The decimal value of the leading number (sign, digits, point, digits,
// exponent); no hexadecimal, infinity or NaN forms.
double Text_ToReal(const char* text, bool report, bool* failed);

// Numbers starting with a digit or a sign: true when above 0.5. A number
// starting with a point: false. "true" / "false" in any case: themselves.
bool Text_ToBool(const char* text, bool report, bool* failed);

// The leading integer (no point), clamped to the 32-bit range, widened.
int64_t Text_ToInt64(const char* text, bool report, bool* failed);

// Outside version-2 games (version2 false; the caller knows the game's format
// version) rewrites the UTF-8 text in place: "#" becomes a line feed and "\#"
// becomes "#". In version-2 games the text is left alone. Returns the number
// of code points of the result; a null text gives 0.
int Text_HashToNewline(char* text, bool version2);

// The smallest power of two >= n; 0 for 0 and for n above 2^31.
uint32_t NextPowerOfTwo(uint32_t n);

// A new NUL-terminated 8-bit copy (manager allocation, cleared) holding the
// low byte of every code unit of the UTF-16 text; null for a null text.
char* WideToNarrow(const char16_t* text);

// strcmp without regard to the letter case of ASCII letters (other bytes
// compare as themselves); the N form looks at most at n bytes.
int Text_CompareNoCase(const char* a, const char* b);
int Text_CompareNoCaseN(const char* a, const char* b, size_t n);
