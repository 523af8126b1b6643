# The package's version, which grows with every build a chain makes:
#
#   <project version>+<commits>[.<rebuild>]-<revision>~deb<release>u1      1.0.0+236-4~deb12u1
#
#   commits   the count of commits in the source's history, so that a later commit builds a higher
#             version with the same settings (a full clone: a shallow one's count is its own, and
#             the build refuses it); -DPAINEL_SOURCE_COUNT=N where there is no history (a tarball)
#   rebuild   -DPAINEL_REBUILD=1, 2, ...: the same commit built again (a new key, a security update
#             of a library), above the build before it
#   revision  the packaging's own, as in packaging/debian/changelog
#   release   the Debian release of the build root: a package per release, built on it, since
#             dpkg-shlibdeps names that release's libraries (Debian 13 renamed several for its
#             64-bit time); a board upgraded from 12 to 13 takes ~deb13u1 as an upgrade of ~deb12u1
#
# The program says its version too: in the health file and in --version.
file(STRINGS /etc/os-release os_version_id REGEX "^VERSION_ID=")
set(PAINEL_DEBIAN_RELEASE 0)
if(os_version_id MATCHES "^VERSION_ID=\"?([0-9]+)")
  set(PAINEL_DEBIAN_RELEASE ${CMAKE_MATCH_1})
endif()
set(PAINEL_PACKAGE_RELEASE 4)
if(PAINEL_DEBIAN_RELEASE)
  string(APPEND PAINEL_PACKAGE_RELEASE "~deb${PAINEL_DEBIAN_RELEASE}u1")
endif()

set(PAINEL_REBUILD 0 CACHE STRING "The same commit built again: 1, 2, ... raises the package's version above the build before")
if(NOT PAINEL_REBUILD MATCHES "^[0-9]+$")
  message(FATAL_ERROR "PAINEL_REBUILD must be a whole number: ${PAINEL_REBUILD}")
endif()

set(PAINEL_SOURCE_COMMIT "")
set(PAINEL_SOURCE_DATE "")
if(DEFINED CACHE{PAINEL_SOURCE_COUNT})
  set(painel_commits ${PAINEL_SOURCE_COUNT})
else()
  # Read as whoever builds, the tree's owner or not (a build root of another release, as root).
  find_package(Git QUIET)
  set(painel_git_ok FALSE)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -c safe.directory=${PROJECT_SOURCE_DIR} -C ${PROJECT_SOURCE_DIR} rev-parse --absolute-git-dir --is-shallow-repository
                    OUTPUT_VARIABLE painel_git_out RESULT_VARIABLE painel_git_rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(painel_git_rc EQUAL 0)
      string(REPLACE "\n" ";" painel_git_out "${painel_git_out}")
      list(GET painel_git_out 0 painel_git_dir)
      list(GET painel_git_out 1 painel_git_shallow)
      if(painel_git_shallow STREQUAL "true")
        message(FATAL_ERROR "The source is a shallow clone: its count of commits is not the history's, and the "
                            "package's version would go backwards. Clone it whole (without --depth), or give "
                            "-DPAINEL_SOURCE_COUNT=N.")
      endif()
      execute_process(COMMAND ${GIT_EXECUTABLE} -c safe.directory=${PROJECT_SOURCE_DIR} -C ${PROJECT_SOURCE_DIR} rev-list --count HEAD
                      OUTPUT_VARIABLE painel_commits OUTPUT_STRIP_TRAILING_WHITESPACE)
      execute_process(COMMAND ${GIT_EXECUTABLE} -c safe.directory=${PROJECT_SOURCE_DIR} -C ${PROJECT_SOURCE_DIR} log -1 --format=%h
                      OUTPUT_VARIABLE PAINEL_SOURCE_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE)
      execute_process(COMMAND env LC_ALL=C TZ=UTC ${GIT_EXECUTABLE} -c safe.directory=${PROJECT_SOURCE_DIR} -C ${PROJECT_SOURCE_DIR} log -1
                              "--date=format-local:%a, %d %b %Y %H:%M:%S +0000" --format=%cd
                      OUTPUT_VARIABLE PAINEL_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
      set(painel_git_ok TRUE)
      # A new commit configures the build again, so that its version follows.
      execute_process(COMMAND ${GIT_EXECUTABLE} -c safe.directory=${PROJECT_SOURCE_DIR} -C ${PROJECT_SOURCE_DIR} symbolic-ref -q HEAD
                      OUTPUT_VARIABLE painel_git_ref OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      foreach(file HEAD packed-refs ${painel_git_ref})
        if(EXISTS ${painel_git_dir}/${file})
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${painel_git_dir}/${file})
        endif()
      endforeach()
    endif()
  endif()
  if(NOT painel_git_ok)
    message(WARNING "No git history here to count commits in: the package's version counts 0 of them. "
                    "Give -DPAINEL_SOURCE_COUNT=N (the commits of the source's history) for a version a later build exceeds.")
    set(painel_commits 0)
  endif()
endif()
if(NOT painel_commits MATCHES "^[0-9]+$")
  message(FATAL_ERROR "PAINEL_SOURCE_COUNT must be a whole number: ${painel_commits}")
endif()
set(PAINEL_VERSION "${PROJECT_VERSION}+${painel_commits}")
if(PAINEL_REBUILD GREATER 0)
  string(APPEND PAINEL_VERSION ".${PAINEL_REBUILD}")
endif()
set(PAINEL_PACKAGE_VERSION "${PAINEL_VERSION}-${PAINEL_PACKAGE_RELEASE}")
if(PAINEL_SOURCE_DATE STREQUAL "")
  string(TIMESTAMP PAINEL_SOURCE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
message(STATUS "painel ${PAINEL_PACKAGE_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProgramVersion.h.in ${CMAKE_BINARY_DIR}/generated/ProgramVersion.h @ONLY)
