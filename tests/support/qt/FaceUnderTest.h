// The face a test run draws the labels in: VORANTEL_TEST_FACE names one of
// the faces the labels may get, and the run gets a home and a font
// configuration of its own that know that face's folder only, so the
// program's own substitution finds it as it would on such a desktop.
#pragma once

#include "support/FontConfig.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace vorantel::testing {

struct Face {
    const char* key;       // VORANTEL_TEST_FACE
    const char* family;    // what the labels must be drawn in
    const char* directory; // the only fonts the run knows
    const char* foundry;   // how every family in that folder begins
    const char* package;   // the Debian package that brings it
};

// The faces the labels may get: the three substitutes in order, and the
// desktop's sans-serif where none of them is installed.
inline constexpr Face kFaces[] = {
    {"ipa", "IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic", "IPA", "fonts-ipafont-gothic"},
    {"vl", "VL PGothic", "/usr/share/fonts/truetype/vlgothic", "VL ", "fonts-vlgothic"},
    {"noto", "Noto Sans CJK JP", "/usr/share/fonts/opentype/noto", "Noto ", "fonts-noto-cjk"},
    {"dejavu", "DejaVu Sans", "/usr/share/fonts/truetype/dejavu", "DejaVu ", "fonts-dejavu-core"},
};

inline const Face* faceUnderTest()
{
    const QByteArray key = qgetenv("VORANTEL_TEST_FACE");
    for (const Face& face : kFaces) {
        if (key == face.key) {
            return &face;
        }
    }
    return nullptr;
}

// Before the application is made: the face of VORANTEL_TEST_FACE, its
// folder installed, and a home, fontconfig and XDG folders of the run's own
// that know that folder only. Null, with the reason printed, where it cannot.
inline std::unique_ptr<QTemporaryDir> useFaceUnderTestOnly(const Face*& face)
{
    face = faceUnderTest();
    if (face == nullptr) {
        std::fprintf(stderr, "set VORANTEL_TEST_FACE to ipa, vl, noto or dejavu\n");
        return nullptr;
    }
    if (!QFileInfo(QString::fromLatin1(face->directory)).isDir()) {
        std::fprintf(stderr, "no %s: install %s (scripts/install-deps test)\n", face->directory, face->package);
        return nullptr;
    }
    auto home = std::make_unique<QTemporaryDir>();
    if (!home->isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return nullptr;
    }
    const QString config = home->filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(config));
        return nullptr;
    }
    const std::string text =
        oneFolderFontConfig(face->directory, home->filePath(QStringLiteral("cache")).toStdString());
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    qputenv("FONTCONFIG_FILE", config.toLocal8Bit());
    qputenv("HOME", home->path().toLocal8Bit());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        qputenv(variable, home->path().toLocal8Bit());
    }
    return home;
}

} // namespace vorantel::testing
