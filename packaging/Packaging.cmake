# Installation layout and the Debian package, as Debian lays out a program of its own:
#   <prefix>/lib/painel/         painel, painel-check, painel-senha, painel-kiosk, painel-xsession, and
#                                painel.ini:
#                                a link to <sysconfdir>/painel/painel.ini, so that the settings file
#                                lies beside the program, where the program looks for it, and in
#                                /etc, where Debian keeps a machine's configuration
#   <prefix>/bin/                painel-check and painel-senha, links to the programs
#   <prefix>/share/man/man1/     the three manual pages
#   <prefix>/share/doc/painel/   copyright, changelog, the README and its pages
#   <prefix>/share/xsessions/    painel.desktop, the panel as a display manager's session
#   /usr/lib/systemd/system/     the units (component "system": in the package, or on request)
#   /usr/lib/udev/rules.d/       the HDMI-CEC devices for the group video (component "system")
#   /usr/lib/tmpfiles.d/         painel.conf: the health file's folder /run/painel-health (component "system")
#   /var/lib/prometheus/node-exporter/painel.prom
#                                a link to the health file, for Debian's node exporter (component "system")
# The package's prefix is /usr and its sysconfdir /etc; `cmake --install` defaults to /usr/local.

set(PAINEL_PROGRAM_DIR lib/painel)

# Build trees configured before this layout kept the old prefix in their cache.
if(PAINEL_PREFIX_DEFAULTED AND CMAKE_INSTALL_PREFIX STREQUAL "/opt/painel")
  set(CMAKE_INSTALL_PREFIX /usr/local CACHE PATH "Install path prefix" FORCE)
endif()
unset(PAINEL_PREFIX_DEFAULTED CACHE)

# First of all: a build whose key was drawn for it alone is for this machine's tests, never a shop's.
if(PAINEL_KEY_DRAWN AND NOT PAINEL_DRAWN_KEY_PACKAGE)
  install(CODE "message(FATAL_ERROR \"This build drew its SCRAMBLE_KEY for itself: a panel installed from it could not read the passwords that any other build scrambled. Make the site's file once with scripts/site-key (every build reads ${PAINEL_SITE_FILE}), or give -DSCRAMBLE_KEY=... -DDEFAULT_PASSWORD=..., and configure again; for a package meant for tests, -DPAINEL_DRAWN_KEY_PACKAGE=ON.\")" COMPONENT painel)
endif()
install(TARGETS painel painel-check painel-senha painel-kiosk RUNTIME DESTINATION ${PAINEL_PROGRAM_DIR} COMPONENT painel)

# The manual pages, from scdoc's text into roff.
find_program(SCDOC scdoc REQUIRED)
set(man_pages)
foreach(page painel painel-check painel-senha)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd)
  set(page_gz ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${page_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "'${SCDOC}' < '${source}' | gzip -9n > '${page_gz}'"
    DEPENDS ${source} VERBATIM)
  list(APPEND man_pages ${page_gz})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION share/man/man1 COMPONENT painel)

# The package's documents: the Debian changelog is shipped compressed, without a time stamp, its
# first entry this build's version with the commit it comes from.
set(painel_rebuilt "")
if(PAINEL_REBUILD GREATER 0)
  set(painel_rebuilt ", built again (${PAINEL_REBUILD})")
endif()
set(painel_from "")
if(PAINEL_SOURCE_COMMIT)
  set(painel_from " from commit ${PAINEL_SOURCE_COMMIT}")
endif()
file(READ ${CMAKE_CURRENT_LIST_DIR}/debian/changelog painel_changelog)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.Debian CONTENT "painel (${PAINEL_PACKAGE_VERSION}) stable; urgency=medium

  * Built${painel_from}${painel_rebuilt}, for Debian ${PAINEL_DEBIAN_RELEASE}.

 -- painel maintainers <painel@example.invalid>  ${PAINEL_SOURCE_DATE}

${painel_changelog}" @ONLY)
set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND sh -c "gzip -9n < '${CMAKE_BINARY_DIR}/doc/changelog.Debian' > '${changelog_gz}'"
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog_gz})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${changelog_gz} ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION share/doc/painel COMPONENT painel)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/doc/painel/docs COMPONENT painel
        FILES_MATCHING PATTERN "*.md" PATTERN "man" EXCLUDE)

