# The render pass, picking and screen text beside a direct device loop, ODE's ray (libode-dev), a
# plain quad loop and FreeType.
pkg_check_modules(VN_BENCH_FT_FC REQUIRED IMPORTED_TARGET freetype2 fontconfig)
pkg_check_modules(VN_BENCH_RENDER_ODE REQUIRED IMPORTED_TARGET ode)
vn_add_bench(bench_Render SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Render.cpp
             LIBS vn_scene PkgConfig::VN_BENCH_FT_FC PkgConfig::VN_BENCH_RENDER_ODE)
