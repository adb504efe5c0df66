#include "library/ini/IniFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"

namespace {

// The largest ini file read: far beyond any file of settings, and a bound on
// what a damaged or foreign file (a sparse file of gigabytes) can cost.
constexpr size_t kIniFileLimit = size_t(64) << 20;

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char* CopyText(const char* s, size_t n)
{
    char* t = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    if (n) memcpy(t, s, n);
    t[n] = 0;
    return t;
}

// Entry and name in one block.
IniKey* NewKey(const char* name, size_t nameLen, const char* value, size_t valueLen)
{
    auto* k = static_cast<IniKey*>(LX_ALLOC_NOCLEAR(sizeof(IniKey) + nameLen + 1));
    k->next = nullptr;
    k->name = reinterpret_cast<char*>(k + 1);
    if (nameLen) memcpy(k->name, name, nameLen);
    k->name[nameLen] = 0;
    k->value = CopyText(value, valueLen);
    return k;
}

IniSection* NewSection(const char* name, size_t nameLen)
{
    auto* s = static_cast<IniSection*>(LX_ALLOC_NOCLEAR(sizeof(IniSection) + nameLen + 1));
    s->next = nullptr;
    s->keys = nullptr;
    s->name = reinterpret_cast<char*>(s + 1);
    if (nameLen) memcpy(s->name, name, nameLen);
    s->name[nameLen] = 0;
    return s;
}

void FreeKey(IniKey* k)
{
    LX_FREE(k->value);
    LX_FREE(k);
}

void FreeSection(IniSection* s)
{
    while (IniKey* k = s->keys) {
        s->keys = k->next;
        FreeKey(k);
    }
    LX_FREE(s);
}

IniFile* s_current = nullptr;

// Misuse without an ini open is a script error, but not one that ends the game.
void ReportError(const char* text) { Error_ReportRuntime(text, false); }

}  // namespace

void* IniFile::operator new(size_t size) { return LX_ALLOC(size); }
void IniFile::operator delete(void* p) { LX_FREE(p); }

IniFile::IniFile() = default;

IniFile::IniFile(const char* name, bool loadNow)
{
    if (name) m_fileName = CopyText(name, strlen(name));
    if (loadNow) Load();
    Parse();
}

IniFile::~IniFile()
{
    FreeAll();
    if (m_fileName) LX_FREE(m_fileName);
    if (m_text) LX_FREE(m_text);
}

void IniFile::FreeAll()
{
    while (IniSection* s = m_sections) {
        m_sections = s->next;
        FreeSection(s);
    }
}

void IniFile::Load()
{
    if (m_text || !m_fileName) return;
    size_t size = 0;
    uint8_t* block = nullptr;
    FileReadResult why = FILE_READ_MISSING;
    // The save area's entry is read whatever it is, so that a damaged one is
    // told apart from none.
    const std::string saved = LoadSave_SaveName(m_fileName);
    if (!saved.empty() && Files_LinkStatus(saved.c_str(), nullptr))
        block = LoadSave_ReadWholeFile(saved.c_str(), &size, kIniFileLimit, &why);
    else if (LoadSave_BundleFileExists(m_fileName))
        block = LoadSave_ReadBundleFile(m_fileName, &size, kIniFileLimit, &why);
    // A damaged file reads as an empty one, as a missing file does; saying so
    // tells the player why the settings went back to their defaults.
    if (!block && why != FILE_READ_MISSING)
        g_DebugConsole->Output("ini file %s is %s: read as empty\n", m_fileName, Files_ReadResultText(why));
    m_text = reinterpret_cast<char*>(block);
    m_textSize = block ? size : 0;
    m_pos = 0;
}

void IniFile::ParseText(const char* text) { ParseText(text, text ? strlen(text) : 0); }

void IniFile::ParseText(const char* text, size_t length)
{
    if (m_text) LX_FREE(m_text);
    m_text = CopyText(text ? text : "", text ? length : 0);
    m_textSize = text ? length : 0;
    m_pos = 0;
    Parse();
}

// Skips blanks and comments; crossed (optional) is set when a line end or a
// comment was passed.
void IniFile::SkipBlanksAndComments(bool* crossed)
{
    const char* t = m_text;
    size_t end = m_textSize, p = m_pos;
    while (p < end) {
        char c = t[p];
        if (c == '#' || c == ';') {
            if (crossed) *crossed = true;
            const void* nl = memchr(t + p, '\n', end - p);
            if (!nl) {
                p = end;
                break;
            }
            p = size_t(static_cast<const char*>(nl) - t) + 1;
            ++m_line;
        } else if (IsBlank(c)) {
            if (c == '\n') {
                ++m_line;
                if (crossed) *crossed = true;
            }
            ++p;
        } else {
            break;
        }
    }
    m_pos = p;
}

