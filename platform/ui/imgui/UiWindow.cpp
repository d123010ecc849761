// UiWindow.cpp - one Dear ImGui context per SDL window: its font (DejaVu Sans with the glyphs of
// Windows-1252, scaled by DPI), its input from the window's SDL events, its frames, and the event
// filter that hands the pump's events to the UI and holds back from the player those the UI takes.
//
// The input is taken from the events alone (not from SDL's global mouse and keyboard state), so a
// window without a display, driven by pushed events, behaves as one with a user; and the UI never
// captures the mouse on its own, which stays the player window's business (only a view's drag asks
// for it, pl_ui::CaptureMouse).
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <mutex>

#include "ui/imgui/UiBackend.h"
#include "win32/Debug.h"
#include "win32/WindowEvents.h"

namespace
{
// DejaVu Sans of fonts-dejavu-core; ImGui's built-in font (ASCII only) when it is missing.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Pixels of the font at 96 dots per inch: the size of a dialog font on the desktop.
constexpr float kFontPixels = 14.0f;

// Latin-1 and the characters of Windows-1252's 0x80..0x9F.
const ImWchar kCodePageGlyphs[] = {0x0020, 0x00FF, 0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x0178, 0x017D,
                                   0x017E, 0x0192, 0x0192, 0x02C6, 0x02C6, 0x02DC, 0x02DC, 0x2013, 0x2014,
                                   0x2018, 0x201A, 0x201C, 0x201E, 0x2020, 0x2022, 0x2026, 0x2026, 0x2030,
                                   0x2030, 0x2039, 0x203A, 0x20AC, 0x20AC, 0x2122, 0x2122, 0};

class ImGuiWindow;
std::mutex g_registryMutex;
std::vector<ImGuiWindow*> g_windows;
SDL_EventFilter g_previousFilter = nullptr;
void* g_previousData = nullptr;
pl_UiFrameRecord* g_currentFrame = nullptr;

int SDLCALL Filter(void* data, SDL_Event* event);

Uint32 WindowIdOf(const SDL_Event& e)
{
    switch (e.type)
    {
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    default: return 0;
    }
}

class ImGuiWindow final : public pl_UiWindow
{
public:
    ImGuiWindow(SDL_Window* window, float scale) : m_window(window), m_thread(SDL_ThreadID())
    {
        m_frame.scale = scale > 0.25f ? scale : 1.0f;
        m_frame.window = window;
        m_frame.context = ImGui::CreateContext();
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_frame.context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr; // panels are placed by the views, nothing is written to disk
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        io.BackendPlatformName = "vantrel_sdl_events";
        io.BackendRendererName = "vantrel_d3d9";
        const int keys[ImGuiKey_COUNT] = {
            SDL_SCANCODE_TAB,   SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,    SDL_SCANCODE_UP,
            SDL_SCANCODE_DOWN,  SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_HOME,
            SDL_SCANCODE_END,   SDL_SCANCODE_INSERT, SDL_SCANCODE_DELETE,   SDL_SCANCODE_BACKSPACE,
            SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE,   SDL_SCANCODE_KP_ENTER,
            SDL_SCANCODE_A,     SDL_SCANCODE_C,      SDL_SCANCODE_V,        SDL_SCANCODE_X,
            SDL_SCANCODE_Y,     SDL_SCANCODE_Z};
        std::copy(std::begin(keys), std::end(keys), io.KeyMap);
        ImGui::StyleColorsLight();
        ImGuiStyle& style = ImGui::GetStyle();
        style.WindowRounding = 0.0f;
        style.FrameBorderSize = 1.0f;
        style.ScaleAllSizes(m_frame.scale);
        FILE* font = fopen(kFontPath, "rb");
        if (font)
        {
            fclose(font);
            ImFontConfig config;
            config.OversampleH = 1; // crisp at dialog sizes, and a small atlas
            io.Fonts->AddFontFromFileTTF(kFontPath, kFontPixels * m_frame.scale, &config, kCodePageGlyphs);
        }
        else
        {
            pl_LogOnce("ui:font", "UI: %s is missing; the dialogs use the built-in font", kFontPath);
            ImFontConfig config;
            config.SizePixels = 13.0f * m_frame.scale;
            io.Fonts->AddFontDefault(&config);
        }
        io.Fonts->Build();
        ImGui::SetCurrentContext(previous);
    }

