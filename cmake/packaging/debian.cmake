# The Debian package: what dpkg and lintian expect beyond the files (dependencies from the
# binaries' own libraries, the copyright file, a changelog for a native package).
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
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/intro)
set(generated ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${generated}/copyright @ONLY)
install(FILES ${generated}/copyright DESTINATION ${doc_dir})

# A package whose version has no Debian revision is native: its changelog is changelog.gz,
# compressed without a time stamp.
set(changelog ${generated}/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${changelog} @ONLY)
find_program(INTRO_GZIP gzip REQUIRED)
execute_process(COMMAND ${INTRO_GZIP} -9nc ${changelog} OUTPUT_FILE ${changelog}.gz
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${changelog}.gz DESTINATION ${doc_dir})
