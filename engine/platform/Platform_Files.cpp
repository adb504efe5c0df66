#include "platform/Platform_Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One character of UTF-8 text (one to three bytes); anything else is taken as
// a single byte standing for itself.
uint32_t DecodeChar(const unsigned char* s, size_t len, size_t& i)
{
    unsigned c = s[i];
    if (c >= 0xC0 && c < 0xE0 && i + 1 < len && (s[i + 1] & 0xC0) == 0x80) {
        uint32_t v = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
        i += 2;
        return v;
    }
    if (c >= 0xE0 && c < 0xF0 && i + 2 < len && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
        uint32_t v = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        i += 3;
        return v;
    }
    ++i;
    // Stray bytes are kept apart from real characters.
    return c < 0x80 ? c : 0x110000 + c;
}

// Lower case of the letters a file name is likely to hold: ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic.
uint32_t FoldChar(uint32_t c)
{
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

std::string WithSlash(std::string s)
{
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

bool LstatOk(const std::string& p)
{
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// The entry of folder whose name equals want without regard to case; the
// smallest such name when several do, so the choice does not depend on the
// order of the listing.
bool FindFolded(const std::string& folder, const std::string& want, std::string& found)
{
    DIR* d = opendir(folder.empty() ? "/" : folder.c_str());
    if (!d) return false;
    bool any = false;
    while (struct dirent* e = readdir(d)) {
        size_t n = strlen(e->d_name);
        if (Files_IsDotEntry(e->d_name)) continue;
        if (Files_Utf8CaseEqual(e->d_name, n, want.data(), want.size())) {
            if (!any || found.compare(e->d_name) > 0) found.assign(e->d_name, n);
            any = true;
        }
    }
    closedir(d);
    return any;
}

FileKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode)) return FILE_KIND_REGULAR;
    if (S_ISDIR(mode)) return FILE_KIND_FOLDER;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FILE_KIND_DEVICE;
    if (S_ISLNK(mode)) return FILE_KIND_LINK;
    return FILE_KIND_OTHER;
}

bool StatusOf(int rc, const struct stat& st, FileStatus* status)
{
    FileStatus s;
    if (rc == 0) {
        s.kind = KindOfMode(st.st_mode);
        s.ownerWritable = (st.st_mode & S_IWUSR) != 0;
    } else {
        s.error = errno;
    }
    if (status) *status = s;
    return rc == 0;
}

int MakeWritable(const char* path, const struct stat* sb, int type, struct FTW*)
{
    // Folders without write or search permission would stop the removal of
    // their entries; the owner's bits are enough.
    if (type == FTW_D && (sb->st_mode & 0700) != 0700) chmod(path, (sb->st_mode & 07777) | 0700);
    return 0;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    int r = (type == FTW_DP || type == FTW_D || type == FTW_DNR) ? rmdir(path) : unlink(path);
    return r == 0 ? 0 : 1;
}

}  // namespace

