// Sha256.h - the SHA-256 digest of a file, as the hex text that names a trusted package.
#pragma once

#include <string>

// Lower-case hex digest of the file's bytes; empty when the file cannot be read.
std::string qk_FileSha256(const char* path);
