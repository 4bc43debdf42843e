# The video command: the piece captured through the ffmpeg program (a child process fed
# through a pipe, so POSIX only). It draws with the picture library, so it is built where that
# is.
if(NOT TARGET intro_render_pictures OR NOT TARGET intro_render_waveform OR NOT UNIX)
  return()
endif()
add_library(intro_render_video STATIC
  ffmpeg_process.cpp
  frame_feeder.cpp
  progress_line.cpp
  video_capture.cpp
  video_command.cpp
)
target_include_directories(intro_render_video PUBLIC ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(intro_render_video
  PUBLIC intro_render_pictures intro_render_waveform synth intro_render_files Threads::Threads
  PRIVATE intro_warnings)

target_link_libraries(intro-render PRIVATE intro_render_video)
target_compile_definitions(intro-render PRIVATE INTRO_RENDER_VIDEO)
