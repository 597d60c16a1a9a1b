# GELVO_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; a finding ends the program (no recovery).
# With clang, the code is also instrumented for libFuzzer's coverage, so the
# same build runs the tests and the fuzz targets.
option(GELVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(GELVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
