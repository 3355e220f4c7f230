#include <gmock/gmock.h>

#include "support/Sandbox.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const Testing::Sandbox sandbox;
    return RUN_ALL_TESTS();
}
