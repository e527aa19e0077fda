/*
 * Copies the program's settings between a Settings value and the sections of an ini file. ReadFrom
 * builds a new value key by key and writeTo puts the same keys back, so a section or key name has
 * to be identical in both. List positions are taken as stored, with no range check here, and the
 * effect values stay text.
 */
#include "Settings.h"

#include "IniFile.h"

namespace
{
// These names are part of the file format: after a rename, values saved under the old name are no
// longer found and the defaults apply.
const QString Utilities = QStringLiteral("Utilities");
const QString Format = QStringLiteral("Format");
const QString Improvements = QStringLiteral("Improvements");
const QString Effects = QStringLiteral("Effects");
const QString SaveParameters = QStringLiteral("Save parameters");
const QString Session = QStringLiteral("Session");
} // namespace

Settings Settings::ReadFrom(const IniFile &file)
{
    // A default-built value supplies each fallback, so the defaults stand only in the struct. A
    // file without Frequency gives 1, one without PitchValue gives the text 100.
    const Settings d;
    Settings s;
    s.soxPath = file.readString(Utilities, QStringLiteral("SOX"), d.soxPath);
    s.bits = file.readInteger(Format, QStringLiteral("Bits"), d.bits);
    s.channels = file.readInteger(Format, QStringLiteral("Channels"), d.channels);
    s.frequency = file.readInteger(Format, QStringLiteral("Frequency"), d.frequency);
    s.removeNoise = file.readBool(Improvements, QStringLiteral("RemoveNoise"), d.removeNoise);
    s.deleteSilence = file.readBool(Improvements, QStringLiteral("DeleteSilence"), d.deleteSilence);
    s.normalize = file.readBool(Improvements, QStringLiteral("Normalize"), d.normalize);
    s.pitchValue = file.readString(Effects, QStringLiteral("PitchValue"), d.pitchValue);
    s.tempoValue = file.readString(Effects, QStringLiteral("TempoValue"), d.tempoValue);
    s.speedValue = file.readString(Effects, QStringLiteral("SpeedValue"), d.speedValue);
    s.pitch = file.readBool(Effects, QStringLiteral("Pitch"), d.pitch);
    s.tempo = file.readBool(Effects, QStringLiteral("Tempo"), d.tempo);
    s.speed = file.readBool(Effects, QStringLiteral("Speed"), d.speed);
    // The bit rate is kept as its text, the two qualities as list positions, so reordering a
    // quality list changes what a stored number selects.
    s.mp3BitRate = file.readString(SaveParameters, QStringLiteral("MP3_BitRate"), d.mp3BitRate);
    s.mp3Quality = file.readInteger(SaveParameters, QStringLiteral("MP3_Quality"), d.mp3Quality);
    s.oggQuality = file.readInteger(SaveParameters, QStringLiteral("OGG_Quality"), d.oggQuality);
    s.skipRecorded = file.readBool(Session, QStringLiteral("SkipRecorded"), d.skipRecorded);
    return s;
}

void Settings::writeTo(IniFile &file) const
{
    file.writeString(Utilities, QStringLiteral("SOX"), soxPath);
    file.writeInteger(Format, QStringLiteral("Bits"), bits);
    file.writeInteger(Format, QStringLiteral("Channels"), channels);
    file.writeInteger(Format, QStringLiteral("Frequency"), frequency);
    file.writeBool(Improvements, QStringLiteral("RemoveNoise"), removeNoise);
    file.writeBool(Improvements, QStringLiteral("DeleteSilence"), deleteSilence);
    file.writeBool(Improvements, QStringLiteral("Normalize"), normalize);
    // The flags come before the values here and after them in ReadFrom; the difference does not
    // matter, since each lookup goes by section and key.
    file.writeBool(Effects, QStringLiteral("Pitch"), pitch);
    file.writeBool(Effects, QStringLiteral("Tempo"), tempo);
    file.writeBool(Effects, QStringLiteral("Speed"), speed);
    file.writeString(Effects, QStringLiteral("PitchValue"), pitchValue);
    file.writeString(Effects, QStringLiteral("TempoValue"), tempoValue);
    file.writeString(Effects, QStringLiteral("SpeedValue"), speedValue);
    file.writeString(SaveParameters, QStringLiteral("MP3_BitRate"), mp3BitRate);
    file.writeInteger(SaveParameters, QStringLiteral("MP3_Quality"), mp3Quality);
    file.writeInteger(SaveParameters, QStringLiteral("OGG_Quality"), oggQuality);
    file.writeBool(Session, QStringLiteral("SkipRecorded"), skipRecorded);
}
