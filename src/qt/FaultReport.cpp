/*
 * Reports an exception that reaches the event dispatch and ends the program. notify wraps the
 * delivery of events; a caught exception goes through reportFault, which returns once the box is
 * closed, and then the event loop is told to exit with the failure code.
 */
#include "FaultReport.h"

#include <QMessageBox>
#include <QWidget>

#include <cstdio>

namespace vorantel {

QString faultMessage(const std::exception& fault)
{
    return QStringLiteral("内部エラーのため Vorantel を終了します: %1").arg(QString::fromUtf8(fault.what()));
}

void reportFault(QWidget* parent, const std::exception& fault)
{
    const QString message = faultMessage(fault);
    std::fprintf(stderr, "vorantel: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vorantel"), message, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("faultBox"));
    box.exec();
}

// QApplication keeps the reference to argc, so it must live as long as the application.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& fault) {
        reportFault(nullptr, fault);
    } catch (...) {
        const std::runtime_error unknown("unknown exception");
        reportFault(nullptr, unknown);
    }
    // The state behind the handler that failed can no longer be trusted.
    QCoreApplication::exit(kFaultExitCode);
    // exit only asks the loop to end; control still returns to it from here.
    return true;
}

} // namespace vorantel
