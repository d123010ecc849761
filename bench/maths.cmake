# The maths layer beside its reference libraries: CNoise beside libnoise (libnoise-dev), the D3DX
# matrix routines beside GLM (libglm-dev). Both are benchmark peers only.
find_library(LIBNOISE_LIBRARY noise REQUIRED)
find_path(LIBNOISE_INCLUDE_DIR libnoise/noise.h REQUIRED)
find_path(GLM_BENCH_INCLUDE_DIR glm/glm.hpp REQUIRED)
vn_add_bench(bench_noise SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_noise.cpp LIBS vn_foundation ${LIBNOISE_LIBRARY})
target_include_directories(bench_noise SYSTEM PRIVATE ${LIBNOISE_INCLUDE_DIR})
vn_add_bench(bench_matrix SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_matrix.cpp LIBS vn_platform_d3dx9_maths)
target_include_directories(bench_matrix SYSTEM PRIVATE ${GLM_BENCH_INCLUDE_DIR})
