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
// at a zero byte (the partial line is not reported), which ends the data: the position moves to
// the end, so no later read (of a nested reader or its caller) goes on after it.
bool qk_ReadBufferLine(vn_FileBuffer* buffer, char* line, size_t capacity);

// Scrambles a copy of the text and writes it (its bytes up to the terminator 0x0C, no line end).
// False for a null argument, a text the scrambler refuses or a failed write.
bool qk_WriteEncodedLine(FILE* file, const char* text);

// A script block is a vn_FileBuffer used as {text, size with its terminator, spare}: data holds
// the text, every line followed by a line end; size is 0 and data null while it is empty.
//
// Collects the scene lines (qk_ReadSceneLine) up to one beginning with "LISPEND" (any case) or
// 'Z'/'z', or to the end of the buffer, into the block of *slot (made when missing; emptied first unless
// append). Every line read, the end line included, adds one to *lineCounter. False only for a null slot.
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
// Takes the block of count bytes at the buffer's position (*data points at them) and moves past
// it; a count of 0 takes nothing. A negative count or one past the end of the data ends the file:
// the position moves to the end, a line is logged and the result is false.
bool qk_TakeSceneBlock(vn_FileBuffer* file, int count, const uint8_t** data);

// The binary block a scene line announced (data null and size 0 when it announced none, or when
// the count did not fit and the file ended).
struct vn_SceneBlock
{
    bool announced = false;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};
// The next line of a scene file, as qk_ReadBufferLine reads it (the scene reader's capacity is
// kSceneLineBytes). A line whose keyword announces a binary block takes the block's bytes with it
// whoever reads the line (a record that reads lines of its own, a Lisp block, an image block), so
// that what is a line never depends on the reader's state; *block (when given) says where they are.
bool qk_ReadSceneLine(vn_FileBuffer* file, char* line, size_t capacity, vn_SceneBlock* block);
// Whether the text, read as a scene file by the rules above from its start, has a line that opens
// a Lisp block (lines that are empty or begin with ';' are skipped, as the reader skips them). The
// position is left at the end of what was read.
bool qk_SceneTextHoldsCode(vn_FileBuffer* file);

// Writes "KEY,folder" scrambled for every folder of BMPPATH, SNDPATH, SCNPATH, MESHPATH,
// PLUGINPATH and SHADERPATH, in that order. With a null file nothing is written. Always true.
bool qk_WritePathSettings(FILE* file);
