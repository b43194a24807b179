# The browser build's set-up, included by the top-level CMakeLists.txt when building with
# emscripten. OSTREL_WEB_LIBS is the prefix scripts/web-libs.sh installs the WebAssembly builds of
# zlib, libpng, libjpeg-turbo and libopenmpt into; they stand under the native build's target names.
set(OSTREL_WEB_LIBS "${CMAKE_BINARY_DIR}/libs/prefix" CACHE PATH "WebAssembly libraries (scripts/web-libs.sh)")
foreach(library z png16 jpeg openmpt)
  if(NOT EXISTS ${OSTREL_WEB_LIBS}/lib/lib${library}.a)
    message(FATAL_ERROR "${OSTREL_WEB_LIBS}/lib/lib${library}.a is missing: run scripts/web-libs.sh")
  endif()
endforeach()
function(ostrel_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${OSTREL_WEB_LIBS}/include)
  list(TRANSFORM ARGN PREPEND ${OSTREL_WEB_LIBS}/lib/lib)
  list(TRANSFORM ARGN APPEND .a)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
ostrel_web_library(PkgConfig::PNG png16 z)
ostrel_web_library(JPEG::JPEG jpeg)
ostrel_web_library(PkgConfig::OPENMPT openmpt)
set_target_properties(PkgConfig::OPENMPT PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                      "${OSTREL_WEB_LIBS}/include;${OSTREL_WEB_LIBS}/include/libopenmpt")
# No threads in the page (they would need cross-origin isolation): work split into parts runs on
# the one thread (headers/3deng_dx8/noise_parallel.h).
add_library(Threads::Threads INTERFACE IMPORTED)

# The engine reports start-up failures by exceptions, and libopenmpt uses them inside.
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/include/webcompat.h")
add_link_options(-fexceptions)
# The GL calls go to emscripten's bindings: a stand-in for epoxy's header declares them.
include_directories(${CMAKE_SOURCE_DIR}/platform/web/include)

# The program's areas, lower layers first; app/ holds the page's entry point.
foreach(area platform/win32 platform/picture platform/d3d8 platform/d3dx platform/fmod headers/3deng_dx8 show app)
  add_subdirectory(${area})
endforeach()
