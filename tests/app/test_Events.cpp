// Scene events with a scripted evaluator: the runner's answers, where scene-file blocks go, the
// source names of object handlers, and the pick route up through nested Groups.
#include "ShellFixture.h"
#include "foundation/Files.h"
#include "foundation/Kinds.h"
#include "foundation/SeamSlot.h"
#include "scene/ObjectEvents.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

using namespace shelltest;

namespace
{
// Adds a main window and a running player to the shell fixture. A test sets handler code, fires an
// event or picks an object, and then compares what the scripted evaluator recorded in runs, in
// order. The hit test is replaced through pickObjectAt, so no picture has to be drawn.
class EventsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        StartUp();
        window_ = new CMainApplication();
        qk_App().player.playState = VN_PLAY_RUNNING;
        // The scripted evaluator: a text "nil" answers nil, "error" nothing, anything else a value;
        // every evaluation is recorded with its source name.
        script_.host.answers = true;
    }
    // Copies the text with its closing zero, so "t" makes a buffer of 2 bytes.
    vn_FileBuffer* Code(const char* text)
    {
        const size_t n = strlen(text);
        vn_FileBuffer* b = vn_NewFileBuffer(uint32_t(n + 1));
        memcpy(b->data, text, n + 1);
        return b;
    }
    // A null parent leaves the object at the top level; a Group as parent puts it on the route
    // that a pick climbs.
    vn_Object* Make(int kind, const char* name, vn_Object* parent)
    {
        vn_Object* o = window_->scene->CreateObject(kind, true);
        o->name = name;
        o->parent = parent;
        return o;
    }
    // This is a reference to the host's own record, so runs.clear() empties that record itself.
    std::vector<std::string>& runs = script_.host.runs;
};

TEST_F(EventsTest, RunnerAnswers)
{
    struct Case
    {
        const char* code;
        // Of these four, nil alone gives false. A handler that fails to evaluate answers true, the
        // same as having no handler.
        bool answer;
    } cases[] = {{"nil", false}, {"t", true}, {"error", true}, {"", true}};
    for (const Case& c : cases)
    {
        // The empty text stands for no code at all and is passed as a null pointer.
        window_->SetEventCode(VN_EVENT_SCENE_LOOP, c.code[0] ? c.code : nullptr);
        EXPECT_EQ(window_->FireSceneEvent(VN_EVENT_SCENE_LOOP, nullptr, nullptr), c.answer) << c.code;
    }
    // 47 with no code evaluates nothing and answers true.
    runs.clear();
    // VN_EVENT_COUNT is one past the last table index, 46, and is also what an unknown event name
    // gives.
    EXPECT_TRUE(window_->FireSceneEvent(VN_EVENT_COUNT, nullptr, nullptr));
    EXPECT_TRUE(runs.empty());
    // Code given with an object name runs under "<event>-<name>", without one under "TODO".
    vn_FileBuffer* code = Code("t");
    window_->FireSceneEvent(VN_EVENT_OBJECT_PICK, code, "Door");
    window_->FireSceneEvent(VN_EVENT_OBJECT_PICK, code, nullptr);
    // One buffer serves both calls and is freed here: firing an event leaves the buffer with its
    // caller.
    qk_FreeFileBuffer(&code);
    EXPECT_EQ(runs, (std::vector<std::string>{"SceneObjectPick-Door:t", "TODO:t"}));
}

TEST_F(EventsTest, TableNames)
{
    EXPECT_STREQ(window_->events[VN_EVENT_SCENE_TIMER].name, "SceneTimer");
    EXPECT_STREQ(window_->events[VN_EVENT_SCRAP_LISP].name, "<Scrap Scene Lisp>");
    // Slot 5 has an empty name and named 0, so code that walks the 47 slots must expect gaps.
    EXPECT_STREQ(window_->events[5].name, "");
    EXPECT_EQ(window_->events[5].named, 0);
    EXPECT_EQ(window_->events[VN_EVENT_PROGRESS_BAR].named, 1);
    EXPECT_EQ(window_->eventCount, 47);
    // Clearing a scene frees the named entries' code.
    window_->SetEventCode(VN_EVENT_SCENE_BEGIN, "t");
    window_->ClearSceneEvents();
    EXPECT_FALSE(window_->HasEventCode(VN_EVENT_SCENE_BEGIN));
}

