/*
 * Drives the dataset window through its widgets, found by object name, and checks both its
 * controls and the files an export leaves. Services supplies a folder of takes, an output root,
 * settings with the path to SoX, and scripted dialogs that take prepared answers and record
 * messages and questions. A test sets the fields, shows the window and clicks BitBtn2; an export
 * that starts goes on after the click returns, so the test waits for a message or for progress
 * before it reads the output. Prepared answers must be in place before the click that asks for
 * them.
 */
#include "DatasetWindow.h"
#include "FakeUserDialogs.h"
#include "ProgramSettings.h"
#include "QtUserDialogs.h"
#include "SpeakerProfileFile.h"
#include "support/FakeTakesFolder.h"
#include "support/ManifestReader.h"
#include "support/TestTakes.h"
#include "support/WindowDriving.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace lexivo;

namespace
{

// The window's services over a real folder of takes.
struct Services {
    // Makes takeCount files named "слово 0.wav", "слово 1.wav" and so on, 4410 frames each. Zero
    // is allowed and leaves the folder empty.
    explicit Services(int takeCount) : takes(takesDir.path())
    {
        settings.set(settings.soxPath, TestTakes::SoxPath());
        for (int i = 0; i < takeCount; ++i)
            TestTakes::WriteWav(takesDir.filePath(QStringLiteral("слово %1.wav").arg(i)), 4410);
        // The takes object was built before the files were written, so it has to read the folder
        // again to list them.
        takes.reread();
    }

    // Must stay above takes, which is built from its path: members are initialised in the order
    // they are declared.
    QTemporaryDir takesDir;
    // A separate root for output, so that a test can list what an export leaves beside its target.
    QTemporaryDir outRoot;
    FakeUserDialogs dialogs;
    ProgramSettings settings;
    FakeTakesFolder takes;
};

using WindowDriving::Child;

using WindowDriving::Click;
using WindowDriving::IsExporting;

using WindowDriving::WaitForMessage;

// QDir::Hidden adds hidden entries to the ordinary ones, so the filter keeps just the names that
// begin with a dot.
QStringList HiddenEntries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
        .filter(QRegularExpression("^\\."));
}

} // namespace

// Each test builds its own Services first and the window after it, so the window is destroyed
// before the objects it was given.
class TestDatasetWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void manifestSetsItsDefaults_data();
    void manifestSetsItsDefaults();
    void createsDataset();
    void writesAnkiPackage();
    void takesSeveralFolders();
    void refusesTwoFoldersOfOneSpeaker();
    void asksBeforeReplacingAFolder_data();
    void asksBeforeReplacingAFolder();
    void strayKeyOnTheQuestionKeepsTheFolder_data();
    void strayKeyOnTheQuestionKeepsTheFolder();
    void cancelLeavesNothing();
};

void TestDatasetWindow::manifestSetsItsDefaults_data()
{
    QTest::addColumn<QString>("manifest");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("formatFree");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<bool>("package");
    // The one row whose format is locked; it also lowers the rate to 22050.
    QTest::newRow("ljspeech") << "ljspeech"
                              << "wav" << false << "22050" << false << false;
    QTest::newRow("csv") << "csv"
                         << "wav" << true << "44100" << false << false;
    QTest::newRow("anki") << "anki"
                          << "mp3" << true << "44100" << false << true;
    QTest::newRow("commons") << "commons"
                             << "ogg" << true << "44100" << true << false;
}

void TestDatasetWindow::manifestSetsItsDefaults()
{
    QFETCH(QString, manifest);
    QFETCH(QString, format);
    QFETCH(bool, formatFree);
    QFETCH(QString, rate);
    QFETCH(bool, pattern);
    QFETCH(bool, package);
    Services services(0);
    DatasetWindow form(services.dialogs, services.settings, services.takes);
    // Choosing "commons" first makes the next choice a real change for the other rows: ogg and the
    // enabled pattern field have to give way to the defaults of the new manifest.
    Child<QComboBox>(form, "ComboBox1")->setCurrentText("commons");
    Child<QComboBox>(form, "ComboBox1")->setCurrentText(manifest);
    QCOMPARE(Child<QComboBox>(form, "ComboBox2")->currentText(), format);
    QCOMPARE(Child<QComboBox>(form, "ComboBox2")->isEnabled(), formatFree);
    QCOMPARE(Child<QComboBox>(form, "ComboBox5")->currentText(), rate);
    QCOMPARE(Child<QLineEdit>(form, "Edit3")->isEnabled(), pattern);
    QCOMPARE(Child<QCheckBox>(form, "AnkiPackage")->isEnabled(), package);
}

