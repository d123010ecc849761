// Controls.cpp - the input devices: set-up, the per-frame poll, injected keys and input events.
#include "app/Controls.h"

#include <cstring>

#include "app/PlugIns.h"
#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "scene/ScenePlayer.h"

// ---- vn_InputHost defaults: a window without a scene.

bool vn_InputHost::InputAllowed()
{
    return true;
}
bool vn_InputHost::Paused()
{
    return qk_ScenePlayer().Paused();
}
POINT vn_InputHost::LastMousePosition()
{
    return {};
}
bool vn_InputHost::PopupScene()
{
    const CPackage* package = qk_App().player.scenePackage;
    return package && (package->packageFlags & kPackagePopupFlag);
}
void vn_InputHost::ExitScene() {}
bool vn_InputHost::HasSceneEventCode(int)
{
    return false;
}
void vn_InputHost::SetIntVariable(const char*, int) {}
void vn_InputHost::FireSceneEvent(int) {}
CPlugIns* vn_InputHost::PlugIns()
{
    return nullptr;
}

namespace
{
// Read results after which a device is acquired again.
bool NeedsAcquire(HRESULT hr)
{
    return hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED;
}

bool IsButtonCode(DWORD offset, int first, int last)
{
    return offset >= DWORD(first) && offset <= DWORD(last);
}

// Buffer size, data format and cooperative level of the keyboard and the mouse; false (reported)
// at the first refusal.
bool SetUpDevice(IDirectInputDevice8A* device, const DIDATAFORMAT* format, HWND window, DWORD cooperation)
{
    DIPROPDWORD buffer;
    buffer.diph.dwSize = sizeof(DIPROPDWORD);
    buffer.diph.dwHow = DIPH_DEVICE;
    buffer.dwData = kInputBufferRecords;
    // Each step runs only if the one before it succeeded, so hr holds the first refusal when it is
    // reported.
    HRESULT hr = device->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph);
    if (SUCCEEDED(hr)) hr = device->SetDataFormat(format);
    if (SUCCEEDED(hr)) hr = device->SetCooperativeLevel(window, cooperation);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    return true;
}

// Carries the interface in and the created device out through the untyped pointer of EnumDevices.
// The device then belongs to m_Joystick.
struct JoystickSearch
{
    IDirectInput8A* directInput = nullptr;
    IDirectInputDevice8A* joystick = nullptr;
};

BOOL EnumJoystick(const DIDEVICEINSTANCEA* instance, void* ref)
{
    auto* search = static_cast<JoystickSearch*>(ref);
    // A controller that cannot be created is passed over for the next one; the first that can be
    // ends the search.
    if (FAILED(search->directInput->CreateDevice(instance->guidInstance, &search->joystick, nullptr)))
        return DIENUM_CONTINUE;
    return DIENUM_STOP;
}

struct AxisSettings
{
    IDirectInputDevice8A* joystick = nullptr;
    LONG minimum = 0;
    LONG maximum = 0;
    DWORD deadZone = 0;
    bool refused = false;
};

// Runs once per axis and addresses it by its own identifier, so range and dead zone are set axis
// by axis. The first refusal ends the enumeration.
BOOL EnumAxis(const DIDEVICEOBJECTINSTANCEA* object, void* ref)
{
    auto* settings = static_cast<AxisSettings*>(ref);
    if (!(object->dwType & DIDFT_AXIS)) return DIENUM_CONTINUE;
    DIPROPRANGE range;
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHow = DIPH_BYID;
    range.diph.dwObj = object->dwType;
    range.lMin = settings->minimum;
    range.lMax = settings->maximum;
    DIPROPDWORD dead;
    dead.diph.dwSize = sizeof(DIPROPDWORD);
    dead.diph.dwHow = DIPH_BYID;
    dead.diph.dwObj = object->dwType;
    dead.dwData = settings->deadZone;
    if (FAILED(settings->joystick->SetProperty(DIPROP_RANGE, &range.diph)) ||
        FAILED(settings->joystick->SetProperty(DIPROP_DEADZONE, &dead.diph)))
    {
        settings->refused = true;
        return DIENUM_STOP;
    }
    return DIENUM_CONTINUE;
}
} // namespace

CControls::CControls() = default;

CControls::~CControls()
{
    Shutdown();
}

