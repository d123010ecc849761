vn_add_fuzzer(fields LIBS vn_foundation)
