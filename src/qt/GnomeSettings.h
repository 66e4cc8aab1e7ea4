// What the game reads of GNOME's own settings.
#pragma once

namespace vorantel {

// Whether mutter's fractional scaling ("scale-monitor-framebuffer" among
// org.gnome.mutter's experimental-features) is on; false where GNOME's
// settings are not installed.
bool gnomeFractionalScaling();

} // namespace vorantel
