/*
 * Keeps one TestHome alive while every registered test runs.
 */
#include "support/TestHome.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    const quillet::test::TestHome home;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
