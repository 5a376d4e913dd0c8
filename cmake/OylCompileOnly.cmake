# oyl_compile_only(<Target>...)
#
# Leaves the named programs out of the default build and compiles their
# sources instead as one object library each (<Target>Objects) with the
# same include folders, definitions, options and usage requirements of what
# they link: the sources keep compiling, without the cost of linking
# programs that nobody runs in that build. The programs stay defined, so
# `cmake --build <dir> --target <Target>` still builds one by hand.
# Targets other than programs are left alone.
function(oyl_compile_only)
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(s ${sources})
      get_filename_component(file ${s} ABSOLUTE BASE_DIR ${dir})
      list(APPEND files ${file})
    endforeach()
    add_library(${target}Objects OBJECT ${files})
    # The program's settings with everything that its libraries pass on
    # (read through the program: imported targets of its folder are not
    # visible from here).
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      set_property(TARGET ${target}Objects PROPERTY ${property}
        "$<TARGET_PROPERTY:${target},${property}>")
    endforeach()
    # Nothing runs these objects: without optimization and sanitizers the
    # compiler checks the same source in about an eighth less time.
    target_compile_options(${target}Objects PRIVATE -O0 -fno-sanitize=all)
    oyl_pch(${target}Objects COMPILE_ONLY)
    # Headers that the linked libraries generate come first.
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(lib ${libs})
      if(TARGET ${lib})
        get_target_property(imported ${lib} IMPORTED)
        if(NOT imported)
          add_dependencies(${target}Objects ${lib})
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
