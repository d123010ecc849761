// TextFormat.h - number texts, wide text, and the exchange between dialog boxes and fields.
//
// The dialog exchange routines work on the box's text as a string, so any dialog layer can bind
// them: `saving` true takes the box into the field, false shows the field in the box.
#pragma once

#include <cstdint>
#include <string>

// The C library's decimal conversions over [p, end): leading blanks, a sign, digits (with a point
// and an exponent for reals), stopping at the first character that does not fit; no digits give
// 0. No hexadecimal, "inf" or "nan" forms. Integers saturate at the 32-bit ends.
double qk_DecimalPrefix(const char* p, const char* end);
int32_t qk_DecimalInt(const char* p, const char* end);
// A real truncated toward zero to a 32-bit integer, saturating at the ends (NaN gives 0).
int32_t qk_TruncToInt32(double value);

// The value truncated to a 32-bit integer with ',' between groups of three digits ("-1,234").
std::string qk_FormatThousands(double value);
// The value with the game variables' number of decimals ("%.*f", or "%.*g" beyond +-9,999,999),
// trailing fractional zeros and a trailing '.' removed; an exponent is never touched.
std::string qk_FormatFloatText(double value);
// "0x" followed by hexadecimal digits, read up to the first other character; 0 without the
// prefix. Values past 32 bits saturate at 0xFFFFFFFF.
uint32_t qk_ParseHex(const char* text);
// The text (Windows-1252) as UTF-16: at most capacity - 1 characters and a terminating zero;
// capacity -1 means the text's length plus one. Nothing happens for a null pointer.
void qk_ToWide(char16_t* wide, const char* text, int capacity);

// Colour-model forms that take separate values: r, g, b (low 8 bits each) to hue, lightness and
// saturation 0..255, and back to a packed colour r | g << 8 | b << 16.
void qk_RgbToHls(int r, int g, int b, uint16_t* hue, uint16_t* lightness, uint16_t* saturation);
uint32_t qk_HlsToRgb(int hue, int lightness, int saturation);

// Dialog exchange. Each returns true when saving changed the field.
bool qk_DDX_TextString(bool saving, std::string& box, char** slot);
bool qk_DDX_FloatText(bool saving, std::string& box, float& field);
// When saving, evaluates the box's text (at most 255 characters) as an expression and, when that
// works, replaces it by the result as qk_FormatFloatText writes it. True when it was replaced.
bool qk_DDX_EvaluateEdit(bool saving, std::string& box);
// A check box state (0 clear, anything else checked) against a bool byte.
bool qk_DDX_CheckBool(bool saving, int& check, uint8_t& field);
