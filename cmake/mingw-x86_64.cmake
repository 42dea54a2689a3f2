# Cross build for 64-bit Windows (x64) with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# GCC places AVX values it spills to the stack as if the stack were 32-byte
# aligned, which x64 Windows does not promise (GCC bug 54412): the assembler
# turns every aligned vector move into the unaligned one, as fast where the
# address is aligned.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
