# The Debian release the build is for (that of its build root), and the package's release with it.
# A package per Debian release, built on it: dpkg-shlibdeps names that release's libraries (Debian
# 13 renamed several for its 64-bit time), and a board upgraded from 12 to 13 takes ~deb13u1 as an
# upgrade of ~deb12u1. The program says it too, in its health file.
file(STRINGS /etc/os-release os_version_id REGEX "^VERSION_ID=")
set(PAINEL_DEBIAN_RELEASE 0)
if(os_version_id MATCHES "^VERSION_ID=\"?([0-9]+)")
  set(PAINEL_DEBIAN_RELEASE ${CMAKE_MATCH_1})
endif()
set(PAINEL_PACKAGE_RELEASE 3)
if(PAINEL_DEBIAN_RELEASE)
  string(APPEND PAINEL_PACKAGE_RELEASE "~deb${PAINEL_DEBIAN_RELEASE}u1")
endif()
