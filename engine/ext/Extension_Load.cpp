#include "ext/Extension_Load.h"

#include <cstring>

#include "ext/Extension_Package.h"
#include "gamedata/Loader_Wad.h"

namespace {

constexpr const char* kTag = "EXTN";

// One record of the chunk: where it lies in the file and checked access to
// its words and text references. A failure names the record and its offset.
struct Record {
    uint8_t* at = nullptr;
    uint32_t offset = 0;
    const char* what = "";

    void Word(uint32_t field, int32_t* out) const { *out = static_cast<int32_t>(Wad_Read32(at + field)); }
    bool Text(uint32_t field, const char** out) const
    {
        *out = nullptr;
        const uint32_t ref = Wad_Read32(at + field);
        if (ref == 0) return true;
        if (ref >= g_WadSize || !memchr(g_WadBase + ref, 0, g_WadSize - ref))
            return Fail("text reference outside the file");
        *out = reinterpret_cast<const char*>(g_WadBase + ref);
        return true;
    }
    bool Fail(const char* problem) const
    {
        return Loader_Fail(kTag, offset, "%s record at offset %u: %s", what, offset, problem);
    }
};

// The record of `fixed` bytes at the file offset held at file position
// `fieldAt`; an offset of 0 or one outside the file stops the load.
bool Open(uint64_t fieldAt, uint32_t offset, uint32_t fixed, const char* what, Record* out)
{
    if (offset == 0 || !Wad_Holds(offset, fixed))
        return Loader_Fail(kTag, fieldAt, "%s record offset %u is outside the file", what, offset);
    *out = Record{g_WadBase + offset, offset, what};
    return true;
}

// A count word at `field` of the record and the table of words after it.
bool Table(const Record& r, uint32_t field, int32_t* count)
{
    r.Word(field, count);
    if (*count < 0) return r.Fail("negative count");
    if (!Wad_Holds(uint64_t(r.offset) + field + 4, uint64_t(*count) * 4)) return r.Fail("table runs past the file");
    return true;
}

bool ReadFunction(const Record& r, CExtensionFunction& f)
{
    const char* name = nullptr;
    const char* external = nullptr;
    if (!r.Text(0, &name) || !r.Text(16, &external)) return false;
    if (!name) return r.Fail("function without a name");
    int32_t id = 0, count = 0;
    r.Word(4, &id);
    if (id < 0 || id > kExtensionMaxId) return r.Fail("function id outside 0 to 65535");
    f.SetName(name);
    f.id = id;
    r.Word(8, &f.kind);
    r.Word(12, &f.returnKind);
    f.SetExternalName(external);
    if (!Table(r, 20, &count)) return false;
    f.argumentCount = count;
    for (int32_t m = 0; m < count && m < kExtensionArgumentKinds; ++m) {
        int32_t kind = 0;
        r.Word(24 + 4 * uint32_t(m), &kind);
        f.SetArgumentKind(m, kind);
    }
    return true;
}

// The three text references a package or file record opens with.
bool ThreeTexts(const Record& r, const char* (&texts)[3])
{
    return r.Text(0, &texts[0]) && r.Text(4, &texts[1]) && r.Text(8, &texts[2]);
}

bool ReadFile(const Record& r, CExtensionFile& file)
{
    const char* texts[3];
    if (!ThreeTexts(r, texts)) return false;
    file.SetFileName(texts[0]);
    file.SetFinalName(texts[1]);
    file.SetInitName(texts[2]);
    r.Word(12, &file.kind);
    int32_t count = 0;
    if (!Table(r, 16, &count)) return false;
    file.ResizeFunctions(count);
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t field = 20 + 4 * uint32_t(k);
        const uint32_t offset = Wad_Read32(r.at + field);
        if (offset == 0) return r.Fail("function offset 0");
        Record f;
        if (!Open(uint64_t(r.offset) + field, offset, 24, "function", &f)) return false;
        if (!ReadFunction(f, *file.functions[size_t(k)])) return false;
    }
    return true;
}

bool ReadPackage(const Record& r, CExtensionPackage& package)
{
    const char* texts[3];
    if (!ThreeTexts(r, texts)) return false;
    package.SetName(texts[0]);
    package.SetSecondText(texts[1]);
    package.SetThirdText(texts[2]);
    int32_t count = 0;
    if (!Table(r, 12, &count)) return false;
    package.ResizeFiles(count);
    for (int32_t j = 0; j < count; ++j) {
        const uint32_t field = 16 + 4 * uint32_t(j);
        const uint32_t offset = Wad_Read32(r.at + field);
        if (offset == 0) continue;  // the file keeps its defaults
        Record f;
        if (!Open(uint64_t(r.offset) + field, offset, 20, "file", &f)) return false;
        if (!ReadFile(f, *package.files[size_t(j)])) return false;
    }
    return true;
}

}  // namespace

bool Extension_Load(const WadChunk& c)
{
    Extension_FreeAll();
    uint32_t count = 0;
    if (!Chunk_Word(c, 0, &count) || !Chunk_Table(c, 4, count, 4)) return false;
    auto& slots = g_ExtensionPackages.packages;
    slots.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t field = 4 + 4ull * i;
        const uint32_t offset = Wad_Read32(c.content + field);
        if (offset == 0) continue;
        Record r;
        if (!Open(c.offset + field, offset, 16, "package", &r)) return false;
        slots[i] = new CExtensionPackage();
        if (!ReadPackage(r, *slots[i])) return false;
    }
    return true;
}
