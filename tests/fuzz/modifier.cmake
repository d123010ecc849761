vn_add_fuzzer(modifier LIBS vn_generators)
