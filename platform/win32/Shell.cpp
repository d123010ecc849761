// Shell.cpp - opening documents and addresses, and starting programs, without a shell.
#include "win32/Shell.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "win32/Debug.h"
#include "win32/FileSystem.h"

// Starts programs directly from argument vectors and turns the outcome into shell result codes.
// ShellExecuteA first sorts its target into an address or an existing path. An executable file
// given with parameters is started itself, its arguments cut by pl_SplitParameters, and is not
// waited for. Everything else goes to xdg-open, whose exit status pl_Spawn waits for, so that call
// blocks until xdg-open ends.
extern char** environ;

namespace
{
HINSTANCE Result(int code)
{
    return reinterpret_cast<HINSTANCE>(intptr_t(code));
}

// "http:", "mailto:", "file:" ...: two or more letters (then letters, digits, + - .) and ':'.
bool IsAddress(const char* text)
{
    size_t n = 0;
    while (text[n] && (isalpha(static_cast<unsigned char>(text[n])) ||
                       (n > 0 && (isdigit(static_cast<unsigned char>(text[n])) || strchr("+-.", text[n])))))
        ++n;
    // Two characters at least, so the drive in "C:\x" (n is 1) is not taken for a scheme.
    return n >= 2 && text[n] == ':';
}
} // namespace

bool pl_Spawn(const std::vector<std::string>& argv, bool wait, int* status)
{
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which must stay unchanged until posix_spawnp has
    // returned.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so strerror gets that and not errno.
    const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0)
    {
        pl_Log("Could not start %s: %s", argv[0].c_str(), strerror(error));
        return false;
    }
    if (!wait)
    {
        // Reaped in the background so no finished child is left behind.
        std::thread(
            [pid]
            {
                int ignored = 0;
                while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR)
                {
                }
            })
            .detach();
        return true;
    }
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0)
        if (errno != EINTR)
        {
            raw = -1;
            break;
        }
    // A child ended by a signal and a failed wait both give -1, which no real exit status (0 to
    // 255) can be.
    if (status) *status = raw >= 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return true;
}

std::vector<std::string> pl_SplitParameters(const char* parameters)
{
    std::vector<std::string> out;
    if (!parameters) return out;
    std::string current;
    bool inQuotes = false;
    // True once the current argument has begun, even if it is still empty; that is how a bare ""
    // becomes an empty argument while a run of blanks adds none. The text a "b c" "" gives three
    // arguments: a, b c and an empty one.
    bool any = false;
    for (const char* p = parameters; *p; ++p)
    {
        if (*p == '"')
        {
            if (inQuotes && p[1] == '"')
            {
                current += '"';
                ++p;
            }
            else
                inQuotes = !inQuotes;
            any = true;
        }
        else if ((*p == ' ' || *p == '\t') && !inQuotes)
        {
            if (any) out.push_back(current);
            current.clear();
            any = false;
        }
        else
        {
            current += *p;
            any = true;
        }
    }
    if (any) out.push_back(current);
    return out;
}

HINSTANCE ShellExecuteA(HWND, const char*, const char* file, const char* parameters, const char*, int)
{
    if (!file || !file[0]) return Result(SE_ERR_FNF);
    std::string target;
    if (IsAddress(file) && !pl_IsAbsolutePath(file))
        target = file;
    else
    {
        if (pl_GetPathKind(file) == PL_PATH_MISSING) return Result(SE_ERR_FNF);
        target = pl_ResolvePath(file);
        if (parameters && parameters[0] && pl_GetPathKind(file) == PL_PATH_FILE &&
            access(target.c_str(), X_OK) == 0)
        {
            // posix_spawnp looks a name without '/' up along PATH; "./" makes it start the file
            // that was just checked.
            std::vector<std::string> argv = {target.find('/') == std::string::npos ? "./" + target : target};
            for (std::string& a : pl_SplitParameters(parameters))
                argv.push_back(std::move(a));
            return Result(pl_Spawn(argv, false, nullptr) ? 42 : SE_ERR_ACCESSDENIED);
        }
        // A name beginning with '-' would read as an option.
        if (target[0] == '-') target = "./" + target;
    }
    int status = 0;
    if (!pl_Spawn({"xdg-open", target}, true, &status)) return Result(SE_ERR_NOASSOC);
    // xdg-open reports a missing file with 2; other failures, and a status of -1, count as no
    // program for the target.
    switch (status)
    {
    case 0: return Result(42);
    case 2: return Result(SE_ERR_FNF);
    default: return Result(SE_ERR_NOASSOC);
    }
}
