// BuiltinRecorder.h - puts a recorder in every table slot the scene builtins call: each call is
// written as "Name(arg,arg,...)" and answers a fixed success value, so a test sees exactly what a
// Lisp text hands to the engine. Object handles print as the object's name, points as (x y z),
// typed values by the kind before them; outputs print as "out".
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "script/ApiTable.h"

namespace recorder
{
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
inline vn_ApiEntry* Saved()
{
    static vn_ApiEntry saved[VN_API_SLOT_COUNT];
    return saved;
}
// The handle "GetImage" answers for the name "img"; other names give null.
inline vn_Image* FakeImage()
{
    static int marker;
    return reinterpret_cast<vn_Image*>(&marker);
}
inline int& LastInt()
{
    static int last = 0;
    return last;
}
// What recorded bool entries answer.
inline bool& Answer()
{
    static bool answer = true;
    return answer;
}

inline std::string Fmt(bool v)
{
    return v ? "T" : "F";
}
inline std::string Fmt(int v)
{
    LastInt() = v;
    return std::to_string(v);
}
inline std::string Fmt(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", v);
    return text;
}
inline std::string Fmt(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}
inline std::string Fmt(const char* v)
{
    return v ? "\"" + std::string(v) + "\"" : "null";
}
inline std::string Fmt(vn_Object* v)
{
    if (!v) return "null";
    char name[256] = {};
    auto getName = VN_API_ENTRY(vn_PFN_GetObjectName, Saved(), VN_SLOT_GetObjectName);
    return getName(v, name) ? std::string(name) : "dead";
}
inline std::string Fmt(vn_Image* v)
{
    return v == FakeImage() ? "img" : v ? "image" : "null";
}
inline std::string Fmt(const vn_Vector3* v)
{
    return v ? "(" + Fmt(v->x) + " " + Fmt(v->y) + " " + Fmt(v->z) + ")" : "null";
}
// A typed value: read by the kind handed just before it.
inline std::string Fmt(const void* v)
{
    if (!v) return "null";
    int32_t i = 0;
    float f = 0;
    const char* text = nullptr;
    switch (LastInt())
    {
    case VN_VALUE_INT: std::memcpy(&i, v, 4); return "int " + std::to_string(i);
    case VN_VALUE_FLOAT: std::memcpy(&f, v, 4); return "real " + Fmt(f);
    case VN_VALUE_BOOL: return std::string("bool ") + (*static_cast<const uint8_t*>(v) ? "1" : "0");
    case VN_VALUE_TEXT: std::memcpy(&text, v, sizeof text); return "text " + Fmt(text);
    case VN_VALUE_COLOR:
    {
        uint32_t c = 0;
        std::memcpy(&c, v, 4);
        return "colour " + Fmt(c);
    }
    default: return "kind?";
    }
}
template <class T> std::string Fmt(T* v)
{
    return v ? "out" : "null";
}

template <class R> R Success()
{
    if constexpr (std::is_same_v<R, bool>)
        return Answer();
    else if constexpr (std::is_same_v<R, const char*>)
        return "rec";
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else if constexpr (std::is_void_v<R>)
        return;
    else
        return R(7);
}

template <int Slot, class Entry> struct Rec;
template <int Slot, class R, class... A> struct Rec<Slot, R (*)(A...)>
{
    static const char* name;
    static R Call(A... args)
    {
        std::string line = std::string(name) + "(";
        bool first = true;
        ((line += (first ? "" : ","), line += Fmt(args), first = false), ...);
        Calls().push_back(line + ")");
        return Success<R>();
    }
};
template <int Slot, class R, class... A> const char* Rec<Slot, R (*)(A...)>::name = nullptr;

inline vn_Image* GetImage(const char* name)
{
    return name && std::strcmp(name, "img") == 0 ? FakeImage() : nullptr;
}

// Installs the recorders (and the fake image lookup) for its lifetime.
class Scope
{
public:
    Scope()
    {
        vn_ApiEntry* table = vn_GetApiTable();
        std::memcpy(Saved(), table, sizeof(vn_ApiEntry) * VN_API_SLOT_COUNT);
#define REC(n)                                                                                               \
    Rec<VN_SLOT_##n, vn_PFN_##n>::name = #n;                                                                 \
    table[VN_SLOT_##n] = vn_ApiEntryOf(&Rec<VN_SLOT_##n, vn_PFN_##n>::Call);
#include "BuiltinRecorders.inc"
#undef REC
        table[VN_SLOT_GetImage] = vn_ApiEntryOf(&GetImage);
        Calls().clear();
        Answer() = true;
    }
    ~Scope()
    {
        std::memcpy(vn_GetApiTable(), Saved(), sizeof(vn_ApiEntry) * VN_API_SLOT_COUNT);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};
} // namespace recorder
