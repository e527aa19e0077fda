/*
 * Checks the speaker window from outside: each test builds a fresh Program, drives the real
 * widgets by object name and then looks at the profile file, the status bar and the messages
 * caught by the fake dialogs. The profile passes both ways, from the fields to the file on saving
 * and from the file to the fields on showing. The failure tests check that a refused or failed
 * save leaves the window open, and that a file which cannot be read is not overwritten.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "ProgramWindows.h"
#include "RecordingsPanel.h"
#include "SpeakerProfileFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace lexivo;

namespace
{

// The program's windows over a takes folder of the test's own.
struct Program {
    // Settings and takes live in separate temporary folders, so a settings file never turns up
    // among the takes. Both must be declared before the members built from their paths.
    QTemporaryDir home;
    QTemporaryDir root;
    // The folder name has Cyrillic letters and a space, and the status bar tests expect exactly
    // this name in front of the speaker.
    QString takes = root.filePath(QStringLiteral("Записи Алёны"));
    FakeUserDialogs dialogs;
    FakeSoundCapture capture;
    FakeSoundPlayback playback;
    FakeSoundCapture noiseCapture;
    ProgramSettings settings{home.path()};
    // Declared last, so the windows are destroyed first, while the fakes and settings handed to
    // them still exist.
    std::unique_ptr<ProgramWindows> windows;

    Program()
    {
        // QTemporaryDir creates only the root; the takes folder inside it has to exist before the
        // windows are built over it.
        QDir().mkpath(takes);
        windows = std::make_unique<ProgramWindows>(dialogs, settings, capture, playback,
                                                   noiseCapture, takes);
    }
    template <typename T> T *child(const char *name) const
    {
        return windows->speaker.findChild<T *>(QLatin1String(name));
    }
    // The label belongs to the main window's status bar, so child(), which searches the speaker
    // window, would not find it.
    QLabel *status() const
    {
        return windows->mainWindow.statusBar()->findChild<QLabel *>("SpeakerStatus");
    }
};

// The file closes when the helper returns, so the bytes are flushed before the program reads them.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing file reads as empty, so compare the result with non-empty bytes when the file's
// survival matters.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSpeakerWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsMenuOpensIt();
    void savesTheProfileAndTheStatusBarNamesTheSpeaker();
    void showsTheStoredProfile();
    void refusesBadFields_data();
    void refusesBadFields();
    void leavesAnUnreadableFileAlone();
    void reportsAFailedWrite();
};

void TestSpeakerWindow::settingsMenuOpensIt()
{
    Program program;
    QAction *open = nullptr;
    // Menus are found by their visible text, so renaming either caption breaks this test. Only the
    // matching entry has its menu() followed.
    for (QAction *menu : program.windows->mainWindow.menuBar()->actions())
        if (menu->text() == QStringLiteral("&Настройки"))
            for (QAction *action : menu->menu()->actions())
                if (action->text() == QStringLiteral("Диктор"))
                    open = action;
    QVERIFY(open);
    bool shown = false;
    // Queued before the trigger because trigger() does not return while the window is open: the
    // timer fires in the window's own event loop, notes that it is visible and closes it. Without
    // the reject() the test would hang there.
    QTimer::singleShot(0, &program.windows->speaker, [&] {
        shown = program.windows->speaker.isVisible();
        program.windows->speaker.reject();
    });
    open->trigger();
    QVERIFY(shown);
    // A folder without a profile shows nothing about a speaker.
    QVERIFY(program.status()->text().isEmpty());
    // isVisibleTo() tells whether the label itself is hidden even if the main window is not on
    // screen, when isVisible() would be false regardless.
    QVERIFY(!program.status()->isVisibleTo(&program.windows->mainWindow));
}

void TestSpeakerWindow::savesTheProfileAndTheStatusBarNamesTheSpeaker()
{
    Program program;
    SpeakerWindow &window = program.windows->speaker;
    window.show();
    // With no profile stored, the window offers these two defaults; the language is left as it is
    // and reaches the saved file as "ru".
    QCOMPARE(program.child<QComboBox>("SpeakerLanguage")->currentText(), QStringLiteral("ru"));
    QCOMPARE(program.child<QComboBox>("SpeakerLicence")->currentText(),
             QStringLiteral("CC BY-SA 4.0"));
    program.child<QLineEdit>("SpeakerName")->setText(QStringLiteral("Щёкина Алёна"));
    // The suggested id is the name in Latin letters: "Щ" gives "Shch", "ё" gives "e" and the space
    // an underscore. It is only a placeholder, so the id field stays empty and the file below has
    // "id=" with nothing after it.
    QCOMPARE(program.child<QLineEdit>("SpeakerId")->placeholderText(),
             QStringLiteral("Shchekina_Alena"));
    program.child<QComboBox>("SpeakerGender")->setCurrentText(QStringLiteral("женский"));
    program.child<QComboBox>("SpeakerAge")->setCurrentText(QStringLiteral("30–49"));
    program.child<QLineEdit>("SpeakerRegion")->setText(QStringLiteral("Вологда"));
    program.child<QComboBox>("SpeakerLicence")->setCurrentText(QStringLiteral("CC0 1.0"));
    program.child<QPushButton>("SpeakerSave")->click();

    // Comparing with an empty list, rather than testing isEmpty(), makes a failure print the
    // message that appeared.
    QCOMPARE(program.dialogs.messages, QStringList());
    QVERIFY(!window.isVisible());
    const SpeakerProfileFile::Loaded loaded = SpeakerProfileFile::Read(program.takes);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    // The file holds codes, not captions: "женский" becomes "female", and "30–49" with its en dash
    // becomes "30-49" with a plain hyphen. The order of the lines is checked too.
    QCOMPARE(QString::fromUtf8(loaded.profile->text()),
             QStringLiteral("name=Щёкина Алёна\nid=\nlanguage=ru\ngender=female\nage=30-49\n"
                            "region=Вологда\nlicence=CC0 1.0\n"));
    QCOMPARE(program.status()->text(), QStringLiteral("Записи Алёны: диктор Щёкина Алёна"));
}

void TestSpeakerWindow::showsTheStoredProfile()
{
    Program program;
    // The windows already exist when the file is written, so the fields can match only if the
    // profile is read later than construction. The gender shows the reverse mapping, "male" to
    // "мужской".
    WriteFile(SpeakerProfileFile::PathIn(program.takes),
              "name=Борис\nid=bob\nlanguage=uk\ngender=male\nage=65+\nregion=Київ\n"
              "licence=Своя лицензия\n");
    program.windows->speaker.show();
    QCOMPARE(program.child<QLineEdit>("SpeakerName")->text(), QStringLiteral("Борис"));
    QCOMPARE(program.child<QLineEdit>("SpeakerId")->text(), QStringLiteral("bob"));
    QCOMPARE(program.child<QComboBox>("SpeakerLanguage")->currentText(), QStringLiteral("uk"));
    QCOMPARE(program.child<QComboBox>("SpeakerGender")->currentText(), QStringLiteral("мужской"));
    QCOMPARE(program.child<QComboBox>("SpeakerAge")->currentText(), QStringLiteral("65+"));
    QCOMPARE(program.child<QLineEdit>("SpeakerRegion")->text(), QStringLiteral("Київ"));
    QCOMPARE(program.child<QComboBox>("SpeakerLicence")->currentText(),
             QStringLiteral("Своя лицензия"));
}

// Each row spoils one field and leaves the others as the window opened them. The licence row types
// a single space, so a blank licence must count as an empty one.
void TestSpeakerWindow::refusesBadFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("Cyrillic id") << "SpeakerId" << QStringLiteral("Алёна")
                                 << QStringLiteral("недопустимый id \"Алёна\"");
    QTest::newRow("language") << "SpeakerLanguage"
                              << "russian" << QStringLiteral("недопустимый язык \"russian\"");
    QTest::newRow("no licence") << "SpeakerLicence"
                                << " " << QStringLiteral("лицензия не может быть пустой");
}

void TestSpeakerWindow::refusesBadFields()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Program program;
    program.windows->speaker.show();
    // Fetched as a plain QWidget because the rows name both line edits and combo boxes; the cast
    // below picks the right setter. A combo box has to be editable for setCurrentText() to take a
    // value outside its list, such as "russian".
    QWidget *control = program.child<QWidget>(qPrintable(field));
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(value);
    else
        qobject_cast<QComboBox *>(control)->setCurrentText(value);
    program.child<QPushButton>("SpeakerSave")->click();
    QCOMPARE(program.dialogs.messages.size(), 1);
    QVERIFY2(program.dialogs.messages.first().contains(message),
             qPrintable(program.dialogs.messages.first()));
    // A refusal keeps the window open for correction and must not leave even a partial file
    // behind.
    QVERIFY(program.windows->speaker.isVisible());
    QVERIFY(!QFile::exists(SpeakerProfileFile::PathIn(program.takes)));
}

// A hand edit the profile cannot hold is shown, and saving is off: what was
// typed into the file stays.
void TestSpeakerWindow::leavesAnUnreadableFileAlone()
{
    Program program;
    const QByteArray edited = "name=Вера\ngender=yes\n";
    WriteFile(SpeakerProfileFile::PathIn(program.takes), edited);
    // The file appeared after the windows were built, so the panel has to look at the folder again
    // before the status bar can report it.
    Parts(program.windows->mainWindow).recordingsPanel->reread();
    QCOMPARE(program.status()->text(), QStringLiteral("Записи Алёны: файл диктора не прочитан"));
    program.windows->speaker.show();
    QVERIFY(!program.child<QPushButton>("SpeakerSave")->isEnabled());
    QVERIFY2(program.child<QLabel>("SpeakerFolder")
                 ->text()
                 .contains(QStringLiteral("строка 2: недопустимый пол \"yes\"")),
             qPrintable(program.child<QLabel>("SpeakerFolder")->text()));
    // click() on a disabled button does nothing, so the bytes must still equal the hand edit.
    program.child<QPushButton>("SpeakerSave")->click();
    QCOMPARE(ReadFile(SpeakerProfileFile::PathIn(program.takes)), edited);
}

void TestSpeakerWindow::reportsAFailedWrite()
{
    Program program;
    program.windows->speaker.show();
    // The folder goes only after the window is open, so opening succeeds and the write alone
    // fails.
    QVERIFY(QDir(program.takes).removeRecursively());
    program.child<QLineEdit>("SpeakerName")->setText(QStringLiteral("Алёна"));
    program.child<QPushButton>("SpeakerSave")->click();
    QCOMPARE(program.dialogs.messages.size(), 1);
    QVERIFY2(
        program.dialogs.messages.first().startsWith(QStringLiteral("Файл диктора не записан.")) &&
            program.dialogs.messages.first().contains(SpeakerProfileFile::PathIn(program.takes)),
        qPrintable(program.dialogs.messages.first()));
    // The window stays open after a failed write, as it does after a refused field.
    QVERIFY(program.windows->speaker.isVisible());
}

// The test class has Q_OBJECT inside a .cpp file, so its moc output must be included after the
// class for the slots to be found and run.
QTEST_MAIN(TestSpeakerWindow)
#include "tst_speakerwindow.moc"
