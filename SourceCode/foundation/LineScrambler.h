// LineScrambler.h - the scrambling of single lines of the text files.
//
// A scrambled line is byte 0x7F + start key position, one byte per coded character, and the
// terminator 0x0C. Characters have a 16-character key added to them, commas become backquotes,
// and runs of 3 to 50 commas become '^' and the letter 'A' + n. The key position is carried
// from one scrambled line to the next across the whole process.
//
// Every text round-trips. Lines are coded exactly as the format always had them; only where
// that coding would not read back the same does the encoder deviate: a '^' that the decoder
// would take for a code is written "^A", and a line whose bytes would collide with the
// backquote, a terminator or a line end under the current key position starts at another one.
#pragma once

#include <cstddef>
#include <string>

// Scrambles a plain line in place. capacity is the size of the buffer; the coded line needs the
// text's length plus three bytes (plus one per escaped '^'). False, text unchanged, for a null
// text, a first byte above 0x7F, or a result that does not fit.
bool EncodeLine(char* text, size_t capacity);
// Unscrambles in place a line whose first byte is 0x7F or above (without its 0x0C); a plain,
// null or empty line gives false and stays as it is. Comma runs that expand beyond capacity - 1
// characters are cut there.
bool DecodeLine(char* text, size_t capacity);

// The same on texts: the coded bytes including the 0x0C (empty when refused), and the plain
// text of a coded line (the line unchanged when it is plain).
std::string vn_EncodeLineText(const std::string& plain);
std::string vn_DecodeLineText(const std::string& coded);

// The key position (0..16) the next scrambled line starts at.
int vn_GetScramblerKeyPosition();
void vn_SetScramblerKeyPosition(int position);
