#define A(x) A(x) x
A(1)
#if defined(B) || 1 / 1
#else
#endif
technique T { pass P { VertexShader = compile vs_2_0 Missing(); } }
