// Test main: a QApplication on the offscreen platform unless one is chosen, then the tests.
// With --init-without-display it only reports what InitUserInterface returns when no
// display is available (run as a child process by InitTest).

#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--init-without-display") == 0) {
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        const int result = dazov::InitUserInterface(argc, argv);
        std::printf("result %d\n", result);
        return result < 0 ? 3 : 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    ::testing::InitGoogleTest(&argc, argv);
    if (dazov::InitUserInterface(argc, argv) != 0) {
        std::fprintf(stderr, "InitUserInterface failed\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
