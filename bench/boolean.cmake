vn_add_bench(bench_Boolean SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Boolean.cpp LIBS vn_generators)
# CGAL (libcgal-dev, header-only over GMP and MPFR) is the benchmark's peer when it is installed.
find_path(BENCH_CGAL_INCLUDE CGAL/Polygon_mesh_processing/corefinement.h)
find_library(BENCH_GMP_LIBRARY gmp)
find_library(BENCH_MPFR_LIBRARY mpfr)
if(BENCH_CGAL_INCLUDE AND BENCH_GMP_LIBRARY AND BENCH_MPFR_LIBRARY)
  target_compile_definitions(bench_Boolean PRIVATE VN_BENCH_CGAL)
  # GCC 12 sees CGAL's interval pairs as maybe uninitialised inside its own templates.
  target_compile_options(bench_Boolean PRIVATE -Wno-maybe-uninitialized)
  target_link_libraries(bench_Boolean PRIVATE ${BENCH_MPFR_LIBRARY} ${BENCH_GMP_LIBRARY})
endif()
