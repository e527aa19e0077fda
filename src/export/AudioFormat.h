#pragma once

#include <QString>

class ExternalCommand;

// The sample format that a batch window's three lists choose for SoX's output.
struct AudioFormat {
    QString bits = QStringLiteral("16");
    int channels = 1;
    QString rate = QStringLiteral("44100");

    // " --bits B --channels C --rate R", as three option pairs.
    void appendTo(ExternalCommand &command) const;
};
