// The one way window tests run their windows: as the game's main does, with
// the font substitutions made before the application and Qt's Japanese
// translations loaded after it; on the offscreen platform unless a platform
// is chosen from outside. Qt Test classes and GoogleTest suites alike.
#pragma once

#include "qt/Appearance.h"

#include <QApplication>
#include <QtTest>

namespace vorantel::testing {

template <class Run> int runInWindowApplication(int argc, char** argv, Run run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    installFontSubstitutions();
    QApplication app(argc, argv);
    setUpJapaneseApplication(app);
    return run();
}

template <class TestClass> int runWindowTest(int argc, char** argv)
{
    return runInWindowApplication(argc, argv, [&] {
        TestClass test;
        return QTest::qExec(&test, argc, argv);
    });
}

} // namespace vorantel::testing
