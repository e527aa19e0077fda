/*
 * Opens and closes libsndfile handles, passing each path as the bytes QFile::encodeName gives for
 * file names.
 */
#include "SoundFileHandle.h"

#include <QFile>

#include <sndfile.h>

namespace lexivo
{

void SoundFileCloser::operator()(sf_private_tag *file) const
{
    sf_close(file);
}

SoundFileHandle OpenSoundFile(const QString &path, int mode, SF_INFO &info)
{
    return SoundFileHandle(sf_open(QFile::encodeName(path).constData(), mode, &info));
}

} // namespace lexivo