    ~ImGuiWindow() override
    {
        {
            std::lock_guard lock(g_registryMutex);
            g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), this), g_windows.end());
            if (g_windows.empty()) SDL_SetEventFilter(g_previousFilter, g_previousData);
        }
        if (g_currentFrame == &m_frame) g_currentFrame = nullptr;
        m_renderer.ReleaseAtlas();
        ImGui::DestroyContext(m_frame.context);
    }

    void Register()
    {
        std::lock_guard lock(g_registryMutex);
        if (g_windows.empty())
        {
            SDL_EventFilter current = nullptr;
            void* data = nullptr;
            if (SDL_GetEventFilter(&current, &data) && current != Filter)
            {
                g_previousFilter = current;
                g_previousData = data;
            }
            SDL_SetEventFilter(Filter, nullptr);
        }
        g_windows.push_back(this);
    }

    void SetDevice(IDirect3DDevice9* device) override { m_renderer.SetDevice(device); }
    SDL_Window* Window() const override { return m_window; }

    void BeginFrame(float seconds) override
    {
        ImGui::SetCurrentContext(m_frame.context);
        g_currentFrame = &m_frame;
        ImGuiIO& io = ImGui::GetIO();
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        io.DisplaySize = ImVec2(float(std::max(w, 1)), float(std::max(h, 1)));
        io.DeltaTime = std::max(seconds, 1.0f / 10000.0f);
        io.MousePos = m_mouseInside ? ImVec2(m_mouseX, m_mouseY) : ImVec2(-FLT_MAX, -FLT_MAX);
        // A press and a release inside one frame still count as a click.
        for (int b = 0; b < 5; ++b)
        {
            io.MouseDown[b] = m_mouseDown[b] || m_mousePressed[b];
            m_mousePressed[b] = false;
        }
        for (int k = 0; k < 512; ++k)
        {
            io.KeysDown[k] = m_keyDown[k] || m_keyPressed[k];
            m_keyPressed[k] = false;
        }
        io.KeyCtrl = m_keyDown[SDL_SCANCODE_LCTRL] || m_keyDown[SDL_SCANCODE_RCTRL];
        io.KeyShift = m_keyDown[SDL_SCANCODE_LSHIFT] || m_keyDown[SDL_SCANCODE_RSHIFT];
        io.KeyAlt = m_keyDown[SDL_SCANCODE_LALT] || m_keyDown[SDL_SCANCODE_RALT];
        io.KeySuper = m_keyDown[SDL_SCANCODE_LGUI] || m_keyDown[SDL_SCANCODE_RGUI];
        // The keyboard moves between the controls (arrows, Space to press, Escape to close a
        // list) where the UI has the whole keyboard: in a modal dialog and in a window of the UI
        // alone. Elsewhere the keys stay the player's.
        if (m_navigation || m_frame.modal)
            io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        else
            io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
        m_frame.popupAtStart = pl_UiAnyPopupOpen();
        // Enter picks the marked line of an open list, as Space does.
        std::fill(std::begin(io.NavInputs), std::end(io.NavInputs), 0.0f);
        if (m_frame.popupAtStart && (io.KeysDown[SDL_SCANCODE_RETURN] || io.KeysDown[SDL_SCANCODE_KP_ENTER]))
            io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
        ImGui::NewFrame();
        if (!m_frontPanel.empty())
        {
            ImGui::SetWindowFocus(m_frontPanel.c_str());
            m_frontPanel.clear();
        }
        m_frame.modal = false;
        m_frame.building.clear();
        m_frame.lines.clear();
    }

    void EndFrame() override
    {
        ImGui::SetCurrentContext(m_frame.context);
        ImGui::Render();
        const ImGuiIO& io = ImGui::GetIO();
        m_wantMouse = io.WantCaptureMouse || m_frame.modal;
        m_wantKeyboard = io.WantCaptureKeyboard || m_frame.modal;
        m_wantText = io.WantTextInput;
        // A moved cursor: the next frame sees it where it was put, whenever the desktop's own
        // motion event for it comes.
        if (m_frame.mouseMoved)
        {
            m_mouseX = m_frame.mouseMoveX;
            m_mouseY = m_frame.mouseMoveY;
            m_mouseInside = true;
            m_frame.mouseMoved = false;
        }
        m_frame.shown.swap(m_frame.building);
        m_frame.building.clear();
        m_frame.shownLines.swap(m_frame.lines);
        m_frame.lines.clear();
        m_rendered = true;
        if (g_currentFrame == &m_frame) g_currentFrame = nullptr;
    }

    bool Render() override
    {
        if (!m_rendered) return false;
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_frame.context);
        const bool ok = m_renderer.Draw(ImGui::GetDrawData());
        ImGui::SetCurrentContext(previous);
        return ok;
    }

    bool WantsMouse() const override { return m_wantMouse; }
    bool WantsKeyboard() const override { return m_wantKeyboard; }
    bool WantsTextInput() const override { return m_wantText; }
    int LastDrawCalls() const override { return m_renderer.DrawCalls(); }
    bool CloseRequested() const override { return m_closeRequested; }
    void SetIdle(bool idle) override { m_idle = idle; }
    void SetKeyboardNavigation(bool on) override { m_navigation = on; }
    void BringToFront(const char* panelTitle) override
    {
        if (panelTitle && panelTitle[0]) m_frontPanel = pl_Utf8FromCodePage(panelTitle);
        SDL_RaiseWindow(m_window);
    }

    void ProcessEvent(const SDL_Event& e) override
    {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_frame.context);
        ImGuiIO& io = ImGui::GetIO();
        switch (e.type)
        {
        case SDL_MOUSEMOTION:
            m_mouseX = float(e.motion.x);
            m_mouseY = float(e.motion.y);
            m_mouseInside = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                          : e.button.button == SDL_BUTTON_RIGHT  ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
            m_mouseX = float(e.button.x);
            m_mouseY = float(e.button.y);
            m_mouseInside = true;
            if (b >= 0)
            {
                m_mouseDown[b] = e.type == SDL_MOUSEBUTTONDOWN;
                if (m_mouseDown[b]) m_mousePressed[b] = true;
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            if (m_idle) break;
            io.MouseWheel += float(e.wheel.y);
            io.MouseWheelH += float(e.wheel.x);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const int code = int(e.key.keysym.scancode);
            if (code >= 0 && code < 512)
            {
                m_keyDown[code] = e.type == SDL_KEYDOWN;
                if (m_keyDown[code]) m_keyPressed[code] = true;
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (!m_idle) io.AddInputCharactersUTF8(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) m_mouseInside = false;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_closeRequested = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            {
                // Keys held when the focus went stay down otherwise.
                std::fill(std::begin(m_keyDown), std::end(m_keyDown), false);
                io.AddFocusEvent(false);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) io.AddFocusEvent(true);
            break;
        default: break;
        }
        ImGui::SetCurrentContext(previous);
    }

    // True when the player should not see the event: the UI has the mouse or the keyboard.
    bool Takes(const SDL_Event& e) const
    {
        switch (e.type)
        {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: return m_wantMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: return m_wantKeyboard;
        default: return false;
        }
    }

    Uint32 Id() const { return SDL_GetWindowID(m_window); }
    SDL_threadID Thread() const { return m_thread; }
    const pl_UiFrameRecord& Frame() const { return m_frame; }

private:
    SDL_Window* m_window;
    SDL_threadID m_thread;
    pl_UiFrameRecord m_frame;
    pl_UiRenderer m_renderer;
    float m_mouseX = 0, m_mouseY = 0;
    bool m_mouseInside = false;
    bool m_mouseDown[5] = {}, m_mousePressed[5] = {};
    bool m_keyDown[512] = {}, m_keyPressed[512] = {};
    bool m_wantMouse = false, m_wantKeyboard = false, m_wantText = false;
    bool m_rendered = false;
    bool m_closeRequested = false;
    bool m_idle = false;
    bool m_navigation = false;
    std::string m_frontPanel; // focused at the next frame (UTF-8)
};

