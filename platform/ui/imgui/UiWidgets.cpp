// UiWidgets.cpp - the port's widgets over Dear ImGui: Windows-1252 texts converted at the edge,
// each control under its dialog identifier (its rectangle kept for the frame), disabled controls
// drawn greyed and deaf.
#include <SDL.h>

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "ui/imgui/UiBackend.h"

namespace
{
// Records the screen rectangle of ImGui's last item under id. It has to follow its widget
// directly: another item in between would be recorded in its place.
void Keep(int id)
{
    pl_UiFrameRecord* frame = pl_UiCurrentFrame();
    if (!frame) return;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    frame->building[id] = pl_UiRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// A label with the control's identifier behind "##" so equal labels stay apart.
std::string Label(const char* text, int id)
{
    // ("OK", 1) gives "OK##1": ImGui shows the part before "##" but hashes the whole string. A
    // control whose caption changes is therefore a new item to ImGui and loses its focus.
    return pl_Utf8FromCodePage(text ? text : "") + "##" + std::to_string(id);
}

// True while a window's frame is being built. The widgets test it first, so outside a frame they
// do nothing and return false or a neutral value.
bool Ready()
{
    return pl_UiCurrentFrame() != nullptr;
}
} // namespace

bool pl_UiAnyPopupOpen()
{
    // The context is tested first because IsPopupOpen reads it without a check. Identifier 0 with
    // both flags asks for a popup of whatever name at whatever level.
    return ImGui::GetCurrentContext() &&
           ImGui::IsPopupOpen(ImGuiID(0), ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

namespace pl_ui
{
// Within a frame, End has to follow whatever this returns, as ImGui wants its Begin and End paired
// even for a hidden window. Outside a frame both do nothing, so the pair stays balanced.
bool Begin(const char* title, float x, float y, float width, float height, unsigned flags, bool* open)
{
    if (!Ready()) return false;
    ImGuiWindowFlags f = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (flags & kPanelFixed) f |= ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;
    if (flags & kPanelNoTitle) f |= ImGuiWindowFlags_NoTitleBar;
    if (flags & kPanelAutoSize) f |= ImGuiWindowFlags_AlwaysAutoResize;
    // Always puts the panel back at x, y on every frame; with kPanelFirstPlace the user may move
    // it and it stays there.
    const ImGuiCond cond = (flags & kPanelFirstPlace) ? ImGuiCond_FirstUseEver : ImGuiCond_Always;
    if (flags & kPanelModal)
    {
        pl_UiCurrentFrame()->modal = true;
        // A backdrop over the whole window takes the clicks outside the dialog; the scene stays seen
        // as it is.
        const ImGuiIO& io = ImGui::GetIO();
        // The SetNextWindow calls apply to the next Begin alone. The backdrop's come here and the
        // dialog's after the backdrop has ended, or the values would land on the wrong window.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        // ImGui finds windows by name, so the title gives each dialog a backdrop of its own.
        const std::string backdrop = "##backdrop " + pl_Utf8FromCodePage(title ? title : "");
        ImGui::Begin(backdrop.c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                         ImGuiWindowFlags_NoBackground);
        ImGui::End();
        // Focusing the dialog closes the drop-down list opened over it: only while none is.
        if (!pl_UiAnyPopupOpen()) ImGui::SetNextWindowFocus();
    }
    ImGui::SetNextWindowPos(ImVec2(x, y), cond);
    // Without a positive width and height, or with automatic sizing, ImGui works out the size.
    if (width > 0 && height > 0 && !(flags & kPanelAutoSize))
        ImGui::SetNextWindowSize(ImVec2(width, height), cond);
    return ImGui::Begin(pl_Utf8FromCodePage(title ? title : "").c_str(), open, f);
}

void End()
{
    if (Ready()) ImGui::End();
}

// The window is looked up by its name, so the title must be the same text that Begin was given; an
// unknown one changes nothing.
void FocusPanel(const char* title)
{
    if (Ready()) ImGui::SetWindowFocus(pl_Utf8FromCodePage(title ? title : "").c_str());
}

// A width of 0 lets ImGui fit the button to its label.
bool Button(int id, const char* label, bool enabled, float width)
{
    if (!Ready()) return false;
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(Label(label, id).c_str(), ImVec2(width, 0));
    ImGui::EndDisabled();
    Keep(id);
    return pressed && enabled;
}

bool Radio(int id, const char* label, bool checked, bool enabled)
{
    if (!Ready()) return false;
    ImGui::BeginDisabled(!enabled);
    // Reports the click and changes nothing itself: the caller moves the mark and passes it as
    // checked on the next frame. A click on the button already checked returns true as well.
    const bool pressed = ImGui::RadioButton(Label(label, id).c_str(), checked);
    ImGui::EndDisabled();
    Keep(id);
    return pressed && enabled;
}

bool Check(int id, const char* label, bool* value, bool enabled)
{
    if (!Ready() || !value) return false;
    ImGui::BeginDisabled(!enabled);
    // ImGui flips *value in place, so the caller has the new state when this returns true.
    const bool changed = ImGui::Checkbox(Label(label, id).c_str(), value);
    ImGui::EndDisabled();
    Keep(id);
    return changed && enabled;
}

// Returns true in the frame *selection changes, whether by a click in the open list, the wheel or
// the arrow keys. Choosing the line already selected is not a change.
bool Combo(int id, const char* label, const std::vector<std::string>& items, int* selection, bool enabled,
           float width)
{
    if (!Ready() || !selection) return false;
    ImGui::BeginDisabled(!enabled);
    if (width > 0) ImGui::SetNextItemWidth(width);
    // A selection outside the items, such as -1 for none, shows an empty box.
    const std::string shown = *selection >= 0 && *selection < int(items.size())
                                  ? pl_Utf8FromCodePage(items[size_t(*selection)])
                                  : "";
    bool changed = false;
    const bool open = ImGui::BeginCombo(Label(label, id).c_str(), shown.c_str());
    // The box's identifier, state and rectangle are read now: once the list's lines are drawn,
    // ImGui's last item is one of them.
    const ImGuiID comboId = ImGui::GetItemID();
    const bool hovered = ImGui::IsItemHovered(), focused = ImGui::IsItemFocused();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const pl_UiRect box{a.x, a.y, b.x - a.x, b.y - a.y};
    if (open)
    {
        for (int i = 0; i < int(items.size()); ++i)
        {
            const bool selected = i == *selection;
            // The line's index goes into its label, so two items with the same text remain
            // separate.
            if (ImGui::Selectable(Label(items[size_t(i)].c_str(), i).c_str(), selected) && !selected)
            {
                *selection = i;
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
            if (pl_UiFrameRecord* frame = pl_UiCurrentFrame())
            {
                const ImVec2 la = ImGui::GetItemRectMin(), lb = ImGui::GetItemRectMax();
                frame->lines[{id, i}] = pl_UiRect{la.x, la.y, lb.x - la.x, lb.y - la.y};
            }
        }
        // ImGui wants EndCombo only after a BeginCombo that returned true.
        ImGui::EndCombo();
    }
    else if (enabled && !items.empty())
    {
        // A closed list steps with the wheel over it, and with Up and Down while it has the
        // keyboard (which then stays on it); Alt+Down opens it.
        ImGuiIO& io = ImGui::GetIO();
        int step = 0;
        if (hovered && io.MouseWheel != 0.0f)
        {
            // Wheel up goes to the previous item. The wheel is then zeroed so that a widget drawn
            // later in this frame does not act on it too.
            step = io.MouseWheel > 0.0f ? -1 : 1;
            io.MouseWheel = 0.0f;
        }
        if (focused)
        {
            const bool down = ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_DownArrow]);
            const bool up = ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_UpArrow]);
            // BeginCombo derives its popup's identifier from this name and the combo's identifier.
            // The hash has to match that, or the popup opened would not be the combo's list.
            if (io.KeyAlt && down)
                ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, comboId));
            else if (down || up)
                step = down ? 1 : -1;
            if (down || up) ImGui::NavMoveRequestCancel();
        }
        // With three items and the last selected, Down gives clamp(3, 0, 2) = 2, which is no
        // change. From -1 either key selects item 0. The test on step below keeps the clamp alone
        // from turning -1 into 0.
        const int next = std::clamp(*selection + step, 0, int(items.size()) - 1);
        if (step != 0 && next != *selection)
        {
            *selection = next;
            changed = true;
        }
    }
    ImGui::EndDisabled();
    // An open list's own window is the last item now: its box is the one of the last frame.
    if (pl_UiFrameRecord* frame = pl_UiCurrentFrame())
    {
        // On a list's first frame there may be no earlier rectangle, and the one measured before
        // the lines is used.
        const auto last = frame->shown.find(id);
        frame->building[id] = open && last != frame->shown.end() ? last->second : box;
    }
    return changed && enabled;
}

