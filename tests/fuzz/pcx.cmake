vn_add_fuzzer(pcx LIBS vn_platform_d3dx9)
