#include "shell/Runner_AtFiles.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
        mkdir(target.c_str(), 0777);  // an existing folder is fine
        if (!IsRealDirectory(target)) return false;
        target += '/';
    }
    target += parts.back();
    // Never replace a file that is already there (the move of the original
    // system fails in that case too).
    return renameat2(AT_FDCWD, name, AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

void Runner_MoveAtFiles()
{
    DIR* dir = opendir(".");
    if (!dir) return;
    // Collect first: moving while reading the directory could revisit entries.
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const char* n = e->d_name;
        if (!strchr(n, '@')) continue;
        // Hidden files (leading dot) are never moved.
        if (n[0] == '.') continue;
        struct stat st;
        if (lstat(n, &st) != 0) continue;
        // Only plain files: folders, links, devices and the like stand for
        // the directory and system attributes.
        if (!S_ISREG(st.st_mode)) continue;
        // Read-only files stay where they are.
        if (!(st.st_mode & S_IWUSR)) continue;
        names.emplace_back(n);
    }
    closedir(dir);
    for (const std::string& n : names) Runner_MoveAtFile(n.c_str());
}
