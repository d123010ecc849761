// FieldReader.cpp - cutting a line into fields and converting them.
#include "foundation/FieldReader.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <locale.h>

#include "foundation/Utility.h"

namespace
{
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// The C runtime's integer reading: optional blanks and sign, digits up to the first other
// character, 0 when there are none; out-of-range values stop at the int limits. A sign and up to
// 18 digits (the common field) are read here with the same result; the rest by the runtime.
long long ToInteger(const char* field)
{
    const char* p = field + (*field == '-' || *field == '+');
    if (*p >= '0' && *p <= '9')
    {
        long long value = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits < 18; ++p, ++digits)
            value = value * 10 + (*p - '0');
        if (!(*p >= '0' && *p <= '9')) return *field == '-' ? -value : value;
    }
    return strtoll_l(field, nullptr, 10, CLocale());
}

// A field written as [sign] digits [. digits] and nothing more: the digits as an integer up to
// 2^53 divided by a power of ten up to 10^22 (both exact in double) is the correctly rounded
// value, the one the runtime's strtod gives. False for anything else (exponents, blanks, longer
// digit strings, trailing characters), which the runtime reads.
bool ExactDecimal(const char* field, double* out)
{
    static const double kTens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = field + (*field == '-' || *field == '+');
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    for (; *p >= '0' && *p <= '9' && digits <= 19; ++p, ++digits)
        mantissa = mantissa * 10 + uint64_t(*p - '0');
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9' && digits <= 19; ++p, ++digits, ++fraction)
            mantissa = mantissa * 10 + uint64_t(*p - '0');
    if (*p != '\0' || digits == 0 || digits > 19 || fraction > 22 || mantissa > (uint64_t(1) << 53))
        return false;
    const double value = double(mantissa) / kTens[fraction];
    *out = *field == '-' ? -value : value;
    return true;
}

int ToInt(const char* field)
{
    const long long value = ToInteger(field);
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value));
}

float ToFloat(const char* field)
{
    double value;
    if (!ExactDecimal(field, &value)) value = strtod_l(field, nullptr, CLocale());
    // Beyond the float range the value stops at its limits rather than becoming infinite.
    if (value > 3.40282347e38) return 3.40282347e38f;
    if (value < -3.40282347e38) return -3.40282347e38f;
    return float(value);
}
} // namespace

void vn_FieldReader::Free()
{
    text_.clear();
    cursor_ = nullptr;
}

bool vn_FieldReader::SetText(const char* line)
{
    cursor_ = nullptr;
    try
    {
        text_.assign(line ? line : "");
    }
    catch (const std::bad_alloc&)
    {
        text_.clear();
        return false;
    }
    cursor_ = text_.data();
    return true;
}

const char* vn_FieldReader::ReadField()
{
    if (!cursor_ || !*cursor_) return nullptr;
    char* field = cursor_;
    char* end = separator ? strchr(cursor_, separator) : nullptr;
    if (end)
    {
        *end = '\0';
        cursor_ = end + 1;
    }
    else
        cursor_ = nullptr;
    return field;
}

char vn_FieldReader::PeekChar() const
{
    return cursor_ ? *cursor_ : '\0';
}

namespace
{
// One field converted into *out; *out is 0 and the result false when the line has ended.
template <typename T, typename Convert> bool StoreField(const char* field, T* out, Convert convert)
{
    if (out) *out = T();
    if (!field) return false;
    if (out) *out = convert(field);
    return true;
}
} // namespace

bool vn_FieldReader::ReadInt(int* out)
{
    return StoreField(ReadField(), out, [](const char* f) { return f[0] == 'R' ? VN_RANDOM_INT : ToInt(f); });
}

bool vn_FieldReader::ReadUInt(unsigned* out)
{
    return StoreField(ReadField(), out, [](const char* f) { return unsigned(uint64_t(ToInteger(f))); });
}

bool vn_FieldReader::ReadBool(uint8_t* out)
{
    return StoreField(ReadField(), out, [](const char* f) { return uint8_t(ToInteger(f) != 0 ? 1 : 0); });
}

bool vn_FieldReader::ReadByte(uint8_t* out)
{
    return StoreField(ReadField(), out, [](const char* f) { return uint8_t(ToInteger(f) & 0xFF); });
}

bool vn_FieldReader::ReadFloat(float* out)
{
    return StoreField(ReadField(), out,
                      [](const char* f) { return f[0] == 'R' ? VN_RANDOM_FLOAT : ToFloat(f); });
}

bool vn_FieldReader::ReadColor(int* out)
{
    int rgb[3] = {0, 0, 0};
    for (int& c : rgb)
    {
        const char* field = ReadField();
        if (!field) return false;
        c = ToInt(field);
    }
    if (out)
    {
        if (rgb[0] == 300 && rgb[1] == 300 && rgb[2] == 300)
            *out = VN_RANDOM_INT;
        else
            *out = (rgb[0] & 0xFF) | ((rgb[1] & 0xFF) << 8) | ((rgb[2] & 0xFF) << 16);
    }
    return true;
}

bool vn_FieldReader::ReadIntPair(int* first, int* second)
{
    if (first) *first = 0;
    if (second) *second = 0;
    return ReadInt(first) && ReadInt(second);
}

bool vn_FieldReader::ReadVec3(D3DVECTOR* out)
{
    D3DVECTOR dummy;
    D3DVECTOR* v = out ? out : &dummy;
    v->x = v->y = v->z = 0.0f;
    // No random marker here: 'R' reads as 0.
    float* parts[3] = {&v->x, &v->y, &v->z};
    for (float* p : parts)
    {
        const char* field = ReadField();
        if (!field) return false;
        *p = ToFloat(field);
    }
    return true;
}

bool vn_FieldReader::ReadText(char* buffer, size_t capacity)
{
    if (buffer && capacity) buffer[0] = '\0';
    const char* field = ReadField();
    if (!field) return false;
    if (buffer && capacity) snprintf(buffer, capacity, "%s", field);
    return true;
}

bool vn_FieldReader::ReadString(char** slot)
{
    const char* field = ReadField();
    if (!field) return false;
    if (field[0] && slot)
    {
        const std::string text(field, strnlen(field, VN_MAX_FIELD_TEXT));
        qk_SetString(slot, text.c_str());
    }
    return true;
}
