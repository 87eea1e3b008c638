# SPDX-License-Identifier: MIT
# Sanitizer builds whose link flags ask for clang's shared runtime
# (-shared-libsan, the asan preset): the tests' unsanitized C callers (the
# ABI test's program) can then load the sanitized libraries too. That
# runtime lives in the compiler's own folder, which the loader does not
# search: every program and library of the build carries it in its rpath,
# so that the preset builds and tests with no flags from outside.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}" MATCHES "-shared-libsan")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
    OUTPUT_VARIABLE _dir_runtime OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR NOT IS_DIRECTORY "${_dir_runtime}")
    message(FATAL_ERROR "-shared-libsan: ${CMAKE_CXX_COMPILER} -print-runtime-dir gives no folder")
  endif()
  add_link_options(LINKER:-rpath,${_dir_runtime})
endif()
