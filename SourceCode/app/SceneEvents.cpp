// SceneEvents.cpp - the scene event table, the runner of the scene's and objects' event code,
// where scene-file blocks go, and the mouse pick route.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "app/ScriptHost.h"
#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Kinds.h"
#include "foundation/Utility.h"
#include "scene/Handles.h"
#include "scene/ObjectEvents.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Names.h"

namespace
{
// Keeps script text in a table of scene events and decides what runs when an event fires. A name
// or number from a scene file becomes an event index, and then a destination: the object, the
// table or nowhere. Firing goes through RunEventCode, which chooses between code passed in and the
// table's slot and hands the text to the script host; a nil answer is the one that means stop. A
// mouse pick ends text entry elsewhere, then runs the handlers of the object and of the Groups
// above it. The active edit box is kept as handles that are looked up again at each use.
struct NamedEvent
{
    int index;
    const char* name;
};
// An index missing here has no name: EventName gives "" for it and InitEventTable leaves its slot
// unmarked. InitEventTable uses each index as a subscript without a check, so every entry must lie
// inside the events array.
constexpr NamedEvent kNamedEvents[] = {
    {VN_EVENT_OBJECT_ANI_STOP, "SceneObjectAniStop"},
    {VN_EVENT_PROGRESS_BAR, "ProgressBar"},
    {VN_EVENT_CHANGE_RENDER_DEVICE, "ChangeRenderDevice"},
    {VN_EVENT_ACTIVATE_APP, "ActivateApp"},
    {VN_EVENT_SCENE_PRE_DRAW, "ScenePreDraw"},
    {VN_EVENT_NET_PLAYER_CONNECT, "NetworkPlayerConnect"},
    {VN_EVENT_NET_PLAYER_DISCONNECT, "NetworkPlayerDisconnect"},
    {VN_EVENT_NET_CHAT_MESSAGE, "NetworkChatMessage"},
    {VN_EVENT_NET_DATA_MESSAGE, "NetworkDataMessage"},
    {VN_EVENT_NET_SESSION_LOST, "NetworkSessionLost"},
    {VN_EVENT_NET_HOST_MIGRATED, "NetworkHostMigrated"},
    {VN_EVENT_INPUT, "InputEvent"},
    {VN_EVENT_OBJECT_PICK, "SceneObjectPick"},
    {VN_EVENT_OBJECT_ANI, "SceneObjectAni"},
    {VN_EVENT_OBJECT_COLIS, "SceneObjectColis"},
    {VN_EVENT_OBJECT_NEW_GROUND, "SceneObjectNewGround"},
    {VN_EVENT_SCENE_BEGIN, "SceneBegin"},
    {VN_EVENT_SCENE_END, "SceneEnd"},
    {VN_EVENT_SCENE_LOOP, "SceneLoop"},
    {VN_EVENT_SCENE_PAINT, "ScenePaint"},
    {VN_EVENT_SCENE_PRE_FLIP, "ScenePreFlip"},
    {VN_EVENT_SCENE_TIMER, "SceneTimer"},
    {VN_EVENT_SCRAP_LISP, "<Scrap Scene Lisp>"},
};

const char* EventName(int index)
{
    for (const NamedEvent& e : kNamedEvents)
        if (e.index == index) return e.name;
    return "";
}

// The events that objects carry handlers of their own for.
bool IsObjectEvent(int event)
{
    return event == VN_EVENT_OBJECT_ANI_STOP || event == VN_EVENT_OBJECT_PICK ||
           event == VN_EVENT_OBJECT_ANI || event == VN_EVENT_OBJECT_COLIS ||
           event == VN_EVENT_OBJECT_NEW_GROUND;
}

vn_FileBuffer* CodeOf(const std::string& text)
{
    // The size includes the terminating zero, so "abc" gives 4 and an empty text gives 1.
    // HasEventCode therefore counts an empty text as code.
    vn_FileBuffer* code = vn_NewFileBuffer(uint32_t(text.size() + 1));
    if (code) memcpy(code->data, text.c_str(), text.size() + 1);
    return code;
}

vn_EventAnswer Evaluate(const vn_FileBuffer* code, const char* sourceName)
{
    if (!code || !code->data || code->size == 0) return vn_EventAnswer::None;
    // The size counts the terminating zero: the text is the characters before it.
    uint32_t size = code->size;
    // All trailing zeros go, not just one: size 4 for "abc" becomes 3. A buffer of zeros alone
    // shrinks to 0, which qk_EvaluateScript answers with None.
    while (size > 0 && code->data[size - 1] == 0)
        --size;
    switch (qk_EvaluateScript(reinterpret_cast<const char*>(code->data), size, sourceName))
    {
    case vn_ScriptResult::Nil: return vn_EventAnswer::Nil;
    case vn_ScriptResult::Value: return vn_EventAnswer::Value;
    default: return vn_EventAnswer::None;
    }
}
} // namespace

