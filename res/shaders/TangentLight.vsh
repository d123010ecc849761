vs_1_1
dcl_position v0
dcl_normal v3
dcl_texcoord0 v7
dcl_tangent v8
m3x3 r0.xyz, v8, c0      ; tangent
mov r0.w, c32.w
m3x3 r1.xyz, v3, c0      ; normal
mov r1.w, c32.w
mul r2.xyz, r1.yzxw, r0.zxyw   // binormal = normal x tangent
mad r2.xyz, r1.zxyw, -r0.yzxw, r2
dp3 r3.x, r0, -c12
dp3 r3.y, r2, -c12
dp3 r3.z, r1, -c12
mov r3.w, c32.w
add r3, r3, c32
mul oD0, r3, c33
m4x4 oPos, v0, c8
mov oT0, v7
mov oT1, v7
