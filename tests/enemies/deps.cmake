set(TEST_DEPS np_game)
# The player's small game scene.
list(APPEND srcs "${CMAKE_SOURCE_DIR}/tests/player/player_scene.cpp")
