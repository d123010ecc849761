// DirectInput over SDL: key codes of the behaviours' key list from SDL's own key names, the
// buffered records and their limit, focus loss, the mouse, and a virtual joystick of 40 buttons
// (ranges, dead zones, a controller mapping from SDL_GAMECONTROLLERCONFIG, unplugging).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "dinput/DIKCodes.h"
#include "dinput/DInput.h"

namespace
{
// The behaviours' "Key" choice list and the DirectInput code of each entry, as the scene format
// defines them; the oracle for the scancode table.
const char* const kKeyChoices =
    "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z,1,2,3,4,5,6,7,8,9,0,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,"
    "F11,F12,Up,Down,Left,Right,Backspace,Tab,Insert,Home,Page Up,Delete,End,Page "
    "Down,Spacebar,Escape,-,=,[,],"
    "Return,Left Control,Right Control,;,',Right Shift,Left Shift,<Disable>";
// Runs parallel to kKeyChoices, entry for entry, so a key added to one has to go into the other at
// the same place. Keys of the extended block carry their base code plus 128: Left Control is 29,
// Right Control 29 + 128 = 157. The closing 0 belongs to "<Disable>".
const int kKeyChoiceCodes[] = {30, 48, 46, 32,  18,  33,  34,  35, 23,  36,  37,  38,  50,  49,  24,
                               25, 16, 19, 31,  20,  22,  47,  17, 45,  21,  44,  2,   3,   4,   5,
                               6,  7,  8,  9,   10,  11,  59,  60, 61,  62,  63,  64,  65,  66,  67,
                               68, 87, 88, 200, 208, 203, 205, 14, 15,  210, 199, 201, 211, 207, 209,
                               57, 1,  12, 13,  26,  27,  28,  29, 157, 39,  40,  54,  42,  0};

// SDL's name for a choice where the two differ.
std::string SdlKeyName(const std::string& choice)
{
    // SDL_GetScancodeFromName matches the whole name, so a choice spelled differently would give
    // SDL_SCANCODE_UNKNOWN and stop the key list test at its assertion. Choices not listed here
    // pass through unchanged.
    if (choice == "Page Up") return "PageUp";
    if (choice == "Page Down") return "PageDown";
    if (choice == "Spacebar") return "Space";
    if (choice == "Left Control") return "Left Ctrl";
    if (choice == "Right Control") return "Right Ctrl";
    return choice;
}

// For interfaces handed back as void*. The cast checks nothing, so T has to be the interface whose
// IID was asked for.
template <typename T> T* As(void* p)
{
    return static_cast<T*>(p);
}

class DirectInputTest : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body but not TearDown, which is why the members start
    // out null and TearDown tests them.
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Hidden, so the tests do not depend on the desktop giving it the focus; focus changes are
        // pushed as events by Focus instead.
        window_ = SDL_CreateWindow("dinput", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        void* object = nullptr;
        ASSERT_EQ(DirectInput8Create(Instance(), DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr),
                  DI_OK);
        input_ = As<IDirectInput8A>(object);
    }
    void TearDown() override
    {
        // The devices go before the object that created them, and both before the window the
        // devices were bound to.
        for (IDirectInputDevice8A* device : devices_)
            device->Release();
        if (input_) input_->Release();
        // Empties the queue, so that input pushed by one test is not read by the next.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static HINSTANCE Instance() { return reinterpret_cast<HINSTANCE>(1); }
    // An HWND is the SDL_Window pointer itself here, not a native handle.
    HWND Window() const { return reinterpret_cast<HWND>(window_); }

    // Takes a device through the whole sequence from creation to acquisition. Buffer size and
    // format are set before Acquire, as an acquired device refuses a new format with
    // DIERR_ACQUIRED. The fixture keeps the reference and releases it in TearDown, so tests must
    // not release the device themselves. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value; callers test for null.
    IDirectInputDevice8A* Open(const GUID& guid, const DIDATAFORMAT& format, DWORD buffer = 56)
    {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(input_->CreateDevice(guid, &device, nullptr), DI_OK);
        if (!device) return nullptr;
        devices_.push_back(device);
        DIPROPDWORD size;
        // dwSize counts the whole property structure, not just its header.
        size.diph.dwSize = sizeof size;
        size.dwData = buffer;
        EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
        EXPECT_EQ(device->SetDataFormat(&format), DI_OK);
        // Foreground access ties the device to the window's focus. Acquire is expected to succeed
        // although no focus event has been pushed: the window counts as focused until a loss is
        // reported.
        EXPECT_EQ(device->SetCooperativeLevel(Window(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }

    // Pushes a key change straight into SDL's queue. SDL_PushEvent copies the event, so the local
    // may go out of scope, and it leaves SDL's own keyboard state alone: the device has to learn
    // of the key from the event.
    static void Key(SDL_Scancode scancode, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
    void Focus(bool gained)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        // The event carries the window's ID, so it can be told from a focus change of another
        // window.
        e.window.windowID = SDL_GetWindowID(window_);
        SDL_PushEvent(&e);
    }
    // Drains the device's buffer. There is room for 64 records against the 56 that Open sets by
    // default, so one call takes them all.
    static std::vector<DIDEVICEOBJECTDATA> Records(IDirectInputDevice8A* device, HRESULT* result = nullptr)
    {
        std::vector<DIDEVICEOBJECTDATA> records(64);
        DWORD count = DWORD(records.size());
        // On entry count is the capacity, on return the number of records written. Flags of 0
        // remove the records that are read; a peek would leave them for the next call.
        HRESULT hr = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, 0);
        if (result) *result = hr;
        // DI_BUFFEROVERFLOW is a success code, so the records that come with it are kept; only a
        // real failure gives an empty list.
        records.resize(FAILED(hr) ? 0 : count);
        return records;
    }

    SDL_Window* window_ = nullptr;
    IDirectInput8A* input_ = nullptr;
    std::vector<IDirectInputDevice8A*> devices_;
};

TEST_F(DirectInputTest, EveryKeyOfTheBehavioursKeyListHasItsCode)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    ASSERT_NE(keyboard, nullptr);
    std::vector<std::string> choices;
    std::stringstream list(kKeyChoices);
    for (std::string item; std::getline(list, item, ',');)
        choices.push_back(item);
    // "," splits ";" and "'" apart from their neighbours, but the list holds no "," key.
    ASSERT_EQ(choices.size(), std::size(kKeyChoiceCodes));
    for (size_t i = 0; i + 1 < choices.size(); ++i) // the last, "<Disable>", is no key
    {
        SCOPED_TRACE(choices[i]);
        SDL_Scancode scancode = SDL_GetScancodeFromName(SdlKeyName(choices[i]).c_str());
        // Stops at once on an unknown name, since the scancode is used for the pushed events
        // below.
        ASSERT_NE(scancode, SDL_SCANCODE_UNKNOWN);
        EXPECT_EQ(pl_DIKFromScancode(scancode), kKeyChoiceCodes[i]);
        EXPECT_EQ(pl_ScancodeFromDIK(BYTE(kKeyChoiceCodes[i])), scancode);
        Key(scancode, true);
        // The state is read between press and release, and both records are still expected
        // afterwards: an immediate read must not use up buffered ones.
        BYTE state[256] = {};
        ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
        EXPECT_EQ(state[kKeyChoiceCodes[i]], 0x80);
        Key(scancode, false);
        std::vector<DIDEVICEOBJECTDATA> records = Records(keyboard);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].dwOfs, DWORD(kKeyChoiceCodes[i]));
        EXPECT_EQ(records[0].dwData & 0x80, 0x80u);
        EXPECT_EQ(records[1].dwOfs, DWORD(kKeyChoiceCodes[i]));
        EXPECT_EQ(records[1].dwData & 0x80, 0u);
        // Sequence numbers grow with time, which lets a reader order changes.
        EXPECT_LT(records[0].dwSequence, records[1].dwSequence);
    }
    EXPECT_EQ(pl_ScancodeFromDIK(0), 0);
}

