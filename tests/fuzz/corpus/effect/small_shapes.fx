// Shapes of shaders that fxc-era effects write, one technique each: the pixel position read
// through an "in" parameter, a pixel shader input array over two registers, round() of halves,
// a DirectX 8 style assembly vertex shader without declarations, and three-component write
// masks in assembly.
float4 Tint = {1.0, 1.0, 1.0, 1.0};
float Half = 2.5;

float4 ScreenPS(in float2 screen : VPOS) : COLOR
{
    return float4(screen.x / 640.0, screen.y / 480.0, 0.0, 1.0);
}

struct TWO_SETS
{
    float4 Pos : POSITION;
    float4 First : TEXCOORD0;
    float4 Second : TEXCOORD1;
};

TWO_SETS TwoSetsVS(float4 pos : POSITION)
{
    TWO_SETS o;
    o.Pos = pos;
    o.First = float4(0.25, 0.0, 0.0, 0.5);
    o.Second = float4(0.0, 0.5, 0.0, 0.5);
    return o;
}

float4 SetsPS(float4 sets[2] : TEXCOORD0) : COLOR
{
    return sets[0] + sets[1];
}

float4 RoundPS() : COLOR
{
    // Halves round away from zero: 2.5 -> 3, -2.5 -> -3, 1.5 -> 2.
    return float4(round(Half) / 4.0, -round(-Half) / 4.0, round(Half - 1.0) / 4.0, 1.0) * Tint;
}

float4 PassThroughVS(float4 pos : POSITION) : POSITION
{
    return pos;
}

technique ScreenPosition
{
    pass P0
    {
        CullMode = None;
        PixelShader = compile ps_3_0 ScreenPS();
    }
}

technique InputArray
{
    pass P0
    {
        CullMode = None;
        VertexShader = compile vs_2_0 TwoSetsVS();
        PixelShader = compile ps_2_0 SetsPS();
    }
}

technique RoundHalves
{
    pass P0
    {
        CullMode = None;
        PixelShader = compile ps_2_0 RoundPS();
    }
}

technique Dx8Assembly
{
    pass P0
    {
        CullMode = None;
        Lighting = False;
        VertexShaderConstant1[4] = {0.0, 1.0, 0.5, 1.0};
        VertexShader = asm
        {
            vs.1.1
            mov oPos, v0
            mov oD0, c4
        };
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        ColorOp[1] = Disable;
    }
}

technique ThreeComponentMasks
{
    pass P0
    {
        CullMode = None;
        VertexShader = asm
        {
            vs_1_1
            dcl_position v0
            def c0, 0.25, 0.5, 0.75, 1.0
            def c1, 1.0, 0.5, 0.0, 2.0
            mov oPos, v0
            dp3 r0.xyz, c0, c1
            rcp r1.xyz, c1.w
            mul oT0.xyz, r0, r1
            mov oT0.w, c0.w
        };
        PixelShader = asm
        {
            ps_2_0
            def c0, 0.25, 0.5, 0.75, 1.0
            def c1, 1.0, 0.5, 0.0, 0.0
            dcl t0.xyz
            mov r0, c0
            mul r0.xyz, r0, c1
            add r1.xyz, r0, c1
            mad r1.xyz, r1, c1, r0
            dp3 r2.xyz, c0, c1
            mov r0.w, c0.w
            mul r0.xyz, r1, r2
            add r0.xyz, r0, t0
            mov oC0, r0
        };
    }
}
