// The device and display-mode choices: choice boxes filled from the Direct3D object, mode texts,
// texture size fitting, projections against the published D3DX formulas, lighting constants.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/d3d9/D3D9Fixture.h"
#include "foundation/AppContext.h"
#include "foundation/DeviceChoices.h"
#include "foundation/Projection.h"
#include "foundation/SceneSeam.h"

using namespace d3d9test;

namespace
{
// Checks the helpers that offer device settings for choosing, fit texture sizes, and turn a lens
// into matrices and shader constants. TestBox records what the fill functions put into a choice
// box, and ModeList plays the Direct3D object where the exact list of modes matters; the Choices
// tests use a real device instead. The helpers reach Direct3D through qk_App().deviceFacts, which
// all tests share. Pointers are therefore stored there before the first helper call and cleared
// before the objects behind them go away.
struct TestBox : vn_ChoiceBox
{
    std::vector<std::string> texts;
    std::vector<uint32_t> values;
    int selected = -1;
    bool enabled = true;
    std::string shown;

    // Leaves enabled and shown as they are, so a box disabled by one fill stays disabled until a
    // later fill enables it.
    void ResetContent() override { texts.clear(), values.clear(), selected = -1; }
    int AddString(const char* text) override
    {
        texts.push_back(text);
        // Keeps values as long as texts, so the index returned here is valid for SetItemData at
        // once; the data is 0 until then.
        values.push_back(0);
        return int(texts.size()) - 1;
    }
    // With at(), a wrong index throws instead of writing outside the vector; -1 becomes a huge
    // size_t and throws too.
    void SetItemData(int index, uint32_t value) override { values.at(size_t(index)) = value; }
    int FindStringExact(const char* text) override
    {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text) return int(i);
        // -1 means not found, and equals the value of selected when nothing is selected.
        return -1;
    }
    int GetCount() override { return int(texts.size()); }
    void SetCurSel(int index) override { selected = index; }
    void SetText(const char* text) override { shown = text; }
    void Enable(bool enable) override { enabled = enable; }
};

// A Direct3D object with chosen display modes and no multisampling, for the listing rules.
struct ModeList final : IDirect3D9
{
    std::vector<D3DDISPLAYMODE> modes;
    // The counts are fixed because the object lives on the test's stack; neither AddRef nor
    // Release affects its lifetime.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) override { return D3DERR_INVALIDCALL; }
    UINT GetAdapterModeCount(UINT, D3DFORMAT format) override
    {
        UINT n = 0;
        for (const D3DDISPLAYMODE& m : modes)
            n += m.Format == format;
        return n;
    }
    HRESULT EnumAdapterModes(UINT, D3DFORMAT format, UINT index, D3DDISPLAYMODE* out) override
    {
        // The format is tested first, so index counts down only on modes of that format. With the
        // list of the first test, R5G6B5 and index 0 pass three X8R8G8B8 modes without counting
        // and return the fourth entry. An index past the last match falls through to the error.
        for (const D3DDISPLAYMODE& m : modes)
            if (m.Format == format && index-- == 0) return *out = m, D3D_OK;
        return D3DERR_INVALIDCALL;
    }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* out) override
    {
        *out = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return D3D_OK; }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override
    {
        return D3D_OK;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE samples,
                                       DWORD*) override
    {
        // Refusing every real sample count drives qk_FillMultisampleCombo into its "<no sampling>"
        // case.
        return samples == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override
    {
        return D3D_OK;
    }
    HRESULT CheckDeviceFormatConversion(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT) override { return D3D_OK; }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9*) override { return D3DERR_NOTAVAILABLE; }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override
    {
        return D3DERR_NOTAVAILABLE;
    }
};

