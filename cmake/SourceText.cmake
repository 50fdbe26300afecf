# velmora_source_text(PATH OUT): the text of the C++ source PATH as the compiler reads it, comments
# dropped, into OUT: a byte order mark is no text, a carriage return alone ends a line as a line
# feed does, a form feed or vertical tab is a space, continued lines are joined, and each comment
# goes (a comment mark inside a string literal is none). The text begins with a newline. Semicolons
# stay in it: a caller that makes a list of it replaces them first. Read by the layer check
# (CheckLayers.cmake) and the map's check of the globals (CheckArchitecture.cmake).

# The tokens that hide a comment mark from the reader: numbers with digit separators, string and
# character literals and raw strings (without a delimiter); then the comments themselves. One pass
# keeps each token (group 1) and drops the comments that follow it; the text to read begins with a
# newline, so that a comment always follows some token.
set(VELMORA_NUMBER "[0-9][0-9A-Za-z_.]*('[0-9A-Za-z_]+)+")
set(VELMORA_STRING "\"[^\"\\\n]*(\\\\.[^\"\\\n]*)*\"")
set(VELMORA_CHARACTER "'[^'\\\n]*(\\\\.[^'\\\n]*)*'")
set(VELMORA_RAW_STRING "R\"\\([^)]*(\\)+[^)\"][^)]*)*\\)+\"")
set(_velmora_block_comment "/\\*[^*]*\\*+([^*/][^*]*\\*+)*/")
set(_velmora_line_comment "//[^\n]*")
set(_velmora_token_then_comments
    "(${VELMORA_NUMBER}|${VELMORA_STRING}|${VELMORA_CHARACTER}|${VELMORA_RAW_STRING}|[^/\"'R0-9]+|/[^*/]|[^/])(${_velmora_block_comment}|${_velmora_line_comment})*")

string(ASCII 239 187 191 _velmora_byte_order_mark)
string(ASCII 11 _velmora_vertical_tab)
string(ASCII 12 _velmora_form_feed)

function(velmora_source_text Path Out)
  file(READ "${Path}" _text)
  if(_text MATCHES "^${_velmora_byte_order_mark}")
    string(SUBSTRING "${_text}" 3 -1 _text)
  endif()
  string(REPLACE "\r\n" "\n" _text "${_text}")
  string(REPLACE "\r" "\n" _text "${_text}")
  string(REPLACE "${_velmora_vertical_tab}" " " _text "${_text}")
  string(REPLACE "${_velmora_form_feed}" " " _text "${_text}")
  string(REGEX REPLACE "\\\\[ \t]*\n" "" _text "${_text}")
  string(REGEX REPLACE "${_velmora_token_then_comments}" "\\1" _text "\n${_text}")
  set(${Out} "${_text}" PARENT_SCOPE)
endfunction()
