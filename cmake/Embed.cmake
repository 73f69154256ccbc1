# The one way binary data goes into the executable: an assembler file that
# places a file's bytes in read-only data with .incbin, between the hidden
# symbols <symbol>_begin and <symbol>_end. C++ declares them as
#   extern "C" const std::uint8_t <symbol>_begin[], <symbol>_end[];

# Writes the assembler file <output> for <file>; usable in script mode too.
function(ulmix_write_embed_assembly output file symbol)
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "ulmix_embed_file: not a symbol name: ${symbol}")
  endif()
  string(REPLACE "\\" "\\\\" quoted "${file}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  file(CONFIGURE OUTPUT ${output} @ONLY CONTENT [[
	.section .rodata
	.balign 16
	.globl @symbol@_begin
	.hidden @symbol@_begin
	.type @symbol@_begin, @object
@symbol@_begin:
	.incbin "@quoted@"
	.globl @symbol@_end
	.hidden @symbol@_end
@symbol@_end:
	.size @symbol@_begin, @symbol@_end - @symbol@_begin
	.section .note.GNU-stack,"",@progbits
]])
endfunction()

# Adds <file> (a source or a build output) to <target> as <symbol>.
function(ulmix_embed_file target file symbol)
  get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  set(assembly ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.S)
  ulmix_write_embed_assembly(${assembly} ${file} ${symbol})
  set_source_files_properties(${assembly} PROPERTIES OBJECT_DEPENDS ${file})
  target_sources(${target} PRIVATE ${assembly})
endfunction()
