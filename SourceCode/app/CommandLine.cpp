// CommandLine.cpp - the player's command line, the package appended to a published executable,
// and the run's private folder.
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/PlenwickApp.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "win32/Bytes.h"
#include "win32/Names.h"

namespace
{
// Turns the player's command line into a vn_CommandLine, words the message for a file that cannot
// be played, reads a package from the end of an executable, and makes and removes the run's
// temporary folder. The parser is one scan from left to right: options may come in any order, and
// the first text that is no option is taken as the file and ends the scan. The run folder's path
// is the state shared by its two functions: made on first request, emptied on removal.
constexpr size_t kMaxCommandLine = 1023;
constexpr char kMarker[] = "UserQKView";
// Counts the letters of the marker without its terminating null, as only the letters are compared.
constexpr size_t kMarkerBytes = 10;

// at must not lie past the end of text, since the unsigned subtraction would wrap. Only the
// beginning is compared, so whatever follows the option is left to the caller.
bool StartsWith(const std::string& text, size_t at, const char* option)
{
    const size_t n = strlen(option);
    return text.size() - at >= n && pl_CompareNoCase(text.c_str() + at, option, n) == 0;
}

// The position of the first case-blind occurrence of what in text from at, or npos.
size_t FindNoCase(const std::string& text, size_t at, const char* what)
{
    const size_t n = strlen(what);
    // Written as a sum so that a text shorter than what ends the loop at once instead of wrapping
    // below zero.
    for (size_t i = at; i + n <= text.size(); ++i)
        if (pl_CompareNoCase(text.c_str() + i, what, n) == 0) return i;
    return std::string::npos;
}

// Digits (with one leading '-') read at *at; false when there are none.
bool ReadNumber(const std::string& text, size_t* at, int* out)
{
    // Works on a copy of the position, so a failure leaves both *at and *out as they were.
    size_t i = *at;
    bool negative = false;
    if (i < text.size() && text[i] == '-') negative = true, ++i;
    if (i >= text.size() || !isdigit(uint8_t(text[i]))) return false;
    long value = 0;
    while (i < text.size() && isdigit(uint8_t(text[i])) && value < 1000000000L)
        value = value * 10 + (text[i++] - '0');
    // Digits past the limit are dropped but still stepped over, so the position ends behind the
    // whole number.
    while (i < text.size() && isdigit(uint8_t(text[i])))
        ++i;
    *out = int(negative ? -value : value);
    *at = i;
    return true;
}

// count numbers separated by the separator, read at *at; false (nothing stored) unless all are
// there.
bool ReadNumberList(const std::string& text, size_t* at, char separator, int count, int* out)
{
    // *at moves only when the whole list was read. out may already hold the first numbers after a
    // failure, so callers pass a local array and use it only on success.
    size_t p = *at;
    for (int k = 0; k < count; ++k)
    {
        if (k > 0 && (p >= text.size() || text[p++] != separator)) return false;
        if (!ReadNumber(text, &p, &out[k])) return false;
    }
    *at = p;
    return true;
}

// The user file behind its position: cut after the extension, one leading quote skipped, and a
// name holding '%' taken to its first blank with each "%20" a blank.
std::string UserFileAt(const std::string& text, size_t at, size_t extensionEnd)
{
    std::string file = text.substr(at, extensionEnd - at);
    if (!file.empty() && file[0] == '"') file.erase(0, 1);
    if (file.find('%') == std::string::npos) return file;
    // A name written with "%20" holds no real blank, so the first blank ends it: "a%20b.tvx"
    // becomes "a b.tvx". Names without '%' return above and keep their blanks.
    file = file.substr(0, file.find(' '));
    std::string out;
    for (size_t i = 0; i < file.size(); ++i)
        if (file[i] == '%' && i + 2 < file.size() + 0 && file[i + 1] == '2' && file[i + 2] == '0')
            out += ' ', i += 2;
        else
            out += file[i];
    return out;
}
} // namespace