void TestDatasetWindow::createsDataset()
{
    Services services(3);
    DatasetWindow form(services.dialogs, services.settings, services.takes);
    const QString out = services.outRoot.filePath("набор");
    Child<QLineEdit>(form, "Edit1")->setText(out);
    // The manifest goes before the format. Choosing "csv" puts the format back to wav, so the
    // other order would lose the ogg.
    Child<QComboBox>(form, "ComboBox1")->setCurrentText("csv");
    Child<QComboBox>(form, "ComboBox2")->setCurrentText("ogg");
    form.show();
    Click(form, "BitBtn2");
    // The export finishes after the click has returned, so the files may be read only once the
    // message has come.
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Задание выполнено"});
    // After a successful run the window closes by itself.
    QVERIFY(!form.isVisible());
    const auto rows = ManifestReader::Rows(QDir(out).filePath("metadata.csv"), ',',
                                           ManifestReader::Quoting::Rfc4180);
    // One header row and three takes.
    QCOMPARE(rows.size(), 4);
    // The file name is put into Latin letters with the space replaced, while the text column keeps
    // the original word.
    QCOMPARE(rows.at(1).mid(0, 2), (QStringList{"slovo_0.ogg", "слово 0"}));
    QCOMPARE(rows.at(1).at(5), QStringLiteral("short")); // 0.1 s of tone
    QCOMPARE(TestTakes::Layout(QDir(out).filePath("slovo_2.ogg")).section('/', 0, 1), "44100/1");
    // The target folder did not exist, so there was nothing to ask about.
    QCOMPARE(services.dialogs.questions, QStringList());
}

void TestDatasetWindow::writesAnkiPackage()
{
    Services services(2);
    DatasetWindow form(services.dialogs, services.settings, services.takes);
    const QString out = services.outRoot.filePath("deck");
    Child<QLineEdit>(form, "Edit1")->setText(out);
    Child<QComboBox>(form, "ComboBox1")->setCurrentText("anki");
    Child<QCheckBox>(form, "AnkiPackage")->setChecked(true);
    form.show();
    Click(form, "BitBtn2");
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Задание выполнено"});
    // The package is named after the takes folder, which here has a random temporary name, so the
    // expected name is worked out from the path.
    const QString deck = QFileInfo(services.takesDir.path()).fileName();
    QCOMPARE(QDir(out).entryList({"*.apkg"}), QStringList{deck + ".apkg"});
    // The text manifest is written along with the package, not replaced by it.
    QVERIFY(QFile::exists(QDir(out).filePath("anki.txt")));
}

