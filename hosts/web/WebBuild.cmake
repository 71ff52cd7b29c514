# The browser build, included by the top CMakeLists.txt under emscripten (see there).
#
# Debian's emscripten has no ports offline: no SDL, libpng, libjpeg, FreeType or pugixml for
# WebAssembly. The engine brings its own: stb for images and the font rasteriser, its own
# XML reader, OpenAL and WebGL, which emscripten has built in. RapidJSON and stb are
# headers from Debian, reached through folders holding nothing else (pointing at
# /usr/include would pull the host's C library headers in).
set(TAVRONA_WEB_ASSETS "" CACHE PATH "the asset tree of a desktop build (build/<preset>/assets)")
if(NOT TAVRONA_WEB_ASSETS OR NOT EXISTS ${TAVRONA_WEB_ASSETS}/level/levels.json)
    message(FATAL_ERROR "the browser build packs a desktop build's asset tree: give "
                        "-DTAVRONA_WEB_ASSETS=build/<preset>/assets (scripts/web.sh does)")
endif()
get_filename_component(TAVRONA_WEB_SOUNDS ${TAVRONA_WEB_ASSETS}/../web-sounds ABSOLUTE)

set(header_folder ${CMAKE_BINARY_DIR}/third-party)
file(MAKE_DIRECTORY ${header_folder})
foreach(library IN ITEMS rapidjson stb)
    if(NOT EXISTS /usr/include/${library})
        message(FATAL_ERROR "the browser build needs /usr/include/${library} (Debian package "
                            "rapidjson-dev or libstb-dev)")
    endif()
    file(CREATE_LINK /usr/include/${library} ${header_folder}/${library} SYMBOLIC)
endforeach()
set(RAPIDJSON_INCLUDE_DIRS ${header_folder})
set(TAVRONA_STB_INCLUDE_DIR ${header_folder}/stb)

# Emscripten's clang warns where a node's own init(...) form hides the one it inherits, which
# the engine does on purpose (each node is created through its own form).
target_compile_options(tavrona_warnings INTERFACE -Wno-overloaded-virtual)

add_subdirectory(engine)
add_subdirectory(src)

# The packed tree: the desktop build's, with the effects as Ogg Vorbis (this build decodes no
# MP3), copied fresh for every change of either.
# The desktop tree is a build folder: its folders are the assets, its files CMake's.
set(web_tree ${CMAKE_BINARY_DIR}/asset-tree)
file(GLOB asset_folders CONFIGURE_DEPENDS LIST_DIRECTORIES true ${TAVRONA_WEB_ASSETS}/*)
list(FILTER asset_folders EXCLUDE REGEX "/CMakeFiles$")
set(copy_steps)
foreach(folder IN LISTS asset_folders)
    get_filename_component(name ${folder} NAME)
    if(IS_DIRECTORY ${folder})
        list(APPEND copy_steps COMMAND ${CMAKE_COMMAND} -E copy_directory ${folder}
             ${web_tree}/tree/${name})
    endif()
endforeach()
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${TAVRONA_WEB_ASSETS}/*)
file(GLOB_RECURSE sound_files CONFIGURE_DEPENDS ${TAVRONA_WEB_SOUNDS}/*)
add_custom_command(OUTPUT ${web_tree}/made
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_tree}
                   ${copy_steps}
                   COMMAND ${CMAKE_COMMAND} -E copy_directory ${TAVRONA_WEB_SOUNDS} ${web_tree}/tree
                   COMMAND ${CMAKE_COMMAND} -E touch ${web_tree}/made
                   DEPENDS ${asset_files} ${sound_files}
                   COMMENT "The browser build's asset tree")
add_custom_target(tavrona_web_assets DEPENDS ${web_tree}/made)

set(script_dir ${PROJECT_SOURCE_DIR}/hosts/script)
add_executable(tavrona_web ${PROJECT_SOURCE_DIR}/hosts/web/WebMain.cpp
                           ${PROJECT_SOURCE_DIR}/hosts/web/WebDebug.cpp ${script_dir}/StateDump.cpp
                           ${script_dir}/ScreenProbe.cpp ${script_dir}/BoardProbe.cpp)
add_dependencies(tavrona_web tavrona_web_assets)
set_target_properties(tavrona_web PROPERTIES OUTPUT_NAME tavrona SUFFIX .js)
target_include_directories(tavrona_web PRIVATE ${PROJECT_SOURCE_DIR}/hosts)
target_link_libraries(tavrona_web PRIVATE tavrona_game tavrona_warnings)
set(web_main_js ${PROJECT_SOURCE_DIR}/hosts/web/WebMain.js)
# The data file is made at the link: a new asset tree links again.
set_target_properties(tavrona_web PROPERTIES LINK_DEPENDS "${web_main_js};${web_tree}/made")
target_link_options(tavrona_web PRIVATE "SHELL:--js-library ${web_main_js}"
                    -lGL -lopenal -lidbfs.js -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
                    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web
                    -sEXPORTED_FUNCTIONS=_main,_tavronaStart,_tavronaDebugState,_tavronaDebugCell,_tavronaDebugTutorial,_tavronaDebugButton,_tavronaDebugBooster,_tavronaDebugMapLevel,_tavronaDebugStoreKept
                    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
                    "SHELL:--preload-file ${web_tree}/tree@/assets")
# The page.
configure_file(${PROJECT_SOURCE_DIR}/hosts/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
