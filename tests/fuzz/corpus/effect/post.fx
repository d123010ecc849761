#ifdef FUZZ
#define SCALE TWICE(0.25)
#else
#define SCALE 1
#endif
texture Scene;
sampler SceneSampler { Texture = <Scene>; MinFilter = Point; };
float4x4 View;
float4 Invert(float2 tex : TEXCOORD0, float2 vpos : VPOS) : COLOR
{
    return float4(1 - tex2D(SceneSampler, tex).rgb * SCALE + View._m02_m12_m22 + float3(vpos, 0), 1);
}
technique Post < string Name = "post"; float Weight = 12.0f / 13.0f; >
{
    pass P { ZEnable = false; ColorOp[0] = SelectArg1; LightType[0] = Directional; MinFilter[0] = Linear;
        VertexShader = NULL; PixelShader = compile ps_3_0 Invert(); }
}
