// TextFormat.cpp - number texts, wide text, and the exchange between dialog boxes and fields.
#include "foundation/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/Color.h"
#include "foundation/Evaluator.h"
#include "foundation/Utility.h"

namespace
{
// The format must take an int precision and then a double, as "%.*f" does.
std::string Printf(const char* format, int precision, double value)
{
    char small[64];
    const int n = snprintf(small, sizeof small, format, precision, value);
    // snprintf returns the length without the terminator, so 63 characters still fit and 64 need
    // the larger buffer. A negative result, an error, gives an empty text.
    if (n < int(sizeof small)) return std::string(small, n > 0 ? n : 0);
    // One byte more than the text for the terminator, which the resize below takes off again.
    std::string big(size_t(n) + 1, '\0');
    snprintf(big.data(), big.size(), format, precision, value);
    big.resize(size_t(n));
    return big;
}

// Windows-1252 bytes 0x80..0x9F; the rest of the code page equals Unicode's first 256 points.
// The five unassigned bytes keep their own value, as the system's conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

double qk_DecimalPrefix(const char* p, const char* end)
{
    auto isBlank = [](char c)
    { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (p < end && isBlank(*p))
        ++p;
    bool negative = false;
    // The sign is taken off here and applied at the end, because from_chars accepts no leading
    // '+'.
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* start = p;
    const char* q = p;
    bool digits = false;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, "." and "-" give
    // 0.
    while (q < end && isDigit(*q))
        ++q, digits = true;
    if (q < end && *q == '.')
    {
        ++q;
        while (q < end && isDigit(*q))
            ++q, digits = true;
    }
    if (!digits) return 0.0;
    if (q < end && (*q == 'e' || *q == 'E'))
    {
        // The exponent is looked at through a second pointer, and q moves only if a digit follows.
        // So "2e3x" reads as 2000, while "2e+" reads as 2.
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-')) ++e;
        if (e < end && isDigit(*e))
        {
            while (e < end && isDigit(*e))
                ++e;
            q = e;
        }
    }
    double value = 0.0;
    // Only the span checked above is converted, so "inf" and "nan" never get this far, and the
    // text needs no terminating zero.
    const auto result = std::from_chars(start, q, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Overflow and underflow take strtod's values (infinity, denormal or zero).
        const std::string copy(start, q);
        // from_chars leaves value unchanged when out of range, so strtod supplies the result. It
        // needs a terminated text, hence the copy.
        value = strtod(copy.c_str(), nullptr);
    }
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

int32_t qk_DecimalInt(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t value = 0;
    // Digits stop being added once the value passes 2147483648, which keeps it far inside 64 bits
    // however long the text is. The limit is one above INT32_MAX so that "-2147483648" is still
    // read exactly.
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (*p - '0');
    if (negative) value = -value;
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

int32_t qk_TruncToInt32(double value)
{
    // Only NaN differs from itself. It has to be caught first, since it would fail both range
    // tests and reach a cast whose result is undefined.
    if (!(value == value)) return 0;
    // The ends are handled before the cast because converting an out-of-range double to int32_t is
    // undefined.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(value);
}

std::string qk_FormatThousands(double value)
{
    // Held in 64 bits because the negative of INT32_MIN does not fit in 32.
    const int64_t v = qk_TruncToInt32(value);
    const int64_t a = v < 0 ? -v : v;
    char text[32];
    if (a < 1000)
        snprintf(text, sizeof text, "%i", int(v));
    else
    {
        // The first group carries the sign; the later ones are written without it.
        const int sign = v < 0 ? -1 : 1;
        // "%.3i" pads the later groups with zeros, so 1005 gives "1,005". For -1234567 the groups
        // are -1, 234 and 567, giving "-1,234,567". Four groups are enough for any 32-bit value.
        if (a < 1000000)
            snprintf(text, sizeof text, "%i,%.3i", int(sign * (a / 1000)), int(a % 1000));
        else if (a < 1000000000)
            snprintf(text, sizeof text, "%i,%.3i,%.3i", int(sign * (a / 1000000)), int(a / 1000 % 1000),
                     int(a % 1000));
        else
            snprintf(text, sizeof text, "%i,%.3i,%.3i,%.3i", int(sign * (a / 1000000000)),
                     int(a / 1000000 % 1000), int(a / 1000 % 1000), int(a % 1000));
    }
    return text;
}

std::string qk_FormatFloatText(double value)
{
    const int decimals = qk_App().settings.numberDecimals;
    if (value > 9999999.0 || value < -9999999.0)
        return Printf("%.*g", decimals, value); // "%g" has no trailing zeros to strip
    std::string text = Printf("%.*f", decimals, value);
    // Without a point the zeros are part of the number: "100" at 0 decimals must not become "1".
    // At 3 decimals "2.500" becomes "2.5" and "3.000" becomes "3".
    if (text.find('.') != std::string::npos && text.find_first_of("eE") == std::string::npos)
    {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

uint32_t qk_ParseHex(const char* text)
{
    // Only a lower-case x is accepted, so "0X1F" gives 0. The tests run in order, so an empty text
    // stops at its first character.
    if (!text || text[0] != '0' || text[1] != 'x') return 0;
    // 64 bits leave room for one more digit above the 32-bit range before the saturation test.
    // "0x1FFFFFFFF" passes the limit at its ninth digit and returns 0xFFFFFFFF.
    uint64_t value = 0;
    for (const char* p = text + 2;; ++p)
    {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            break;
        value = value * 16 + uint64_t(digit);
        if (value > 0xFFFFFFFFu) value = 0x100000000u; // saturated; further digits keep it there
    }
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(value);
}

void qk_ToWide(char16_t* wide, const char* text, int capacity)
{
    if (!wide || !text) return;
    const size_t length = strlen(text);
    // Any negative capacity counts as room for the whole text, so the caller's buffer must then
    // hold length + 1 characters.
    const size_t room = capacity < 0 ? length + 1 : size_t(capacity);
    if (room == 0) return;
    // One place is kept for the terminator: "hello" at capacity 4 becomes "hel". A room of 0 has
    // to be gone by now, or room - 1 would wrap around.
    const size_t n = length < room - 1 ? length : room - 1;
    for (size_t i = 0; i < n; ++i)
    {
        // Where char is signed, bytes from 0x80 up would be negative and miss the table range.
        // Byte 0x80 takes entry 0 and becomes 0x20AC.
        const uint8_t c = uint8_t(text[i]);
        wide[i] = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c);
    }
    wide[n] = 0;
}

void qk_RgbToHls(int r, int g, int b, uint16_t* hue, uint16_t* lightness, uint16_t* saturation)
{
    // The conversion works in place: the variables go in as red, green and blue and come out as
    // hue, lightness and saturation, in that order. The casts keep the low 8 bits, so 256 enters
    // as 0.
    uint8_t h = uint8_t(r), l = uint8_t(g), s = uint8_t(b);
    qk_RgbToHlsBytes(&h, &l, &s);
    if (hue) *hue = h;
    if (lightness) *lightness = l;
    if (saturation) *saturation = s;
}

uint32_t qk_HlsToRgb(int hue, int lightness, int saturation)
{
    uint8_t r = uint8_t(hue), g = uint8_t(lightness), b = uint8_t(saturation);
    qk_HlsToRgbBytes(&r, &g, &b);
    // Red ends up in the lowest byte: r 1, g 2, b 3 give 0x030201.
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

bool qk_DDX_TextString(bool saving, std::string& box, char** slot)
{
    if (!slot) return false;
    // A null text counts as empty, so saving an empty box over it is no change and the slot stays
    // null.
    const char* current = *slot ? *slot : "";
    if (!saving)
    {
        box = current;
        return false;
    }
    if (box == current) return false;
    qk_SetString(slot, box.c_str());
    return true;
}

bool qk_DDX_EvaluateEdit(bool saving, std::string& box)
{
    if (!saving) return false;
    // Works on a copy because Evaluate takes a writable buffer, and the box must keep what was
    // typed if evaluation fails.
    std::string text = box.substr(0, 255);
    // Number boxes evaluate without variables, so no noise source or evaluator state is
    // involved: a local evaluator gives the same result as the application's.
    CEvaluator evaluator(0);
    double value = 0.0;
    if (evaluator.Evaluate(text.data(), &value, 0, nullptr) != VN_EVAL_OK) return false;
    box = qk_FormatFloatText(value);
    return true;
}

bool qk_DDX_FloatText(bool saving, std::string& box, float& field)
{
    if (!saving)
    {
        // Shows six significant digits whatever the decimals setting: 1234567 appears as
        // "1.23457e+06".
        box = Printf("%.*g", 6, field);
        return false;
    }
    // The result is ignored on purpose: if evaluation fails, the text is left for the number test
    // below to judge. If it works, "2*3" has become "6" in the box, and it stays so even when the
    // field does not change.
    qk_DDX_EvaluateEdit(true, box);
    // The framework's float exchange: the whole text must be a number.
    const char* start = box.c_str();
    char* end = nullptr;
    const double parsed = strtod(start, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Rejects a text with no number at its start or with anything but blanks and tabs after it.
    // The field then keeps its value.
    if (end == start || (end && *end != '\0'))
    {
        vn_LogMessage("Not a number: \"%s\"", box.c_str());
        return false;
    }
    const float value = float(parsed);
    // Differences up to 0.00001 count as no change, so 0.500005 typed over 0.5 leaves the field
    // alone and returns false.
    if (std::fabs(double(value) - double(field)) <= 0.00001) return false;
    field = value;
    return true;
}

bool qk_DDX_CheckBool(bool saving, int& check, uint8_t& field)
{
    if (!saving)
    {
        check = field ? 1 : 0;
        return false;
    }
    // Both sides are compared as 0 or 1, so a field holding 5 with its box checked is unchanged
    // and keeps the 5.
    const uint8_t state = check ? 1 : 0;
    if (state == (field ? 1 : 0)) return false;
    field = state;
    return true;
}
