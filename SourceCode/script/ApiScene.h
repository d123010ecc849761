// ApiScene.h - how the plug-in entries reach the player's scene.
#pragma once

class CSceneMgr;
struct vn_View;

// The current view of the player's scene (and the scene), or null without a player window, a
// scene or a valid current view.
vn_View* vn_ApiCurrentView(CSceneMgr** scene);
