# The grid's X11 test: scripts/x11-smoke starts its own Xvfb display and runs
# grid_x11 against it (label "x11"): the row view over a million records as a
# real X11 window, driven by XTest and compared with the headless goldens; a
# table view's find panel opened with Ctrl+F and typed into.
if(TARGET lib_gridviews AND TARGET integrador_test_x11)
  add_executable(grid_x11 "${CMAKE_CURRENT_LIST_DIR}/x11/grid_x11.cpp")
  target_include_directories(grid_x11 PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(grid_x11 PRIVATE GRID_X11_GOLDEN_DIR="tests/grid/golden"
                                            GRIDVIEWS_X11_GOLDEN_DIR="tests/gridviews/golden")
  target_link_libraries(grid_x11 PRIVATE lib_gridviews integrador_test_x11)
  # A million records filled and scrolled: more than the usual 90 s in a
  # sanitizer build on a busy machine.
  add_test(NAME x11.grid
           COMMAND "${CMAKE_COMMAND}" -E env X11_SMOKE_SECONDS=300
                   "${CMAKE_CURRENT_LIST_DIR}/../../scripts/x11-smoke" "$<TARGET_FILE:grid_x11>"
                   "${CMAKE_CURRENT_BINARY_DIR}/x11-grid.png")
  set_tests_properties(x11.grid PROPERTIES LABELS "x11" TIMEOUT 360)
endif()
