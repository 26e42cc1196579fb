# The libraries Ossuary builds on, all from Debian's packages (the launcher installs them).
# Each becomes an imported target named ossuary::<name> so subsystems link them by one name.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(CURL REQUIRED)
find_package(SDL2 REQUIRED)
find_package(GTest REQUIRED)
pkg_check_modules(sqlite3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(sodium REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(bullet REQUIRED IMPORTED_TARGET bullet)

add_library(ossuary::glm INTERFACE IMPORTED)
target_link_libraries(ossuary::glm INTERFACE glm::glm)
target_compile_definitions(ossuary::glm INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)

add_library(ossuary::sqlite INTERFACE IMPORTED)
target_link_libraries(ossuary::sqlite INTERFACE PkgConfig::sqlite3)

add_library(ossuary::sodium INTERFACE IMPORTED)
target_link_libraries(ossuary::sodium INTERFACE PkgConfig::sodium)

add_library(ossuary::bullet INTERFACE IMPORTED)
target_link_libraries(ossuary::bullet INTERFACE PkgConfig::bullet)

# Recast/Detour ships no CMake or pkg-config file in Debian.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(ossuary::recast INTERFACE IMPORTED)
target_include_directories(ossuary::recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(ossuary::recast INTERFACE ${RECAST_DetourCrowd_LIBRARY} ${RECAST_DetourTileCache_LIBRARY}
  ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})

add_library(ossuary::sdl2 INTERFACE IMPORTED)
if(TARGET SDL2::SDL2)
  target_link_libraries(ossuary::sdl2 INTERFACE SDL2::SDL2)
else()
  target_include_directories(ossuary::sdl2 SYSTEM INTERFACE ${SDL2_INCLUDE_DIRS})
  target_link_libraries(ossuary::sdl2 INTERFACE ${SDL2_LIBRARIES})
endif()

add_library(ossuary::curl INTERFACE IMPORTED)
target_link_libraries(ossuary::curl INTERFACE CURL::libcurl)

add_library(ossuary::json INTERFACE IMPORTED)
target_link_libraries(ossuary::json INTERFACE nlohmann_json::nlohmann_json)

add_library(ossuary::fmt INTERFACE IMPORTED)
target_link_libraries(ossuary::fmt INTERFACE fmt::fmt)

# FFmpeg: the cross-promotion trailers (their streams and length; in the client, pictures scaled to
# RGBA by swscale and sound resampled to the mixer's rate by swresample).
pkg_check_modules(ffmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
add_library(ossuary::ffmpeg INTERFACE IMPORTED)
target_link_libraries(ossuary::ffmpeg INTERFACE PkgConfig::ffmpeg)

# cpp-httplib: only the tests' loopback servers use it.
pkg_check_modules(httplib IMPORTED_TARGET cpp-httplib)
if(httplib_FOUND)
  add_library(ossuary::httplib INTERFACE IMPORTED)
  target_link_libraries(ossuary::httplib INTERFACE PkgConfig::httplib)
endif()

if(OSSUARY_BENCH)
  find_package(benchmark REQUIRED)
endif()
