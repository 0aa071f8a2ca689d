# The libraries of the web build, under the names the desktop build finds them by: the archives that
# tools/web-deps built for WebAssembly (KORVALEN_WEB_PREFIX), the header-only ones from Debian's -dev
# packages, and emscripten's own OpenAL and GL ES 3.
if(NOT KORVALEN_WEB_PREFIX OR NOT EXISTS "${KORVALEN_WEB_PREFIX}/.done")
  message(FATAL_ERROR "the web build needs -DKORVALEN_WEB_PREFIX=<the folder tools/web-deps prints>")
endif()
set(web_lib "${KORVALEN_WEB_PREFIX}/lib")
set(web_inc "${KORVALEN_WEB_PREFIX}/include")

# Header-only libraries: only their own folders, never all of /usr/include (the host's C library).
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "${web_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(web_library name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${W_LIBS}"
                                           INTERFACE_COMPILE_OPTIONS "${W_OPTIONS}")
endfunction()

web_library(PkgConfig::SQLITE3 INCLUDES "${web_inc}" LIBS "${web_lib}/libsqlite3.a")
web_library(PkgConfig::BULLET INCLUDES "${web_inc}/bullet" LIBS "${web_lib}/libbullet.a")
web_library(PkgConfig::OPENAL LIBS "-lopenal")
web_library(PkgConfig::SDL2 INCLUDES "${web_inc}/SDL2" LIBS "${web_lib}/libSDL2.a")
web_library(PkgConfig::EPOXY)
# Debian links stb as a shared library; here the implementations (reading and writing pictures) are
# compiled once.
file(WRITE "${CMAKE_BINARY_DIR}/web-stb/stb_image.cpp"
     "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(korvalen_web_stb STATIC "${CMAKE_BINARY_DIR}/web-stb/stb_image.cpp")
target_include_directories(korvalen_web_stb SYSTEM PRIVATE "${web_headers}/stb")
target_compile_options(korvalen_web_stb PRIVATE -w)
web_library(PkgConfig::STB INCLUDES "${web_headers}/stb" LIBS korvalen_web_stb)
web_library(glm::glm INCLUDES "${web_headers}")
web_library(nlohmann_json::nlohmann_json INCLUDES "${web_headers}")
web_library(Threads::Threads)
web_library(GTest::gtest INCLUDES "${web_inc}" LIBS "${web_lib}/libgtest.a")
web_library(GTest::gmock INCLUDES "${web_inc}" LIBS "${web_lib}/libgmock.a;GTest::gtest")
web_library(GTest::gtest_main LIBS "${web_lib}/libgtest_main.a;GTest::gtest")
set(IMGUI_LIBRARY "${web_lib}/libimgui.a" CACHE FILEPATH "" FORCE)
set(IMGUI_INCLUDE_DIR "${web_inc}/imgui" CACHE PATH "" FORCE)

# A phone downloads the game: the release build is optimised for size (at -O3 the .wasm is 1.20 MB
# gzipped, at -Os 0.2 MB less), compiled and at link (where binaryen's passes run).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
# Exceptions are caught (the default build ignores catch); WebGL 2 is GL ES 3.0.
# libc++ 13 has coroutines only under std::experimental, which clang 14 warns is going away.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1 -sALLOW_MEMORY_GROWTH=1
                 -sMINIFY_HTML=0)
set(KORVALEN_BENCH OFF CACHE BOOL "" FORCE)