// Keyboard and mouse are required, and a failure of either returns false. Whatever was created by
// then stays in the members until Shutdown releases it.
bool CControls::Initialize(HWND window, HINSTANCE instance)
{
    if (!window || !instance) return false;
    m_Window = window;
    m_Instance = instance;

    void* object = nullptr;
    HRESULT hr = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    m_DirectInput = static_cast<IDirectInput8A*>(object);

    hr = m_DirectInput->CreateDevice(GUID_SysKeyboard, &m_Keyboard, nullptr);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    if (!SetUpDevice(m_Keyboard, &c_dfDIKeyboard, window,
                     DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY))
        return false;

    hr = m_DirectInput->CreateDevice(GUID_SysMouse, &m_Mouse, nullptr);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    if (!SetUpDevice(m_Mouse, &c_dfDIMouse, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)) return false;

    JoystickSearch search{m_DirectInput, nullptr};
    hr = m_DirectInput->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoystick, &search, DIEDFL_ATTACHEDONLY);
    if (FAILED(hr)) VN_DXERR(hr);
    m_Joystick = search.joystick;
    // A missing joystick is no failure; the null pointer makes the later joystick calls do
    // nothing.
    if (!m_Joystick) return true;

    // The joystick's own settings: a refusal is reported and set-up goes on.
    DIPROPDWORD buffer;
    buffer.diph.dwSize = sizeof(DIPROPDWORD);
    buffer.diph.dwHow = DIPH_DEVICE;
    buffer.dwData = kInputBufferRecords;
    if (FAILED(hr = m_Joystick->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph))) VN_DXERR(hr);
    if (FAILED(hr = m_Joystick->SetDataFormat(&c_dfDIJoystick2))) VN_DXERR(hr);
    if (FAILED(hr = m_Joystick->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
        VN_DXERR(hr);
    // Relative axes from -1000 to 1000. DirectInput counts dead zones in ten-thousandths of the
    // travel, so 2500 ignores the inner 25 percent around the centre.
    SetJoystickAxes(-1000, 1000, 2500, false);

    DIDEVCAPS caps;
    if (FAILED(hr = m_Joystick->GetCapabilities(&caps))) VN_DXERR(hr);
    m_Joystick->Acquire();
    m_Joystick->Poll();
    if (SUCCEEDED(m_Joystick->GetDeviceState(sizeof m_JoystickState, &m_JoystickState)) && caps.dwAxes > 2 &&
        m_JoystickState.lRz == 33792)
        vn_LogMessage("Joystick has rudder.");
    return true;
}

void CControls::CursorPosition(int* x, int* y) const
{
    if (x) *x = m_CursorX;
    if (y) *y = m_CursorY;
}

// Hands out the state of the latest poll without asking the device. A buffer smaller than the
// whole state is refused, not partly filled.
bool CControls::CopyJoystickState(void* out, size_t bytes) const
{
    if (!m_Joystick || !out || bytes < sizeof m_JoystickState) return false;
    std::memcpy(out, &m_JoystickState, sizeof m_JoystickState);
    return true;
}

bool CControls::SetJoystickAxes(int minimum, int maximum, int deadZone, bool absolute)
{
    if (!m_Joystick) return false;
    DIPROPDWORD mode;
    mode.diph.dwSize = sizeof(DIPROPDWORD);
    mode.diph.dwHow = DIPH_DEVICE;
    mode.dwData = absolute ? DIPROPAXISMODE_ABS : DIPROPAXISMODE_REL;
    // The axis mode cannot change while the device is acquired; it is acquired again by the poll.
    m_Joystick->Unacquire();
    HRESULT hr = m_Joystick->SetProperty(DIPROP_AXISMODE, &mode.diph);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    AxisSettings settings{m_Joystick, minimum, maximum, DWORD(deadZone), false};
    hr = m_Joystick->EnumObjects(EnumAxis, &settings, DIDFT_AXIS);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    return true;
}

// A key that is down gives 128, not 1, so compare the result with 0. The range test guards the
// 256-entry table.
int CControls::IsKeyDown(int code) const
{
    if (code < 0 || code > 255) return 0;
    return m_KeyState[code] & 0x80;
}

bool CControls::Poll(vn_InputHost* playerWindow)
{
    if (!playerWindow || !playerWindow->InputAllowed()) return false;
    // Remembered so that keys injected between polls reach the same host.
    m_Host = playerWindow;
    const bool paused = playerWindow->Paused();
    // The three polls run one after another because they share m_Events; each uses up its records
    // before the next overwrites them. The return value reports the joystick alone.
    PollKeyboard(playerWindow, paused);
    PollMouse(playerWindow, paused);
    return PollJoystick(playerWindow, paused);
}

// count goes in as the room in m_Events and comes back as the records read. With flags of 0 those
// records also leave the device's buffer. A failure counts as no records, so the callers' loops
// simply don't run.
DWORD CControls::ReadBuffered(IDirectInputDevice8A* device)
{
    DWORD count = kInputBufferRecords;
    HRESULT hr = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), m_Events, &count, 0);
    return FAILED(hr) ? 0 : count;
}

