# The web build's libraries: SDL2, Bullet, SQLite and Dear ImGui built for WebAssembly by scripts/web.sh from
# Debian's source packages into TOSSWAY_WEB_PREFIX, and the header-only ones copied there from Debian's packages.
# The targets carry the native build's names, so the layers link the same way on both.
set(TOSSWAY_WEB_PREFIX "" CACHE PATH "Libraries built for WebAssembly (scripts/web.sh)")
if(NOT TOSSWAY_WEB_PREFIX OR NOT EXISTS "${TOSSWAY_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TOSSWAY_WEB_PREFIX must name the libraries scripts/web.sh builds")
endif()
set(web_include "${TOSSWAY_WEB_PREFIX}/include")
set(web_lib "${TOSSWAY_WEB_PREFIX}/lib")

function(tossway_web_library name)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l ${W_LIBS})
    list(APPEND libs "${web_lib}/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}" INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
endfunction()

tossway_web_library(Threads::Threads) # the client has no threads of its own on the web
tossway_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES "${web_include}")
tossway_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath
  INCLUDES "${web_include}/bullet")
tossway_web_library(nlohmann_json::nlohmann_json INCLUDES "${web_include}")
tossway_web_library(msgpack-cxx INCLUDES "${web_include}")
tossway_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES "${web_include}/SDL2")

# Dear ImGui's core, compiled here: the UI renderer draws its lists itself, so no backend is needed.
set(imgui_dir "${TOSSWAY_WEB_PREFIX}/src/imgui")
add_library(tossway_web_imgui STATIC ${imgui_dir}/imgui.cpp ${imgui_dir}/imgui_draw.cpp ${imgui_dir}/imgui_tables.cpp
  ${imgui_dir}/imgui_widgets.cpp)
target_include_directories(tossway_web_imgui SYSTEM PUBLIC ${imgui_dir})
# 32-bit indices: WebGL 2 has no glDrawElementsBaseVertex, so each draw list is drawn from offset 0.
target_compile_definitions(tossway_web_imgui PUBLIC "ImDrawIdx=unsigned int")
add_library(PkgConfig::IMGUI ALIAS tossway_web_imgui)

# What the toolchain's libc++ 13 lacks (engine/backend/web/compat), and the flags the code needs: exceptions
# and, for the coroutines' symmetric transfer, tail calls.
set(web_compat "${PROJECT_SOURCE_DIR}/engine/backend/web/compat")
add_compile_options(-fexceptions -mtail-call "SHELL:-include ${web_compat}/Libcxx13.h")
include_directories(SYSTEM ${web_compat})
add_link_options(-fexceptions -mtail-call)
