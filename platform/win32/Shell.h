// Shell.h - opening documents and addresses, and starting programs, without a shell.
//
// Every program is started with posix_spawnp and an argument vector: no text is ever given to
// a command interpreter, so blanks, quotes and ';' in a name stay part of that name.
#pragma once

#include <string>
#include <vector>

#include "win32/WinTypes.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// The shell's error results (success is any value above 32).
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;

// Opens an address (a "scheme:" text) or an existing file with xdg-open. With parameters, an
// executable file is started itself with the parameters as its arguments (split at blanks,
// double quotes grouping). The result is a shell result code carried in the handle, as the
// shell has it: above 32 on success.
HINSTANCE ShellExecuteA(HWND window, const char* verb, const char* file, const char* parameters,
                        const char* folder, int show);

// Starts argv[0] (looked up along PATH) with argv. With wait, waits for it and gives its exit
// status in *status (-1 when it did not end normally). False when it could not be started.
bool pl_Spawn(const std::vector<std::string>& argv, bool wait, int* status);

// The arguments of a parameter text: split at blanks; double quotes group, "" inside quotes is a
// quote.
std::vector<std::string> pl_SplitParameters(const char* parameters);
