// Every table entry that takes a handle, called as a plug-in calls it with a handle whose record
// is gone (a deleted object, a released image, a freed curve, ramp or sound record): each fails as
// it does for null and reads nothing of the dead record (the sanitizer build reports any read).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/AppContext.h"
#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "images/ImageMgr.h"
#include "scene/Objects.h"
#include "script/ApiTable.h"
#include "tests/scene/SceneFixture.h"

namespace
{
// Handles whose records were destroyed, one per kind.
struct DeadHandles
{
    vn_Object* object = nullptr;
    vn_Image* image = nullptr;
    vn_Curve* curve = nullptr;
    vn_ColorRamp* ramp = nullptr;
    vn_Sound* sound = nullptr;
};

template <class T>
constexpr bool kIsHandle = []
{
    if constexpr (std::is_pointer_v<T>)
    {
        using R = std::remove_cv_t<std::remove_pointer_t<T>>;
        return std::is_same_v<R, vn_Object> || std::is_same_v<R, vn_Image> || std::is_same_v<R, vn_Curve> ||
               std::is_same_v<R, vn_ColorRamp> || std::is_same_v<R, vn_Sound>;
    }
    return false;
}();

template <class T> T DeadOf(const DeadHandles& dead)
{
    using R = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_same_v<R, vn_Object>) return dead.object;
    if constexpr (std::is_same_v<R, vn_Image>) return dead.image;
    if constexpr (std::is_same_v<R, vn_Curve>) return dead.curve;
    if constexpr (std::is_same_v<R, vn_ColorRamp>) return dead.ramp;
    if constexpr (std::is_same_v<R, vn_Sound>) return dead.sound;
}

// Any other argument: a zeroed buffer for pointers (empty texts, zero counts and records), zero
// for numbers.
alignas(16) unsigned char g_buffer[1 << 16];

template <class T> T Plain()
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(g_buffer);
    else
        return T{};
}

// A result as text, so results of every type compare alike.
template <class R> std::string Text(const R& value)
{
    if constexpr (std::is_same_v<R, const char*> || std::is_same_v<R, char*>)
        return value ? std::string("\"") + value + "\"" : "null";
    else if constexpr (std::is_pointer_v<R>)
        return value ? "pointer" : "null";
    else if constexpr (std::is_floating_point_v<R>)
        return std::isnan(value) ? "nan" : std::to_string(value);
    else
        return std::to_string(value);
}

template <class R, class... A, size_t... I>
std::string CallWith(R (*entry)(A...), size_t deadAt, bool null, const DeadHandles& dead,
                     std::index_sequence<I...>)
{
    auto arg = [&](auto tag, size_t at)
    {
        using T = typename decltype(tag)::type;
        if constexpr (kIsHandle<T>)
            return at == deadAt ? (null ? T{} : DeadOf<T>(dead)) : T{};
        else
            return Plain<T>();
    };
    std::memset(g_buffer, 0, sizeof g_buffer);
    if constexpr (std::is_void_v<R>)
    {
        entry(arg(std::type_identity<A>{}, I)...);
        return "void";
    }
    else
        return Text(entry(arg(std::type_identity<A>{}, I)...));
}

struct SlotCall
{
    int slot;
    const char* name;
    // The results with the handle at each position dead, and null: "dead|null" per position.
    std::vector<std::pair<std::string, std::string>> (*run)(int slot, const DeadHandles& dead);
};

template <class R, class... A>
std::vector<std::pair<std::string, std::string>> RunEntry(int slot, const DeadHandles& dead)
{
    auto entry = VN_API_ENTRY(R(*)(A...), vn_GetApiTable(), slot);
    std::vector<std::pair<std::string, std::string>> out;
    constexpr bool handles[] = {kIsHandle<A>..., false};
    for (size_t at = 0; at < sizeof...(A); ++at)
    {
        if (!handles[at]) continue;
        const std::string withDead = CallWith(entry, at, false, dead, std::index_sequence_for<A...>{});
        const std::string withNull = CallWith(entry, at, true, dead, std::index_sequence_for<A...>{});
        out.emplace_back(withDead, withNull);
    }
    return out;
}

