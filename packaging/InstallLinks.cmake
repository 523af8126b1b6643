# Runs at install time: the tools on PATH, and the settings file beside the program leading to
# the machine's configuration folder (/etc for the prefix /usr, <prefix>/etc otherwise).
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
# Absolute: the link leads into another top folder.
file(CREATE_LINK "${config_dir}/painel.ini" "${programs}/painel.ini" SYMBOLIC)
message(STATUS "Installing: ${programs}/painel.ini -> ${config_dir}/painel.ini")
