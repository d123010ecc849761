// The input devices on SDL's queue: events pushed with SDL_PushEvent reach the scene's handler
// and the plug-ins as input events; injected and forced keys, the pause, the cursor while a
// button is held, the popup scene, and a virtual joystick of 40 buttons.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestPlugInFolder.h"
#include "app/Controls.h"
#include "app/PlugIns.h"
#include "dinput/DIKCodes.h"
#include "foundation/AppContext.h"

namespace
{
using Event = std::pair<int, int>;

// A player window that records what the devices ask of it.
class RecordingHost : public vn_InputHost
{
public:
    bool InputAllowed() override { return allowed; }
    bool Paused() override { return paused; }
    POINT LastMousePosition() override { return mouse; }
    bool PopupScene() override { return popup; }
    void ExitScene() override { ++exits; }
    // Answers yes for the input event alone, and only while handler is set. Clearing handler is
    // how a test plays a scene without input code.
    bool HasSceneEventCode(int event) override { return handler && event == kSceneEventInput; }
    void SetIntVariable(const char* name, int value) override { variables.emplace_back(name, value); }
    void FireSceneEvent(int event) override { fired.push_back(event); }
    CPlugIns* PlugIns() override { return plugIns; }

    // The events as the scene's handler saw them (type and code variables at each firing).
    std::vector<Event> HandlerEvents() const
    {
        std::vector<Event> events;
        // The variables arrive in pairs, the type and then the code, so the values 0 and 30 become
        // the event {0, 30}. The names are not looked at. The bound i + 1 keeps a last value
        // without a partner from being read as a pair.
        for (size_t i = 0; i + 1 < variables.size(); i += 2)
            events.emplace_back(variables[i].second, variables[i + 1].second);
        return events;
    }

