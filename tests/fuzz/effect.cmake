vn_add_fuzzer(effect LIBS vn_platform_d3dx9)
