vn_add_fuzzer(animation LIBS vn_behaviours)