// A leading digit makes the field a number, read by atoi without a range check: "12" gives 12.
// Other text is matched against the names without regard to case. VN_EVENT_COUNT is the answer for
// a null or unknown name, and SetEventCode ignores that index.
int qk_SceneEventByName(const char* field)
{
    if (!field) return VN_EVENT_COUNT;
    if (field[0] >= '0' && field[0] <= '9') return atoi(field);
    for (const NamedEvent& e : kNamedEvents)
        if (pl_CompareNoCase(field, e.name) == 0) return e.index;
    return VN_EVENT_COUNT;
}

// Returns 1 for the object's own handler, 0 for the event table and -1 for code that is dropped.
// An event that objects don't handle goes on to the table test even inside an object block. While
// merging, table code is dropped, so only object handlers come in.
int qk_SceneEventTarget(int event, bool insideObject, bool merging)
{
    if (insideObject && IsObjectEvent(event)) return 1;
    // The two ranges depend on the numeric order of the VN_EVENT constants. A new constant placed
    // inside a range becomes a table entry with no change here.
    const bool tableEntry = event == VN_EVENT_PROGRESS_BAR ||
                            (event >= VN_EVENT_CHANGE_RENDER_DEVICE && event <= VN_EVENT_SCENE_LOOP) ||
                            (event >= VN_EVENT_SCENE_PRE_FLIP && event <= VN_EVENT_SCRAP_LISP);
    if (!tableEntry || merging) return -1;
    return 0;
}

void CMainApplication::InitEventTable()
{
    eventCount = VN_EVENT_COUNT;
    for (vn_SceneEvent& e : events)
        e = vn_SceneEvent();
    for (const NamedEvent& e : kNamedEvents)
    {
        events[e.index].name = e.name;
        events[e.index].named = 1;
    }
}

// Frees only the slots whose mark equals the argument: 1 selects those that InitEventTable named.
void CMainApplication::FreeEventCode(int named)
{
    for (vn_SceneEvent& e : events)
        if (e.named == named) qk_FreeFileBuffer(&e.code);
}

bool CMainApplication::HasEventCode(int index) const
{
    return index >= 0 && index < VN_EVENT_COUNT && events[index].code && events[index].code->size > 0;
}

void CMainApplication::SetEventCode(int index, const char* text)
{
    if (index < 0 || index >= VN_EVENT_COUNT) return;
    // The old buffer is freed before the new text is copied, so text must not point into this
    // slot's own buffer. A null text just removes the code.
    qk_FreeFileBuffer(&events[index].code);
    if (text) events[index].code = CodeOf(text);
}

// Code passed in wins and the table is not consulted; without it the table's slot for the index
// runs. An empty slot or an index out of range gives None, which callers must keep apart from Nil.
vn_EventAnswer CMainApplication::RunEventCode(int index, const vn_FileBuffer* code, const char* objectName)
{
    if (code)
    {
        if (index != VN_EVENT_COUNT && objectName)
        {
            // The source name joins event and object: a pick on an object called Door is evaluated
            // as "SceneObjectPick-Door".
            const std::string source = std::string(EventName(index)) + "-" + objectName;
            return Evaluate(code, source.c_str());
        }
        return Evaluate(code, "TODO");
    }
    if (index < 0 || index >= VN_EVENT_COUNT || !HasEventCode(index)) return vn_EventAnswer::None;
    return Evaluate(events[index].code, events[index].name);
}

bool CMainApplication::FireSceneEvent(int index, const vn_FileBuffer* code, const char* objectName)
{
    // Only nil gives false. Missing code and failed evaluations count as true, so they don't stop
    // a route.
    return RunEventCode(index, code, objectName) != vn_EventAnswer::Nil;
}

void CMainApplication::FireSceneBegin()
{
    FireSceneEvent(VN_EVENT_SCENE_BEGIN, nullptr, nullptr);
    plugIns.SceneBegin();
}

void CMainApplication::FireSceneEnd()
{
    FireSceneEvent(VN_EVENT_SCENE_END, nullptr, nullptr);
    plugIns.SceneEnd();
}

// Both handles are set together or both are zeroed, so half a pair is never stored.
void CMainApplication::SetActiveEditBox(vn_Animation* behaviour, vn_Object* object)
{
    editBoxBehaviour = behaviour && object ? behaviour->serial : 0;
    editBoxObject = behaviour && object ? qk_HandleOf(object) : 0;
}

vn_Animation* CMainApplication::ActiveEditBox(vn_Object** object)
{
    vn_Animation* a = editBoxBehaviour ? qk_AnimationFromHandle(editBoxBehaviour) : nullptr;
    vn_Object* o = editBoxObject ? qk_ObjectFromHandle(editBoxObject) : nullptr;
    // A behaviour that stopped by other means (a script, a reset) takes no more keys.
    if (!a || !o || !a->Started)
    {
        editBoxBehaviour = editBoxObject = 0;
        a = nullptr;
        o = nullptr;
    }
    if (object) *object = o;
    return a;
}