void CControls::PollKeyboard(vn_InputHost* host, bool paused)
{
    if (!m_Keyboard) return;
    // Cleared first so that a failed read shows every key as up, not the keys of the last poll.
    std::memset(m_KeyState, 0, sizeof m_KeyState);
    HRESULT hr = m_Keyboard->GetDeviceState(sizeof m_KeyState, m_KeyState);
    // Merged in after the device read, which would overwrite them, and before the early return
    // below, so held keys stay down even while another program has the keyboard.
    if (m_ForcedKeys)
        for (int code = 0; code < 256; ++code)
            m_KeyState[code] |= m_ForcedKeys[code] & 0x80;
    if (NeedsAcquire(hr) && m_Keyboard->Acquire() == DIERR_OTHERAPPHASPRIO) return;
    // Read before the pause test on purpose: keys pressed during a pause are taken out of the
    // buffer and don't fire as events when play goes on.
    DWORD count = ReadBuffered(m_Keyboard);
    if (paused) return;
    for (DWORD i = 0; i < count; ++i)
        ReportInputEvent(host, (m_Events[i].dwData & 0x80) ? VN_INPUT_KEY_DOWN : VN_INPUT_KEY_UP,
                         int(m_Events[i].dwOfs & 0xFF));
}

void CControls::PollMouse(vn_InputHost* host, bool paused)
{
    if (!m_Mouse) return;
    m_MouseButtons = 0;
    DIMOUSESTATE state;
    HRESULT hr = m_Mouse->GetDeviceState(sizeof state, &state);
    if (NeedsAcquire(hr))
    {
        // Acquired again, the mouse reads in the next poll; refused, it reads as still.
        m_Mouse->Acquire();
        state = DIMOUSESTATE{};
    }
    else if (FAILED(hr))
        state = DIMOUSESTATE{};
    // Button 0 sets bit 1, button 1 bit 2 and button 2 bit 4, so the first and third together give
    // 5.
    for (int button = 0; button < 4; ++button)
        if (state.rgbButtons[button] & 0x80) m_MouseButtons |= uint8_t(1 << button);
    // While a button is held the cursor adds up the device's own movement, so a drag can run past
    // the window's edge. With no button down it returns to the window's last mouse position.
    if (m_MouseButtons)
    {
        m_CursorX += state.lX;
        m_CursorY += state.lY;
    }
    else
    {
        POINT position = host->LastMousePosition();
        m_CursorX = position.x;
        m_CursorY = position.y;
    }
    m_MouseDeltaX = state.lX;
    m_MouseDeltaY = state.lY;
    // Any movement closes a popup scene, and as this stands before the pause test it does so in a
    // paused one too.
    if ((state.lX || state.lY) && host->PopupScene()) host->ExitScene();
    if (paused) return;
    DWORD count = ReadBuffered(m_Mouse);
    for (DWORD i = 0; i < count; ++i)
        if (IsButtonCode(m_Events[i].dwOfs, kMouseButtonCodeFirst, kMouseButtonCodeLast))
            ReportInputEvent(host, (m_Events[i].dwData & 0x80) ? VN_INPUT_MOUSE_DOWN : VN_INPUT_MOUSE_UP,
                             int(m_Events[i].dwOfs));
}

bool CControls::PollJoystick(vn_InputHost* host, bool paused)
{
    if (!m_Joystick) return true;
    // Some controllers deliver data only when polled, so this must come before both the state and
    // the buffered records are read.
    HRESULT hr = m_Joystick->Poll();
    if (NeedsAcquire(hr))
    {
        HRESULT acquired = m_Joystick->Acquire();
        // Another program holds the joystick. That is no error, and the state of the last
        // successful poll remains.
        if (acquired == DIERR_OTHERAPPHASPRIO) return true;
        // A lost or unacquired device and an invalid parameter are left to the second Poll below;
        // any other failure counts as unplugged.
        if (FAILED(acquired) && !NeedsAcquire(acquired) && acquired != DIERR_INVALIDPARAM)
        {
            // The controller was unplugged: it is gone for this scene, as if none was attached.
            vn_LogMessage("The joystick was disconnected.");
            ReleaseJoystick();
            return true;
        }
        hr = m_Joystick->Poll();
        if (FAILED(hr))
        {
            VN_DXERR(hr);
            return false;
        }
    }
    // Cleared so that a failed read leaves a state at zero, not the last stick position.
    m_JoystickState = DIJOYSTATE2{};
    hr = m_Joystick->GetDeviceState(sizeof m_JoystickState, &m_JoystickState);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    if (paused) return true;
    DWORD count = ReadBuffered(m_Joystick);
    for (DWORD i = 0; i < count; ++i)
        if (IsButtonCode(m_Events[i].dwOfs, kJoystickButtonCodeFirst, kJoystickButtonCodeLast))
            ReportInputEvent(host,
                             (m_Events[i].dwData & 0x80) ? VN_INPUT_JOYSTICK_DOWN : VN_INPUT_JOYSTICK_UP,
                             int(m_Events[i].dwOfs));
    return true;
}

