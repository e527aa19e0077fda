#pragma once

#include "CodecParameters.h"
#include "DatasetNaming.h"
#include "OutputFormat.h"

#include <QString>
#include <QStringList>

namespace lexivo
{

// Everything a dataset export reads, given once at its start.
struct DatasetSettings {
    QString soxPath;
    QString takesFolder;
    QString outputFolder;
    DatasetManifest manifest = DatasetManifest::LjSpeech;
    FileType format = FileType::Wav;
    QString bits = QStringLiteral("16"); // of WAV files
    int rate = 22050;
    int channels = 1;
    QString language = DatasetNaming::DefaultLanguage();
    QString pattern = DatasetNaming::DefaultPattern();
    // Replace an output folder that already holds files.
    bool force = false;
    // With the anki manifest: also the package Anki imports whole.
    bool ankiPackage = false;
    QString deck; // empty: the takes folder's name
    CodecParameters codec;

    static const QStringList &ManifestNames(); // ljspeech, csv, anki, commons
    static const QStringList &FormatNames();   // wav, ogg, mp3
    static DatasetManifest ManifestOf(const QString &name);
    static QString NameOf(DatasetManifest manifest);
    // What each manifest's readers expect when nothing else is asked for.
    static FileType DefaultFormat(DatasetManifest manifest, const QString &pattern);
    static int DefaultRate(DatasetManifest manifest);
    static constexpr int LowestRate = 8000;
    static constexpr int HighestRate = 192000;

    // What SoX writes: lossy files in the sample size their encoder chooses.
    OutputFormat output() const;
    QString deckName() const;
    QString extension() const { return output().extension(); }
    // What is wrong with the choices themselves, or an empty text.
    QString problem() const;
};

} // namespace lexivo
