// EffectPreprocess.h - the C preprocessor that effect and shader text goes through before it is
// read: #include through the caller's include interface, #define and #undef (object-like and
// function-like macros, # and ##), #if, #ifdef, #ifndef, #elif, #else, #endif with the usual
// integer expressions and defined(), #error, and the caller's macro list defined first. Comments
// become spaces and every line keeps its number, so the reader's and the compiler's messages
// name the lines of the text as written.
#pragma once

#include <string>

struct D3DXMACRO;
struct ID3DXInclude;

namespace vn_d3dx9
{
// False with "(line): error: ..." lines in log when the text cannot be preprocessed (an unknown
// or unbalanced directive, an include that cannot be opened, #error, an expansion beyond the
// limits). defines may be null or end with a null name; include may be null (then #include fails).
bool PreprocessEffect(const std::string& text, const D3DXMACRO* defines, ID3DXInclude* include,
                      std::string& out, std::string& log);
} // namespace vn_d3dx9
