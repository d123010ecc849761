// Registry.cpp - the settings store that stands in for the registry.
#include "win32/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <vector>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/Debug.h"
#include "win32/FileSystem.h"

namespace
{
// Keeps a tree of keys and their values as one flat map from folded full path to key, mirrored by
// a text settings file. A call that reads or changes keys takes g_lock, lets Refresh reload the
// map when the file's stamp has moved, turns its handle into a path and looks that path up.
// Changes go into the map first; Save then writes the whole map out and records the new stamp. A
// handle holds only a path, so it outlives a reload that clears the map.
struct Value
{
    std::string name;
    DWORD type = REG_NONE;
    std::string bytes;
};

struct Key
{
    std::string path;                    // as first written, "HKEY_CURRENT_USER\Software\..."
    std::map<std::string, Value> values; // by folded name
};

struct Handle
{
    std::string path;
};

// Tells one state of the settings file from another. Both numbers stay -1 when there is no file.
// With no settings path the stamp equals the default g_loaded, so Refresh returns early and leaves
// a memory-only store alone.
struct Stamp
{
    std::string file;
    int64_t modified = -1;
    int64_t size = -1;
    bool operator==(const Stamp&) const = default;
};

// Guards the variables below. It is not recursive, so the helpers that use them expect it to be
// held and must not lock it again.
std::mutex g_lock;
std::map<std::string, Key> g_keys; // by folded path
// Owns the open handles until RegCloseKey deletes them. A key is looked up here before it is
// dereferenced, so an unknown value gives ERROR_INVALID_HANDLE and not a bad read.
std::set<Handle*> g_handles;
Stamp g_loaded;
std::string g_swept; // the settings file whose stale temporaries (of killed writers) were removed

std::string Fold(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

// The predefined keys are fixed numbers, not pointers to a Handle, so callers ask here before they
// treat a key as one. Null for every other key.
const char* RootName(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_USERS) return "HKEY_USERS";
    return nullptr;
}

// The path a key handle stands for; false for an unknown handle.
bool PathOf(HKEY key, std::string* path)
{
    if (const char* root = RootName(key))
    {
        *path = root;
        return true;
    }
    auto* h = reinterpret_cast<Handle*>(key);
    if (!g_handles.count(h)) return false;
    *path = h->path;
    return true;
}

// Appends the names of subKey one by one and drops empty ones, so "A\\B\" (two separators, then
// one at the end) adds just "\A\B". A null or empty subKey gives base itself, which callers test
// for.
std::string Join(const std::string& base, const char* subKey)
{
    std::string out = base;
    std::string part;
    for (const char* p = subKey ? subKey : "";; ++p)
    {
        if (*p == '\\' || *p == '\0')
        {
            if (!part.empty()) out += "\\" + part;
            part.clear();
            if (!*p) break;
        }
        else
            part += *p;
    }
    return out;
}

// Makes one token without blanks: the '=' in front keeps even empty text visible as a token, and
// bytes outside printable ASCII, blanks, '%' and '=' become %XX. "a b" becomes "=a%20b", and a
// REG_DWORD of 1 (bytes 01 00 00 00) "=%01%00%00%00".
std::string Encode(const std::string& bytes)
{
    std::string out = "=";
    for (unsigned char c : bytes)
    {
        if (c > 0x20 && c < 0x7F && c != '%' && c != '=')
            out += char(c);
        else
        {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Undoes Encode. On false, bytes may already hold part of the text, so callers use it only after
// true.
bool Decode(const std::string& token, std::string* bytes)
{
    if (token.empty() || token[0] != '=') return false;
    bytes->clear();
    for (size_t i = 1; i < token.size(); ++i)
    {
        if (token[i] != '%')
        {
            *bytes += token[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must lie inside the token: in "=%41" i is 1 and i + 2 is 3, below the size
        // of 4, but "=%4" is refused.
        if (i + 2 >= token.size() || sscanf(token.c_str() + i + 1, "%2x", &value) != 1) return false;
        *bytes += char(value);
        i += 2;
    }
    return true;
}

Stamp CurrentStamp()
{
    Stamp s;
    s.file = pl_SettingsFilePath();
    struct stat st;
    if (!s.file.empty() && stat(s.file.c_str(), &st) == 0)
    {
        // Nanoseconds, so that two writes of equal size within one second can still be told apart.
        s.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.size = int64_t(st.st_size);
    }
    return s;
}

// Walks the path from its root and enters each prefix, so "HKEY_USERS\A\B" makes sure of
// "HKEY_USERS", "HKEY_USERS\A" and the full path. Keys already there keep their values.
void AddKey(const std::string& path)
{
    // Every key above it exists too.
    size_t pos = 0;
    while (true)
    {
        const size_t end = path.find('\\', pos);
        const std::string prefix = path.substr(0, end);
        Key& k = g_keys[Fold(prefix)];
        // Only a new entry has an empty path; an existing one keeps the spelling it was first
        // written with.
        if (k.path.empty()) k.path = prefix;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
}

// Reads the file again when it is not the one read last.
void Refresh()
{
    const Stamp now = CurrentStamp();
    if (now.file != g_swept)
    {
        g_swept = now.file;
        pl_RemoveStaleTemporaries(now.file.c_str());
    }
    if (now == g_loaded) return;
    // Recorded before the file is read, so one that cannot be opened leaves the store empty and is
    // not tried again until its stamp changes.
    g_loaded = now;
    g_keys.clear();
    // No file means an empty store, also when the file was there before and has been removed.
    if (now.size < 0) return;
    FILE* f = pl_fopenNoFollow(now.file.c_str(), "rb");
    if (!f)
    {
        if (errno == ELOOP)
            pl_LogOnce("settings link", "Settings file %s is a link; it is not read", now.file.c_str());
        return;
    }
    std::string current;
    int lineNumber = 0;
    std::string line;
    // The end of the file is tested only after the line has been handled, so a last line without a
    // newline still counts.
    for (int c = 0; c != EOF;)
    {
        line.clear();
        while ((c = fgetc(f)) != EOF && c != '\n')
            line += char(c);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        // "K =<path>" or "V <type> =<name> =<bytes>"; encoded tokens hold no blanks.
        std::vector<std::string> tokens;
        for (size_t pos = 0; pos < line.size();)
        {
            const size_t end = std::min(line.find(' ', pos), line.size());
            if (end > pos) tokens.push_back(line.substr(pos, end - pos));
            pos = end + 1;
        }
        std::string a, b;
        if (tokens.size() == 2 && tokens[0] == "K" && Decode(tokens[1], &a) && !a.empty())
        {
            current = a;
            AddKey(current);
            continue;
        }
        char* typeEnd = nullptr;
        // typeEnd stays null unless there are four tokens; the test below then also wants the
        // whole token used up, so "4x" is refused as a type.
        const unsigned long type = tokens.size() == 4 ? strtoul(tokens[1].c_str(), &typeEnd, 10) : 0;
        if (tokens.size() == 4 && tokens[0] == "V" && typeEnd && !*typeEnd && !current.empty() &&
            Decode(tokens[2], &a) && Decode(tokens[3], &b))
        {
            // A name that comes twice under one key, in whatever case, keeps the later value. The
            // "V" lines belong to the last "K" line above them.
            g_keys[Fold(current)].values[Fold(a)] = Value{a, DWORD(type), b};
            continue;
        }
        pl_LogOnce("settings line", "Settings file %s: line %d not understood", now.file.c_str(), lineNumber);
    }
    fclose(f);
}

// Makes each folder above the file, from the top down. The search starts at 1 to pass over the
// leading '/', and the part after the last '/' is the file itself and is not made.
bool MakeFolders(const std::string& file)
{
    for (size_t pos = 1; (pos = file.find('/', pos)) != std::string::npos; ++pos)
    {
        const std::string folder = file.substr(0, pos);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Writes the whole store to a temporary file and renames it over the settings file.
LSTATUS Save()
{
    const std::string file = pl_SettingsFilePath();
    // Without a settings path the change in memory is the whole result, and that counts as
    // success.
    if (file.empty()) return ERROR_SUCCESS;
    if (!MakeFolders(file)) return ERROR_CANTWRITE;
    std::string text = "; Vantrel settings\n";
    for (const auto& [folded, key] : g_keys)
    {
        text += "K " + Encode(key.path) + "\n";
        for (const auto& [vf, v] : key.values)
            text += "V " + std::to_string(v.type) + " " + Encode(v.name) + " " + Encode(v.bytes) + "\n";
    }
    const bool ok = pl_ReplaceFile(
        file.c_str(), [&](FILE* f) { return fwrite(text.data(), 1, text.size(), f) == text.size(); }, 0600);
    if (!ok)
    {
        pl_Log("Settings could not be written to %s: %s", file.c_str(), strerror(errno));
        return ERROR_CANTWRITE;
    }
    // Takes the stamp of the file just written, so the next Refresh does not read our own change
    // back.
    g_loaded = CurrentStamp();
    return ERROR_SUCCESS;
}

LSTATUS OpenOrCreate(HKEY key, const char* subKey, bool create, HKEY* result, DWORD* disposition)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    Refresh();
    std::string base;
    if (!PathOf(key, &base)) return ERROR_INVALID_HANDLE;
    const std::string path = Join(base, subKey);
    // A predefined key opened by itself always exists, though g_keys may have no entry for it
    // until something is stored below it.
    const bool exists = RootName(key) && path == base ? true : g_keys.count(Fold(path)) > 0;
    if (!exists && !create) return ERROR_FILE_NOT_FOUND;
    if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    if (!exists)
    {
        // The new key is saved before a handle is made, so a failed write returns with *result
        // null and nothing for the caller to close.
        AddKey(path);
        const LSTATUS saved = Save();
        if (saved != ERROR_SUCCESS) return saved;
    }
    auto* h = new Handle{path};
    g_handles.insert(h);
    *result = reinterpret_cast<HKEY>(h);
    return ERROR_SUCCESS;
}
} // namespace

// A variable counts only when it starts with '/'; a relative XDG_CONFIG_HOME falls through to
// HOME.
std::string pl_SettingsFilePath()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/vantrel/settings.reg";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/vantrel/settings.reg";
    return std::string();
}

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result)
{
    return OpenOrCreate(key, subKey, false, result, nullptr);
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, void*, HKEY* result,
                        DWORD* disposition)
{
    return OpenOrCreate(key, subKey, true, result, disposition);
}

LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Refresh();
    std::string path;
    if (!PathOf(key, &path)) return ERROR_INVALID_HANDLE;
    auto k = g_keys.find(Fold(path));
    if (k == g_keys.end()) return ERROR_FILE_NOT_FOUND;
    auto v = k->second.values.find(Fold(valueName ? valueName : ""));
    if (v == k->second.values.end()) return ERROR_FILE_NOT_FOUND;
    // Set before the buffer is looked at, so the caller learns the type even when the answer is
    // ERROR_MORE_DATA.
    if (type) *type = v->second.type;
    const DWORD needed = DWORD(v->second.bytes.size());
    if (!data)
    {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    if (!size) return ERROR_INVALID_PARAMETER;
    if (*size < needed)
    {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    memcpy(data, v->second.bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size) return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(g_lock);
    Refresh();
    std::string path;
    if (!PathOf(key, &path)) return ERROR_INVALID_HANDLE;
    // The key may have been deleted since the handle was opened; writing through the handle makes
    // it again, parents included.
    AddKey(path);
    const std::string name = valueName ? valueName : "";
    g_keys[Fold(path)].values[Fold(name)] =
        Value{name, type, std::string(reinterpret_cast<const char*>(data), data ? size : 0)};
    return Save();
}

LSTATUS RegDeleteValueA(HKEY key, const char* valueName)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Refresh();
    std::string path;
    if (!PathOf(key, &path)) return ERROR_INVALID_HANDLE;
    auto k = g_keys.find(Fold(path));
    if (k == g_keys.end() || !k->second.values.erase(Fold(valueName ? valueName : "")))
        return ERROR_FILE_NOT_FOUND;
    return Save();
}

// Subkeys are not linked to their parent, so the whole map is searched for paths that begin with
// the deleted one.
LSTATUS RegDeleteKeyA(HKEY key, const char* subKey)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Refresh();
    std::string base;
    if (!PathOf(key, &base)) return ERROR_INVALID_HANDLE;
    const std::string path = Fold(Join(base, subKey));
    // An empty subKey would name the open key itself, and that is refused as not found.
    if (path == Fold(base) || !g_keys.count(path)) return ERROR_FILE_NOT_FOUND;
    for (auto it = g_keys.begin(); it != g_keys.end();)
    {
        // The separator is part of the prefix, so deleting "...\App" takes "...\App\Window" with
        // it but leaves "...\Apple".
        if (it->first == path || it->first.rfind(path + "\\", 0) == 0)
            it = g_keys.erase(it);
        else
            ++it;
    }
    return Save();
}

LSTATUS RegCloseKey(HKEY key)
{
    if (RootName(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(g_lock);
    auto* h = reinterpret_cast<Handle*>(key);
    // Erased from the set before the delete, so closing the same handle again finds no entry and
    // is not freed twice.
    if (!g_handles.erase(h)) return ERROR_INVALID_HANDLE;
    delete h;
    return ERROR_SUCCESS;
}
