#include "platform/GuardedApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

// One QApplication per test program, as every widget and timer of the programs needs one.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    kv::GuardedApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
