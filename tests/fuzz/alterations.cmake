vn_add_fuzzer(alterations LIBS vn_generators)