// Returns true when the selection moved to another line. A double click is reported apart through
// activated, so on a line already selected the result is false while *activated is true.
bool List(int id, const std::vector<std::string>& lines, int* selection, float width, float height,
          float tabStop, bool* activated, bool enabled)
{
    if (activated) *activated = false;
    if (!Ready() || !selection) return false;
    bool changed = false;
    ImGui::BeginDisabled(!enabled);
    // A height of 0 or less takes what is left of the panel.
    const ImVec2 size(width, height > 0 ? height : ImGui::GetContentRegionAvail().y);
    if (ImGui::BeginListBox(("##list" + std::to_string(id)).c_str(), size))
    {
        for (int i = 0; i < int(lines.size()); ++i)
        {
            const std::string& line = lines[size_t(i)];
            // Only the first tab splits the line, and only with a positive tabStop: "name\t12"
            // with a stop of 100 puts "name" at x and "12" at x + 100.
            const size_t tab = tabStop > 0 ? line.find('\t') : std::string::npos;
            const std::string first =
                pl_Utf8FromCodePage(tab == std::string::npos ? line : line.substr(0, tab));
            ImGui::PushID(i);
            const float x = ImGui::GetCursorPosX();
            // The selectable carries a hidden label and the text is drawn over it, so the
            // highlight and the click area span the whole row, both columns included.
            if (ImGui::Selectable(("##line" + std::to_string(i)).c_str(), i == *selection,
                                  ImGuiSelectableFlags_AllowDoubleClick))
            {
                if (*selection != i) changed = true;
                *selection = i;
                // The second click of a double click reaches this branch because of
                // AllowDoubleClick; the selection is set already, so the caller can act on
                // *selection.
                if (activated && ImGui::IsMouseDoubleClicked(0)) *activated = true;
            }
            if (pl_UiFrameRecord* frame = pl_UiCurrentFrame())
            {
                // Read before the texts are drawn, as they would replace the row as the last item.
                const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
                frame->lines[{id, i}] = pl_UiRect{a.x, a.y, b.x - a.x, b.y - a.y};
            }
            ImGui::SameLine(x);
            ImGui::TextUnformatted(first.c_str());
            if (tab != std::string::npos)
            {
                ImGui::SameLine(x + tabStop);
                ImGui::TextUnformatted(pl_Utf8FromCodePage(line.substr(tab + 1)).c_str());
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    ImGui::EndDisabled();
    // After EndListBox the box as a whole is the last item again, so this records the list and not
    // its final line.
    Keep(id);
    return changed && enabled;
}

// ImGui edits a UTF-8 copy that is converted back on every frame, so the caller's string stays in
// the code page. With kEditEnter the result means that Enter was pressed, otherwise that the text
// changed; *text is updated in both cases.
bool Edit(int id, const char* label, std::string* text, unsigned flags, float width, bool* active, bool* left,
          size_t maxBytes)
{
    if (active) *active = false;
    if (left) *left = false;
    if (!Ready() || !text) return false;
    std::string utf8 = pl_Utf8FromCodePage(*text);
    ImGuiInputTextFlags f = 0;
    if (flags & kEditEnter) f |= ImGuiInputTextFlags_EnterReturnsTrue;
    if (flags & kEditNumeric) f |= ImGuiInputTextFlags_CharsDecimal;
    if (flags & kEditReadOnly) f |= ImGuiInputTextFlags_ReadOnly;
    f |= ImGuiInputTextFlags_AutoSelectAll;
    if (width > 0) ImGui::SetNextItemWidth(width);
    if (flags & kEditFocus) ImGui::SetKeyboardFocusHere();
    const bool result = ImGui::InputText(Label(label, id).c_str(), &utf8, f);
    std::string back = pl_CodePageFromUtf8(utf8);
    // The limit counts code page bytes, not UTF-8 ones, so an accented letter costs one. The cut
    // comes before the comparison: with a limit of 4, typing "e" after "abcd" is cut back to
    // "abcd" and is no change.
    if (back.size() > maxBytes) back.resize(maxBytes);
    const bool changed = back != *text;
    *text = std::move(back);
    // Both queries concern the last item, so they must stay directly behind InputText.
    if (active) *active = ImGui::IsItemActive();
    if (left) *left = ImGui::IsItemDeactivated();
    Keep(id);
    return (flags & kEditEnter) ? result : changed;
}

// Returns true while the handle is held. *dy is this frame's movement, not the total since the
// drag began, so the caller adds it up.
bool DragHandle(int id, bool enabled, int* dy, bool* began, bool* ended, pl_UiRect* rect)
{
    if (dy) *dy = 0;
    if (began) *began = false;
    if (ended) *ended = false;
    if (!Ready()) return false;
    ImGui::BeginDisabled(!enabled);
    ImGui::Button(("##drag" + std::to_string(id)).c_str(), ImVec2(7 * Scale(), 0));
    ImGui::EndDisabled();
    Keep(id);
    if (rect)
    {
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        *rect = pl_UiRect{a.x, a.y, b.x - a.x, b.y - a.y};
    }
    const bool held = enabled && ImGui::IsItemActive();
    if (began) *began = enabled && ImGui::IsItemActivated();
    // Not tied to enabled like the other two, so a handle disabled in the middle of a drag can
    // still report its end.
    if (ended) *ended = ImGui::IsItemDeactivated();
    // Upwards is positive: the mouse's y grows downwards, so moving up by 5 pixels gives a
    // MouseDelta.y of -5 and a dy of 5.
    if (held && dy) *dy = -int(ImGui::GetIO().MouseDelta.y);
    return held;
}

void TrackbarPanel(int id, const pl_UiRect& panel, int range, int tickStep, int position)
{
    pl_UiFrameRecord* frame = pl_UiCurrentFrame();
    if (!frame || panel.width <= 0 || panel.height <= 0) return;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float s = frame->scale;
    // The alpha bits are forced on so that a translucent theme does not let the windows beneath
    // show through.
    const ImU32 face = ImGui::GetColorU32(ImGuiCol_WindowBg) | IM_COL32_A_MASK;
    const ImU32 shadow = IM_COL32(128, 128, 128, 255), dark = IM_COL32(64, 64, 64, 255);
    const ImU32 light = IM_COL32(227, 227, 227, 255), white = IM_COL32(255, 255, 255, 255);
    const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
    const float x0 = panel.x, y0 = panel.y, x1 = panel.x + panel.width, y1 = panel.y + panel.height;
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y1), face);
    // The sunken edge: shadow above and left, light below and right, twice.
    const float e = std::max(1.0f, s);
    // The lower and right strips are drawn last and so own the corners they share with the other
    // two.
    auto edge = [&](float inset, ImU32 topLeft, ImU32 bottomRight)
    {
        const float a = x0 + inset, b = y0 + inset, c = x1 - inset, d = y1 - inset;
        draw->AddRectFilled(ImVec2(a, b), ImVec2(c, b + e), topLeft);
        draw->AddRectFilled(ImVec2(a, b), ImVec2(a + e, d), topLeft);
        draw->AddRectFilled(ImVec2(a, d - e), ImVec2(c, d), bottomRight);
        draw->AddRectFilled(ImVec2(c - e, b), ImVec2(c, d), bottomRight);
    };
    edge(0, shadow, white);
    // Inset by one edge width, directly inside the first ring; the content then starts at 2 * e.
    edge(e, dark, light);
    // The trackbar inside the edge: the channel down the left part, the ticks at the right, the
    // thumb across the channel pointing at the ticks.
    const float inX0 = x0 + 2 * e, inX1 = x1 - 2 * e, inY0 = y0 + 2 * e, inY1 = y1 - 2 * e;
    draw->PushClipRect(ImVec2(inX0, inY0), ImVec2(inX1, inY1), true);
    // Half the thumb plus a margin is kept free at both ends, so the thumb is not clipped at the
    // lowest or highest position.
    const float thumbHalf = 5 * s, top = inY0 + thumbHalf + 3 * s, bottom = inY1 - thumbHalf - 3 * s;
    const float channelX0 = inX0 + 3 * s, channelX1 = channelX0 + 4 * s;
    draw->AddRectFilled(ImVec2(channelX0, top), ImVec2(channelX1, bottom), white);
    draw->AddRect(ImVec2(channelX0, top), ImVec2(channelX1, bottom), shadow);
    // At least 1, as at() divides by it.
    const int span = std::max(range, 1);
    // Maps a position to a y coordinate, clamping it to the range: with top 10, bottom 110 and a
    // range of 100, position 25 lies at 35.
    auto at = [&](int p) { return top + (bottom - top) * float(std::clamp(p, 0, span)) / float(span); };
    const float tickX = inX1 - 4 * s;
    // The first tick and the last that fits are longer: a range of 100 with a step of 30 gives 0,
    // 30, 60 and 90, of which 0 and 90 are long. A step of 0 or less draws none; without that test
    // the loop would not end.
    for (int p = 0; tickStep > 0 && p <= span; p += tickStep)
        draw->AddLine(ImVec2(tickX, at(p)),
                      ImVec2(tickX + ((p == 0 || p + tickStep > span) ? 3 : 2) * s, at(p)), ink);
    const float ty = at(position);
    const float thumbX0 = inX0 + 1 * s, thumbX1 = tickX - 4 * s, tipX = tickX - 1 * s;
    // A rectangle with a point on its right side, listed clockwise from the top left; the tip is
    // at the height of the position.
    const ImVec2 thumb[5] = {ImVec2(thumbX0, ty - thumbHalf), ImVec2(thumbX1, ty - thumbHalf),
                             ImVec2(tipX, ty), ImVec2(thumbX1, ty + thumbHalf),
                             ImVec2(thumbX0, ty + thumbHalf)};
    draw->AddConvexPolyFilled(thumb, 5, ImGui::GetColorU32(ImGuiCol_Button) | IM_COL32_A_MASK);
    draw->AddPolyline(thumb, 5, ImGui::GetColorU32(ImGuiCol_Border) | IM_COL32_A_MASK, ImDrawFlags_Closed,
                      style.FrameBorderSize > 0 ? style.FrameBorderSize : 1.0f);
    draw->PopClipRect();
    frame->building[id] = panel;
    frame->lines[{id, 0}] = pl_UiRect{thumbX0, ty - thumbHalf, tipX - thumbX0, 2 * thumbHalf};
}

// A strip across the free space that returns true when double-clicked, with Ctrl held if needCtrl
// asks for it. The lines are painted straight into the draw list, so they do not disturb the item
// tests made before.
bool Gripper(int id, bool vertical, bool needCtrl)
{
    if (!Ready()) return false;
    const float s = Scale(), thickness = 8 * s;
    const ImVec2 space = ImGui::GetContentRegionAvail();
    // At least one pixel long, because ImGui does not accept an invisible button of zero size.
    const ImVec2 size =
        vertical ? ImVec2(thickness, std::max(space.y, 1.0f)) : ImVec2(std::max(space.x, 1.0f), thickness);
    // Taken before the button, which moves the cursor on.
    const ImVec2 a = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(("##gripper" + std::to_string(id)).c_str(), size);
    Keep(id);
    const bool hit =
        ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0) && (!needCtrl || ImGui::GetIO().KeyCtrl);
    // Two raised lines: light above (left of) dark, along the strip.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 light = IM_COL32(255, 255, 255, 255), dark = IM_COL32(128, 128, 128, 255);
    const float e = std::max(1.0f, s);
    for (int line = 0; line < 2; ++line)
    {
        // At scale 1 the lines start at 2 and 5, each a light and a dark pixel wide, which fits
        // the thickness of 8.
        const float at = (2 + 3 * line) * s;
        if (vertical)
        {
            draw->AddRectFilled(ImVec2(a.x + at, a.y + 2 * s), ImVec2(a.x + at + e, a.y + size.y - 2 * s),
                                light);
            draw->AddRectFilled(ImVec2(a.x + at + e, a.y + 2 * s),
                                ImVec2(a.x + at + 2 * e, a.y + size.y - 2 * s), dark);
        }
        else
        {
            draw->AddRectFilled(ImVec2(a.x + 2 * s, a.y + at), ImVec2(a.x + size.x - 2 * s, a.y + at + e),
                                light);
            draw->AddRectFilled(ImVec2(a.x + 2 * s, a.y + at + e),
                                ImVec2(a.x + size.x - 2 * s, a.y + at + 2 * e), dark);
        }
    }
    // What follows a vertical strip goes beside it without a gap; after a horizontal one it starts
    // on the next row.
    if (vertical) ImGui::SameLine(0, 0);
    return hit;
}