vn_CommandLine qk_ParseCommandLine(const std::string& given)
{
    vn_CommandLine c;
    const std::string text = given.substr(0, kMaxCommandLine);
    size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size()) break;
        // Each branch must move at past what it consumed, or the loop would not end. The numbers
        // added are the lengths of the option texts, 8 for "-nosound".
        if (StartsWith(text, at, "-nosound"))
            c.noSound = true, at += 8;
        else if (StartsWith(text, at, "-play"))
            c.play = true, at += 5;
        else if (StartsWith(text, at, "-penmouse"))
            c.penMouse = true, at += 9;
        else if (StartsWith(text, at, "-activex"))
        {
            c.embedded = true;
            at += 8;
            // The title is quoted because it may hold blanks: -activex,"My Page" gives My Page.
            if (at + 1 < text.size() && text[at] == ',' && text[at + 1] == '"')
            {
                const size_t close = text.find('"', at + 2);
                if (close != std::string::npos)
                {
                    c.hostTitle = text.substr(at + 2, close - at - 2);
                    at = close + 1;
                }
            }
        }
        else if (StartsWith(text, at, "-size"))
        {
            at += 5;
            if (at < text.size() && text[at] == ',') ++at;
            int values[4] = {};
            // The numbers are read through p while at jumps to the next blank either way, so a
            // malformed list is skipped whole and leaves c.size unset.
            size_t p = at;
            if (ReadNumberList(text, &p, ',', 4, values))
            {
                std::memcpy(c.size, values, sizeof values);
                c.sizeGiven = true;
            }
            const size_t blank = text.find(' ', at);
            at = blank == std::string::npos ? text.size() : blank;
        }
        else if (StartsWith(text, at, "-joinhost"))
        {
            // Set before the address is read, so they hold even when no address follows.
            c.joinHost = c.reconnectPending = true;
            at += 9;
            if (at < text.size() && text[at] == ',') ++at;
            int parts[4] = {};
            size_t p = at;
            if (!ReadNumberList(text, &p, '.', 4, parts)) continue;
            char address[64];
            // The address is put together again from the parsed numbers, so text that is not a
            // number never gets into hostAddress. Four ints and three points fit well within 64
            // characters.
            snprintf(address, sizeof address, "%i.%i.%i.%i", parts[0], parts[1], parts[2], parts[3]);
            c.hostAddress = address;
            at = p;
            if (at < text.size() && text[at] == ',')
            {
                // The player name runs to the next blank and so cannot contain one: ",Player1
                // -play" gives Player1 and leaves -play for the next round.
                const size_t blank = text.find(' ', at + 1);
                c.playerName =
                    text.substr(at + 1, blank == std::string::npos ? std::string::npos : blank - at - 1);
                if (blank == std::string::npos) break;
                at = blank;
            }
        }
        else if (StartsWith(text, at, "-fullscreen"))
            at += 11;
        else if (StartsWith(text, at, "-window"))
            c.windowed = true, at += 7;
        else
        {
            // The search covers all the remaining text, blanks included, so a path with blanks
            // needs no quotes. ".qkd" is tried only when no ".tvx" occurs anywhere ahead.
            size_t ext = FindNoCase(text, at, ".tvx");
            if (ext == std::string::npos) ext = FindNoCase(text, at, ".qkd");
            if (ext == std::string::npos)
            {
                // Not a user file: kept so the player can say what it was given.
                c.notUserFile = text.substr(at);
                // Trailing blanks go first, as the quote test below looks at the very last
                // character.
                while (!c.notUserFile.empty() && c.notUserFile.back() == ' ')
                    c.notUserFile.pop_back();
                if (c.notUserFile.size() >= 2 && c.notUserFile.front() == '"' && c.notUserFile.back() == '"')
                    c.notUserFile = c.notUserFile.substr(1, c.notUserFile.size() - 2);
                break;
            }
            // The 4 takes in the point and the three letters of the extension.
            c.userFile = UserFileAt(text, at, ext + 4);
            break;
        }
    }
    return c;
}

