# The manual's PDF must carry its text, not just show it: pdftotext has to give back passages of
# manual.md character for character. Line breaks fall anywhere, so white space is ignored.
#   cmake -DPDFTOTEXT=<pdftotext> -DMANUAL=<manual.md> -DPDF=<manual.pdf> -P CheckManualText.cmake

# Each passage stands for a way the text layer has gone wrong before.
set(passages
  # digits in Latin runs, drawn with substituted glyphs that had no character
  "A1 = 9.5981，C = 0.846，b = 7，n = 0.656"
  "保留 4 位小数时 H = 60.6345 mm，i = 0.5053 mm/min"
  # ideographs whose glyphs the font shares with Kangxi and CJK radicals
  "给排水与雨水工程设计用的桌面工具"
  "打开新建雨型对话框（见第 3 节）"
  "页脚显示页码"
  # a dash sharing its glyph with the figure dash; ligatures
  "Keifer–Chu"
  "Office Open XML"
  "not a valid floating point value"
  # a heading (bold face) and code (fixed-pitch face with Chinese)
  "1.2 芝加哥雨型"
  "降雨总量H=60.6345mm"
)

if(NOT PDFTOTEXT)
  message(FATAL_ERROR "pdftotext not found (package poppler-utils; scripts/setup.sh installs it)")
endif()
file(READ "${MANUAL}" manual)
string(REGEX REPLACE "[ \t\r\n]" "" manual "${manual}")
execute_process(COMMAND "${PDFTOTEXT}" -enc UTF-8 "${PDF}" -
                OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pdftotext ${PDF} failed: ${error}")
endif()
string(REGEX REPLACE "[ \t\r\n]" "" text "${text}")

set(failures "")
foreach(passage IN LISTS passages)
  string(REGEX REPLACE "[ \t\r\n]" "" wanted "${passage}")
  string(FIND "${manual}" "${wanted}" in_manual)
  string(FIND "${text}" "${wanted}" in_pdf)
  if(in_manual EQUAL -1)
    string(APPEND failures "\n  no longer in manual.md: ${passage}")
  elseif(in_pdf EQUAL -1)
    string(APPEND failures "\n  not in the PDF's text: ${passage}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${PDF}:${failures}")
endif()
