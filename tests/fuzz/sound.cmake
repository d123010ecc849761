vn_add_fuzzer(sound LIBS vn_app)