TEST_F(DirectInputTest, RepeatsAndSecondPressesMakeNoRecords)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&e);
    // Three presses without a release: a first one, one flagged as auto-repeat, and one unflagged
    // while the key is already down. Only the first changes the key's state, so one record is
    // expected.
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    e.key.repeat = 0;
    SDL_PushEvent(&e);
    EXPECT_EQ(Records(keyboard).size(), 1u);
    Key(SDL_SCANCODE_W, false);
}

TEST_F(DirectInputTest, AFullBufferKeepsItsRecordsAndSaysSoOnce)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    for (int i = 0; i < 30; ++i) // 60 changes
    {
        Key(SDL_SCANCODE_A, true);
        Key(SDL_SCANCODE_A, false);
    }
    HRESULT hr = DI_OK;
    std::vector<DIDEVICEOBJECTDATA> records = Records(keyboard, &hr);
    EXPECT_EQ(hr, DI_BUFFEROVERFLOW);
    // The buffer holds 56 of the 60 changes. Presses and releases alternate and 56 is even, so the
    // first record is a press and the last a release.
    ASSERT_EQ(records.size(), 56u);
    EXPECT_EQ(records.front().dwData, 0x80u);
    EXPECT_EQ(records.back().dwData, 0u);
    // The read above emptied the buffer and reported the overflow, so the next change is buffered
    // normally and the result is DI_OK again.
    Key(SDL_SCANCODE_A, true);
    records = Records(keyboard, &hr);
    EXPECT_EQ(hr, DI_OK);
    EXPECT_EQ(records.size(), 1u);
    Key(SDL_SCANCODE_A, false);
}

