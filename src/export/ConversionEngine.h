#pragma once

#include "AudioFormat.h"
#include "BatchReport.h"
#include "CodecParameters.h"
#include "OutputWords.h"
#include "SoxCommand.h"

#include <QStringList>

enum class ConversionType { Ogg, Mp3 };

// Everything one conversion step reads; a window gathers it afresh for each step.
struct ConversionSettings {
    QString soxPath;
    QString takesFolder;
    QString targetFolder;
    AudioFormat format;
    ConversionType type = ConversionType::Ogg;
    CodecParameters codec;
};

// Converts the takes of a folder to OGG or MP3, one take per step.
class ConversionEngine
{
public:
    static QString TargetPath(const QString &takeName, const ConversionSettings &settings);
    static SoxCommand Command(const QString &takeName, const ConversionSettings &settings);
    // The same for a take whose output is named `word` instead of its own word.
    static QString TargetPathOf(const QString &word, const ConversionSettings &settings);
    static SoxCommand Command(const QString &takeName, const QString &word,
                              const ConversionSettings &settings);

    void start();
    // Converts take number position(), or ends the run when none is left.
    void step(const QStringList &takeNames, const ConversionSettings &settings);

    bool isFinished() const { return m_finished; }
    int position() const { return m_position; }
    const BatchReport &report() const { return m_report; }
    // The text that ends a finished run: "Задание выполнено" only when all succeeded.
    QString finalMessage() const;

private:
    int m_position = 0;
    int m_total = 0;
    bool m_finished = false;
    BatchReport m_report;
    // Files may land on a file system that ignores case.
    OutputWords m_words{Qt::CaseInsensitive};
};
