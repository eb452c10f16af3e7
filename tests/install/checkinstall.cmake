# Installs the build into a fresh prefix and checks that desktops would find Tovik
# there: a launcher entry and metainfo that validate, and the icon they name.
# Run as: cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder to use> -P checkinstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result})")
endif()

set(entry "${PREFIX}/share/applications/org.tovik.Tovik.desktop")
set(metainfo "${PREFIX}/share/metainfo/org.tovik.Tovik.metainfo.xml")
foreach(file IN ITEMS "${entry}" "${metainfo}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(STRINGS "${entry}" icon_line REGEX "^Icon=")
string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
set(icon_file "${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg")
if(icon STREQUAL "" OR NOT EXISTS "${icon_file}")
  message(FATAL_ERROR "the entry's icon '${icon}' is not installed as ${icon_file}")
endif()
file(READ "${icon_file}" svg LIMIT 512)
if(NOT svg MATCHES "<svg")
  message(FATAL_ERROR "${icon_file} is no SVG drawing")
endif()

file(STRINGS "${entry}" exec_line REGEX "^Exec=")
if(NOT exec_line STREQUAL "Exec=${PREFIX}/bin/tovik" OR NOT EXISTS "${PREFIX}/bin/tovik")
  message(FATAL_ERROR "the entry does not start the installed program: ${exec_line}")
endif()

file(READ "${metainfo}" meta)
if(NOT meta MATCHES "<launchable type=\"desktop-id\">org.tovik.Tovik.desktop</launchable>")
  message(FATAL_ERROR "the metainfo does not name the installed entry")
endif()

foreach(check IN ITEMS "desktop-file-validate;${entry}" "appstreamcli;validate;--no-net;${metainfo}")
  execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${check} failed (${result}):\n${out}")
  endif()
endforeach()

# What the tree keeps for its own sake (a placeholder, an editor's file) stays out.
file(GLOB_RECURSE installed LIST_DIRECTORIES true RELATIVE "${PREFIX}" "${PREFIX}/*")
list(FILTER installed INCLUDE REGEX "(^|/)\\.")
if(installed)
  message(FATAL_ERROR "hidden files installed: ${installed}")
endif()
