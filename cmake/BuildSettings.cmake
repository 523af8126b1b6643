# The scrambler key and the first-start password are site settings, never source text. A site keeps
# them in a file of its own, which every build reads (both architectures, every clone, every
# update), so that a password scrambled by one build is read by the next:
#
#   PAINEL_SITE_FILE      the file (default: the environment's PAINEL_SITE_FILE, else
#                         ~/.config/painel/build-settings), made once by scripts/site-key:
#                             SCRAMBLE_KEY="..."
#                             DEFAULT_PASSWORD=...
#
# -DSCRAMBLE_KEY=... -DDEFAULT_PASSWORD=... win over the file. Without either a key is drawn for this
# build tree alone, and the build then refuses to install or package: a package meant for a shop
# would carry a key that no other build has. -DPAINEL_DRAWN_KEY_PACKAGE=ON allows it for a package
# meant for tests.

set(SCRAMBLE_KEY "" CACHE STRING "94 upper-case letters and digits with exactly one blank: the password scrambler's key")
set(DEFAULT_PASSWORD "" CACHE STRING "6 lower-case letters or digits: the database password written on first start")
set(painel_site_file_default "$ENV{HOME}/.config/painel/build-settings")
if(NOT "$ENV{PAINEL_SITE_FILE}" STREQUAL "")
  set(painel_site_file_default "$ENV{PAINEL_SITE_FILE}")
endif()
set(PAINEL_SITE_FILE "${painel_site_file_default}" CACHE FILEPATH "The site's build settings: SCRAMBLE_KEY and DEFAULT_PASSWORD")
option(PAINEL_DRAWN_KEY_PACKAGE "Allow installing and packaging a build whose key was drawn for it alone (tests)" OFF)

# A key drawn earlier for this tree gives way to the site's file once there is one.
if((SCRAMBLE_KEY STREQUAL "" OR PAINEL_KEY_DRAWN) AND EXISTS "${PAINEL_SITE_FILE}")
  set(painel_file_key "")
  set(painel_file_password "")
  file(STRINGS "${PAINEL_SITE_FILE}" painel_site_lines)
  foreach(line IN LISTS painel_site_lines)
    # The key between quotes, which keep its blank; CMake's if() tries both sides of an OR.
    if(line MATCHES "^SCRAMBLE_KEY=\"(.*)\"$")
      set(painel_file_key "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^SCRAMBLE_KEY=(.*)$")
      set(painel_file_key "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^DEFAULT_PASSWORD=\"?([^\"]*)\"?$")
      set(painel_file_password "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(painel_file_key STREQUAL "" OR painel_file_password STREQUAL "")
    message(FATAL_ERROR "${PAINEL_SITE_FILE} holds no SCRAMBLE_KEY=\"...\" or DEFAULT_PASSWORD=... line")
  endif()
  set(SCRAMBLE_KEY "${painel_file_key}" CACHE STRING "94 upper-case letters and digits with exactly one blank: the password scrambler's key" FORCE)
  set(DEFAULT_PASSWORD "${painel_file_password}" CACHE STRING "6 lower-case letters or digits: the database password written on first start" FORCE)
  unset(PAINEL_KEY_DRAWN CACHE)
  message(STATUS "The build settings come from ${PAINEL_SITE_FILE}")
endif()

if(SCRAMBLE_KEY STREQUAL "")
  string(RANDOM LENGTH 93 ALPHABET "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" drawn_key)
  # The blank never at either end, where a key copied by hand would lose it.
  string(RANDOM LENGTH 2 ALPHABET "0123456789" blank_at)
  math(EXPR blank_at "${blank_at} % 92 + 1")
  string(SUBSTRING "${drawn_key}" 0 ${blank_at} head)
  string(SUBSTRING "${drawn_key}" ${blank_at} -1 tail)
  set(SCRAMBLE_KEY "${head} ${tail}" CACHE STRING "94 upper-case letters and digits with exactly one blank: the password scrambler's key" FORCE)
  set(PAINEL_KEY_DRAWN ON CACHE INTERNAL "SCRAMBLE_KEY was drawn for this build tree alone")
  message(WARNING "No SCRAMBLE_KEY and no ${PAINEL_SITE_FILE}: drew a key for this build tree alone. Passwords "
                  "scrambled with it are readable only by this build, so it neither installs nor packages. "
                  "For a site: scripts/site-key makes the file that every build reads.")
endif()

if(DEFAULT_PASSWORD STREQUAL "")
  string(RANDOM LENGTH 6 ALPHABET "abcdefghijklmnopqrstuvwxyz0123456789" drawn_password)
  set(DEFAULT_PASSWORD "${drawn_password}" CACHE STRING "6 lower-case letters or digits: the database password written on first start" FORCE)
  message(STATUS "DEFAULT_PASSWORD was not given: drew a random one, kept in this build tree's cache.")
endif()

string(LENGTH "${SCRAMBLE_KEY}" key_length)
string(REGEX REPLACE "[^ ]" "" key_blanks "${SCRAMBLE_KEY}")
string(LENGTH "${key_blanks}" key_blank_count)
if(NOT key_length EQUAL 94 OR NOT key_blank_count EQUAL 1 OR NOT SCRAMBLE_KEY MATCHES "^[A-Z0-9 ]+$")
  message(FATAL_ERROR "SCRAMBLE_KEY must be 94 characters of upper-case letters and digits with exactly one blank")
endif()
if(NOT DEFAULT_PASSWORD MATCHES "^[a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9][a-z0-9]$")
  message(FATAL_ERROR "DEFAULT_PASSWORD must be 6 lower-case letters or digits")
endif()
# A name for the key that tells two builds' keys apart and gives nothing of it away.
string(SHA256 painel_key_hash "painel scramble key: ${SCRAMBLE_KEY}")
string(SUBSTRING "${painel_key_hash}" 0 8 SCRAMBLE_KEY_ID)

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
