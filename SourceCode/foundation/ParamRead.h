// ParamRead.h - reading parameter values from the fields of a record line.
//
// vn_LineFields is the small field cutter the parameter readers use: fields separated by one
// character (',' unless changed), taken one at a time and converted as the line-record files
// require ("R" marks a random value: -32001 for integers, the largest float for floats).
#pragma once

#include <cstdint>
#include <string>

class vn_LineFields
{
public:
    char separator = ',';

    void SetText(const char* line);
    bool ReadInt(int32_t* out);
    bool ReadFloat(float* out);
    bool ReadBool(uint8_t* out);
    bool ReadByte(uint8_t* out);
    // Three fields r, g, b packed as r | g << 8 | b << 16; three fields of 300 give -32001.
    bool ReadColor(int32_t* out);
    bool ReadIntPair(int32_t* first, int32_t* second);
    // A non-empty field replaces the owned text; an empty one leaves it and still counts.
    bool ReadString(char** slot);
    // True when no field is left.
    bool AtEnd() const { return m_Next == std::string::npos; }

private:
    bool Take(std::string_view* field);

    std::string m_Text;
    size_t m_Next = std::string::npos;
};

// The field reader the parameter values read from.
using vn_ParamFieldReader = vn_LineFields;

constexpr int32_t VN_RANDOM_INT = -32001;
