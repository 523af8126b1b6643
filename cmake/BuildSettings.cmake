# The scrambler key and the first-start password are site settings, never source text.
# A site passes its own values (-DSCRAMBLE_KEY=... -DDEFAULT_PASSWORD=...) so that passwords
# scrambled by one build stay readable by the next; otherwise random values are drawn once
# and kept in this build tree's cache.

set(SCRAMBLE_KEY "" CACHE STRING "94 upper-case letters and digits with exactly one blank: the password scrambler's key")
set(DEFAULT_PASSWORD "" CACHE STRING "6 lower-case letters or digits: the database password written on first start")

if(SCRAMBLE_KEY STREQUAL "")
  string(RANDOM LENGTH 93 ALPHABET "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" drawn_key)
  string(RANDOM LENGTH 2 ALPHABET "0123456789" blank_at)
  math(EXPR blank_at "${blank_at} % 94")
  string(SUBSTRING "${drawn_key}" 0 ${blank_at} head)
  string(SUBSTRING "${drawn_key}" ${blank_at} -1 tail)
  set(SCRAMBLE_KEY "${head} ${tail}" CACHE STRING "94 upper-case letters and digits with exactly one blank: the password scrambler's key" FORCE)
  message(STATUS "SCRAMBLE_KEY was not given: drew a random key, kept in this build tree's cache. "
                 "Passwords scrambled with it are readable only by builds with the same key.")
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

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
