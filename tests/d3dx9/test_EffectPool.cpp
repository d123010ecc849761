// test_EffectPool.cpp - effects created with one pool: their shared parameters are one value (set
// through either effect, read and drawn by both), textures included; others stay their own; a
// shared parameter of another type fails creation; the pool lives as long as its effects.
#include <cstring>
#include <string>

#include "tests/d3dx9/EffectFixture.h"

using d3d9test::Near;
using fxtest::Messages;

namespace
{
const char kFirst[] = R"(
shared float4 Tint = {1, 0, 0, 1};
shared texture Picture;
float4 Own = {0, 0, 0, 0};
sampler PictureSampler = sampler_state { Texture = <Picture>; };
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR { return Tint + Own; }
float4 Textured() : COLOR { return tex2D(PictureSampler, float2(0.5, 0.5)); }
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
technique Textured { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 Textured(); } }
)";
// The same shared parameters, another initial value (the pool's first one holds) and shader.
const char kSecond[] = R"(
shared float4 Tint = {0, 1, 0, 1};
shared texture Picture;
float4 Own = {0, 0, 0.25, 0};
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR { return Tint * 0.5 + Own; }
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
} // namespace

class EffectPool : public fxtest::EffectDeviceTest
{
protected:
    ID3DXEffect* CreateIn(ID3DXEffectPool* pool, const char* text, std::string* messages = nullptr)
    {
        ID3DXEffect* effect = nullptr;
        LPD3DXBUFFER errors = nullptr;
        D3DXCreateEffect(device, text, UINT(strlen(text)), nullptr, nullptr, 0, pool, &effect, &errors);
        if (messages) *messages = Messages(errors);
        if (errors) errors->Release();
        return effect;
    }
};

TEST_F(EffectPool, SharedParametersAreOneValueAcrossTheEffects)
{
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3DXCreateEffectPool(&pool), D3D_OK);
    ID3DXEffect* first = CreateIn(pool, kFirst);
    ID3DXEffect* second = CreateIn(pool, kSecond);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The pool's value is the first effect's.
    D3DXVECTOR4 v;
    ASSERT_EQ(second->GetVector("Tint", &v), D3D_OK);
    EXPECT_EQ(v, D3DXVECTOR4(1, 0, 0, 1));
    EXPECT_TRUE(Near(DrawnMiddle(second), 0xFF800040, 2, false)) << std::hex << DrawnMiddle(second);
    // Set through one, read and drawn by the other; the effects' own values stay theirs.
    const D3DXVECTOR4 blue(0, 0, 1, 1);
    ASSERT_EQ(second->SetVector("Tint", &blue), D3D_OK);
    ASSERT_EQ(first->GetVector("Tint", &v), D3D_OK);
    EXPECT_EQ(v, blue);
    EXPECT_TRUE(Near(DrawnMiddle(first), 0xFF0000FF, 2, false)) << std::hex << DrawnMiddle(first);
    ASSERT_EQ(first->GetVector("Own", &v), D3D_OK);
    EXPECT_EQ(v, D3DXVECTOR4(0, 0, 0, 0));
    // A shared texture set through the second effect is what the first one samples.
    IDirect3DTexture9* picture = Flat2D(0xFF40C080);
    ASSERT_EQ(second->SetTexture("Picture", picture), D3D_OK);
    ASSERT_EQ(first->SetTechnique("Textured"), D3D_OK);
    EXPECT_TRUE(Near(DrawnMiddle(first), 0xFF40C080, 2, false)) << std::hex << DrawnMiddle(first);
    // The pool outlives the caller's reference while effects hold it.
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_GT(pool->Release(), 0u);
    ASSERT_EQ(first->SetTechnique("T"), D3D_OK);
    EXPECT_TRUE(Near(DrawnMiddle(first), 0xFF0000FF, 2, false)) << std::hex << DrawnMiddle(first);
    EXPECT_EQ(first->Release(), 0u);
    picture->Release();
}

TEST_F(EffectPool, ASharedParameterOfAnotherTypeFailsCreation)
{
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3DXCreateEffectPool(&pool), D3D_OK);
    ID3DXEffect* first = CreateIn(pool, kFirst);
    ASSERT_NE(first, nullptr);
    std::string messages;
    const char other[] = "shared float3 Tint;\n"
                         "float4 VS(float4 p : POSITION) : POSITION { return p + float4(Tint, 0); }\n"
                         "technique T { pass P { VertexShader = compile vs_2_0 VS(); } }\n";
    EXPECT_EQ(CreateIn(pool, other, &messages), nullptr);
    EXPECT_NE(messages.find("shared parameter \"Tint\" is of another type"), std::string::npos) << messages;
    // Without a pool the same text is an effect of its own.
    ID3DXEffect* alone = CreateIn(nullptr, other);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->Release(), 0u);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(pool->Release(), 0u);
}
