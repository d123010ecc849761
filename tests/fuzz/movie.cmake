vn_add_fuzzer(movie LIBS vn_platform_dshow vn_foundation)
