// SystemReport.h - the first lines of the log: the operating system, then the hardware (desktop,
// disk, processors, memory), and the check that the render device is there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The report's lines, in the order they are logged.
std::vector<std::string> qk_OperatingSystemLines();
std::vector<std::string> qk_HardwareLines(int desktopWidth, int desktopHeight);
// Write them into the log; 1 (LogOperatingSystem gives 0 when the system cannot be named).
int LogOperatingSystem();
int LogHardwareInformation();
// 0x900 when our Direct3D 9 device can be made, else 0.
uint32_t GetDirectXVersion();
