# Shared compile settings for every turf target.
function(turf_configure_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports these inside libstdc++'s own string and vector code at -O2
    # and above (false positives, fixed in later releases).
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow
                                             -Wno-array-bounds -Wno-stringop-overread)
  endif()
  if(TURF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The engine also refuses implicit narrowing (float to int, 64 to 32 bits,
# double to float). Sign changes stay allowed, as g++ has them for C++.
function(turf_strict_conversions target)
  target_compile_options(${target} PRIVATE -Wconversion)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
endfunction()

# Headers nearly every file of a target pulls in, compiled once per target.
option(TURF_PCH "Precompile the common headers" ON)
function(turf_precompile target)
  if(TURF_PCH)
    target_precompile_headers(${target} PRIVATE
      <algorithm> <functional> <memory> <string> <string_view> <vector> <unordered_map>
      <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp> ${ARGN})
  endif()
endfunction()

# A layer library made from every source file under its folder. Globbing keeps
# the folder the single source of truth for what belongs to a layer.
#   turf_layer_library(target [EXCLUDE subfolder...] [ONLY subfolder...])
# EXCLUDE leaves subfolders out (they form a library of their own); ONLY takes
# just those subfolders.
function(turf_layer_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE;ONLY")
  set(srcs "")
  if(arg_ONLY)
    foreach(dir ${arg_ONLY})
      file(GLOB_RECURSE part CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND srcs ${part})
    endforeach()
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(dir ${arg_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
  else()
    add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  turf_configure_target(${target})
  turf_precompile(${target})
endfunction()
