#include "WindowDisplay.h"

#include "Appearance.h"
#include "BaselineLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace vorantel {

QLabel* WindowDisplay::label(Label which) const
{
    // at() throws std::out_of_range for a value outside the table, but a null entry is returned as
    // it is.
    return controls_.labels.at(static_cast<std::size_t>(which));
}

QRadioButton* WindowDisplay::option(int index) const
{
    // Checked first because the [] below is not: an index under kFirstMode would wrap to a huge
    // std::size_t.
    if (index < kFirstMode || index > kLastMode) {
        throw std::out_of_range("optMode index " + std::to_string(index));
    }
    return controls_.optMode[static_cast<std::size_t>(index - kFirstMode)];
}

std::string WindowDisplay::text(Label which) const
{
    return label(which)->text().toStdString();
}

void WindowDisplay::setText(Label which, std::string_view text)
{
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A label of the design keeps its line while the lesson shortens its
    // text from the front (the prompt as it is typed).
    if (auto* set = dynamic_cast<BaselineLabel*>(label(which))) {
        set->showText(shown);
    } else {
        label(which)->setText(shown);
    }
}

void WindowDisplay::setTextColour(Label which, Rgb colour)
{
    // Qualified, since the member of the same name hides the free function here.
    vorantel::setTextColour(label(which), QColor(colour.r, colour.g, colour.b));
}

void WindowDisplay::setButtonEnabled(Button button, bool enabled)
{
    (button == Button::cmdStart ? controls_.cmdStart : controls_.cmdEnd)->setEnabled(enabled);
}

bool WindowDisplay::modeEnabled(int index) const
{
    return option(index)->isEnabled();
}

void WindowDisplay::setModeEnabled(int index, bool enabled)
{
    option(index)->setEnabled(enabled);
}

void WindowDisplay::setModeChecked(int index)
{
    // setChecked raises toggled, never clicked, so the mode choice does not
    // run a second time.
    option(index)->setChecked(true);
}

bool WindowDisplay::clockRunning() const
{
    return controls_.tmrStart->isActive();
}

void WindowDisplay::setClockRunning(bool running)
{
    if (!running) {
        controls_.tmrStart->stop();
    } else if (!controls_.tmrStart->isActive()) {
        // A running clock keeps its phase: start() would restart the 100 ms.
        controls_.tmrStart->start();
    }
}

} // namespace vorantel