void CMainApplication::EndTextEntry()
{
    vn_Object* object = nullptr;
    vn_Animation* a = ActiveEditBox(&object);
    // Cleared before the stop hook runs, so scripts started by it find no active edit box and a
    // nested call does nothing.
    editBoxBehaviour = editBoxObject = 0;
    // The stop event lets scripts read the entered "Value".
    if (a) qk_BehaviourHooks().Stop(a, object);
}

// Editing keys come as key-down messages and text as character messages. The result is written
// back to the behaviour's "Value" parameter after each message, before a possible end, so the stop
// event sees the final text.
void CMainApplication::HandleTextEntryKey(const MSG& msg)
{
    vn_Animation* a = ActiveEditBox(nullptr);
    if (!a) return;
    vn_Param* value = a->params.FindParam("Value");
    if (!value) return;
    std::string text = value->text ? value->text : "";
    bool end = false;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
    {
        if (msg.wParam == VK_BACK && !text.empty())
            text.pop_back();
        else if (msg.wParam == VK_ESCAPE)
        {
            text.clear();
            end = true;
        }
        else if (msg.wParam == VK_TAB || msg.wParam == VK_RETURN)
            end = true;
    }
    else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
    {
        const vn_Param* limit = a->params.FindParam("Max String Len");
        // A missing or negative limit becomes 0, and then no character is accepted. Without the
        // clamp, a negative number would turn into a huge size_t. With a limit of 3, "ab" still
        // takes one character and "abc" takes none.
        const size_t most = size_t(std::max(limit ? limit->value.i : 0, 0));
        const unsigned code = unsigned(msg.wParam & 0xFF);
        // Codes below 32 are skipped because Backspace, Tab, Return and Escape also arrive as
        // characters, and the key-down branch has handled them.
        if (code >= 32 && text.size() < most) text += char(code);
    }
    qk_SetString(&value->text, text.c_str());
    if (!end) return;
    // The key that ended the entry is still down at the next poll: it must not act as a hot key
    // (Escape would end the player).
    if (CPlenwickApp* app = qk_TheApp(); app && app->controls) app->controls->m_HotKeyLatch = 1;
    EndTextEntry();
}

namespace
{
// The pick handlers of one object: the variable, the table's code, the object's own handler,
// then the plug-ins. False when one of them stopped the route (a plug-in's answer counts only
// when asked).
bool RunPickHandlers(CMainApplication& window, vn_Object* object, bool pluginsMayStop)
{
    // The variable must be set before either handler runs, since both may read it to learn which
    // object was picked.
    if (object->onPick || window.HasEventCode(VN_EVENT_OBJECT_PICK))
        qk_SetScriptString("vObject", object->name.c_str());
    if (window.RunEventCode(VN_EVENT_OBJECT_PICK, nullptr, nullptr) == vn_EventAnswer::Nil) return false;
    if (object->onPick && !window.FireSceneEvent(VN_EVENT_OBJECT_PICK, object->onPick, object->name.c_str()))
        return false;
    const bool plugins = window.plugIns.SceneObjectPick(object);
    return plugins || !pluginsMayStop;
}
} // namespace

vn_Object* CMainApplication::ObjectAt(int x, int y)
{
    // When set, this callback replaces the whole ray test, and no scene is needed.
    if (pickObjectAt) return pickObjectAt(x, y);
    if (!scene) return nullptr;
    D3DXVECTOR3 origin, direction;
    if (!scene->ScreenPointToRay(&origin, &direction, x, y, scene->currentView, false)) return nullptr;
    return scene->PickObjectAt(x, y, direction, origin);
}

void CMainApplication::PickObject(int x, int y)
{
    CPlenwickApp* app = qk_TheApp();
    // The position is stored before the play check, so it is kept even when the scene is stopped
    // or paused.
    downX = lastX = x;
    downY = lastY = y;
    if (qk_App().player.playState != VN_PLAY_RUNNING || (app && app->clockPause)) return;
    vn_Object* picked = ObjectAt(x, y);
    lastPicked = qk_HandleOf(picked);
    vn_Object* entryObject = nullptr;
    // Picking another object or empty space ends the entry; picking the edit box's own object
    // leaves it open.
    if (ActiveEditBox(&entryObject) && entryObject != picked) EndTextEntry();
    if (!picked) return;
    if (!RunPickHandlers(*this, picked, true)) return;
    auto activate = [](vn_Object* object)
    { object->DispatchEvent(kPickActivation, nullptr, nullptr, nullptr); };
    activate(picked);
    // Up through the Groups that hold it: each runs its handlers and gets the pick too.
    while (vn_Object* group = picked->parent)
    {
        if (group->kind != VN_OBJ_GROUP) break;
        picked = group;
        lastPicked = qk_HandleOf(picked);
        if (!RunPickHandlers(*this, picked, false)) break;
        activate(picked);
    }
}
