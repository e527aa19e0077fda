#pragma once

#include <QtTest>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif

#include <cstdio>
#include <cstdlib>

namespace lexivo
{

// Qt Multimedia's PulseAudio backend can crash while its global state is torn
// down after main returns, its main loop thread still running. A test that
// opens sound streams therefore ends its process as soon as its results are
// written, so that a passed run is never reported as a crash.
template <typename Application, typename Test> int RunSoundTest(int argc, char **argv)
{
    Application app(argc, argv);
    Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    const int status = QTest::qExec(&test, argc, argv);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

#ifdef QT_WIDGETS_LIB
#define LEXIVO_SOUND_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return RunSoundTest<QApplication, TestClass>(argc, argv);                                  \
    }
#else
#define LEXIVO_SOUND_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return RunSoundTest<QCoreApplication, TestClass>(argc, argv);                              \
    }
#endif

} // namespace lexivo
