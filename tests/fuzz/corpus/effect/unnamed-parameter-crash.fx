// Two passes over one annotatexture < string name = "briŸ”.bmp"; >;
sampler1D Base = sampler_state
{
    Texture = <BaseTexture>;
    MinFilter = Linear;
    MagFilter = Linear;
    AddressU = Wrap;
};
static float Hidden = 3;

struct VS_OUTPUT { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };

VS_OUTPUT MainVS(float4 :os : POSITION, float2 tex : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Pos = mul(pos, WorldViewProj);
    o.Tex = tex * (1.0 + Bumpiness);
    return o;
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
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
    pass Add
    {
        AlphaBlendEnable = TRUE;
        SrcBlend = One;
        DestBlend = One;
        Sampler[0] = (Base);
        VertexShader = compile vs_2_0 Main ZEnable = true;
        CullMode = None;
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
    pass Add
    {
        AlphaBlendEnable = TRUE;
        SrcBlend = One;
        DestBlend = One;
        Sampler[0] = (Base);
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainAS();
    }
}
