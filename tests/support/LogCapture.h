// LogCapture.h - the log's lines sent to a temporary file while the capture lives, for tests
// that check what was logged.
#pragma once

#include <cstdio>
#include <string>

#include "foundation/Utility.h"

namespace testsupport
{
class LogCapture
{
public:
    LogCapture() : file_(tmpfile()) { qk_SetLogStream(file_); }
    ~LogCapture()
    {
        qk_SetLogStream(nullptr);
        if (file_) fclose(file_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged since the capture began.
    std::string Text()
    {
        std::string text;
        if (!file_) return text;
        fflush(file_);
        rewind(file_);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file_)) > 0)
            text.append(buffer, n);
        return text;
    }

private:
    FILE* file_ = nullptr;
};
} // namespace testsupport
