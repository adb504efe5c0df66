#include "shell/Runner_AtFiles.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform_Files.h"

namespace {
constexpr size_t kMaxName = 2047;

// A part that would leave the current directory, or name nothing, stops the
// move: the names come from whatever sits in the working folder.
bool IsSafePart(const std::string& part)
{
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos;
}

// True when path exists as a real directory (a symbolic link does not count,
// so a move can never be redirected outside the working folder).
bool IsRealDirectory(const std::string& path)
{
    FileStatus st;
    return Files_LinkStatus(path.c_str(), &st) && st.kind == FILE_KIND_FOLDER;
}
}  // namespace

bool Runner_MoveAtFile(const char* name)
{
    if (!name) return false;
    size_t len = strlen(name);
    if (len == 0 || len > kMaxName || !strchr(name, '@')) return false;

    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = name; *p; ++p) {
        if (*p == '@') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    parts.push_back(cur);
    for (const std::string& part : parts) {
        if (!IsSafePart(part)) return false;
    }

    std::string target;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        target += parts[i];
        Files_CreateFolder(target.c_str());  // an existing folder is fine
        if (!IsRealDirectory(target)) return false;
        target += '/';
    }
    target += parts.back();
    // Never replace a file that is already there (the move of the original
    // system fails in that case too).
    return Files_RenameNoReplace(name, target.c_str()) == RENAME_DONE;
}

void Runner_MoveAtFiles()
{
    // Collect first: moving while reading the directory could revisit entries.
    std::vector<std::string> names;
    Files_ForEachEntry(".", [&](const char* n) {
        if (!strchr(n, '@')) return true;
        // Hidden files (leading dot) are never moved.
        if (n[0] == '.') return true;
        FileStatus st;
        if (!Files_LinkStatus(n, &st)) return true;
        // Only plain files: folders, links, devices and the like stand for
        // the directory and system attributes.
        if (st.kind != FILE_KIND_REGULAR) return true;
        // Read-only files stay where they are.
        if (!st.ownerWritable) return true;
        names.emplace_back(n);
        return true;
    });
    for (const std::string& n : names) Runner_MoveAtFile(n.c_str());
}
