// Struct-typed parameters, arrays of them and a shared parameter, read by compiled shaders.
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
shared float4x4 WorldViewProj : WORLDVIEWPROJECTION;
Light Sun = {{0, 0, 1}, {1, 0.5, 0, 1}};
Light Lamps[2];
Rig Stage;
struct VS_OUT { float4 Pos : POSITION; float4 Colour : COLOR0; };
VS_OUT VS(float4 p : POSITION, float3 n : NORMAL)
{
    VS_OUT o;
    o.Pos = mul(p, WorldViewProj);
    o.Colour = Sun.Colour * saturate(dot(n, -Sun.Direction)) + Lamps[1].Colour;
    return o;
}
float4 PS(VS_OUT i) : COLOR { return i.Colour + Stage.Key.Colour * Stage.Strength; }
technique T { pass P { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
