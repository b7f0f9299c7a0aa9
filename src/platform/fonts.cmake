# Embeds the PC fonts for text in graphics modes: Debian's console fonts
# Uni2-VGA8 (8x8, CGA) and Uni2-VGA14 (8x14, EGA), package
# console-setup-linux. Run with -P it converts one gzipped PSF font into a C++
# source holding its bytes; included from src/CMakeLists.txt it sets up that
# step for the build.
if(CMAKE_SCRIPT_MODE_FILE)
  # Arguments: FONT (the .psf.gz), SYMBOL, OUT.
  execute_process(COMMAND gzip -dc ${FONT} OUTPUT_FILE ${OUT}.psf RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${FONT}")
  endif()
  file(READ ${OUT}.psf _hex HEX)
  string(LENGTH "${_hex}" _len)
  math(EXPR _size "${_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" _bytes "${_bytes}")
  file(WRITE ${OUT}.tmp
    "// Generated from ${FONT}; do not edit.\n"
    "#include <cstddef>\n"
    "namespace platform {\n"
    "extern const unsigned char ${SYMBOL}[];\n"
    "extern const std::size_t ${SYMBOL}Size;\n"
    "const unsigned char ${SYMBOL}[] = {\n${_bytes}\n};\n"
    "const std::size_t ${SYMBOL}Size = ${_size};\n"
    "}  // namespace platform\n")
  file(RENAME ${OUT}.tmp ${OUT})
  file(REMOVE ${OUT}.psf)
  return()
endif()

set(_font_dir /usr/share/consolefonts)
set(_font_out ${CMAKE_BINARY_DIR}/generated/platform)
file(MAKE_DIRECTORY ${_font_out})
foreach(_font Uni2-VGA8:FontVga8Psf Uni2-VGA14:FontVga14Psf)
  string(REPLACE ":" ";" _pair ${_font})
  list(GET _pair 0 _name)
  list(GET _pair 1 _symbol)
  set(_in ${_font_dir}/${_name}.psf.gz)
  if(NOT EXISTS ${_in})
    message(FATAL_ERROR "${_in} is missing: install the package console-setup-linux")
  endif()
  set(_cpp ${_font_out}/${_name}.cpp)
  add_custom_command(OUTPUT ${_cpp}
    COMMAND ${CMAKE_COMMAND} -DFONT=${_in} -DSYMBOL=${_symbol} -DOUT=${_cpp} -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${_in} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Embedding font ${_name}")
  target_sources(kormelin_platform PRIVATE ${_cpp})
endforeach()
