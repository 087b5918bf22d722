# The installed layout and the Debian package (./package builds it):
#   bin/                 the trainer and the tools
#   share/opticora/      the run-time data (Data/ and the texture font), found
#                        beside bin/ by the data search (platform/paths.h)
#   share/applications/, share/icons/   the launcher and its icon
#   share/man/man1/      manual pages made from each program's --help
#   share/doc/opticora/  copyright and changelog
include(GNUInstallDirs)

set(OPTICORA_PROGRAMS opticora opticora-eval ar-detect calibrate record-scene make-markers opticora-report
                      opticora-classroom)
set(installed_programs "")
foreach(program ${OPTICORA_PROGRAMS})
  if(TARGET ${program})
    list(APPEND installed_programs ${program})
  endif()
endforeach()
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Data DESTINATION ${CMAKE_INSTALL_DATADIR}/opticora
  PATTERN "*.tmp" EXCLUDE PATTERN ".*" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/VedezAvizivoFont_grad.tga DESTINATION ${CMAKE_INSTALL_DATADIR}/opticora)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/opticora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_dir})
set(generated "")

# The icon, from our generator, at two of the sizes desktops look for.
if(TARGET make-icon)
  foreach(size 48 256)
    set(icon ${packaging_dir}/icon-${size}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND make-icon --size ${size} --out ${icon}
      DEPENDS make-icon VERBATIM)
    list(APPEND generated ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME opticora.png)
  endforeach()
endif()

# Manual pages from --help and --version, compressed as Debian wants them
# (-n: no time stamp, so the same bytes each build). NAME gets the line
# below; SEE ALSO names the other programs.
set(description_opticora "augmented-reality trainer for holography optics")
set(description_opticora-eval "check a reference layout without a window, as a frame of the trainer does")
set(description_ar-detect "find the trainer's markers in images and say why a square was refused")
set(description_calibrate "calibrate a webcam from chessboard views into the trainer's camera file")
set(description_record-scene "render a virtual-camera scene to a video file the trainer replays")
set(description_make-markers "make the trainer's marker patterns, images and printable sheet")
set(description_opticora-report "the instructor's report of a training log or a recorded lesson")
set(description_opticora-classroom "the instructor's page of every bench in a room, and its record")
find_program(HELP2MAN help2man)
if(HELP2MAN)
  foreach(program ${installed_programs})
    set(page ${packaging_dir}/${program}.1)
    set(see_also "")
    foreach(other ${installed_programs})
      if(NOT other STREQUAL program)
        string(APPEND see_also ".BR ${other} (1)\n")
      endif()
    endforeach()
    file(WRITE ${packaging_dir}/${program}.h2m "[SEE ALSO]\n${see_also}")
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
              ${HELP2MAN} --no-info --section=1 "--name=${description_${program}}"
              --include=${packaging_dir}/${program}.h2m --output=${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program} VERBATIM)
    list(APPEND generated ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(STATUS "help2man not found: no manual pages")
endif()

configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${packaging_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${packaging_dir}/changelog.gz
  COMMAND gzip -9nkf ${packaging_dir}/changelog
  DEPENDS ${packaging_dir}/changelog VERBATIM)
list(APPEND generated ${packaging_dir}/changelog.gz)
install(FILES ${packaging_dir}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/opticora)
add_custom_target(packaging_files ALL DEPENDS ${generated})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME opticora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Opticora developers <developers@opticora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "augmented-reality trainer for holography optics")
# The synopsis is the summary; CPack indents these lines and marks the blank one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A webcam, or the bundled virtual camera, looks down on a table of printed
markers, one per optical component. Opticora tracks them, draws each
component and the traced laser beams over the live video, judges the set-up
against the rules of the chosen hologram method (Denisyuk, Fresnel,
Transfer), advises by text and Japanese voice, and simulates the exposure.

The package holds the trainer, the layout checker opticora-eval, the marker
detector ar-detect, the camera calibration, the scene recorder and the
marker sheet generator, the training report and the classroom page.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries: the fonts the panel (Latin and Japanese) and the tools
# draw with, and
# the sound plug-ins so SDL reaches PulseAudio or PipeWire desktops.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
