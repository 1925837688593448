#pragma once
// MONITOR_TEST_MAIN(TestClass) replaces QTEST_MAIN in every test program: it
// runs on the offscreen platform and puts the process in simulation, so that
// no test can run a real command or touch the machine's hardware; the test
// process ends when the process that started it (ctest) ends.

#include <QApplication>
#include <QTest>

void PrepareTestProcess();

#define MONITOR_TEST_MAIN(TestObject)                  \
    int main(int argc, char** argv)                    \
    {                                                  \
        PrepareTestProcess();                          \
        QApplication app(argc, argv);                  \
        TestObject tc;                                 \
        QTEST_SET_MAIN_SOURCE_PATH                     \
        return QTest::qExec(&tc, argc, argv);          \
    }
