// The system report against Python's view of the same machine (os.statvfs, os.cpu_count,
// /proc/meminfo, /proc/cpuinfo), and the device check.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "app/SystemReport.h"

namespace
{
// Gets the expected values by writing a short script to the test's temporary folder, running it
// and splitting its output into a map. When the script prints nothing the map is empty, which the
// caller checks first; when it stops halfway, the later keys are absent and at() throws.
std::map<std::string, std::string> Python()
{
    const std::string path = testing::TempDir() + "/report_oracle.py";
    if (FILE* f = fopen(path.c_str(), "w"))
    {
        // The memory figure is padded to seven places, so 512000 becomes " 512000", and the
        // padding is part of the text compared later. setdefault keeps the first processor's entry
        // where a key repeats for each processor.
        fputs("import os\n"
              "s = os.statvfs('.')\n"
              "print('total=%f' % (s.f_blocks * s.f_frsize / 1048576.0))\n"
              "print('available=%f' % (s.f_bavail * s.f_frsize / 1048576.0))\n"
              "print('cpus=%d' % os.cpu_count())\n"
              "mem = {}\n"
              "for l in open('/proc/meminfo'):\n"
              "    k, v = l.split(':', 1)\n"
              "    mem[k] = v.split()[0]\n"
              "print('memory=%7.0f' % float(mem['MemTotal']))\n"
              "cpu = {}\n"
              "for l in open('/proc/cpuinfo'):\n"
              "    if ':' in l:\n"
              "        k, v = l.split(':', 1)\n"
              "        cpu.setdefault(k.strip(), v.strip())\n"
              "print('mmx=%d' % ('mmx' in cpu.get('flags', '').split()))\n"
              "print('vendor=' + cpu.get('vendor_id', ''))\n",
              f);
        // Closing flushes the buffered text, so the interpreter started next finds the whole
        // script.
        fclose(f);
    }
    FILE* p = popen(("/usr/bin/python3 '" + path + "'").c_str(), "r");
    std::map<std::string, std::string> out;
    char line[512];
    while (p && fgets(line, sizeof line, p))
    {
        std::string s = line;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        // Splits at the first equals sign, so a value may itself contain one; a line without any
        // is dropped.
        const size_t eq = s.find('=');
        if (eq != std::string::npos) out[s.substr(0, eq)] = s.substr(eq + 1);
    }
    if (p) pclose(p);
    std::remove(path.c_str());
    return out;
}

// Returns what follows the prefix on the first line that begins with it: for "MMX", a line "MMX
// Found" gives " Found". A line that is not there gives "(missing)", so a comparison fails with a
// readable text.
std::string Line(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) return l.substr(start.size());
    return "(missing)";
}
} // namespace

TEST(SystemReport, HardwareLinesAgreeWithPython)
{
    const auto py = Python();
    ASSERT_FALSE(py.empty());
    const auto lines = qk_HardwareLines(800, 600);
    EXPECT_EQ(lines[0], "--- Hardware information ---");
    EXPECT_EQ(lines[1], "Start Up Desktop Size: (800x600)");
    EXPECT_EQ(Line(lines, "Total disk space         = "), py.at("total") + " Mb");
    // Free space can change between the two readings, hence the tolerance of 64; the total is
    // compared as text, down to its six decimals.
    EXPECT_NEAR(std::stod(Line(lines, "Available disk space     = ")), std::stod(py.at("available")), 64.0);
    EXPECT_EQ(Line(lines, "Number of Processors: "), py.at("cpus"));
    EXPECT_EQ(Line(lines, "Physical Memory: "), py.at("memory") + " KB");
    EXPECT_EQ(Line(lines, "MMX") == " Found", py.at("mmx") == "1");
    // Some processors have no vendor_id in /proc/cpuinfo; the script then prints an empty value
    // and there is nothing to compare with.
    if (!py.at("vendor").empty())
    {
        EXPECT_EQ(Line(lines, "Vendor Identifier: "), py.at("vendor"));
    }
    EXPECT_NE(Line(lines, "Page size: "), "(missing)");
    EXPECT_NE(Line(lines, "Minimum app address: "), "(missing)");
}

TEST(SystemReport, TheSystemIsNamedAndTheDeviceFound)
{
    const auto os = qk_OperatingSystemLines();
    ASSERT_EQ(os.size(), 1u);
    EXPECT_NE(os[0].find("Linux"), std::string::npos);
    EXPECT_EQ(GetDirectXVersion(), 0x900u);
}
