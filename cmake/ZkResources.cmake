# Resources at build time, compiled by tools/zkrc.
#
#   zk_compile_resources(OUTPUT <container> SOURCE <rc> [DEPENDS <file>...])
#     compiles a resource source into a resource container when the source, a header it
#     includes, a file it names or a DEPENDS file changes.
#
#   zk_embed_resources(<shared-library target> <rc>)
#     compiles the source and puts the container into the target's .zkrsrc section, where
#     the platform's resource functions find it.

function(zk_compile_resources)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "OUTPUT;SOURCE" "DEPENDS")
  if(NOT ARG_OUTPUT OR NOT ARG_SOURCE)
    message(FATAL_ERROR "zk_compile_resources needs OUTPUT and SOURCE")
  endif()
  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE)
  get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND $<TARGET_FILE:zkrc> -d "${output}.d" -o "${output}" "${source}"
    DEPENDS zkrc "${source}" ${ARG_DEPENDS}
    DEPFILE "${output}.d"
    COMMENT "Compiling resources ${ARG_SOURCE}"
    VERBATIM)
endfunction()

function(zk_embed_resources target source)
  set(container "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.zkrc")
  set(assembly "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.s")
  zk_compile_resources(OUTPUT "${container}" SOURCE "${source}")
  file(CONFIGURE OUTPUT "${assembly}" @ONLY CONTENT
       ".section .zkrsrc,\"a\"\n.balign 8\n.incbin \"@container@\"\n.section .note.GNU-stack,\"\",@progbits\n")
  # The container is a source too, so that every generator runs its custom command first;
  # the assembler reads it, so the object depends on it.
  target_sources(${target} PRIVATE "${assembly}" "${container}")
  set_source_files_properties("${assembly}" PROPERTIES
    OBJECT_DEPENDS "${container}"
    # Compile options meant for C++ (sanitizers) mean nothing to the assembler.
    COMPILE_OPTIONS "$<$<COMPILE_LANG_AND_ID:ASM,Clang>:-Wno-unused-command-line-argument>")
endfunction()
