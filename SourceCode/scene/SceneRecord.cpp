// SceneRecord.cpp - the SCENE record: the current view, the window offset, the scene options,
// navigation, the listener factors, the play time, gravity and the scene curve.
#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// Version gates of the record's later fields.
constexpr int kListenerVersion = 56;
constexpr int kGravityVersion = 82;
constexpr int kContactsVersion = 83;
constexpr int kGravityUnitVersion = 87; // older gravity was stored in twelfths
constexpr int kFlagDVersion = 124;
// The physics world's bound on contacts per pair (its contact buffer).
constexpr int kMaxContactsPerPair = 64;

// An offset survives only when the window's centre moved by it stays inside the back buffer.
int ClampOffset(int offset, int size)
{
    const int half = size / 2;
    const int64_t moved = int64_t(offset) + half;
    return moved >= size || moved <= 0 ? 0 : offset;
}

bool LineContinues(const vn_FieldReader& reader)
{
    return reader.PeekChar() != '\0';
}
} // namespace

int CSceneMgr::FileVersion() const
{
    // Outside a read the records are the current format (the scene-state writer's).
    return m_readContext ? m_readContext->fileVersion : 138;
}

void CSceneMgr::ReadSceneRecord(vn_FieldReader& reader)
{
    const int version = FileVersion();
    int view = 0;
    reader.ReadInt(&view);
    // A view outside the four is ignored: every view lookup indexes the array by it.
    if (view >= 0 && view <= 3) currentView = view;
    reader.ReadBool(&multiViewLayout);
    reader.ReadInt(&windowOffsetX);
    reader.ReadInt(&windowOffsetY);
    reader.ReadBool(&sceneFlagB);
    reader.ReadBool(&sceneFlagC);
    vn_ScenePlayer& player = qk_ScenePlayer();
    const int width = player.BackBufferWidth();
    const int height = player.BackBufferHeight();
    windowOffsetX = ClampOffset(windowOffsetX, width);
    windowOffsetY = ClampOffset(windowOffsetY, height);
    if (!LineContinues(reader)) return;

    reader.ReadInt(&sceneOption1);
    reader.ReadInt(&sceneOption2);
    reader.ReadInt(&sceneOption3);
    reader.ReadBool(&sceneOption4);
    reader.ReadInt(&sceneOption5);
    reader.ReadInt(&sceneOption6);
    reader.ReadInt(&sceneOption7);
    reader.ReadInt(&sceneOption8);
    reader.ReadBool(&sceneOption9);
    reader.ReadBool(&sceneOption10);
    reader.ReadBool(&sceneOption11);
    reader.ReadInt(&sceneOption12);
    reader.ReadInt(&navigationMode);
    reader.ReadFloat(&m_walkSpeed);
    if (m_walkSpeed == 0.0f) m_walkSpeed = 0.0001f;
    reader.ReadBool(&sceneOption13);
    if (version >= kListenerVersion)
    {
        reader.ReadFloat(&listenerDoppler);
        reader.ReadFloat(&listenerRolloff);
        reader.ReadFloat(&listenerDistance);
    }
    else
        listenerDoppler = listenerRolloff = listenerDistance = 1.0f;
    reader.ReadInt(&playSeconds);
    D3DXVECTOR3 gravity = m_gravity;
    if (version >= kGravityVersion)
    {
        reader.ReadFloat(&gravity.x);
        reader.ReadFloat(&gravity.y);
        reader.ReadFloat(&gravity.z);
    }
    else
        gravity = D3DXVECTOR3(0, 0, 8);
    if (version < kGravityUnitVersion) gravity *= 12.0f;
    SetGravity(gravity);
    if (version >= kContactsVersion)
    {
        reader.ReadInt(&maxContacts);
        if (maxContacts < 1) maxContacts = 1;
        if (maxContacts > kMaxContactsPerPair) maxContacts = kMaxContactsPerPair;
    }
    else
        maxContacts = 6;
    if (version >= kFlagDVersion)
        reader.ReadBool(&sceneFlagD);
    else
        sceneFlagD = 0;
    if (LineContinues(reader)) sceneCurve.ReadFromFields(reader);
}
