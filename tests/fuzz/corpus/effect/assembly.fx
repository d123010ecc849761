// Shader assembly in asm blocks: a ps_1_1 texture modulate on the fixed-function vertex side, an
// assembled vertex shader beside a ps_2_0 pixel shader with declared samplers and constants.
texture Base;
sampler BaseSampler = sampler_state { Texture = <Base>; MinFilter = Linear; MagFilter = Linear; };
float4 Extra = {0.5, 1, 0, 0};
technique Modulate
{
    pass P
    {
        Sampler[0] = (BaseSampler);
        VertexShader = NULL;
        PixelShader = asm
        {
            ps_1_1
            def c0, 0.5, 0.5, 0.5, 1
            tex t0
            mul r0, t0, v0
            +mov r0.a, c0.a
        };
    }
}
technique Both
{
    pass P
    {
        VertexShaderConstant[4] = <Extra>;
        PixelShaderConstant[1] = <Extra>;
        VertexShader = asm
        {
            vs_1_1
            dcl_position v0
            dcl_texcoord v1
            def c5, 0.25, 0.5, 0, 1
            m4x4 oPos, v0, c0
            mov a0.x, c5.w
            mov oD0, c[a0.x + 3]
            mov oT0.xy, v1
        };
        PixelShader = asm
        {
            ps_2_0
            dcl t0.xy
            dcl v0
            dcl_2d s0
            texld r0, t0, s0
            mad r0, r0, v0, c1
            mov_sat oC0, r0
        };
    }
}