    bool allowed = true;
    bool paused = false;
    bool handler = true;
    bool popup = false;
    POINT mouse;
    int exits = 0;
    std::vector<std::pair<std::string, int>> variables;
    std::vector<int> fired;
    CPlugIns* plugIns = nullptr;
};

class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("controls", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        // The controls were initialised with the window, so they shut down before it is destroyed.
        // SDL's queue is shared by the whole process, and flushing it keeps events that a test
        // pushed but never polled out of the next test.
        controls_.Shutdown();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Start()
    {
        // The SDL window pointer travels as the HWND. The instance handle only has to be non-null
        // here, as Initialize refuses null for either.
        ASSERT_TRUE(controls_.Initialize(reinterpret_cast<HWND>(window_), reinterpret_cast<HINSTANCE>(1)));
        controls_.Poll(&host_); // acquires the devices
        // Drops whatever the acquiring poll reported, so HandlerEvents holds only what the test
        // itself causes. The fired list is left alone.
        host_.variables.clear();
    }
    static void Key(SDL_Scancode scancode, bool down)
    {
        // The braces zero the whole event, so fields not set below have known values. Pushing only
        // queues the event, and the controls learn of it at the next Poll.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
    static void Button(Uint8 button, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        SDL_PushEvent(&e);
    }
    static void Motion(int dx, int dy)
    {
        SDL_Event e{};
        // Only the relative motion is filled in. The absolute position comes from the host's
        // LastMousePosition instead.
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }

    SDL_Window* window_ = nullptr;
    CControls controls_;
    RecordingHost host_;
};

TEST_F(ControlsTest, InitializeRefusesMissingHandles)
{
    EXPECT_FALSE(controls_.Initialize(nullptr, reinterpret_cast<HINSTANCE>(1)));
    EXPECT_FALSE(controls_.Initialize(reinterpret_cast<HWND>(window_), nullptr));
    EXPECT_EQ(controls_.m_Keyboard, nullptr);
}

TEST_F(ControlsTest, CodesOutsideTheKeyStateAreRefused)
{
    Start();
    struct Case
    {
        int code;
        // What both injections return: 1 for a code within 0 to 255, 0 for one outside. The cases
        // stand on both sides of each end, -1 and 0, 255 and 256.
        int result;
    } cases[] = {{256, 0}, {-1, 0}, {300, 0}, {0, 1}, {255, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(controls_.IsKeyDown(c.code), 0) << c.code;
        EXPECT_EQ(controls_.InjectKeyDown(c.code, false), c.result) << c.code;
        EXPECT_EQ(controls_.InjectKeyUp(c.code, false), c.result) << c.code;
    }
    // The refused codes leave no trace. Codes 0 and 255 each give a key down, type 0, and then a
    // key up, type 1.
    EXPECT_EQ(host_.HandlerEvents(), (std::vector<Event>{{0, 0}, {1, 0}, {0, 255}, {1, 255}}));
}

TEST_F(ControlsTest, KeysAndMouseButtonsFromTheQueueBecomeInputEventsInOrder)
{
    Start();
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_RCTRL, true);
    Key(SDL_SCANCODE_A, false);
    Button(SDL_BUTTON_LEFT, true);
    Button(SDL_BUTTON_MIDDLE, true);
    Button(SDL_BUTTON_LEFT, false);
    controls_.Poll(&host_);
    EXPECT_EQ(controls_.IsKeyDown(DIK_RCONTROL), 0x80);
    EXPECT_EQ(controls_.IsKeyDown(DIK_A), 0);
    // One bit stands for each button: the middle one is 0x4 and the right one 0x2, as the paused
    // test shows. The left button went down and up within this poll, so its bit is clear although
    // both of its events are reported.
    EXPECT_EQ(controls_.m_MouseButtons, 0x4); // middle held
    // Keyboard first, then the mouse, each in its own order.
    EXPECT_EQ(host_.HandlerEvents(),
              (std::vector<Event>{{0, DIK_A}, {0, DIK_RCONTROL}, {1, DIK_A}, {2, 12}, {2, 14}, {3, 12}}));
    // One firing for each record: three from the keyboard and three from the mouse.
    EXPECT_EQ(host_.fired, std::vector<int>(6, kSceneEventInput));
    Key(SDL_SCANCODE_RCTRL, false);
    Button(SDL_BUTTON_MIDDLE, false);
}

TEST_F(ControlsTest, AHeldInjectionReportsOneDownAndOneUpAndFreesTheForcedKeys)
{
    Start();
    controls_.InjectKeyDown(DIK_W, true);
    // Forcing the same key again is not counted, so a single release undoes both calls, and the
    // second call reports no further key down.
    controls_.InjectKeyDown(DIK_W, true);
    ASSERT_NE(controls_.m_ForcedKeys, nullptr);
    controls_.InjectKeyUp(DIK_W, true);
    EXPECT_EQ(controls_.m_ForcedKeys, nullptr);
    EXPECT_EQ(host_.HandlerEvents(), (std::vector<Event>{{0, DIK_W}, {1, DIK_W}}));
}

TEST_F(ControlsTest, ReleasingWithHoldAKeyNeverForcedReportsNothing)
{
    Start();
    controls_.InjectKeyDown(DIK_W, true);
    host_.variables.clear();
    // S was never forced, so its release must neither report a key up nor free the table that
    // still holds W.
    controls_.InjectKeyUp(DIK_S, true);
    EXPECT_TRUE(host_.HandlerEvents().empty());
    EXPECT_NE(controls_.m_ForcedKeys, nullptr) << "W is still forced";
    controls_.InjectKeyUp(DIK_W, true);
    EXPECT_EQ(controls_.m_ForcedKeys, nullptr);
}

TEST_F(ControlsTest, AForcedKeyReadsDownInEveryPollWhileTheDevicesOwnRecordsStillReport)
{
    Start();
    controls_.InjectKeyDown(DIK_SPACE, true);
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    // Removes the key down reported by the injection, so the two events checked below can only
    // come from the device's own records.
    host_.variables.clear();
    for (int poll = 0; poll < 3; ++poll)
    {
        // The first poll reads a down and an up from the queue, which alone would leave the key
        // up. The forced state has to win in that poll and in the two empty ones after it.
        controls_.Poll(&host_);
        EXPECT_EQ(controls_.IsKeyDown(DIK_SPACE), 0x80) << poll;
    }
    EXPECT_EQ(host_.HandlerEvents(), (std::vector<Event>{{0, DIK_SPACE}, {1, DIK_SPACE}}));
    controls_.ReleaseForcedKeys();
    controls_.Poll(&host_);
    EXPECT_EQ(controls_.IsKeyDown(DIK_SPACE), 0);
}

TEST_F(ControlsTest, WhilePausedStatesFollowButNothingIsReported)
{
    Start();
    host_.paused = true;
    host_.mouse = {20, 30};
    Key(SDL_SCANCODE_Q, true);
    Button(SDL_BUTTON_RIGHT, true);
    Motion(4, 5);
    controls_.Poll(&host_);
    EXPECT_EQ(controls_.IsKeyDown(DIK_Q), 0x80);
    EXPECT_EQ(controls_.m_MouseButtons, 0x2);
    EXPECT_EQ(controls_.m_MouseDeltaX, 4);
    // The pause silences injected keys as well as those from the devices.
    controls_.InjectKeyDown(DIK_E, false);
    controls_.InjectKeyUp(DIK_E, false);
    EXPECT_TRUE(host_.variables.empty());
    EXPECT_TRUE(host_.fired.empty());
    host_.paused = false;
    // Nothing new was pushed since the pause ended, so anything reported now was kept from before.
    controls_.Poll(&host_);
    // The keyboard's records were read and dropped by the paused poll; the mouse and the joystick
    // leave theirs in the device until a poll reports them.
    EXPECT_EQ(host_.HandlerEvents(), (std::vector<Event>{{2, 13}}));
    Key(SDL_SCANCODE_Q, false);
    Button(SDL_BUTTON_RIGHT, false);
}

TEST_F(ControlsTest, ADisabledWindowIsNotPolled)
{
    Start();
    host_.allowed = false;
    Key(SDL_SCANCODE_Q, true);
    EXPECT_FALSE(controls_.Poll(&host_));
    EXPECT_FALSE(controls_.Poll(nullptr));
    EXPECT_EQ(controls_.IsKeyDown(DIK_Q), 0);
    // The refused poll left the key event waiting in SDL's queue, so the first allowed poll still
    // finds it.
    host_.allowed = true;
    controls_.Poll(&host_);
    EXPECT_EQ(controls_.IsKeyDown(DIK_Q), 0x80);
    Key(SDL_SCANCODE_Q, false);
}

TEST_F(ControlsTest, AHeldButtonMovesTheCursorByTheRawMotionAndReleaseSnapsBack)
{
    Start();
    host_.mouse = {60, 60};
    // With no button held the cursor takes the host's mouse position, which gives the starting
    // point of 60, 60 for the motion below.
    controls_.Poll(&host_);
    EXPECT_EQ(controls_.m_CursorX, 60);
    Button(SDL_BUTTON_LEFT, true);
    Motion(30, -100); // past the 64-pixel window's edges
    controls_.Poll(&host_);
    // 60 + 30 = 90 across and 60 - 100 = -40 down: while a button is held the raw motion is added
    // without clamping to the window.
    EXPECT_EQ(controls_.m_CursorX, 90);
    EXPECT_EQ(controls_.m_CursorY, -40);
    EXPECT_EQ(controls_.m_MouseDeltaY, -100);
    Button(SDL_BUTTON_LEFT, false);
    // The host's position never changed from 60, 60, so the release drops the 90, -40 built up
    // from raw motion.
    controls_.Poll(&host_);
    EXPECT_EQ(controls_.m_CursorX, 60);
    EXPECT_EQ(controls_.m_CursorY, 60);
}

TEST_F(ControlsTest, APopupSceneEndsAtTheFirstMotion)
{
    Start();
    host_.popup = true;
    controls_.Poll(&host_);
    EXPECT_EQ(host_.exits, 0);
    // One unit on one axis is enough to leave the popup, while the poll before it, without motion,
    // did not.
    Motion(0, 1);
    controls_.Poll(&host_);
    EXPECT_EQ(host_.exits, 1);
}

// Plug-ins get every event, also without a scene handler, which then sees no variables.
class ControlsPlugInTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        plugInFolder_.Begin();
        // Accepts any plug-in file, so whether the code may run plays no part in these tests.
        plugIns_.allowCode = [](const char*) { return true; };
        host_.plugIns = &plugIns_;
    }
    void TearDown() override
    {
        // Unloads the plug-ins while their folder is still set up, and only then lets the base
        // class shut down the controls and the window.
        plugIns_.UnloadAllPlugIns();
        plugInFolder_.End();
        ControlsTest::TearDown();
    }
    std::vector<std::string> InputLines()
    {
        std::vector<std::string> lines;
        for (const std::string& line : plugInFolder_.TakeLines())
            if (line.find(":input ") != std::string::npos) lines.push_back(line);
        return lines;
    }
    TestPlugInFolder plugInFolder_;
    CPlugIns plugIns_;
};

