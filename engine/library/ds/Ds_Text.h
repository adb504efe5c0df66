#pragma once
// The text form of the data structures: a little-endian byte stream of
// version, counts and value records written as upper-case hexadecimal digit
// pairs. Readers accept the current value layout, the earlier one (first
// version of each pair) and the legacy one (caller's flag).
#include <cstdint>

#include "runtime/RValue.h"
#include "runtime/Stream.h"

enum DsValueLayout {
    eDsLayout_Current,  // kind, then a payload by kind
    eDsLayout_Earlier,  // kind, then a double (0), a string (1) or an array (2)
    eDsLayout_Legacy,   // kind, a double and a string, always
};

// The layout a reader uses for a structure of the given version.
inline DsValueLayout DsStream_LayoutFor(int32_t version, int32_t firstVersion, bool legacy)
{
    if (legacy) return eDsLayout_Legacy;
    return version == firstVersion ? eDsLayout_Earlier : eDsLayout_Current;
}

// One value record (marks and other top bits of the kind word are dropped).
void DsStream_WriteValue(CStream* stream, const RValue* value);
// Reads one record into the value (its old content released first). Reading
// past the data yields zeros and empty strings; a string length or array size
// larger than the bytes left, or arrays nested too deep, fails: false, and
// the value is left undefined.
bool DsStream_ReadValue(RValue* value, CStream* stream, DsValueLayout layout);

// True when `count` records (each at least the layout's smallest record) can
// still follow in the stream; counts from a text are checked with it before
// any storage is made.
bool DsStream_CountFits(const CStream* stream, int64_t count, DsValueLayout layout);

// The bytes written so far as a new text (LX_FREE).
char* DsStream_ToText(const CStream* stream);
// Decodes the leading hexadecimal pairs of the text into the stream (cursor 0).
void DsStream_FromText(CStream* stream, const char* text);

// Message of a refused text on the debug console.
void DsStream_ReportDamaged(const char* kind);
