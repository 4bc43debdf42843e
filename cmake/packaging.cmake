# What a release holds and the packages CPack makes of it. One set of install() rules serves
# every build; `cmake --install <build> --prefix P` gives
#   Linux    P/bin/intro, P/bin/intro-render, P/share/intro/{shader.glsl,README.md},
#            P/share/doc/intro/{copyright,changelog.gz}, P/share/man/man{6,1}/ (the manual)
#   Windows  P/bin/intro.exe, P/shader.glsl, P/README.md: started in bin\ (a double click), the
#            program watches ..\shader.glsl, the copy beside bin\
#   browser  P/share/intro/web/ (the site), P/share/intro/{shader.glsl,README.md}: served from
#            P/share/intro/, the page's ../shader.glsl is that copy
# and `cpack --config <build>/CPackConfig.cmake` makes intro-<version>-linux-<cpu>.tar.gz and
# intro_<version>_<arch>.deb (Linux), intro-<version>-win32.zip (the 32-bit Windows build) or
# intro-<version>-web.zip (the browser build: its site folder alone, to publish).
# scripts/release.sh makes them all. INTRO_VERSION (cmake/version.cmake) names every package.
include(GNUInstallDirs)

if(WIN32)
  set(intro_data_dir .)
else()
  set(intro_data_dir ${CMAKE_INSTALL_DATADIR}/intro)
endif()

# The shader's working copy: the program runs its embedded copy and only reads this one once a
# user puts it at ../shader.glsl from the folder the program starts in.
install(FILES ${PROJECT_SOURCE_DIR}/shader/shader.glsl ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${intro_data_dir})
if(EMSCRIPTEN)
  # The site folder as the build leaves it (host/platform/web/CMakeLists.txt).
  install(DIRECTORY ${CMAKE_BINARY_DIR}/site/ DESTINATION ${intro_data_dir}/web)
elseif(TARGET intro)
  install(TARGETS intro)
endif()
# The tools are Linux's: on Windows only the program ships.
if(TARGET intro-render AND NOT WIN32)
  install(TARGETS intro-render)
endif()

set(INTRO_PACKAGE_MAINTAINER "intro developers <intro@example.org>"
    CACHE STRING "The packages' maintainer, \"Name <address>\"")

set(CPACK_PACKAGE_NAME intro)
set(CPACK_PACKAGE_VERSION ${INTRO_VERSION})
set(CPACK_PACKAGE_CONTACT ${INTRO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-contained real-time audiovisual piece")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Staging folders and the packages stay in the build; scripts/release.sh collects the packages.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(EMSCRIPTEN)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME web)
  # The archive holds the site folder as it is, not the install layout under share/.
  set(CPACK_INSTALL_CMAKE_PROJECTS "")
  set(CPACK_INSTALLED_DIRECTORIES "${CMAKE_BINARY_DIR}/site;.")
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR TGZ DEB)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging/debian.cmake)
endif()
set(CPACK_PACKAGE_FILE_NAME intro-${INTRO_VERSION}-${CPACK_SYSTEM_NAME})

include(CPack)
