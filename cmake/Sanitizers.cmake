# The checking build: AddressSanitizer (with its leak checker) and UndefinedBehaviorSanitizer over every target, so
# that the whole test suite runs under them. Every report ends the program: no recovery, no carrying on.
# VODIVIV_FUZZ adds libFuzzer's coverage instrumentation to the same build; only the fuzz programs link libFuzzer's
# main (fuzz/CMakeLists.txt), so the tests and benchmarks of that build stay ordinary programs.
option(VODIVIV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(VODIVIV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VODIVIV_FUZZ needs clang (libFuzzer): configure with CXX=clang++")
endif()
if(VODIVIV_FUZZ AND NOT VODIVIV_SANITIZE)
    message(FATAL_ERROR "VODIVIV_FUZZ is built on the sanitizer build: add -DVODIVIV_SANITIZE=ON")
endif()

if(VODIVIV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VODIVIV_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
