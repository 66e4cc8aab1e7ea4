# The tests and benchmarks are built where their packages are installed
# (./scripts/install-deps test, or bench); the game and its package never need
# them, so the play command works with the run packages alone. One configure
# line says what was left out and why. With VORANTEL_REQUIRE_TESTS (the ci,
# asan and dev presets) a missing package is an error instead.
option(VORANTEL_REQUIRE_TESTS "Fail when a package of the tests or benchmarks is missing" OFF)

# vorantel_gate(<switch> <what> <missing...>): turns <switch> off for this
# build where something is missing, or stops if the build requires it.
function(vorantel_gate switch what)
    if(NOT ARGN)
        return()
    endif()
    list(JOIN ARGN ", " missing)
    if(VORANTEL_REQUIRE_TESTS)
        message(FATAL_ERROR "The ${what} need ${missing}: ./scripts/install-deps test installs them")
    endif()
    message(STATUS "Vorantel: ${what} left out, ${missing} not found (./scripts/install-deps test installs them)")
    set(${switch} OFF PARENT_SCOPE)
endfunction()

if(BUILD_TESTING)
    set(missing)
    find_package(Qt6 6.4 QUIET COMPONENTS Test)
    find_package(GTest QUIET)
    find_package(rapidcheck QUIET)
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
        pkg_check_modules(VORANTEL_TEST_X11 QUIET IMPORTED_TARGET GLOBAL x11 xtst)
        pkg_check_modules(VORANTEL_TEST_WAYLAND QUIET wayland-client xkbcommon)
    endif()
    find_program(VORANTEL_WAYLAND_SCANNER wayland-scanner)
    foreach(found Qt6Test GTest rapidcheck)
        if(NOT ${found}_FOUND)
            list(APPEND missing ${found})
        endif()
    endforeach()
    if(NOT VORANTEL_TEST_X11_FOUND)
        list(APPEND missing "pkg-config x11 xtst")
    endif()
    if(NOT VORANTEL_TEST_WAYLAND_FOUND)
        list(APPEND missing "pkg-config wayland-client xkbcommon")
    endif()
    if(NOT VORANTEL_WAYLAND_SCANNER)
        list(APPEND missing wayland-scanner)
    endif()
    vorantel_gate(BUILD_TESTING "tests and benchmarks" ${missing})
endif()

# The benchmarks drive the same private servers and fakes as the tests.
if(NOT BUILD_TESTING)
    set(VORANTEL_BENCH OFF)
elseif(VORANTEL_BENCH)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
        vorantel_gate(VORANTEL_BENCH benchmarks "Google Benchmark")
    endif()
endif()
