#pragma once

#include <QString>
#include <QStringList>

class SoxCommand;

// The sample format that a batch window's three lists choose for SoX's output.
struct AudioFormat {
    QString bits = QStringLiteral("16");
    int channels = 1;
    QString rate = QStringLiteral("44100");

    // The items of the bits, channels and rate lists, in list order.
    static QStringList BitsItems();
    static QStringList ChannelItems();
    static QStringList RateItems();

    // " --bits B --channels C --rate R", as three option pairs.
    void appendTo(SoxCommand &command) const;
};
