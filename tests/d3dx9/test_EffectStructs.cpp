// test_EffectStructs.cpp - struct-typed parameters as effect files declare lights and materials:
// handles of fields by parent and by path, descriptions, initial values filling the fields in
// order, the byte setters over a whole struct, arrays of structs, and the values drawn.
#include <cstring>
#include <string>

#include "tests/d3dx9/EffectFixture.h"

using d3d9test::Near;

namespace
{
const char kLights[] = R"(
struct Light
{
    float3 Direction : DIRECTION;
    float4 Colour;
};
struct Rig
{
    Light Key;
    float Strength;
};
Light Sun = {{0, 0, 1}, {1, 0.5, 0, 1}};
Light Lamps[2];
Rig Stage;
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR
{
    return float4(Sun.Colour.rgb * 0.5 + Lamps[1].Colour.rgb + Stage.Key.Colour.rgb * Stage.Strength, 1);
}
technique T { pass P { ZEnable = false; CullMode = None;
    VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
} // namespace

class EffectStructs : public fxtest::EffectDeviceTest
{
};

TEST_F(EffectStructs, FieldsByParentAndByPathDescribedAndDrawn)
{
    ID3DXEffect* effect = Create(kLights);
    ASSERT_NE(effect, nullptr);
    D3DXHANDLE sun = effect->GetParameterByName(nullptr, "Sun");
    ASSERT_NE(sun, nullptr);
    D3DXPARAMETER_DESC desc{};
    ASSERT_EQ(effect->GetParameterDesc(sun, &desc), D3D_OK);
    EXPECT_EQ(desc.Class, D3DXPC_STRUCT);
    EXPECT_EQ(desc.Type, D3DXPT_VOID);
    EXPECT_EQ(desc.StructMembers, 2u);
    EXPECT_EQ(desc.Bytes, 28u);
    D3DXHANDLE colour = effect->GetParameterByName(sun, "Colour");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(effect->GetParameter(sun, 1), colour);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Sun.Colour"), colour);
    ASSERT_EQ(effect->GetParameterDesc(effect->GetParameter(sun, 0), &desc), D3D_OK);
    EXPECT_STREQ(desc.Name, "Direction");
    EXPECT_STREQ(desc.Semantic, "DIRECTION");
    EXPECT_EQ(desc.Columns, 3u);
    // The initial value filled the fields in order.
    D3DXVECTOR4 v;
    ASSERT_EQ(effect->GetVector(colour, &v), D3D_OK);
    EXPECT_EQ(v, D3DXVECTOR4(1, 0.5f, 0, 1));
    // An array of structs: elements, then fields; the path reaches the same handle.
    D3DXHANDLE lamps = effect->GetParameterByName(nullptr, "Lamps");
    ASSERT_EQ(effect->GetParameterDesc(lamps, &desc), D3D_OK);
    EXPECT_EQ(desc.Elements, 2u);
    EXPECT_EQ(desc.StructMembers, 2u);
    EXPECT_EQ(desc.Bytes, 56u);
    D3DXHANDLE lamp1 = effect->GetParameterElement(lamps, 1);
    ASSERT_NE(lamp1, nullptr);
    D3DXHANDLE lampColour = effect->GetParameterByName(lamp1, "Colour");
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Lamps[1].Colour"), lampColour);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Lamps[2].Colour"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Sun.Missing"), nullptr);
    // A struct within a struct.
    EXPECT_NE(effect->GetParameterByName(nullptr, "Stage.Key.Colour"), nullptr);
    // A struct is no number.
    EXPECT_EQ(effect->SetFloat(sun, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetVector(lamp1, &v), D3DERR_INVALIDCALL);

    const D3DXVECTOR4 lampGreen(0, 0.25f, 0, 1), keyBlue(0, 0, 1, 1);
    EXPECT_EQ(effect->SetVector(lampColour, &lampGreen), D3D_OK);
    EXPECT_EQ(effect->SetVector("Stage.Key.Colour", &keyBlue), D3D_OK);
    EXPECT_EQ(effect->SetFloat("Stage.Strength", 0.5f), D3D_OK);
    // 0.5 * (1, 0.5, 0) + (0, 0.25, 0) + 0.5 * (0, 0, 1)
    D3DCOLOR middle = DrawnMiddle(effect);
    EXPECT_TRUE(Near(middle, 0xFF808080, 2, false)) << std::hex << middle;
    EXPECT_EQ(effect->Release(), 0u);
}

// SetValue and GetValue over a whole struct take its fields packed in order; a buffer too small
// for them is refused and changes nothing.
TEST_F(EffectStructs, BytesOfAWholeStruct)
{
    ID3DXEffect* effect = Create(kLights);
    ASSERT_NE(effect, nullptr);
    const float packed[7] = {0, 1, 0, 0.25f, 0.5f, 0.75f, 1};
    EXPECT_EQ(effect->SetValue("Sun", packed, 24), D3DERR_INVALIDCALL);
    D3DXVECTOR4 colour;
    ASSERT_EQ(effect->GetVector("Sun.Colour", &colour), D3D_OK);
    EXPECT_EQ(colour, D3DXVECTOR4(1, 0.5f, 0, 1));
    ASSERT_EQ(effect->SetValue("Sun", packed, sizeof packed), D3D_OK);
    ASSERT_EQ(effect->GetVector("Sun.Colour", &colour), D3D_OK);
    EXPECT_EQ(colour, D3DXVECTOR4(0.25f, 0.5f, 0.75f, 1));
    float back[7] = {};
    ASSERT_EQ(effect->GetValue("Sun", back, sizeof back), D3D_OK);
    EXPECT_EQ(memcmp(back, packed, sizeof back), 0);
    EXPECT_EQ(effect->Release(), 0u);
}

// A member of a type a struct parameter cannot hold, and a struct that holds itself, fail
// creation with their message.
TEST_F(EffectStructs, StructsThatCannotBeParametersFailCreation)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"struct S { texture T; float4 C; };\nS Bad;\n",
         "member \"T\" of struct \"S\" has the unsupported type"},
        {"struct S { float4 C; S Inner; };\nS Loop;\n", "nests too deeply"},
        {"struct S { float4 C[1000]; };\nS Many[100];\n", "holds too many values"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string messages = FailedMessages(c.text);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}
