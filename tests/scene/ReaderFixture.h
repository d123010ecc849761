// ReaderFixture.h - a player window for the scene reader's tests: a scene event table, a
// progress display that can stop the load, message boxes recorded instead of shown, and a
// recording object-draw hook.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "scene/LoadRequest.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "tests/scene/SceneFixture.h"
#include "win32/Names.h"
#include "tests/support/FakePlayers.h"

namespace scenetest
{
// Records what the scene asks of its player, so a test can check the lists and counters after a
// read, and steer the read beforehand through stopAfter, vetoPick and onFire.
class ReaderPlayer : public FakePlayer
{
public:
    ~ReaderPlayer() override
    {
        // The slots own their buffers, since SceneEventCode lets a caller put one there. The loop
        // takes references because qk_FreeFileBuffer needs the address of the pointer itself.
        for (vn_FileBuffer*& code : events)
            qk_FreeFileBuffer(&code);
    }
    // A few names of the scene event table, as the player window names them.
    int SceneEventIndex(const char* name) override
    {
        static const std::pair<const char*, int> kNames[] = {
            {"ProgressBar", 17},    {"SceneObjectAniStop", 16}, {"SceneObjectPick", 36},
            {"SceneObjectAni", 37}, {"SceneObjectColis", 38},   {"SceneObjectNewGround", 39},
            {"SceneBegin", 40},     {"ScenePaint", 43},         {"SceneTimer", 45},
        };
        for (const auto& [text, index] : kNames)
            if (pl_CompareNoCase(text, name) == 0) return index;
        // A name outside the table gets 47, one past the last slot, so SceneEventCode(47) then
        // answers null instead of some other event's code.
        return 47;
    }
    vn_FileBuffer** SceneEventCode(int event) override
    {
        return event >= 0 && event < 47 ? &events[event] : nullptr;
    }
    bool UpdateProgressBar(int total, int done) override
    {
        ++progressCalls;
        lastTotal = total, lastDone = done;
        // With stopAfter at 3, calls 1 and 2 return true and call 3 returns false; 0 and 1 both
        // stop at the first call, and a negative value never stops.
        return stopAfter < 0 || progressCalls < stopAfter;
    }
    void SetProgressText(const char* text, int) override
    {
        if (text) progressTexts.push_back(text);
    }
    int MessageBox(HWND, const char* title, const char* text, UINT) override
    {
        boxes.push_back(std::string(title ? title : "") + "|" + text);
        return 1;
    }
    void RequestQuit() override { ++quitRequests; }
    void SetLoadAborted(bool on) override { loadAborted = on; }
    // Counts only the calls that switch loading on, as false adds 0.
    void SetAssetLoading(bool on) override { assetLoadingSets += on; }
    bool FireSceneEvent(int event, const vn_FileBuffer*, const char* object) override
    {
        // The event and its object are recorded before onFire runs, so the callback already finds
        // them at the back of both lists, which stay in step index for index.
        firedEvents.push_back(event);
        firedObjects.push_back(object ? object : "");
        if (onFire) onFire();
        return !vetoPick;
    }
    void SetLispVariable(const char* name, const char* value) override { lispVariables[name] = value; }
    void PlugInsObjectPick(vn_Object*) override { ++plugInPicks; }
    void MousePosition(int* x, int* y) override { *x = mouseX, *y = mouseY; }
    uint32_t FrameStep() override { return frameStep; }
    int BackBufferWidth() override { return width; }
    int BackBufferHeight() override { return height; }

    vn_FileBuffer* events[47] = {};
    int progressCalls = 0, stopAfter = -1, lastTotal = 0, lastDone = 0;
    std::vector<std::string> progressTexts, boxes, firedObjects;
    std::vector<int> firedEvents;
    std::map<std::string, std::string> lispVariables;
    int quitRequests = 0, plugInPicks = 0, assetLoadingSets = 0;
    bool loadAborted = false, backgroundLoading = false, vetoPick = false;
    std::function<void()> onFire;
    std::map<std::string, bool> flags;
    // A name that no test has set reads as false; the lookup also adds it to the map.
    bool DeviceFlag(const char* name) override { return flags[name]; }
    int mouseX = 0, mouseY = 0;
    uint32_t frameStep = 0;
    int width = 640, height = 480;
};

// A scene manager with the reader's player installed; no device unless a test asks for one.
class ReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (WantsDevice())
        {
            player.device = SharedDevice();
            ASSERT_NE(player.device, nullptr);
        }
        // The manager is built and deleted with the player installed, so what it asks in either
        // step can be answered. Scene() returns null until the constructor is done.
        testsupport::InstallPlayer(&player);
        scene = new CSceneMgr(true);
        player.scene = scene;
    }
    void TearDown() override
    {
        delete scene;
        testsupport::RemovePlayer(&player);
    }
    virtual bool WantsDevice() const { return false; }

    // Reads a scene text (its bytes as they stand) into the manager; the result of the reader.
    bool Read(const std::string& text, vn_Object* parent = nullptr, const vn_LoadRequest* request = nullptr)
    {
        vn_FileBuffer* file = vn_NewFileBuffer(uint32_t(text.size()));
        if (!text.empty()) std::memcpy(file->data, text.data(), text.size());
        const bool ok = scene->ReadSceneFile(file, parent, request);
        // The reader's stopping point has to be copied out before the buffer is freed.
        consumed = file->position;
        qk_FreeFileBuffer(&file);
        return ok;
    }
    vn_Object* Object(const char* name) { return scene->FindObjectByName(name); }
    // A null block and a block without data both give an empty string, so a test cannot tell them
    // from empty code. The data must end in a zero byte, where the copy stops.
    std::string Code(const vn_FileBuffer* block)
    {
        return block && block->data ? std::string(reinterpret_cast<const char*>(block->data)) : std::string();
    }

    ReaderPlayer player;
    CSceneMgr* scene = nullptr;
    uint32_t consumed = 0;
};
} // namespace scenetest
