# The web page: the program built by Emscripten on its own SDL 1.2, which
# draws on a canvas. Its blocking loops (menu, game, fades, the waits) pause
# through SDL_Delay, which Asyncify turns into returns to the browser, so they
# run unchanged. The pictures and sounds travel in one data file, read into Emscripten's
# file system before the program starts; the settings live in the browser's
# storage (IndexedDB).
set(KOLUMO_WEB_DIR ${PROJECT_SOURCE_DIR}/packaging/web)
set(KOLUMO_WEB_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH
  "Where the page's files go: index.html, index.js, index.wasm, index.data and the licences")

function(kolumo_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY ${KOLUMO_WEB_OUTPUT})
  target_link_options(${target} PRIVATE
    -sASYNCIFY
    # the nested loops (menu, deal, reveal, game, win) keep deep stacks
    -sASYNCIFY_STACK_SIZE=65536
    # pictures read from memory are decoded by the emulation's image reader
    -sSTB_IMAGE=1
    # which it calls by name, so they must stay exported
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_stbi_load_from_memory,_stbi_image_free
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -lidbfs.js
    # the shell page is small and kept readable; minifying it needs a tool Debian lacks
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${KOLUMO_WEB_DIR}/shell.html"
    "SHELL:--pre-js ${KOLUMO_WEB_DIR}/pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/kolumo/gfx@/kolumo/gfx"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/kolumo/sfx@/kolumo/sfx")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${KOLUMO_WEB_DIR}/shell.html ${KOLUMO_WEB_DIR}/pre.js)
  # What is bundled keeps its licence beside it.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE
      ${PROJECT_SOURCE_DIR}/kolumo/gfx/LICENSE-fonts.txt $<TARGET_FILE_DIR:${target}>)
endfunction()
