/*
 * Checks that the logging categories for SoX runs, history moves and recoveries stay silent by
 * default and speak once a filter rule enables them. ActionOf() gives each category an action that
 * makes it log, and Record() collects the messages in the global Logged. The test runs the action
 * first without a rule, then with one, each time in a fresh folder, and cleanup() resets the
 * global state between rows.
 */
#include "ExternalCommand.h"
#include "ProcessRunner.h"
#include "StagedLeftovers.h"
#include "TakeHistory.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace lexivo;

namespace
{

// The messages logged while a recorder is installed: "category: text".
QStringList Logged;

// Qt takes a plain function pointer as message handler, which can carry no state; hence the global
// list.
void Record(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    Logged << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What each category logs: the action that makes it speak.
std::function<void(const QString &)> ActionOf(const QString &category)
{
    if (category == QLatin1String("lexivo.audio"))
        return [](const QString &folder) {
            RunAndWait(ExternalCommand(QStringLiteral("sox")).word(QStringLiteral("--version")),
                       folder);
        };
    if (category == QLatin1String("lexivo.history"))
        return [](const QString &folder) {
            TakeHistory history(folder);
            // There must be an earlier take, so that storing the later one has something to move
            // into the history.
            QVERIFY(WriteFile(QDir(folder).filePath("кот.wav"), "earlier"));
            QVERIFY(WriteFile(QDir(folder).filePath("new.wav"), "later"));
            QString id;
            QString error;
            QVERIFY2(history.store("кот", QDir(folder).filePath("new.wav"), folder, &id, &error),
                     qPrintable(error));
        };
    // Reached for each category not named above, which in the rows below is only lexivo.recovery.
    return [](const QString &folder) {
        // Staged by a process that cannot exist, hence dead.
        QVERIFY(WriteFile(QDir(folder).filePath(".a.lexivo-999999999-0.wav"), "staged"));
        StagedLeftovers::ClearIn(folder);
    };
}

} // namespace

// The program's log: silent by default, and each category speaks once it is
// switched on by a rule, as QT_LOGGING_RULES does.
class TestLogCategories : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void categorySpeaksOnlyWhenSwitchedOn_data();
    void categorySpeaksOnlyWhenSwitchedOn();
};

void TestLogCategories::cleanup()
{
    // Runs after failed rows too, so a handler or rule left by one row cannot reach the next.
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
    Logged.clear();
}

void TestLogCategories::categorySpeaksOnlyWhenSwitchedOn_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("expected");
    QTest::newRow("SoX runs") << "lexivo.audio"
                              << "--version";
    QTest::newRow("history moves") << "lexivo.history"
                                   << "the take of кот";
    QTest::newRow("recoveries") << "lexivo.recovery"
                                << ".a.lexivo-999999999-0.wav";
}

void TestLogCategories::categorySpeaksOnlyWhenSwitchedOn()
{
    QFETCH(QString, category);
    QFETCH(QString, expected);
    const auto action = ActionOf(category);
    qInstallMessageHandler(&Record);

    QTemporaryDir quiet;
    action(quiet.path());
    // A failed check inside the action leaves only the action, not this function.
    QVERIFY2(Logged.isEmpty(), qPrintable(Logged.join('\n')));

    QLoggingCategory::setFilterRules(category + QStringLiteral(".info=true"));
    // A new folder, because the first run has already changed the other one.
    QTemporaryDir spoken;
    action(spoken.path());
    QVERIFY2(!Logged.isEmpty(), "nothing logged");
    // The rule names one category, so a line from another means it speaks without being enabled.
    for (const QString &line : std::as_const(Logged))
        QVERIFY2(line.startsWith(category + QStringLiteral(": ")), qPrintable(line));
    QVERIFY2(Logged.join('\n').contains(expected), qPrintable(Logged.join('\n')));
}

QTEST_GUILESS_MAIN(TestLogCategories)
#include "tst_logcategories.moc"
