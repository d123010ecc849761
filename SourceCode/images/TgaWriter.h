// TgaWriter.h - the small stand-alone TGA writer: uncompressed 24-bit true colour, top row first,
// with the TGA 2.0 extension area (author and software) and footer. Its settings are one
// process-wide state, as the writer was designed.
#pragma once

#include <cstdint>

// Supplies the red, green and blue of (column, row counted from the bottom).
using vn_TgaPixelFunction = void (*)(int column, int rowFromBottom, uint8_t rgb[3], void* context);

void vn_TgaSetImageID(const char* text);    // at most 255 characters kept
void vn_TgaSetAuthorName(const char* text); // at most 40
void vn_TgaSetSoftwareID(const char* text); // at most 40
// 0 written, 1 the file cannot be created, 2 a write failed.
int vn_TgaWriteFile(const char* fileName, int width, int height, vn_TgaPixelFunction pixel, void* context);
