// BehaviourFixture.h - a player window for the behaviour tests: a settable scene clock, pause and
// play state, a scene event table whose handlers are recorded (and can veto or run a test's own
// code), Lisp variables, plug-in callbacks that record and veto, the mouse, and a network
// session stand-in that records what is sent.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "behaviours/AnimationKinds.h"
#include "foundation/DeviceServices.h"
#include "foundation/Files.h"
#include "scene/ObjectEvents.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ScriptPlayer.h"
#include "tests/support/FakePlayers.h"

namespace behaviourtest
{
// The behaviours' own hooks, each event handed to a behaviour written first as "name:event"
// (the behaviour's display name) into events while it is set.
struct EventRecorder : vn_BehaviourRunner
{
    void HandleEvent(vn_Animation* a, int event, bool& rebuild, vn_Object* object, vn_Object* other) override
    {
        if (events) events->push_back(a->GetDisplayName() + ":" + std::to_string(event));
        vn_BehaviourRunner::HandleEvent(a, event, rebuild, object, other);
    }
    std::vector<std::string>* events = nullptr;
};

struct SentMessage
{
    uint32_t kind;
    std::vector<uint8_t> bytes;
    bool guaranteed;
};

// The network session as the behaviours reach it: connected or not, hosting or not, and what
// the host sent.
struct RecordingNet : testsupport::StubNetworkSession
{
    bool connected = false, host = false;
    std::vector<SentMessage> sent;
    bool Connected() const override { return connected; }
    bool IsHost() const override { return host; }
    bool SendNetMessage(uint32_t kind, const void* payload, uint32_t bytes, const char*,
                        bool guaranteed) override
    {
        if (!connected) return false;
        const auto* p = static_cast<const uint8_t*>(payload);
        sent.push_back({kind, std::vector<uint8_t>(p, p + bytes), guaranteed});
        return true;
    }
};

class BehaviourPlayer : public vn_PlayerSeam, public vn_ScenePlayer, public vn_ScriptPlayer
{
public:
    ~BehaviourPlayer() override
    {
        for (vn_FileBuffer*& code : events)
            qk_FreeFileBuffer(&code);
    }
    vn_PlayState PlayState() override { return playState; }
    bool Paused() override { return paused; }
    uint32_t SceneClock() override { return clock; }
    vn_NetworkSession* NetworkSession() override { return &net; }
    CSceneMgr* Scene() override { return scene; }
    vn_FileBuffer** SceneEventCode(int event) override
    {
        return event >= 0 && event < 47 ? &events[event] : nullptr;
    }
    bool FireSceneEvent(int event, const vn_FileBuffer* code, const char* object) override
    {
        fired.push_back(std::to_string(event) + (code ? ":own:" : ":scene:") + (object ? object : ""));
        if (onFire) onFire(event, code != nullptr);
        return !(vetoEvent == event && (vetoOwn == (code != nullptr)));
    }
    void SetLispVariable(const char* name, const char* value) override { variables[name] = value; }
    bool PlugInsObjectAni(vn_Object* object, const char* behaviour) override
    {
        plugIns.push_back(std::string("ani:") + object->Name() + ":" + behaviour);
        if (onPlugIn) onPlugIn();
        return !vetoPlugInAni;
    }
    void PlugInsObjectAniStop(vn_Object* object, const char* behaviour) override
    {
        plugIns.push_back(std::string("stop:") + object->Name() + ":" + behaviour);
    }
    bool PlugInsObjectColis(vn_Object* hit, vn_Object* hitter) override
    {
        plugIns.push_back(std::string("colis:") + hit->Name() + ":" + (hitter ? hitter->Name() : ""));
        return vetoColisAt != hit->name;
    }
    void MousePosition(int* x, int* y) override { *x = mouseX, *y = mouseY; }
    // Gives scene event `event` a handler text (its presence is what the behaviours test).
    void SetEventCode(int event, const char* text)
    {
        qk_FreeFileBuffer(&events[event]);
        const size_t n = std::strlen(text);
        events[event] = vn_NewFileBuffer(uint32_t(n + 1));
        std::memcpy(events[event]->data, text, n + 1);
    }

    vn_PlayState playState = VN_PLAY_RUNNING;
    bool paused = false;
    uint32_t clock = 1000;
    CSceneMgr* scene = nullptr;
    RecordingNet net;
    vn_FileBuffer* events[47] = {};
    std::vector<std::string> fired, plugIns;
    std::map<std::string, std::string> variables;
    int vetoEvent = -1;
    bool vetoOwn = false, vetoPlugInAni = false;
    std::string vetoColisAt;
    std::function<void(int event, bool own)> onFire;
    std::function<void()> onPlugIn;
    int mouseX = 0, mouseY = 0;
};

// A scene with the behaviours installed and the player above.
class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qk_InstallBehaviours();
        testsupport::InstallPlayer(&player);
        scene = new CSceneMgr(true);
        player.scene = scene;
    }
    void TearDown() override
    {
        delete scene;
        testsupport::RemovePlayer(&player);
    }
    vn_Object* Make(int kind, const char* name, vn_Object* parent = nullptr)
    {
        vn_Object* o = scene->CreateObject(kind, parent == nullptr);
        o->name = name;
        if (parent) parent->AddChild(o, true, false, false, -1);
        return o;
    }
    // A behaviour of a kind with its defaults, "Animation on?" set, named when a name is given.
    vn_Animation* Add(vn_Object* o, int kind, const char* name = nullptr)
    {
        vn_Animation* a = o->AddNewAnimation(kind);
        if (name) a->name = name;
        return a;
    }
    static void Set(vn_Animation* a, const char* param, float value)
    {
        vn_Param* p = a->params.FindParam(param);
        ASSERT_NE(p, nullptr) << param;
        if (p->valueType == VN_PT_FLOAT || p->valueType == VN_PT_ANGLE)
            p->value.f = value;
        else if (p->valueType == VN_PT_BOOL)
            p->value.b = value != 0;
        else
            p->value.i = int32_t(value);
    }
    static void SetIndex(vn_Animation* a, int index, int value)
    {
        vn_Param* p = a->params.GetItem(index);
        ASSERT_NE(p, nullptr);
        if (p->valueType == VN_PT_BOOL)
            p->value.b = value != 0;
        else
            p->value.i = value;
    }

    BehaviourPlayer player;
    CSceneMgr* scene = nullptr;
};
} // namespace behaviourtest
