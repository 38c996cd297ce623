# Building blocks shared by every subsystem directory.
#
# qk_module(<target> DIR <dir> [LINK <libs>...])
#   A static, position-independent library of every .cpp in <dir> (not its tests/).
#   Deliverables (QKBase, Dornak, ...) are shared libraries assembled from these modules;
#   each subsystem's tests link only the modules they need, so one unfinished subsystem
#   never blocks another one's tests.
#
# qk_tests(<target> DIR <dir> LINK <libs>... [WIDGETS])
#   One GoogleTest executable from every .cpp in <dir>, registered as one CTest test.
#   WIDGETS creates a QApplication on the offscreen platform instead of a QCoreApplication.

set(QK_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
  <QtCore/QHash> <QtCore/QDateTime> <QtCore/QIODevice> <QtCore/QFile>
  <memory> <vector> <string> <cstdint> <functional> <stdexcept>)
# The widget headers most forms include: a window's unity batch parsed them anew each time, a
# few seconds per batch under the sanitizers.
set(QK_PCH_GUI_HEADERS
  <QtGui/QAction> <QtGui/QKeyEvent> <QtGui/QPainter> <QtWidgets/QApplication> <QtWidgets/QWidget>
  <QtWidgets/QPushButton> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QCheckBox>
  <QtWidgets/QRadioButton> <QtWidgets/QComboBox> <QtWidgets/QVBoxLayout> <QtWidgets/QHBoxLayout>
  <QtWidgets/QFormLayout> <QtWidgets/QGridLayout> <QtWidgets/QGroupBox> <QtWidgets/QTabWidget>
  <QtWidgets/QTreeWidget> <QtWidgets/QTableWidget> <QtWidgets/QHeaderView> <QtWidgets/QMenu>
  <QtWidgets/QPlainTextEdit> <QtWidgets/QToolButton> <QtWidgets/QMdiArea> <QtWidgets/QMdiSubWindow>
  <QtWidgets/QStackedWidget> <QtWidgets/QDialog> <QtWidgets/QMessageBox> <QtWidgets/QMainWindow>)

# The sanitizers check the product's code; test and benchmark sources compile without their
# instrumentation (they still link the runtime): an instrumented test batch took half as long again
# to compile and twice the object size, for checks of code that only drives the product's.
set(QK_UNCHECKED_OPTIONS "")
if(QK_SANITIZE AND NOT QK_BUILD_FUZZERS)
  set(QK_UNCHECKED_OPTIONS -fno-sanitize=all)
endif()

# Test programs and benchmarks link as fixed-address executables (their objects stay -fPIC, as Qt
# asks): as position-independent ones each carried about 2.8 million load-time relocations, mostly
# the sanitizers' check data, a sixth of its size and 50 ms at every start.
set(QK_EXE_LINK_OPTIONS -no-pie)