template <class R, class... A> constexpr auto RunnerOf(R (*)(A...))
{
    return &RunEntry<R, A...>;
}

const SlotCall kSlots[] = {
#define VN_HANDLE_SLOT(name) {VN_SLOT_##name, #name, RunnerOf(vn_PFN_##name{})},
#include "script/ApiHandleSlots.inc"
#undef VN_HANDLE_SLOT
};

class ApiHandleChecksTest : public scenetest::SceneTest
{
protected:
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        savedFacts_ = qk_App().deviceFacts;
        qk_App().deviceFacts.device = player.device;
        images_ = new CImageMgr();
        qk_App().deviceFacts.imageMgr = images_;
        qk_InstallSceneSeams(scene);
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        delete images_;
        qk_App().deviceFacts = savedFacts_;
        scenetest::SceneTest::TearDown();
    }
    CImageMgr* images_ = nullptr;
    vn_DeviceFacts savedFacts_;
};
} // namespace

// The list of guarded slots holds every entry of the public header that takes a handle.
TEST(ApiHandleSlots, EveryEntryTakingAHandleIsListed)
{
    std::ifstream in(VN_SOURCE_DIR "/include/vantrel/vn_plugin_api.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    ASSERT_FALSE(header.empty());
    std::set<std::string> expected;
    const std::regex entry(R"(typedef[^;(]*\(\*vn_PFN_(\w+)\)\s*\(([^;]*)\);)");
    const std::regex handle(R"(\b(vn_Object|vn_Image|vn_Curve|vn_ColorRamp|vn_Sound)\s*\*)");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), entry); it != std::sregex_iterator();
         ++it)
        if (std::regex_search((*it)[2].str(), handle)) expected.insert((*it)[1].str());
    std::set<std::string> listed;
    for (const SlotCall& s : kSlots)
        listed.insert(s.name);
    EXPECT_EQ(listed, expected);
    EXPECT_GT(listed.size(), 200u);
}

TEST_F(ApiHandleChecksTest, EveryEntryFailsOnADeadHandleAsOnNull)
{
    // Live records first, so the entries get past their other checks, then each is destroyed.
    auto add = VN_API_ENTRY(vn_PFN_AddObjectToScene, vn_GetApiTable(), VN_SLOT_AddObjectToScene);
    vn_Object* box = add(VN_OBJ_BOX, "Doomed");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(add(VN_OBJ_SPHERE, "Stays"), nullptr);
    DeadHandles dead;
    dead.object = box;
    scene->DeleteObject(&box, false);
    vn_Image* image = images_->CreateImage(VN_IMAGE_TEXTURE, 8, 8, "doomed", D3DFMT_A8R8G8B8, 1);
    ASSERT_NE(image, nullptr);
    dead.image = image;
    images_->ReleaseImage(&image, true);
    vn_Curve* curve = new vn_Curve(1);
    dead.curve = curve;
    delete curve;
    vn_ColorRamp* ramp = new vn_ColorRamp(1);
    dead.ramp = ramp;
    delete ramp;
    // No sound system here: a sound handle is a freed block.
    char* sound = new char[256];
    dead.sound = reinterpret_cast<vn_Sound*>(sound);
    delete[] sound;

    int calls = 0;
    for (const SlotCall& s : kSlots)
    {
        for (const auto& [withDead, withNull] : s.run(s.slot, dead))
        {
            ++calls;
            if (s.slot == VN_SLOT_GetNextChildObject)
                EXPECT_EQ(withDead, "null") << s.name; // a null parent walks the top level
            else
                EXPECT_EQ(withDead, withNull) << s.name;
        }
    }
    EXPECT_GE(calls, int(std::size(kSlots)));
}
