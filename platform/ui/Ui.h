// Ui.h - the user-interface port: dialogs drawn inside an SDL window through that window's render
// device, in the frame (so they work in full screen and headless, where the pixels are read back).
//
// One pl_UiWindow per SDL window that shows dialogs. Each frame: BeginFrame, the views call the
// widget functions below (texts in Windows-1252, converted for the backend), EndFrame, and Render
// between the device's BeginScene and EndScene. The SDL events of the window reach the UI as the
// pump fetches them; while the UI wants the mouse or the keyboard those events are taken from the
// queue, so the player window (its messages and DirectInput) sees neither.
//
// Controls carry the dialog's control identifiers; each drawn control's rectangle is kept by
// identifier for the last frame (pl_UiControlRect), so tests can click and type at a control.
// No accessibility and no input method editor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct IDirect3DDevice9;
union SDL_Event;

class pl_UiWindow
{
public:
    // The UI of window, drawn through device (which may be set later); dpiScale scales the font
    // and the spacing. Null when the UI cannot start (logged).
    static std::unique_ptr<pl_UiWindow> Create(SDL_Window* window, IDirect3DDevice9* device, float dpiScale);
    virtual ~pl_UiWindow() = default;

    // A new or reset device: the font atlas texture is made again on the next Render.
    virtual void SetDevice(IDirect3DDevice9* device) = 0;
    virtual SDL_Window* Window() const = 0;
    // Starts a frame of seconds since the last one (the controls' rectangles of the last frame
    // stay readable until EndFrame); EndFrame closes it; Render draws it through the device.
    virtual void BeginFrame(float seconds) = 0;
    virtual void EndFrame() = 0;
    virtual bool Render() = 0;
    // What the UI wanted at the end of the last frame.
    virtual bool WantsMouse() const = 0;
    virtual bool WantsKeyboard() const = 0;
    virtual bool WantsTextInput() const = 0;
    // Feeds one event of this window (the event filter does it for the pump's events).
    virtual void ProcessEvent(const SDL_Event& event) = 0;
    // Draw commands of the last Render (tests and the benchmark).
    virtual int LastDrawCalls() const = 0;
    // The desktop asked to close the window (its close box, Alt+F4, a quit request).
    virtual bool CloseRequested() const = 0;
    // Raises the window above the desktop's others and, at the next frame, the panel of that
    // title (null: none) above the window's other panels: the application's activation brings a
    // floating panel, then its window, to the front.
    virtual void BringToFront(const char* panelTitle) = 0;
    // Idle: nothing of the UI is shown, so typed text and the wheel are not kept for it (they
    // would pile up between frames and reach the next edit); the mouse and keys are still followed.
    virtual void SetIdle(bool idle) = 0;
    // The keyboard moves between the controls (arrows, Space, Escape) in every frame, not only
    // under a modal dialog: for a window whose whole content is the UI (the launcher).
    virtual void SetKeyboardNavigation(bool on) = 0;
};

// Rectangle of a control in window pixels.
struct pl_UiRect
{
    float x = 0, y = 0, width = 0, height = 0;
    float CentreX() const { return x + width * 0.5f; }
    float CentreY() const { return y + height * 0.5f; }
};
// The rectangle of the control drawn last frame under id in window's UI; false when none was.
bool pl_UiControlRect(const pl_UiWindow* window, int id, pl_UiRect* rect);
// The rectangle of line (from 0) of the list under id, drawn last frame.
bool pl_UiLineRect(const pl_UiWindow* window, int id, int line, pl_UiRect* rect);

// Windows-1252 text as UTF-8 and back (characters the code page lacks become '?').
std::string pl_Utf8FromCodePage(const std::string& text);
std::string pl_CodePageFromUtf8(const std::string& text);

// A file chooser's state, kept between frames: the folder shown, the name typed or picked.
struct pl_UiFileChooser
{
    std::string title, filter; // the panel's title, the filter's description
    std::string extension;     // the files listed (without the dot; empty: every file)
    std::string folder;        // empty: the current folder
    std::string name;
    bool save = false; // a save chooser asks before replacing a file; an open one needs the file
    // The chooser's own.
    std::vector<std::string> lines;
    int folders = 0, selection = -1;
    bool filled = false;
};