// The variables are set before the event fires, so the scene's handlers find the values of this
// very input. Plug-ins are told whether or not the scene handles the event. The host is null for
// keys injected before the first poll, and then nothing is reported.
void CControls::ReportInputEvent(vn_InputHost* host, int type, int code)
{
    if (!host) return;
    if (host->HasSceneEventCode(kSceneEventInput))
    {
        host->SetIntVariable("vInputType", type);
        host->SetIntVariable("vInputCode", code);
        host->FireSceneEvent(kSceneEventInput);
    }
    if (CPlugIns* plugIns = host->PlugIns()) plugIns->InputEvent(type, code);
}

// Returns 1 for a valid code and 0 otherwise. Without hold the key is down only until the next
// poll rebuilds m_KeyState; with hold it is entered in m_ForcedKeys, which each poll merges back
// in.
int CControls::InjectKeyDown(int code, bool hold)
{
    if (code < 0 || code > 255) return 0;
    m_KeyState[code] |= 0x80;
    const bool forced = m_ForcedKeys && (m_ForcedKeys[code] & 0x80);
    const bool paused = m_Host ? m_Host->Paused() : qk_ScenePlayer().Paused();
    // Holding a key that is already held reports nothing: two calls with hold for code 30 give one
    // key-down event.
    if (!paused && !(hold && forced)) ReportInputEvent(m_Host, VN_INPUT_KEY_DOWN, code);
    if (hold)
    {
        if (!m_ForcedKeys) m_ForcedKeys = std::make_unique<uint8_t[]>(256);
        m_ForcedKeys[code] |= 0x80;
    }
    return 1;
}

int CControls::InjectKeyUp(int code, bool hold)
{
    if (code < 0 || code > 255) return 0;
    // Without hold this lasts only until the next poll: a key still in m_ForcedKeys comes back
    // down there.
    m_KeyState[code] &= uint8_t(~0x80);
    const bool notForced = m_ForcedKeys && !(m_ForcedKeys[code] & 0x80);
    const bool paused = m_Host ? m_Host->Paused() : qk_ScenePlayer().Paused();
    if (!paused && !(hold && notForced)) ReportInputEvent(m_Host, VN_INPUT_KEY_UP, code);
    if (hold && m_ForcedKeys)
    {
        m_ForcedKeys[code] &= uint8_t(~0x80);
        bool any = false;
        for (int i = 0; i < 256 && !any; ++i)
            any = m_ForcedKeys[i] & 0x80;
        // The table is dropped with its last held key, so a null m_ForcedKeys means that no key is
        // held and polls skip the merge.
        if (!any) m_ForcedKeys.reset();
    }
    return 1;
}

// With the pointer null, PollJoystick reports success and CopyJoystickState refuses. The state is
// cleared as well, so no old stick position is left behind.
void CControls::ReleaseJoystick()
{
    if (!m_Joystick) return;
    m_Joystick->Unacquire();
    VN_SAFE_RELEASE(m_Joystick);
    m_JoystickState = DIJOYSTATE2{};
}

void CControls::Shutdown()
{
    // Makes a repeated call do nothing, as when the destructor follows an explicit Shutdown. Each
    // member is tested, so a set-up that stopped half way is cleaned up too.
    if (!m_DirectInput && !m_Keyboard && !m_Mouse && !m_Joystick && !m_ForcedKeys) return;
    vn_LogMessage("Cleaning up DirectInput");
    m_ForcedKeys.reset();
    // The devices go before the object: the last object stops SDL's joystick subsystem, which
    // must outlive the joystick it opened.
    for (IDirectInputDevice8A** device : {&m_Keyboard, &m_Mouse, &m_Joystick})
        if (*device)
        {
            (*device)->Unacquire();
            VN_SAFE_RELEASE(*device);
        }
    VN_SAFE_RELEASE(m_DirectInput);
    // The host is not owned here, only forgotten, so that a key injected later is not reported to
    // a window that may be gone.
    m_Host = nullptr;
}
