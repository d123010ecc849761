// The trigger and on-off kinds with a scripted clock and injected input: the edge flags of the
// keyboard, mouse button and mouse over triggers, Trigger Animation's alternation, Range Trigger
// delays predicted from the C library generator, Velocity and Collision Triggers, the On-Off kinds
// and Animation Group's time.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "behaviours/BehaviourParams.h"
#include "foundation/Curve.h"
#include "foundation/DeviceServices.h"
#include "foundation/SeamSlot.h"
#include "generators/Rebuild.h"
#include "tests/behaviours/BehaviourFixture.h"
#include "win32/CRuntime.h"
#include "tests/support/FakePlayers.h"

using behaviourtest::BehaviourPlayer;
using behaviourtest::BehaviourTest;

namespace
{
// The keys and buttons the input devices report, and the keyboard's owners.
class InputPlayer : public BehaviourPlayer, public testsupport::FakeKeyboard
{
public:
    // A code outside 0..255 counts as not held, so an odd key value can't read past the array.
    bool KeyHeld(int code) const override { return code >= 0 && code < 256 && keys[code]; }
    // The player is its own input device: the fake keyboard base supplies the interface, and the
    // flags below are its state.
    vn_InputDevices* InputDevices() override { return this; }
    // Bit 0 is the left button. It comes from the same flag as LeftButtonHeld(), so the two ways
    // of asking can't disagree.
    uint8_t MouseButtons() const override { return left ? 1 : 0; }
    bool TextFieldHasFocus() override { return textFocus; }
    bool EditBoxActive() override { return editBox; }
    bool LeftButtonHeld() override { return left; }
    // Indexed by device key code, not by the number stored in a "Key" parameter.
    bool keys[256] = {};
    bool textFocus = false, editBox = false, left = false;
};

// The behaviour under test usually sits on the button and aims at the door's "Open". The recorder
// notes what is sent as "name:event", so "Open:4" is a trigger and "Open:7" an un-trigger; a test
// steps the clock with Frame() and reads the result with Take().
class Triggers : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        testsupport::InstallPlayer(&input);
        input.scene = scene;
        installed.emplace(qk_BehaviourHooks, qk_SetBehaviourHooks, &recorder);
        // Set before an object or behaviour is made, so the recorder has its list by the time
        // anything can be sent.
        recorder.events = &received;
        door = Make(VN_OBJ_BOX, "Door");
        target = Add(door, VN_BEH_ROTATE, "Open");
        button = Make(VN_OBJ_BOX, "Button");
    }
    void TearDown() override
    {
        // Undone in the reverse of SetUp's order: the hooks went in after the base fixture was up,
        // so they go before it comes down.
        installed.reset();
        BehaviourTest::TearDown();
    }
    // A trigger kind on the button aimed at the door's "Open", started.
    vn_Animation* Trigger(int kind)
    {
        vn_Animation* a = Add(button, kind);
        a->params.FindParam("Object")->SetFromText("Door", 1.0f);
        a->params.FindParam("Trigger")->SetFromText("Open", 1.0f);
        // Started once the target names are in place. Tests set the remaining parameters after
        // this call, which works because they run no frame until then.
        a->Start(0, button, false);
        return a;
    }
    // One frame at the clock advanced by ms.
    void Frame(vn_Animation* a, uint32_t ms = 10)
    {
        // The clock moves before Animate, so the behaviour sees the new time. A step of 0 runs
        // another frame at the same time.
        input.clock += ms;
        vn_AnimateFlags flags;
        bool rebuilt = false;
        a->Animate(flags, rebuilt, button);
    }
    // Hands an activation event straight to the behaviour with no other object involved. A hit
    // needs that object, so the collision test makes the call itself.
    void Pick(vn_Animation* a, int event)
    {
        bool rebuild = false;
        a->HandleActivationEvent(event, rebuild, button, nullptr);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        // The swap empties the list, so a call returns just what came since the last one; a call
        // with its result dropped clears the list.
        out.swap(received);
        return out;
    }
    InputPlayer input;
    vn_Object* door = nullptr;
    vn_Object* button = nullptr;
    vn_Animation* target = nullptr;
    // Declared before the recorder that points to it and the install that uses the recorder, so it
    // is destroyed after both.
    std::vector<std::string> received;
    behaviourtest::EventRecorder recorder;
    std::optional<vn_SeamInstall<vn_BehaviourHooks>> installed;
};
using Events = std::vector<std::string>;

