vn_add_fuzzer(lines LIBS vn_foundation)
