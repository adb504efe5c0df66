// The copy routine shared by loading, base64 decoding, buffer-to-buffer copies
// and vertex transfers, with its rules for clamping, growing and wrapping.
#include <algorithm>
#include <cstring>

#include "runtime/IBuffer.h"

namespace {

inline int64_t Mod(int64_t a, int64_t m)
{
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Copies `count` bytes in pieces, each ending at the end of the destination or
// of the source, each side restarting at 0 at its end. `note` (when given)
// learns the end of every piece written. Returns the final destination offset.
int64_t CopyPieces(uint8_t* dest, int64_t destSize, int64_t destOffset, const uint8_t* src, int64_t srcLength,
                   int64_t srcOffset, int64_t count, IBuffer* note)
{
    // Bytes written in earlier laps round the destination are overwritten by
    // the last lap: only the last destSize bytes need copying.
    if (count > destSize) {
        const int64_t skip = count - destSize;
        srcOffset = (srcOffset + skip) % srcLength;
        destOffset = (destOffset + skip) % destSize;
        count = destSize;
    }
    while (count > 0) {
        const int64_t piece = std::min({count, destSize - destOffset, srcLength - srcOffset});
        std::memmove(dest + destOffset, src + srcOffset, (size_t)piece);
        destOffset += piece;
        srcOffset += piece;
        count -= piece;
        if (note) note->NoteWritten(destOffset);
        if (destOffset == destSize) destOffset = 0;
        if (srcOffset == srcLength) srcOffset = 0;
    }
    return destOffset;
}

// Steps 2 and 3 of both copy routines: the count and the source offset.
void ClampSource(int32_t srcLength, int32_t srcOffset, int32_t count, bool* srcWraps, int64_t* so, int64_t* n)
{
    *n = count < 0 ? srcLength : count;
    if (*srcWraps) {
        *so = Mod(srcOffset, srcLength);
        *srcWraps = *so + *n > srcLength;
    } else {
        *so = std::clamp<int64_t>(srcOffset, 0, srcLength - 1);
        *n = std::min<int64_t>(*n, srcLength - *so);
    }
}

}  // namespace

int32_t Buffer_CopyMemory(IBuffer* dest, const uint8_t* src, int32_t srcLength, int32_t srcOffset, int32_t count,
                          int32_t destOffset, bool grow, bool destWraps, bool srcWraps)
{
    if (!dest || !src || srcLength < 1) return -1;
    int64_t so, n;
    ClampSource(srcLength, srcOffset, count, &srcWraps, &so, &n);
    int64_t d = destOffset;
    if (!grow) {
        if (dest->m_Size <= 0) return -1;
        if (destWraps) {
            d = Mod(d, dest->m_Size);
            destWraps = d + n > dest->m_Size;
        } else {
            d = std::max<int64_t>(0, d);
            if (d >= dest->m_Size) return -1;
            n = std::min<int64_t>(n, dest->m_Size - d);
        }
    } else {
        d = std::max<int64_t>(0, d);
        destWraps = false;  // the destination is made large enough
        if (d + n > dest->m_Size) {
            // The source may be this very buffer's data, which the resize moves.
            const bool inside = dest->m_pData && src >= dest->m_pData && src < dest->m_pData + dest->m_Size;
            const ptrdiff_t rel = inside ? src - dest->m_pData : 0;
            if (!dest->ResizeChecked(d + n)) return -1;
            if (inside) src = dest->m_pData + rel;
        }
    }
    if (n <= 0) return (int32_t)d;
    if (!destWraps && !srcWraps) {
        std::memmove(dest->m_pData + d, src + so, (size_t)n);
        dest->NoteWritten(d + n);
        return (int32_t)(d + n);
    }
    return (int32_t)CopyPieces(dest->m_pData, dest->m_Size, d, src, srcLength, so, n, dest);
}

int32_t Buffer_CopyMemoryRegion(uint8_t* dest, int32_t destLength, const uint8_t* src, int32_t srcLength,
                                int32_t srcOffset, int32_t count, int32_t destOffset, bool destWraps,
                                bool srcWraps)
{
    if (!dest || !src || srcLength < 1) return -1;
    int64_t so, n;
    ClampSource(srcLength, srcOffset, count, &srcWraps, &so, &n);
    if (destLength <= 0) return -1;
    int64_t d = destOffset;
    if (destWraps) {
        d = Mod(d, destLength);
        destWraps = d + n > destLength;
    } else {
        d = std::max<int64_t>(0, d);
        if (d >= destLength) return -1;
        n = std::min<int64_t>(n, destLength - d);
    }
    if (n <= 0) return (int32_t)d;
    if (!destWraps && !srcWraps) {
        std::memmove(dest + d, src + so, (size_t)n);
        return (int32_t)(d + n);
    }
    return (int32_t)CopyPieces(dest, destLength, d, src, srcLength, so, n, nullptr);
}
