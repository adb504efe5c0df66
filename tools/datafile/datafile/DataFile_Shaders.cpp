#include "datafile/DataFile_Shaders.h"

#include "datafile/ByteWriter.h"
#include "datafile/InputFile.h"

#include <json-c/json.h>

#include <cerrno>
#include <cstring>

namespace datafile {

namespace {

constexpr uint32_t kContainerHead = 52;

// A container: its head, its tables, its names and its program text, with
// offsets from its own start.
std::vector<uint8_t> Container(const SShaderProgram& p)
{
    CByteWriter w;
    w.PutZeros(kContainerHead);
    std::vector<std::pair<size_t, const std::string*>> names;
    auto table = [&](size_t headAt, size_t count) {
        w.Align(4);
        w.Patch32(headAt, count ? static_cast<uint32_t>(w.Size()) : 0);
    };
    table(28, p.buffers.size());
    for (const auto& b : p.buffers) {
        names.emplace_back(w.Size(), &b.name);
        for (uint32_t v : {0u, b.slot, 0u, 0u, b.bytes}) w.Put32(v);
    }
    table(32, p.uniforms.size());
    for (const auto& u : p.uniforms) {
        names.emplace_back(w.Size(), &u.name);
        for (uint32_t v : {0u, u.buffer, u.offset, u.bytes, u.cls, u.columns, u.rows, u.elements}) w.Put32(v);
    }
    table(36, p.samplers.size());
    for (const auto& s : p.samplers) {
        names.emplace_back(w.Size(), &s.name);
        for (uint32_t v : {0u, s.slot, 0u}) w.Put32(v);
    }
    table(44, p.attributes.size());
    for (const auto& a : p.attributes) {
        names.emplace_back(w.Size(), &a.semantic);
        for (uint32_t v : {0u, a.index, 0u, 0u, 0u}) w.Put32(v);
    }
    for (const auto& [at, name] : names) {
        w.Patch32(at, static_cast<uint32_t>(w.Size()));
        w.PutBytes(name->data(), name->size());
        w.Put8(0);
    }
    w.Align(4);
    w.Patch32(48, p.code.empty() ? 0 : static_cast<uint32_t>(w.Size()));
    w.PutBytes(p.code.data(), p.code.size());
    const uint32_t counts[] = {0,
                               static_cast<uint32_t>(p.buffers.size()),
                               static_cast<uint32_t>(p.uniforms.size()),
                               static_cast<uint32_t>(p.samplers.size()),
                               0,
                               static_cast<uint32_t>(p.attributes.size()),
                               static_cast<uint32_t>(p.code.size())};
    for (size_t i = 0; i < std::size(counts); ++i) w.Patch32(4 * i, counts[i]);
    return std::move(w.Bytes());
}

} // namespace

std::vector<uint8_t> Shaders_WriteChunk(const std::vector<SShader>& shaders, std::vector<uint32_t>* relocations)
{
    CByteWriter w;
    std::vector<uint32_t> relocs;
    w.Put32(static_cast<uint32_t>(shaders.size()));
    const size_t table = w.Size();
    w.PutZeros(4 * shaders.size());
    // Points the word at `field` at what is appended next.
    auto link = [&](size_t field) {
        w.Align(4);
        w.Patch32(field, static_cast<uint32_t>(w.Size()));
        relocs.push_back(static_cast<uint32_t>(field));
    };
    // A text as the string table keeps it: its length, then its bytes and a NUL.
    auto text = [&](size_t field, const std::string& s) {
        w.Align(4);
        w.Put32(static_cast<uint32_t>(s.size()));
        w.Patch32(field, static_cast<uint32_t>(w.Size()));
        relocs.push_back(static_cast<uint32_t>(field));
        w.PutBytes(s.data(), s.size());
        w.Put8(0);
    };
    for (size_t i = 0; i < shaders.size(); ++i) {
        const SShader& s = shaders[i];
        if (s.empty) continue;
        link(table + 4 * i);
        const size_t record = w.Size();
        w.Put32(0);
        w.Put32(s.type & 0x7FFFFFFFu);
        w.PutZeros(32);
        w.Put32(static_cast<uint32_t>(s.attributes.size()));
        w.PutZeros(4 * s.attributes.size());
        text(record, s.name);
        for (size_t a = 0; a < s.attributes.size(); ++a) text(record + 44 + 4 * a, s.attributes[a]);
        const size_t vertexField = record + 8 + 4 * 6, pixelField = record + 8 + 4 * 7;
        if (s.vertex) {
            link(vertexField);
            const std::vector<uint8_t> c = Container(*s.vertex);
            w.PutBytes(c.data(), c.size());
        } else if (s.vertexMessage) {
            text(vertexField, *s.vertexMessage);
        }
        if (s.pixel) {
            link(pixelField);
            const std::vector<uint8_t> c = Container(*s.pixel);
            w.PutBytes(c.data(), c.size());
        } else if (s.pixelMessage) {
            text(pixelField, *s.pixelMessage);
        }
    }
    if (relocations) *relocations = std::move(relocs);
    return std::move(w.Bytes());
}

void Shaders_Add(CDataFileBuilder& builder, const std::vector<SShader>& shaders)
{
    std::vector<uint32_t> relocations;
    std::vector<uint8_t> chunk = Shaders_WriteChunk(shaders, &relocations);
    // Raw chunks follow every other chunk in the order they were added, so the
    // file laid out with this one added gives its place. A file that cannot be
    // laid out fails the same way when it is really built.
    CDataFileBuilder trial = builder;
    trial.AddRawChunk("SHDR", chunk);
    std::vector<uint8_t> bytes;
    std::string error;
    SLayout layout;
    uint32_t base = 0;
    if (trial.Build(bytes, error, &layout)) base = layout.chunkContent["SHDR"];
    CByteWriter w;
    w.Bytes() = std::move(chunk);
    for (uint32_t at : relocations)
        if (const uint32_t local = w.Read32(at)) w.Patch32(at, base + local);
    builder.AddRawChunk("SHDR", w.Bytes());
}

// ---------------------------------------------------------------- manifest

namespace {

class CShaderKey
{
public:
    CShaderKey(const std::filesystem::path& dir) : m_Dir(dir) {}
    std::string m_Error;

