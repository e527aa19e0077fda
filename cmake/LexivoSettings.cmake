# Compiler settings shared by every target of the project.
add_library(lexivo_settings INTERFACE)
target_compile_options(lexivo_settings INTERFACE -Wall -Wextra -pedantic
  -Wnon-virtual-dtor -Wshadow -Wold-style-cast)
target_compile_definitions(lexivo_settings INTERFACE QT_NO_KEYWORDS)

# lexivo_add_test(NAME name SOURCES files... LIBS targets...)
# One Qt Test executable per test file; windows run off screen.
function(lexivo_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE lexivo_settings Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LEXIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};LEXIVO_SOX_WORKER=$<TARGET_FILE:lexivo-sox-worker>"
    TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  # Tests that play into and record from the one test sound server start
  # after it is proven ready, and never overlap: each would hear the other.
  if("sound" IN_LIST T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES
      FIXTURES_REQUIRED lexivo_sound_server RESOURCE_LOCK lexivo_sound)
  endif()
endfunction()
