# The entry points of the fuzz targets, also linked into the tests, which replay the corpora.
if(NOT TARGET wux_fuzz_entry_points)
  add_library(wux_fuzz_entry_points STATIC ${CMAKE_CURRENT_LIST_DIR}/FuzzEntryPoints.cpp
                                           ${CMAKE_CURRENT_LIST_DIR}/FuzzEntryPoints.h)
  target_include_directories(wux_fuzz_entry_points PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(wux_fuzz_entry_points PUBLIC wux_engine wux_resources)
endif()
