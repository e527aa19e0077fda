#pragma once

#include <QString>

#include <memory>

// libsndfile's handle and format description, declared as <sndfile.h> does, so
// that a header holding a handle need not include the library's.
struct sf_private_tag;
struct SF_INFO;

namespace lexivo
{

struct SoundFileCloser {
    void operator()(sf_private_tag *file) const;
};

// An open libsndfile handle, closed however the scope that owns it is left.
using SoundFileHandle = std::unique_ptr<sf_private_tag, SoundFileCloser>;

// Opens `path` with libsndfile in `mode` (SFM_READ or SFM_WRITE), which fills
// `info` or, for writing, reads it; null when libsndfile cannot, and then
// sf_strerror(nullptr) tells why.
SoundFileHandle OpenSoundFile(const QString &path, int mode, SF_INFO &info);

} // namespace lexivo
