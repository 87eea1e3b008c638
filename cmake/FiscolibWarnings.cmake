# Warnings are errors for the project's own code, with g++ and clang alike.
option(FISCOLIB_WERROR "Treat warnings as errors" ON)

function(fiscolib_warnings alvo)
  if(MSVC)
    target_compile_options(${alvo} PRIVATE /W4 $<$<BOOL:${FISCOLIB_WERROR}>:/WX>)
  else()
    target_compile_options(${alvo} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
      -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
      $<$<BOOL:${FISCOLIB_WERROR}>:-Werror>)
  endif()
endfunction()
