#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    // Tests see the same numeric locale the game uses, whatever the user's locale is.
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
