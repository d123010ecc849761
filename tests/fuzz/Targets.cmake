# Includes every target's <name>.cmake, whichever vn_add_fuzzer is in force (the libFuzzer build's
# in CMakeLists.txt, or the replay build's in Replay.cmake).
file(GLOB fuzz_lists ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
list(SORT fuzz_lists)
foreach(f ${fuzz_lists})
  if(NOT f MATCHES "/(Replay|Targets)\\.cmake$")
    include(${f})
  endif()
endforeach()
