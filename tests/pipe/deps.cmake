set(TEST_DEPS np_game)
