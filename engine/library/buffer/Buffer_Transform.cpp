// Whole-region operations of a buffer: digests, base64, zlib compression, and
// the file transfers.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "library/digest/Digest_Md5.h"
#include "library/digest/Digest_Sha1.h"
#include "runtime/IBuffer.h"
#include "library/file/LoadSave.h"
#include "runtime/Base64.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

// Feeds `feed` the digest region: `size` bytes from `offset`, round the end as
// often as needed in a wrap buffer, otherwise clamped to the buffer. Pieces end
// at the buffer's end. Digests cover the full size, not the used extent.
template <typename Feed>
bool FeedDigestRegion(const IBuffer* b, int32_t offset, int32_t size, Feed feed)
{
    if (b->m_Size <= 0 || !b->m_pData) return false;
    int64_t n = size < 0 ? b->m_Size : size;
    int64_t at = offset;
    if (b->m_Type == eBuffer_Wrap) {
        at %= b->m_Size;
        if (at < 0) at += b->m_Size;
    } else {
        at = std::clamp<int64_t>(at, 0, b->m_Size - 1);
        n = std::min<int64_t>(n, b->m_Size - at);
    }
    while (n > 0) {
        const int64_t piece = std::min<int64_t>(n, b->m_Size - at);
        feed(b->m_pData + at, (size_t)piece);
        n -= piece;
        at += piece;
        if (at == b->m_Size) at = 0;
    }
    return true;
}

}  // namespace

void IBuffer::Md5(RValue* out, int32_t offset, int32_t size)
{
    if (!out) return;
    Md5Context ctx;
    Md5_Init(&ctx);
    if (!FeedDigestRegion(this, offset, size, [&](const uint8_t* p, size_t n) { Md5_Update(&ctx, p, n); }))
        return;
    Md5_Final(&ctx);
    char text[33];
    Md5_HexInto(&ctx, text);
    RValue_SetString(out, text);
}

void IBuffer::Sha1(RValue* out, int32_t offset, int32_t size)
{
    if (!out) return;
    Sha1Context ctx;
    Sha1_Reset(&ctx);
    if (!FeedDigestRegion(this, offset, size, [&](const uint8_t* p, size_t n) { Sha1_Input(&ctx, p, n); }))
        return;
    Sha1_Result(&ctx);
    char text[45];
    Sha1_HexInto(&ctx, text);
    RValue_SetString(out, text);
}

// ------------------------------------------------------------ base64

void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t size)
{
    if (!out) return;
    uint8_t* region;
    int32_t n;
    ExtractRegion(&region, &n, offset, size);
    char* text = static_cast<char*>(LX_ALLOC(((size_t)n + 2) / 3 * 4 + 1));
    if (text) {
        Base64_Encode(region, (size_t)n, text);
        RValue_SetString(out, text);
        LX_FREE(text);
    }
    if (region) LX_FREE(region);
}

bool IBuffer::Base64Decode(const char* text, int32_t destOffset, int32_t count)
{
    if (!text) return false;
    // The decoder's length (judged from the text) is what is copied; a cleared
    // block keeps any bytes past what the text really holds at 0.
    const size_t length = Base64_DecodedLength(text);
    if (length > 0 && length <= (size_t)BUFFER_MAX_SIZE) {
        uint8_t* bytes = static_cast<uint8_t*>(LX_ALLOC(length));
        if (bytes) {
            Base64_Decode(text, length, bytes, false);
            Buffer_CopyMemory(this, bytes, (int32_t)length, 0, count, destOffset,
                              m_Type == eBuffer_Grow || m_Size <= 0, m_Type == eBuffer_Wrap, false);
            LX_FREE(bytes);
        }
    }
    return true;
}

// ------------------------------------------------------------ zlib

