# Everything a Debian package of Trackfuse needs: Debian's hardening flags for Release builds,
# the files a package installs beside the programs (licence, changelog, man pages, icons,
# AppStream data), and CPack's DEB generator. Included once from the top CMakeLists.txt, before
# any target, so that the flags reach every target.
#
#   cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
#   cmake --build build-deb && (cd build-deb && cpack -G DEB)

set(TRACKFUSE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# Debian builds its packages with the flags dpkg-buildflags hands out: fortified functions,
# stack protector, full RELRO and immediate binding. A Release build takes them whenever the
# tool is there; sanitizer and fuzz builds keep their own.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(_hardening_default OFF)
if(DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT TRACKFUSE_SANITIZE
   AND NOT TRACKFUSE_FUZZ)
    set(_hardening_default ON)
endif()
option(TRACKFUSE_DEBIAN_FLAGS "Compile and link with the flags of dpkg-buildflags" ${_hardening_default})
if(TRACKFUSE_DEBIAN_FLAGS)
    if(NOT DPKG_BUILDFLAGS)
        message(FATAL_ERROR "TRACKFUSE_DEBIAN_FLAGS needs dpkg-buildflags (package dpkg-dev)")
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # Run from the source folder, as a Debian build runs it: its -ffile-prefix-map then
        # writes the paths of the sources and of a build folder inside them relative to the
        # checkout, so that two clones in two places give the same program.
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(_flags UNIX_COMMAND "${_flags}")
        if(kind STREQUAL "LDFLAGS")
            add_link_options(${_flags})
        else()
            add_compile_options(${_flags})
        endif()
    endforeach()
endif()

# Files installed for every install, not only the package's.
install(FILES ${CMAKE_BINARY_DIR}/packaging/io.github.trackfuse.Trackfuse.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/program_icon_${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME trackfuse.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/program_icon.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME trackfuse.svg)

# Man pages and the changelog are installed compressed, as Debian expects: gzip -9n leaves no
# name or time stamp in the file, so the same source gives the same package. They are made
# while configuring, not building, so that an install works after a build of the programs
# alone; a changed source configures again, since configure_file reads it.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/trackfuse)
# Each takes its version from project() through @PROJECT_VERSION@.
function(trackfuse_install_gzipped source destination)
    get_filename_component(name ${source} NAME)
    set(filled ${CMAKE_BINARY_DIR}/packaging/${name})
    configure_file(${source} ${filled} @ONLY)
    execute_process(COMMAND ${GZIP_PROGRAM} -9n -c ${filled} OUTPUT_FILE ${filled}.gz
        COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${filled}.gz DESTINATION ${destination})
endfunction()
trackfuse_install_gzipped(${TRACKFUSE_PACKAGING_DIR}/trackfuse.1 ${CMAKE_INSTALL_MANDIR}/man1)
trackfuse_install_gzipped(${TRACKFUSE_PACKAGING_DIR}/trackfuse-cmd.1 ${CMAKE_INSTALL_MANDIR}/man1)
trackfuse_install_gzipped(${TRACKFUSE_PACKAGING_DIR}/changelog ${_docdir})
configure_file(${TRACKFUSE_PACKAGING_DIR}/io.github.trackfuse.Trackfuse.metainfo.xml
    ${CMAKE_BINARY_DIR}/packaging/io.github.trackfuse.Trackfuse.metainfo.xml @ONLY)
install(FILES ${TRACKFUSE_PACKAGING_DIR}/copyright DESTINATION ${_docdir})

# The package. Name, version and summary come from project(); the version is nowhere else.
set(CPACK_PACKAGE_NAME trackfuse)
set(CPACK_PACKAGE_VENDOR "The Trackfuse maintainers")
set(CPACK_PACKAGE_CONTACT "Trackfuse maintainers <maintainers@users.noreply.c-seed-e4ea54d0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "join MP3 files into one, in the order you choose")
set(CPACK_PACKAGE_DESCRIPTION
    "Trackfuse joins MP3 files into one, in the order you choose. Build a list of\n"
    "files, order it, and press MERGE: a small merge script is written and run by\n"
    "trackfuse-cmd, which builds the output file. By default the files' bytes are\n"
    "joined as they are and the first file's header frame is rewritten to give the\n"
    "whole length. A clean join writes one tag with a chapter per file; a seamless\n"
    "join also removes the gaps between files and converts mixed formats.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders a package creates are 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and messages in the user's language; the program's texts are built in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
# The skin's captions are drawn in DejaVu Sans Condensed (fonts-dejavu-extra), its other text in
# DejaVu Sans (fonts-dejavu-core); without them "Add Mp3 File" fills its button edge to edge.
# The libraries' packages (libmpg123-0, libmp3lame0, libsoxr0, TagLib, Qt) are added from the
# binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# Only the programs' own files go into the package, never a test or the art generator.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Trackfuse;ALL;/")

# Every time in the package is the changelog's date, as Debian's reproducible builds expect
# (SOURCE_DATE_EPOCH), so that one build packed twice gives the same bytes. A date given in the
# environment wins. CPack reads the variable while packing, so it is set in CPack's own run.
file(STRINGS ${TRACKFUSE_PACKAGING_DIR}/changelog _signoff REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" _changelog_date "${_signoff}")
execute_process(COMMAND date -u -d "${_changelog_date}" +%s
    OUTPUT_VARIABLE TRACKFUSE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} @TRACKFUSE_SOURCE_DATE_EPOCH@)
endif()
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake)
include(CPack)
