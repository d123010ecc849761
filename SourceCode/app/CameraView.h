// CameraView.h - one player's camera view: the screen set-up of a named player (pans, offsets,
// field-of-view multiplier, stereo, edge blending, test pattern). One 128-byte layout serves the
// ".cam" lines, the network's camera-view message and the player's own view.
#pragma once

#include <cstdint>
#include <cstring>

struct vn_CameraView
{
    char name[56] = "CameraName";
    float rotationX = 0.0f; // degrees
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    uint8_t stereo = 0;
    uint8_t padding[3] = {0, 0, 0};
    float eyeSeparation = 0.0f;
    float fovMultiplier = 1.0f;
    float blendSize[4] = {0.0f, 0.0f, 0.0f, 0.0f};   // top, bottom, left, right
    float blendAmount[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // top, bottom, left, right
    int32_t testPattern = 0;                         // 0 none, 1 "2D Grid", 2 "3D Mesh"

    // The record from the 128 bytes of a message, in memory order.
    void FromBytes(const void* bytes)
    {
        std::memcpy(this, bytes, sizeof *this);
        name[sizeof name - 1] = '\0';
    }
};
static_assert(sizeof(vn_CameraView) == 128, "the camera view is 128 bytes on the wire and in files");

enum vn_TestPattern : int32_t
{
    VN_PATTERN_NONE = 0,
    VN_PATTERN_GRID = 1,
    VN_PATTERN_MESH = 2,
};
