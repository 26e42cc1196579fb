#include "game/layout/arena_file.h"

#include <gtest/gtest.h>
