# Shared build settings for every target of the project.

if(WIN32)
  # Static runtime: the program folder must run on a bare Windows.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Sections start on page boundaries in the file too, so Wine maps a module's
  # code from its file instead of copying it into private memory.
  add_link_options(-Wl,--file-alignment,0x1000)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    # The shipped program folder.
    set(STAVLO_DIST_DIR "${CMAKE_SOURCE_DIR}/dist/stavlo" CACHE PATH "program folder")
  else()
    # A 64-bit twin of the program folder, for Wine hosts without 32-bit support.
    set(STAVLO_DIST_DIR "${CMAKE_BINARY_DIR}/dist/stavlo" CACHE PATH "program folder")
  endif()
  file(MAKE_DIRECTORY "${STAVLO_DIST_DIR}/Data")
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()

# The version of every shipped file: the latest entry of the version history,
# "Версия 1.0" at the top of Changelog.txt.
set(STAVLO_CHANGELOG "${CMAKE_SOURCE_DIR}/src/resources/Changelog.txt")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${STAVLO_CHANGELOG}")
file(STRINGS "${STAVLO_CHANGELOG}" stavlo_version_lines REGEX "^Версия [0-9]+(\\.[0-9]+)*$")
if(NOT stavlo_version_lines)
  message(FATAL_ERROR "${STAVLO_CHANGELOG} has no line \"Версия N.N\"")
endif()
list(GET stavlo_version_lines 0 STAVLO_VERSION)
string(REGEX REPLACE "^Версия " "" STAVLO_VERSION "${STAVLO_VERSION}")
string(REPLACE "." ";" stavlo_version_parts "${STAVLO_VERSION}")
list(LENGTH stavlo_version_parts stavlo_version_length)
if(stavlo_version_length GREATER 4)
  message(FATAL_ERROR "version ${STAVLO_VERSION} has more than four parts")
endif()
while(stavlo_version_length LESS 4)
  list(APPEND stavlo_version_parts 0)
  math(EXPR stavlo_version_length "${stavlo_version_length} + 1")
endwhile()
string(REPLACE ";" "," STAVLO_VERSION_RC "${stavlo_version_parts}")

if(WIN32)
  if(NOT CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
    message(WARNING "a ${CMAKE_BUILD_TYPE} build: the program folder will not be optimised")
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "no objcopy for ${CMAKE_SYSTEM_PROCESSOR}: the shipped files cannot be stripped")
  endif()
endif()

# Makes a built program or library a shipped file of the program folder: gives
# it a version resource saying what it is, moves its debug information into
# FILE.debug beside it in the build tree (with a debug link gdb follows), and
# copies the stripped file into the folder after each build.
function(stavlo_to_dist target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(file_type VFT_APP)
  else()
    set(file_type VFT_DLL)
  endif()
  set(file_description "${description}")
  set(file_name "$<TARGET_FILE_NAME:${target}>")
  set(file_internal_name "$<TARGET_FILE_BASE_NAME:${target}>")
  # configure_file fills in the texts, file(GENERATE) then the file name.
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/version.rc.in" "${rc}.in" @ONLY)
  file(GENERATE OUTPUT "${rc}" INPUT "${rc}.in")
  target_sources(${target} PRIVATE "${rc}")

  set(file "$<TARGET_FILE:${target}>")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug "${file}" "${file}.debug"
    COMMAND ${CMAKE_OBJCOPY} --strip-all "--add-gnu-debuglink=${file}.debug" "${file}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${STAVLO_DIST_DIR}/Data"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${file}" "${STAVLO_DIST_DIR}/"
    VERBATIM)
endfunction()
