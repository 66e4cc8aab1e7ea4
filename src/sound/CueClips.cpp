#include "CueClips.h"

#include <QResource>
#include <QString>

namespace vorantel {

std::string cueClipPath(Cue cue)
{
    return ":/vorantel/sound/cue" + std::to_string(static_cast<int>(cue)) + ".wav";
}

ClipBytes loadCueClip(Cue cue)
{
    const QResource resource(QString::fromStdString(cueClipPath(cue)));
    const QByteArray bytes = resource.isValid() ? resource.uncompressedData() : QByteArray();
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return std::make_shared<const std::vector<std::uint8_t>>(first, first + bytes.size());
}

} // namespace vorantel
