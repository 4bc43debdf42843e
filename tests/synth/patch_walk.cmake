# The plain patch walk (patch_walk.h), the oracle that the synth tests, the synth benchmark and the
# patch fuzz target compare run_vm with. Included by each of them; defined once.
if(NOT TARGET synth_patch_walk)
  add_library(synth_patch_walk STATIC ${CMAKE_CURRENT_LIST_DIR}/patch_walk.cpp)
  target_link_libraries(synth_patch_walk PUBLIC synth PRIVATE intro_warnings)
endif()