// Writes the raw profile text without going through any profile code. The file is closed when the
// function returns, so the whole text is on disk before the window is used.
void WriteProfile(const QString &folder, const QByteArray &text)
{
    QFile file(SpeakerProfileFile::PathIn(folder));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

void TestDatasetWindow::takesSeveralFolders()
{
    Services services(2);
    QTemporaryDir second, third;
    TestTakes::WriteWav(second.filePath(QStringLiteral("ёж.wav")), 44100);
    TestTakes::WriteWav(second.filePath(QStringLiteral("мама.wav")), 44100);
    WriteProfile(second.path(), "id=bob\n");
    DatasetWindow form(services.dialogs, services.settings, services.takes);
    const QString out = services.outRoot.filePath("voices");
    Child<QLineEdit>(form, "Edit1")->setText(out);
    Child<QComboBox>(form, "ComboBox1")->setCurrentText("piper");
    form.show();
    // One answer for each of the three clicks below. The third repeats the first.
    services.dialogs.folderAnswers << second.path() << third.path() << second.path();
    Click(form, "AddTakesFolder");
    Click(form, "AddTakesFolder");
    Click(form, "AddTakesFolder"); // a folder already listed is not listed twice
    auto *folders = Child<QListWidget>(form, "TakesFolders");
    // The folder from Services is listed from the start; with second and third that makes three.
    QCOMPARE(folders->count(), 3);
    // Row 2 is the third folder, which holds no takes. Removing it leaves the two that do.
    folders->setCurrentRow(2);
    Click(form, "RemoveTakesFolder");
    QCOMPARE(folders->count(), 2);
    QCOMPARE(folders->item(0)->text(), QDir::cleanPath(services.takesDir.path()));
    QCOMPARE(folders->item(1)->text(), QDir::cleanPath(second.path()));

    Click(form, "BitBtn2");
    QVERIFY(WaitForMessage(services.dialogs));
    // Told, not refused: the first folder's takes are shorter than the trainer likes.
    QVERIFY2(services.dialogs.messages.first().startsWith(QStringLiteral("Задание выполнено")),
             qPrintable(services.dialogs.messages.first()));
    const auto rows = ManifestReader::Rows(QDir(out).filePath("metadata.csv"), '|',
                                           ManifestReader::Quoting::None);
    // This manifest has no header row, so two takes from each of two folders give exactly four.
    QCOMPARE(rows.size(), 4);
    QStringList speakers;
    for (const QStringList &row : rows) {
        QCOMPARE(row.size(), 3);
        speakers << row.at(1);
    }
    // The first folder has no profile and a random name, so only the id written for the second one
    // can be checked.
    QCOMPARE(speakers.count("bob"), 2);
}

void TestDatasetWindow::refusesTwoFoldersOfOneSpeaker()
{
    Services services(1);
    QTemporaryDir second;
    TestTakes::WriteWav(second.filePath(QStringLiteral("ёж.wav")), 44100);
    // The two ids differ only in case, which is enough for the window to treat them as one
    // speaker.
    WriteProfile(services.takesDir.path(), "id=vera\n");
    WriteProfile(second.path(), "id=Vera\n");
    DatasetWindow form(services.dialogs, services.settings, services.takes);
    const QString out = services.outRoot.filePath("voices");
    Child<QLineEdit>(form, "Edit1")->setText(out);
    form.show();
    services.dialogs.folderAnswers << second.path();
    Click(form, "AddTakesFolder");
    Click(form, "BitBtn2");
    // The refusal comes within the click itself, so there is nothing to wait for.
    QCOMPARE(services.dialogs.messages.size(), 1);
    QVERIFY2(services.dialogs.messages.first().contains(QStringLiteral("называют одного диктора")),
             qPrintable(services.dialogs.messages.first()));
    QVERIFY(!IsExporting(form));
    QVERIFY(!QFileInfo::exists(out));
}

void TestDatasetWindow::asksBeforeReplacingAFolder_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    // The answer is the index of the button: 0 is "Отмена", 1 is "Заменить", and -1 stands for a
    // box closed without a choice.
    QTest::newRow("replace") << 1 << true;
    QTest::newRow("cancel") << 0 << false;
    QTest::newRow("closed") << -1 << false;
}

