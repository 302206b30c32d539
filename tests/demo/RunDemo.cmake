# Runs the built demo game headless, answering every question with Cancel, and checks
# the boxes it showed and its exit code.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
set(ENV{ORBISK_HEADLESS} 1)
set(ENV{ORBISK_MSGBOX_ANSWER} cancel)
set(ENV{ORBISK_MSGBOX_LOG} ${WORK}/boxes.log)
set(ENV{HOME} ${WORK}/home)
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/.config)
set(ENV{XDG_DATA_HOME} ${WORK}/home/.local/share)
set(ENV{XDG_RUNTIME_DIR} ${WORK})
execute_process(COMMAND ${ORBISK} WORKING_DIRECTORY ${GAME} RESULT_VARIABLE result TIMEOUT 50)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the demo ended with ${result}")
endif()
file(READ ${WORK}/boxes.log boxes)
set(expected "Orbisk デモ\tようこそ、Orbisk デモへ！\\nこのゲームは仮想機械の上で動いています。
Orbisk デモ\t次のフィボナッチ数は：
Orbisk デモ\t第10項：55
Orbisk デモ\tもう一つ数えますか？
Orbisk デモ\tまたね！
")
if(NOT boxes STREQUAL expected)
  message(FATAL_ERROR "the demo showed:\n${boxes}\nexpected:\n${expected}")
endif()
