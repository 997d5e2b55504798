# zp_layer(NAME DEPENDENCIES...): a static library zp_NAME from the sources in
# the project's folder NAME/ (from whichever CMakeLists it is called), linking
# DEPENDENCIES publicly. Files ending in _win.cpp build on Windows only,
# _posix.cpp everywhere else; main.cpp is a program's entry.
set(ZP_LAYERS "")

function(zp_layer name)
  file(GLOB sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${name}/*.cpp
    ${PROJECT_SOURCE_DIR}/${name}/*.h
    ${PROJECT_SOURCE_DIR}/${name}/*.ui)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  add_library(zp_${name} STATIC ${sources})
  target_include_directories(zp_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zp_${name} PUBLIC ${ARGN})
  # The layers this one may include: itself and everything it links, directly or not.
  set(allowed ${name})
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^zp_(.*)$")
      list(APPEND allowed ${CMAKE_MATCH_1} ${ZP_LAYER_${CMAKE_MATCH_1}_ALLOWED})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set(ZP_LAYER_${name}_ALLOWED ${allowed} PARENT_SCOPE)
  set(ZP_LAYERS ${ZP_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# Why one include line of a file in layer `name` may not stand, in *problem
# (empty when it may): it names a layer outside `allowed` (in quotes or angle
# brackets alike), or it reaches out of its folder with "..", which the
# layer names cannot then catch.
function(zp_include_problem line name allowed layers problem)
  set(${problem} "" PARENT_SCOPE)
  if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
    return()
  endif()
  set(path "${CMAKE_MATCH_1}")
  if(path MATCHES "(^|/)\\.\\.(/|$)")
    set(${problem} "reaches out of ${name}/ with \"..\"" PARENT_SCOPE)
    return()
  endif()
  if(NOT path MATCHES "^([A-Za-z0-9_]+)/")
    return()
  endif()
  set(layer "${CMAKE_MATCH_1}")
  if(layer IN_LIST layers AND NOT layer IN_LIST allowed)
    set(${problem} "includes a header of ${layer}/, which ${name}/ may not use" PARENT_SCOPE)
  endif()
endfunction()

# Fails the configuration when a file of one layer includes a header of a
# layer it does not link: a lower layer never reaches up.
function(zp_check_layer_includes)
  set(extra_layers ${ARGN})
  set(layers ${ZP_LAYERS} ${extra_layers})
  foreach(name IN LISTS layers)
    file(GLOB files ${PROJECT_SOURCE_DIR}/${name}/*.cpp ${PROJECT_SOURCE_DIR}/${name}/*.h)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
      foreach(line IN LISTS includes)
        zp_include_problem("${line}" ${name} "${ZP_LAYER_${name}_ALLOWED}" "${layers}" problem)
        if(problem)
          file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
          message(FATAL_ERROR "${rel} ${problem}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
