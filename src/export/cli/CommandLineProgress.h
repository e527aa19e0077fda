#pragma once

#include <QIODevice>
#include <QString>

namespace lexivo
{

// Progress of a command-line export on standard error: on a terminal, one line
// with a bar, redrawn in place as units end; elsewhere (a pipe, a file, a log)
// nothing, so that a long list leaves only the run's summary there.
class CommandLineProgress
{
public:
    CommandLineProgress(QIODevice &err, bool isTerminal) : m_err(err), m_terminal(isTerminal) {}
    ~CommandLineProgress() { done(); }
    CommandLineProgress(const CommandLineProgress &) = delete;
    CommandLineProgress &operator=(const CommandLineProgress &) = delete;

    // Every count from the last one shown up to `position`, while the caption stays.
    void show(const QString &caption, int position, int maximum);
    // Ends a bar's line, so that what follows starts on its own line.
    void done();

private:
    void showOne(const QString &caption, int position, int maximum);

    QIODevice &m_err;
    bool m_terminal;
    bool m_barOpen = false;
    QString m_last;
    QString m_caption;
    int m_position = 0;
};

} // namespace lexivo
