#include <gtest/gtest.h>
TEST(Presentation, Builds) {}
