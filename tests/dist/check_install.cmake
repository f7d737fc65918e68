# Installs the build in BUILD under the prefix PREFIX and checks that every
# file a Linux desktop looks for is where it looks, and that the desktop
# then takes Linkery as the handler of linkery: addresses.
#
#     cmake -DBUILD=<build folder> -DPREFIX=<folder> -P check_install.cmake

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(id io.github.linkery.Linkery)
set(expected
  bin/linkery
  bin/linkery-cli
  share/man/man1/linkery-cli.1
  share/linkery/help/index.html
  share/applications/${id}.desktop
  share/metainfo/${id}.metainfo.xml)
foreach(size 16 22 24 32 48 64 128)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The manual's pictures lie beside it.
file(STRINGS ${PREFIX}/share/linkery/help/index.html pictures REGEX "src=\"[^\"]+\"")
foreach(line IN LISTS pictures)
  string(REGEX MATCH "src=\"([^\"]+)\"" _ "${line}")
  if(NOT EXISTS ${PREFIX}/share/linkery/help/${CMAKE_MATCH_1})
    message(FATAL_ERROR "the manual's picture ${CMAKE_MATCH_1} is not installed")
  endif()
endforeach()

# linkery: addresses go to Linkery: xdg-mime, asked about that prefix's data
# folder alone (no desktop's own tools, no user's choices), names its entry,
# and the cache of handlers that the install brought up to date lists it.
find_program(XDG_MIME xdg-mime)
if(NOT XDG_MIME)
  message(FATAL_ERROR "xdg-mime is missing (scripts/install-deps.sh installs xdg-utils)")
endif()
set(home ${PREFIX}/home)
file(MAKE_DIRECTORY ${home}/data ${home}/config)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
          --unset=XDG_CURRENT_DESKTOP --unset=DESKTOP_SESSION --unset=KDE_FULL_SESSION
          --unset=GNOME_DESKTOP_SESSION_ID --unset=MATE_DESKTOP_SESSION_ID --unset=LXQT_SESSION_CONFIG
          --unset=XDG_MENU_PREFIX --unset=DBUS_SESSION_BUS_ADDRESS --unset=DISPLAY --unset=XDG_RUNTIME_DIR
          HOME=${home} XDG_DATA_HOME=${home}/data XDG_CONFIG_HOME=${home}/config
          XDG_CONFIG_DIRS=${home}/config XDG_DATA_DIRS=${PREFIX}/share
          ${XDG_MIME} query default x-scheme-handler/linkery
  OUTPUT_VARIABLE handler OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT handler STREQUAL "${id}.desktop")
  message(FATAL_ERROR "xdg-mime gives \"${handler}\" (${result}) for linkery: addresses, not ${id}.desktop")
endif()
file(STRINGS ${PREFIX}/share/applications/mimeinfo.cache cached REGEX "^x-scheme-handler/linkery=")
if(NOT cached MATCHES "${id}.desktop")
  message(FATAL_ERROR "the install left no handler of linkery: addresses in share/applications/mimeinfo.cache")
endif()
