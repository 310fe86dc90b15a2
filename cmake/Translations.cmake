# The English interface: every translations/*_en.ts (one per source folder) is compiled by
# lrelease into the one catalogue Dll/quillon_en.qm that the programs load.
find_package(Qt6 QUIET COMPONENTS LinguistTools)
if(NOT Qt6LinguistTools_FOUND)
    message(FATAL_ERROR "Qt 6 Linguist tools (lrelease, lupdate) not found: "
                        "install the Debian packages qt6-l10n-tools and qt6-tools-dev "
                        "(scripts/setup.sh does)")
endif()

file(GLOB QUILLON_TS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/*_en.ts)
set(QUILLON_QM ${QUILLON_BUNDLE_DIR}/Dll/quillon_en.qm)
add_custom_command(OUTPUT ${QUILLON_QM}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLON_BUNDLE_DIR}/Dll
    COMMAND Qt6::lrelease -silent ${QUILLON_TS_FILES} -qm ${QUILLON_QM}
    DEPENDS ${QUILLON_TS_FILES}
    COMMENT "Compiling the English translation" VERBATIM)
add_custom_target(translations ALL DEPENDS ${QUILLON_QM})
install(FILES ${QUILLON_QM} DESTINATION Dll)

# The completeness test runs lupdate on the sources.
get_target_property(QUILLON_LUPDATE Qt6::lupdate IMPORTED_LOCATION)
if(NOT QUILLON_LUPDATE)
    set(QUILLON_LUPDATE $<TARGET_FILE:Qt6::lupdate>)
endif()
