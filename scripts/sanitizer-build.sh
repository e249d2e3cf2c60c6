# Sourced by test.sh and fuzz.sh (after they set $root): the one sanitizer build, its configuration and the options
# that make every sanitizer report end the program that made it.
san_build="$root/build-san"
jobs="${VODIVIV_JOBS:-$(nproc)}"

# Clang with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage, warnings as errors.
ConfigureSanitizerBuild()
{
    CC=clang CXX=clang++ cmake -S "$root" -B "$san_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVODIVIV_WERROR=ON -DVODIVIV_SANITIZE=ON -DVODIVIV_FUZZ=ON -DVODIVIV_BENCH=OFF > /dev/null
}

# Also in force while building: test discovery runs the test programs.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:print_summary=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:report_error_type=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
