# Every library comes from Debian's packages (scripts/install-deps.sh). Their
# include folders are SYSTEM (imported targets are by default; the two made
# here say so), so our warning flags judge our code alone.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(CLI11 REQUIRED)

# Recast/Detour ship a CMake package on Debian 12.
find_package(recastnavigation QUIET)
if(NOT recastnavigation_FOUND)
  find_library(RECAST_LIB Recast REQUIRED)
  find_library(DETOUR_LIB Detour REQUIRED)
  find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
  add_library(turf_recast INTERFACE)
  target_include_directories(turf_recast SYSTEM INTERFACE /usr/include/recastnavigation)
  target_link_libraries(turf_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
else()
  add_library(turf_recast INTERFACE)
  target_link_libraries(turf_recast INTERFACE RecastNavigation::Recast RecastNavigation::Detour RecastNavigation::DetourCrowd)
endif()

add_library(turf_bullet INTERFACE)
target_include_directories(turf_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(turf_bullet INTERFACE ${BULLET_LIBRARIES})

find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include/stb /usr/include REQUIRED)