std::string qk_NotAUserFileText(const std::string& given)
{
    struct stat info;
    const bool exists = stat(given.c_str(), &info) == 0;
    std::string text = "(" + given + ") ";
    // The folder test comes first, so a folder named like a scene file is still called a folder.
    // The scene-file answer goes by the extension alone and is given even when nothing of that
    // name exists.
    if (exists && S_ISDIR(info.st_mode))
        text += "is a folder, not a user file.";
    else if (qk_HasExtension(given.c_str(), "scn") || qk_HasExtension(given.c_str(), "tvs"))
        text += "is a scene file, not a user file.";
    else if (!exists)
        text += "is not a user file, and no file of that name exists.";
    else
        text += "is not a user file.";
    return text + "\nThe viewer plays a packaged scene: a .tvx or .qkd file. A folder holding Game.des and "
                  "its scene files\nbecomes one with \"vantrel-pack create NAME.tvx FILE...\".";
}

// Returns null when the file has no appended package, and otherwise a buffer the caller must free.
// The layout from the end of the file backwards is trailer, then package, so the package begins at
// size minus trailer minus length.
vn_FileBuffer* qk_ReadAppendedPackage(const char* path)
{
    const int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return nullptr;
    struct stat info;
    vn_FileBuffer* result = nullptr;
    uint8_t tail[kAppendedTrailer - 56];
    // The size test precedes the pread so that the offset counted back from the end cannot be
    // negative. It also keeps the later subtraction of the trailer from wrapping.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) >= kAppendedTrailer &&
        pread(fd, tail, sizeof tail, info.st_size - off_t(sizeof tail)) == ssize_t(sizeof tail) &&
        memcmp(tail + 4, kMarker, kMarkerBytes) == 0)
    {
        // The tail begins with the package length in four little-endian bytes, followed by the
        // marker compared above.
        const uint64_t length = pl_Le32(tail);
        const uint64_t size = uint64_t(info.st_size);
        // The package and its trailer must lie inside the file.
        if (length == 0 || length > size - kAppendedTrailer)
            vn_LogMessage("Appended scene of (%s) is damaged: %llu bytes named, %llu before the trailer",
                          path, static_cast<unsigned long long>(length),
                          static_cast<unsigned long long>(size - kAppendedTrailer));
        else if ((result = vn_NewFileBuffer(uint32_t(length))) != nullptr &&
                 pread(fd, result->data, length, off_t(size - kAppendedTrailer - length)) != ssize_t(length))
        {
            vn_LogMessage("Appended scene of (%s) could not be read", path);
            qk_FreeFileBuffer(&result);
        }
    }
    close(fd);
    return result;
}

void qk_ResetLogFile()
{
    // Closed before the unlink, because on POSIX an open file lives on without its name and
    // further writes would go where nobody could read them.
    qk_CloseLog();
    const std::string path = qk_LogFilePath();
    if (!path.empty()) unlink(path.c_str());
}

namespace
{
std::string g_runFolder;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // nftw goes on while this returns 0, so the first entry that cannot be removed stops the walk.
    return remove(path);
}
} // namespace

const std::string& qk_RunFolder()
{
    if (!g_runFolder.empty()) return g_runFolder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    const std::string base =
        runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)
            ? std::string(runtime)
            : std::string("/tmp");
    // mkdtemp replaces the six X characters in place, so it needs this writable string and not a
    // literal.
    std::string pattern = base + "/vantrel-run-XXXXXX";
    if (mkdtemp(pattern.data())) // made exclusively, mode 0700
        g_runFolder = pattern + "/";
    else
        vn_LogMessage("No private folder for this run under %s", base.c_str());
    // Empty when no folder could be made; callers must expect that, and the next call tries again.
    return g_runFolder;
}

void qk_RemoveRunFolder()
{
    if (g_runFolder.empty()) return;
    // FTW_DEPTH visits the contents before their folder, since remove fails on a folder that is
    // not empty. FTW_PHYS keeps the walk from following symbolic links, so only the link is
    // removed and not its target.
    nftw(g_runFolder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    g_runFolder.clear();
}
