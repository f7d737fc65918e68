# Installs the build in BUILD under the prefix PREFIX and checks that every
# file a Linux desktop looks for is where it looks.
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
