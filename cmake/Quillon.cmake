# Every test runs on the offscreen platform and in Chinese: programs a test starts follow
# LANGUAGE, so an English machine (CI has no LANG at all) sees the texts the tests expect.
set(QUILLON_TEST_ENVIRONMENT QT_QPA_PLATFORM=offscreen LANGUAGE=zh_CN)

# quillon_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per suite; widget suites run on the offscreen platform.
function(quillon_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        BUILD_RPATH "${QUILLON_BUNDLE_DIR}/Dll"
        BUILD_WITH_INSTALL_RPATH OFF)
    target_compile_definitions(${name} PRIVATE
        QUILLON_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        QUILLON_BUNDLE_DIR="${QUILLON_BUNDLE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${QUILLON_TEST_ENVIRONMENT};QUILLON_BUNDLE_DIR=${QUILLON_BUNDLE_DIR}"
        TIMEOUT 600)
endfunction()

# quillon_bench(<name> SOURCES <files...> LIBS <targets...>)
function(quillon_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
        BUILD_RPATH "${QUILLON_BUNDLE_DIR}/Dll"
        BUILD_WITH_INSTALL_RPATH OFF)
endfunction()

# quillon_layer(<target> [SHARED] DEPS <targets...>)
# A layer's library holds every .cpp of its folder (and of the listed SUBDIRS);
# new files join without editing the build. Widgets live in the layer's ui/ folder, which
# builds its own <layer>_ui library: a core library may not link Qt Widgets, so headless
# programs (quillon-cli, qxsim) never carry a widget.
function(quillon_layer target)
    cmake_parse_arguments(L "SHARED" "" "DEPS;SUBDIRS" ${ARGN})
    if(NOT target MATCHES "_ui$" AND "Qt6::Widgets" IN_LIST L_DEPS)
        message(FATAL_ERROR "${target} is a core library: widgets belong in its ui/ folder")
    endif()
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(sub ${L_SUBDIRS})
        list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        # Nothing built here yet: the layer is headers only.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${L_DEPS})
        return()
    endif()
    if(L_SHARED)
        add_library(${target} SHARED ${sources} ${headers})
    else()
        add_library(${target} STATIC ${sources} ${headers})
    endif()
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_DEPS})
endfunction()

# quillon_dev_tool(<target>): a program for developers (screenshots, build steps). It lands in
# build/buildtools, outside the bundle, and finds libQXSupport.so in the staged bundle.
function(quillon_dev_tool target)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/buildtools
        BUILD_RPATH "${QUILLON_BUNDLE_DIR}/Dll"
        BUILD_WITH_INSTALL_RPATH OFF)
endfunction()
