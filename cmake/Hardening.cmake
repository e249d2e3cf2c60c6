# Release builds carry the usual hardening: a stack protector, the checked variants of libc's buffer routines, and
# relocations made read-only once bound at start. Not in the sanitizer build: its run time replaces the same libc
# routines and the fortified ones hide the accesses it checks.
if(NOT VODIVIV_SANITIZE)
    set(vodiviv_release "$<CONFIG:Release,RelWithDebInfo>")
    # -U first: a compiler that already defines the macro would otherwise warn about the redefinition.
    add_compile_options("$<${vodiviv_release}:-fstack-protector-strong;-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options("$<${vodiviv_release}:-Wl,-z,relro,-z,now>")

    # The program itself is checked for the result, so that a lost option shows as a failing test.
    function(vodiviv_hardening_test)
        if(VODIVIV_TESTS AND TARGET Vodiviv AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
            add_test(NAME ReleaseBuildIsHardened
                COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:Vodiviv>
                -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json -DSOURCES=${CMAKE_SOURCE_DIR}/src
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckHardening.cmake)
        endif()
    endfunction()
    # Run once the whole project is read: the program's target is made further down.
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vodiviv_hardening_test)
endif()
