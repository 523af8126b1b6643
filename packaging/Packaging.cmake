# Installation layout and the Debian package.
#
# painel reads its settings from the program file's path with ".ini", so the program lives in a
# folder of its own (default /opt/painel) where its first start can write painel.ini. The kiosk
# files go to <folder>/share; the .deb (and `cmake --install --component system`) also puts the
# systemd units where systemd looks for them.

# Only when nobody chose a prefix: on a new build tree, or on a tree configured before this file
# existed that still has CMake's own default.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR
   (NOT DEFINED PAINEL_PREFIX_DEFAULTED AND CMAKE_INSTALL_PREFIX STREQUAL "/usr/local"))
  set(CMAKE_INSTALL_PREFIX /opt/painel CACHE PATH
      "Folder of the program, the operator tool and, after the first start, painel.ini" FORCE)
endif()
set(PAINEL_PREFIX_DEFAULTED TRUE CACHE INTERNAL "The install prefix default has been applied once")

set(painel_kiosk_code "
  set(painel_packaging_dir \"${CMAKE_CURRENT_LIST_DIR}\")
  set(painel_stage_dir \"${CMAKE_BINARY_DIR}/packaging/kiosk\")")
install(CODE "${painel_kiosk_code}
  set(painel_kiosk_files
      systemd/painel.service.in share/systemd
      systemd/painel-xorg.service.in share/systemd
      xsession/painel-xsession.in share/xsession
      xsession/painel.desktop.in share/xsession)
  include(\"${CMAKE_CURRENT_LIST_DIR}/InstallKioskFiles.cmake\")" COMPONENT painel)
# Outside the install folder, so only on request (and always in the .deb).
install(CODE "${painel_kiosk_code}
  set(painel_kiosk_files
      systemd/painel.service.in /lib/systemd/system
      systemd/painel-xorg.service.in /lib/systemd/system)
  include(\"${CMAKE_CURRENT_LIST_DIR}/InstallKioskFiles.cmake\")" COMPONENT system EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME painel)
set(CPACK_PACKAGE_VENDOR "painel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen order display panel for a restaurant's TV")
set(CPACK_PACKAGE_DESCRIPTION "\
Shows the order numbers that the point-of-sale system flags in the MySQL/MariaDB table
SENHA_PEDIDO, up to four at a time, refreshed every 3.5 seconds. At boot it runs full screen
on the first console under the cage kiosk compositor (painel.service), as the system user
painel. Settings: /opt/painel/painel.ini, written with defaults at the first start.")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/painel)
set(CPACK_STRIP_FILES TRUE)
# One package from both install components: the program folder and the systemd units.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL painel system)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME painel)
set(CPACK_DEBIAN_PACKAGE_RELEASE 2)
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libmariadb3, qt6-qpa-plugins, qt6-wayland, fonts-liberation2, fonts-lato, adduser, init-system-helpers (>= 1.54~), procps")
# The boot service: cage 0.1.4 refuses to start without Xwayland; pam_systemd gives it the seat.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cage, xwayland, libpam-systemd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xserver-xorg-core, xserver-xorg-input-libinput, xinit, x11-xserver-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_LIST_DIR}/debian/postinst;${CMAKE_CURRENT_LIST_DIR}/debian/prerm;${CMAKE_CURRENT_LIST_DIR}/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
