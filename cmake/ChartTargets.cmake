# The chart widget (hyetra_chart) and the chart picture writer (hyetra_picture).
# Included by every directory that builds or tests them; each target is defined once.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets PrintSupport)
find_package(QCustomPlotQt6 REQUIRED)
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::HYETRA_LIBPNG)
  pkg_check_modules(HYETRA_LIBPNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
endif()

if(NOT TARGET hyetra_chart)
  add_library(hyetra_chart STATIC
    ${PROJECT_SOURCE_DIR}/ui/HyetographChart.h
    ${PROJECT_SOURCE_DIR}/ui/HyetographChart.cpp
    ${PROJECT_SOURCE_DIR}/ui/ChartPublishing.h
    ${PROJECT_SOURCE_DIR}/ui/ChartPublishing.cpp
    ${PROJECT_SOURCE_DIR}/ui/InterfaceFont.h
    ${PROJECT_SOURCE_DIR}/ui/InterfaceFont.cpp)
  set_target_properties(hyetra_chart PROPERTIES AUTOMOC ON)
  target_include_directories(hyetra_chart PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(hyetra_chart PUBLIC QCUSTOMPLOT_USE_LIBRARY)
  target_link_libraries(hyetra_chart PUBLIC hyetra_core hyetra_picture Qt6::Widgets Qt6::PrintSupport
                                            QCustomPlotQt6::QCustomPlotQt6)
endif()

if(NOT TARGET hyetra_picture)
  add_library(hyetra_picture STATIC
    ${PROJECT_SOURCE_DIR}/export/ChartPicture.h
    ${PROJECT_SOURCE_DIR}/export/ChartPicture.cpp)
  target_include_directories(hyetra_picture PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(hyetra_picture PUBLIC hyetra_core Qt6::Gui PRIVATE PkgConfig::HYETRA_LIBPNG)
endif()
