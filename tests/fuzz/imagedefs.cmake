vn_add_fuzzer(imagedefs LIBS vn_imagemaker)
