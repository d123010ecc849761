// TextLines.h - the line readers of the text files, script blocks and the search-path lines.
//
// Both readers drop carriage returns, end a line at a line end or at the terminator 0x0C, keep
// leading blanks, cut a line at capacity - 1 characters (the character after them begins the
// next line: nothing is lost at a cut) and hand back plain text, unscrambled when it was stored
// scrambled.
#pragma once

#include <cstddef>
#include <cstdio>

#include "foundation/Files.h"
#include "foundation/LineScrambler.h"

// The next line of an open file. False at the end of the file; a last line without a line end
// is still returned. A zero byte ends the line, which is then returned as it stands.
bool qk_ReadFileLine(FILE* file, char* line, size_t capacity);
// The next line of a whole file in memory, from its position. False at the end of the data and
// at a zero byte (the partial line is not reported).
bool qk_ReadBufferLine(vn_FileBuffer* buffer, char* line, size_t capacity);

// Scrambles a copy of the text and writes it (its bytes up to the terminator 0x0C, no line end).
// False for a null argument, a text the scrambler refuses or a failed write.
bool qk_WriteEncodedLine(FILE* file, const char* text);

// A script block is a vn_FileBuffer used as {text, size with its terminator, spare}: data holds
// the text, every line followed by a line end; size is 0 and data null while it is empty.
//
// Collects the lines up to one beginning with "LISPEND" (any case) or 'Z'/'z', or to the end of
// the buffer, into the block of *slot (made when missing; emptied first unless append). Every
// line read, the end line included, adds one to *lineCounter. False only for a null slot.
bool qk_ReadLispBlock(vn_FileBuffer** slot, int* lineCounter, vn_FileBuffer* buffer, char* line,
                      size_t capacity, bool append);
// A new block with the same size and spare value and its own copy of the text; null for null.
vn_FileBuffer* qk_CopyScriptBlock(const vn_FileBuffer* block);

// The scene file's tokenizer, shared by the scene reader and the package's code check so that
// both see the same lines and blocks. A scene line holds at most kSceneLineBytes - 1 characters;
// a longer one comes in pieces of that length.
constexpr size_t kSceneLineBytes = 10512;
// A keyword that opens a Lisp block: it begins with 'Y' or with "LISPSTART".
bool qk_IsLispBlockKeyword(const char* keyword);
// A keyword that announces a binary block ("CkA" to "CkI", the whole field): its next field is
// the count of bytes that follow the line.
bool qk_IsSceneBlockKeyword(const char* keyword);
// Takes the block of count bytes at the buffer's position (*data points at them) and moves past
// it; a count of 0 takes nothing. A negative count or one past the end of the data ends the file:
// the position moves to the end, a line is logged and the result is false.
bool qk_TakeSceneBlock(vn_FileBuffer* file, int count, const uint8_t** data);
// Whether the text, read as a scene file by the rules above from its start, has a line that opens
// a Lisp block (lines that are empty or begin with ';' are skipped, as the reader skips them). The
// position is left at the end of what was read.
bool qk_SceneTextHoldsCode(vn_FileBuffer* file);

// Writes "KEY,folder" scrambled for every folder of BMPPATH, SNDPATH, SCNPATH, MESHPATH,
// PLUGINPATH and SHADERPATH, in that order. With a null file nothing is written. Always true.
bool qk_WritePathSettings(FILE* file);