int SDLCALL Filter(void*, SDL_Event* event)
{
    if (g_previousFilter && !g_previousFilter(g_previousData, event)) return 0;
    const Uint32 id = WindowIdOf(*event);
    if (!id) return 1;
    // The UI's state belongs to the thread that made it (SDL's video thread); events pushed by
    // other threads pass untouched.
    for (ImGuiWindow* w : g_windows)
        if (w->Id() == id && w->Thread() == SDL_ThreadID())
        {
            const bool taken = w->Takes(*event);
            w->ProcessEvent(*event);
            return taken ? 0 : 1;
        }
    return 1;
}
} // namespace

std::unique_ptr<pl_UiWindow> pl_UiWindow::Create(SDL_Window* window, IDirect3DDevice9* device, float dpiScale)
{
    if (!window)
    {
        pl_Log("UI: no window to draw dialogs in");
        return nullptr;
    }
    auto ui = std::make_unique<ImGuiWindow>(window, dpiScale);
    ui->SetDevice(device);
    ui->Register();
    return ui;
}

pl_UiFrameRecord* pl_UiCurrentFrame()
{
    return g_currentFrame;
}

bool pl_UiControlRect(const pl_UiWindow* window, int id, pl_UiRect* rect)
{
    const auto* w = dynamic_cast<const ImGuiWindow*>(window);
    if (!w) return false;
    const auto found = w->Frame().shown.find(id);
    if (found == w->Frame().shown.end()) return false;
    if (rect) *rect = found->second;
    return true;
}

bool pl_UiLineRect(const pl_UiWindow* window, int id, int line, pl_UiRect* rect)
{
    const auto* w = dynamic_cast<const ImGuiWindow*>(window);
    if (!w) return false;
    const auto found = w->Frame().shownLines.find({id, line});
    if (found == w->Frame().shownLines.end()) return false;
    if (rect) *rect = found->second;
    return true;
}

std::string pl_Utf8FromCodePage(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
    {
        uint32_t u = pl_UnicodeFromCodePage(c);
        if (!u) u = '?';
        if (u < 0x80)
            out += char(u);
        else if (u < 0x800)
        {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        }
        else
        {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string pl_CodePageFromUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const char* p = text.c_str();
    while (*p)
    {
        const int c = pl_CodePageFromUnicode(pl_NextCodePoint(p));
        out += c ? char(c) : '?';
    }
    return out;
}
