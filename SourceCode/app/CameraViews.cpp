// CameraViews.cpp - reading and writing camera views files.
#include "app/CameraViews.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include "foundation/FieldReader.h"
#include "foundation/TextLines.h"
#include "win32/FileSystem.h"

namespace
{
// Lines of a views file are at most this long; longer ones are cut (and the rest read as a line).
constexpr size_t kLineCapacity = 4096;

// Writes the comma before the number, so the name needs none after it: 1.5 becomes ",1.500000".
// std::to_chars ignores the locale, which keeps a decimal comma from splitting a field. The
// largest float needs 39 digits before the point, so 64 characters are enough for each caller.
void AppendFixed(std::string& line, double value)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    line += ',';
    line.append(text, r.ec == std::errc() ? r.ptr : text);
}
} // namespace

std::string qk_CameraViewLine(const vn_CameraView& v)
{
    // strnlen stops at 55 characters, so a name that fills its array without a terminator is not
    // read past its end.
    std::string line(v.name, strnlen(v.name, sizeof v.name - 1));
    for (float f : {v.rotationX, v.rotationY, v.rotationZ, v.offset[0], v.offset[1], v.offset[2]})
        AppendFixed(line, f);
    line += v.stereo ? ",1" : ",0";
    AppendFixed(line, v.eyeSeparation);
    AppendFixed(line, v.fovMultiplier);
    for (float f : v.blendSize)
        AppendFixed(line, f);
    for (float f : v.blendAmount)
        AppendFixed(line, f);
    line += ',' + std::to_string(v.testPattern);
    return line;
}

bool qk_ReadCameraViewLine(const char* line, vn_CameraView& v)
{
    if (!line || !*line || *line == ';') return false;
    vn_FieldReader reader;
    if (!reader.SetText(line)) return false;
    // Reset only after the line is accepted: a skipped line leaves v untouched, and an accepted
    // one starts from the defaults.
    v = vn_CameraView();
    // Zeroed because all 56 bytes are copied, including those behind the terminator. Without a
    // readable name the default one stays.
    char name[sizeof v.name] = {};
    if (reader.ReadText(name, sizeof name)) std::memcpy(v.name, name, sizeof name);
    // Both pointer lists must keep the order in which qk_CameraViewLine writes the fields.
    float* const front[] = {&v.rotationX, &v.rotationY, &v.rotationZ,
                            &v.offset[0], &v.offset[1], &v.offset[2]};
    for (float* f : front)
    {
        float value;
        // A short line still counts as a view: a name and two numbers set rotationX and rotationY
        // and leave the rest at the defaults.
        if (!reader.ReadFloat(&value)) return true;
        *f = value;
    }
    uint8_t stereo;
    if (!reader.ReadBool(&stereo)) return true;
    v.stereo = stereo ? 1 : 0;
    float* const back[] = {&v.eyeSeparation,  &v.fovMultiplier, &v.blendSize[0],   &v.blendSize[1],
                           &v.blendSize[2],   &v.blendSize[3],  &v.blendAmount[0], &v.blendAmount[1],
                           &v.blendAmount[2], &v.blendAmount[3]};
    for (float* f : back)
    {
        float value;
        if (!reader.ReadFloat(&value)) return true;
        *f = value;
    }
    int pattern;
    if (reader.ReadInt(&pattern)) v.testPattern = pattern;
    return true;
}

bool qk_ReadCameraViews(const char* path, std::vector<vn_CameraView>& views)
{
    FILE* f = path ? pl_fopenNoFollow(path, "rb") : nullptr;
    if (!f) return false;
    char line[kLineCapacity];
    while (qk_ReadFileLine(f, line, sizeof line))
    {
        vn_CameraView view;
        if (qk_ReadCameraViewLine(line, view)) views.push_back(view);
    }
    fclose(f);
    return true;
}

bool qk_WriteCameraViews(const char* path, const std::vector<vn_CameraView>& views)
{
    if (!path || !*path) return false;
    if (pl_IsSymbolicLink(path)) return false;
    return pl_ReplaceFile(path,
                          [&](FILE* f)
                          {
                              bool ok = fputs("; Vantrel camera views\n", f) >= 0;
                              // After the first failed write ok stays false and the remaining
                              // views are skipped; that result tells pl_ReplaceFile of the
                              // failure.
                              for (const vn_CameraView& v : views)
                                  ok = ok && qk_WriteEncodedLine(f, qk_CameraViewLine(v).c_str());
                              return ok;
                          });
}