// At a '[': the name up to the next ']' becomes a new section at the front.
bool IniFile::ReadSectionHeader()
{
    const char* t = m_text;
    size_t start = m_pos + 1;
    if (start > m_textSize) return false;
    const void* close = memchr(t + start, ']', m_textSize - start);
    if (!close) return false;
    size_t stop = size_t(static_cast<const char*>(close) - t);
    IniSection* s = NewSection(t + start, stop - start);
    s->next = m_sections;
    m_sections = s;
    m_pos = stop + 1;
    return true;
}

bool IniFile::ReadKeyLine(IniKey** out)
{
    *out = nullptr;
    SkipBlanksAndComments(nullptr);
    const char* t = m_text;
    size_t end = m_textSize;
    if (m_pos >= end || t[m_pos] == '[') return false;
    size_t nameStart = m_pos;
    const void* eqp = memchr(t + nameStart, '=', end - nameStart);
    if (!eqp) {
        m_pos = end;
        return false;
    }
    size_t eq = size_t(static_cast<const char*>(eqp) - t);
    size_t nameEnd = eq;
    while (nameEnd > nameStart && (IsBlank(t[nameEnd - 1]) || t[nameEnd - 1] == '#' || t[nameEnd - 1] == ';'))
        --nameEnd;
    m_pos = eq + 1;
    bool crossed = false;
    SkipBlanksAndComments(&crossed);
    if (crossed) return true;  // no value on the key's line: the key is dropped

    size_t p = m_pos, vs, ve;
    if (p < end && (t[p] == '"' || t[p] == '\'')) {
        char q = t[p];
        vs = p + 1;
        ve = vs;
        while (ve < end && t[ve] != q && t[ve] != '\r' && t[ve] != '\n') ++ve;
        p = ve;
        if (p < end && t[p] == q) {
            // The rest of the line after the closing quote is skipped.
            const void* nl = memchr(t + p, '\n', end - p);
            p = nl ? size_t(static_cast<const char*>(nl) - t) : end;
        }
    } else {
        vs = p;
        ve = p;
        while (ve < end) {
            char c = t[ve];
            if (c == '\r' || c == '\n' || c == ';' || c == '#') break;
            ++ve;
        }
        p = ve;
        while (ve > vs && (t[ve - 1] == ' ' || t[ve - 1] == '\t')) --ve;
    }
    m_pos = p;
    *out = NewKey(t + nameStart, nameEnd - nameStart, t + vs, ve - vs);
    return true;
}

void IniFile::Parse()
{
    if (!m_text) Load();
    if (!m_text) return;
    m_pos = 0;
    m_line = 0;
    if (m_textSize > 2 && static_cast<unsigned char>(m_text[0]) == 0xEF &&
        static_cast<unsigned char>(m_text[1]) == 0xBB && static_cast<unsigned char>(m_text[2]) == 0xBF)
        m_pos = 3;
    SkipBlanksAndComments(nullptr);
    const void* open = m_pos < m_textSize ? memchr(m_text + m_pos, '[', m_textSize - m_pos) : nullptr;
    bool ok = open != nullptr;
    if (ok) {
        m_pos = size_t(static_cast<const char*>(open) - m_text);
        ok = ReadSectionHeader();
    }
    while (ok && m_pos < m_textSize) {
        IniKey* key = nullptr;
        bool progressed = ReadKeyLine(&key);
        if (key) {
            key->next = m_sections->keys;
            m_sections->keys = key;
        } else if (!progressed && m_pos < m_textSize && m_text[m_pos] == '[') {
            if (!ReadSectionHeader()) break;
        }
    }
    LX_FREE(m_text);
    m_text = nullptr;
    m_textSize = 0;
}

IniSection* IniFile::FindSection(const char* section) const
{
    if (!section) return nullptr;
    for (IniSection* s = m_sections; s; s = s->next)
        if (strcmp(s->name, section) == 0) return s;
    return nullptr;
}

IniKey* IniFile::FindKey(const char* section, const char* key) const
{
    IniSection* s = FindSection(section);
    if (!s || !key) return nullptr;
    for (IniKey* k = s->keys; k; k = k->next)
        if (strcmp(k->name, key) == 0) return k;
    return nullptr;
}

int IniFile::ReadInt(const char* section, const char* key, int def) const
{
    IniKey* k = FindKey(section, key);
    return k ? atoi(k->value) : def;
}

const char* IniFile::ReadText(const char* section, const char* key, const char* def) const
{
    IniKey* k = FindKey(section, key);
    return k ? k->value : def;
}