// Widgets of the current frame (the window whose BeginFrame ran last). Texts are Windows-1252.
namespace pl_ui
{
enum PanelFlags : unsigned
{
    kPanelFixed = 1,      // neither moved nor resized by the user
    kPanelNoTitle = 2,    // no title bar (a dialog filling its own window)
    kPanelModal = 4,      // the rest of the window ignores the mouse while it is shown
    kPanelAutoSize = 8,   // sized to its contents
    kPanelFirstPlace = 16 // x, y, width, height only the first time (then the user's)
};
// A dialog panel at x, y of width x height pixels (0: to the contents); open: its close box
// clears it (null: none). False when the panel is collapsed; End is called either way.
bool Begin(const char* title, float x, float y, float width, float height, unsigned flags, bool* open);
void End();
// Brings the named panel to the front.
void FocusPanel(const char* title);
bool Button(int id, const char* label, bool enabled = true, float width = 0);
bool Radio(int id, const char* label, bool checked, bool enabled = true);
// True when the user changed *value.
bool Check(int id, const char* label, bool* value, bool enabled = true);
// A drop-down list; true when the user picked another entry (in *selection). A click or Space
// opens it (its lines' rectangles are kept as the lines of id); over it the wheel, and with the
// keyboard on it Up and Down, step the entry without opening it; Alt+Down opens it.
bool Combo(int id, const char* label, const std::vector<std::string>& items, int* selection,
           bool enabled = true, float width = 0);
// A list box of lines (a tab in a line starts a column at tabStop pixels); true when the user
// selected a line; *activated when it was double-clicked. height 0: to the remaining space.
bool List(int id, const std::vector<std::string>& lines, int* selection, float width, float height,
          float tabStop = 0, bool* activated = nullptr, bool enabled = true);
enum EditFlags : unsigned
{
    kEditEnter = 1,    // Enter ends the edit: the call returns true then
    kEditNumeric = 2,  // decimal characters only
    kEditReadOnly = 4, // shown, not editable
    kEditFocus = 8,    // takes the keyboard focus this frame
};
// A one-line edit; true when Enter ended it (kEditEnter) or, without that flag, when the text
// changed. *active: the edit has the keyboard; *left: it lost the keyboard this frame.
bool Edit(int id, const char* label, std::string* text, unsigned flags = 0, float width = 0,
          bool* active = nullptr, bool* left = nullptr, size_t maxBytes = 255);
// A drag handle (a thin bar beside a numeric field): true while the left button holds it; *dy
// the upward motion in pixels since the last frame, *began on the press, *ended on the release;
// *rect the handle's rectangle in window pixels.
bool DragHandle(int id, bool enabled, int* dy, bool* began, bool* ended, pl_UiRect* rect = nullptr);
// The floating panel of a drag: a borderless rectangle (window pixels) with a sunken edge, drawn
// above every panel of the window and taking no input, holding a vertical trackbar over
// 0..range (0 at the top) with a tick every tickStep and its thumb at position (held inside the
// range). The panel's rectangle is kept under id, the thumb's as line 0 of id.
void TrackbarPanel(int id, const pl_UiRect& panel, int range, int tickStep, int position);
// The mouse in the current window: false when it is outside (or no frame is being built).
bool MousePosition(float* x, float* y);
// Moves the mouse cursor to x, y of the current window; the UI sees it there from the next frame.
void MoveMouse(float x, float y);
// Keeps the mouse's events coming to the window being used (the one with the keyboard focus)
// while a button is held beyond it (on), or lets them go (off). The desktop may refuse it (no
// desktop): a drag then stops at the window's edge.
void CaptureMouse(bool on);
// A docking bar's gripper: a strip of two raised lines across the top of the space left (down
// its left side when vertical, the next widget then beside it), its rectangle kept under id. True when it was
// double-clicked, with Ctrl held when needCtrl.
bool Gripper(int id, bool vertical, bool needCtrl);
// The mouse is over the panel being drawn (or over one of its child regions).
bool PanelHovered();
// The title bar of the panel being drawn was double-clicked (with Ctrl held when needCtrl).
bool TitleDoubleClicked(bool needCtrl);
// A child region of width x height pixels (0: the space left) that clips what is drawn in it
// and scrolls what is larger; its rectangle kept under id. EndChild is called either way.
bool BeginChild(int id, float width, float height);
void EndChild();
void Text(const char* text, bool enabled = true);
void SameLine(float x = 0);
void Separator();
void Spacing();
// Tabs: a bar, then one Tab per page (true: that page shows; draw it, then EndTab).
bool BeginTabs(int id);
bool Tab(int id, const char* label, bool select = false);
void EndTab();
void EndTabs();
// The next widget's place inside the panel (pixels from the panel's top-left).
void SetCursor(float x, float y);
// The space left in the panel.
float AvailableWidth();
float AvailableHeight();
// The DPI factor of the current window, and its size in pixels.
float Scale();
float DisplayWidth();
float DisplayHeight();
// The file chooser, modal: 1 (the path in *chosen), 2 (cancelled) or 0 while it is open.
int FileChooser(pl_UiFileChooser& chooser, std::string* chosen);
// The frame's Enter and Escape presses (not taken by an edit or an open drop-down list).
bool EnterPressed();
bool EscapePressed();
} // namespace pl_ui
