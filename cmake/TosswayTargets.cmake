# tossway_warnings(target): our own code builds warning-free; with TOSSWAY_WERROR a warning fails the build.
function(tossway_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # GCC 12 at -O2/-O3 reports a false -Wrestrict inside libstdc++'s std::string for "text" + std::string&&
  # (GCC bug 105651, fixed in 13): every such line would warn, so the warning is off for that compiler only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TOSSWAY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # A unity build joins several sources into one: GCC then takes a source's anonymous-namespace types as a
  # header's (-Wsubobject-linkage) and sees libstdc++'s std::regex through more inlining (a false
  # -Wmaybe-uninitialized). The separate-source builds keep both warnings.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage -Wno-maybe-uninitialized)
  endif()
endfunction()

# tossway_layer(NAME name DIRS dir... [EXCLUDE regex] [DEPS target...])
# One static library from every .cpp below the given folders (relative to the project root).
function(tossway_layer)
  cmake_parse_arguments(L "" "NAME;EXCLUDE" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  if(NOT sources)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${L_NAME}_empty.cpp)
    file(WRITE ${empty} "// this layer has no sources yet\n")
    set(sources ${empty})
  endif()
  add_library(${L_NAME} STATIC ${sources})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  tossway_warnings(${L_NAME})
endfunction()

# tossway_tests(NAME name DIRS dir... [RECURSE] LIBS target... [PROPERTIES prop value...])
# One GoogleTest executable from every .cpp below the given test folders.
function(tossway_tests)
  cmake_parse_arguments(T "RECURSE" "NAME" "DIRS;LIBS;PROPERTIES" ${ARGN})
  set(sources "")
  foreach(dir ${T_DIRS})
    if(T_RECURSE)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    else()
      file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    endif()
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/QuietPassingTests.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/Pattern.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${T_NAME} PRIVATE
    TOSSWAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TOSSWAY_BINARY_DIR="${PROJECT_BINARY_DIR}")
  tossway_warnings(${T_NAME})
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 600 ${T_PROPERTIES})
endfunction()
