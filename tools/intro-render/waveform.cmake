# The waveform command and the PNG writer: a picture of the song, drawn in memory, so it
# needs libpng but no OpenGL.
find_package(PNG)
if(NOT PNG_FOUND)
  message(STATUS "intro-render is built without waveform, frame and sheet: libpng is missing")
  return()
endif()
add_library(intro_render_png STATIC png_file.cpp)
target_include_directories(intro_render_png PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(intro_render_png PUBLIC PNG::PNG PRIVATE intro_warnings)

add_library(intro_render_waveform STATIC
  song_picture.cpp
  song_samples.cpp
  waveform_command.cpp
)
target_include_directories(intro_render_waveform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(intro_render_waveform
  PUBLIC intro_render_options intro_render_png synth song_analysis intro_render_files
  PRIVATE intro_warnings)

target_link_libraries(intro-render PRIVATE intro_render_waveform)
target_compile_definitions(intro-render PRIVATE INTRO_RENDER_WAVEFORM)
