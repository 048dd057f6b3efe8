# The web page in headless Chromium (tests/web/browser_test.mjs). Where the web toolchain is
# installed and its libraries are built (tools/setup.sh --web does both), this build also builds
# the page (target web_site: tools/web/build-site.sh into build/web/site/) and the suite plays
# it; elsewhere the test reports itself skipped and names the command that installs what it needs.
find_program(VARROW_EMCC emcc)
find_program(VARROW_NODE node)
find_program(VARROW_CHROMIUM NAMES chromium chromium-browser)
set(web_node_modules "${CMAKE_SOURCE_DIR}/build/web-node/node_modules")
set(web_deps_ready "${CMAKE_SOURCE_DIR}/build/web-deps/ready")
if(VARROW_EMCC AND VARROW_NODE AND VARROW_CHROMIUM AND EXISTS "${web_node_modules}/puppeteer-core"
   AND EXISTS "${web_deps_ready}")
  # Always run: the page's own build (incremental, a few seconds when nothing changed) decides.
  add_custom_target(web_site ALL
    COMMAND "${CMAKE_SOURCE_DIR}/tools/web/build-site.sh"
    COMMENT "Building the web page into build/web/site/"
    USES_TERMINAL VERBATIM)
  add_test(NAME web.browser
    COMMAND "${VARROW_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/browser_test.mjs"
            "${CMAKE_SOURCE_DIR}/build/web/site" "${CMAKE_BINARY_DIR}/web-shots")
  set_tests_properties(web.browser PROPERTIES TIMEOUT 900 LABELS web
    ENVIRONMENT "VARROW_WEB_NODE_MODULES=${web_node_modules};VARROW_CHROMIUM=${VARROW_CHROMIUM}")
else()
  add_test(NAME web.browser COMMAND "${CMAKE_COMMAND}" -E echo
    "web.browser: skipped: no web toolchain or its libraries here (emcc, node, chromium, puppeteer-core, build/web-deps); run: bash tools/setup.sh --web, then configure again")
  set_tests_properties(web.browser PROPERTIES SKIP_REGULAR_EXPRESSION "skipped" LABELS web)
endif()

# The page's render scale is plain JavaScript: node alone runs its test.
if(VARROW_NODE)
  add_test(NAME web.render_scale COMMAND "${VARROW_NODE}" --test "${CMAKE_SOURCE_DIR}/tests/web/render_scale_test.mjs")
  set_tests_properties(web.render_scale PROPERTIES LABELS web)
endif()
