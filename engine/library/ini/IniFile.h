#pragma once
// Ini files: sections of key = value lines.
//
// Sections and keys live in singly linked lists that take new entries at the
// front, so a file read and written back comes out with its sections, and the
// keys inside each, in reverse order. Names compare byte for byte, letter case
// included; the first match in list order (the last one in the file) wins.
// Values are written in double quotes and nothing is escaped: a value holding
// a double quote or a line end does not read back the same.
#include <cstddef>

struct IniKey {
    IniKey* next;
    char* name;   // stored in the same block as the entry
    char* value;  // owned
};

struct IniSection {
    IniSection* next;
    IniKey* keys;
    char* name;  // stored in the same block as the entry
};

class IniFile {
public:
    // Keeps a copy of the name and parses the file: from the save area when it
    // is there, else from the game folder; empty when neither has it.
    IniFile(const char* name, bool loadNow);
    // An ini with no file, filled by ParseText; it is never written.
    IniFile();
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Parses a copy of the text (null counts as empty).
    void ParseText(const char* text);
    void ParseText(const char* text, size_t length);

    IniSection* FindSection(const char* section) const;
    IniKey* FindKey(const char* section, const char* key) const;
    int ReadInt(const char* section, const char* key, int def) const;
    const char* ReadText(const char* section, const char* key, const char* def) const;

    bool Write(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);

    // The whole ini as a new text (LX_FREE), its length in *length when given.
    // Writes the file into the save area first when the ini has a name and was
    // changed.
    char* ToText(size_t* length = nullptr);

    const char* GetFileName() const { return m_fileName; }
    bool IsDirty() const { return m_dirty; }
    IniSection* GetSections() const { return m_sections; }

private:
    void Load();
    void Parse();
    void SkipBlanksAndComments(bool* crossed);
    bool ReadSectionHeader();
    bool ReadKeyLine(IniKey** out);
    void FreeAll();

    char* m_fileName = nullptr;
    size_t m_textSize = 0;
    IniSection* m_sections = nullptr;
    size_t m_pos = 0;
    char* m_text = nullptr;
    int m_line = 0;
    bool m_dirty = false;
};

// The current ini file of the ini built-ins and of the compiled game code.
IniFile* Ini_Current();
// Closes the current ini (writing it back when changed) and opens the named
// file; nothing for a null name.
void Ini_Open(const char* name);
// Closes the current ini as above and makes one from a copy of the text.
void Ini_OpenFromString(const char* text);
// The text of the current ini (written back first when changed) as a new
// text, the ini freed; an empty new text when none is open.
char* Ini_Close();

// The cores below report "Trying to read from undefined INI file" (or
// "Trying to change undefined INI file" for the deletes) when no ini is open.
// The value text, or def when the key is missing; null when no ini is open.
const char* Ini_ReadString(const char* section, const char* key, const char* def);
// atof of the value (a value that is not a number gives 0), or def when the
// key is missing or no ini is open.
double Ini_ReadReal(const char* section, const char* key, double def);
bool Ini_WriteString(const char* section, const char* key, const char* text);
// Stores the number as "%f" (six decimals).
bool Ini_WriteReal(const char* section, const char* key, double value);
bool Ini_KeyExists(const char* section, const char* key);
bool Ini_SectionExists(const char* section);
void Ini_KeyDelete(const char* section, const char* key);
void Ini_SectionDelete(const char* section);