TEST_F(ControlsPlugInTest, WithoutASceneHandlerPlugInsStillGetEveryEvent)
{
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_b.so"));
    host_.handler = false;
    Start();
    Key(SDL_SCANCODE_F1, true);
    controls_.Poll(&host_);
    controls_.InjectKeyUp(DIK_F1, false);
    EXPECT_TRUE(host_.variables.empty());
    EXPECT_TRUE(host_.fired.empty());
    // Each event goes to both plug-ins, in the order they were loaded, before the next event is
    // sent. The second event comes from an injection, so that path reaches plug-ins too. 59 is
    // DIK_F1.
    EXPECT_EQ(InputLines(),
              (std::vector<std::string>{"A:input 0 59", "B:input 0 59", "A:input 1 59", "B:input 1 59"}));
    Key(SDL_SCANCODE_F1, false);
}

// A virtual joystick of 40 buttons: its state holds all 40, events come for 0..31 only.
class ControlsJoystickTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        // Attached before Start, so that Initialize finds a joystick to open: 3 axes, 40 buttons
        // and no hats.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 40, 0);
        ASSERT_GE(index_, 0);
        // SDL sets virtual buttons and axes through an open joystick, so the test keeps a handle
        // of its own beside the one the controls hold.
        joystick_ = SDL_JoystickOpen(index_);
    }
    void TearDown() override
    {
        // The controls let go of the joystick before it is detached. The base TearDown calls
        // Shutdown again, so a second call must do no harm.
        controls_.Shutdown();
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        ControlsTest::TearDown();
    }
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(ControlsJoystickTest, OnlyButtonsUpTo31RaiseEvents)
{
    Start();
    ASSERT_NE(controls_.m_Joystick, nullptr);
    for (int button : {0, 31, 32, 39})
        SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
    EXPECT_TRUE(controls_.Poll(&host_));
    EXPECT_EQ(controls_.m_JoystickState.rgbButtons[32], 0x80);
    EXPECT_EQ(controls_.m_JoystickState.rgbButtons[39], 0x80);
    SDL_JoystickSetVirtualButton(joystick_, 31, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(joystick_, 39, SDL_RELEASED);
    EXPECT_TRUE(controls_.Poll(&host_));
    // The code is 48 plus the button number: 0 gives 48 and 31 gives 79. Buttons 32 and 39 were
    // pressed, and 39 released, without any event.
    EXPECT_EQ(host_.HandlerEvents(), (std::vector<Event>{{4, 48}, {4, 79}, {5, 79}}));
}

TEST_F(ControlsJoystickTest, TheDefaultAxesAreRelativeAndAnAbsoluteModeReadsPositions)
{
    Start();
    ASSERT_NE(controls_.m_Joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick_, 0, 32767);
    controls_.Poll(&host_);
    // The axis moved from its centre to full deflection, and the default scale reports that change
    // as 1000.
    EXPECT_EQ(controls_.m_JoystickState.lX, 1000);
    controls_.Poll(&host_);
    EXPECT_EQ(controls_.m_JoystickState.lX, 0) << "relative: no change since the last poll";
    // With a range from 0 to 100, the fully deflected X axis reads 100 and the centred Y axis
    // reads the middle, 50.
    EXPECT_TRUE(controls_.SetJoystickAxes(0, 100, 0, true));
    controls_.Poll(&host_);
    EXPECT_EQ(controls_.m_JoystickState.lX, 100);
    EXPECT_EQ(controls_.m_JoystickState.lY, 50);
}

TEST_F(ControlsJoystickTest, AnUnpluggedJoystickIsDroppedWithoutFailingThePoll)
{
    Start();
    ASSERT_NE(controls_.m_Joystick, nullptr);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    // Lets SDL take note of the removal before the controls poll.
    SDL_JoystickUpdate();
    EXPECT_TRUE(controls_.Poll(&host_));
    EXPECT_EQ(controls_.m_Joystick, nullptr);
    EXPECT_TRUE(controls_.Poll(&host_));
    // Without a joystick there are no axes to set, so the call reports failure although the polls
    // still succeed.
    EXPECT_FALSE(controls_.SetJoystickAxes(-1, 1, 0, true));
}
} // namespace
