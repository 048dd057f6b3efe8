# The web page in headless Chromium (tests/web/browser_test.mjs). Where the web toolchain is
# installed (tools/setup.sh --web) the suite builds the page itself first (web.site: the
# libraries once, cached in build/web-deps/, then the game into build/web/site/); elsewhere the
# test reports itself skipped and names the command that installs what it needs.
find_program(VARROW_EMCC emcc)
find_program(VARROW_NODE node)
find_program(VARROW_CHROMIUM NAMES chromium chromium-browser)
set(web_node_modules "${CMAKE_SOURCE_DIR}/build/web-node/node_modules")
if(VARROW_EMCC AND VARROW_NODE AND VARROW_CHROMIUM AND EXISTS "${web_node_modules}/puppeteer-core")
  add_test(NAME web.site COMMAND "${CMAKE_SOURCE_DIR}/tools/web/build-site.sh")
  set_tests_properties(web.site PROPERTIES FIXTURES_SETUP web_site TIMEOUT 1800 LABELS web)
  add_test(NAME web.browser
    COMMAND "${VARROW_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/browser_test.mjs"
            "${CMAKE_SOURCE_DIR}/build/web/site" "${CMAKE_BINARY_DIR}/web-shots")
  set_tests_properties(web.browser PROPERTIES FIXTURES_REQUIRED web_site TIMEOUT 900 LABELS web
    ENVIRONMENT "VARROW_WEB_NODE_MODULES=${web_node_modules};VARROW_CHROMIUM=${VARROW_CHROMIUM}")
else()
  add_test(NAME web.browser COMMAND "${CMAKE_COMMAND}" -E echo
    "web.browser: skipped: no web toolchain here (emcc, node, chromium, puppeteer-core); run: bash tools/setup.sh --web")
  set_tests_properties(web.browser PROPERTIES SKIP_REGULAR_EXPRESSION "skipped" LABELS web)
endif()