# The units' growing delay between restarts needs systemd 254 (Debian 13); older ones would warn
# of unknown keys, so there the lines are left commented out and the delay is fixed at the longest.
# A package is built for the release of its build root (cmake/PackageRelease.cmake), which need not
# run systemd: the release says which systemd the package will meet.
set(PAINEL_SYSTEMD_254 "#")
set(PAINEL_RESTART_SEC 6)
if(PAINEL_DEBIAN_RELEASE GREATER_EQUAL 13)
  set(PAINEL_SYSTEMD_254 "")
  set(PAINEL_RESTART_SEC 2)
endif()

# Written at install time, when the prefix is known even if it was changed with --prefix: the
# links, and the kiosk files, which name the programs by their installed paths.
set(painel_install_code "
  set(PAINEL_SYSTEMD_254 \"${PAINEL_SYSTEMD_254}\")
  set(PAINEL_RESTART_SEC \"${PAINEL_RESTART_SEC}\")
  set(painel_packaging_dir \"${CMAKE_CURRENT_LIST_DIR}\")
  set(painel_stage_dir \"${CMAKE_BINARY_DIR}/packaging/kiosk\")
  set(painel_program_dir \"${PAINEL_PROGRAM_DIR}\")")
install(CODE "${painel_install_code}
  set(painel_kiosk_files
      xsession/painel-xsession.in \${painel_program_dir}
      xsession/painel.desktop.in share/xsessions)
  include(\"${CMAKE_CURRENT_LIST_DIR}/InstallKioskFiles.cmake\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/InstallLinks.cmake\")" COMPONENT painel)
# Outside the prefix, so only on request (and always in the .deb).
install(CODE "${painel_install_code}
  set(painel_kiosk_files
      systemd/painel.service.in /usr/lib/systemd/system
      systemd/painel-xorg.service.in /usr/lib/systemd/system
      udev/70-painel-cec.rules /usr/lib/udev/rules.d)
  include(\"${CMAKE_CURRENT_LIST_DIR}/InstallKioskFiles.cmake\")" COMPONENT system EXCLUDE_FROM_ALL)
# The health file: its folder, made at boot, and a link to it where Debian's node exporter reads
# text files of metrics (a dangling link until the panel first writes, which the exporter reports).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/systemd/painel.tmpfiles DESTINATION /usr/lib/tmpfiles.d RENAME painel.conf
        COMPONENT system EXCLUDE_FROM_ALL)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}/var/lib/prometheus/node-exporter\")
  file(CREATE_LINK /run/painel-health/painel.prom \"\$ENV{DESTDIR}/var/lib/prometheus/node-exporter/painel.prom\" SYMBOLIC)"
  COMPONENT system EXCLUDE_FROM_ALL)
# Alerts for a chain's Prometheus server, an example to copy.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/prometheus/painel-alerts.yml DESTINATION share/doc/painel/examples
        COMPONENT painel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME painel)
set(CPACK_PACKAGE_VENDOR "painel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen order display panel for a restaurant's screen")
# At most 80 columns a line, as Debian's control files want.
set(CPACK_PACKAGE_DESCRIPTION "\
Shows the order numbers that the point-of-sale system flags in the MySQL or
MariaDB table SENHA_PEDIDO, up to four at a time, refreshed every 3.5 seconds.
At boot it runs full screen on the first console under the cage kiosk
compositor (painel.service), as the system user painel. Settings:
/etc/painel/painel.ini, written with defaults at the first start; painel-check
tells whether the panel would work with them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
# One package from both install components: the programs and documents, and the systemd units.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL painel system)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME painel)
set(CPACK_PACKAGE_VERSION ${PAINEL_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PAINEL_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "painel maintainers <painel@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(PAINEL_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PAINEL_DEB_ARCH})
endif()
# libmariadb3 is opened with dlopen and the Qt platform plugins and fonts are found at run time,
# so dpkg-shlibdeps cannot see them. adduser, init-system-helpers (deb-systemd-helper) and procps
# serve the maintainer scripts and the unit.
# The boot service that the package enables at its first installation needs cage, which 0.1.4
# refuses to start without Xwayland, and seatd, which gives it the seat: without them the panel's
# machine boots to a black console. So they are dependencies, not recommendations, which an image
# builder or a site's apt setting leaves out.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libmariadb3, qt6-qpa-plugins, qt6-wayland, fonts-liberation2, fonts-lato, adduser, init-system-helpers (>= 1.54~), procps, cage, xwayland, seatd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xserver-xorg-core, xserver-xorg-input-libinput, xinit, x11-xserver-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_LIST_DIR}/debian/postinst;${CMAKE_CURRENT_LIST_DIR}/debian/prerm;${CMAKE_CURRENT_LIST_DIR}/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
