// SystemReport.cpp - the system report from uname, os-release, /proc, statvfs and sysinfo.
#include "app/SystemReport.h"

#include <SDL.h>
#include <sched.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "d3d9/D3D9.h"
#include "foundation/Utility.h"

namespace
{
// Collects facts about the machine as text lines and writes them to the log. The qk_ functions
// build the lines and the Log functions write them; the desktop size is measured by the logging
// side and passed in. System files are read into maps of keys and values, where an unreadable file
// gives an empty map. A value missing from a map then becomes a default or its line is left out,
// so one absent source does not stop the report.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Longer text is cut to 511 characters plus the terminator, so a long flags or version string
    // must not rely on arriving whole.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "key: value" or "key=value" lines of a file, first occurrence of each key.
std::map<std::string, std::string> KeyValues(const char* path, char separator)
{
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        // The first separator splits the line, so a value may contain further ones; lines without
        // any are skipped.
        const size_t at = line.find(separator);
        if (at == std::string::npos) continue;
        auto trim = [](std::string s)
        {
            // Quotes go along with blanks and tabs: PRETTY_NAME="Some Linux 1" gives Some Linux 1.
            // Text of nothing else becomes empty.
            const size_t a = s.find_first_not_of(" \t\""), b = s.find_last_not_of(" \t\"");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        // emplace leaves an existing key alone, so /proc/cpuinfo, which repeats its keys for each
        // processor, yields the first processor's values.
        out.emplace(trim(line.substr(0, at)), trim(line.substr(at + 1)));
    }
    return out;
}

// A /proc/meminfo value in bytes (the file gives kB).
double MemInfo(const std::map<std::string, std::string>& m, const char* key)
{
    const auto it = m.find(key);
    // strtod stops at the blank before "kB": "2048 kB" gives 2097152.0. A missing key gives 0.
    return it == m.end() ? 0.0 : strtod(it->second.c_str(), nullptr) * 1024.0;
}
} // namespace

std::vector<std::string> qk_OperatingSystemLines()
{
    utsname u{};
    // The empty list is what makes LogOperatingSystem return 0.
    if (uname(&u) != 0) return {};
    const auto release = KeyValues("/etc/os-release", '=');
    const auto name = release.find("PRETTY_NAME");
    // The blank is part of the prefix, so without a distribution name the line starts directly
    // with the system name.
    const std::string distribution = name == release.end() ? std::string() : name->second + " ";
    return {
        Format("%s%s %s (Build %s) %s", distribution.c_str(), u.sysname, u.release, u.version, u.machine)};
}

