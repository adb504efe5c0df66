#pragma once
// Regular expressions of the script object runtime: the compiled pattern a
// RegExp object keeps, the match step from a start offset that the RegExp
// and String routines share, the text that String replace builds from a
// list of matches, and the release of a pattern with its object. Patterns
// are PCRE2 (8-bit) patterns matched byte by byte on UTF-8 texts, so every
// position here is a byte offset.
#include <cstdint>
#include <string>

#include "runtime/RValue.h"

class TRObjectBase;

// Flag bits of a pattern ("i" and "m"; "g" is the caller's business).
constexpr uint32_t kRegExpIgnoreCase = 1;
constexpr uint32_t kRegExpMultiline = 2;

// Most pairs (the whole match and the captures) a match step reports.
constexpr int kRegExpMaxPairs = 33;

// Compiles the pattern in the script dialect (unset groups match the empty
// text in back references, [] matches nothing, \u escapes) onto the object,
// releasing any pattern it held. False with PCRE's message in *errorText
// when the pattern does not compile; the object then holds no pattern.
bool JS_RegExpCompile(TRObjectBase* object, const char* pattern, uint32_t flags, std::string* errorText);
// Frees the object's compiled pattern and its match block.
void JS_RegExpRelease(TRObjectBase* object);

// The match step: from `start` (0 <= start <= length) the pattern is matched,
// moving one byte on after a miss where a later start can still match (see
// JS_RegExpStepsAfterMiss). A match stores its end in
// "lastIndex" (a throwing put), writes up to vectorSize / 3 pairs of
// (start, end) offsets into `vector` (-1 for a capture that took no part)
// with their count in *pairCount (0 when the vector is too small for them
// all), and returns the end. No match, a start outside the text, or a
// matching error (one line on the debug console) sets "lastIndex" to 0 (no
// throw) and returns -1.
int JS_RegExpExecFrom(TRObjectBase* regExp, const char* text, int length, int* vector, int vectorSize,
                      int* pairCount, int start);
// The search of the match step alone: the same pairs and result, "lastIndex"
// left as it is.
int JS_RegExpSearch(TRObjectBase* regExp, const char* text, int length, int* vector, int vectorSize, int* pairCount,
                    int start);
// A counted text (one reference the caller's) of the given bytes of group
// `group` of a match: the text the pattern kept from an equal earlier match
// of that group, else a new copy, which the pattern then keeps instead.
StringRef* JS_RegExpGroupText(TRObjectBase* regExp, int group, const char* text, size_t length);
// The number of capture groups of the object's pattern (0 without one).
int JS_RegExpCaptureCount(TRObjectBase* regExp);
// Whether a miss from one start leaves later starts to try: PCRE2's own
// search already tried them all, unless the pattern asserts its start
// offset (\G) or holds a verb that cuts the search short ("(*"). Walking
// on after every miss would make a failing search quadratic in the text.
bool JS_RegExpStepsAfterMiss(TRObjectBase* regExp);
// The debug-console line of a matching error code.
const char* JS_RegExpErrorText(int code);

// One match of a replace: its pairs of (start, end), the whole match first;
// a capture that took no part has start -1.
struct JSRegExpMatch {
    int pairCount = 0;
    int offsets[2 * kRegExpMaxPairs] = {};
};

// Appends to `out` the subject's text from `start` to the first match, then
// for each match its replacement and the text up to the next match (or the
// end). A callable replacement is called with this the global object and
// the arguments: every pair's text (whole match first; "" for a capture
// that took no part), the match start as a number and the subject; its
// result is appended in its text form (undefined raises "unable to add
// undefined to a string"). Any other replacement is a text whose dollar
// forms are expanded. 0, or 2 when the call threw (out is then partial).
int JS_RegExpBuildReplacement(std::string* out, bool callable, const RValue* replaceValue,
                              const RValue* subject, int start, const JSRegExpMatch* matches, int count);