# One precompiled header for every library and one for every test program, built once by a small
# carrier target each: a header per target cost a compile and about 160 MB, some seventy times per
# build tree. Only system headers go in (see qk_layout_unit); flags are the same for all targets.
# Targets that link the widgets (directly or through a module) take a second pair that holds the
# widget headers as well.
function(qk_pch_carriers)
  set(dir ${CMAKE_BINARY_DIR}/qk_pch)
  file(WRITE ${dir}/carrier.cpp "// carries the shared precompiled header\n")
  add_library(qk_pch_lib STATIC ${dir}/carrier.cpp)
  set_target_properties(qk_pch_lib PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(qk_pch_lib PRIVATE Qt6::Core)
  target_precompile_headers(qk_pch_lib PRIVATE ${QK_PCH_HEADERS})
  add_library(qk_pch_lib_gui STATIC ${dir}/carrier.cpp)
  set_target_properties(qk_pch_lib_gui PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(qk_pch_lib_gui PRIVATE Qt6::Widgets)
  target_precompile_headers(qk_pch_lib_gui PRIVATE ${QK_PCH_HEADERS} ${QK_PCH_GUI_HEADERS})
  # For modules left without the sanitizers' checks (QK_MODULES_UNCHECKED): a header compiled with
  # them is not used by a compile without.
  if(QK_UNCHECKED_OPTIONS AND NOT QK_SANITIZE_APP)
    foreach(kind lib lib_gui)
      add_library(qk_pch_${kind}_unchecked STATIC ${dir}/carrier.cpp)
      set_target_properties(qk_pch_${kind}_unchecked PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_compile_options(qk_pch_${kind}_unchecked PRIVATE ${QK_UNCHECKED_OPTIONS})
    endforeach()
    target_link_libraries(qk_pch_lib_unchecked PRIVATE Qt6::Core)
    target_precompile_headers(qk_pch_lib_unchecked PRIVATE ${QK_PCH_HEADERS})
    target_link_libraries(qk_pch_lib_gui_unchecked PRIVATE Qt6::Widgets)
    target_precompile_headers(qk_pch_lib_gui_unchecked PRIVATE ${QK_PCH_HEADERS} ${QK_PCH_GUI_HEADERS})
  endif()
  if(QK_BUILD_TESTS)
    add_library(qk_pch_test OBJECT ${dir}/carrier.cpp)
    target_link_libraries(qk_pch_test PRIVATE Qt6::Core GTest::gtest)
    target_compile_options(qk_pch_test PRIVATE ${QK_UNCHECKED_OPTIONS})
    target_precompile_headers(qk_pch_test PRIVATE ${QK_PCH_HEADERS} <gtest/gtest.h>)
    add_library(qk_pch_test_gui OBJECT ${dir}/carrier.cpp)
    # Without the test library's headers: its build-folder macro differs per test directory.
    target_link_libraries(qk_pch_test_gui PRIVATE Qt6::Widgets GTest::gtest)
    target_compile_options(qk_pch_test_gui PRIVATE ${QK_UNCHECKED_OPTIONS})
    target_precompile_headers(qk_pch_test_gui PRIVATE ${QK_PCH_HEADERS} <gtest/gtest.h> ${QK_PCH_GUI_HEADERS})
  endif()
endfunction()

# True when one of libs is the widgets library or a module that links it; the modules are defined
# in the order of their dependencies, so one level with the modules' marks is enough.
function(qk_links_widgets out)
  set(gui OFF)
  foreach(l IN LISTS ARGN)
    if(l STREQUAL "Qt6::Widgets")
      set(gui ON)
    elseif(TARGET ${l})
      get_target_property(_g ${l} QK_GUI)
      get_target_property(_i ${l} INTERFACE_LINK_LIBRARIES)
      if(_g OR "Qt6::Widgets" IN_LIST _i)
        set(gui ON)
      endif()
    endif()
  endforeach()
  set(${out} ${gui} PARENT_SCOPE)
endfunction()

option(QK_UNITY "Compile each module and test executable in a few unity batches" ON)
# 32 sources per batch: the headers' templates are instantiated and emitted once per batch, and
# 32 took 11-16 % less compile time than two batches of 16.
set(QK_UNITY_BATCH 32 CACHE STRING "Sources per unity batch")
# A widget module's batch of 32 needs about 1.9 GB to compile: at most one such job per 4 GB of the
# machine's memory, however many jobs Ninja runs.
cmake_host_system_information(RESULT _qk_mem QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR _qk_widget_jobs "${_qk_mem} / 4096")
if(_qk_widget_jobs LESS 1)
  set(_qk_widget_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS qk_widget_batches=${_qk_widget_jobs})
# Test sources are small and share most of their headers and template code: larger batches
# emit those once instead of once per sixteen files.
set(QK_UNITY_TEST_BATCH 32 CACHE STRING "Test sources per unity batch")

# Unity batches cut the cold build to a fraction (Qt and sanitizer headers are parsed once per
# batch). A source whose file-local names clash with a neighbour's is listed in
# QK_UNITY_SKIP of its directory and compiled on its own.
function(qk_unity target dir)
  if(NOT QK_UNITY)
    return()
  endif()
  set(batch ${QK_UNITY_BATCH})
  if(ARGC GREATER 2)
    set(batch ${ARGV2})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  if(EXISTS ${dir}/unity-skip.txt)
    file(STRINGS ${dir}/unity-skip.txt skip REGEX "^[^#]")
    foreach(f IN LISTS skip)
      set_source_files_properties(${dir}/${f} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
endfunction()

# Moc runs only for directories whose sources declare a meta-object: for the others it compiled an
# empty file against the shared precompiled header, a second or more each, a hundred times a build.
function(qk_automoc target)
  set(moc OFF)
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} hit REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(hit)
      set(moc ON)
      break()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${moc})
  # The moc output compiles inside the target's last unity batch instead of alone: alone it parsed
  # the Qt headers and emitted the containers' code once more per target.
  if(moc AND QK_UNITY)
    set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp)
    set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    set(batch ${CMAKE_CURRENT_BINARY_DIR}/${target}_mocs_batch.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "#include \"${mocs}\"\n")
    target_sources(${target} PRIVATE ${batch})
  endif()
endfunction()

function(qk_module target)
  cmake_parse_arguments(A "" "DIR" "LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${A_DIR}/*.h)
  if(NOT srcs)
    # A subsystem without code yet: an empty interface keeps the links of its users valid.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_LINK})
    qk_links_widgets(gui ${A_LINK})
    set_target_properties(${target} PROPERTIES QK_GUI ${gui})
    return()
  endif()
  add_library(${target} STATIC ${srcs} ${hdrs})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  qk_automoc(${target} ${srcs} ${hdrs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_LINK})
  qk_links_widgets(gui ${A_LINK})
  set_target_properties(${target} PROPERTIES QK_GUI ${gui})
  set(carrier qk_pch_lib)
  if(gui)
    set(carrier qk_pch_lib_gui)
    set_target_properties(${target} PROPERTIES JOB_POOL_COMPILE qk_widget_batches)
  endif()
  if(QK_MODULES_UNCHECKED AND QK_UNCHECKED_OPTIONS)
    target_compile_options(${target} PRIVATE ${QK_UNCHECKED_OPTIONS})
    set(carrier ${carrier}_unchecked)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${carrier})
  qk_unity(${target} ${A_DIR})
endfunction()

function(qk_tests target)
  if(NOT QK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "WIDGETS" "DIR;SHARDS;COST" "LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${A_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs} ${hdrs})
  qk_automoc(${target} ${srcs} ${hdrs})
  target_compile_options(${target} PRIVATE ${QK_UNCHECKED_OPTIONS})
  target_link_options(${target} PRIVATE ${QK_EXE_LINK_OPTIONS})
  if(A_WIDGETS)
    target_link_libraries(${target} PRIVATE qk_testmain_widgets)
  else()
    target_link_libraries(${target} PRIVATE qk_testmain)
  endif()
  target_link_libraries(${target} PRIVATE ${A_LINK} GTest::gtest GTest::gmock)
  qk_links_widgets(gui ${A_LINK})
  if(A_WIDGETS OR gui)
    target_precompile_headers(${target} REUSE_FROM qk_pch_test_gui)
  else()
    target_precompile_headers(${target} REUSE_FROM qk_pch_test)
  endif()
  qk_unity(${target} ${A_DIR} ${QK_UNITY_TEST_BATCH})
  # The address sanitizer does not follow glibc's dynamic thread-local blocks: with it on, the leak
  # checker's tracer read a stale block and crashed at the exit of multi-threaded test programs.
  # Two frames of an allocation's stack: unwinding and storing the full stack at every allocation
  # was a fifth of the test time; to read a report's whole allocation stack, run the program again
  # with malloc_context_size=30. Freed memory waits in a quarantine of 32 MB, not 256: the larger one
  # doubled a client test's memory and a third of its system time went to faulting in fresh pages.
  set(env "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:malloc_context_size=2:quarantine_size_mb=32;UBSAN_OPTIONS=print_stacktrace=1")
  list(APPEND env "TMPDIR=${QK_TEST_TMPDIR}")
  # What the shards and programs of the run share stays in the run's folder, removed after it.
  list(APPEND env "QK_TEST_VORLAGEN=${QK_TEST_TMPDIR}")
  list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  # A large test executable runs as several shards of its tests (GoogleTest's own sharding), so
  # ctest spreads it over the cores instead of waiting for one long run.
  # COST (seconds a test takes, per shard) lets ctest start the long ones first on a fresh tree,
  # which has no timings of an earlier run: started last, one of them kept the run going on one
  # core after the other had finished.
  set(cost 0)
  if(A_COST)
    set(cost ${A_COST})
  endif()
  if(A_SHARDS AND A_SHARDS GREATER 1)
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE 0 ${last})
      add_test(NAME ${target}_${i} COMMAND ${target})
      set_tests_properties(${target}_${i} PROPERTIES FIXTURES_REQUIRED qk_test_tmpdir
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}" TIMEOUT 1500 COST ${cost})
    endforeach()
  else()
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED qk_test_tmpdir ENVIRONMENT "${env}" TIMEOUT 900 COST ${cost})
  endif()
endfunction()

# qk_deliverable(<target> MODULES <modules>... [PUBLIC <libs>...])
#   A shared library holding every object of the given static modules. Users of the
#   deliverable link it alone and must not link its modules as well.
function(qk_deliverable target)
  cmake_parse_arguments(A "" "" "MODULES;PUBLIC" ${ARGN})
  add_library(${target} SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC})
  set(whole "")
  foreach(m IN LISTS A_MODULES)
    get_target_property(_type ${m} TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      list(APPEND whole $<TARGET_FILE:${m}>)
      add_dependencies(${target} ${m})
    endif()
  endforeach()
  # The modules again after the whole-archive group bring their own outside libraries along.
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${whole} -Wl,--no-whole-archive ${A_MODULES})
endfunction()
