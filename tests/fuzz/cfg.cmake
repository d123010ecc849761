vn_add_fuzzer(cfg LIBS vn_app)
