#pragma once

#include <QString>

namespace lexivo
{

class ExternalCommand;

// The sample format that a batch window's three lists choose for SoX's output.
struct AudioFormat {
    // Empty: the encoder chooses, as a lossy dataset file's does.
    QString bits = QStringLiteral("16");
    int channels = 1;
    QString rate = QStringLiteral("44100");

    // " --bits B --channels C --rate R", as option pairs.
    void appendTo(ExternalCommand &command) const;
};

} // namespace lexivo
