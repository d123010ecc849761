float4 Extrude = float4(1, 0, 0, 0);
float4 Colour = {0, 0.5, 1, 1};
struct OUT { float4 Pos : POSITION; float4 Diffuse : COLOR0; };
OUT ExtrudeVS(float4 p : POSITION) { OUT o; o.Pos = p + Extrude; Extrude.y = 1; o.Diffuse = Extrude; return o; }
technique Shadow { pass P { StencilEnable = true; StencilPass = Incr; VertexShaderConstant[1] = <Colour>;
    VertexShader = compile vs_2_0 ExtrudeVS(); PixelShader = NULL; } }
technique Asm { pass P { VertexShader = asm { vs_1_1
    dcl_position v0
    mov oPos, v0
    mov oD0, c1 }; } }
