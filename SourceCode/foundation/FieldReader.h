// FieldReader.h - the comma-separated fields of the text files, read and written.
//
// "R" stands for a random value: -32001 in an integer field, the largest float in a float
// field. Numbers are read and written in the C locale whatever the process locale is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "d3d9/D3D9Types.h"

constexpr int VN_RANDOM_INT = -32001;
constexpr float VN_RANDOM_FLOAT = 3.40282347e38f;
// ReadString keeps at most this many characters of a field.
constexpr size_t VN_MAX_FIELD_TEXT = 8191;

// Cuts one line into fields. Each read takes the next field and is true when there was one;
// outputs are set to their zero value first.
class vn_FieldReader
{
public:
    vn_FieldReader() = default;
    ~vn_FieldReader() { Free(); }
    vn_FieldReader(const vn_FieldReader&) = delete;
    vn_FieldReader& operator=(const vn_FieldReader&) = delete;

    void Free();
    // Takes a copy of the line, the cursor at its start. False when it cannot be copied.
    bool SetText(const char* line);

    bool ReadInt(int* out);
    bool ReadUInt(unsigned* out);
    bool ReadBool(uint8_t* out);
    bool ReadByte(uint8_t* out);
    bool ReadFloat(float* out);
    // r, g, b packed as r + 256 g + 65536 b; three fields of 300 give VN_RANDOM_INT. The output
    // is written only when all three fields are there.
    bool ReadColor(int* out);
    bool ReadIntPair(int* first, int* second);
    bool ReadVec3(D3DVECTOR* out);
    // Copies the field into buffer, cut to capacity - 1 characters; a null buffer skips it.
    bool ReadText(char* buffer, size_t capacity);
    // A non-empty field replaces the owned text of *slot (qk_SetString); an empty one leaves it.
    bool ReadString(char** slot);

    // The next field, or null when none is left; the text stays valid until the next SetText.
    const char* ReadField();
    // The first character of the next field, '\0' when none is left.
    char PeekChar() const;

    // ',' unless a caller reads a sub-list with another one; the caller restores it.
    char separator = ',';

private:
    std::string text_; // the copy the fields are cut from (separators become zero bytes)
    char* cursor_ = nullptr;
};

// Append routines: add one field to the end of a line. The char* forms take the size of the
// line's buffer; a field that does not fit is not added and they give false.
//
// 0 is written as an empty field, VN_RANDOM_INT as "R".
void qk_AppendIntField(std::string& line, int value, bool withComma);
bool qk_AppendIntField(char* line, size_t capacity, int value, bool withComma);
// VN_RANDOM_FLOAT as "R"; "%g" above 10,000,000; otherwise "%.6f" without trailing zeros or a
// trailing '.', and 0 as an empty field.
void qk_AppendFloatField(std::string& line, float value, bool withComma);
bool qk_AppendFloatField(char* line, size_t capacity, float value, bool withComma);
// ",I" for a null or identity matrix, else its 16 elements row after row.
void qk_AppendMatrixFields(std::string& line, const D3DMATRIX* matrix);
bool qk_AppendMatrixFields(char* line, size_t capacity, const D3DMATRIX* matrix);
// A field beginning with 'I' gives the identity; otherwise 16 float fields.
void qk_ReadMatrixFields(vn_FieldReader* reader, D3DMATRIX* matrix);
