// What the program does when the lesson logic raises a fault: it says so
// once, on standard error and in a critical box, and the program ends with a
// failure status. It never goes on with a corrupt counter.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>

class QWidget;

namespace vorantel {

inline constexpr int kFaultExitCode = 3;

// The one-line description of a fault, as standard error shows it.
QString faultMessage(const std::exception& fault);

// Writes the message to standard error and shows it in a modal critical box
// owned by parent. Returns when the box has been closed.
void reportFault(QWidget* parent, const std::exception& fault);

// The application object. Every handler of the windows catches its own
// faults; this catches what slips past one (a fault in another part's slot),
// so no exception ever unwinds through the event loop.
class Application final : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vorantel
