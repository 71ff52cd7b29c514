# Copies every layout the game ships (the "layout" lines of MANIFEST, read from the built
# asset tree ASSETS) into OUT, one flat folder, as seeds of the layout fuzzer: a screen's
# new layout is fuzzed, and replayed under the fuzzer's checks, as soon as the manifest
# names it. A name's folders become part of it ("dialog/PauseDlg.csb" -> dialog_PauseDlg.csb).
cmake_minimum_required(VERSION 3.21)
file(MAKE_DIRECTORY ${OUT})
file(STRINGS ${MANIFEST} lines REGEX "^layout ")
set(wanted)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^layout +" "" path "${line}")
    string(STRIP "${path}" path)
    string(REPLACE "/" "_" flat "${path}")
    if(NOT EXISTS ${ASSETS}/${path})
        message(FATAL_ERROR "the manifest names ${path}, which the asset tree lacks")
    endif()
    file(COPY_FILE ${ASSETS}/${path} ${OUT}/${flat} ONLY_IF_DIFFERENT)
    list(APPEND wanted ${OUT}/${flat})
endforeach()
if(NOT wanted)
    message(FATAL_ERROR "${MANIFEST} names no layout")
endif()
# A layout the manifest no longer names leaves the seeds too.
file(GLOB present ${OUT}/*.csb)
foreach(file IN LISTS present)
    if(NOT file IN_LIST wanted)
        file(REMOVE ${file})
    endif()
endforeach()
