# The browser build (WebAssembly + WebGL 2), configured by scripts/web with emcmake.
# scripts/web builds SDL2, Bullet and SQLite from Debian's source packages and stages them, with
# the header-only libraries the game uses, under BRAWLER_WEB_PREFIX; Recast/Detour and Dear ImGui
# are compiled here from their unpacked sources. Everything links statically.
set(BRAWLER_WEB_PREFIX "" CACHE PATH "Staged browser libraries and headers (scripts/web)")
set(BRAWLER_WEB_RECAST "" CACHE PATH "Unpacked Recast/Detour sources")
set(BRAWLER_WEB_IMGUI "" CACHE PATH "Dear ImGui sources")
set(BRAWLER_WEB_SQLITE "" CACHE PATH "Folder holding the SQLite amalgamation (sqlite3.c)")
foreach(v BRAWLER_WEB_PREFIX BRAWLER_WEB_RECAST BRAWLER_WEB_IMGUI BRAWLER_WEB_SQLITE)
  if(NOT ${v} OR NOT EXISTS "${${v}}")
    message(FATAL_ERROR "${v} is not set to an existing folder; build the browser version with scripts/web")
  endif()
endforeach()

set(web_threads -pthread)
add_compile_options(${web_threads})
add_link_options(${web_threads})
# The few C++20 library pieces libc++ 13 lacks (std::bit_cast, <coroutine>, floating to_chars).
set(web_include ${PROJECT_SOURCE_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-mismatched-tags)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${web_include}/LibcxxCompat.h>")
include_directories(BEFORE SYSTEM ${web_include} ${BRAWLER_WEB_PREFIX}/include)

add_library(Threads::Threads INTERFACE IMPORTED)
target_link_options(Threads::Threads INTERFACE ${web_threads})

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${BRAWLER_WEB_PREFIX}/lib/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${BRAWLER_WEB_PREFIX}/include/SDL2)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${BRAWLER_WEB_PREFIX}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${BRAWLER_WEB_PREFIX}/lib/libBulletDynamics.a
  ${BRAWLER_WEB_PREFIX}/lib/libBulletCollision.a ${BRAWLER_WEB_PREFIX}/lib/libLinearMath.a)

# Header-only libraries, staged from the host's Debian packages.
foreach(t nlohmann_json::nlohmann_json glm::glm PkgConfig::EPOXY)
  add_library(${t} INTERFACE IMPORTED)
endforeach()
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

# stb: the host's libstb.so holds the code on the desktop; here it is compiled once.
add_library(web_stb STATIC ${PROJECT_SOURCE_DIR}/web/StbImplementation.c)
add_library(PkgConfig::STB ALIAS web_stb)

add_library(web_sqlite STATIC ${BRAWLER_WEB_SQLITE}/sqlite3.c)
target_include_directories(web_sqlite SYSTEM PUBLIC ${BRAWLER_WEB_SQLITE})
target_compile_definitions(web_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_MEMSTATUS=0)
add_library(SQLite::SQLite3 ALIAS web_sqlite)

file(GLOB web_recast_sources
  ${BRAWLER_WEB_RECAST}/Recast/Source/*.cpp ${BRAWLER_WEB_RECAST}/Detour/Source/*.cpp
  ${BRAWLER_WEB_RECAST}/DetourCrowd/Source/*.cpp ${BRAWLER_WEB_RECAST}/DetourTileCache/Source/*.cpp)
add_library(recastnav STATIC ${web_recast_sources})
target_include_directories(recastnav SYSTEM PUBLIC
  ${BRAWLER_WEB_RECAST}/Recast/Include ${BRAWLER_WEB_RECAST}/Detour/Include
  ${BRAWLER_WEB_RECAST}/DetourCrowd/Include ${BRAWLER_WEB_RECAST}/DetourTileCache/Include)

add_library(web_imgui STATIC
  ${BRAWLER_WEB_IMGUI}/imgui.cpp ${BRAWLER_WEB_IMGUI}/imgui_draw.cpp ${BRAWLER_WEB_IMGUI}/imgui_tables.cpp
  ${BRAWLER_WEB_IMGUI}/imgui_widgets.cpp ${BRAWLER_WEB_IMGUI}/backends/imgui_impl_sdl.cpp
  ${BRAWLER_WEB_IMGUI}/backends/imgui_impl_opengl3.cpp)
target_include_directories(web_imgui SYSTEM PUBLIC ${BRAWLER_WEB_IMGUI})
target_compile_definitions(web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(web_imgui PUBLIC SDL2::SDL2)
add_library(PkgConfig::IMGUI ALIAS web_imgui)

