set(TEST_DEPS np_game)
set(TEST_LIBS np_walk)
