// Views.h - the four views of a scene: camera, lens, viewport, matrices, frustum, render settings.
//
// The views are an array inside the scene manager (SceneMgr.h); their operations are scene
// manager methods in Views.cpp. The world is Z-up and right-handed.
#pragma once

#include <cstdint>
#include <string>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"

struct vn_Object;
struct vn_Curve;
struct vn_Animation;

// The world-space frustum of a view.
struct vn_ViewFrustum
{
    D3DXVECTOR3 corners[8];
    D3DXPLANE planes[6]; // near, far, left, right, top, bottom
    D3DXVECTOR3 faces[6][4];
    D3DXVECTOR3 edges[12][2];
    float depthRangeSquared = 0.0f;
    D3DXVECTOR3 sphereCentre{0, 0, 0};
    float sphereRadius = 0.0f;
};

// Plane codes of the construction plane.
enum vn_PlaneCode : int
{
    VN_PLANE_Z_ANY = -1,
    VN_PLANE_ALONG_X = 0,
    VN_PLANE_ALONG_Y = 1,
    VN_PLANE_ALONG_Z = 2,
    VN_PLANE_XY = 3,
    VN_PLANE_YZ = 4,
    VN_PLANE_XZ = 5,
    VN_PLANE_FACING = 6,
};

struct vn_View
{
    IDirect3DTexture9* textures[10] = {};
    // Editor settings the scene file keeps and writes back (first group).
    uint8_t keptBool1 = 0, keptBool2 = 0;
    uint32_t keptColour1 = 0, keptColour2 = 0;
    int keptInt1 = 0;
    int ConstructionPlane = 3;
    int keptInt2 = 0, keptInt3 = 0;
    float keptFloat1 = 0.0f, keptFloat2 = 0.0f;
    D3DXVECTOR3 PlaneOrigin{0, 0, 0};
    uint8_t keptBool3 = 0;
    D3DXVECTOR3 keptVector1{0, 0, 0}, keptVector2{0, 0, 0};
    uint8_t keptBool4 = 0;
    float keptFloat3 = 0.0f;
    D3DXVECTOR3 workingPlaneOrigin{0, 0, 0};
    int workingPlane = 3;
    uint8_t keptFlags[8] = {};
    uint8_t FrustumCull = 1;
    uint8_t DistanceCull = 1;
    int keptInt4 = 50;
    uint8_t ClearBack = 1;
    D3DCOLOR BackColor = 0x006E6E6E;
    int FillMode = 3;
    int ShadeMode = 2;
    uint8_t keptSetting18 = 0;
    uint8_t Lighting = 1;
    uint8_t DefLighting = 0;
    uint8_t ShowLightMaps = 0;
    D3DCOLOR AmbientColor = 0x00404040;
    uint8_t SpecHighlights = 1;
    uint8_t CamSpecHighlights = 1;
    uint8_t Dithering = 1;
    uint8_t keptFlag11 = 1;
    uint8_t AutoNormal = 1;
    int ZBufferMode = 2;
    uint8_t FogEnabled = 0;
    D3DCOLOR FogColor = 0x00808080;
    int FogType = 0;
    int FogFormula = 3;
    float FogStart = 0.0f, FogEnd = 50.0f;
    float FogDens = 0.02f;
    uint8_t FogRangeBased = 1;
    D3DVIEWPORT9 viewport{0, 0, 0, 0, 0.0f, 1.0f};
    D3DXMATRIX viewMatrix;
    D3DXMATRIX projectionWorld;
    D3DXMATRIX lastWorld;
    D3DXMATRIX orthoProjection;
    D3DXMATRIX perspectiveProjection;
    vn_ViewFrustum frustum;
    D3DXVECTOR3 Eye{0, 0, 0}, Target{0, 0, 0}, Up{0, 0, 1};
    uint8_t Perspective = 1;
    float ViewHeight = 40.0f;
    float FieldOfView = 0.7853982f;
    float MinZPlane = 0.2f, MaxZPlane = 500.0f;
    D3DXVECTOR3 viewDirection{0, 0, 0};
    int FixedPlane = -1;
    char Name[20] = {};
    vn_Object* ViewCameraObject = nullptr; // not owned; cleared when the camera is deleted
    std::string cameraName;                // between reading and resolving
    uint8_t SmoothRetarget = 1;
    float CameraHtFromGround = 8.0f;
    float CameraDistFromWall = 3.0f;

    vn_View();
    void SetName(const char* text);
};

// The camera state of one moment, as transitions interpolate it.
struct vn_CameraState
{
    D3DXVECTOR3 eye{0, 0, 0}, target{0, 0, 0}, up{0, 0, 1};
    float fieldOfView = 0.0f, nearPlane = 0.0f, farPlane = 0.0f, viewHeight = 0.0f;
};

// The timed camera motion the view behaviours and the camera setup steps start (the scene
// manager's Start methods), played by the manager each frame.
struct vn_ViewTransition
{
    int mode = 0; // 0 none, 1 interpolate, 2 follow a path, 3 move, 4 rotate
    uint32_t duration = 0;
    uint32_t startTime = 0;
    vn_Curve* speedCurve = nullptr; // the manager's own copy, or null
    vn_Curve* rollCurve = nullptr;  // the manager's own copy, or null
    float startOffset = 0.0f;
    float pathLength = 0.0f;
    uint8_t smoothAlignment = 0, offsetToPath = 0, reverseDirection = 0;
    vn_CameraState end; // a move's amount or a rotation's angles in end.target
    vn_CameraState start;
};

// What a path-following motion starts with. The path is held by its weak handle while the
// motion plays; without a path, a path of length 0 or no time, the eye stays.
struct vn_FollowPathStart
{
    vn_Object* path = nullptr;
    float pathLength = 0.0f;
    float startOffset = 0.0f;
    uint32_t duration = 0;
    uint32_t startTime = 0;
    bool smoothAlignment = false, offsetToPath = false, reverseDirection = false;
    vn_CameraState from;
};

// The 60-byte camera message sent to peers (network kind 4), little-endian.
struct vn_CameraMessage
{
    float fieldOfView = 0.0f;
    D3DXVECTOR3 eye{0, 0, 0}, target{0, 0, 0}, up{0, 0, 0};
    float viewHeight = 0.0f, nearPlane = 0.0f, farPlane = 0.0f;
    uint8_t perspective = 0;
    int32_t viewIndex = 0;
    bool operator==(const vn_CameraMessage&) const = default;
};
constexpr size_t kCameraMessageBytes = 60;
void qk_EncodeCameraMessage(const vn_CameraMessage& message, uint8_t out[kCameraMessageBytes]);
bool qk_DecodeCameraMessage(const uint8_t* bytes, size_t size, vn_CameraMessage* out);
// The camera message of a view (the sender's view index given).
vn_CameraMessage qk_CameraMessageOf(const vn_View& view, int viewIndex);
