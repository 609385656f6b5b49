# Emission control and bursts. The first GenerateParticles call of a process
# follows a rule of its own, so each of its two cases runs in its own
# executable; the other executables use that call up before their tests.
set(_emission_dir ${CMAKE_CURRENT_LIST_DIR})
set(_emission_support ${_emission_dir}/EmissionTestSupport.cpp ${_emission_dir}/EmissionTestSupport.h)

vantrix_add_unit_test(simulation_emission_test DEMO
  ${_emission_dir}/EmissionRegularTest.cpp
  ${_emission_dir}/EmissionBurstTest.cpp
  ${_emission_dir}/EmissionFullPoolTest.cpp
  ${_emission_support})
vantrix_add_unit_test(simulation_emission_first_call_active_test DEMO
  ${_emission_dir}/EmissionFirstCallActiveTest.cpp ${_emission_support})
vantrix_add_unit_test(simulation_emission_first_call_inactive_test DEMO
  ${_emission_dir}/EmissionFirstCallInactiveTest.cpp ${_emission_support})
# Runs the demo's emitter for a few seconds on the real clock.
vantrix_add_unit_test(simulation_emission_real_clock_test DEMO
  ${_emission_dir}/EmissionRealClockTest.cpp ${_emission_support})
# Frames on the caller's time (Advance, SetMaxTimeStep).
vantrix_add_unit_test(simulation_advance_test DEMO ${_emission_dir}/AdvanceTest.cpp
  ${_emission_dir}/AdvanceLimitsTest.cpp ${_emission_support})
vantrix_add_unit_test(simulation_advance_first_call_test DEMO
  ${_emission_dir}/AdvanceFirstCallTest.cpp ${_emission_support})
# Seeded replay across thread counts and processes.
vantrix_add_unit_test(simulation_replay_test DEMO ${_emission_dir}/ReplayTest.cpp ${_emission_support})
# A seeded emitter's first-call rule is its own: runs in a process of its own.
vantrix_add_unit_test(simulation_seeded_first_frame_test DEMO
  ${_emission_dir}/SeededFirstFrameTest.cpp ${_emission_support})
