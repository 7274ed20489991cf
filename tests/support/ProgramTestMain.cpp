#include "ui/UserInterface.h"

#include <QByteArray>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    if (dazov::InitUserInterface(argc, argv) < 0)
        return 1;
    return RUN_ALL_TESTS();
}
