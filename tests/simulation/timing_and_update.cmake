# Timing over the platform counter, and the parallel particle update.
vantrix_add_unit_test(simulation_counter_test ${CMAKE_CURRENT_LIST_DIR}/CounterTest.cpp)
vantrix_add_unit_test(simulation_particle_update_test ${CMAKE_CURRENT_LIST_DIR}/ParticleUpdateTest.cpp)
vantrix_add_unit_test(simulation_update_frame_test ${CMAKE_CURRENT_LIST_DIR}/UpdateFrameTest.cpp)
# The update's baseline build, whatever build this machine would pick (the
# frame test switches between the builds itself).
add_test(NAME simulation_particle_update_baseline_test COMMAND simulation_particle_update_test)
set_tests_properties(simulation_particle_update_baseline_test PROPERTIES LABELS unit ENVIRONMENT VANTRIX_KERNEL=baseline)
vantrix_add_unit_test(simulation_slow_frame_color_test ${CMAKE_CURRENT_LIST_DIR}/SlowFrameColorTest.cpp)
vantrix_add_unit_test(simulation_update_allocation_test ${CMAKE_CURRENT_LIST_DIR}/UpdateAllocationTest.cpp ${VANTRIX_ALLOCATION_COUNTER})
vantrix_add_unit_test(simulation_update_out_of_memory_test ${CMAKE_CURRENT_LIST_DIR}/UpdateOutOfMemoryTest.cpp ${VANTRIX_ALLOCATION_COUNTER})
vantrix_add_unit_test(simulation_worker_pool_stress_test ${CMAKE_CURRENT_LIST_DIR}/WorkerPoolStressTest.cpp)
# The number of update threads, also with VANTRIX_THREADS set well and badly.
vantrix_add_unit_test(simulation_worker_threads_test ${CMAKE_CURRENT_LIST_DIR}/WorkerThreadsTest.cpp)
foreach(_threads 3 lots)
  add_test(NAME simulation_worker_threads_env_${_threads}_test
    COMMAND simulation_worker_threads_test --gtest_filter=WorkerThreads.DefaultCountIsTheEnvironmentsOrTheCores)
  set_tests_properties(simulation_worker_threads_env_${_threads}_test PROPERTIES
    LABELS unit ENVIRONMENT VANTRIX_THREADS=${_threads})
endforeach()
vantrix_add_unit_test(simulation_reset_event_test ${CMAKE_CURRENT_LIST_DIR}/ResetEventTest.cpp)
