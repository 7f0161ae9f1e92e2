# la_include_root(<target> <PUBLIC|INTERFACE> <dir> <prefix>)
#
# Gives <target> an include root of its own in the build tree: a link to every header of
# <dir>, under <prefix>/ (the path the code includes it by, "rules/PuzzleRules.h"). A
# target sees its own root and the roots of what it links, nothing else, so including a
# folder it does not link fails to compile. Links are made per file, never per folder, so
# a ".." in an include cannot climb from a root back into the source tree. Headers added
# later get their link at the next configure, which the glob starts by itself.
function(la_include_root target scope dir prefix)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  set(into "${root}")
  if(NOT prefix STREQUAL "")
    set(into "${root}/${prefix}")
  endif()
  file(MAKE_DIRECTORY "${into}")
  file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.h")
  set(wanted "")
  foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    list(APPEND wanted "${into}/${name}")
    set(current "")
    if(IS_SYMLINK "${into}/${name}")
      file(READ_SYMLINK "${into}/${name}" current)
    endif()
    if(NOT current STREQUAL header)
      file(REMOVE "${into}/${name}")
      file(CREATE_LINK "${header}" "${into}/${name}" SYMBOLIC)
    endif()
  endforeach()
  # A header that was removed or moved away must stop being reachable.
  file(GLOB_RECURSE present LIST_DIRECTORIES false "${root}/*")
  foreach(link IN LISTS present)
    list(FIND wanted "${link}" at)
    if(at EQUAL -1)
      file(REMOVE "${link}")
    endif()
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
