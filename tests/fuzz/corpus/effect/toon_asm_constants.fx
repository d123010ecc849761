// A toon outline effect of the DirectX 8 era: assembly vertex shader, matrices handed to it
// through VertexShaderConstant states.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4x4 World : WORLD;
float4 InkColour = {0.0, 0.5, 1.0, 1.0};

technique Outline
{
    pass P0
    {
        CullMode = None;
        Lighting = False;
        VertexShaderConstant4[0] = <WorldViewProj>;
        VertexShaderConstant4[4] = <World>;
        VertexShaderConstant1[8] = <InkColour>;
        VertexShader = asm
        {
            vs_1_1
            dcl_position v0
            m4x4 oPos, v0, c0
            m4x4 r0, v0, c4
            mov oD0, c8
            mov oT0, r0
        };
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        ColorOp[1] = Disable;
    }
}
