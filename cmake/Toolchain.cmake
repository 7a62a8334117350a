# How everything is compiled and linked.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT DEFINED CMAKE_COMPILE_WARNING_AS_ERROR)
    set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

# A key must come out the same on every machine, so floating point is never contracted.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -ffp-contract=off -fno-semantic-interposition
                    -ffunction-sections -fdata-sections -pipe)
add_link_options(LINKER:--gc-sections LINKER:--as-needed)
if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    # The release build is optimised as one program, so that the text engine's many small functions are inlined where
    # they are called. lld reads no GCC intermediate code: gold links it, with the libraries grouped, since the layers
    # leave their order open.
    add_link_options(-fuse-ld=gold)
    # Qt's data must be reached through the global offset table, never copied into the program; programs are compiled
    # as position-independent code too, which the whole-program code generation then keeps.
    set(CMAKE_CXX_COMPILE_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
    string(REPLACE "<LINK_LIBRARIES>" "-Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group" CMAKE_CXX_LINK_EXECUTABLE
                   "${CMAKE_CXX_LINK_EXECUTABLE}")
else()
    add_link_options(-fuse-ld=lld)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # With the optimiser on, GCC 12 raises these inside the standard library's own strings and containers.
    set(false_alarms -Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
        -Wno-stringop-overread -Wno-use-after-free -Wno-free-nonheap-object)
    add_compile_options(${false_alarms})
    # Generating the whole program's code at link time raises them again, and one more inside Qt's containers.
    add_link_options(${false_alarms} -Wno-alloc-size-larger-than)
    # Two definitions of one class, or of its table of virtual functions, are a fault; the whole-program link finds them.
    add_link_options(-Werror=odr)
endif()

if(QUILLET_SANITIZE)
    # The address sanitizer reports null pointers, and stored bytes are never cast, so three costly checks can go.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr,null,alignment -fno-sanitize-recover=all)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    # Each test program carries the debug lines of every library it links; packed, the build takes a fifth less disk.
    add_link_options(-fsanitize=address,undefined LINKER:--compress-debug-sections=zlib)
endif()
if(QUILLET_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Thin archives name their objects instead of copying them.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

# One cache serves every checkout on the machine.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

# Programs stand at the top of the build folder, with the resources beside them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/resources ${PROJECT_BINARY_DIR}/resources SYMBOLIC)