class Choices : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The base set-up has to run first, since it is what provides d3d and device.
        qk_App().deviceFacts.direct3d = d3d;
        qk_App().deviceFacts.device = device;
    }
    void TearDown() override
    {
        qk_App().deviceFacts.direct3d = nullptr;
        qk_App().deviceFacts.device = nullptr;
        // Done here so that it happens even when a test stops early: the seam of the projection
        // test is a local object and must not stay registered after it.
        qk_SetSceneSeam(nullptr);
        qk_App().deviceFacts.maxTextureWidth = qk_App().deviceFacts.maxTextureHeight = 0;
        DeviceTest::TearDown();
    }
};
} // namespace

TEST(ChoicesOfModes, DepthFlagsChooseTheListedModes)
{
    ModeList d3d;
    d3d.modes = {{800, 600, 60, D3DFMT_X8R8G8B8},
                 {640, 480, 60, D3DFMT_X8R8G8B8},
                 {800, 600, 75, D3DFMT_X8R8G8B8},
                 {800, 600, 60, D3DFMT_R5G6B5}};
    qk_App().deviceFacts.direct3d = &d3d;
    TestBox box;
    // Four modes become two entries: the flag drops the 16-bit one, and 800 x 600 at 75 Hz merges
    // with the one at 60 Hz. The smaller size is listed first, so the wanted 800 x 600 sits at
    // index 1.
    EXPECT_TRUE(qk_FillDisplayModeCombo(&box, 0, VN_MODES_32BIT, 800, 600, 32));
    EXPECT_EQ(box.texts, (std::vector<std::string>{"640 x 480 x 32", "800 x 600 x 32"})); // refresh ignored
    EXPECT_EQ(box.selected, 1);
    EXPECT_TRUE(box.enabled);
    // No depth allowed: every mode, higher format codes first, the first selected.
    EXPECT_TRUE(qk_FillDisplayModeCombo(&box, 0, 0, 1024, 768, 32));
    // D3DFMT_R5G6B5 is 23 and D3DFMT_X8R8G8B8 is 22, which puts the 16-bit mode on top. The wanted
    // 1024 x 768 is not in the list, so the selection falls back to index 0.
    EXPECT_EQ(box.texts, (std::vector<std::string>{"800 x 600 x 16", "640 x 480 x 32", "800 x 600 x 32"}));
    EXPECT_EQ(box.selected, 0);

    EXPECT_TRUE(qk_IsDisplayModeSupported(0, 800, 600));
    // ModeList reports 1024 x 768 as the desktop mode but does not list it, and only listed modes
    // count as supported.
    EXPECT_FALSE(qk_IsDisplayModeSupported(0, 1024, 768));
    EXPECT_EQ(qk_FindDisplayModeFormat(0, false, 800, 600, 16), D3DFMT_R5G6B5);
    EXPECT_EQ(qk_FindDisplayModeFormat(0, false, 800, 600, 32), D3DFMT_X8R8G8B8);
    // 640 x 480 is listed, but only with 32 bits: size and depth must both match.
    EXPECT_EQ(qk_FindDisplayModeFormat(0, false, 640, 480, 16), D3DFMT_UNKNOWN);
    // With true as the second argument the answer comes from the desktop mode, so the zero size
    // and depth do not matter.
    EXPECT_EQ(qk_FindDisplayModeFormat(0, true, 0, 0, 0), D3DFMT_X8R8G8B8); // the desktop's

    // A device without multisampling: a disabled box that shows "<no sampling>".
    EXPECT_FALSE(qk_FillMultisampleCombo(&box, 0, D3DDEVTYPE_HAL, true, 800, 600, 32, 4));
    EXPECT_FALSE(box.enabled);
    EXPECT_EQ(box.shown, "<no sampling>");
    EXPECT_EQ(box.texts, (std::vector<std::string>{"<no sampling>"}));

    // With no modes at all the fill reports false and disables the box that the earlier fills had
    // enabled.
    d3d.modes.clear();
    EXPECT_FALSE(qk_FillDisplayModeCombo(&box, 0, VN_MODES_32BIT, 800, 600, 32));
    EXPECT_FALSE(box.enabled);
    qk_App().deviceFacts.direct3d = nullptr;
}

