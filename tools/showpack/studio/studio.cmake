# showpack studio: the local server (studio/*.cpp) and its page (web/*, embedded at build time),
# added to showpack_lib. The HTTP layer is cpp-httplib: natively Debian's libcpp-httplib-dev; for
# showpack.exe the whole header from Debian's source package (scripts/fetch-mingw-httplib.sh),
# compiled in a build of its own with the posix-model MinGW compiler (cmake/mingw-i686-posix.cmake),
# since the win32 model has no std::thread. The runtime keeps the win32 model.
set(SP_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(SP_STUDIO_DIR ${CMAKE_CURRENT_SOURCE_DIR}/studio)
set(SP_MINGW_HTTPLIB "$ENV{HOME}/.cache/showsaver/mingw-httplib/include" CACHE PATH "cpp-httplib's whole header for MinGW")
option(SS_TOOL_BUILD "MinGW: this build makes showpack.exe only, with the posix thread model" OFF)
set(SP_HTTPLIB_OK OFF)
if(WIN32)
  if(SS_TOOL_BUILD AND EXISTS ${SP_MINGW_HTTPLIB}/httplib.h)
    set(SP_HTTPLIB_OK ON)
  endif()
elseif(EXISTS /usr/include/httplib.h)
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
  target_compile_definitions(showpack_lib PUBLIC SS_SHOWPACK_STUDIO)
  if(WIN32)
    # The studio's server needs the Vista socket calls (WSAPoll), its paths GetFinalPathNameByHandleW;
    # only their files see them.
    target_include_directories(showpack_lib SYSTEM PRIVATE ${SP_MINGW_HTTPLIB})
    set_source_files_properties(${SP_STUDIO_DIR}/http_server.cpp ${SP_STUDIO_DIR}/safe_path.cpp PROPERTIES
                                COMPILE_OPTIONS "-U_WIN32_WINNT;-D_WIN32_WINNT=0x0601")
    target_link_libraries(showpack_lib PUBLIC ws2_32 shell32)
  else()
    # The same features as Debian's library was built with, so that its classes match.
    target_compile_definitions(showpack_lib PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT CPPHTTPLIB_BROTLI_SUPPORT)
    find_package(Threads REQUIRED)
    target_link_libraries(showpack_lib PUBLIC ${SP_HTTPLIB_LIBRARY} OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
  endif()
elseif(WIN32 AND NOT SS_TOOL_BUILD)
  # The win32 build's showpack.exe is the one of a posix-model build of this tree (showpack only).
  find_program(SP_POSIX_CXX i686-w64-mingw32-g++-posix)
  if(SP_POSIX_CXX AND EXISTS ${SP_MINGW_HTTPLIB}/httplib.h)
    include(ExternalProject)
    set(SP_POSIX_BUILD ${CMAKE_BINARY_DIR}/showpack-posix)
    # Under make, $(MAKE) shares the outer build's jobs.
    if(CMAKE_GENERATOR MATCHES "Make")
      set(SP_POSIX_MAKE $(MAKE) -C ${SP_POSIX_BUILD} showpack)
    else()
      set(SP_POSIX_MAKE ${CMAKE_COMMAND} --build ${SP_POSIX_BUILD} --target showpack)
    endif()
    ExternalProject_Add(showpack_posix
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${SP_POSIX_BUILD}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686-posix.cmake
                 -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DSS_MINGW_LIBS=${SS_MINGW_LIBS} -DSS_DIST=
                 -DSS_TOOL_BUILD=ON -DSP_MINGW_HTTPLIB=${SP_MINGW_HTTPLIB}
      BUILD_COMMAND ${SP_POSIX_MAKE}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON)
    function(sp_take_posix_showpack)
      add_dependencies(showpack showpack_posix)
      # Both: a showpack that is up to date does not relink, yet the posix build may have changed.
      get_target_property(SP_SHOWPACK_DIR showpack BINARY_DIR)
      add_custom_command(TARGET showpack_posix POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SP_POSIX_BUILD}/tools/showpack/showpack.exe ${SP_SHOWPACK_DIR}/showpack.exe
        VERBATIM)
      add_custom_command(TARGET showpack POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy ${SP_POSIX_BUILD}/tools/showpack/showpack.exe $<TARGET_FILE:showpack>
        VERBATIM)
      if(SS_DIST)
        add_custom_command(TARGET showpack POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:showpack> ${SS_DIST}/ VERBATIM)
      endif()
    endfunction()
    cmake_language(DEFER CALL sp_take_posix_showpack)
    # showpack.exe studio under Wine, its page loaded by the Linux Chromium.
    find_program(SP_CHROMEDRIVER chromedriver)
    if(SP_CHROMEDRIVER AND EXISTS /usr/bin/python3)
      add_test(NAME studio_exe_smoke
        COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/studio/exe_smoke_test.py --showpack-exe $<TARGET_FILE:showpack>
                --runtime ${CMAKE_BINARY_DIR}/showsaver.scr --wine-run ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
      set_tests_properties(studio_exe_smoke PROPERTIES TIMEOUT 300 LABELS browser)
      add_test(NAME studio_exe_hostile
        COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/studio/exe_hostile_test.py --showpack-exe $<TARGET_FILE:showpack>
                --runtime ${CMAKE_BINARY_DIR}/showsaver.scr --wine-run ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
      set_tests_properties(studio_exe_hostile PROPERTIES TIMEOUT 300)
    endif()
  else()
    message(WARNING "showpack.exe: no i686-w64-mingw32-g++-posix or no ${SP_MINGW_HTTPLIB}/httplib.h (scripts/setup.sh); 'showpack studio' is left out of it")
  endif()
else()
  message(STATUS "showpack: no cpp-httplib for this build; 'showpack studio' is left out")
endif()

# The page end to end in headless Chromium (tests/studio/page_test.py), natively and without the
# sanitizers (the server's own tests run under them). It builds with the runtime that make build
# leaves in dist/ and plays the result under Wine.
if(SP_HTTPLIB_OK AND NOT SS_SANITIZE)
  find_program(SP_NODE node)
  if(SP_NODE)
    add_test(NAME studio_model COMMAND ${SP_NODE} --test ${CMAKE_SOURCE_DIR}/tests/studio/model.test.mjs)
  else()
    message(WARNING "showpack studio: no node; the page's model test is left out")
  endif()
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