TEST_F(EventsTest, LispStartRouting)
{
    // A target of 1 occurs only inside an object, 0 only outside one, and -1 means neither. Event
    // 36 goes either way by its place, while 16 has a target only inside an object. Merging turns
    // 17 from 0 to -1 but leaves 38 inside an object at 1.
    struct Case
    {
        const char* field;
        bool insideObject, merging;
        int event, target;
    } cases[] = {
        {"SceneTimer", false, false, 45, 0},
        {"45", false, false, 45, 0},
        {"scenepaint", false, false, 43, -1},
        {"ScenePaint", true, false, 43, -1},
        {"SceneObjectPick", true, false, 36, 1},
        {"SceneObjectPick", false, false, 36, 0},
        {"ProgressBar", false, false, 17, 0},
        {"ProgressBar", false, true, 17, -1},
        {"SceneObjectColis", true, true, 38, 1},
        {"NoSuchEvent", false, false, 47, -1},
        {"16", true, false, 16, 1},
        {"16", false, false, 16, -1},
        {"3", false, false, 3, -1},
        {"<Scrap Scene Lisp>", false, false, 46, 0},
        {"ActivateApp", false, false, 27, 0},
    };
    for (const Case& c : cases)
    {
        // The field may be a name in any letter case or a decimal index: "scenepaint" gives 43 and
        // "45" gives 45. An unknown name gives 47.
        const int event = qk_SceneEventByName(c.field);
        EXPECT_EQ(event, c.event) << c.field;
        EXPECT_EQ(qk_SceneEventTarget(event, c.insideObject, c.merging), c.target) << c.field;
    }
}

TEST_F(EventsTest, PickRunsTheDoorsHandlers)
{
    vn_Object* door = Make(0, "Door", nullptr);
    door->onPick = Code("t");
    window_->SetEventCode(VN_EVENT_OBJECT_PICK, "t");
    window_->pickObjectAt = [door](int, int) { return door; };
    window_->PickObject(10, 10);
    EXPECT_EQ(script_.host.StringsNamed("vObject").back(), "Door");
    // The order counts: the scene's pick handler runs first, then the object's own, whose source
    // name carries the object's name.
    EXPECT_EQ(runs, (std::vector<std::string>{"SceneObjectPick:t", "SceneObjectPick-Door:t"}));
    // lastPicked holds a handle, which has to be turned back into an object before comparing.
    EXPECT_EQ(qk_ObjectFromHandle(window_->lastPicked), door);
}

TEST_F(EventsTest, PickClimbsTwoNestedGroups)
{
    vn_Object* outer = Make(VN_OBJ_GROUP, "Outer", nullptr);
    vn_Object* inner = Make(VN_OBJ_GROUP, "Inner", outer);
    vn_Object* leaf = Make(0, "Leaf", inner);
    window_->SetEventCode(VN_EVENT_OBJECT_PICK, "t");
    // Each object's behaviour records the events that reach it.
    static std::vector<std::string>* record = nullptr;
    std::vector<std::string> activated;
    // A member function of a local class cannot use the enclosing function's automatic variables,
    // so HandleEvent reaches the list through this static pointer.
    record = &activated;
    for (vn_Object* o : {outer, inner, leaf})
        o->AddNewAnimation(VN_BEH_MOVE);
    struct RecordingHooks : vn_BehaviourHooks
    {
        void HandleEvent(vn_Animation*, int event, bool&, vn_Object* o, vn_Object*) override
        {
            record->push_back(o->name + "/" + std::to_string(event));
        }
    } recorder;
    // Declared after recorder, so it is destroyed before the object it points to.
    vn_SeamInstall<vn_BehaviourHooks> hooks(qk_BehaviourHooks, qk_SetBehaviourHooks, &recorder);
    window_->pickObjectAt = [leaf](int, int) { return leaf; };
    window_->PickObject(1, 2);
    // The scene's handler runs once for each level, Leaf, Inner and Outer; none of the three has a
    // handler of its own.
    EXPECT_EQ(runs.size(), 3u);
    EXPECT_EQ(activated, (std::vector<std::string>{"Leaf/1", "Inner/1", "Outer/1"}));
    // The climb moves lastPicked along, so it ends on the outermost Group and not on the leaf that
    // was hit.
    EXPECT_EQ(qk_ObjectFromHandle(window_->lastPicked), outer);

    // A nil answer stops the route: no activation.
    runs.clear();
    activated.clear();
    window_->SetEventCode(VN_EVENT_OBJECT_PICK, "nil");
    window_->PickObject(1, 2);
    // The one run is the leaf's. Its nil keeps the Groups above from being asked.
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(activated.empty());
}

TEST_F(EventsTest, PausedClicksAndEmptySpaceFireNothing)
{
    window_->SetEventCode(VN_EVENT_OBJECT_PICK, "t");
    vn_Object* o = Make(0, "Thing", nullptr);
    window_->pickObjectAt = [o](int, int) { return o; };
    // Handler and hit object are both in place, so the pause alone accounts for the empty record.
    app_->clockPause = true;
    window_->PickObject(1, 1);
    EXPECT_TRUE(runs.empty());
    app_->clockPause = false;
    vn_Object* field = Make(VN_OBJ_SCREEN_BLIT, "Field", nullptr);
    vn_Animation* entry = field->AddNewAnimation(VN_BEH_EDIT_BOX_TEXT_ENTRY);
    ASSERT_NE(entry, nullptr);
    entry->Started = true;
    window_->SetActiveEditBox(entry, field);
    // Checked before the click, so that the false at the end is known to come from the click.
    ASSERT_TRUE(window_->EditBoxActive());
    window_->pickObjectAt = [](int, int) { return static_cast<vn_Object*>(nullptr); };
    window_->PickObject(1, 1);
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(window_->EditBoxActive()); // a click on empty space ends the text entry
}
} // namespace
