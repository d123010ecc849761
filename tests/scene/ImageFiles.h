// ImageFiles.h - image files for the tests that load them: the player's device and back-buffer
// size in the device facts, no package, one image search folder and a fresh image manager;
// the application context is put back when it goes.
#pragma once

#include <string>

#include "foundation/AppContext.h"
#include "images/ImageMgr.h"

namespace scenetest
{
class ImageFiles
{
public:
    ImageFiles(IDirect3DDevice9* device, const std::string& folder) : saved_(qk_App())
    {
        vn_DeviceFacts& facts = qk_App().deviceFacts;
        facts.device = device;
        facts.backBufferWidth = 640;
        facts.backBufferHeight = 480;
        qk_App().player.scenePackage = nullptr;
        qk_App().settings.searchLists[VN_KIND_IMAGES] = {folder};
        mgr = new CImageMgr();
        facts.imageMgr = mgr;
    }
    ~ImageFiles()
    {
        delete mgr;
        qk_App() = saved_;
    }
    ImageFiles(const ImageFiles&) = delete;
    ImageFiles& operator=(const ImageFiles&) = delete;

    CImageMgr* mgr = nullptr;

private:
    vn_AppContext saved_;
};
} // namespace scenetest
