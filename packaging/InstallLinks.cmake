# Runs at install time: the tools on PATH, and the settings file beside the program leading to
# the machine's configuration folder (/etc for the prefix /usr, <prefix>/etc otherwise), which is
# made for a prefix other than the package's.
#
# In: painel_program_dir (relative to the install prefix).

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(config_dir /etc/painel)
else()
  set(config_dir "${CMAKE_INSTALL_PREFIX}/etc/painel")
endif()
set(programs "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${painel_program_dir}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
foreach(tool painel-check painel-senha)
  # Relative: the link and the program share the top folder.
  file(CREATE_LINK "../${painel_program_dir}/${tool}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${tool}" SYMBOLIC)
  message(STATUS "Installing: $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${tool} -> ../${painel_program_dir}/${tool}")
endforeach()
# The folder the first start writes the settings file to. The package's is made by its postinst,
# with the service's group; here, where nothing else would make it, with the same mode where that
# group exists.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND NOT EXISTS "$ENV{DESTDIR}${config_dir}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${config_dir}")
  message(STATUS "Installing: $ENV{DESTDIR}${config_dir}")
  execute_process(COMMAND getent group painel RESULT_VARIABLE painel_group_lookup OUTPUT_QUIET)
  if(painel_group_lookup EQUAL 0 AND "$ENV{DESTDIR}" STREQUAL "")
    execute_process(COMMAND chown root:painel "${config_dir}")
    execute_process(COMMAND chmod 1770 "${config_dir}")
  endif()
  # The drop-ins' folder, writable by its owner alone, as the panel reads drop-ins only from such.
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${config_dir}/painel.d")
  message(STATUS "Installing: $ENV{DESTDIR}${config_dir}/painel.d")
endif()
# Absolute: the link leads into another top folder.
file(CREATE_LINK "${config_dir}/painel.ini" "${programs}/painel.ini" SYMBOLIC)
message(STATUS "Installing: ${programs}/painel.ini -> ${config_dir}/painel.ini")