void TestDatasetWindow::asksBeforeReplacingAFolder()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    Services services(2);
    const QString out = services.outRoot.filePath("full");
    QDir().mkpath(out);
    // The folder needs something in it: this file gives the window a reason to ask, and its fate
    // shows whether the folder was replaced.
    QFile old(QDir(out).filePath("old.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    DatasetWindow form(services.dialogs, services.settings, services.takes);
    Child<QLineEdit>(form, "Edit1")->setText(out);
    // Set before the click, because the question is asked while the click is being handled.
    services.dialogs.choiceAnswers << answer;
    form.show();
    Click(form, "BitBtn2");
    QCOMPARE(services.dialogs.questions.size(), 1);
    QVERIFY(services.dialogs.questions.first().contains(out));
    // The first button is the default one.
    QCOMPARE(services.dialogs.questionButtons.first(),
             (QStringList{QStringLiteral("Отмена"), QStringLiteral("Заменить")}));
    // Only a confirmed replacement starts an export that ends with a message; waiting in the other
    // cases would run into the timeout.
    if (replaced)
        QVERIFY(WaitForMessage(services.dialogs));
    QVERIFY(!IsExporting(form));
    // exists() looks at the disk again, although the file object was opened and closed earlier.
    QCOMPARE(old.exists(), !replaced);
    QCOMPARE(QFile::exists(QDir(out).filePath("metadata.csv")), replaced);
}

void TestDatasetWindow::strayKeyOnTheQuestionKeepsTheFolder_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void TestDatasetWindow::strayKeyOnTheQuestionKeepsTheFolder()
{
    QFETCH(int, key);
    Services services(2);
    const QString out = services.outRoot.filePath("full");
    QDir().mkpath(out);
    QFile old(QDir(out).filePath("old.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    // Real dialogs this time, because the test is about how an actual message box answers keys.
    QtUserDialogs dialogs;
    DatasetWindow form(dialogs, services.settings, services.takes);
    Child<QLineEdit>(form, "Edit1")->setText(out);
    form.show();
    QString question;
    QString defaultButton;
    bool keptOpen = false;
    // Looks again on each turn of the event loop until the box's own loop runs.
    std::function<void()> answer = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // Refers to itself by reference, which holds because the function object lives until
            // the test returns. With the window as context the call is dropped if the window has
            // gone.
            QTimer::singleShot(0, &form, answer);
            return;
        }
        // The text and the default button are read before the key is sent, while the box is still
        // open.
        question = box->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key(key));
        // A box the key left open is closed here, so that the test fails instead of hanging.
        keptOpen = box->isVisible();
        if (keptOpen)
            box->done(QDialog::Rejected);
    };
    // Must be scheduled before the click, which does not return until the box has been closed.
    QTimer::singleShot(0, &form, answer);
    Click(form, "BitBtn2");
    // If no box ever appeared, the question stays empty and this check fails.
    QVERIFY2(question.contains(out), qPrintable(question));
    QCOMPARE(defaultButton, QStringLiteral("Отмена"));
    QVERIFY(!keptOpen);
    QVERIFY(!IsExporting(form));
    QVERIFY(old.exists());
    QVERIFY(!QFile::exists(QDir(out).filePath("metadata.csv")));
}

void TestDatasetWindow::cancelLeavesNothing()
{
    // Forty takes give the run enough work to be still going when it is cancelled.
    Services services(40);
    DatasetWindow form(services.dialogs, services.settings, services.takes);
    const QString out = services.outRoot.filePath("dataset");
    Child<QLineEdit>(form, "Edit1")->setText(out);
    form.show();
    Click(form, "BitBtn2");
    auto *bar = Child<QProgressBar>(form, "ProgressBar1");
    QSignalSpy progress(bar, &QProgressBar::valueChanged);
    // A single change may bring the bar only to 1, so it is read again after each signal. A run
    // that stalls fails after ten seconds.
    while (bar->value() < 2)
        QVERIFY(progress.wait(10000));
    // While the run lasts, its work folder lies under a dotted name beside the target; this proves
    // there is something to clean up.
    QVERIFY(!HiddenEntries(services.outRoot.path()).isEmpty());
    // What the run was started with stays on show, locked, while it runs.
    QWidget *const choices[] = {
        Child<QLineEdit>(form, "Edit1"), Child<QComboBox>(form, "ComboBox1"),
        Child<QComboBox>(form, "ComboBox5"), Child<QListWidget>(form, "TakesFolders"),
        Child<QPushButton>(form, "AddTakesFolder")};
    for (QWidget *choice : choices)
        QVERIFY2(!choice->isEnabled(), qPrintable(choice->objectName()));
    Click(form, "BitBtn3");
    // The window is free again as soon as the click returns, even if processes are still ending.
    QVERIFY(!IsExporting(form));
    for (QWidget *choice : choices)
        QVERIFY2(choice->isEnabled(), qPrintable(choice->objectName()));
    // A field that its manifest does not use stays off.
    QVERIFY(!Child<QLineEdit>(form, "Edit2")->isEnabled());
    QVERIFY(!QFileInfo::exists(out));
    // SoX processes being stopped may still touch the work folder; it goes once they are gone.
    QTRY_COMPARE(HiddenEntries(services.outRoot.path()), QStringList());
    // Cancelling is not reported: neither success nor an error is told.
    QVERIFY(services.dialogs.messages.isEmpty());
    Click(form, "BitBtn4");
    QVERIFY(!form.isVisible());
}

// Widgets need a full QApplication, so this uses QTEST_MAIN and not the variant without a GUI.
QTEST_MAIN(TestDatasetWindow)
#include "tst_DatasetWindow.moc"
