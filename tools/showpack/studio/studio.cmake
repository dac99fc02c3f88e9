# showpack studio: the local server (studio/*.cpp) and its page (web/*, embedded at build time),
# added to showpack_lib. The HTTP layer is cpp-httplib: natively Debian's libcpp-httplib-dev.
set(SP_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(SP_STUDIO_DIR ${CMAKE_CURRENT_SOURCE_DIR}/studio)
set(SP_HTTPLIB_OK OFF)
if(NOT WIN32 AND EXISTS /usr/include/httplib.h)
  find_library(SP_HTTPLIB_LIBRARY cpp-httplib)
  find_package(OpenSSL QUIET)
  if(SP_HTTPLIB_LIBRARY AND OPENSSL_FOUND)
    set(SP_HTTPLIB_OK ON)
  endif()
endif()

if(SP_HTTPLIB_OK)
  file(GLOB SP_WEB_FILES CONFIGURE_DEPENDS ${SP_WEB_DIR}/*)
  set(SP_WEB_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/studio_web_assets.cpp)
  add_custom_command(OUTPUT ${SP_WEB_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${SP_WEB_DIR} -DOUTPUT=${SP_WEB_SOURCE} -P ${SP_STUDIO_DIR}/embed_web.cmake
    DEPENDS ${SP_WEB_FILES} ${SP_STUDIO_DIR}/embed_web.cmake
    COMMENT "Embedding the studio's page")
  file(GLOB SP_STUDIO_SOURCES CONFIGURE_DEPENDS ${SP_STUDIO_DIR}/*.cpp)
  target_sources(showpack_lib PRIVATE ${SP_STUDIO_SOURCES} ${SP_WEB_SOURCE})
  target_compile_definitions(showpack_lib PUBLIC SS_SHOWPACK_STUDIO
    CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT CPPHTTPLIB_BROTLI_SUPPORT)
  find_package(Threads REQUIRED)
  target_link_libraries(showpack_lib PUBLIC ${SP_HTTPLIB_LIBRARY} OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
else()
  message(STATUS "showpack: no cpp-httplib for this build; 'showpack studio' is left out")
endif()

# The page end to end in headless Chromium (tests/studio/page_test.py), natively and without the
# sanitizers (the server's own tests run under them). It builds with the runtime that make build
# leaves in dist/ and plays the result under Wine.
if(SP_HTTPLIB_OK AND NOT SS_SANITIZE)
  find_program(SP_CHROMIUM chromium)
  find_program(SP_CHROMEDRIVER chromedriver)
  set(SP_PYTHON /usr/bin/python3)
  if(SP_CHROMIUM AND SP_CHROMEDRIVER AND EXISTS ${SP_PYTHON})
    set(SP_STUDIO_RUNTIME ${CMAKE_SOURCE_DIR}/dist/showsaver.scr CACHE FILEPATH "the runtime the studio's page test builds with")
    add_test(NAME studio_page
      COMMAND ${SP_PYTHON} ${CMAKE_SOURCE_DIR}/tests/studio/page_test.py --showpack $<TARGET_FILE:showpack>
              --runtime ${SP_STUDIO_RUNTIME} --wine-run ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
    set_tests_properties(studio_page PROPERTIES TIMEOUT 300 LABELS browser)
  else()
    message(WARNING "showpack studio: chromium, chromedriver or /usr/bin/python3 missing; the page test is left out")
  endif()
endif()
