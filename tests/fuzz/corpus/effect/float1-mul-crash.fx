// Two passes over one annotated slider and a colour: written by hand for the effect tests.
float4x4 WorldViewProj : WorldViewProjection;
float Bumpiness < string UIName = "Bumpiness"; string UIType = "slider"; float UIMin = 0; float UIMax = 2; > = 1.25;
float4 Tint : MaterialDiffuse < string UIType = "color"; > = {1, 0.5, 0, 1};
texture BaseTexture < string name = "brick.bmp"; >;
sampler2D Base = sampler_state
{
    Texture = <BaseTexture>;
    MinFilter = Linear;
    MagFilter = Linear;
    AddressU = Wrap;
};
static float Hidden = 3;

struct VS_OUTPUT { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };

VS_OUTPUT MainVS(float1 pos : POSITION, float2 tex : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Pos = mul(pos, WorldViewProj);
    o.Tex = tex * (1.0 + Bumpiness);
    returelif
}

float4 MainPS(float2 tex : TEXCOORD0) : COLOR
{
    return tex2D(Base, tex) * Tint;
}

technique TwoPasses < string Description = "base, then tint added"; >
{
    pass Base
    {
        ZEnable = true;
        CullMode = None;
        VertexShader = compile vs_3_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
    pass Add
    {
        AlphaBlendEnable = TRUE;
        SrcBlend = One;
        DestBlend = One;
        Sampler[0] = (Base);
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
}
