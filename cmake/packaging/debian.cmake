# The Debian package: what dpkg and lintian expect beyond the programs (dependencies from the
# binaries' own libraries, the copyright file, a changelog for a native package, manual pages).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# SDL2, EGL, GL and libpng, as dpkg-shlibdeps finds them in the stripped binaries, and libGL,
# which SDL loads at run time for the window's GLX context (libgl1 brings Mesa's drivers).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
# Only `intro-render video` runs ffmpeg.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A tiny software synthesizer renders a 67.6-second stereo song while a
ray-marched city is drawn in a 640 x 420 OpenGL window, in three shader
passes; the audio play position is the only clock. The program reloads the
shader from ../shader.glsl (seen from the folder it is started in) whenever
that file is saved; /usr/share/intro/shader.glsl is a copy to start from.
.
intro-render writes the song as WAV and any moment as PNG, a contact sheet,
a waveform picture, or the whole piece as video (through ffmpeg).")

# The copyright year and the changelog's date are the build's (SOURCE_DATE_EPOCH, where set).
string(TIMESTAMP release_year "%Y" UTC)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(generated ${CMAKE_BINARY_DIR}/packaging)
find_program(INTRO_GZIP gzip REQUIRED)

# intro_packaged_text(TEMPLATE NAME DESTINATION [GZIP]): the template with this build's
# values, installed as NAME, compressed as Debian wants documentation (-9, no time stamp).
function(intro_packaged_text template name destination)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${template} ${generated}/${name} @ONLY)
  if(ARGN STREQUAL GZIP)
    execute_process(COMMAND ${INTRO_GZIP} -9nc ${generated}/${name}
                    OUTPUT_FILE ${generated}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
    set(name ${name}.gz)
  endif()
  install(FILES ${generated}/${name} DESTINATION ${destination})
endfunction()

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/intro)
intro_packaged_text(copyright.in copyright ${doc_dir})
# A package whose version has no Debian revision is native: its changelog is changelog.gz.
intro_packaged_text(changelog.in changelog ${doc_dir} GZIP)
intro_packaged_text(intro.6 intro.6 ${CMAKE_INSTALL_MANDIR}/man6 GZIP)
intro_packaged_text(intro-render.1 intro-render.1 ${CMAKE_INSTALL_MANDIR}/man1 GZIP)
