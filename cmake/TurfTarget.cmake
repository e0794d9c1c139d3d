# Shared compile settings for every turf target.
function(turf_configure_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TURF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A layer library made from every source file under its folder. Globbing keeps
# the folder the single source of truth for what belongs to a layer.
function(turf_layer_library target)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
  else()
    add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  turf_configure_target(${target})
endfunction()
