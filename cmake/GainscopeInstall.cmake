# Install rules of Gainscope: the program, its desktop entry and its icon.
# Included from the top-level CMakeLists.txt after the viewer.
include(GNUInstallDirs)

if(TARGET gainscope)
  install(TARGETS gainscope RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/viewer/gainscope.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/viewer/gainscope.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
