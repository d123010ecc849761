// DirectInput.cpp - the DirectInput object and its keyboard, mouse and joystick devices over the
// SDL event queue (see DInput.h).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "DInput.h"
#include "win32/Debug.h"

// The identifiers below are compared by value, both here and by callers, so no digit may change.
// CreateDevice matches the mouse and keyboard ones, EnumObjects hands out the axis, button and hat
// ones, and DirectInput8Create accepts this interface identifier alone.
const GUID IID_IDirectInput8A = {
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_XAxis = {0xA36D02E0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_YAxis = {0xA36D02E1, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_ZAxis = {0xA36D02E2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RxAxis = {0xA36D02F4, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RyAxis = {0xA36D02F5, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RzAxis = {0xA36D02E3, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Slider = {0xA36D02E4, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Button = {0xA36D02F0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_POV = {0xA36D02F2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The object table pointer of these formats is null. SetDataFormat recognises a format by the
// address of one of these constants and does not inspect its contents, while the data size given
// here is what GetDeviceState checks the caller's buffer against.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 0x2, 256, 256, nullptr};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), 16, 0x2, sizeof(DIMOUSESTATE), 7, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), 16, 0x2, sizeof(DIMOUSESTATE2), 11, nullptr};
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), 16, 0x1, sizeof(DIJOYSTATE2), 164, nullptr};

namespace
{
constexpr HRESULT DIERR_NOTBUFFERED = HRESULT(0x80040207u);
constexpr HRESULT DIERR_UNPLUGGED = HRESULT(0x80040209u);
// Marks the instance GUIDs made here for joysticks ("JS" in Data2); Data1 is SDL's instance id.
constexpr uint16_t kJoystickMark = 0x4A53;
// A joystick's objects: six axes and two sliders, four hats, 128 buttons.
constexpr int kAxisSlots = 8;
// Hats and buttons follow the axes in DIJOYSTATE2: eight axis slots of 4 bytes fill offsets 0 to
// 31, four hats fill 32 to 47, and the buttons start at 48. The offsets written in EnumObjects,
// OnJoystickEvent and AddAxis depend on this layout.
constexpr int kHatSlots = 4;
constexpr int kButtonSlots = 128;
// SDL's axis span: a half range of 32767 steps each side of the centre.
constexpr double kSdlHalfRange = 32767.0;
// A wheel notch in DirectInput's units.
constexpr LONG kWheelDelta = 120;

// Set once in the Device constructor; the device's methods branch on it, since one class serves
// the three sorts of device.
enum class Kind
{
    Keyboard,
    Mouse,
    Joystick
};

class Device;

// What every device reads: the keys down, the focus of windows, the live devices. The SDL event
// watch runs on whichever thread queues an event, so everything here is under one lock.
struct Layer
{
    // Recursive, so a thread that already holds the lock can come back through Watch if an SDL
    // call it makes under the lock queues an event.
    std::recursive_mutex mutex;
    // Live DirectInput objects. The first one starts SDL's subsystems and the event watch, and the
    // destructor of the last one stops both.
    int objects = 0;
    bool watching = false;
    Uint32 initialised = 0; // the SDL subsystems started for the objects
    // Indexed by DIK code, 0x80 for down and 0 for up. Watch keeps it current whether or not a
    // keyboard device is acquired, and all keyboard devices share it.
    BYTE keys[256] = {};
    std::unordered_set<Uint32> unfocused; // windows known to have lost the focus
    // Plain pointers without a reference. CreateDevice adds a device and the device's destructor
    // removes it, so an entry stays valid for as long as the lock is held.
    std::vector<Device*> devices;
    // Numbers the buffered records of all devices in one series, so a caller can put records from
    // the keyboard and the mouse in their common order.
    DWORD sequence = 0;
};

Layer& TheLayer()
{
    static Layer* layer = new Layer; // outlives static destructors that release devices
    return *layer;
}

int SDLCALL Watch(void*, SDL_Event* event);

// Turns SDL's hat bits into hundredths of a degree, clockwise from up: right and down together
// give 135 degrees, so 13500. Combinations that are no direction, such as left with right, which
// HatPov can build from a pad's separate buttons, fall to the default and read as centred.
DWORD DirectionToPov(Uint8 hat)
{
    switch (hat)
    {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return DIJOFS_POV_CENTRED;
    }
}

// The state slot of each game-controller axis (LEFTX, LEFTY, RIGHTX, RIGHTY, TRIGGERLEFT,
// TRIGGERRIGHT): the sticks on X/Y and RX/RY, the triggers on Z and RZ.
constexpr int kControllerAxisSlot[SDL_CONTROLLER_AXIS_MAX] = {0, 1, 3, 4, 2, 5};

// The button number of a game-controller button; -1 for the pad's directions (they are hat 0).
int ControllerButtonIndex(int button)
{
    // The four directions are numbers 11 to 14 in SDL, so the buttons after them move down by four
    // to close the gap: 15 becomes 11, while 10 stays 10. ButtonCount and ButtonDown rely on this
    // numbering having no holes.
    if (button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return -1;
    if (button > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return button - 4;
    return button;
}

// The DirectInput mouse button of an SDL button: left, right, middle, then the side buttons.
int MouseButtonIndex(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // SDL counts from 1, so its side buttons 4 and 5 become 3 and 4. Button 8 gives 7, the last
    // index of the eight-entry button array; anything above gives -1, which callers must test
    // before indexing.
    default: return button <= 8 ? button - 1 : -1;
    }
}

// How one joystick axis is presented to the caller. SetProperty keeps minimum below maximum and
// the other two at 10000 or less; Scale depends on both rules.
struct AxisSetting
{
    LONG minimum = 0;
    LONG maximum = 65535;
    DWORD deadZone = 0;       // 1/10,000 of the half range
    DWORD saturation = 10000; // 1/10,000 of the half range
};

// One input device. Watch feeds it events, which OnEvent turns into buffered records and
// accumulated mouse motion; GetDeviceState and GetDeviceData read the two forms independently, so
// using one does not use up the other. A caller sets a data format first, then acquires, then
// reads. Losing the focus or the joystick ends the acquisition, and the next read reports it.
class Device final : public VN_Counted<IDirectInputDevice8A>
{
public:
    // The joystick index is SDL's current device index and matters just for opening. Afterwards
    // the device goes by the instance id, which stays the same when other joysticks come and go.
    // Callers must check Opened, since a failed open leaves both handles null.
    Device(Kind kind, int joystickIndex) : m_kind(kind)
    {
        if (kind != Kind::Joystick) return;
        // A device SDL has a mapping for is opened as a game controller, which gives it a fixed
        // layout of axes and buttons. The joystick handle then belongs to the controller and must
        // not be closed separately.
        if (SDL_IsGameController(joystickIndex)) m_controller = SDL_GameControllerOpen(joystickIndex);
        m_joystick =
            m_controller ? SDL_GameControllerGetJoystick(m_controller) : SDL_JoystickOpen(joystickIndex);
        if (m_joystick) m_instance = SDL_JoystickInstanceID(m_joystick);
        std::fill(std::begin(m_lastRead), std::end(m_lastRead), 0);
    }
    ~Device() override
    {
        Layer& layer = TheLayer();
        {
            // Leaving the list comes first and under the lock, so that Watch on another thread
            // cannot call into a device whose SDL handles are being closed. For a device that was
            // never listed the erase does nothing.
            std::lock_guard lock(layer.mutex);
            std::erase(layer.devices, this);
        }
        // Closing the controller also gives up the joystick obtained from it, hence the either-or.
        if (m_controller)
            SDL_GameControllerClose(m_controller);
        else if (m_joystick)
            SDL_JoystickClose(m_joystick);
    }
    bool Opened() const { return m_kind != Kind::Joystick || m_joystick; }

    HRESULT GetCapabilities(DIDEVCAPS* caps) override
    {
        // The caller fills in dwSize beforehand, and a structure of another size is refused before
        // anything is written to it.
        if (!caps || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
        std::lock_guard lock(TheLayer().mutex);
        *caps = DIDEVCAPS{};
        // Set by the removal event in OnEvent and not cleared again: a joystick plugged back in
        // gets a new instance id and needs a new device.
        caps->dwFlags = m_unplugged ? 0 : DIDC_ATTACHED;
        switch (m_kind)
        {
        case Kind::Keyboard:
            caps->dwDevType = DI8DEVTYPE_KEYBOARD;
            caps->dwButtons = 128;
            break;
        case Kind::Mouse:
            caps->dwDevType = DI8DEVTYPE_MOUSE;
            caps->dwAxes = 3;
            caps->dwButtons = 5;
            break;
        case Kind::Joystick:
            caps->dwDevType = m_controller ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
            caps->dwAxes = AxisCount();
            caps->dwButtons = ButtonCount();
            caps->dwPOVs = HatCount();
            break;
        }
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags) override
    {
        if (!callback) return DIERR_INVALIDPARAM;
        // The low byte of the flags holds the object types asked for; zero, DIDFT_ALL, lets
        // everything through.
        const DWORD want = flags & 0xFF;
        // Returns false when the callback asks to stop. A filtered object returns true, so the
        // loops below carry on past it. The layer's lock is not held here, so the callback does
        // not keep Watch waiting.
        auto offer = [&](const GUID& type, DWORD offset, DWORD objectType, int instance, const char* name)
        {
            if (want != DIDFT_ALL && !(want & objectType)) return true;
            DIDEVICEOBJECTINSTANCEA object;
            object.guidType = type;
            object.dwOfs = offset;
            // The identifier packs the type bits with the instance number, and AxisOf unpacks it
            // when a property is addressed by identifier. An absolute axis in slot 3 gives 0x302:
            // type 2 in the low byte, instance 3 above it.
            object.dwType = objectType | DIDFT_MAKEINSTANCE(DWORD(instance));
            SDL_snprintf(object.tszName, sizeof object.tszName, "%s", name);
            return callback(&object, ref) != DIENUM_STOP;
        };
        // Indexed by axis slot, in the order of the fields in DIJOYSTATE2; the mouse uses the
        // first three. Types, names and state offsets stay in step through this order.
        static const GUID* const axisTypes[kAxisSlots] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,
                                                          &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis,
                                                          &GUID_Slider, &GUID_Slider};
        static const char* const axisNames[kAxisSlots] = {"X Axis",     "Y Axis",     "Z Axis", "X Rotation",
                                                          "Y Rotation", "Z Rotation", "Slider", "Slider"};
        switch (m_kind)
        {
        case Kind::Keyboard:
            // Code 0 means no key. Codes without an SDL scancode are skipped, since no event could
            // ever report them.
            for (int code = 1; code < 256; ++code)
                if (pl_ScancodeFromDIK(BYTE(code)) &&
                    !offer(GUID_Button, DWORD(code), DIDFT_PSHBUTTON, code, "Key"))
                    return DI_OK;
            return DI_OK;
        case Kind::Mouse:
            // The three mouse axes lie at offsets 0, 4 and 8, the same offsets OnEvent puts into
            // the buffered records.
            for (int axis = 0; axis < 3; ++axis)
                if (!offer(*axisTypes[axis], DWORD(axis * 4), DIDFT_RELAXIS, axis, axisNames[axis]))
                    return DI_OK;
            for (int button = 0; button < 5; ++button)
                if (!offer(GUID_Button, DIMOFS_BUTTON0 + DWORD(button), DIDFT_PSHBUTTON, button, "Button"))
                    return DI_OK;
            return DI_OK;
        case Kind::Joystick:
            // Slots 6 and 7 come out at offsets 24 and 28, where the two sliders lie, so the one
            // formula covers axes and sliders alike.
            for (int axis = 0; axis < AxisCount(); ++axis)
                if (!offer(*axisTypes[axis], DWORD(axis * 4), DIDFT_ABSAXIS, axis, axisNames[axis]))
                    return DI_OK;
            for (int hat = 0; hat < HatCount(); ++hat)
                if (!offer(GUID_POV, DWORD(32 + hat * 4), DIDFT_POV, hat, "Hat Switch")) return DI_OK;
            for (int button = 0; button < ButtonCount(); ++button)
                if (!offer(GUID_Button, DIJOFS_BUTTON0 + DWORD(button), DIDFT_PSHBUTTON, button, "Button"))
                    return DI_OK;
            return DI_OK;
        }
        return DI_OK;
    }

    HRESULT GetProperty(DIPROPID property, DIPROPHEADER* header) override
    {
        if (!header) return DIERR_INVALIDPARAM;
        std::lock_guard lock(TheLayer().mutex);
        // The header's dwSize says which structure really surrounds it, so it is checked before
        // each cast. Buffer size and axis mode belong to the whole device and are answered before
        // an axis is looked up.
        if (property == DIPROP_BUFFERSIZE && header->dwSize == sizeof(DIPROPDWORD))
        {
            reinterpret_cast<DIPROPDWORD*>(header)->dwData = m_bufferSize;
            return DI_OK;
        }
        if (property == DIPROP_AXISMODE && header->dwSize == sizeof(DIPROPDWORD))
        {
            reinterpret_cast<DIPROPDWORD*>(header)->dwData =
                m_relative ? DIPROPAXISMODE_REL : DIPROPAXISMODE_ABS;
            return DI_OK;
        }
        // From here on one axis has to be named. A keyboard, a mouse, or a header addressing the
        // whole device gives -1 and ends with DIERR_OBJECTNOTFOUND.
        int slot = AxisOf(*header);
        if (slot < 0) return DIERR_OBJECTNOTFOUND;
        if (property == DIPROP_RANGE && header->dwSize == sizeof(DIPROPRANGE))
        {
            auto* range = reinterpret_cast<DIPROPRANGE*>(header);
            range->lMin = m_axes[slot].minimum;
            range->lMax = m_axes[slot].maximum;
            return DI_OK;
        }
        if (property == DIPROP_DEADZONE && header->dwSize == sizeof(DIPROPDWORD))
        {
            reinterpret_cast<DIPROPDWORD*>(header)->dwData = m_axes[slot].deadZone;
            return DI_OK;
        }
        return DIERR_UNSUPPORTED;
    }

    HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) override
    {
        if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
        std::lock_guard lock(TheLayer().mutex);
        if (property == DIPROP_BUFFERSIZE)
        {
            if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE)
                return DIERR_INVALIDPARAM;
            // The size is fixed while acquired, since Add compares the live queue against it.
            // Zero, the initial value, turns buffering off: Add then drops everything and
            // GetDeviceData answers DIERR_NOTBUFFERED.
            if (m_acquired) return DIERR_ACQUIRED;
            m_bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            return DI_OK;
        }
        if (m_kind != Kind::Joystick)
        {
            pl_LogOnce("DirectInput.SetProperty", "DirectInput: property %u is not supported on this device",
                       unsigned(property));
            return DIERR_UNSUPPORTED;
        }
        if (property == DIPROP_AXISMODE)
        {
            if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE)
                return DIERR_INVALIDPARAM;
            // Switching the mode in mid-acquisition would mix positions and differences in one
            // stream of records, so the caller must unacquire first. Range, dead zone and
            // saturation have no such check and act from the next value scaled.
            if (m_acquired) return DIERR_ACQUIRED;
            DWORD mode = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            if (mode > DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
            m_relative = mode == DIPROPAXISMODE_REL;
            return DI_OK;
        }
        if (property != DIPROP_RANGE && property != DIPROP_DEADZONE && property != DIPROP_SATURATION)
        {
            pl_LogOnce("DirectInput.SetPropertyJoystick",
                       "DirectInput: joystick property %u is not supported", unsigned(property));
            return DIERR_UNSUPPORTED;
        }
        // One axis (by offset or identifier) or, for the device, every axis.
        int first = 0;
        // For a joystick without axes this is -1, so a request for the whole device passes the
        // checks, changes nothing and succeeds.
        int last = AxisCount() - 1;
        if (header->dwHow != DIPH_DEVICE)
        {
            first = last = AxisOf(*header);
            if (first < 0) return DIERR_OBJECTNOTFOUND;
        }
        else if (header->dwObj != 0)
            return DIERR_INVALIDPARAM;
        if (property == DIPROP_RANGE)
        {
            if (header->dwSize != sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
            const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
            // An empty or reversed range is refused here, so Scale can count on a half range above
            // zero.
            if (range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
            for (int slot = first; slot <= last; ++slot)
            {
                m_axes[slot].minimum = range->lMin;
                m_axes[slot].maximum = range->lMax;
            }
            return DI_OK;
        }
        if (header->dwSize != sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
        DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        if (value > 10000) return DIERR_INVALIDPARAM;
        // The conditional picks the field itself, not its value, so the assignment writes to
        // whichever of the two the property names.
        for (int slot = first; slot <= last; ++slot)
            (property == DIPROP_DEADZONE ? m_axes[slot].deadZone : m_axes[slot].saturation) = value;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        Layer& layer = TheLayer();
        std::lock_guard lock(layer.mutex);
        // The order of the checks decides which error a caller sees: a missing data format comes
        // first, then an unplugged joystick, then a repeated call, which is harmless, and last the
        // focus.
        if (!m_format) return DIERR_INVALIDPARAM;
        if (m_unplugged) return DIERR_UNPLUGGED;
        if (m_acquired) return DI_NOEFFECT;
        // A window counts as focused until a focus-lost event for it has been seen. Without a
        // known window, with id 0, the foreground rule is not applied.
        if ((m_cooperation & DISCL_FOREGROUND) && m_windowId && layer.unfocused.count(m_windowId))
            return DIERR_OTHERAPPHASPRIO;
        // A fresh acquisition forgets the earlier loss, the old records and the motion gathered
        // before, so the first reads do not deliver stale input.
        m_acquired = true;
        m_lost = false;
        m_buffer.clear();
        m_overflow = false;
        m_motion = {};
        // Relative reads need a starting point: with the present positions stored here, the first
        // GetDeviceState gives the movement since this call and not the distance from zero.
        if (m_kind == Kind::Joystick)
            for (int slot = 0; slot < kAxisSlots; ++slot)
                m_lastRead[slot] = ScaledAxis(slot);
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        std::lock_guard lock(TheLayer().mutex);
        // After a loss the device already counts as not acquired, so this returns DI_NOEFFECT and
        // leaves the pending DIERR_INPUTLOST for the next read.
        if (!m_acquired) return DI_NOEFFECT;
        m_acquired = false;
        m_buffer.clear();
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, void* data) override
    {
        Layer& layer = TheLayer();
        std::lock_guard lock(layer.mutex);
        // The size must equal that of the chosen format, and the copies below rely on it: 256
        // bytes for the keyboard, and no more than the local state structure for the mouse and
        // joystick.
        if (!data || !m_format || size != m_format->dwDataSize) return DIERR_INVALIDPARAM;
        if (HRESULT hr = ReadReady(); hr != DI_OK) return hr;
        switch (m_kind)
        {
        case Kind::Keyboard: std::memcpy(data, layer.keys, 256); break;
        case Kind::Mouse:
        {
            DIMOUSESTATE2 state;
            state.lX = m_motion.x;
            state.lY = m_motion.y;
            state.lZ = m_motion.z;
            std::memcpy(state.rgbButtons, m_mouseButtons, sizeof state.rgbButtons);
            // Copies as many bytes as the format asks for. DIMOUSESTATE is the front part of
            // DIMOUSESTATE2 with four buttons in place of eight, so the shorter copy suits it.
            std::memcpy(data, &state, size);
            // Motion is what has gathered since the last state read, so reading it starts the
            // count again. Two moves of 3 and 4 give 7 once, then 0. Buttons are levels and stay.
            m_motion = {};
            break;
        }
        case Kind::Joystick:
        {
            DIJOYSTATE2 state;
            LONG* axes = &state.lX; // lX..lRz and the two sliders lie one after the other
            // Positions come straight from SDL here, not from the events seen, so they are as
            // fresh as SDL's last joystick update; Poll forces one.
            for (int slot = 0; slot < kAxisSlots; ++slot)
            {
                LONG value = slot < AxisCount() ? ScaledAxis(slot) : 0;
                // In relative mode the caller gets the change since the previous read: 30000
                // followed by 30500 shows 500. The position is stored in absolute mode too, so the
                // reference stays current in both.
                LONG shown = m_relative ? value - m_lastRead[slot] : value;
                m_lastRead[slot] = value;
                if (slot < 6)
                    axes[slot] = shown;
                else
                    state.rglSlider[slot - 6] = shown;
            }
            // Hats the device lacks must read as centred. A zero would mean up.
            for (int hat = 0; hat < kHatSlots; ++hat)
                state.rgdwPOV[hat] = hat < HatCount() ? HatPov(hat) : DIJOFS_POV_CENTRED;
            for (int button = 0; button < ButtonCount(); ++button)
                state.rgbButtons[button] = ButtonDown(button) ? 0x80 : 0;
            std::memcpy(data, &state, size);
            break;
        }
        }
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* inOut, DWORD flags) override
    {
        std::lock_guard lock(TheLayer().mutex);
        if (!inOut || recordSize != sizeof(DIDEVICEOBJECTDATA) || (flags & ~DIGDD_PEEK))
            return DIERR_INVALIDPARAM;
        if (m_bufferSize == 0) return DIERR_NOTBUFFERED;
        if (HRESULT hr = ReadReady(); hr != DI_OK)
        {
            *inOut = 0;
            return hr;
        }
        // On entry the count is the room in the caller's array, on return the number of records
        // handled. With five queued and room for three, three are copied and removed, and two wait
        // for the next call.
        DWORD count = DWORD(std::min<size_t>(*inOut, m_buffer.size()));
        // A null array copies nothing, yet the records still count and, unless peeking, are still
        // removed. A caller can thus flush the buffer or, with DIGDD_PEEK, learn how much is
        // waiting.
        if (records)
            for (DWORD i = 0; i < count; ++i)
                records[i] = m_buffer[i];
        if (!(flags & DIGDD_PEEK)) m_buffer.erase(m_buffer.begin(), m_buffer.begin() + count);
        *inOut = count;
        // DI_BUFFEROVERFLOW is a success code: the records returned are good, but later ones were
        // dropped. Peeking leaves the mark standing, so the next real read reports it again.
        HRESULT result = m_overflow ? DI_BUFFEROVERFLOW : DI_OK;
        if (!(flags & DIGDD_PEEK)) m_overflow = false;
        return result;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (!format) return DIERR_INVALIDPARAM;
        std::lock_guard lock(TheLayer().mutex);
        if (m_acquired) return DIERR_ACQUIRED;
        // Formats are matched by address, so a caller's own copy of a standard format is refused
        // even when its contents are equal. It also makes it sound to keep just the pointer,
        // because these constants live as long as the program.
        const bool fits = (m_kind == Kind::Keyboard && format == &c_dfDIKeyboard) ||
                          (m_kind == Kind::Mouse && (format == &c_dfDIMouse || format == &c_dfDIMouse2)) ||
                          (m_kind == Kind::Joystick && format == &c_dfDIJoystick2);
        if (!fits)
        {
            pl_LogOnce("DirectInput.SetDataFormat",
                       "DirectInput: only the standard data formats are supported");
            return DIERR_INVALIDPARAM;
        }
        m_format = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        const bool exclusive = flags & DISCL_EXCLUSIVE, shared = flags & DISCL_NONEXCLUSIVE;
        const bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
        // Exactly one flag of each pair is required: both or neither makes the two booleans equal
        // and is refused.
        if (exclusive == shared || foreground == background) return DIERR_INVALIDPARAM;
        if (foreground && !window) return DIERR_INVALIDPARAM;
        std::lock_guard lock(TheLayer().mutex);
        if (m_acquired) return DIERR_ACQUIRED;
        // The flags are stored whole, but DISCL_FOREGROUND is the one that Acquire and OnEvent
        // look at afterwards.
        m_cooperation = flags;
        m_windowId = 0;
        // The window handle is taken to be an SDL window pointer. Its id is what window events
        // carry, so that is what is kept; while video is not started the id stays 0 and focus
        // events do not match.
        if (window && SDL_WasInit(SDL_INIT_VIDEO))
            m_windowId = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(window));
        return DI_OK;
    }

    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) override
    {
        if (!instance || instance->dwSize != sizeof(DIDEVICEINSTANCEA)) return DIERR_INVALIDPARAM;
        *instance = DIDEVICEINSTANCEA{};
        switch (m_kind)
        {
        case Kind::Keyboard:
            instance->guidInstance = instance->guidProduct = GUID_SysKeyboard;
            instance->dwDevType = DI8DEVTYPE_KEYBOARD;
            SDL_snprintf(instance->tszInstanceName, MAX_PATH, "Keyboard");
            break;
        case Kind::Mouse:
            instance->guidInstance = instance->guidProduct = GUID_SysMouse;
            instance->dwDevType = DI8DEVTYPE_MOUSE;
            SDL_snprintf(instance->tszInstanceName, MAX_PATH, "Mouse");
            break;
        case Kind::Joystick:
            // CreateDevice looks at Data1 and Data2 alone, so this identifier opens the same
            // joystick as the one EnumDevices gives, although that one also fills Data4.
            instance->guidInstance = {Uint32(m_instance), kJoystickMark, 0, {}};
            instance->dwDevType = m_controller ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
            SDL_snprintf(instance->tszInstanceName, MAX_PATH, "%s",
                         m_joystick && SDL_JoystickName(m_joystick) ? SDL_JoystickName(m_joystick)
                                                                    : "Joystick");
            break;
        }
        SDL_snprintf(instance->tszProductName, MAX_PATH, "%s", instance->tszInstanceName);
        return DI_OK;
    }

    HRESULT Poll() override
    {
        {
            std::lock_guard lock(TheLayer().mutex);
            if (HRESULT hr = ReadReady(); hr != DI_OK) return hr;
            // Keyboard and mouse state arrives through events alone, so there is nothing to fetch
            // for them.
            if (m_kind != Kind::Joystick) return DI_NOEFFECT;
        }
        // Outside the lock: the update queues the joystick's events, which the watch takes.
        SDL_JoystickUpdate();
        // Checked a second time because the update may have delivered the removal of this very
        // joystick; the caller then learns of the loss at once.
        std::lock_guard lock(TheLayer().mutex);
        return ReadReady();
    }

    // Under the layer's lock: one queued event.
    void OnEvent(const SDL_Event& event)
    {
        switch (event.type)
        {
        case SDL_WINDOWEVENT:
            // Background devices, and devices tied to another window, keep their acquisition.
            // Records still waiting are thrown away, so nothing typed before the loss turns up
            // after acquiring again.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (m_cooperation & DISCL_FOREGROUND) &&
                event.window.windowID == m_windowId && m_acquired)
            {
                m_acquired = false;
                m_lost = true;
                m_buffer.clear();
            }
            return;
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMOVED:
            // SDL's joystick and controller removal events both carry the instance id in the same
            // place, so one field serves for both. A controller may cause both events; the second
            // finds the device no longer acquired and does not mark the loss again.
            if (m_kind == Kind::Joystick && event.jdevice.which == m_instance)
            {
                m_unplugged = true;
                if (m_acquired) m_lost = true;
                m_acquired = false;
            }
            return;
        default: break;
        }
        // Focus and removal had to be handled above this line, as they concern the device's
        // standing. Everything below is input, which is dropped while not acquired.
        if (!m_acquired) return;
        const DWORD time = event.common.timestamp;
        switch (m_kind)
        {
        case Kind::Keyboard:
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            {
                BYTE code = pl_DIKFromScancode(event.key.keysym.scancode);
                // Watch has already filtered out repeats and unchanged keys, so each event
                // arriving here is a true change and makes one record.
                if (code) Add(code, event.type == SDL_KEYDOWN ? 0x80 : 0, time);
            }
            return;
        case Kind::Mouse:
            // SDL also invents mouse events from touches and marks them with this id; they are
            // left out, both for motion here and for buttons below.
            if (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID)
            {
                m_motion.x += event.motion.xrel;
                m_motion.y += event.motion.yrel;
                // A record is made for each axis that moved. Negative steps keep their bit pattern
                // in the unsigned field, so -3 is stored as 0xFFFFFFFD and reads as -3 again once
                // cast to a signed type.
                if (event.motion.xrel) Add(0, DWORD(event.motion.xrel), time);
                if (event.motion.yrel) Add(4, DWORD(event.motion.yrel), time);
            }
            else if (event.type == SDL_MOUSEWHEEL && event.wheel.y)
            {
                // A flipped wheel reports the opposite sign, and the factor turns it back: y of -2
                // on a flipped wheel gives -2 * 120 * -1 = 240.
                LONG z =
                    event.wheel.y * kWheelDelta * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
                m_motion.z += z;
                Add(8, DWORD(z), time);
            }
            else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                     event.button.which != SDL_TOUCH_MOUSEID)
            {
                int button = MouseButtonIndex(event.button.button);
                if (button < 0) return;
                BYTE value = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
                // A button already in this state makes no record. The comparison is right from the
                // first event after acquiring because TrackMouseButton keeps the array current in
                // between.
                if (m_mouseButtons[button] == value) return;
                m_mouseButtons[button] = value;
                Add(DIMOFS_BUTTON0 + DWORD(button), value, time);
            }
            return;
        case Kind::Joystick: OnJoystickEvent(event, time); return;
        }
    }

    // Under the layer's lock: mouse buttons follow the events also while not acquired, so a
    // button held across an acquisition reads as held.
    void TrackMouseButton(const SDL_Event& event)
    {
        // While acquired this steps aside and leaves the array to OnEvent. Updating it here first,
        // Watch's order of calls, would make OnEvent see no change and lose the record.
        if (m_kind != Kind::Mouse || m_acquired) return;
        if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return;
        int button = MouseButtonIndex(event.button.button);
        if (button >= 0) m_mouseButtons[button] = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
    }

private:
    struct Motion
    {
        LONG x = 0, y = 0, z = 0;
    };

    // Whether the device may be read now: a lost device says so once, then reads as not acquired.
    HRESULT ReadReady()
    {
        // The mark is cleared by whichever of GetDeviceState, GetDeviceData or Poll comes first.
        // That one gets DIERR_INPUTLOST, later ones DIERR_NOTACQUIRED until Acquire succeeds.
        if (m_lost)
        {
            m_lost = false;
            return DIERR_INPUTLOST;
        }
        return m_acquired ? DI_OK : DIERR_NOTACQUIRED;
    }

    // Queues one record; offset is the object's place in the device's state structure. Callers
    // hold the layer's lock, which guards both the queue and the shared sequence number.
    void Add(DWORD offset, DWORD data, DWORD time)
    {
        if (m_bufferSize == 0) return;
        DIDEVICEOBJECTDATA record;
        record.dwOfs = offset;
        record.dwData = data;
        record.dwTimeStamp = time;
        // The number is taken before the check for room, so dropped records leave a gap in the
        // sequence.
        record.dwSequence = ++TheLayer().sequence;
        // A full buffer keeps its records and drops the new one, as DirectInput does.
        if (m_buffer.size() >= m_bufferSize)
        {
            m_overflow = true;
            return;
        }
        m_buffer.push_back(record);
    }

    void OnJoystickEvent(const SDL_Event& event, DWORD time)
    {
        // A controller's own events stand for its joystick's; the raw ones are left aside.
        switch (event.type)
        {
        case SDL_JOYAXISMOTION:
            // A raw joystick's axis number is used directly as its slot. Axes beyond the eighth
            // have no place in the state and are ignored, which also keeps the index into the
            // settings in bounds.
            if (m_controller || event.jaxis.which != m_instance || event.jaxis.axis >= kAxisSlots) return;
            AddAxis(event.jaxis.axis, event.jaxis.value, time);
            return;
        case SDL_CONTROLLERAXISMOTION:
            if (!m_controller || event.caxis.which != m_instance ||
                event.caxis.axis >= SDL_CONTROLLER_AXIS_MAX)
                return;
            AddAxis(kControllerAxisSlot[event.caxis.axis], event.caxis.value, time);
            return;
        case SDL_JOYHATMOTION:
            if (m_controller || event.jhat.which != m_instance || event.jhat.hat >= kHatSlots) return;
            Add(32 + DWORD(event.jhat.hat) * 4, DirectionToPov(event.jhat.value), time);
            return;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (m_controller || event.jbutton.which != m_instance || event.jbutton.button >= kButtonSlots)
                return;
            Add(DIJOFS_BUTTON0 + event.jbutton.button, event.type == SDL_JOYBUTTONDOWN ? 0x80 : 0, time);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        {
            if (!m_controller || event.cbutton.which != m_instance) return;
            int button = ControllerButtonIndex(event.cbutton.button);
            if (button >= 0)
                Add(DIJOFS_BUTTON0 + DWORD(button), event.type == SDL_CONTROLLERBUTTONDOWN ? 0x80 : 0, time);
            else
                Add(32, HatPov(0), time);
            return;
        }
        default: return;
        }
    }

    void AddAxis(int slot, Sint16 raw, DWORD time)
    {
        LONG value = Scale(slot, raw);
        // The reference for relative records is kept apart from the one for state reads. With a
        // shared one, a GetDeviceState between two events would swallow part of the movement the
        // records should show.
        LONG shown = m_relative ? value - m_lastEvent[slot] : value;
        m_lastEvent[slot] = value;
        if (slot < 6)
            Add(DWORD(slot) * 4, DWORD(shown), time);
        else
            Add(24 + DWORD(slot - 6) * 4, DWORD(shown), time);
    }

    int AxisCount() const
    {
        if (m_controller) return 6;
        return m_joystick ? std::clamp(SDL_JoystickNumAxes(m_joystick), 0, kAxisSlots) : 0;
    }
    int HatCount() const
    {
        if (m_controller) return 1;
        return m_joystick ? std::clamp(SDL_JoystickNumHats(m_joystick), 0, kHatSlots) : 0;
    }
    int ButtonCount() const
    {
        // The highest button number plus one. SDL's last button is turned into its DirectInput
        // number first, so the four directions left out are not counted.
        if (m_controller) return ControllerButtonIndex(SDL_CONTROLLER_BUTTON_MAX - 1) + 1;
        return m_joystick ? std::clamp(SDL_JoystickNumButtons(m_joystick), 0, kButtonSlots) : 0;
    }

    // The axis slot a property header names: by offset, or by identifier (type and instance).
    int AxisOf(const DIPROPHEADER& header) const
    {
        if (m_kind != Kind::Joystick) return -1;
        int slot = -1;
        // Offsets must fall on a 4-byte field within the first 32 bytes: 20 names slot 5 and 24
        // the first slider, while 22 or 32 names no axis.
        if (header.dwHow == DIPH_BYOFFSET && header.dwObj % 4 == 0 && header.dwObj < 32)
            slot = int(header.dwObj / 4);
        // The type bits are tested because buttons and hats have instance numbers too; without the
        // test, button 2 would pass for axis 2.
        if (header.dwHow == DIPH_BYID && (header.dwObj & DIDFT_AXIS))
            slot = int(DIDFT_GETINSTANCE(header.dwObj));
        // A slot the device does not have is refused as well, so a result of 0 or more can index
        // m_axes directly.
        return slot >= 0 && slot < AxisCount() ? slot : -1;
    }

    Sint16 RawAxis(int slot) const
    {
        // Looks the slot up backwards in the table that OnJoystickEvent uses forwards, so reads
        // and events agree: slot 2 is found at entry 4, the left trigger.
        if (m_controller)
            for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
                if (kControllerAxisSlot[axis] == slot)
                    return SDL_GameControllerGetAxis(m_controller, SDL_GameControllerAxis(axis));
        return m_controller ? 0 : SDL_JoystickGetAxis(m_joystick, slot);
    }
    // Slots the device lacks read as 0, which lets Acquire walk all eight without asking SDL for
    // axes that are not there.
    LONG ScaledAxis(int slot) const { return slot < AxisCount() ? Scale(slot, RawAxis(slot)) : 0; }

    // SDL's position in the axis's range: the dead zone around the centre reads as the centre,
    // the saturation band at each end as the end, linear between.
    LONG Scale(int slot, Sint16 raw) const
    {
        const AxisSetting& axis = m_axes[slot];
        // SDL's lowest value is -32768, one step more than the half range, so without the clamp it
        // would go slightly past -1 and out of the caller's range.
        double v = std::clamp(double(raw) / kSdlHalfRange, -1.0, 1.0);
        double dead = axis.deadZone / 10000.0;
        // Saturation is raised to at least the dead zone, so the bands cannot cross. Where the two
        // are equal, the comparisons below decide every case and the division by zero is not
        // reached.
        double saturation = std::max(axis.saturation / 10000.0, dead);
        double magnitude = std::fabs(v);
        // With a dead zone of 1000 and a saturation of 9000, a stick half way out gives (0.5 -
        // 0.1) / (0.9 - 0.1) = 0.5. Measuring from the edge of the dead zone lets the value rise
        // from the centre without a jump.
        double t = magnitude <= dead         ? 0.0
                   : magnitude >= saturation ? 1.0
                                             : (magnitude - dead) / (saturation - dead);
        // Worked out in doubles because the sum or difference of two extreme LONG values could
        // overflow. In the default range of 0 to 65535 the centre is 32767.5, which lround makes
        // 32768.
        double centre = (double(axis.minimum) + double(axis.maximum)) / 2.0;
        double half = (double(axis.maximum) - double(axis.minimum)) / 2.0;
        return LONG(std::lround(centre + (v < 0 ? -t : t) * half));
    }

    DWORD HatPov(int hat) const
    {
        if (!m_controller) return DirectionToPov(SDL_JoystickGetHat(m_joystick, hat));
        // A controller reports its directions as four buttons, so they are joined into the bits a
        // hat would have and share the same conversion to an angle.
        Uint8 bits = 0;
        if (SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= SDL_HAT_UP;
        if (SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= SDL_HAT_DOWN;
        if (SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= SDL_HAT_LEFT;
        if (SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
            bits |= SDL_HAT_RIGHT;
        return DirectionToPov(bits);
    }

    bool ButtonDown(int button) const
    {
        if (!m_controller) return SDL_JoystickGetButton(m_joystick, button);
        // Searches for the SDL button that carries this DirectInput number, as 15 does for 11. The
        // four directions map to -1 and so match no number asked for here.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (ControllerButtonIndex(b) == button)
                return SDL_GameControllerGetButton(m_controller, SDL_GameControllerButton(b));
        return false;
    }

    Kind m_kind;
    const DIDATAFORMAT* m_format = nullptr;
    DWORD m_cooperation = 0;
    Uint32 m_windowId = 0;
    bool m_acquired = false;
    // Set when an acquisition ends by loss of focus or by removal; ReadReady reports it once and
    // clears it, and Acquire clears it too.
    bool m_lost = false;
    bool m_unplugged = false;
    DWORD m_bufferSize = 0;
    std::deque<DIDEVICEOBJECTDATA> m_buffer;
    bool m_overflow = false;
    Motion m_motion;
    // 0x80 for down, by DirectInput button number. Filled from events alone, whether or not the
    // device is acquired.
    BYTE m_mouseButtons[8] = {};
    // Null for a keyboard, a mouse or a plain joystick. When set, it owns m_joystick and decides
    // which SDL events and which layout the device uses.
    SDL_GameController* m_controller = nullptr;
    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_instance = -1;
    bool m_relative = false;
    AxisSetting m_axes[kAxisSlots];
    LONG m_lastRead[kAxisSlots] = {};  // the values the last state read gave (relative mode)
    LONG m_lastEvent[kAxisSlots] = {}; // the values the last records gave (relative mode)
};

// SDL calls this for each event as it is queued, on the queueing thread. It updates the shared
// state first and then passes the event to every listed device, so a device sees the keys and
// focus as they are after the event. SDL ignores the result of an event watch, so returning 0 does
// not hold the event back from the rest of the program.
int SDLCALL Watch(void*, SDL_Event* event)
{
    Layer& layer = TheLayer();
    std::lock_guard lock(layer.mutex);
    switch (event->type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Returning here, as for unknown and unchanged keys below, keeps the event from the
        // devices altogether.
        if (event->key.repeat) return 0;
        BYTE code = pl_DIKFromScancode(event->key.keysym.scancode);
        if (!code) return 0;
        BYTE value = event->type == SDL_KEYDOWN ? 0x80 : 0;
        // Only changes are buffered: a second press of a key held is no new record.
        if (layer.keys[code] == value) return 0;
        layer.keys[code] = value;
        break;
    }
    case SDL_WINDOWEVENT:
        // Kept for every window, acquired devices or not, because Acquire asks about the focus
        // later, when the event is long past.
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            layer.unfocused.insert(event->window.windowID);
        else if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            layer.unfocused.erase(event->window.windowID);
        break;
    default: break;
    }
    for (Device* device : layer.devices)
    {
        device->TrackMouseButton(*event);
        device->OnEvent(*event);
    }
    return 0;
}

class DirectInput final : public VN_Counted<IDirectInput8A>
{
public:
    ~DirectInput() override
    {
        Layer& layer = TheLayer();
        std::lock_guard lock(layer.mutex);
        // Other objects still need the watch and the subsystems. For the last one the watch goes
        // first, so that shutting SDL's subsystems down does not call into it.
        if (--layer.objects > 0) return;
        if (layer.watching) SDL_DelEventWatch(Watch, nullptr);
        layer.watching = false;
        // Quits exactly the subsystems that were started, since SDL counts starts and stops and
        // other parts of the program may be using the same ones.
        if (layer.initialised) SDL_QuitSubSystem(layer.initialised);
        layer.initialised = 0;
    }

    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) override
    {
        if (!device) return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (outer) return DIERR_NOINTERFACE;
        VN_ComPtr<Device> made;
        if (instance == GUID_SysKeyboard)
            made.Reset(new Device(Kind::Keyboard, -1));
        else if (instance == GUID_SysMouse)
            made.Reset(new Device(Kind::Mouse, -1));
        else if (instance.Data2 == kJoystickMark)
        {
            // Data1 holds the instance id, but SDL opens by index, and indices shift as joysticks
            // come and go. The search finds the present index; a joystick unplugged since it was
            // enumerated is not found and gives DIERR_DEVICENOTREG.
            for (int index = 0; index < SDL_NumJoysticks(); ++index)
                if (Uint32(SDL_JoystickGetDeviceInstanceID(index)) == instance.Data1)
                {
                    made.Reset(new Device(Kind::Joystick, index));
                    break;
                }
            if (!made) return DIERR_DEVICENOTREG;
        }
        else
            return DIERR_DEVICENOTREG;
        if (!made->Opened())
        {
            pl_Log("DirectInput: the joystick cannot be opened: %s", SDL_GetError());
            return DIERR_DEVICENOTREG;
        }
        Layer& layer = TheLayer();
        std::lock_guard lock(layer.mutex);
        // Listing comes last, once the device is fully built and known to be open, because events
        // may reach it from another thread as soon as the lock is released.
        layer.devices.push_back(made.Get());
        *device = made.Detach();
        return DI_OK;
    }

    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* ref, DWORD) override
    {
        if (!callback || deviceClass > DI8DEVCLASS_GAMECTRL) return DIERR_INVALIDPARAM;
        // Returns false when the callback asks to stop, and each caller then ends the enumeration
        // with DI_OK, as stopping early is no error.
        auto offer = [&](const GUID& guid, DWORD type, const char* name)
        {
            DIDEVICEINSTANCEA instance;
            instance.guidInstance = instance.guidProduct = guid;
            instance.dwDevType = type;
            SDL_snprintf(instance.tszInstanceName, MAX_PATH, "%s", name ? name : "Joystick");
            SDL_snprintf(instance.tszProductName, MAX_PATH, "%s", instance.tszInstanceName);
            return callback(&instance, ref) != DIENUM_STOP;
        };
        const bool all = deviceClass == DI8DEVCLASS_ALL;
        if ((all || deviceClass == DI8DEVCLASS_KEYBOARD) &&
            !offer(GUID_SysKeyboard, DI8DEVTYPE_KEYBOARD, "Keyboard"))
            return DI_OK;
        if ((all || deviceClass == DI8DEVCLASS_POINTER) && !offer(GUID_SysMouse, DI8DEVTYPE_MOUSE, "Mouse"))
            return DI_OK;
        if (all || deviceClass == DI8DEVCLASS_GAMECTRL)
            for (int index = 0; index < SDL_NumJoysticks(); ++index)
            {
                GUID guid{Uint32(SDL_JoystickGetDeviceInstanceID(index)), kJoystickMark, 0, {}};
                SDL_JoystickGUID product = SDL_JoystickGetDeviceGUID(index);
                // Takes the first 8 of the 16 bytes in SDL's joystick GUID, as many as Data4
                // holds. Opening does not depend on them.
                std::memcpy(guid.Data4, product.data, sizeof guid.Data4);
                DWORD type = SDL_IsGameController(index) ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
                if (!offer(guid, type, SDL_JoystickNameForIndex(index))) return DI_OK;
            }
        return DI_OK;
    }
};
} // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, void** out, void* outer)
{
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer || !(iid == IID_IDirectInput8A)) return DIERR_NOINTERFACE;
    // DIRECTINPUT_VERSION is the lowest version accepted; a caller asking for an older one is
    // turned away.
    if (version < DIRECTINPUT_VERSION) return HRESULT(0x8007047Eu); // DIERR_OLDDIRECTINPUTVERSION
    Layer& layer = TheLayer();
    std::lock_guard lock(layer.mutex);
    // Starting SDL is left to the first object; later ones share its watch and subsystems. If the
    // start fails the count stays 0, so the next call tries again.
    if (layer.objects == 0)
    {
        // The layer keeps its own foreground rule, so SDL must deliver joystick events whatever
        // window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Uint32 wanted = SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
        if (SDL_InitSubSystem(wanted) != 0)
        {
            pl_Log("DirectInput: no joysticks (%s)", SDL_GetError());
            // Without joystick support the keyboard and mouse can still work, since they need
            // events alone. The smaller set is also what gets recorded, so the last object quits
            // no more than was started.
            wanted = SDL_INIT_EVENTS;
            if (SDL_InitSubSystem(wanted) != 0)
            {
                pl_Log("DirectInput: SDL events cannot start: %s", SDL_GetError());
                return DIERR_NOTINITIALIZED;
            }
        }
        layer.initialised = wanted;
        SDL_AddEventWatch(Watch, nullptr);
        layer.watching = true;
    }
    // Counted only after everything above has succeeded; the destructor takes away exactly this
    // one.
    ++layer.objects;
    *out = static_cast<IDirectInput8A*>(new DirectInput);
    return DI_OK;
}