TEST(ChoicesOfModes, ModeTextsParseAroundBlanks)
{
    struct
    {
        const char* text;
        long w, h, d;
    } cases[] = {{"1024 x 768 x 32", 1024, 768, 32},
                 {"  1024x 768 x32 ", 1024, 768, 32},
                 {"640x480x16", 640, 480, 16},
                 {"800 x 600", 800, 600, 0}};
    for (const auto& c : cases)
    {
        // Starting from -1 shows that every value is written: for "800 x 600" the missing depth
        // must come out as 0, not stay at -1.
        long w = -1, h = -1, d = -1;
        EXPECT_TRUE(qk_ParseModeText(c.text, &w, &h, &d));
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
        EXPECT_EQ(d, c.d) << c.text;
    }
}

TEST_F(Choices, AdapterRenderModeAndMultisampleBoxes)
{
    TestBox box;
    EXPECT_TRUE(qk_FillAdapterCombo(&box, 0));
    ASSERT_EQ(box.texts.size(), d3d->GetAdapterCount());
    EXPECT_EQ(box.selected, 0);
    // With a single adapter there is nothing to choose, so the box is filled but disabled.
    EXPECT_EQ(box.enabled, d3d->GetAdapterCount() > 1);

    // On llvmpipe both device types exist.
    EXPECT_TRUE(qk_FillRenderModeCombo(&box, 0, 1));
    EXPECT_EQ(box.texts,
              (std::vector<std::string>{"Hardware Rendering (fast)", "Software Rendering (slow)"}));
    // The item data match D3DDEVTYPE_HAL (1) and D3DDEVTYPE_REF (2), not the positions 0 and 1 in
    // the list.
    EXPECT_EQ(box.values, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(box.selected, 0);
    EXPECT_TRUE(box.enabled);
    EXPECT_TRUE(qk_FillRenderModeCombo(&box, 0, 0));
    EXPECT_EQ(box.selected, 1); // nothing chosen yet: the software entry

    EXPECT_TRUE(qk_FillMultisampleCombo(&box, 0, D3DDEVTYPE_HAL, true, 640, 480, 32, 4));
    ASSERT_GE(box.texts.size(), 2u);
    EXPECT_EQ(box.texts[0], "<no sampling>");
    EXPECT_EQ(box.texts[1], "2 samples");
    // Looked up by its text because a device may also list 3 samples, which would move this entry
    // from index 2 to 3.
    int four = box.FindStringExact("4 samples");
    ASSERT_GE(four, 0);
    EXPECT_EQ(box.selected, four);
    EXPECT_EQ(box.values[size_t(four)], 4u);
    EXPECT_TRUE(box.enabled);
}

TEST_F(Choices, TextureSizeFitting)
{
    UINT w = 300, h = 200;
    D3DFORMAT f = D3DFMT_A8R8G8B8;
    EXPECT_TRUE(qk_FitTextureSize(&w, &h, &f)); // any size is fine on this device
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, 200u);
    EXPECT_EQ(f, D3DFMT_A8R8G8B8);
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    // One texel beyond the limit, with a harmless height, so that the width alone causes the
    // failure.
    w = caps.MaxTextureWidth + 1, h = 4;
    EXPECT_FALSE(qk_FitTextureSize(&w, &h, &f));
    EXPECT_EQ(w, caps.MaxTextureWidth + 1); // unchanged
    EXPECT_EQ(h, 4u);
}

