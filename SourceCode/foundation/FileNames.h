// FileNames.h - file-name texts: extensions, numbered names, asset tags, name checks.
//
// Routines that change a name in place take the capacity of its buffer and never write past it;
// when the result would not fit they leave the name unchanged and give false.
#pragma once

#include <cstddef>

// Replaces the extension after the last '.' of the file part (a '.' in a folder does not count),
// or appends one; an empty extension removes it with its '.'. An extension beginning with '.' is
// used as it is, otherwise a '.' is put before it.
bool qk_SetFileExtension(char* name, size_t capacity, const char* extension);
// "<executable base name>.<extension>", lower case with the first letter upper-cased. The text
// stays valid until the calling thread's next call.
const char* qk_MakeAppFileName(const char* extension);
// Raises the number that ends the name part by one: shot5.bmp -> shot06.bmp, pic -> pic01.
bool qk_IncrementNameNumber(char* name, size_t capacity);

// Asset kinds given by a tag.
enum vn_AssetKind : int
{
    VN_ASSET_IMAGE = 0,
    VN_ASSET_SOUND = 1,
    VN_ASSET_SCENE = 2,
    VN_ASSET_UNTAGGED = 4,
    VN_ASSET_SC = 5,
};
// Writes the name without its "(Tag) " prefix into name (cut to capacity) and returns its kind.
int qk_SplitAssetTag(char* name, size_t capacity, const char* taggedName);

// True when the name's extension belongs to the file kind (vn_FileKind); kinds without an
// extension table accept every name.
bool qk_HasKindExtension(const char* name, int kind);
// True when the text holds a name-breaking character or a byte outside 32..125.
bool qk_HasInvalidNameChars(const char* text);
// In place: bytes outside 32..125 become '_' (the code page's a, o, u with diaeresis become 'a',
// 'o', 'u'); with punctuation the name-breaking characters become '_' too. False for a null or
// empty text.
bool qk_SanitizeName(char* text, bool punctuation);
