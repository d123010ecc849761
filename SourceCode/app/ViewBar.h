// ViewBar.h - CViewBar, a sizing docking bar that hosts a form view, drawn with the UI port: the
// bar's gripper, then its inner frame, a child region over the rest of the bar that clips and
// scrolls what the view draws. The bar fills the space its frame (a panel) gives it and follows
// the frame's size; a double-click on the gripper floats it in a panel of its own (its caption,
// its floating size) and a double-click on that panel's title docks it again; with the game
// variables' "bars need Ctrl" both want Ctrl held.
#pragma once

#include <functional>
#include <memory>
#include <string>

// A view the bar hosts.
class vn_FormView
{
public:
    virtual ~vn_FormView() = default;
    // The inner frame's new client size in pixels (before the next Draw).
    virtual void OnSize(float width, float height)
    {
        (void)width;
        (void)height;
    }
    // The view's widgets, inside the inner frame.
    virtual void Draw() = 0;
};

struct vn_CreateContext;
// A view class: its name and how a view of it is made for a create context (null: it could not).
struct vn_ViewClass
{
    const char* name = "";
    std::function<std::unique_ptr<vn_FormView>(const vn_CreateContext&)> create;
};

// What the inner frame makes the view with.
struct vn_CreateContext
{
    const vn_ViewClass* viewClass = nullptr;
    void* document = nullptr;     // what the view shows (the view class knows its type)
    void* currentFrame = nullptr; // the frame the view belongs to
};

class CViewBar
{
public:
    // Docking styles: the side of the frame the bar is docked at (top and bottom: a horizontal
    // bar, its gripper down its left side; left and right: a vertical bar, the gripper along its
    // top).
    enum : unsigned
    {
        kAlignLeft = 0x1000,
        kAlignTop = 0x2000,
        kAlignRight = 0x4000,
        kAlignBottom = 0x8000,
    };

    CViewBar() = default;
    CViewBar(const CViewBar&) = delete;
    CViewBar& operator=(const CViewBar&) = delete;

    // Takes the create context when one is given, else makes the application's main window the
    // current frame; sets the view class; creates the bar with its caption, parent (the frame's
    // title), identifier and style. False when the view could not be made (no bar then).
    bool Create(const char* parent, const vn_ViewClass& viewClass, const vn_CreateContext* context,
                const char* title, unsigned style, int id);
    // Each frame inside the frame's panel: the bar over the space left there (or, floating, in its
    // own panel).
    void Draw();

    bool Created() const { return m_view != nullptr; }
    bool Floating() const { return m_floating; }
    void SetFloating(bool floating) { m_floating = floating; }
    int Id() const { return m_id; }
    const std::string& Parent() const { return m_parent; }
    const std::string& Title() const { return m_title; }
    const vn_CreateContext& Context() const { return m_context; }
    vn_FormView* View() const { return m_view.get(); }
    // The inner frame's last client size.
    float ClientWidth() const { return m_clientWidth; }
    float ClientHeight() const { return m_clientHeight; }
    // The sizes docked along a side (horizontal), docked at a side (vertical) and floating.
    float horzWidth = 275, horzHeight = 200, vertWidth = 275, vertHeight = 200, floatWidth = 275,
          floatHeight = 200;

private:
    bool OnCreate();
    void OnSize(float width, float height);
    void Client();
    bool GripperAtLeft() const { return (m_style & (kAlignTop | kAlignBottom)) != 0; }

    vn_CreateContext m_context;
    std::unique_ptr<vn_FormView> m_view;
    std::string m_title, m_parent;
    unsigned m_style = 0;
    int m_id = 0;
    bool m_floating = false;
    float m_clientWidth = -1, m_clientHeight = -1;
};
