#include "SampleTexts.h"
#include "TextCommand.h"
#include "TextCommandLine.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

using namespace lexivo;

// Every "lexivo text" command on three inputs gives exactly the bytes kept in
// tests/text/golden: standard output, standard error and the exit status of
// each run, one plain file per input and command. The inputs are made from
// fixed seeds and kept there too, so that a changed generator is not mistaken
// for a changed command. LEXIVO_UPDATE_GOLDEN=1 writes the files anew from
// the commands as they are; a difference otherwise fails with a unified diff.
namespace
{

const char *const Inputs[] = {"list", "prose", "syllables"};

QByteArray Input(const QString &name)
{
    static QMap<QString, QByteArray> inputs;
    if (!inputs.contains(name)) {
        if (name == QLatin1String("list")) {
            inputs.insert(name, SampleTexts::WordList(1500));
        } else if (name == QLatin1String("prose")) {
            inputs.insert(name, SampleTexts::Prose(20000));
        } else {
            QFile file(qEnvironmentVariable("LEXIVO_SOURCE_DIR") +
                       QStringLiteral("/resources/syllables.txt"));
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read the built-in syllable list");
            inputs.insert(name, file.readAll());
        }
    }
    return inputs.value(name);
}

QStringList Arguments(const QString &command)
{
    if (command == QLatin1String("replace-o"))
        return {"replace", "--find", "о", "--with", "оо"};
    if (command == QLatin1String("replace-word"))
        return {"replace", "--find", "при", "--with", "", "--whole-word"};
    if (command == QLatin1String("replace-case"))
        return {"replace", "--find", "Ма", "--with", "X\nY", "--match-case"};
    return {command};
}

QByteArray Run(const QStringList &arguments, const QByteArray &input)
{
    QByteArray inBytes = input;
    QByteArray outBytes;
    QByteArray errBytes;
    QBuffer in(&inBytes);
    QBuffer out(&outBytes);
    QBuffer err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = RunTextCommandLine(arguments, in, out, err);
    return outBytes + "\n--error--\n" + errBytes + "\n--status--\n" + QByteArray::number(status) +
           "\n";
}

QString GoldenPath(const QString &input, const QString &command)
{
    return qEnvironmentVariable("LEXIVO_SOURCE_DIR") +
           QStringLiteral("/tests/text/golden/%1/%2.txt").arg(input, command);
}

bool Updating()
{
    return qEnvironmentVariableIntValue("LEXIVO_UPDATE_GOLDEN") == 1;
}

// The first lines of `diff -u` between the kept file and what the command gave.
QString Difference(const QString &goldenPath, const QByteArray &actual)
{
    QTemporaryFile file;
    if (!file.open() || file.write(actual) != actual.size() || !file.flush())
        return QStringLiteral("(cannot write the output to compare)");
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), goldenPath, file.fileName()});
    diff.waitForFinished();
    const QStringList lines = QString::fromUtf8(diff.readAllStandardOutput()).split(u'\n');
    return lines.mid(0, 40).join(u'\n');
}

} // namespace

class TestTextRegression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameOutput_data();
    void sameOutput();
};

void TestTextRegression::sameOutput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("command");
    for (const char *input : Inputs) {
        QTest::addRow("%s input", input) << QString::fromLatin1(input) << QStringLiteral("input");
        for (const QString &command : TextCommandNames())
            QTest::addRow("%s %s", input, qPrintable(command))
                << QString::fromLatin1(input) << command;
        // "replace" is no text command of its own: three ways to call it.
        for (const char *variant : {"replace-o", "replace-word", "replace-case"})
            QTest::addRow("%s %s", input, variant)
                << QString::fromLatin1(input) << QString::fromLatin1(variant);
    }
}

void TestTextRegression::sameOutput()
{
    QFETCH(QString, input);
    QFETCH(QString, command);
    const QByteArray bytes = Input(input);
    const QByteArray actual =
        command == QLatin1String("input") ? bytes : Run(Arguments(command), bytes);
    const QString path = GoldenPath(input, command);
    if (Updating()) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(actual) == actual.size() &&
                     file.flush(),
                 qPrintable(path));
        return;
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly),
             qPrintable(path + QStringLiteral(": missing; LEXIVO_UPDATE_GOLDEN=1 writes it")));
    if (file.readAll() != actual)
        QFAIL(qPrintable(path + QStringLiteral(" differs:\n") + Difference(path, actual)));
}

QTEST_GUILESS_MAIN(TestTextRegression)
#include "tst_textregression.moc"
