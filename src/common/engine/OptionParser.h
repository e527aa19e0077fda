#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// The one option parser of the program's command lines: "--name VALUE",
// "--name=VALUE", flags "--name", "-h" or "--help", and "--" after which every
// word is a plain argument. A lone "-" (standard input) and negative numbers
// are plain arguments too.
class OptionParser
{
public:
    // Option names without their leading dashes.
    OptionParser(QStringList valueOptions, QStringList flags = {});

    struct Option {
        QString name;
        QString value; // empty for a flag
    };
    struct Parsed {
        QList<Option> options; // in the order given
        QStringList arguments; // the words that are no options
        bool help = false;
        QString error; // for the user, in Russian; empty when all is understood

        bool has(const QString &name) const;
        QString value(const QString &name) const; // the last one given
    };

    Parsed parse(const QStringList &words) const;

private:
    QStringList m_valueOptions;
    QStringList m_flags;
};

} // namespace lexivo
