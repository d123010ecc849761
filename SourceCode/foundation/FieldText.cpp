// FieldText.cpp - the writing side of the fields: numbers and matrices as field text.
#include "foundation/FieldReader.h"

#include <cstdio>
#include <cstring>
#include <locale.h>

#include "foundation/Utility.h"

namespace
{
// printf of one number in the C locale.
std::string FormatC(const char* format, double value)
{
    // Made once and kept for the life of the process. uselocale switches the calling thread alone,
    // so the previous locale has to be put back before the function returns.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = uselocale(c);
    char text[64];
    snprintf(text, sizeof text, format, value);
    uselocale(previous);
    return text;
}

std::string FloatText(float value)
{
    // Tested before the size check below, which would otherwise write the marker as "3.40282e+38"
    // instead of "R".
    if (value == VN_RANDOM_FLOAT) return "R";
    if (value > 10000000.0f) return FormatC("%g", value);
    std::string text = FormatC("%.6f", value);
    // The '.' stops this loop, so 10 goes from "10.000000" to "10." and then "10", keeping its own
    // zero. A value such as 0.0000001 rounds to "0.000000", shrinks to "0" and ends as an empty
    // field.
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "0") text.clear();
    return text;
}

bool AppendBounded(char* line, size_t capacity, const std::string& field)
{
    if (!line || capacity == 0) return false;
    const size_t length = strnlen(line, capacity);
    // The first test refuses a line with no terminator within capacity. The 1 is for the
    // terminator: with capacity 8 and 5 characters present, ",7" fits exactly and ",10" is
    // refused.
    if (length >= capacity || length + field.size() + 1 > capacity)
    {
        vn_LogMessage("Field not added: line buffer of %zu bytes is full", capacity);
        return false;
    }
    memcpy(line + length, field.c_str(), field.size() + 1);
    return true;
}

bool IsIdentity(const D3DMATRIX& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}
} // namespace

void qk_AppendIntField(std::string& line, int value, bool withComma)
{
    // The comma goes in even when the value is 0, so the empty field keeps its place and reads
    // back as 0.
    if (withComma) line += ',';
    if (value == VN_RANDOM_INT)
        line += 'R';
    else if (value != 0)
        line += std::to_string(value);
}

bool qk_AppendIntField(char* line, size_t capacity, int value, bool withComma)
{
    std::string field;
    qk_AppendIntField(field, value, withComma);
    return AppendBounded(line, capacity, field);
}

void qk_AppendFloatField(std::string& line, float value, bool withComma)
{
    if (withComma) line += ',';
    line += FloatText(value);
}

bool qk_AppendFloatField(char* line, size_t capacity, float value, bool withComma)
{
    std::string field;
    qk_AppendFloatField(field, value, withComma);
    return AppendBounded(line, capacity, field);
}

void qk_AppendMatrixFields(std::string& line, const D3DMATRIX* matrix)
{
    if (!matrix || IsIdentity(*matrix))
    {
        line += ",I";
        return;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            qk_AppendFloatField(line, matrix->m[r][c], true);
}

bool qk_AppendMatrixFields(char* line, size_t capacity, const D3DMATRIX* matrix)
{
    if (!line) return false;
    std::string fields;
    // Built apart and appended in one step, so the line gets the whole matrix or nothing.
    qk_AppendMatrixFields(fields, matrix);
    return AppendBounded(line, capacity, fields);
}

void qk_ReadMatrixFields(vn_FieldReader* reader, D3DMATRIX* matrix)
{
    if (!reader || !matrix) return;
    // Peeking leaves the field in place for the float branch; here ReadField must still consume
    // it, or the next read would get the 'I'.
    if (reader->PeekChar() == 'I')
    {
        reader->ReadField();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix->m[r][c] = r == c ? 1.0f : 0.0f;
        return;
    }
    // A line that ends early leaves the remaining elements 0, because ReadFloat clears its output
    // first.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            reader->ReadFloat(&matrix->m[r][c]);
}
