#include "ProgramSettings.h"

#include <algorithm>

#include "SharedHelpers.h"

namespace lexivo
{

ProgramSettings::ProgramSettings(QString programDir, QObject *parent)
    : QObject(parent), m_programDir(std::move(programDir)), m_takesFolder(m_programDir)
{
}

QString ProgramSettings::iniPath() const
{
    return JoinPath(m_programDir, QStringLiteral("Lexivo.ini"));
}

void ProgramSettings::setTakesFolder(const QString &folder)
{
    if (folder == m_takesFolder)
        return;
    m_takesFolder = folder;
    Q_EMIT takesFolderChanged(m_takesFolder);
}

void ProgramSettings::setEffectPosition(EffectRow row, int position)
{
    m_effectPositions.at(row) = position;
}

// The file's order: a file written from scratch lists its keys so.
template <typename Self, typename F> void ProgramSettings::ForEach(Self &self, F &&visit)
{
    visit(self.soxPath);
    visit(self.bits);
    visit(self.channels);
    visit(self.frequency);
    visit(self.removeNoise);
    visit(self.deleteSilence);
    visit(self.normalize);
    for (auto &ticked : self.effectTicked)
        visit(ticked);
    for (auto &text : self.effectText)
        visit(text);
    visit(self.mp3BitRate);
    visit(self.mp3Quality);
    visit(self.oggQuality);
    visit(self.skipRecorded);
    visit(self.resumeList);
    visit(self.playAfterTake);
    visit(self.listFile);
    visit(self.listEncoding);
    visit(self.listDigest);
    visit(self.listRow);
    visit(self.handsFree);
    visit(self.pauseMs);
    visit(self.catchRepeats);
}

int ProgramSettings::sittingPauseMs() const
{
    return std::clamp(pauseMs.value(), ShortestPauseMs, LongestPauseMs);
}

void ProgramSettings::read(const IniFile &file)
{
    if (!file.exists())
        return;
    ForEach(*this, [&file](auto &setting) { setting.read(file); });
    Q_EMIT reloaded();
}

bool ProgramSettings::write(IniFile &file, QString *error) const
{
    ForEach(*this, [&file](const auto &setting) { setting.stage(file); });
    return file.commit(error);
}

void ProgramSettings::restoreDefaults()
{
    bits.reset();
    channels.reset();
    frequency.reset();
    removeNoise.reset();
    deleteSilence.reset();
    normalize.reset();
    for (auto &text : effectText)
        text.reset();
    for (auto &ticked : effectTicked)
        ticked.reset();
    mp3BitRate.reset();
    mp3Quality.reset();
    oggQuality.reset();
    Q_EMIT reloaded();
    Q_EMIT changed();
}

} // namespace lexivo