std::string Files_NativePath(const char* name)
{
    std::string out;
    if (!name) return out;
    const char* p = name;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') p += 2;
    out.reserve(strlen(p));
    for (; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

std::string Files_CurrentFolder()
{
    std::vector<char> buf(1024);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return std::string(buf.data());
        if (errno != ERANGE) return std::string("/");
        buf.resize(buf.size() * 2);
    }
}

std::string Files_FullPath(const char* name)
{
    std::string n = Files_NativePath(name);
    if (n.empty()) return n;
    std::string in = n[0] == '/' ? n : WithSlash(Files_CurrentFolder()) + n;
    bool trailing = in.size() > 1 && in.back() == '/';
    std::vector<std::pair<size_t, size_t>> parts;
    size_t i = 0;
    while (i < in.size()) {
        while (i < in.size() && in[i] == '/') ++i;
        size_t start = i;
        while (i < in.size() && in[i] != '/') ++i;
        size_t len = i - start;
        if (len == 0 || (len == 1 && in[start] == '.')) continue;
        if (len == 2 && in[start] == '.' && in[start + 1] == '.') {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.emplace_back(start, len);
    }
    std::string out;
    out.reserve(in.size());
    for (auto& [s, l] : parts) {
        out += '/';
        out.append(in, s, l);
    }
    if (out.empty()) return "/";
    if (trailing) out += '/';
    return out;
}

bool Files_PathInside(const std::string& path, const std::string& folder, std::string* rest)
{
    if (folder.empty()) return false;
    size_t n = folder.size();
    if (folder.back() == '/') {
        if (n == 1) {  // the root folder holds every full path
            if (path.empty() || path[0] != '/') return false;
            if (rest) *rest = path.substr(1);
            return true;
        }
        --n;
    }
    if (path.size() < n || path.compare(0, n, folder, 0, n) != 0) return false;
    if (path.size() == n) {
        if (rest) rest->clear();
        return true;
    }
    if (path[n] != '/') return false;
    if (rest) *rest = path.substr(n + 1);
    return true;
}

bool Files_Utf8CaseEqual(const char* a, size_t alen, const char* b, size_t blen)
{
    const unsigned char* ua = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* ub = reinterpret_cast<const unsigned char*>(b);
    size_t i = 0, j = 0;
    while (i < alen && j < blen) {
        if (FoldChar(DecodeChar(ua, alen, i)) != FoldChar(DecodeChar(ub, blen, j))) return false;
    }
    return i == alen && j == blen;
}

void Files_MatchCase(std::string& path, const std::string& game, const std::string& save)
{
    if (path.empty() || path[0] != '/' || LstatOk(path)) return;
    std::string rest, root;
    std::string restGame, restSave;
    bool inGame = Files_PathInside(path, game, &restGame);
    bool inSave = Files_PathInside(path, save, &restSave);
    if (inGame && (!inSave || game.size() >= save.size())) {
        root = game;
        rest = restGame;
    } else if (inSave) {
        root = save;
        rest = restSave;
    } else {
        return;
    }
    std::string cur = root;  // ends in "/"
    size_t i = 0;
    while (i < rest.size()) {
        size_t end = rest.find('/', i);
        if (end == std::string::npos) end = rest.size();
        std::string comp = rest.substr(i, end - i);
        std::string found;
        if (!comp.empty() && !LstatOk(cur + comp) && FindFolded(cur, comp, found)) comp = found;
        else if (!comp.empty() && !LstatOk(cur + comp)) {
            // Nothing matches: the rest stays as written.
            cur += rest.substr(i);
            path = cur;
            return;
        }
        cur += comp;
        if (end < rest.size()) cur += '/';
        i = end + 1;
    }
    path = cur;
}


bool Files_IsDotEntry(const char* name)
{
    return name && name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

std::string Files_RealPath(const std::string& p)
{
    char* r = realpath(p.c_str(), nullptr);
    if (!r) return std::string();
    std::string s(r);
    free(r);  // allocated by the C library
    return s;
}

// ---------------------------------------------------------------- entries

bool Files_Status(const char* path, FileStatus* status)
{
    struct stat st{};
    return StatusOf(path ? stat(path, &st) : -1, st, status);
}

bool Files_LinkStatus(const char* path, FileStatus* status)
{
    struct stat st{};
    return StatusOf(path ? lstat(path, &st) : -1, st, status);
}

FileKind Files_KindOf(const char* path)
{
    FileStatus s;
    Files_Status(path, &s);
    return s.kind;
}

FileKind Files_OpenKind(FILE* file)
{
    struct stat st;
    if (!file || fstat(fileno(file), &st) != 0) return FILE_KIND_NONE;
    return KindOfMode(st.st_mode);
}

bool Files_SameFile(FILE* file, const char* path)
{
    struct stat a, b;
    return file && path && fstat(fileno(file), &a) == 0 && stat(path, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool Files_Readable(const char* path)
{
    if (!path || !path[0]) return false;
    struct stat st;
    if (stat(path, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return access(path, R_OK) == 0;
}

bool Files_ForEachEntry(const char* folder, const std::function<bool(const char* name)>& visit)
{
    DIR* d = opendir(folder);
    if (!d) return false;
    while (const dirent* e = readdir(d)) {
        if (!visit(e->d_name)) break;
    }
    closedir(d);
    return true;
}

bool Files_GlobMatchNoCase(const char* pattern, const char* name)
{
    return pattern && name && fnmatch(pattern, name, FNM_CASEFOLD) == 0;
}

// ---------------------------------------------------------------- guarded reading

namespace {

FileReadResult OpenFailure(int error)
{
    if (error == ENOENT || error == ENOTDIR) return FILE_READ_MISSING;
    if (error == ELOOP || error == ENXIO || error == EISDIR) return FILE_READ_NOT_REGULAR;
    return FILE_READ_FAILED;
}

// An open descriptor of a regular file of at most `limit` bytes (0: any), its
// size in *size; -1 with the reason otherwise.
// `stream`: the descriptor is handed on for reading as a stream, which
// expects blocking reads; a whole-file read needs no such change, since a
// regular file's reads never wait whatever the flag.
int OpenRegular(const char* path, size_t limit, size_t* size, FileReadResult* why, bool stream)
{
    if (!path || !path[0]) {
        *why = FILE_READ_MISSING;
        return -1;
    }
    // Without O_NONBLOCK, opening a pipe waits until something writes to it.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = OpenFailure(errno);
        return -1;
    }
    struct stat st;
    *why = FILE_READ_OK;
    if (fstat(fd, &st) != 0) *why = FILE_READ_FAILED;
    else if (!S_ISREG(st.st_mode)) *why = FILE_READ_NOT_REGULAR;
    else if (st.st_size < 0 || (limit > 0 && uint64_t(st.st_size) > limit)) *why = FILE_READ_TOO_LARGE;
    else if (stream && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) *why = FILE_READ_FAILED;
    if (*why != FILE_READ_OK) {
        close(fd);
        return -1;
    }
    *size = size_t(st.st_size);
    return fd;
}

}  // namespace

FileReadResult Files_ReadRegular(const char* path, size_t limit, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    FileReadResult why;
    size_t size = 0;
    const int fd = OpenRegular(path, limit, &size, &why, false);
    if (fd < 0) return why;
    bytes->resize(size);
    size_t got = 0;
    // A file that shrank meanwhile gives what was there; one that grew, the
    // bytes it had when it was judged.
    while (got < size) {
        const ssize_t n = read(fd, bytes->data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = FILE_READ_FAILED;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    bytes->resize(why == FILE_READ_OK ? got : 0);
    return why;
}

FILE* Files_OpenRegular(const char* path, size_t limit, FileReadResult* why)
{
    FileReadResult reason;
    size_t size = 0;
    const int fd = OpenRegular(path, limit, &size, &reason, true);
    FILE* f = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (fd >= 0 && !f) {
        close(fd);
        reason = FILE_READ_FAILED;
    }
    if (why) *why = reason;
    return f;
}

const char* Files_ReadResultText(FileReadResult result)
{
    switch (result) {
    case FILE_READ_OK: return "read";
    case FILE_READ_MISSING: return "missing";
    case FILE_READ_NOT_REGULAR: return "not a regular file";
    case FILE_READ_TOO_LARGE: return "larger than such a file can be";
    case FILE_READ_FAILED: break;
    }
    return "not readable";
}

// ---------------------------------------------------------------- changes

namespace {

std::string FolderPart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

bool SyncDescriptorOf(const char* path, int flags)
{
    const int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

}  // namespace

namespace {

// A temporary file beside the name, made afresh: a stale one (or whatever
// took its name) goes first, and a link is never opened.
int OpenTemporary(const std::string& temporary)
{
    unlink(temporary.c_str());
    return open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Closes the written temporary file and renames it over the name.
bool Commit(int fd, bool written, const std::string& temporary, const char* path, FileDurability durability)
{
    bool ok = written;
    if (ok && durability == FILE_WRITE_DURABLE) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    struct stat st;
    // rename would put a file in place of an empty folder; a folder at the
    // name is not this writer's to replace.
    if (ok && lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) ok = false;
    // rename replaces the name in one step, a link at it included (the link
    // itself, not what it points at).
    if (ok) ok = rename(temporary.c_str(), path) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    if (durability == FILE_WRITE_DURABLE) Files_SyncFolder(FolderPart(path).c_str());
    return true;
}

}  // namespace

bool Files_WriteWhole(const char* path, const void* bytes, size_t length, FileDurability durability)
{
    if (!path || !path[0] || (length > 0 && !bytes)) return false;
    const std::string temporary = std::string(path) + kWholeWriteSuffix;
    const int fd = OpenTemporary(temporary);
    if (fd < 0) return false;
    return Commit(fd, WriteAll(fd, static_cast<const uint8_t*>(bytes), length), temporary, path, durability);
}

bool Files_CopyWhole(FILE* in, const char* path, FileDurability durability)
{
    if (!in || !path || !path[0]) return false;
    const std::string temporary = std::string(path) + kWholeWriteSuffix;
    const int fd = OpenTemporary(temporary);
    if (fd < 0) return false;
    bool ok = true;
    uint8_t piece[16384];
    size_t got;
    while (ok && (got = fread(piece, 1, sizeof piece, in)) > 0) ok = WriteAll(fd, piece, got);
    if (ferror(in)) ok = false;
    return Commit(fd, ok, temporary, path, durability);
}

bool Files_SyncFolder(const char* folder)
{
    return folder && folder[0] && SyncDescriptorOf(folder, O_RDONLY | O_DIRECTORY);
}

bool Files_SyncFileSystemOf(const char* path)
{
    if (!path || !path[0]) return false;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = syncfs(fd) == 0;
    close(fd);
    return ok;
}

std::string Files_ResolvedPath(const std::string& path)
{
    if (path.empty() || path[0] != '/') return std::string();
    std::string existing = path;
    while (existing.size() > 1 && existing.back() == '/') existing.pop_back();
    std::string rest;
    struct stat st;
    while (lstat(existing.c_str(), &st) != 0) {
        if (existing == "/") return std::string();
        const size_t slash = existing.find_last_of('/');
        rest = existing.substr(slash + 1) + (rest.empty() ? "" : "/" + rest);
        existing = slash == 0 ? "/" : existing.substr(0, slash);
    }
    std::string real = Files_RealPath(existing);
    if (real.empty() || rest.empty()) return real;
    return WithSlash(real) + rest;
}

bool Files_FolderInside(const std::string& path, const std::string& root)
{
    if (path.empty() || path[0] != '/') return false;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::string folder = Files_ResolvedPath(FolderPart(p));
    const std::string realRoot = Files_ResolvedPath(root);
    return !folder.empty() && !realRoot.empty() && Files_PathInside(folder, realRoot);
}

bool Files_CreateFolder(const char* path) { return path && path[0] && mkdir(path, 0777) == 0; }

bool Files_CreateFolders(const std::string& path)
{
    if (path.empty()) return false;
    std::string p = path;
    if (p.size() >= 2 && p.back() == '/') p.pop_back();
    struct stat st;
    if (stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = p.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        std::string parent = p.substr(0, slash);
        if (parent != p && !Files_CreateFolders(parent)) return false;
    }
    if (mkdir(p.c_str(), 0777) == 0) return true;
    return errno == EEXIST && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files_DeleteTree(const std::string& p, const std::string& gameRoot, const std::string& saveRoot)
{
    if (p.empty()) return false;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::string real = Files_RealPath(p);
    if (real.empty()) return false;
    bool inside = false;
    for (const std::string& root : {gameRoot, saveRoot}) {
        if (root.empty()) continue;
        std::string realRoot = Files_RealPath(root);
        std::string rest;
        if (!realRoot.empty() && Files_PathInside(real, realRoot, &rest) && !rest.empty()) inside = true;
    }
    if (!inside) return false;
    nftw(real.c_str(), MakeWritable, 16, FTW_PHYS);
    return nftw(real.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

bool Files_DeleteFile(const char* path)
{
    struct stat st;
    if (!path || lstat(path, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(path) == 0;
}

RenameResult Files_RenameNoReplace(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return RENAME_DONE;
    return errno == EINVAL || errno == ENOSYS ? RENAME_UNSUPPORTED : RENAME_FAILED;
}

bool Files_Rename(const char* from, const char* to) { return rename(from, to) == 0; }

void Files_AppendToFile(const char* path, const char* text, size_t length)
{
    // The flags of fopen's "a+".
    int fd = open(path, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return;
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text += n;
        length -= static_cast<size_t>(n);
    }
    close(fd);
}

void Files_WriteStandardOutput(const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t w = write(STDOUT_FILENO, text, length);
        if (w <= 0) break;
        text += w;
        length -= static_cast<size_t>(w);
    }
}
