vn_add_fuzzer(netmessage LIBS vn_app vn_platform_dplay)
