#include "common.fxh"
float4x3 Bones[8] : WORLDMATRIXARRAY;
int CurNumBones = 0;
float Kernel[3] = {0.25, 0.5, 0.25};
struct VS_INPUT { float4 Pos : POSITION; float2 Weights : BLENDWEIGHT; float4 Indices : BLENDINDICES; };
struct VS_OUTPUT { float4 Pos : POSITION; float4 Diffuse : COLOR0; float2 Tex : TEXCOORD0; };
VS_OUTPUT SkinVS(VS_INPUT i, uniform int NumBones)
{
    VS_OUTPUT o;
    float3 p = mul(i.Pos, Bones[i.Indices.x]) * i.Weights.x;
    if (NumBones > 1) p += mul(i.Pos, Bones[i.Indices.y]) * i.Weights.y;
    o.Pos = float4(p, 1);
    o.Diffuse = Included * Kernel[1];
    o.Tex = i.Weights;
    return o;
}
float4 PassPS(VS_OUTPUT i) : COLOR { return i.Diffuse + i.Pos * 0; }
VertexShader vsArray[2] = { compile vs_2_0 SkinVS(1), compile vs_2_0 SkinVS(2) };
technique Skinning { pass P0 { VertexShader = (vsArray[CurNumBones]); PixelShader = compile ps_2_0 PassPS(); } }