    bool Fail(const std::string& path, const std::string& message)
    {
        if (m_Error.empty()) m_Error = path + ": " + message;
        return false;
    }
    static json_object* Get(json_object* obj, const char* key)
    {
        json_object* v = nullptr;
        json_object_object_get_ex(obj, key, &v);
        return v;
    }
    static bool Has(json_object* obj, const char* key) { return json_object_object_get_ex(obj, key, nullptr); }
    bool Keys(json_object* v, const std::string& path, std::initializer_list<const char*> allowed)
    {
        if (!json_object_is_type(v, json_type_object)) return Fail(path, "expected an object");
        json_object_object_foreach(v, key, value)
        {
            (void)value;
            bool known = false;
            for (const char* a : allowed) known = known || std::strcmp(a, key) == 0;
            if (!known) return Fail(path + "." + key, "unknown key");
        }
        return true;
    }
    bool Text(json_object* obj, const std::string& path, const char* key, std::string& out, bool required)
    {
        if (!Has(obj, key)) return !required || Fail(path + "." + key, "missing");
        json_object* v = Get(obj, key);
        if (!json_object_is_type(v, json_type_string)) return Fail(path + "." + key, "expected a text");
        out.assign(json_object_get_string(v), json_object_get_string_len(v));
        if (out.find('\0') != std::string::npos) return Fail(path + "." + key, "a text may not hold a NUL character");
        return true;
    }
    bool Word(json_object* obj, const std::string& path, const char* key, uint32_t& out)
    {
        if (!Has(obj, key)) return true;
        json_object* v = Get(obj, key);
        errno = 0;
        const int64_t x = json_object_is_type(v, json_type_int) ? json_object_get_int64(v) : -1;
        if (errno != 0 || x < 0 || x > 0xFFFFFFFFll)
            return Fail(path + "." + key, "expected an integer from 0 to 4294967295");
        out = static_cast<uint32_t>(x);
        return true;
    }
    // The entries of a list key, each read by `entry` (an absent key: none).
    template <typename F>
    bool Each(json_object* obj, const std::string& path, const char* key, F entry)
    {
        if (!Has(obj, key)) return true;
        json_object* v = Get(obj, key);
        const std::string p = path + "." + key;
        if (!json_object_is_type(v, json_type_array)) return Fail(p, "expected a list");
        for (size_t i = 0; i < json_object_array_length(v); ++i)
            if (!entry(json_object_array_get_idx(v, i), p + "[" + std::to_string(i) + "]")) return false;
        return true;
    }

