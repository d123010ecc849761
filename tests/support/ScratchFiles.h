// ScratchFiles.h - the scratch files a test made in the temporary folder: each is removed when the
// guard goes out of scope, so a test leaves none behind whether it passes or fails.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class ScratchFiles
{
public:
    ScratchFiles() = default;
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;
    ~ScratchFiles()
    {
        for (const std::string& path : paths_)
            std::remove(path.c_str());
    }
    // Registers the path and returns it, so a declaration can take its file and its removal at once.
    std::string Add(const std::string& path)
    {
        for (const std::string& known : paths_)
            if (known == path) return path;
        paths_.push_back(path);
        return path;
    }

private:
    std::vector<std::string> paths_;
};
