# SPDX-License-Identifier: GPL-3.0-or-later
# tavrel.exe, the Windows host. Included by the native Windows build, where it links the engine and
# the real service libraries, and by the MinGW cross build of the Windows host tests, where it links
# stand-ins of both (tests/host_windows/cross).
#
# merivo_add_windows_tavrel(<target> ICON <tavrel.ico> SOURCE_DIR <repository root>
#                           LIBRARIES <engine and service libraries ...>)
# The service libraries bring their registration headers as their include directories.
function(merivo_add_windows_tavrel target)
    cmake_parse_arguments(arg "" "ICON;SOURCE_DIR" "LIBRARIES" ${ARGN})
    set(host ${arg_SOURCE_DIR}/host)
    add_executable(${target} WIN32
        ${host}/windows/main.cpp ${host}/windows/utils.cpp ${host}/windows/win32_window.cpp
        ${host}/windows/engine_window.cpp ${host}/windows/title_bar.cpp ${host}/windows/tavrel.rc
        ${host}/common/window_geometry.cpp ${host}/common/host_arguments.cpp ${host}/common/engine_startup.cpp
        ${host}/common/register_services.cpp ${host}/common/service_libraries.cpp)
    get_filename_component(icon_dir ${arg_ICON} DIRECTORY)
    # The resource compiler finds tavrel.ico and the manifest through the include directories.
    target_include_directories(${target} PRIVATE ${host}/windows ${host}/common ${arg_SOURCE_DIR}/engine/include
                                                 ${icon_dir})
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
    set_source_files_properties(${host}/windows/tavrel.rc PROPERTIES
                                OBJECT_DEPENDS "${arg_ICON};${host}/windows/tavrel.exe.manifest")
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} dwmapi ole32 shell32 advapi32 user32 kernel32)
    if(MINGW)
        target_link_options(${target} PRIVATE -municode)
    endif()
    set_target_properties(${target} PROPERTIES OUTPUT_NAME tavrel)
endfunction()