bool IniFile::Write(const char* section, const char* key, const char* value)
{
    m_dirty = true;
    if (!section || !key) return true;
    if (strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (strcmp(key, "INI_FILE_FLUSH") == 0 && value && strcmp(value, "NOW") == 0) LX_FREE(ToText());
        return true;
    }
    const char* v = value ? value : "";
    size_t vlen = strlen(v);
    if (IniKey* k = FindKey(section, key)) {
        char* copy = CopyText(v, vlen);
        LX_FREE(k->value);
        k->value = copy;
        return true;
    }
    IniSection* s = FindSection(section);
    if (!s) {
        s = NewSection(section, strlen(section));
        s->next = m_sections;
        m_sections = s;
    }
    IniKey* k = NewKey(key, strlen(key), v, vlen);
    k->next = s->keys;
    s->keys = k;
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key)
{
    IniSection* s = FindSection(section);
    if (!s || !key) return false;
    for (IniKey** link = &s->keys; *link; link = &(*link)->next) {
        if (strcmp((*link)->name, key) == 0) {
            IniKey* k = *link;
            *link = k->next;
            FreeKey(k);
            m_dirty = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section)
{
    if (!section) return false;
    for (IniSection** link = &m_sections; *link; link = &(*link)->next) {
        if (strcmp((*link)->name, section) == 0) {
            IniSection* s = *link;
            *link = s->next;
            FreeSection(s);
            m_dirty = true;
            return true;
        }
    }
    return false;
}

char* IniFile::ToText(size_t* length)
{
    size_t total = 0;
    for (IniSection* s = m_sections; s; s = s->next) {
        total += strlen(s->name) + 4;
        for (IniKey* k = s->keys; k; k = k->next) total += strlen(k->name) + strlen(k->value) + 5;
    }
    char* text = static_cast<char*>(LX_ALLOC_NOCLEAR(total + 1));
    char* w = text;
    auto put = [&w](const char* s) {
        size_t n = strlen(s);
        memcpy(w, s, n);
        w += n;
    };
    for (IniSection* s = m_sections; s; s = s->next) {
        *w++ = '[';
        put(s->name);
        put("]\r\n");
        for (IniKey* k = s->keys; k; k = k->next) {
            put(k->name);
            put("=\"");
            put(k->value);
            put("\"\r\n");
        }
    }
    *w = 0;
    if (m_dirty && m_fileName) {
        // A write-back that cannot create its file is dropped.
        LoadSave_WriteSaveFile(m_fileName, text, total);
        m_dirty = false;
    }
    if (length) *length = total;
    return text;
}

IniFile* Ini_Current() { return s_current; }

static void CloseCurrent()
{
    if (!s_current) return;
    LX_FREE(s_current->ToText());
    delete s_current;
    s_current = nullptr;
}

void Ini_Open(const char* name)
{
    if (!name) return;
    CloseCurrent();
    s_current = new IniFile(name, false);
}

void Ini_OpenFromString(const char* text)
{
    CloseCurrent();
    s_current = new IniFile();
    s_current->ParseText(text ? text : "");
}

char* Ini_Close()
{
    if (!s_current) return CopyText("", 0);
    char* text = s_current->ToText();
    delete s_current;
    s_current = nullptr;
    return text;
}

static bool NeedIni(const char* text)
{
    if (s_current) return true;
    ReportError(text);
    return false;
}

static const char kReadError[] = "Trying to read from undefined INI file";
static const char kChangeError[] = "Trying to change undefined INI file";

const char* Ini_ReadString(const char* section, const char* key, const char* def)
{
    if (!NeedIni(kReadError)) return nullptr;
    return s_current->ReadText(section, key, def);
}

double Ini_ReadReal(const char* section, const char* key, double def)
{
    if (!NeedIni(kReadError)) return def;
    IniKey* k = s_current->FindKey(section, key);
    return k ? atof(k->value) : def;
}

bool Ini_WriteString(const char* section, const char* key, const char* text)
{
    if (!NeedIni(kReadError)) return false;
    return s_current->Write(section, key, text);
}

bool Ini_WriteReal(const char* section, const char* key, double value)
{
    if (!NeedIni(kReadError)) return false;
    char buf[256];
    snprintf(buf, sizeof buf, "%f", value);
    return s_current->Write(section, key, buf);
}

bool Ini_KeyExists(const char* section, const char* key)
{
    if (!NeedIni(kReadError)) return false;
    return s_current->FindKey(section, key) != nullptr;
}

bool Ini_SectionExists(const char* section)
{
    if (!NeedIni(kReadError)) return false;
    return s_current->FindSection(section) != nullptr;
}

void Ini_KeyDelete(const char* section, const char* key)
{
    if (NeedIni(kChangeError)) s_current->DeleteKey(section, key);
}

void Ini_SectionDelete(const char* section)
{
    if (NeedIni(kChangeError)) s_current->DeleteSection(section);
}