TEST_F(Triggers, AKeyboardTriggerSendsOneTriggerPerPressAndOneUnTriggerPerRelease)
{
    vn_Animation* k = Trigger(VN_BEH_KEYBOARD_TRIGGER);
    Set(k, "Key", 19); // T
    Set(k, "Trigger On", 0);
    Set(k, "Untrigger On", 2); // Key Up
    // The parameter counts letters from A = 0, making T 19, while the device reports T under code
    // 20. Likewise A is 0 in the parameter and 30 on the device in the tests below.
    const int T = 20;
    Frame(k);
    EXPECT_EQ(Take(), Events{});
    input.keys[T] = true;
    Frame(k);
    // The key is still down in this second frame: a send here would mean the trigger answers to
    // the held state and not to the change.
    Frame(k);
    EXPECT_EQ(Take(), Events{"Open:4"});
    input.keys[T] = false;
    Frame(k);
    Frame(k);
    EXPECT_EQ(Take(), Events{"Open:7"});
    // While a text field has the keyboard nothing is sent.
    input.textFocus = true;
    // A whole press and release happens under the text field, so both the trigger and the
    // un-trigger have to be held back.
    input.keys[T] = true;
    Frame(k);
    input.keys[T] = false;
    Frame(k);
    EXPECT_EQ(Take(), Events{});
    EXPECT_TRUE(k->Started); // it never stops itself
}

