// A keyboard behaviour on the player window while one of the window's text fields has the
// keyboard: the Web Connect panel's chat field, focused by real clicks, keeps a Keyboard Trigger
// from its key, held down on the input devices; with the panel closed the key triggers again.
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/DialogViews.h"
#include "app/Internet.h"
#include "app/WebConnect.h"
#include "dinput/DIKCodes.h"
#include "foundation/SeamSlot.h"
#include "script/ScriptPlayer.h"
#include "tests/behaviours/BehaviourFixture.h"
#include "tests/behaviours/PlayerSceneFixture.h"
#include "ui/Ui.h"
#include "win32/Time.h"

using behaviourtest::PlayerSceneTest;

namespace
{
class TextFieldFocusTest : public PlayerSceneTest
{
protected:
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        recorder.events = &events;
        installed.emplace(qk_BehaviourHooks, qk_SetBehaviourHooks, &recorder);
    }
    void TearDown() override
    {
        installed.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PlayerSceneTest::TearDown();
    }
    void Frame()
    {
        pl_AdvanceScriptedClock(16);
        ASSERT_TRUE(window_->RenderFrame());
    }
    void Push(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        const Uint32 id = SDL_GetWindowID(window_->SdlWindow());
        if (type == SDL_MOUSEMOTION)
            e.motion.windowID = id, e.motion.x = x, e.motion.y = y;
        else
        {
            e.button.windowID = id, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
    // A click on a control of the window's UI, with the frames the UI takes to answer it.
    void Click(int id)
    {
        pl_UiRect r;
        ASSERT_TRUE(window_->Ui() && pl_UiControlRect(window_->Ui(), id, &r)) << id;
        Push(SDL_MOUSEMOTION, int(r.CentreX()), int(r.CentreY()));
        Frame();
        Push(SDL_MOUSEBUTTONDOWN, int(r.CentreX()), int(r.CentreY()));
        Push(SDL_MOUSEBUTTONUP, int(r.CentreX()), int(r.CentreY()));
        Frame();
        Frame();
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    std::vector<std::string> events;
    behaviourtest::EventRecorder recorder;
    std::optional<vn_SeamInstall<vn_BehaviourHooks>> installed;
};

TEST_F(TextFieldFocusTest, AKeyboardTriggerIgnoresItsKeyWhileTheChatFieldHasTheKeyboard)
{
    ASSERT_NE(app_->controls, nullptr);
    vn_Object* door = scene->CreateObject(VN_OBJ_BOX, true);
    door->name = "Door";
    door->AddNewAnimation(VN_BEH_ROTATE)->name = "Open";
    vn_Object* button = scene->CreateObject(VN_OBJ_BOX, true);
    button->name = "Button";
    scene->ResetNameIndex();
    vn_Animation* trigger = button->AddNewAnimation(VN_BEH_KEYBOARD_TRIGGER);
    ASSERT_NE(trigger, nullptr);
    trigger->params.FindParam("Object")->SetFromText("Door", 1.0f);
    trigger->params.FindParam("Trigger")->SetFromText("Open", 1.0f);
    trigger->params.FindParam("Key")->value.i = 19; // T
    trigger->params.FindParam("Trigger On")->value.i = 0;
    trigger->params.FindParam("Untrigger On")->value.i = 0;
    trigger->Start(0, button, false);

    app_->internet = new CInternet();
    app_->options.playerName = "Ann";
    ASSERT_TRUE(qk_ToggleWebConnect());
    Frame();
    Frame(); // a panel's first frame only measures it
    EXPECT_FALSE(qk_ScriptPlayer().TextFieldHasFocus());
    Click(1002); // the Chat tab
    Click(2012); // the chat edit
    ASSERT_TRUE(window_->uiTextEntry);
    EXPECT_TRUE(qk_ScriptPlayer().TextFieldHasFocus());
    Take();

    // The key held on the devices while the field has the keyboard: nothing is sent.
    app_->controls->InjectKeyDown(DIK_T, true);
    Frame();
    Frame();
    EXPECT_EQ(app_->controls->IsKeyDown(DIK_T), 0x80);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    app_->controls->InjectKeyUp(DIK_T, true);
    Frame();

    // With the panel closed the scene has the keyboard again and the press triggers.
    qk_ToggleWebConnect();
    Frame();
    EXPECT_FALSE(window_->uiTextEntry);
    EXPECT_FALSE(qk_ScriptPlayer().TextFieldHasFocus());
    app_->controls->InjectKeyDown(DIK_T, true);
    Frame();
    Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{"Open:4"});
    app_->controls->InjectKeyUp(DIK_T, true);
}
} // namespace
