// Qt's own texts (message box buttons, a text box's context menu) in Japanese.
#pragma once

class QCoreApplication;

namespace vorantel {

// Installs Qt's Japanese translations whatever the locale; false (and the
// toolkit's English texts) when qt6-translations-l10n is missing.
bool installJapaneseTranslations(QCoreApplication& app);

} // namespace vorantel
