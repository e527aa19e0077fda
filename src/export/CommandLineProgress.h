#pragma once

#include <QIODevice>
#include <QString>

// Progress of a command-line export on standard error: a bar redrawn in place
// on a terminal, a line per change otherwise.
class CommandLineProgress
{
public:
    CommandLineProgress(QIODevice &err, bool isTerminal) : m_err(err), m_terminal(isTerminal) {}
    ~CommandLineProgress() { done(); }
    CommandLineProgress(const CommandLineProgress &) = delete;
    CommandLineProgress &operator=(const CommandLineProgress &) = delete;

    void show(const QString &caption, int position, int maximum);
    // Ends a bar's line, so that what follows starts on its own line.
    void done();

private:
    QIODevice &m_err;
    bool m_terminal;
    bool m_barOpen = false;
    QString m_last;
};
