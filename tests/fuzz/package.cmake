vn_add_fuzzer(package LIBS vn_foundation)
