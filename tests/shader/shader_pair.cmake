# The reference text of the shader (tests/shader/fixtures/reference_shader.glsl, never edited) as
# a string, and the helper that builds it next to the program's own shader so that both can be
# drawn in turn. Shared by the shader tests and the shader benchmark.
if(TARGET shader_pair OR NOT TARGET intro_render_pictures)
  return()
endif()
intro_embed_text(intro_reference_shader ${CMAKE_CURRENT_LIST_DIR}/fixtures/reference_shader.glsl
                 reference_shader tests/shader/reference_shader.h)
add_library(shader_pair STATIC ${CMAKE_CURRENT_LIST_DIR}/shader_pair.cpp)
target_include_directories(shader_pair PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(shader_pair PUBLIC intro_render_pictures
                                  PRIVATE intro_reference_shader intro_warnings)
