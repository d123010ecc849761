vn_add_fuzzer(dds LIBS vn_platform_d3dx9)
