// CameraViews.h - camera views files (".cam"): one view per line, "%s,%f,%f,%f,%f,%f,%f,%i,%f,
// %f,%f,%f,%f,%f,%f,%f,%f,%f,%i" in the record's field order, after one comment line.
//
// Readers skip empty lines and lines beginning with ';', take plain and scrambled lines alike,
// and leave fields missing at a line's end at the new view's defaults. The writer scrambles each
// view line (the program's text files) and replaces the file only once all of it is written.
#pragma once

#include <string>
#include <vector>

#include "app/CameraView.h"

// The line of a view (plain, without a line end), numbers in the C locale with six decimals.
std::string qk_CameraViewLine(const vn_CameraView& view);
// A view read from a plain line; false for an empty or comment line.
bool qk_ReadCameraViewLine(const char* line, vn_CameraView& view);
// Appends the views of the file; false (nothing appended) when it cannot be opened.
bool qk_ReadCameraViews(const char* path, std::vector<vn_CameraView>& views);
// Writes the views through a temporary file renamed over the path; false, and the old file
// untouched, when any of it fails.
bool qk_WriteCameraViews(const char* path, const std::vector<vn_CameraView>& views);