    bool Program(json_object* v, const std::string& path, std::optional<SShaderProgram>& program,
                 std::optional<std::string>& message)
    {
        if (json_object_is_type(v, json_type_string)) {
            message = std::string(json_object_get_string(v), json_object_get_string_len(v));
            return true;
        }
        if (!Keys(v, path, {"file", "buffers", "uniforms", "samplers", "attributes"})) return false;
        SShaderProgram p;
        std::string file;
        if (!Text(v, path, "file", file, true)) return false;
        std::vector<uint8_t> code;
        if (!InputFile_Read(m_Dir / file, code))
            return Fail(path + ".file", "cannot read file \"" + (m_Dir / file).string() + "\"");
        p.code.assign(code.begin(), code.end());
        const bool ok =
            Each(v, path, "buffers",
                 [&](json_object* e, const std::string& ep) {
                     SShaderProgram::Buffer b;
                     if (!Keys(e, ep, {"name", "slot", "bytes"}) || !Text(e, ep, "name", b.name, true) ||
                         !Word(e, ep, "slot", b.slot) || !Word(e, ep, "bytes", b.bytes))
                         return false;
                     p.buffers.push_back(b);
                     return true;
                 }) &&
            Each(v, path, "uniforms",
                 [&](json_object* e, const std::string& ep) {
                     SShaderProgram::Uniform u;
                     if (!Keys(e, ep, {"name", "buffer", "offset", "bytes", "class", "columns", "rows", "elements"}) ||
                         !Text(e, ep, "name", u.name, true) || !Word(e, ep, "buffer", u.buffer) ||
                         !Word(e, ep, "offset", u.offset) || !Word(e, ep, "bytes", u.bytes) ||
                         !Word(e, ep, "class", u.cls) || !Word(e, ep, "columns", u.columns) ||
                         !Word(e, ep, "rows", u.rows) || !Word(e, ep, "elements", u.elements))
                         return false;
                     if (u.buffer >= p.buffers.size())
                         return Fail(ep + ".buffer", "names no buffer of this program");
                     p.uniforms.push_back(u);
                     return true;
                 }) &&
            Each(v, path, "samplers",
                 [&](json_object* e, const std::string& ep) {
                     SShaderProgram::Sampler s;
                     if (!Keys(e, ep, {"name", "slot"}) || !Text(e, ep, "name", s.name, true) ||
                         !Word(e, ep, "slot", s.slot))
                         return false;
                     p.samplers.push_back(s);
                     return true;
                 }) &&
            Each(v, path, "attributes", [&](json_object* e, const std::string& ep) {
                SShaderProgram::Attribute a;
                if (!Keys(e, ep, {"semantic", "index"}) || !Text(e, ep, "semantic", a.semantic, true) ||
                    !Word(e, ep, "index", a.index))
                    return false;
                p.attributes.push_back(a);
                return true;
            });
        if (!ok) return false;
        program = std::move(p);
        return true;
    }

    bool Shader(json_object* v, const std::string& path, SShader& s)
    {
        if (v == nullptr) {
            s.empty = true;
            return true;
        }
        if (!Keys(v, path, {"name", "type", "attributes", "vertex", "pixel"}) ||
            !Text(v, path, "name", s.name, true) || !Word(v, path, "type", s.type))
            return false;
        if (!Each(v, path, "attributes", [&](json_object* e, const std::string& ep) {
                if (!json_object_is_type(e, json_type_string)) return Fail(ep, "expected a text");
                s.attributes.emplace_back(json_object_get_string(e), json_object_get_string_len(e));
                return true;
            }))
            return false;
        if (Has(v, "vertex") && !Program(Get(v, "vertex"), path + ".vertex", s.vertex, s.vertexMessage)) return false;
        if (Has(v, "pixel") && !Program(Get(v, "pixel"), path + ".pixel", s.pixel, s.pixelMessage)) return false;
        return true;
    }

private:
    std::filesystem::path m_Dir;
};

} // namespace

bool Shaders_FromManifest(json_object* value, const std::filesystem::path& dir, CDataFileBuilder& builder,
                          std::string& error)
{
    CShaderKey key(dir);
    if (!json_object_is_type(value, json_type_array)) {
        error = "shaders: expected a list";
        return false;
    }
    std::vector<SShader> shaders(json_object_array_length(value));
    for (size_t i = 0; i < shaders.size(); ++i)
        if (!key.Shader(json_object_array_get_idx(value, i), "shaders[" + std::to_string(i) + "]", shaders[i])) {
            error = key.m_Error;
            return false;
        }
    Shaders_Add(builder, shaders);
    return true;
}

} // namespace datafile
