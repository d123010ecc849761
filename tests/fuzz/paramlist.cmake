vn_add_fuzzer(paramlist LIBS vn_foundation)
