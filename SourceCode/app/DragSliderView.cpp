// DragSliderView.cpp - the numeric fields' drag slider over the UI port: the cursor hidden and
// the mouse taken while the floating panel with its trackbar shows, the field's value following
// the vertical motion, the cursor put back and shown at the end.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/DialogWidgets.h"
#include "foundation/PlayerInput.h"
#include "foundation/TextFormat.h"
#include "ui/Ui.h"

namespace
{
// Draw runs once per handle and frame; a press on one stores its id in m_id, and from then on only
// that handle's call moves the value, by parsing the field's text, letting CDragSlider follow the
// mouse and writing the text back. Finish undoes the hidden cursor and the mouse capture.
// FrameDone comes after the last Draw of a frame and ends a drag whose handle did not mark m_seen.
std::string ValueText(double value, bool floatMode)
{
    if (floatMode) return qk_FormatFloatText(value);
    char text[24];
    snprintf(text, sizeof text, "%i", int(value));
    return text;
}
} // namespace

vn_DragSliderView::~vn_DragSliderView()
{
    // The cursor is shown again but not moved back here.
    if (m_id >= 0) Finish(false);
}

void vn_DragSliderView::Finish(bool returnCursor)
{
    m_drag.End();
    m_id = -1;
    pl_ui::CaptureMouse(false);
    if (returnCursor) pl_ui::MoveMouse(m_drag.startX, m_drag.startY);
    qk_ShowCursor(true);
}

bool vn_DragSliderView::Draw(int id, bool enabled, std::string* text, float minimum, float maximum,
                             bool floatMode, double dragStep)
{
    int dy = 0;
    bool began = false, ended = false;
    pl_UiRect handle;
    const bool held = pl_ui::DragHandle(id, enabled, &dy, &began, &ended, &handle);
    if (began && text)
    {
        // An unfinished drag of another handle is closed first, so that hiding and capturing stay
        // paired with their undoing.
        if (m_id >= 0) Finish(true);
        float x = handle.CentreX(), y = handle.CentreY();
        pl_ui::MousePosition(&x, &y);
        m_drag = CDragSlider();
        m_drag.minimum = minimum;
        m_drag.maximum = maximum;
        m_drag.floatMode = floatMode;
        const double value = atof(text->c_str());
        m_drag.Begin(value, dragStep);
        m_drag.PlacePanel(handle.x, handle.y, pl_ui::DisplayWidth(), pl_ui::DisplayHeight(), pl_ui::Scale(),
                          x, y);
        m_position = m_drag.TrackPosition(value);
        m_id = id;
        qk_ShowCursor(false);
        pl_ui::CaptureMouse(true);
    }
    if (m_id != id) return false;
    m_seen = true;
    // A handle that is merely no longer held ends the drag as well, without the ended flag.
    if (!held || ended)
    {
        Finish(true);
        return true;
    }
    float x = 0, y = 0;
    // Motion that rounds to 0, such as 0.4, leaves the text unwritten.
    if (text && pl_ui::MousePosition(&x, &y) && std::lround(m_drag.lastY - y) != 0)
    {
        bool recentre = false;
        *text = ValueText(m_drag.Follow(atof(text->c_str()), y, &m_position, &recentre), m_drag.floatMode);
        if (recentre) pl_ui::MoveMouse(m_drag.PanelCentreX(), m_drag.PanelCentreY());
    }
    pl_ui::TrackbarPanel(kPanelId,
                         pl_UiRect{m_drag.panelX, m_drag.panelY, m_drag.panelWidth, m_drag.panelHeight},
                         CDragSlider::kTrackRange, CDragSlider::kTickStep, m_position);
    return false;
}

void vn_DragSliderView::FrameDone()
{
    if (m_id >= 0 && !m_seen) Finish(true);
    m_seen = false;
}
