# SPDX-License-Identifier: GPL-3.0-or-later
# Include roots that hold one library's headers and nothing else, so that a header of a layer the
# library does not link fails to compile ("No such file") instead of being found through a shared
# parent folder.
#
# The sources keep their `#include "core/offer.h"` form. Each library gets a folder of its own in
# the build tree, include_roots/<target>/, with one small header per header of its source folder
# that includes the real one by a relative path. These forwarding headers are plain files: they
# need no symbolic links (which Windows grants only to some users, and whose copies go stale when a
# header is edited), and they never change while their header exists, so editing a header
# recompiles exactly what includes it. Adding or removing a header of the folder makes the next
# build configure again (CONFIGURE_DEPENDS), which writes or removes its forwarder.
#
#   merivo_export_headers(<target> FROM <source folder> [AS <name>] [ONLY <header>...])
#
# AS puts the headers under <name>/ ("core/offer.h"); without it they sit at the root
# ("merivo_app.h"). ONLY exports just the headers named. The root becomes the target's PUBLIC (for
# an interface library INTERFACE) include directory.
function(merivo_export_headers target)
    cmake_parse_arguments(arg "" "FROM;AS" "ONLY" ${ARGN})
    if(NOT arg_FROM OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "merivo_export_headers(${target} FROM <folder> [AS <name>] [ONLY <header>...])")
    endif()
    set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
    set(folder ${root})
    if(arg_AS)
        set(folder ${root}/${arg_AS})
    endif()

    if(arg_ONLY)
        set(headers ${arg_ONLY})
        foreach(header IN LISTS headers)
            if(NOT EXISTS ${arg_FROM}/${header})
                message(FATAL_ERROR "merivo_export_headers(${target}): ${arg_FROM}/${header} does not exist")
            endif()
        endforeach()
    else()
        file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${arg_FROM} ${arg_FROM}/*.h)
    endif()

    foreach(header IN LISTS headers)
        file(RELATIVE_PATH source ${folder} ${arg_FROM}/${header})
        set(content "#include \"${source}\"\n")
        # Written only when its content changes, so configuring again rebuilds nothing.
        set(written_before "")
        if(EXISTS ${folder}/${header})
            file(READ ${folder}/${header} written_before)
        endif()
        if(NOT written_before STREQUAL content)
            file(WRITE ${folder}/${header} "${content}")
        endif()
    endforeach()
    file(GLOB written RELATIVE ${folder} ${folder}/*.h)
    foreach(header IN LISTS written)
        if(NOT header IN_LIST headers)
            file(REMOVE ${folder}/${header})
        endif()
    endforeach()

    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
