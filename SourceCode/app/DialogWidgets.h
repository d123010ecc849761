// DialogWidgets.h - what the dialog views share on top of the UI port: a choice box as a combo,
// labels without their "&" accelerator marks, and a dialog's place in its window.
#pragma once

#include <string>

class vn_ListChoice;

// The controls the dialogs have but no command reaches.
constexpr int kStereoBox = 1104;

// A combo of the choice box's entries (disabled as the box is); true when the user picked one.
bool qk_ChoiceCombo(int id, const vn_ListChoice& choice, int* index, float width);
// "&Fullscreen mode:" as shown: the "&" marks gone ("&&" stays one "&").
std::string qk_DialogLabel(const char* text);
// The top-left corner that centres a dialog of width x height in the current window.
float qk_DialogLeft(float width);
float qk_DialogTop(float height);
