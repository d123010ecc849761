// A blur whose tap tables are sized by named constants, as post-processing samples write them.
static const int TapCount = 4;
static const int HalfTaps = TapCount / 2;

float2 TapOffsets[TapCount] = { {-0.01, 0.0}, {0.01, 0.0}, {0.0, -0.01}, {0.0, 0.01} };
float TapWeights[TapCount] = { 0.125, 0.125, 0.125, 0.125 };
float4 Bias[HalfTaps] = { {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0} };

texture Scene;
sampler SceneSampler = sampler_state
{
    Texture = <Scene>;
    MinFilter = Point;
    MagFilter = Point;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 BlurPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < TapCount; i++)
        sum += tex2D(SceneSampler, uv + TapOffsets[i]) * TapWeights[i];
    for (int k = 0; k < HalfTaps; k++)
        sum += Bias[k];
    return float4(sum.rgb, 1.0);
}

technique Blur
{
    pass P0
    {
        CullMode = None;
        PixelShader = compile ps_2_0 BlurPS();
    }
}
