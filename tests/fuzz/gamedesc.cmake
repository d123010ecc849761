vn_add_fuzzer(gamedesc LIBS vn_foundation)
