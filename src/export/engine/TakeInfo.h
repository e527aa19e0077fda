#pragma once

#include <QString>

#include <optional>

namespace lexivo
{

// A take's exact length and layout, as its header and data give them.
struct TakeInfo {
    qint64 frames = 0;
    int rate = 0;
    int channels = 0;

    double seconds() const { return rate > 0 ? double(frames) / rate : 0.0; }

    // Empty when the file cannot be read as sound; `error` then says why.
    static std::optional<TakeInfo> Read(const QString &path, QString *error = nullptr);
};

} // namespace lexivo
