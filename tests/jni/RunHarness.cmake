# Builds the Java classes and runs the JVM harness: javac (warnings are errors), then java
# with -Xcheck:jni, which aborts on any misuse of JNI by our library.
file(REMOVE_RECURSE ${CLASSES} ${WORK_DIR})
file(MAKE_DIRECTORY ${CLASSES} ${WORK_DIR})
execute_process(COMMAND ${JAVAC} -Xlint:all -Werror -d ${CLASSES} ${SOURCES}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "javac failed (${result})")
endif()

set(environment)
if(PRELOAD)
    set(environment ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD} ASAN_OPTIONS=${ASAN_OPTIONS})
endif()
execute_process(COMMAND ${environment} ${JAVA} -Xcheck:jni -cp ${CLASSES} ${MAIN_CLASS}
                        ${LIBRARY} ${HARNESS} ${WORK_DIR}/store.json
                WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the JVM harness failed (${result})")
endif()
