# Checks that two editions of the manual have the same numbered sections: the same heading
# numbers at the same levels, in the same order, so that neither edition falls behind.
#   cmake -DMANUAL=<manual.md> -DOTHER=<manual.en.md> -P CheckManualSections.cmake
# Headings without a number (the title) are free to differ.
cmake_minimum_required(VERSION 3.25)

function(numbered_sections path out)
  file(READ "${path}" text)
  # A "#" at the start of a line inside a code block is no heading.
  string(REGEX REPLACE "```[^`]*```" "" text "${text}")
  string(REGEX MATCHALL "\n#+ [0-9]+(\\.[0-9]+)* [^\n]*" headings "\n${text}")
  set(sections "")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n(#+) ([0-9.]+) .*" "\\1 \\2" section "${heading}")
    list(APPEND sections "${section}")
  endforeach()
  set(${out} "${sections}" PARENT_SCOPE)
endfunction()

numbered_sections("${MANUAL}" sections)
numbered_sections("${OTHER}" other_sections)
if(NOT sections)
  message(FATAL_ERROR "${MANUAL} has no numbered headings")
endif()

set(failures "")
foreach(section IN LISTS other_sections)
  if(NOT section IN_LIST sections)
    string(APPEND failures "\n  section ${section} of ${OTHER} is missing in ${MANUAL}")
  endif()
endforeach()
foreach(section IN LISTS sections)
  if(NOT section IN_LIST other_sections)
    string(APPEND failures "\n  section ${section} of ${MANUAL} is missing in ${OTHER}")
  endif()
endforeach()
if(NOT failures AND NOT sections STREQUAL other_sections)
  string(REPLACE ";" ", " order "${sections}")
  string(REPLACE ";" ", " other_order "${other_sections}")
  string(APPEND failures "\n  the sections come in another order:\n    ${MANUAL}: ${order}\n    ${OTHER}: ${other_order}")
endif()
if(failures)
  message(FATAL_ERROR "The manuals' sections differ:${failures}")
endif()
