#pragma once

#include <QString>

#include <vector>

// A take as read for drawing: every frame as floats in -1..1, interleaved.
struct TakeAudio {
    int rate = 0;
    int bits = 0; // bits per sample of the stored PCM data; 0 when not PCM
    int channels = 0;
    std::vector<float> samples;

    qint64 frames() const
    {
        return channels > 0 ? static_cast<qint64>(samples.size()) / channels : 0;
    }
    double seconds() const { return rate > 0 ? double(frames()) / rate : 0.0; }
};

// Why a take could not be read, with the message the user is shown.
struct TakeReadError {
    enum class Kind { None, NotFound, CannotOpen, CannotRead };
    Kind kind = Kind::None;
    QString detail; // the decoder's own reason, for logs and tests

    explicit operator bool() const { return kind != Kind::None; }
    QString message(const QString &path) const;
};

// The chart title of a take: "<rate> Гц, <bits>-разрядный, моно|стерео".
QString TakeTitle(int rate, int bits, int channels);
