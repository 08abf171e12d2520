# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The manual pages and the Debian packages that scripts/package.sh makes with CPack: quillory,
# the program, and quillory-demo, the demo service. A file installed without a component of its
# own goes to the program's package (CMAKE_INSTALL_DEFAULT_COMPONENT_NAME, set before the
# targets), so a target's new install() rule lands there with no change here.

set(QUILLORY_PACKAGE_MAINTAINER "corbisk <${QUILLORY_CONTACT_EMAIL}>" CACHE STRING
    "Maintainer named in the packages' control files")

set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)

# Debian wants manual pages and changelogs compressed, without a name or time stamp inside.
function(quillory_install_gzipped source destination component)
    get_filename_component(name ${source} NAME)
    set(output ${packaging_dir}/${component}/${name}.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${source} ${output}
        DEPENDS ${source}
        VERBATIM)
    string(MAKE_C_IDENTIFIER "quillory_gzip_${component}_${name}" target)
    add_custom_target(${target} ALL DEPENDS ${output})
    install(FILES ${output} DESTINATION ${destination} COMPONENT ${component})
endfunction()

function(quillory_install_manual_page page component)
    configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.in ${packaging_dir}/man/${page} @ONLY)
    quillory_install_gzipped(${packaging_dir}/man/${page} ${CMAKE_INSTALL_MANDIR}/man1
                             ${component})
endfunction()

# Each package carries the copyright file and the changelog in its own documentation folder.
function(quillory_install_package_documents package component)
    set(destination ${CMAKE_INSTALL_DATADIR}/doc/${package})
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${destination}
            COMPONENT ${component})
    quillory_install_gzipped(${CMAKE_SOURCE_DIR}/packaging/changelog ${destination}
                             ${component})
endfunction()

quillory_install_manual_page(quillory.1 quillory)
quillory_install_package_documents(quillory quillory)
# The upstream documents a user of the program reads, where Debian packages put theirs; the
# manual page names them there.
# The guide is for the person who installed the package; the README in the source is for those
# who work on Quillory.
configure_file(${CMAKE_SOURCE_DIR}/docs/guide/README.md.in ${packaging_dir}/guide/README.md @ONLY)
install(FILES ${packaging_dir}/guide/README.md ${CMAKE_SOURCE_DIR}/docs/SERVICE.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillory COMPONENT quillory)
if(QUILLORY_BUILD_DEMO_SERVICE)
    quillory_install_manual_page(quillory-demo-service.1 demo)
    quillory_install_package_documents(quillory-demo demo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillory)
set(CPACK_PACKAGE_VENDOR corbisk)
set(CPACK_PACKAGE_CONTACT "${QUILLORY_PACKAGE_MAINTAINER}")
# Paths compiled into the program (such as where it finds its modules) follow the install
# prefix, so the package installs under that same prefix. CPack dates every file at most
# SOURCE_DATE_EPOCH when it is set (scripts/package.sh sets it from the changelog).
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE quillory)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLORY_MAKER_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_QUILLORY_PACKAGE_NAME quillory)
# Over HTTPS the service's certificate is checked against the system's authorities, which
# libcurl and openssl only recommend: without them no request to the default root succeeds.
# dpkg-shlibdeps appends what the binaries link.
set(CPACK_DEBIAN_QUILLORY_PACKAGE_DEPENDS ca-certificates)
# Without Qt's Wayland plugin the program still runs on a Wayland desktop, through XWayland.
set(CPACK_DEBIAN_QUILLORY_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_QUILLORY_DESCRIPTION [=[delete your direct messages in bulk
Quillory signs in to your account with your user name and password, lists
the 200 newest received or sent direct messages with a check box on each
row, and deletes the checked ones at the service, telling you which
deletions failed.

It saves no settings, files or passwords. The address of the service is
fixed when Quillory is built; over HTTPS the service's certificate is always
checked.]=])

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME quillory-demo)
set(CPACK_DEBIAN_DEMO_DESCRIPTION [=[demo direct-message service for trying Quillory
quillory-demo-service serves one demo account's received and sent direct
messages over plain HTTP on this machine, speaking the interface Quillory
uses, so that Quillory can be tried without an account elsewhere.

Quillory talks only to the service it was built for: build it with the
demo service's address to try it (the source tree's scripts/run.sh does).]=])

include(CPack)
