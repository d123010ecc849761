// UiBackend.h - inside the Dear ImGui backend of the UI port: the renderer over our device and
// the per-window record the widgets write their control rectangles into.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "d3d9/D3D9.h"
#include "ui/Ui.h"

struct ImDrawData;
struct ImGuiContext;
struct IDirect3DTexture9;
struct SDL_Window;

// One screen-space vertex: XYZRHW | DIFFUSE | TEX1.
struct pl_UiVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

class pl_UiRenderer
{
public:
    ~pl_UiRenderer();
    void SetDevice(IDirect3DDevice9* device);
    IDirect3DDevice9* Device() const { return m_device; }
    // Draws the frame's lists (inside the device's scene bracket); false when nothing could be.
    bool Draw(ImDrawData* data);
    int DrawCalls() const { return m_drawCalls; }
    // Forgets the atlas texture (a device going away or a font change).
    void ReleaseAtlas();

private:
    bool MakeAtlas();
    IDirect3DDevice9* m_device = nullptr;
    VN_ComPtr<IDirect3DTexture9> m_atlas;
    std::vector<pl_UiVertex> m_vertices; // one list's vertices, kept between frames
    int m_drawCalls = 0;
};

// The UI window whose frame is being built, and its control rectangles.
struct pl_UiFrameRecord
{
    ImGuiContext* context = nullptr;
    float scale = 1.0f;
    bool modal = false;        // a modal panel was drawn: the UI takes all the window's input
    bool popupAtStart = false; // a drop-down list was open when the frame began (its keys are its own)
    SDL_Window* window = nullptr;
    bool mouseMoved = false; // MoveMouse ran this frame: the UI's mouse is at mouseMoveX, Y
    float mouseMoveX = 0, mouseMoveY = 0;
    std::map<int, pl_UiRect> building, shown;
    std::map<std::pair<int, int>, pl_UiRect> lines, shownLines; // {list id, line}
};
pl_UiFrameRecord* pl_UiCurrentFrame();
// A drop-down list (or another popup) of the current context is open.
bool pl_UiAnyPopupOpen();
