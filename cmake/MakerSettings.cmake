# The maker's addresses and marks. Override on the cmake command line, e.g.
#   cmake -DHYETRA_MAKER_URL=https://example.org ...
# Left empty, the window leaves the address out of its title and about box, offers no user
# group and says that the update check is not configured.
set(HYETRA_MAKER_URL "" CACHE STRING "Maker's web address (caption, about box)")
set(HYETRA_UPDATE_BASE_URL "" CACHE STRING "Base address of the update service")
set(HYETRA_QQ_HOST "shang.qq.com" CACHE STRING "Host of the user group's join page")
set(HYETRA_QQ_KEY "" CACHE STRING "64-digit key of the user group")
set(HYETRA_QQ_NUMBER "" CACHE STRING "Number of the user group")
# Build folders configured before these defaults were emptied still cache the old placeholders.
foreach(placeholder IN ITEMS "HYETRA_MAKER_URL=https://hyetra.example.org" "HYETRA_UPDATE_BASE_URL=http://hyetra.example.org"
                             "HYETRA_QQ_NUMBER=000000000"
                             "HYETRA_QQ_KEY=0000000000000000000000000000000000000000000000000000000000000000")
  string(REPLACE "=" ";" pair "${placeholder}")
  list(GET pair 0 name)
  list(GET pair 1 value)
  if("${${name}}" STREQUAL "${value}")
    get_property(help CACHE ${name} PROPERTY HELPSTRING)
    set(${name} "" CACHE STRING "${help}" FORCE)
  endif()
endforeach()
set(HYETRA_RAIN_MODEL_FILE_SIGN "Hyetra 芝加哥雨型 https://hyetra.example.org" CACHE STRING "First line of every rain model file")

configure_file(${CMAKE_CURRENT_LIST_DIR}/MakerSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/MakerSettings.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