TEST_F(DirectInputTest, LosingTheFocusLosesTheDeviceUntilTheFocusReturns)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    BYTE state[256];
    Focus(false);
    // The first read after the loss answers DIERR_INPUTLOST and by that the device is unacquired,
    // so the second answers DIERR_NOTACQUIRED. Callers that reacquire on loss have to handle both
    // codes.
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    Key(SDL_SCANCODE_B, true);
    Focus(true);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_TRUE(Records(keyboard).empty()); // what happened in the background is not buffered
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
    // The key went down in the background and is still held, so the immediate state shows it
    // although no record exists for it.
    EXPECT_EQ(state[DIK_B], 0x80);
    Key(SDL_SCANCODE_B, false);
}

TEST_F(DirectInputTest, MouseMotionAddsUpAndButtonsHaveTheirOffsets)
{
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, c_dfDIMouse);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 5;
    e.motion.yrel = -3;
    SDL_PushEvent(&e);
    // Motion sums over events: 5 + 2 = 7 in x and -3 + 0 = -3 in y.
    e.motion.xrel = 2;
    e.motion.yrel = 0;
    SDL_PushEvent(&e);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&b);
    b.button.button = SDL_BUTTON_X1;
    SDL_PushEvent(&b);
    DIMOUSESTATE state;
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 7);
    EXPECT_EQ(state.lY, -3);
    EXPECT_EQ(state.rgbButtons[0], 0);
    // The numbering differs between the two: SDL's right button is 3 and X1 is 4, while
    // DirectInput has right at index 1 and X1 at index 3.
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    EXPECT_EQ(state.rgbButtons[3], 0x80);
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0) << "immediate motion is relative to the last read";
    std::vector<DIDEVICEOBJECTDATA> records = Records(mouse);
    std::vector<DWORD> offsets;
    for (const DIDEVICEOBJECTDATA& r : records)
        offsets.push_back(r.dwOfs);
    // Offsets into DIMOUSESTATE: lX is 0, lY is 4 and the buttons start at 12, so right is 12 + 1
    // = 13 and X1 is 12 + 3 = 15. The second motion has no y part and so adds only an x record.
    EXPECT_EQ(offsets, (std::vector<DWORD>{0, 4, 0, 13, 15}));
    b.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&b);
    b.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&b);
}