bool PanelHovered()
{
    return Ready() && ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows);
}

// Reads the current window, so it belongs between the panel's Begin and End and outside a child,
// whose own position would be used instead.
bool TitleDoubleClicked(bool needCtrl)
{
    if (!Ready()) return false;
    const ImVec2 a = ImGui::GetWindowPos();
    const ImVec2 b(a.x + ImGui::GetWindowWidth(), a.y + ImGui::GetFrameHeight());
    // The last argument turns off clipping to the current clip rectangle, which covers the content
    // and would leave out the title bar.
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows) && ImGui::IsMouseDoubleClicked(0) &&
           ImGui::IsMouseHoveringRect(a, b, false) && (!needCtrl || ImGui::GetIO().KeyCtrl);
}

// EndChild has to follow even when this returns false, as with Begin.
bool BeginChild(int id, float width, float height)
{
    if (!Ready()) return false;
    const bool shown = ImGui::BeginChild(ImGuiID(0x5C000000u ^ unsigned(id)), ImVec2(width, height), false,
                                         ImGuiWindowFlags_HorizontalScrollbar);
    // The child is the current window by now, so its position and size are read directly instead
    // of through Keep, which looks at the last item.
    const ImVec2 a = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    if (pl_UiFrameRecord* frame = pl_UiCurrentFrame())
        frame->building[id] = pl_UiRect{a.x, a.y, size.x, size.y};
    return shown;
}

