sampler S;
float4 PS(float2 tex : TEXCOORD0) : COLOR { return tex2D(S, tex-------); }
technique T { pass P { PixelShader = compile ps_2_0 PS(); } }