std::vector<std::string> qk_HardwareLines(int desktopWidth, int desktopHeight)
{
    std::vector<std::string> lines;
    lines.push_back("--- Hardware information ---");
    lines.push_back(Format("Start Up Desktop Size: (%ix%i)", desktopWidth, desktopHeight));
    // The struct keyword is required, because the function of the same name hides the type.
    struct statvfs disk
    {
    };
    if (statvfs(".", &disk) == 0)
    {
        // statvfs counts blocks in units of f_frsize: with 4096 bytes, 256 blocks make 1 Mb.
        // f_bavail leaves out blocks reserved for privileged users, f_bfree includes them.
        const double unit = double(disk.f_frsize) / 1048576.0;
        lines.push_back(Format("Available disk space     = %f Mb", double(disk.f_bavail) * unit));
        lines.push_back(Format("Total disk space         = %f Mb", double(disk.f_blocks) * unit));
        lines.push_back(Format("Free disk space on drive = %f Mb", double(disk.f_bfree) * unit));
    }
    // Bit i stands for processor i, for the first 32; processors 0 and 2 give 5. If the affinity
    // cannot be read the mask stays 0.
    unsigned mask = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (unsigned i = 0; i < 32; ++i)
            if (CPU_ISSET(i, &set)) mask |= 1u << i;
    lines.push_back("OEM ID: 0");
    lines.push_back(Format("Number of Processors: %u", unsigned(sysconf(_SC_NPROCESSORS_ONLN))));
    lines.push_back(Format("Active processor mask: %u", mask));

    utsname u{};
    uname(&u);
    const std::string machine = u.machine;
    const auto cpu = KeyValues("/proc/cpuinfo", ':');
    // Matches the names i386 to i686: four characters, an i, any character, then 86. "x86_64" does
    // not match and keeps the type "Unknown".
    const bool intel32 = machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0;
    const char* type = "Unknown";
    if (intel32)
        type = machine[1] == '3' ? "Intel 386" : machine[1] == '4' ? "Intel 486" : "Intel Pentium";
    else if (machine.rfind("mips", 0) == 0)
        type = "MIPS";
    else if (machine.rfind("alpha", 0) == 0)
        type = "Alpha";
    lines.push_back(std::string("Processor Type: ") + type);
    if (intel32)
    {
        const auto family = cpu.find("cpu family");
        const int level = family == cpu.end() ? 0 : atoi(family->second.c_str());
        static const char* const levels[] = {"Intel 80386", "Intel 80486", "Pentium", "Pentium (II/Pro)"};
        // Families 3 to 6 map to entries 0 to 3; the range check keeps other values, and the 0 of
        // a missing family, out of the table.
        lines.push_back(std::string("Processor Level: ") +
                        (level >= 3 && level <= 6 ? levels[level - 3] : "unknown"));
    }
    const auto flags = cpu.find("flags");
    // The added blanks let the first and last flag match too, while a longer flag such as "mmxext"
    // does not count as mmx.
    const bool mmx = flags != cpu.end() && (" " + flags->second + " ").find(" mmx ") != std::string::npos;
    lines.push_back(mmx ? "MMX Found" : "MMX not Found");
    if (const auto mhz = cpu.find("cpu MHz"); mhz != cpu.end())
        lines.push_back(Format("Processor Speed: %d MHz", int(strtod(mhz->second.c_str(), nullptr))));
    if (const auto vendor = cpu.find("vendor_id"); vendor != cpu.end())
        lines.push_back(Format("Vendor Identifier: %s", vendor->second.c_str()));

    const auto mem = KeyValues("/proc/meminfo", ':');
    const double total = MemInfo(mem, "MemTotal"), available = MemInfo(mem, "MemAvailable");
    // The test on total avoids a division by zero when meminfo is unreadable. With 16000 in total
    // and 4000 available the result is 75.
    const int used = total > 0 ? int((total - available) * 100.0 / total) : 0;
    lines.push_back(Format("Memory Used: %d", used));
    lines.push_back(Format("Physical Memory: %7.0f KB", total / 1024.0));
    lines.push_back(Format("Physical Memory Available: %7.0f KB", available / 1024.0));
    lines.push_back(Format("Total Virtual Memory: %7.0f KB", (total + MemInfo(mem, "SwapTotal")) / 1024.0));
    const long page = sysconf(_SC_PAGESIZE);
    lines.push_back(Format("Page size: %u", unsigned(page)));
    // Stays 0 when the file cannot be opened or holds no number.
    unsigned long low = 0;
    if (FILE* f = fopen("/proc/sys/vm/mmap_min_addr", "r"))
    {
        if (fscanf(f, "%lu", &low) != 1) low = 0;
        fclose(f);
    }
    // The top of the user address space: 47 bits on x86-64, less the guard page.
    const unsigned long high = sizeof(void*) == 8 ? (1ul << 47) - page - 1 : 0xBFFFFFFFul;
    // With 4096-byte pages the 64-bit upper limit prints as 7fffffffefff.
    lines.push_back(Format("Minimum app address: %lx\tMaximum app address: %lx", low, high));
    return lines;
}

int LogOperatingSystem()
{
    const std::vector<std::string> lines = qk_OperatingSystemLines();
    for (const std::string& line : lines)
        vn_LogMessage("%s", line.c_str());
    return lines.empty() ? 0 : 1;
}

int LogHardwareInformation()
{
    int width = 0, height = 0;
    // True only when this call started SDL's video, so a video subsystem already in use, such as
    // the splash window's, is not shut down below.
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_DisplayMode mode;
    // Without video or a display mode the size is reported as 0x0.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        width = mode.w, height = mode.h;
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    for (const std::string& line : qk_HardwareLines(width, height))
        vn_LogMessage("%s", line.c_str());
    return 1;
}

uint32_t GetDirectXVersion()
{
    VN_ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    return d3d ? 0x900 : 0;
}