TEST(ChoicesOfTextures, PowerOfTwoDeviceAnswersAtTheFirstTry)
{
    pl_D3D9Options saved = pl_D3D9GetOptions();
    pl_D3D9Options options = saved;
    options.pow2Only = true;
    options.maxTextureSize = 1024;
    pl_D3D9SetOptions(options);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = Presentation();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3D_OK);
    qk_App().deviceFacts.device = device;
    // Kept equal to the maxTextureSize option above, so that the stored limits and the device
    // agree.
    qk_App().deviceFacts.maxTextureWidth = qk_App().deviceFacts.maxTextureHeight = 1024;
    UINT w = 300, h = 200;
    D3DFORMAT f = D3DFMT_X8R8G8B8;
    // Each side rounds up on its own to the next power of two: 300 to 512 and 200 to 256.
    EXPECT_TRUE(qk_FitTextureSize(&w, &h, &f));
    EXPECT_EQ(w, 512u);
    EXPECT_EQ(h, 256u);
    // 1000 rounds up to 1024, exactly the limit, and passes; the 1025 tried next would need 2048
    // and fails.
    w = 1000, h = 1000;
    EXPECT_TRUE(qk_FitTextureSize(&w, &h, &f));
    EXPECT_EQ(w, 1024u);
    w = 1025;
    EXPECT_FALSE(qk_FitTextureSize(&w, &h, &f));
    qk_App().deviceFacts.device = nullptr;
    qk_App().deviceFacts.maxTextureWidth = qk_App().deviceFacts.maxTextureHeight = 0;
    device->Release();
    d3d->Release();
    pl_D3D9SetOptions(saved);
}

TEST_F(Choices, ViewProjectionsFollowTheD3DXFormulas)
{
    vn_ViewLens lens;
    lens.viewportWidth = 640;
    lens.viewportHeight = 480;
    lens.fieldOfView = 0.9f;
    lens.nearDistance = 2.0f;
    lens.farDistance = 500.0f;
    struct Lenses : vn_SceneSeam
    {
        vn_ViewLens* lens = nullptr;
        // Only index -1 has a lens. Null for any other index is what makes the call with view 3 at
        // the end of the test fail.
        vn_ViewLens* ViewLens(int index) override { return index == -1 ? lens : nullptr; }
    } lenses;
    lenses.lens = &lens;
    qk_SetSceneSeam(&lenses);
    EXPECT_FALSE(qk_SetViewProjection(25.0f, -1)); // false: no DirectX error
    // The expected far plane is 550 although the lens says 500, so the 25 passed above has to take
    // part. yScale is the cotangent of half the field of view, 0.9 / 2 = 0.45, and _33 comes to
    // 550 / (2 - 550), about -1.0036.
    float zf = 550.0f, zn = 2.0f, yScale = 1.0f / std::tan(0.45f), xScale = yScale / (640.0f / 480.0f);
    const D3DXMATRIX& p = lens.perspectiveProjection;
    EXPECT_NEAR(p._11, xScale, 1e-5);
    EXPECT_NEAR(p._22, yScale, 1e-5);
    EXPECT_NEAR(p._33, zf / (zn - zf), 1e-5);
    // -1 here makes w the negated z, the right-handed form in which the view looks along -z.
    EXPECT_NEAR(p._34, -1.0f, 1e-6);
    EXPECT_NEAR(p._43, zn * zf / (zn - zf), 1e-4);
    EXPECT_NEAR(p._44, 0.0f, 1e-6);
    D3DMATRIX set;
    device->GetTransform(D3DTS_PROJECTION, &set);
    // Compared byte for byte: the device must hold the very matrix stored in the lens, not one
    // computed a second time.
    EXPECT_EQ(memcmp(&set, &p, sizeof set), 0);

    lens.perspective = false;
    lens.orthoHeight = 30.0f;
    EXPECT_FALSE(qk_SetViewProjection(0.0f, -1));
    const D3DXMATRIX& o = lens.orthoProjection;
    // The width follows from the height and the viewport's shape: 30 * 640 / 480 = 40, so _11 is 2
    // / 40 = 0.05.
    EXPECT_NEAR(o._11, 2.0f / (30.0f * 640.0f / 480.0f), 1e-6);
    EXPECT_NEAR(o._22, 2.0f / 30.0f, 1e-6);
    EXPECT_NEAR(o._33, 1.0f / (2.0f - 500.0f), 1e-7);
    EXPECT_NEAR(o._43, 2.0f / (2.0f - 500.0f), 1e-6);
    EXPECT_NEAR(o._44, 1.0f, 1e-6);
    // The return value is an error flag, so true is the failure here.
    EXPECT_TRUE(qk_SetViewProjection(0.0f, 3)); // no such view: a failure
}

