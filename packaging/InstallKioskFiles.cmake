# Runs at install time (cmake --install, cpack), when the install folder is known even if it was
# changed with --prefix: the kiosk files name the programs by their installed paths.
#
# In: painel_packaging_dir (this folder), painel_stage_dir (a build-tree folder for the written
# files), painel_program_dir (relative to the prefix), painel_kiosk_files (pairs: template
# relative to this folder; destination folder, absolute or relative to the install prefix).

set(PAINEL_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/${painel_program_dir}")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(PAINEL_CONFIG_DIR /etc/painel)
else()
  set(PAINEL_CONFIG_DIR "${CMAKE_INSTALL_PREFIX}/etc/painel")
endif()
list(LENGTH painel_kiosk_files count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET painel_kiosk_files ${i} template)
  list(GET painel_kiosk_files ${j} destination)
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  configure_file("${painel_packaging_dir}/${template}" "${painel_stage_dir}/${name}" @ONLY)
  if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  if(name MATCHES "xsession$")
    set(mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  file(INSTALL "${painel_stage_dir}/${name}" DESTINATION "${destination}" PERMISSIONS ${mode})
endforeach()
