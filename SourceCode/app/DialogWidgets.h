// DialogWidgets.h - what the dialog views share on top of the UI port: a choice box as a combo,
// labels without their "&" accelerator marks, a dialog's place in its window, and the drag slider
// of the numeric fields.
#pragma once

#include <string>

#include "app/NumericControls.h"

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

// The drag slider of a dialog's numeric fields (one drag at a time). A press on a field's handle
// hides the cursor, takes the mouse and shows the floating panel with its trackbar; moving up or
// down changes the field; a cursor leaving the panel's height is put back at its centre. The
// release (or the handle no longer drawn) ends it: the panel goes, the cursor returns to where the
// press was and shows again.
class vn_DragSliderView
{
public:
    // The panel's identifier (its rectangle through pl_UiControlRect).
    static constexpr int kPanelId = 5000;
    vn_DragSliderView() = default;
    vn_DragSliderView(const vn_DragSliderView&) = delete;
    vn_DragSliderView& operator=(const vn_DragSliderView&) = delete;
    ~vn_DragSliderView(); // a drag still going ends: the cursor is shown, the mouse let go

    // The handle of the field under id beside the field's text, in the field's range (floats, or
    // whole numbers written as "%i" when floatMode is off); dragStep is the game variables' drag
    // step. True in the frame the field's drag ended: the dialog stores its data and gives the
    // field the keyboard with its text selected.
    bool Draw(int id, bool enabled, std::string* text, float minimum, float maximum, bool floatMode,
              double dragStep);
    // After the dialog's widgets of a frame: a drag whose handle was not drawn ends.
    void FrameDone();
    int Dragging() const { return m_id; } // the handle being dragged, -1 for none
    const CDragSlider& Slider() const { return m_drag; }

private:
    void Finish(bool returnCursor);
    CDragSlider m_drag;
    int m_id = -1;
    int m_position = 0; // the trackbar's position shown
    bool m_seen = false;
};