TEST_F(DirectInputTest, DevicesRefuseWrongFormatsAndChangesWhileAcquired)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse), DIERR_ACQUIRED);
    BYTE small[16];
    // The size has to match the format, which is 256 bytes for the keyboard; 16 is refused.
    EXPECT_EQ(keyboard->GetDeviceState(sizeof small, small), DIERR_INVALIDPARAM);
    keyboard->Unacquire();
    // The same call as above now fails for another reason: with the device unacquired, it is the
    // mouse format itself that a keyboard refuses.
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);
    GUID unknown{1, 2, 3, {}};
    IDirectInputDevice8A* none = nullptr;
    EXPECT_EQ(input_->CreateDevice(unknown, &none, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(none, nullptr);
}

// A virtual joystick of six axes, one hat and 40 buttons.
class VirtualJoystickTest : public DirectInputTest
{
protected:
    void SetUp() override
    {
        DirectInputTest::SetUp();
        // The arguments after the type are axes, buttons and hats. The base SetUp runs first
        // because the fixture starts only SDL's video subsystem itself; the joystick subsystem
        // comes up with DirectInput8Create.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 6, 40, 1);
        ASSERT_GE(index_, 0) << SDL_GetError();
        // SDL's setters for virtual axes, buttons and hats take an open joystick, so the tests
        // keep this handle beside the DirectInput device.
        virtual_ = SDL_JoystickOpen(index_);
        ASSERT_NE(virtual_, nullptr);
    }
    // Undoes SetUp in reverse: the joystick is closed and detached while its subsystem is still
    // running.
    void TearDown() override
    {
        if (virtual_) SDL_JoystickClose(virtual_);
        SDL_JoystickDetachVirtual(index_);
        DirectInputTest::TearDown();
    }
    IDirectInputDevice8A* OpenJoystick()
    {
        struct Found
        {
            std::vector<DIDEVICEINSTANCEA> list;
        } found;
        EXPECT_EQ(input_->EnumDevices(
                      DI8DEVCLASS_GAMECTRL,
                      [](const DIDEVICEINSTANCEA* instance, void* ref)
                      {
                          // The lambda captures nothing, so that it converts to a plain callback,
                          // and reaches the list through ref. The instance is copied because its
                          // pointer is only good during the call.
                          static_cast<Found*>(ref)->list.push_back(*instance);
                          return DIENUM_CONTINUE;
                      },
                      &found, DIEDFL_ATTACHEDONLY),
                  DI_OK);
        // Exactly one is expected, so a real controller plugged into the machine makes these tests
        // fail.
        EXPECT_EQ(found.list.size(), 1u);
        if (found.list.empty()) return nullptr;
        return Open(found.list[0].guidInstance, c_dfDIJoystick2);
    }
    // Sets range and dead zone for the device and leaves it acquired, whatever its state before.
    // The dead zone is in ten-thousandths of the way from centre to end: 2500 is a quarter.
    void SetRange(IDirectInputDevice8A* joystick, LONG minimum, LONG maximum, DWORD deadZone)
    {
        joystick->Unacquire();
        DIPROPRANGE range;
        range.diph.dwSize = sizeof range;
        range.lMin = minimum;
        range.lMax = maximum;
        EXPECT_EQ(joystick->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
        DIPROPDWORD dead;
        dead.diph.dwSize = sizeof dead;
        dead.dwData = deadZone;
        EXPECT_EQ(joystick->SetProperty(DIPROP_DEADZONE, &dead.diph), DI_OK);
        EXPECT_EQ(joystick->Acquire(), DI_OK);
    }
    // Poll comes first because values set on a virtual joystick reach its readable state only with
    // a joystick update; the tests make no such update before calling this.
    DIJOYSTATE2 State(IDirectInputDevice8A* joystick)
    {
        EXPECT_EQ(joystick->Poll(), DI_OK);
        DIJOYSTATE2 state;
        EXPECT_EQ(joystick->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }
    int index_ = -1;
    SDL_Joystick* virtual_ = nullptr;
};

TEST_F(VirtualJoystickTest, FortyButtonsAllReadAndAllBuffer)
{
    IDirectInputDevice8A* joystick = OpenJoystick();
    ASSERT_NE(joystick, nullptr);
    DIDEVCAPS caps;
    ASSERT_EQ(joystick->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwButtons, 40u);
    EXPECT_EQ(caps.dwAxes, 6u);
    EXPECT_EQ(caps.dwPOVs, 1u);
    // Buttons 31 and 32 lie on either side of the 32 that the smaller DIJOYSTATE holds, and 39 is
    // the last one present.
    for (int button : {0, 31, 32, 39})
        SDL_JoystickSetVirtualButton(virtual_, button, SDL_PRESSED);
    DIJOYSTATE2 state = State(joystick);
    for (int button = 0; button < 128; ++button)
    {
        bool down = button == 0 || button == 31 || button == 32 || button == 39;
        EXPECT_EQ(state.rgbButtons[button], down ? 0x80 : 0) << button;
    }
    EXPECT_EQ(state.rgdwPOV[0], DIJOFS_POV_CENTRED);
    // The joystick has one hat, yet the unused entries must read centred too: 0 would mean pushed
    // up.
    EXPECT_EQ(state.rgdwPOV[1], DIJOFS_POV_CENTRED);
    std::vector<DWORD> offsets;
    for (const DIDEVICEOBJECTDATA& r : Records(joystick))
        if (r.dwOfs >= DIJOFS_BUTTON0) offsets.push_back(r.dwOfs);
    // The buttons start at offset 48 of DIJOYSTATE2, a byte each: 48 + 0, 48 + 31 = 79, 48 + 32 =
    // 80 and 48 + 39 = 87.
    EXPECT_EQ(offsets, (std::vector<DWORD>{48, 79, 80, 87}));
}

TEST_F(VirtualJoystickTest, AxesFollowTheirRangeAndDeadZone)
{
    IDirectInputDevice8A* joystick = OpenJoystick();
    ASSERT_NE(joystick, nullptr);
    SetRange(joystick, -1000, 1000, 2500);
    // A quarter of 32767 is about 8192, so 8000 lies in the dead zone and reads 0. Beyond it the
    // rest of the travel is stretched over the full range: 16384 is half way, (0.5 - 0.25) / 0.75
    // = 0.333, giving 333 of 1000.
    struct Case
    {
        Sint16 raw;
        LONG expected;
    } cases[] = {{0, 0}, {8000, 0}, {-8000, 0}, {32767, 1000}, {-32768, -1000}, {16384, 333}, {-16384, -333}};
    for (const Case& c : cases)
    {
        // The first and the last of the six axes are driven, to show that the range applies across
        // the device and that raw axis 5 lands in lRz.
        SDL_JoystickSetVirtualAxis(virtual_, 0, c.raw);
        SDL_JoystickSetVirtualAxis(virtual_, 5, c.raw);
        DIJOYSTATE2 state = State(joystick);
        EXPECT_NEAR(state.lX, c.expected, 1) << c.raw;
        EXPECT_NEAR(state.lRz, c.expected, 1) << c.raw;
    }
    // Hats read in hundredths of a degree clockwise from up, so right and down together is 135
    // degrees, 13500.
    SDL_JoystickSetVirtualHat(virtual_, 0, SDL_HAT_RIGHTDOWN);
    EXPECT_EQ(State(joystick).rgdwPOV[0], 13500u);
}

TEST_F(VirtualJoystickTest, RelativeAxesReadTheirChangeSinceTheLastRead)
{
    IDirectInputDevice8A* joystick = OpenJoystick();
    ASSERT_NE(joystick, nullptr);
    joystick->Unacquire();
    DIPROPDWORD mode;
    mode.diph.dwSize = sizeof mode;
    mode.dwData = DIPROPAXISMODE_REL;
    ASSERT_EQ(joystick->SetProperty(DIPROP_AXISMODE, &mode.diph), DI_OK);
    SetRange(joystick, -1000, 1000, 0);
    SDL_JoystickSetVirtualAxis(virtual_, 1, 32767);
    // Each read takes the difference from the one before: 0 to full gives 1000, no movement gives
    // 0, and the return to centre gives -1000.
    EXPECT_NEAR(State(joystick).lY, 1000, 1);
    EXPECT_EQ(State(joystick).lY, 0);
    SDL_JoystickSetVirtualAxis(virtual_, 1, 0);
    EXPECT_NEAR(State(joystick).lY, -1000, 1);
}

TEST_F(VirtualJoystickTest, AnUnpluggedJoystickIsLostAndCannotBeAcquired)
{
    IDirectInputDevice8A* joystick = OpenJoystick();
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickClose(virtual_);
    // Cleared so that TearDown does not close the handle a second time.
    virtual_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    // Lets SDL notice the removal before the device is asked.
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    EXPECT_EQ(joystick->Poll(), DIERR_INPUTLOST);
    EXPECT_TRUE(FAILED(joystick->Acquire()));
    // DIERR_OTHERAPPHASPRIO is the answer for a window in the background, where waiting for the
    // focus helps; an unplugged device must be distinguishable from that.
    EXPECT_NE(joystick->Acquire(), DIERR_OTHERAPPHASPRIO);
}

// SDL_GAMECONTROLLERCONFIG is read when the game-controller subsystem starts: a mapping for the
// virtual joystick's GUID makes it a controller, its raw button 5 the controller's A (button 0).
TEST(DirectInputControllerConfig, TheEnvironmentsMappingIsHonoured)
{
    // A plain TEST, because the fixture's SetUp would call DirectInput8Create before the variable
    // is set. This first joystick serves only to learn the GUID; the later one is attached with
    // the same arguments so that the mapping fits it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 6, 12, 1);
    ASSERT_GE(index, 0);
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // If the controller subsystem were already running, it would not read the variable again and
    // the mapping would go unnoticed.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));

    // Mappings name a device by its GUID without the name's checksum (characters 4..7).
    std::string id = guid;
    id.replace(4, 4, "0000");
    std::string mapping = id + ",Test Pad,a:b5,b:b1,leftx:a0,lefty:a1,";
    setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    void* object = nullptr;
    ASSERT_EQ(DirectInput8Create(reinterpret_cast<HINSTANCE>(1), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                 &object, nullptr),
              DI_OK);
    auto* input = static_cast<IDirectInput8A*>(object);
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 6, 12, 1);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(SDL_IsGameController(index));
    SDL_Joystick* raw = SDL_JoystickOpen(index);
    DIDEVICEINSTANCEA found;
    input->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](const DIDEVICEINSTANCEA* instance, void* ref)
        {
            *static_cast<DIDEVICEINSTANCEA*>(ref) = *instance;
            return DIENUM_STOP;
        },
        &found, DIEDFL_ATTACHEDONLY);
    // The joystick is declared a flight stick, but the mapping makes it report as a gamepad.
    EXPECT_EQ(found.dwDevType, DI8DEVTYPE_GAMEPAD);
    IDirectInputDevice8A* pad = nullptr;
    ASSERT_EQ(input->CreateDevice(found.guidInstance, &pad, nullptr), DI_OK);
    ASSERT_EQ(pad->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    // There is no window here, so access is in the background and does not depend on focus.
    ASSERT_EQ(pad->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    ASSERT_EQ(pad->Acquire(), DI_OK);
    SDL_JoystickSetVirtualButton(raw, 5, SDL_PRESSED);
    pad->Poll();
    DIJOYSTATE2 state;
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.rgbButtons[0], 0x80);
    // The mapped button must appear only at its controller position, not at its raw index as well.
    EXPECT_EQ(state.rgbButtons[5], 0);
    pad->Release();
    SDL_JoystickClose(raw);
    SDL_JoystickDetachVirtual(index);
    input->Release();
    // Keeps the mapping from reaching tests that start the controller subsystem later in the same
    // process.
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
} // namespace
