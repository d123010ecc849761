vn_add_fuzzer(evaluator LIBS vn_foundation)