uint8_t* IBuffer::Compress(int32_t offset, int32_t size, int32_t* outSize)
{
    if (outSize) *outSize = 0;
    uint8_t* region;
    int32_t n;
    ExtractRegion(&region, &n, offset, size);
    if (!region) return nullptr;
    // Room for incompressible data: zlib's own bound when it is the larger.
    const uLong capacity = std::max<uLong>((uLong)n + (uLong)n / 100 + 12, compressBound((uLong)n));
    uint8_t* block = static_cast<uint8_t*>(LX_ALLOC((size_t)capacity));
    uint8_t* result = nullptr;
    if (block) {
        uLongf length = capacity;
        if (compress2(block, &length, region, (uLong)n, Z_DEFAULT_COMPRESSION) == Z_OK &&
            length <= (uLongf)BUFFER_MAX_SIZE) {
            result = block;
            if (outSize) *outSize = (int32_t)length;
        } else {
            LX_FREE(block);
        }
    }
    LX_FREE(region);
    return result;
}

uint8_t* IBuffer::Decompress(int32_t* outSize)
{
    if (outSize) *outSize = 0;
    if (!m_pData || m_UsedSize <= 0) return nullptr;

    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    int rc = inflateInit(&zs);
    if (rc != Z_OK) {
        g_DebugConsole->Output("inflateInit failed with error:%d\n", rc);
        return nullptr;
    }
    const int64_t chunk = std::max<int64_t>(8192, 2 * (int64_t)m_UsedSize);
    int64_t capacity = std::min<int64_t>(chunk, BUFFER_MAX_SIZE);
    uint8_t* out = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR((size_t)capacity));
    zs.next_in = m_pData;
    zs.avail_in = (uInt)m_UsedSize;
    zs.next_out = out;
    zs.avail_out = (uInt)capacity;
    rc = out ? Z_OK : Z_MEM_ERROR;
    while (rc == Z_OK) {
        if (zs.avail_out == 0) {
            // The output may not pass what one buffer can hold.
            if (capacity >= BUFFER_MAX_SIZE) {
                rc = Z_MEM_ERROR;
                break;
            }
            const int64_t grown = std::min<int64_t>(capacity + chunk, BUFFER_MAX_SIZE);
            uint8_t* bigger = static_cast<uint8_t*>(LX_REALLOC(out, (size_t)grown));
            if (!bigger) {
                rc = Z_MEM_ERROR;
                break;
            }
            out = bigger;
            zs.next_out = out + capacity;
            zs.avail_out = (uInt)(grown - capacity);
            capacity = grown;
        }
        rc = inflate(&zs, Z_NO_FLUSH);
    }
    if (rc != Z_STREAM_END) {
        g_DebugConsole->Output("inflate failed with error:%d %s\n", rc, zs.msg ? zs.msg : "");
        inflateEnd(&zs);
        if (out) LX_FREE(out);
        return nullptr;
    }
    if (outSize) *outSize = (int32_t)zs.total_out;
    inflateEnd(&zs);
    return out;
}

// ------------------------------------------------------------ files and surfaces

bool IBuffer::SaveToFile(const char* name, int32_t offset, int32_t size)
{
    if (!name) return false;
    uint8_t* region;
    int32_t n;
    ExtractRegion(&region, &n, offset, size);
    // An empty used part saves an empty file.
    const bool ok = LoadSave_WriteSaveFile(name, region, (size_t)n);
    if (region) LX_FREE(region);
    return ok;
}

bool IBuffer::LoadFromFile(const char* name, int32_t srcOffset, int32_t count, int32_t destOffset)
{
    if (!name) return false;
    if (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0) return false;
    // The player's saved copy comes before the game's own file.
    size_t length = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave_SaveFileExists(name))
        bytes = LoadSave_ReadSaveFile(name, &length);
    else if (LoadSave_BundleFileExists(name))
        bytes = LoadSave_ReadBundleFile(name, &length);
    if (!bytes) return false;
    // A file larger than any buffer can hold is not loaded.
    const bool fits = length <= (size_t)BUFFER_MAX_SIZE;
    if (fits && length > 0)
        Buffer_CopyMemory(this, bytes, (int32_t)length, srcOffset, count, destOffset, m_Type == eBuffer_Grow || m_Size <= 0,
                          m_Type == eBuffer_Wrap, false);
    LX_FREE(bytes);
    return fits;
}