TEST_F(Triggers, EdgeRulesOfEachSideAsATable)
{
    struct Case
    {
        // The two choices are numbered differently. For "Trigger On" 0 is down, 1 up, 2 both and 3
        // none; for "Untrigger On" 0 is none, 1 down, 2 up and 3 both. So {3, 1} sends only
        // "Open:7", on the press.
        int triggerOn, untriggerOn;
        Events press, release;
    } cases[] = {
        {0, 0, {"Open:4"}, {}}, {1, 0, {}, {"Open:4"}},         {2, 0, {"Open:4"}, {"Open:4"}},
        {3, 1, {"Open:7"}, {}}, {3, 3, {"Open:7"}, {"Open:7"}}, {3, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        vn_Animation* k = Trigger(VN_BEH_KEYBOARD_TRIGGER);
        Set(k, "Trigger On", c.triggerOn);
        Set(k, "Untrigger On", c.untriggerOn);
        Set(k, "Key", 0); // A
        Frame(k);
        // Drops whatever the first frame with the key up may have sent, so that the press is
        // judged alone.
        Take();
        input.keys[30] = true;
        Frame(k);
        Frame(k);
        EXPECT_EQ(Take(), c.press) << c.triggerOn << "/" << c.untriggerOn;
        input.keys[30] = false;
        Frame(k);
        Frame(k);
        EXPECT_EQ(Take(), c.release) << c.triggerOn << "/" << c.untriggerOn;
        // The next case adds a new trigger, so the old one is taken off the button first.
        button->RemoveAnimation(k);
    }
}

TEST_F(Triggers, AnEditBoxHoldsBackTheSendsButTheFlagsFollowTheKey)
{
    vn_Animation* k = Trigger(VN_BEH_KEYBOARD_TRIGGER);
    Set(k, "Key", 0);
    Set(k, "Trigger On", 0);
    input.editBox = true;
    input.keys[30] = true;
    Frame(k);
    input.keys[30] = false;
    Frame(k);
    input.editBox = false;
    // With the box closed and the key up, this frame must not catch up on the press and release
    // that went by behind the box.
    Frame(k);
    EXPECT_EQ(Take(), Events{});
    // This press counts as new only because the release behind the box was noted. Had the flag
    // stayed at "down", nothing would be sent here.
    input.keys[30] = true;
    Frame(k);
    EXPECT_EQ(Take(), Events{"Open:4"});
}

TEST_F(Triggers, MouseButtonTriggerEdgesAndTheMouseOverRule)
{
    vn_Animation* m = Trigger(VN_BEH_MOUSE_BUTTON_TRIGGER);
    Set(m, "Trigger On", 2);   // up and down
    Set(m, "Untrigger On", 0); // <none>
    Frame(m);
    input.left = true;
    Frame(m);
    input.left = false;
    Frame(m);
    // One Take() covers all three frames: one trigger from the down edge and one from the up edge.
    EXPECT_EQ(Take(), (Events{"Open:4", "Open:4"}));
    // "This Nearest" with "Button Up": the test runs only while the button is down, so the up
    // edge never sends.
    Set(m, "Mouse over", 1);
    Set(m, "Trigger On", 1);
    input.left = true;
    Frame(m);
    input.left = false;
    Frame(m);
    EXPECT_EQ(Take(), Events{});
}

TEST_F(Triggers, TriggerAnimationRePickAlternatesAndStops)
{
    for (bool swapped : {false, true})
    {
        // Added without Trigger(), which would start it at once; here the pick has to do the
        // starting.
        vn_Animation* t = Add(button, VN_BEH_TRIGGER_ANIMATION);
        t->params.FindParam("Object")->SetFromText("Door", 1.0f);
        t->params.FindParam("Trigger")->SetFromText("Open", 1.0f);
        Set(t, "Send Un-Trigger", swapped);
        SetIndex(t, 1, 4); // Pick/UnTrig Re-Pick
        Events got;
        // Three picks, since two would show only a change: the third proves that the order returns
        // to its first event.
        for (int pick = 0; pick < 3; ++pick)
        {
            Pick(t, 1);
            // Clears anything sent by the pick itself, so only what the frame sends is collected.
            Take();
            Frame(t);
            // It stops after its one frame, so the memory of which event comes next has to outlast
            // the run.
            EXPECT_FALSE(t->Started);
            for (const std::string& e : Take())
                got.push_back(e);
        }
        const Events expected =
            swapped ? Events{"Open:7", "Open:4", "Open:7"} : Events{"Open:4", "Open:7", "Open:4"};
        EXPECT_EQ(got, expected) << swapped;
        button->RemoveAnimation(t);
    }
}

TEST_F(Triggers, AnImmediateRangeTriggerFiresOnItsDrawnDelaysUpToItsRepeats)
{
    vn_Animation* r = Add(button, VN_BEH_RANGE_TRIGGER);
    r->params.FindParam("Object")->SetFromText("Door", 1.0f);
    r->params.FindParam("Trigger")->SetFromText("Open", 1.0f);
    SetIndex(r, 1, 0); // Immediate
    Set(r, "Min Delay Time", 1.0f);
    Set(r, "Max Delay Time", 3.0f);
    Set(r, "Repeats", 3);
    // The delays as the generator will draw them: 1000 + rand() / 32767 * 2000 ms.
    crt_srand(77);
    // A draw of 0 gives 1000 ms and one of 16384 gives int(2000.03) = 2000 ms; the top draw,
    // 32767, gives about 3000 ms.
    std::vector<int> delays;
    for (int i = 0; i < 3; ++i)
        delays.push_back(int(1000.0 + crt_rand() * (1.0 / 32767.0) * 2000.0));
    // Seeding again makes the behaviour draw the same three numbers. This holds only if it draws
    // once per delay and nothing else draws in between.
    crt_srand(77);
    Pick(r, 5);
    Take();
    std::vector<int> firedAt;
    int t = 0;
    // 1000 frames of 10 ms make 10 s, enough for three delays of at most 3 s each plus the
    // rounding up to whole frames.
    for (int step = 0; step < 1000; ++step)
    {
        Frame(r, 10);
        t += 10;
        if (!Take().empty()) firedAt.push_back(t);
    }
    ASSERT_EQ(firedAt.size(), 3u);
    int expected = 0;
    for (int i = 0; i < 3; ++i)
    {
        // The window widens by 10 ms a side with each repeat. For a first delay of 1234 ms the
        // shot is due in the frame at 1240, inside 1234..1244.
        expected += delays[size_t(i)];
        // Fired on the first frame at or after its delay (frames are 10 ms).
        EXPECT_GE(firedAt[size_t(i)], expected - (i * 10)) << i;
        EXPECT_LE(firedAt[size_t(i)], expected + 10 + i * 10) << i;
        // The next delay is counted from the frame that really fired, so the rounding to frames
        // doesn't add up over the repeats.
        expected = firedAt[size_t(i)];
    }
    // Even with "Immediate" it ends its own run once the three repeats are done.
    EXPECT_FALSE(r->Started);
    EXPECT_EQ(r->RepeatsDone, 3);
}

TEST_F(Triggers, AVelocityTriggerOnAnObjectWithoutPhysicsFiresAtOnce)
{
    vn_Animation* v = Trigger(VN_BEH_VELOCITY_TRIGGER);
    Frame(v);
    EXPECT_EQ(Take(), Events{"Open:4"});
    EXPECT_FALSE(v->Started);
}

TEST_F(Triggers, ACollisionTriggerFiresOncePerQualifyingHit)
{
    vn_Animation* c = Add(button, VN_BEH_COLLISION_TRIGGER);
    c->params.FindParam("Object")->SetFromText("Door", 1.0f);
    c->params.FindParam("Trigger")->SetFromText("Open", 1.0f);
    c->params.FindParam("Hit By")->SetFromText("Ball", 1.0f);
    vn_Object* ball = Make(VN_OBJ_SPHERE, "Ball");
    vn_Object* brick = Make(VN_OBJ_BOX, "Brick");
    Pick(c, 5); // Immediate: running
    bool rebuild = false;
    // Event 3 is a hit, with the other object as the last argument. "Hit By" names the ball, so
    // the brick's hit must leave nothing to send.
    c->HandleActivationEvent(3, rebuild, button, brick);
    Frame(c);
    EXPECT_EQ(Take(), Events{});
    c->HandleActivationEvent(3, rebuild, button, ball);
    Frame(c);
    // A second frame without a new hit: the first one has used the hit up.
    Frame(c);
    EXPECT_EQ(Take(), Events{"Open:4"});
    EXPECT_TRUE(c->Started);
    bool bounds = false;
    // No frame runs between this hit and the reset, so the reset meets a hit not yet acted on and
    // must still leave WorkInt at 0.
    c->HandleActivationEvent(3, rebuild, button, ball);
    c->Reset(button, rebuild, bounds);
    EXPECT_EQ(c->WorkInt, 0);
}

TEST_F(Triggers, ShowHideToggleShowsAHiddenObjectAndResetHidesItAgain)
{
    vn_Animation* s = Add(button, VN_BEH_OBJECT_SHOW_HIDE_ON_OFF);
    s->params.FindParam("Object")->SetFromText("Door", 1.0f);
    Set(s, "Action", 2);
    // Hidden beforehand, so the toggle has to show it and the reset has to return to hidden, not
    // simply to visible.
    door->flags &= ~uint32_t(VN_OF_VISIBLE);
    s->Start(0, button, false);
    Frame(s);
    EXPECT_TRUE(door->flags & VN_OF_VISIBLE);
    EXPECT_FALSE(s->Started);
    bool rebuild = false, bounds = false;
    s->Reset(button, rebuild, bounds);
    EXPECT_FALSE(door->flags & VN_OF_VISIBLE);
    // The reset changed what is shown, so it asks its caller for a rebuild.
    EXPECT_TRUE(rebuild);
}

TEST_F(Triggers, AnimationOnOffSwitchesTheNamedBehaviourAndResetPutsItBack)
{
    vn_Animation* o = Add(button, VN_BEH_OBJECT_ANIMATION_ON_OFF);
    o->params.FindParam("Object")->SetFromText("Door", 1.0f);
    o->params.FindParam("Animation")->SetFromText("Open", 1.0f);
    Set(o, "Action", 0); // off
    // Item 0 is the behaviour's own on switch. It must be on here, or switching it off would prove
    // nothing.
    ASSERT_TRUE(target->params.GetItem(0)->value.b);
    // Started as well, so the test can tell that switching off also ends a run in progress.
    target->Start(0, door, false);
    o->Start(0, button, false);
    Frame(o);
    EXPECT_FALSE(target->params.GetItem(0)->value.b);
    EXPECT_FALSE(target->Started);
    EXPECT_FALSE(o->Started);
    bool rebuild = false, bounds = false;
    o->Reset(button, rebuild, bounds);
    EXPECT_TRUE(target->params.GetItem(0)->value.b);
}

TEST_F(Triggers, AlterationOnOffPastTheListSwitchesTheLast)
{
    vn_Alteration* first = door->NewAlteration(VN_ALT_TAPER, nullptr, false);
    vn_Alteration* last = door->NewAlteration(VN_ALT_TWIST, nullptr, false);
    ASSERT_TRUE(first && last);
    vn_Animation* o = Add(button, VN_BEH_OBJECT_ALTERATION_ON_OFF);
    o->params.FindParam("Object")->SetFromText("Door", 1.0f);
    // The door has two alterations, so 9 lies past the end and must fall back to the second,
    // neither ignored nor applied to the first.
    Set(o, "Alteration", 9);
    Set(o, "Action", 2); // toggle
    o->Start(0, button, false);
    Frame(o);
    EXPECT_TRUE(first->params.GetItem(0)->value.b);
    EXPECT_FALSE(last->params.GetItem(0)->value.b);
}

TEST_F(Triggers, AnAnimationGroupWithEqualStartAndEndHoldsTimeZero)
{
    vn_Animation* g = Add(door, VN_BEH_ANIMATION_GROUP);
    Set(g, "Start Time", 1.5f);
    Set(g, "End Time", 1.5f);
    g->Start(0, door, false);
    // The group sits on the door, so its frames are run by hand: Frame() would pass the button as
    // the owner.
    vn_AnimateFlags flags;
    bool rebuilt = false;
    input.clock += 100;
    EXPECT_TRUE(g->Animate(flags, rebuilt, door));
    // With no span between start and end the group time is 0, not the 1.5 that both limits hold.
    EXPECT_EQ(door->groupTime, 0.0f);
    // A two-second linear group moves through its time with the clock.
    Set(g, "End Time", 3.5f);
    vn_Curve* shape = g->params.FindParam("Shape")->curve;
    ASSERT_NE(shape, nullptr);
    shape->type = 0;
    shape->SetPoints({{0.0f, 1.0f}, {1.0f, 0.0f}}); // linear
    input.clock += 500;
    g->Animate(flags, rebuilt, door);
    input.clock += 500;
    g->Animate(flags, rebuilt, door);
    // Only progress within the limits is checked, not an exact time.
    EXPECT_GT(door->groupTime, 1.5f);
    EXPECT_LE(door->groupTime, 3.5f);
}

TEST_F(Triggers, MouseOverSendsOnEnteringAndUnTriggersOnLeaving)
{
    // The generators must be in place before RebuildGeometry, which makes the shape that the mouse
    // is tested against.
    qk_InstallGenerators();
    button->flags |= VN_OF_VISIBLE;
    button->RebuildGeometry(-1, true, 1.0f);
    vn_View& view = scene->View(-1);
    view.Eye = D3DXVECTOR3(0, 0, -2000); // the box is small in the view
    view.Target = D3DXVECTOR3(0, 0, 0);
    view.Up = D3DXVECTOR3(0, 1, 0);
    // Mouse positions are pixels of this 640 x 480 viewport, so (320, 240) looks straight along
    // the view's axis at the target.
    view.viewport.Width = 640;
    view.viewport.Height = 480;
    // The matrices the device pass would set up.
    D3DXMatrixLookAtRH(&view.viewMatrix, &view.Eye, &view.Target, &view.Up);
    // At a distance of 2000 with an angle of 0.8 the view is about 2 x 2000 x tan(0.4) = 1691
    // units high, some 3.5 per pixel. The point (5, 5) is thus over 800 units from the centre both
    // ways, well clear of the box.
    D3DXMatrixPerspectiveFovRH(&view.perspectiveProjection, 0.8f, 640.0f / 480.0f, 1.0f, 5000.0f);
    view.Perspective = 1;
    vn_Animation* m = Trigger(VN_BEH_MOUSE_OVER_TRIGGER);
    Set(m, "Trigger On", 0);   // Mouse Over
    Set(m, "Untrigger On", 2); // Mouse Off
    input.mouseX = 5, input.mouseY = 5;
    Frame(m);
    EXPECT_EQ(Take(), Events{});
    input.mouseX = 320, input.mouseY = 240;
    Frame(m);
    // Staying over the box sends nothing more; only entering counts.
    Frame(m);
    EXPECT_EQ(Take(), Events{"Open:4"});
    input.mouseX = 5, input.mouseY = 5;
    Frame(m);
    EXPECT_EQ(Take(), Events{"Open:7"});
    // Hidden, it tests nothing.
    button->flags &= ~uint32_t(VN_OF_VISIBLE);
    // The same spot that triggered above, so the silence can come only from the button being
    // hidden.
    input.mouseX = 320, input.mouseY = 240;
    Frame(m);
    EXPECT_EQ(Take(), Events{});
}
} // namespace