TEST_F(Choices, LightingShaderConstants)
{
    // Length 2 on purpose, so that normalising visibly changes it.
    D3DXVECTOR3 direction(0.0f, 0.0f, -2.0f);
    D3DXMATRIX world, view, projection;
    D3DXMatrixTranslation(&world, 1.0f, 2.0f, 3.0f);
    D3DXMatrixIdentity(&view);
    D3DXMatrixScaling(&projection, 2.0f, 2.0f, 2.0f);
    ASSERT_TRUE(qk_SetLightingShaderConstants(&direction, &world, &view, &projection));
    EXPECT_FLOAT_EQ(direction.z, -1.0f); // normalised in place
    // One row per shader register, so c[12][2] is the z component of register 12.
    float c[34][4];
    ASSERT_EQ(device->GetVertexShaderConstantF(0, &c[0][0], 34), D3D_OK);
    EXPECT_FLOAT_EQ(c[12][2], 1.0f); // the negated direction, w 0
    EXPECT_FLOAT_EQ(c[12][3], 0.0f);
    EXPECT_FLOAT_EQ(c[32][0], 1.0f);
    EXPECT_FLOAT_EQ(c[33][3], 0.5f);
    EXPECT_FLOAT_EQ(c[19][0], 1.0f); // world untransposed: translation in register 19
    EXPECT_FLOAT_EQ(c[0][3], 1.0f);  // transposed: translation in the w column
    EXPECT_FLOAT_EQ(c[2][3], 3.0f);
    // The translation (1, 2, 3) is applied first and then doubled by the scaling, giving 2, 4 and
    // 6. Multiplied in the opposite order it would stay 1, 2 and 3.
    EXPECT_FLOAT_EQ(c[8][3], 2.0f); // total = world x view x projection, transposed
    EXPECT_FLOAT_EQ(c[10][3], 6.0f);
}

TEST(ViewProjection, LensesAreCheckedBeforeTheyBecomeMatrices)
{
    vn_ViewLens lens;
    lens.viewportWidth = 640;
    lens.viewportHeight = 480;
    lens.nearDistance = -32000.0f; // a Camera's "Min Z Plane" may be read this low
    lens.farDistance = 500.0f;
    const D3DXMATRIX& made = qk_BuildViewProjection(lens, 0.0f);
    for (int r = 0; r < 4; ++r)
        for (float f : made.m[r])
            EXPECT_TRUE(std::isfinite(f));
    EXPECT_LT(made._33, 0.0f) << "a perspective depth that grows away from the eye";
    // A copy rather than a reference, because the next build works on the same lens and the
    // comparison needs the earlier values.
    const D3DXMATRIX kept = lens.perspectiveProjection;
    lens.nearDistance = 10.0f;
    lens.farDistance = 5.0f;
    qk_BuildViewProjection(lens, 0.0f);
    EXPECT_EQ(std::memcmp(&kept, &lens.perspectiveProjection, sizeof kept), 0) << "far before near: kept";
    lens.perspective = false;
    lens.orthoHeight = 0.0f;
    // A near plane behind the eye is valid for an orthographic view, so the zero height is the
    // only thing wrong with this lens; it would mean dividing by 0 in _11 and _22.
    lens.nearDistance = -100.0f;
    lens.farDistance = 100.0f;
    const D3DXMATRIX ortho = lens.orthoProjection;
    qk_BuildViewProjection(lens, 0.0f);
    EXPECT_EQ(std::memcmp(&ortho, &lens.orthoProjection, sizeof ortho), 0) << "no height: kept";
    lens.orthoHeight = 25.0f;
    qk_BuildViewProjection(lens, 0.0f);
    // The same lens is built once its height is valid, which shows that the negative near distance
    // was not the reason for keeping the old matrix.
    EXPECT_NEAR(lens.orthoProjection._22, 2.0f / 25.0f, 1e-6f);
}
