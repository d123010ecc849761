# Procedural images through the image maker's Render beside plain loops of the same formulas.
vn_add_bench(bench_ImageMaker SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_ImageMaker.cpp LIBS vn_imagemaker)
