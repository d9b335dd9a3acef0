# Checks of a manual PDF's text layer, read with pdftotext: the PDF must carry its text, not just
# show it. Line breaks fall anywhere, so white space is ignored.
#   cmake -DPDFTOTEXT=<pdftotext> -DMANUAL=<manual.md> -DPDF=<manual.pdf> -DCHECK=<check>
#         [-DPASSAGES=<passages.txt>] -P CheckManualText.cmake
# CHECK=passages: every passage of PASSAGES (one a line, # comments) is in the Markdown source
#   and comes back from the PDF character for character, and so does every heading of the
#   source, so that no section goes missing from the pages.
# CHECK=quoted-chinese: an edition in another language may hold Chinese only where it quotes the
#   Chinese interface, in parentheses or as code (file keys); every Chinese character the PDF
#   gives back must come from such a quote, not from the typesetter or a misnamed glyph.

if(NOT PDFTOTEXT)
  message(FATAL_ERROR "pdftotext not found (package poppler-utils; scripts/setup.sh installs it)")
endif()
file(READ "${MANUAL}" manual)
execute_process(COMMAND "${PDFTOTEXT}" -enc UTF-8 "${PDF}" -
                OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pdftotext ${PDF} failed: ${error}")
endif()

set(failures "")
if(CHECK STREQUAL "passages")
  file(STRINGS "${PASSAGES}" lines ENCODING UTF-8)
  string(REGEX MATCHALL "\n#+ [^\n]*" headings "\n${manual}")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n#+ " "" heading "${heading}")
    list(APPEND lines "${heading}")
  endforeach()
  string(REGEX REPLACE "[ \t\r\n]" "" bare_manual "${manual}")
  string(REGEX REPLACE "[ \t\r\n]" "" bare_text "${text}")
  foreach(passage IN LISTS lines)
    if(passage MATCHES "^#" OR passage STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t\r\n]" "" wanted "${passage}")
    string(FIND "${bare_manual}" "${wanted}" in_manual)
    string(FIND "${bare_text}" "${wanted}" in_pdf)
    if(in_manual EQUAL -1)
      string(APPEND failures "\n  no longer in ${MANUAL}: ${passage}")
    elseif(in_pdf EQUAL -1)
      string(APPEND failures "\n  not in the PDF's text: ${passage}")
    endif()
  endforeach()
elseif(CHECK STREQUAL "quoted-chinese")
  # CMake's regular expressions see UTF-8 bytes. A Chinese character is one of the CJK blocks:
  # radicals U+2E80–U+2FFF (E2 BA–BF ..), U+3000–U+9FFF with CJK punctuation and ideographs
  # (E3–E9 .. ..), compatibility ideographs U+F900–U+FAFF (EF A4–AB ..), full-width forms
  # U+FF00–U+FFEF (EF BC–BF ..) and the ideographs from U+20000 (F0 A0–BF .. ..).
  foreach(code 128 160 164 171 186 188 191 226 227 233 239 240)
    string(ASCII ${code} byte_${code})
  endforeach()
  set(cont "[${byte_128}-${byte_191}]")
  set(chinese_run
      "((${byte_226}[${byte_186}-${byte_191}]|[${byte_227}-${byte_233}]${cont}|${byte_239}[${byte_164}-${byte_171}${byte_188}-${byte_191}]|${byte_240}[${byte_160}-${byte_191}]${cont})${cont})+")

  # What remains of the source without its code and its parenthesized quotes (one level of
  # parentheses inside them, as in 保存雨型数据(EXCEL格式)) must be Chinese-free.
  string(REGEX REPLACE "```[^`]*```" "" unquoted "${manual}")
  string(REGEX REPLACE "`[^`\n]*`" "" unquoted "${unquoted}")
  string(REGEX REPLACE "\\(([^()]|\\([^()]*\\))*\\)" "" unquoted "${unquoted}")
  string(REGEX MATCHALL "[^\n]*${chinese_run}[^\n]*" stray "${unquoted}")
  foreach(line IN LISTS stray)
    string(APPEND failures "\n  Chinese outside a quote in ${MANUAL}: ${line}")
  endforeach()

  string(REGEX REPLACE "[ \t\r\n]" "" bare_manual "${manual}")
  string(REGEX MATCHALL "${chinese_run}" runs "${text}")
  list(REMOVE_DUPLICATES runs)
  foreach(run IN LISTS runs)
    string(FIND "${bare_manual}" "${run}" quoted)
    if(quoted EQUAL -1)
      string(APPEND failures "\n  Chinese in the PDF's text that ${MANUAL} does not quote: ${run}")
    endif()
  endforeach()
  if(NOT runs)
    # The quotes are there on purpose; none in the text layer means it lost them.
    string(APPEND failures "\n  the PDF's text holds none of the Chinese interface texts quoted")
  endif()
else()
  message(FATAL_ERROR "CHECK must be passages or quoted-chinese, not '${CHECK}'")
endif()

if(failures)
  message(FATAL_ERROR "${PDF}:${failures}")
endif()
