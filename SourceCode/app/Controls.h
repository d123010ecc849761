// Controls.h - the input devices: keyboard, mouse and one joystick through DirectInput, polled
// once per frame; every change of a key or a button becomes one input event for the scene's Lisp
// handler and the plug-ins.
//
// The player window is above this file in no way the compiler sees: it implements vn_InputHost,
// which carries what the poll and the reports need of it (its state, its last mouse position,
// its scene event table, the script variables and its plug-ins). The user-abort flag is the
// application's (qk_App().player.userAbort); this class sets it only through the pump and
// qk_CheckUserAbort.
#pragma once

#include <cstdint>
#include <memory>

#include "dinput/DInput.h"
#include "foundation/DeviceServices.h"
#include "win32/WinTypes.h"

class CPlugIns;

// Input event types handed to scripts and plug-ins.
enum vn_InputEventType : int
{
    VN_INPUT_KEY_DOWN = 0,
    VN_INPUT_KEY_UP = 1,
    VN_INPUT_MOUSE_DOWN = 2,
    VN_INPUT_MOUSE_UP = 3,
    VN_INPUT_JOYSTICK_DOWN = 4,
    VN_INPUT_JOYSTICK_UP = 5,
};

// Codes of the mouse and joystick events: the buttons' byte offsets in DirectInput's mouse
// state (12..19) and extended joystick state (48..79 for buttons 0..31).
constexpr int kMouseButtonCodeFirst = 12;
constexpr int kMouseButtonCodeLast = 19;
constexpr int kJoystickButtonCodeFirst = 48;
constexpr int kJoystickButtonCodeLast = 79;
// Scene event "InputEvent" in the player window's event table.
constexpr int kSceneEventInput = 35;
// Package header flag of a popup scene: the first mouse motion ends the player.
constexpr uint32_t kPackagePopupFlag = 0x4;
// Records kept per device between polls.
constexpr DWORD kInputBufferRecords = 56;

// What the input devices need of the player window. The defaults are a window without a scene:
// input allowed, the pause flag of the player seam, no mouse position, no popup, no handlers and
// no plug-ins.
class vn_InputHost
{
public:
    virtual ~vn_InputHost() = default;
    // False while input must not reach the scene: the main (or player) window is disabled by a
    // modal dialog, or the embedded host is inactive.
    virtual bool InputAllowed();
    // The pause flag of the application object.
    virtual bool Paused();
    // The position the player window last received with a mouse message (client pixels).
    virtual POINT LastMousePosition();
    // The scene package carries the popup flag.
    virtual bool PopupScene();
    // vn_ExitScene: ends the player.
    virtual void ExitScene();
    // The scene event has Lisp code in the player window's table.
    virtual bool HasSceneEventCode(int event);
    // CLispEvaluator::SetIntVariable.
    virtual void SetIntVariable(const char* name, int value);
    // CMainApplication::FireSceneEvent (no code, no object); the answer is not used here.
    virtual void FireSceneEvent(int event);
    // The player window's plug-ins, or null.
    virtual CPlugIns* PlugIns();
};

class CControls final : public vn_InputDevices
{
public:
    CControls();
    ~CControls() override;
    CControls(const CControls&) = delete;
    CControls& operator=(const CControls&) = delete;

    // Creates the keyboard, the mouse and the first game controller that can be created. False
    // when an argument is null or DirectInput, the keyboard or the mouse cannot be set up.
    bool Initialize(HWND window, HINSTANCE instance);
    // Reads the three devices and reports their changes; once per frame.
    bool Poll(vn_InputHost* playerWindow);
    // 0x80 when the key (0..255) is down in the key state, else 0.
    int IsKeyDown(int code) const override;
    // A key pressed or released as if the keyboard had reported it; hold keeps it down in every
    // poll until released with hold. 1, or 0 for a code outside 0..255.
    int InjectKeyDown(int code, bool hold) override;
    int InjectKeyUp(int code, bool hold) override;
    // The joystick's axis mode and every axis's range and dead zone (1/10,000 of the range).
    bool SetJoystickAxes(int minimum, int maximum, int deadZone, bool absolute);
    void Shutdown();

    // Where injected keys report to (the player window); the poll's argument also sets it.
    void SetInputHost(vn_InputHost* host) { m_Host = host; }
    // The plug-in API frees the forced keys at once, without events.
    void ReleaseForcedKeys() override { m_ForcedKeys.reset(); }
    void CursorPosition(int* x, int* y) const override;
    uint8_t MouseButtons() const override { return m_MouseButtons; }
    bool CopyJoystickState(void* out, size_t bytes) const override;
    bool SetJoystickProperties(int minimum, int maximum, int deadZone, bool absolute) override
    {
        return SetJoystickAxes(minimum, maximum, deadZone, absolute);
    }

    // Fields read directly by the player window, the plug-in API and the frame.
    HWND m_Window = nullptr;
    HINSTANCE m_Instance = nullptr;
    IDirectInput8A* m_DirectInput = nullptr;
    IDirectInputDevice8A* m_Keyboard = nullptr;
    IDirectInputDevice8A* m_Mouse = nullptr;
    IDirectInputDevice8A* m_Joystick = nullptr; // null without a game controller
    uint8_t m_HotKeyLatch = 0;
    int32_t m_MouseDeltaX = 0;
    int32_t m_MouseDeltaY = 0;
    int32_t m_CursorX = 0; // player-window client pixels
    int32_t m_CursorY = 0;
    uint8_t m_MouseButtons = 0; // bit 0 left, 1 right, 2 middle, 3 fourth
    uint8_t m_KeyState[256] = {};
    std::unique_ptr<uint8_t[]> m_ForcedKeys; // 256 bytes, bit 7 held by injection; or none
    DIDEVICEOBJECTDATA m_Events[kInputBufferRecords] = {};
    DIJOYSTATE2 m_JoystickState;

private:
    void PollKeyboard(vn_InputHost* host, bool paused);
    void PollMouse(vn_InputHost* host, bool paused);
    bool PollJoystick(vn_InputHost* host, bool paused);
    // The buffered records of a device into m_Events; their count (0 when the read failed).
    DWORD ReadBuffered(IDirectInputDevice8A* device);
    void ReportInputEvent(vn_InputHost* host, int type, int code);
    void ReleaseJoystick();

    vn_InputHost* m_Host = nullptr;
};
