# Installs the build tree into a temporary prefix outside the checkout (so no content folder of the
# checkout is within the game's reach) and checks what a desktop and a player find there.
# Arguments: BUILD_DIR, SOURCE_DIR, ICON_SIZES (the sizes the build draws).
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND mktemp -d --tmpdir ossuary-install.XXXXXX OUTPUT_VARIABLE scratch
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
cmake_path(IS_PREFIX SOURCE_DIR "${scratch}" NORMALIZE inside_checkout)
set(prefix ${scratch}/prefix)

function(fail message)
  file(REMOVE_RECURSE "${scratch}")
  message(FATAL_ERROR "${message}")
endfunction()

if(inside_checkout)
  fail("the temporary folder ${scratch} is inside the checkout; set TMPDIR to a folder outside it")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  fail("cmake --install failed (${status}):\n${out}")
endif()

# The executable, the menu entry and its icon, and every content file but the format notes.
if(NOT EXISTS "${prefix}/bin/ossuary" OR IS_DIRECTORY "${prefix}/bin/ossuary")
  fail("no bin/ossuary in the installation")
endif()
file(GLOB_RECURSE shipped RELATIVE "${SOURCE_DIR}/content" "${SOURCE_DIR}/content/*")
list(FILTER shipped EXCLUDE REGEX "\\.md$")
list(LENGTH shipped shipped_count)
if(shipped_count EQUAL 0)
  fail("found no content files in ${SOURCE_DIR}/content")
endif()
foreach(file ${shipped})
  if(NOT EXISTS "${prefix}/share/ossuary/content/${file}")
    fail("content file ${file} is not installed in share/ossuary/content")
  endif()
endforeach()

set(desktop "${prefix}/share/applications/ossuary.desktop")
if(NOT EXISTS "${desktop}")
  fail("no share/applications/ossuary.desktop in the installation")
endif()
file(STRINGS "${desktop}" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=ossuary" "Icon=ossuary" "Terminal=false")
  if(NOT line IN_LIST entry)
    fail("the menu entry lacks the line \"${line}\"")
  endif()
endforeach()

# Every icon is a PNG of the size its folder names (width and height are the IHDR's first 8 bytes).
foreach(size ${ICON_SIZES})
  set(icon "${prefix}/share/icons/hicolor/${size}x${size}/apps/ossuary.png")
  if(NOT EXISTS "${icon}")
    fail("no ${size}x${size} icon in share/icons/hicolor")
  endif()
  file(READ "${icon}" signature LIMIT 8 HEX)
  file(READ "${icon}" dimensions OFFSET 16 LIMIT 8 HEX)
  math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${expected}" 2 -1 expected)
  string(LENGTH "${expected}" digits)
  math(EXPR padding "8 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  set(side "${zeros}${expected}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${side}${side}")
    fail("the ${size}x${size} icon is not a ${size}x${size} PNG (signature ${signature}, size ${dimensions})")
  endif()
endforeach()

# A short session of the installed game from a folder that holds no content, with no content folder
# named in the environment: it can only play if it finds share/ossuary/content from its bin folder.
file(MAKE_DIRECTORY "${scratch}/elsewhere")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=OSSUARY_CONTENT_DIR
          "${prefix}/bin/ossuary" --headless --arena Cemetery --seconds 0.5 --no-audio
          --data-dir "${scratch}/data" --report "${scratch}/report.json"
  WORKING_DIRECTORY "${scratch}/elsewhere" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  fail("the installed game failed (${status}) from another folder:\n${out}")
endif()
file(READ "${scratch}/report.json" report)
string(JSON arena ERROR_VARIABLE problem GET "${report}" arena)
if(problem OR NOT arena STREQUAL "Cemetery")
  fail("the installed game's report names arena '${arena}' (${problem}), not Cemetery:\n${report}")
endif()
string(JSON frames ERROR_VARIABLE problem GET "${report}" frames)
if(problem OR NOT frames GREATER 0)
  fail("the installed game's report counts no frames (${problem}):\n${report}")
endif()

file(REMOVE_RECURSE "${scratch}")
