vn_add_fuzzer(wave LIBS vn_foundation)
