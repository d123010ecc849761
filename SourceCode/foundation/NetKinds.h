// NetKinds.h - the kinds of the network session's messages: the u32 in front of every message on
// the wire. The scene, the behaviours and the script send some of them; the application's session
// sends and receives them all.
#pragma once

#include <cstdint>

enum vn_NetKind : uint32_t
{
    VN_NET_CHAT = 1,
    VN_NET_CAMERA_STATE = 4,
    VN_NET_BYTES5 = 5,
    VN_NET_BYTES6 = 6,
    VN_NET_SCENE_RECORDS = 7,
    VN_NET_TEXT = 8,
    VN_NET_SCENE_CLEARED = 9,
    VN_NET_DATA = 10,
    VN_NET_CAMERA_VIEW = 11,
    VN_NET_LISP = 12,
    VN_NET_SCENE_START = 13,
    VN_NET_SCENE_CHUNK = 14,
    VN_NET_SCENE_END = 15,
    VN_NET_ACTIVATION = 16,
};
