# Libraries of the effect compiler: HLSL through glslang (Debian's glslang-dev) into SPIR-V, and
# SPIRV-Cross (libspirv-cross-c-shared-dev ships the static C++ libraries) from SPIR-V to GLSL.
find_package(glslang CONFIG REQUIRED)
find_package(SPIRV-Tools-opt CONFIG REQUIRED)
find_package(spirv_cross_core CONFIG REQUIRED PATHS /usr/share/spirv_cross_core/cmake)
find_package(spirv_cross_glsl CONFIG REQUIRED PATHS /usr/share/spirv_cross_glsl/cmake)
target_link_libraries(vn_platform_d3dx9 ${scope} glslang::glslang glslang::SPIRV glslang::HLSL
                      glslang::glslang-default-resource-limits spirv-cross-glsl spirv-cross-core)
# Debian's glslang is built with HLSL (its header hides the HLSL calls without the definition) and
# without RTTI, so the sanitizers' vptr check, which needs glslang's type information, stays off here.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/EffectCompile.cpp PROPERTIES COMPILE_DEFINITIONS ENABLE_HLSL
                            COMPILE_OPTIONS -fno-sanitize=vptr)