void EndChild()
{
    if (Ready()) ImGui::EndChild();
}

// False when ImGui has no valid mouse position; *x and *y are then left as they were.
bool MousePosition(float* x, float* y)
{
    if (!Ready()) return false;
    const ImVec2 p = ImGui::GetIO().MousePos;
    if (!ImGui::IsMousePosValid(&p)) return false;
    if (x) *x = p.x;
    if (y) *y = p.y;
    return true;
}

void MoveMouse(float x, float y)
{
    pl_UiFrameRecord* frame = pl_UiCurrentFrame();
    if (!frame || !frame->window) return;
    // SDL takes whole pixels, so the record gets the same truncated values: 12.7 is stored as 12,
    // where the pointer really is.
    SDL_WarpMouseInWindow(frame->window, int(x), int(y));
    frame->mouseMoved = true;
    frame->mouseMoveX = float(int(x));
    frame->mouseMoveY = float(int(y));
}

// While captured, the window goes on receiving mouse events outside its area, as a drag needs. The
// call goes to SDL and not to ImGui, so it needs no frame; each capture has to be ended with
// false.
void CaptureMouse(bool on)
{
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void Text(const char* text, bool enabled)
{
    if (!Ready()) return;
    // Neither branch treats the text as a format string, so a percent sign in it is shown as it
    // is.
    const std::string t = pl_Utf8FromCodePage(text ? text : "");
    if (enabled)
        ImGui::TextUnformatted(t.c_str());
    else
        ImGui::TextDisabled("%s", t.c_str());
}

// An x of 0 continues right behind the previous item; another value is an offset from the panel's
// left side.
void SameLine(float x)
{
    if (Ready()) ImGui::SameLine(x);
}

void Separator()
{
    if (Ready()) ImGui::Separator();
}

void Spacing()
{
    if (Ready()) ImGui::Spacing();
}

// Unlike Begin and BeginChild, the tab calls need their EndTabs or EndTab only when they returned
// true.
bool BeginTabs(int id)
{
    return Ready() && ImGui::BeginTabBar(("##tabs" + std::to_string(id)).c_str());
}

bool Tab(int id, const char* label, bool select)
{
    if (!Ready()) return false;
    // The identifier is not part of the label here, so two tabs of one bar need different texts.
    // With select set, ImGui is asked to bring this tab to the front.
    const bool shown = ImGui::BeginTabItem(pl_Utf8FromCodePage(label ? label : "").c_str(), nullptr,
                                           select ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None);
    Keep(id);
    return shown;
}

void EndTab()
{
    if (Ready()) ImGui::EndTabItem();
}

void EndTabs()
{
    if (Ready()) ImGui::EndTabBar();
}

// Coordinates are relative to the panel, not to the screen.
void SetCursor(float x, float y)
{
    if (Ready()) ImGui::SetCursorPos(ImVec2(x, y));
}

float AvailableWidth()
{
    return Ready() ? ImGui::GetContentRegionAvail().x : 0.0f;
}

float AvailableHeight()
{
    return Ready() ? ImGui::GetContentRegionAvail().y : 0.0f;
}

// 1 outside a frame, so sizes multiplied by it remain usable.
float Scale()
{
    const pl_UiFrameRecord* frame = pl_UiCurrentFrame();
    return frame ? frame->scale : 1.0f;
}

float DisplayWidth()
{
    return Ready() ? ImGui::GetIO().DisplaySize.x : 0.0f;
}

float DisplayHeight()
{
    return Ready() ? ImGui::GetIO().DisplaySize.y : 0.0f;
}

// Enter is left to a text field being edited and to a drop-down list that was open when the frame
// began. The state at the start counts because the same key press may have closed the list since.
// A held key is not repeated.
bool EnterPressed()
{
    if (!Ready()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    return !io.WantTextInput && !pl_UiCurrentFrame()->popupAtStart &&
           (ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_Enter], false) ||
            ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_KeyPadEnter], false));
}

// Unlike EnterPressed this does not look at WantTextInput, so Escape also counts while a text
// field is being edited.
bool EscapePressed()
{
    if (!Ready()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    // Escape in an open drop-down list closes the list only.
    return !pl_UiCurrentFrame()->popupAtStart && ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_Escape], false);
}
} // namespace pl_ui