// Range Trigger delays against a plain Python transcription (tests/oracle/rangetrigger_oracle.py)
// of the delay rule with the runtime's generator: seeded random limits (empty spans, seconds
// that do not convert exactly, huge ones), repeat counts, clocks at 0 and near the 32-bit wrap,
// frames of 0 ms to 5 s; whether it fired and its state compared after every frame.
TEST_F(Triggers, RangeTriggerDelaysAgreeWithThePythonTranscription)
{
    struct Case
    {
        uint32_t seed;
        // Limits stay text so that the oracle receives the same decimals that std::stof reads
        // here, with no rounding added by printing a float.
        std::string low, high;
        int repeats;
        uint32_t clock;
        std::vector<uint32_t> steps;
    };
    // A fixed seed, and a generator whose output the standard defines, give the same cases in
    // every run.
    std::mt19937 random(20261229);
    auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
    const char* const lows[] = {"0", "0.001", "0.25", "1", "1.001", "2.5", "3"};
    // Picked independently of the low limit, so the high one may be equal to it or below it, as
    // with 3 and 0.5.
    const char* const highs[] = {"0", "0.5", "1", "1.001", "3", "10", "40000"};
    const int repeatCounts[] = {0, 1, 3, 5};
    // The last clock is 4096 ms short of the wrap: a single 5000 ms step takes it to 904.
    const uint32_t clocks[] = {0, 1, 1000, 0xFFFFF000u};
    const uint32_t stepSizes[] = {0, 1, 10, 16, 33, 250, 1000, 5000};
    std::vector<Case> cases;
    for (int n = 0; n < 1500; ++n)
    {
        // The picks share one generator, and braces fix their order from left to right; with a
        // plain function call the order would be up to the compiler.
        Case c{uint32_t(random()), pick(lows), pick(highs), pick(repeatCounts), pick(clocks), {}};
        const int frames = 20 + int(random() % 180);
        for (int k = 0; k < frames; ++k)
            c.steps.push_back(pick(stepSizes));
        cases.push_back(std::move(c));
    }
    // The process id keeps test runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vn_rangetrigger_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The enclosing block closes the stream, so the file is complete before the oracle reads
        // it.
        std::ofstream input(dir / "cases.txt");
        for (const Case& c : cases)
        {
            input << "CASE " << c.seed << ' ' << c.low << ' ' << c.high << ' ' << c.repeats << ' ' << c.clock
                  << '\n';
            for (uint32_t step : c.steps)
                input << "F " << step << '\n';
            input << "END\n";
        }
    }
    const std::string command = "/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/rangetrigger_oracle.py " +
                                (dir / "cases.txt").string() + " " + (dir / "states.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Read in step with the loops below: one line for a case's activation, then one for each of
    // its frames. An extra or absent line would shift everything after it.
    std::ifstream output(dir / "states.txt");
    int fires = 0;
    for (size_t n = 0; n < cases.size(); ++n)
    {
        const Case& c = cases[n];
        vn_Animation* r = Add(button, VN_BEH_RANGE_TRIGGER);
        r->params.FindParam("Object")->SetFromText("Door", 1.0f);
        r->params.FindParam("Trigger")->SetFromText("Open", 1.0f);
        SetIndex(r, 1, 0); // Immediate
        Set(r, "Min Delay Time", std::stof(c.low));
        Set(r, "Max Delay Time", std::stof(c.high));
        Set(r, "Repeats", c.repeats);
        input.clock = c.clock;
        // Seeded just before the activation, so this case's draws don't depend on how many the
        // case before it made.
        crt_srand(c.seed);
        Pick(r, 5);
        Take();
        // States are compared as text, so the order of the fields and the single spaces have to
        // match the oracle's lines.
        auto state = [r](bool fired)
        {
            std::ostringstream line;
            line << int(fired) << ' ' << int(r->Started) << ' ' << r->DelayLeft << ' ' << r->LastClock << ' '
                 << r->RepeatsDone;
            return line.str();
        };
        std::string expected;
        ASSERT_TRUE(std::getline(output, expected));
        ASSERT_EQ(state(false), expected) << "case " << n << " activation";
        for (size_t k = 0; k < c.steps.size(); ++k)
        {
            Frame(r, c.steps[k]);
            // A frame counts as fired once, however many events it sent.
            const bool fired = !Take().empty();
            fires += fired;
            ASSERT_TRUE(std::getline(output, expected));
            ASSERT_EQ(state(fired), expected) << "case " << n << " (" << c.low << ".." << c.high << " s, "
                                              << c.repeats << " repeats) frame " << k;
        }
        button->RemoveAnimation(r);
    }
    // Guards against empty agreement: if hardly anything fired, matching states would say little
    // about the delays.
    EXPECT_GT(fires, 1000);
    // Reached only when no assertion has ended the test, so after a mismatch both files remain to
    // be looked at.
    std::filesystem::remove_all(dir);
}
