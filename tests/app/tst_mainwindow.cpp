/*
 * Drives the main window with fake dialogs, sound capture and playback, and checks what the user
 * would see: lists, fields, status texts, menus and the files left on disk. Every test builds a
 * Fixture, whose two temporary folders hold the settings file and the takes. Calling start() again
 * on the same fixture stands for a restart, since the folders live on while settings and window
 * are rebuilt. Answers to dialogs are queued before the step that asks for them, and the modal
 * editor is driven from a zero timer set before it opens.
 */
#include "CodecParametersWindow.h"
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "HelpMenu.h"
#include "ListEditorWindow.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "RecordingSettingsStrip.h"
#include "RecordingsPanel.h"
#include "SignalFiles.h"
#include "SmallDisk.h"
#include "TestSox.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace lexivo;

namespace
{

// Everything a MainWindow is built on, with real settings and folders but fake dialogs, capture
// and playback. Members are destroyed in reverse order, so the window goes first, then the
// settings, then the fakes and the folders.
struct Fixture {
    QTemporaryDir home;
    QTemporaryDir takes;
    FakeUserDialogs dialogs;
    FakeSoundCapture capture;
    FakeSoundPlayback player;
    std::unique_ptr<ProgramSettings> settings;
    std::unique_ptr<MainWindow> window;

    Fixture() { start(); }

    // A start of the program: settings and window afresh.
    void start()
    {
        // The old window was built on the old settings object. Assigning new settings first would
        // destroy that object while the window still stood, so the window goes first. The folders
        // stay, and with them Lexivo.ini and the takes.
        window.reset();
        settings = std::make_unique<ProgramSettings>(home.path());
        window = std::make_unique<MainWindow>(dialogs, *settings, capture, player, takes.path());
    }
    QString iniPath() const { return home.filePath(QStringLiteral("Lexivo.ini")); }
    // Replaces the whole file, so keys written by an earlier close or call are gone. QVERIFY
    // returns from this helper alone: the failure is recorded, but the calling test goes on to its
    // next line.
    void writeIni(const QByteArray &content) const
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Makes an empty file, which is enough where a take is counted or looked up by its name. Tests
    // that draw or play a take write a real WAV file instead.
    void touch(const QString &name) const
    {
        QFile file(takes.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The recording settings' controls, by the names a style sheet or a test knows.
    template <typename T> T *control(const QString &name) const
    {
        // Names such as ComboBox1 occur in the codec parameters window too, so a name identifies a
        // control only together with the place searched.
        T *found = Parts(window).settingsStrip->findChild<T *>(name);
        // Aborting here lets callers use the pointer unchecked; a null would crash later with no
        // hint of the name.
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QComboBox *list(const QString &name) const { return control<QComboBox>(name); }
    QCheckBox *check(const QString &name) const { return control<QCheckBox>(name); }
    QSlider *track(const QString &name) const { return control<QSlider>(name); }
    QLineEdit *field(const QString &name) const { return control<QLineEdit>(name); }
};

QStringList Items(const QListView *list)
{
    QStringList items;
    for (int row = 0; row < RowCount(list); ++row)
        items.append(WordAt(list, row));
    return items;
}

// Writes each 16-bit unit as two bytes, without a byte order mark; a caller that wants one puts it
// in front. The letter м, U+043C, becomes 3C 04 in little-endian and 04 3C in big-endian order.
QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

// Private slots run as tests in the order declared here. A slot whose name ends in _data fills a
// table, and the slot of the same name without the ending then runs once for each row.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. It undoes the C locale set by rows with comma =
    // false, so a test that sets no locale expects the decimal comma.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void startsWithBuiltInList();
    void settingsReadWaitsOneSecondAndSkipsMissingFile();
    void readIni_data();
    void readIni();
    void badTempoTextIsReportedAndRestIsRead();
    void effectValuesReadAcrossLocales_data();
    void effectValuesReadAcrossLocales();
    void badFactorIsReportedOnceWhenTheFieldIsLeft_data();
    void badFactorIsReportedOnceWhenTheFieldIsLeft();
    void effectFieldShowsAppliedValue_data();
    void effectFieldShowsAppliedValue();
    void recordFinishesEffectField();
    void effectFieldMovesTrackBar_data();
    void effectFieldMovesTrackBar();
    void trackBarWritesField_data();
    void trackBarWritesField();
    void defaultsLeaveEffectsUnticked();
    void settingsSurviveARestart();
    void exitKeepsSettingsAndList();
    void changedListGivesTheBuiltInList_data();
    void changedListGivesTheBuiltInList();
    void editedListComesBack();
    void takesFolderComesBackWithTheList_data();
    void takesFolderComesBackWithTheList();
    void choosingARecordedWordDrawsItsTake();
    void newsIsClearedWhenItNoLongerHolds();
    void closeWhenTheSettingsCannotBeWritten_data();
    void closeWhenTheSettingsCannotBeWritten();
    void fullDiskKeepsTheOldSettings();
    void back_data();
    void back();
    void advance_data();
    void advance();
    void clearList();
    void fontSize();
    void openList_data();
    void openList();
    void openListRemembersEncodingAndKeepsListOnError();
    void folderPanelCountsAndDeletes();
    void deleteAllStopsPlaybackFirst();
    void folderChangeMovesRecordDir();
    void emptySoxPathTakesSoxFromPath();
    void clickOnTakeDrawsAndPlaysIt();
    void f3PlaysTheWordsTake();
    void menus_data();
    void menus();
    void helpOpensInItsOwnWindow();
    void missingHelpIsReported();
    void codecSettingsSurviveARestart();
    void editListRoundTrip_data();
    void editListRoundTrip();
};

// Checks the window as its constructor leaves it: no event loop has run yet, so the settings timer
// cannot have fired.
void TestMainWindow::startsWithBuiltInList()
{
    Fixture f;
    MainWindow &w = *f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Lexivo"));
    QCOMPARE(RowCount(Parts(w).wordList), 2049);
    const QStringList items = Items(Parts(w).wordList);
    QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), 2049);
    QCOMPARE(items.mid(0, 5), (QStringList{"Е", "НИ", "ПО", "СЯ", "НО"}));
    QCOMPARE(items.at(39), QStringLiteral("НУ"));
    QCOMPARE(CurrentRow(Parts(w).wordList), 0);
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("Е"));
    QCOMPARE(w.statusText(StatusPanel::Row), QStringLiteral("Строка 1 из 2049"));
    QCOMPARE(w.statusText(StatusPanel::PlayedTake), QString());
    QCOMPARE(w.statusText(StatusPanel::StoredCount), QString());
    QCOMPARE(w.statusText(StatusPanel::FolderCount), QStringLiteral("Файлов в каталоге: 0"));
    QCOMPARE(w.statusText(StatusPanel::Spare), QString());
    QCOMPARE(Parts(w).wordEdit->font().pointSize(), 24);
    // A strip height of 46 goes with font size 24: 24 + 24 / 2 + 10. fontSize() checks the same
    // rule at other sizes.
    QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Panel1"))->height(), 46);
    QCOMPARE(Parts(w).waveformView->chart()->title(), QString());
    auto *series = qobject_cast<QLineSeries *>(Parts(w).waveformView->chart()->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->points(), (QList<QPointF>{{0, 0}, {1, 0}}));
    QCOMPARE(f.list("ComboBox1")->currentText(), QStringLiteral("16"));
    QCOMPARE(f.list("ComboBox2")->currentText(), QStringLiteral("моно"));
    QCOMPARE(f.list("ComboBox3")->currentText(), QStringLiteral("44100"));
}

// The timer is a single shot, one second after the start. With no settings file the values checked
// here keep their defaults, no message is shown and the file is not created.
void TestMainWindow::settingsReadWaitsOneSecondAndSkipsMissingFile()
{
    Fixture f;
    QVERIFY(Parts(f.window).settingsTimer->isActive());
    QCOMPARE(Parts(f.window).settingsTimer->interval(), 1000);
    QVERIFY(Parts(f.window).settingsTimer->isSingleShot());
    QSignalSpy tick(Parts(f.window).settingsTimer, &QTimer::timeout);
    QVERIFY(tick.wait(3000));
    QCOMPARE(f.list("ComboBox3")->currentText(), QStringLiteral("44100"));
    QCOMPARE(f.field("Edit3")->text(), QStringLiteral("100"));
    QCOMPARE(f.check("CheckBox1")->isChecked(), false);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(!QFile::exists(f.iniPath()));
}

// Each row is a settings file and the state it must give. List settings are stored as positions
// counted from 0, not as texts: Bits=2 picks the third entry, 32, and Channels=1 the second,
// стерео. A position may also be hexadecimal, as 0x2. Keys left out give the defaults 16, моно,
// 44100 and 100.
void TestMainWindow::readIni_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("pitchText");
    QTest::addColumn<int>("pitchTrack");
    QTest::addColumn<bool>("pitchTicked");
    QTest::newRow("positions") << QByteArray("[Format]\nBits=2\nChannels=1\nFrequency=3\n") << "32"
                               << "стерео"
                               << "96000"
                               << "100" << 0 << false;
    QTest::newRow("hex position") << QByteArray("[Format]\nFrequency=0x2\n") << "16"
                                  << "моно"
                                  << "48000"
                                  << "100" << 0 << false;
    // A position outside the list, 7 or -1, leaves nothing selected, hence the empty texts. It is
    // not replaced by the default.
    QTest::newRow("position outside the list")
        << QByteArray("[Format]\nBits=7\nChannels=-1\n") << ""
        << ""
        << "44100"
        << "100" << 0 << false;
    // The value 150 puts the track bar at (150 - 100) / 10 = 5. Filling the field also ticks its
    // box, so the stored Pitch=0 has to win over that tick.
    QTest::newRow("stored tick overrides the field's tick")
        << QByteArray("[Effects]\nPitch=0\nPitchValue=150\n") << "16"
        << "моно"
        << "44100"
        << "150" << 5 << false;
    // Section and key names are matched without regard to case. Below 100 one step of the track
    // bar is worth 5, so 75 gives (75 - 100) / 5 = -5.
    QTest::newRow("ticked pitch") << QByteArray("[effects]\npitch=1\npitchvalue=75\n") << "16"
                                  << "моно"
                                  << "44100"
                                  << "75" << -5 << true;
}

void TestMainWindow::readIni()
{
    QFETCH(QByteArray, ini);
    Fixture f;
    f.writeIni(ini);
    f.window->readSettings();
    QTEST(f.list("ComboBox1")->currentText(), "bits");
    QTEST(f.list("ComboBox2")->currentText(), "channels");
    QTEST(f.list("ComboBox3")->currentText(), "rate");
    QTEST(f.field("Edit3")->text(), "pitchText");
    QTEST(f.track("TrackBar1")->value(), "pitchTrack");
    QTEST(f.check("CheckBox1")->isChecked(), "pitchTicked");
    QVERIFY(f.dialogs.messages.isEmpty());
}

// One value that is no number must not stop the read: the message quotes it, its field keeps the
// text, its track bar stays at 0, and the keys after it still take effect.
void TestMainWindow::badTempoTextIsReportedAndRestIsRead()
{
    Fixture f;
    f.writeIni("[Effects]\nTempo=1\nTempoValue=0.9x\nSpeedValue=1,5\n"
               "[Improvements]\nNormalize=1\n");
    f.window->readSettings();
    QCOMPARE(f.dialogs.messages,
             QStringList{QStringLiteral(
                 "«0.9x» — не число. Темп и скорость задаются числом от 0,4 до 3.")});
    QCOMPARE(f.field("Edit4")->text(), QStringLiteral("0.9x"));
    QCOMPARE(f.track("TrackBar2")->value(), 0);
    QCOMPARE(f.field("Edit5")->text(), QStringLiteral("1,5"));
    QCOMPARE(f.track("TrackBar3")->value(), 2);
    QCOMPARE(f.check("CheckBox6")->isChecked(), true);
    QCOMPARE(f.check("CheckBox2")->isChecked(), true);
    // The file has a speed value but no Speed key, so this box ends unticked although the track
    // bar moved.
    QCOMPARE(f.check("CheckBox3")->isChecked(), false);
}

// A settings file moved between a decimal-point and a decimal-comma locale
// keeps its effect values, and is written back as the fields show them.
void TestMainWindow::effectValuesReadAcrossLocales_data()
{
    // The comma column tells which decimal separator is in force while the file is read; the first
    // two rows use the other one in the file. 0.4 is the lowest factor, ten steps of 0.06 below 1,
    // and gives -10; 0,94 is one such step, -1; 3 is the highest factor and gives 10.
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("tempo");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("tempoTrack");
    QTest::addColumn<int>("speedTrack");
    QTest::newRow("points read under a comma") << true << "0.4"
                                               << "1.5" << -10 << 2;
    QTest::newRow("commas read under a point") << false << "0,4"
                                               << "1,5" << -10 << 2;
    QTest::newRow("own separator") << true << "0,94"
                                   << "3" << -1 << 10;
}

void TestMainWindow::effectValuesReadAcrossLocales()
{
    QFETCH(bool, comma);
    QFETCH(QString, tempo);
    QFETCH(QString, speed);
    // Set before the fixture exists, because a widget takes the default locale at the time it is
    // built.
    if (!comma)
        QLocale::setDefault(QLocale::c());
    Fixture f;
    f.writeIni(QStringLiteral("[Effects]\nTempo=1\nSpeed=1\nTempoValue=%1\nSpeedValue=%2\n")
                   .arg(tempo, speed)
                   .toUtf8());
    f.window->readSettings();
    QVERIFY(f.dialogs.messages.isEmpty());
    QTEST(f.track("TrackBar2")->value(), "tempoTrack");
    QTEST(f.track("TrackBar3")->value(), "speedTrack");
    QCOMPARE(f.field("Edit4")->property(RecordingSettingsStrip::InvalidProperty).toBool(), false);
    QString error;
    QVERIFY2(f.window->writeSettings(&error), qPrintable(error));
    QFile file(f.iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // The text goes back in the spelling it came in: 0.4 read under a comma locale is written as
    // 0.4, not 0,4. Reading a value does not reformat the field.
    QVERIFY2(written.contains(QStringLiteral("TempoValue=") + tempo), qPrintable(written));
    QVERIFY2(written.contains(QStringLiteral("SpeedValue=") + speed), qPrintable(written));
}

// Typing marks a value that is no number; the message comes once, in Russian,
// when the user presses Enter or leaves the field, which then shows the value
// still in force.
void TestMainWindow::badFactorIsReportedOnceWhenTheFieldIsLeft_data()
{
    QTest::addColumn<QString>("field");
    // With enter = true the test presses Enter and then leaves the field; with enter = false it
    // just leaves it.
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("applied");
    const QString factor =
        QStringLiteral("«1x5» — не число. Темп и скорость задаются числом от 0,4 до 3.");
    // The "1" typed on the way moved the track bar; the rest moved nothing.
    QTest::newRow("tempo, Enter") << "Edit4" << true << factor << "1";
    QTest::newRow("tempo, leave") << "Edit4" << false << factor << "1";
    QTest::newRow("speed, Enter") << "Edit5" << true << factor << "1";
    // The 1 typed first lies below the lowest pitch and moves the bar to its end, which stands for
    // 50. The following x and 5 make no number, so 50 is still in force when the field is
    // finished. For tempo and speed the same 1 is the neutral factor.
    QTest::newRow("pitch, Enter")
        << "Edit3" << true
        << QStringLiteral("«1x5» — не целое число. Тембр задаётся числом от 50 до 200.") << "50";
}

void TestMainWindow::badFactorIsReportedOnceWhenTheFieldIsLeft()
{
    QFETCH(QString, field);
    QFETCH(bool, enter);
    QFETCH(QString, message);
    QFETCH(QString, applied);
    Fixture f;
    f.window->show();
    f.window->activateWindow();
    // Focus changes reach a field only in an active window, and leaving the field is part of what
    // is tested.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto *edit = f.field(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1x5"));
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(edit->property(RecordingSettingsStrip::InvalidProperty).toBool());
    // The word list carries no mark, so its base colour serves as the normal one to compare with.
    QVERIFY(edit->palette().color(QPalette::Base) !=
            Parts(f.window).wordList->palette().color(QPalette::Base));
    if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
    // In the rows with Enter the message has already been shown by now; the comparison below then
    // proves that leaving the field does not show it a second time.
    Parts(f.window).wordList->setFocus();
    QTRY_COMPARE(f.dialogs.messages, QStringList{message});
    QCOMPARE(edit->text(), applied);
    QVERIFY(!edit->property(RecordingSettingsStrip::InvalidProperty).toBool());

    // The field now holds a valid value, so finishing it again in both ways must add no message.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    Parts(f.window).wordList->setFocus();
    QCOMPARE(f.dialogs.messages.size(), 1);
}

// After Enter or leaving the field, a field shows the value a take receives.
void TestMainWindow::effectFieldShowsAppliedValue_data()
{
    // The shown value is that of the track bar position, not the typed one. Above 1 a step is 0.2:
    // 1.5 is 2.5 steps, position 2 applies, and two steps give 1.4. Values beyond the range stop
    // at its end, so speed 5 becomes 3 and pitch 300 becomes 200. Pitch 104 is less than half a
    // step of 10 above 100 and falls back to 100, while 75 is exactly five steps of 5 below it and
    // stays.
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tempo 1.5, comma") << true << "Edit4"
                                      << "1.5"
                                      << "1,4";
    QTest::newRow("tempo 1.5, point") << false << "Edit4"
                                      << "1.5"
                                      << "1.4";
    QTest::newRow("speed 5") << true << "Edit5"
                             << "5"
                             << "3";
    QTest::newRow("pitch 300") << true << "Edit3"
                               << "300"
                               << "200";
    QTest::newRow("pitch 104") << true << "Edit3"
                               << "104"
                               << "100";
    QTest::newRow("pitch 75 stays") << true << "Edit3"
                                    << "75"
                                    << "75";
}

void TestMainWindow::effectFieldShowsAppliedValue()
{
    QFETCH(bool, comma);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    if (!comma)
        QLocale::setDefault(QLocale::c());
    Fixture f;
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QLineEdit *edit = f.field(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), shown);
    QVERIFY(f.dialogs.messages.isEmpty());
    // What is written is what the field shows.
    QVERIFY(f.window->close());
    QFile file(f.iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The newline pins the whole value: without it a shown 3 would also match a line with 300. The
    // keys for pitch, tempo and speed all end in Value, so one pattern serves the three fields.
    QVERIFY(QString::fromUtf8(file.readAll()).contains("Value=" + shown + "\n"));
}

// F2 with a text that is no number in a field: the Russian message, and the
// take starts with the value still in force, which the field shows.
void TestMainWindow::recordFinishesEffectField()
{
    Fixture f;
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QLineEdit *edit = f.field(QStringLiteral("Edit4"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    // F2 is sent while the field still has the focus, so the recording command itself has to see
    // that the field is finished before the take starts.
    QTest::keyClick(f.window.get(), Qt::Key_F2);
    QCOMPARE(f.dialogs.messages,
             QStringList{
                 QStringLiteral("«abc» — не число. Темп и скорость задаются числом от 0,4 до 3.")});
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QCOMPARE(Parts(f.window).recordButton->text(), QStringLiteral("Стоп"));
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    QCOMPARE(Parts(f.window).recordButton->text(), QStringLiteral("Запись"));
}

void TestMainWindow::effectFieldMovesTrackBar_data()
{
    // Typing moves the track bar at once but leaves the text alone, even past the range: 300 stays
    // in the field while the bar stops at 10. 0,5 is 0.5 / 0.06 = 8.3 steps below 1, so the bar
    // takes -8. 1,5 is 2.5 steps of 0.2 above 1 and gives 2.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("track");
    QTest::newRow("pitch 75") << "Edit3"
                              << "75" << -5;
    QTest::newRow("pitch abc") << "Edit3"
                               << "abc" << 0;
    QTest::newRow("pitch 300 stays 300") << "Edit3"
                                         << "300" << 10;
    QTest::newRow("tempo 5") << "Edit4"
                             << "5" << 10;
    QTest::newRow("tempo 0,5") << "Edit4"
                               << "0,5" << -8;
    QTest::newRow("speed 1,5") << "Edit5"
                               << "1,5" << 2;
}

void TestMainWindow::effectFieldMovesTrackBar()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, track);
    Fixture f;
    auto *edit = f.field(field);
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
    // The last digit of the field's name gives the row: Edit4 is 4 - 3 = 1, which picks TrackBar2
    // and CheckBox2.
    const int row = field.right(1).toInt() - 3;
    const QSlider *tracks[] = {f.track("TrackBar1"), f.track("TrackBar2"), f.track("TrackBar3")};
    const QCheckBox *checks[] = {f.check("CheckBox1"), f.check("CheckBox2"), f.check("CheckBox3")};
    QCOMPARE(tracks[row]->value(), track);
    // Typing ticks the effect whatever the text, even abc, which does not move the bar.
    QVERIFY(checks[row]->isChecked());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestMainWindow::trackBarWritesField_data()
{
    // The scale has two halves with different steps. Pitch moves by 5 below 100 and by 10 above
    // it: -3 gives 85, 4 gives 140. Tempo and speed move by 0.06 below 1 and by 0.2 above it: -10
    // gives 0.4, -1 gives 0.94, 10 gives 3. The separator in the text follows the locale.
    QTest::addColumn<bool>("comma");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("pitch -3") << true << 0 << -3 << "85";
    QTest::newRow("pitch 4") << true << 0 << 4 << "140";
    QTest::newRow("tempo -10, comma") << true << 1 << -10 << "0,4";
    QTest::newRow("tempo 10") << true << 1 << 10 << "3";
    // If the written 1,2 were turned back into a position by cutting off the fraction, (1.2 - 1) /
    // 0.2 would come out just below 1 in binary and push the bar back to 0. The position has to
    // stay 1.
    QTest::newRow("tempo 1 stays at 1") << true << 1 << 1 << "1,2";
    QTest::newRow("speed -1, comma") << true << 2 << -1 << "0,94";
    QTest::newRow("speed -1, point") << false << 2 << -1 << "0.94";
}

void TestMainWindow::trackBarWritesField()
{
    QFETCH(bool, comma);
    QFETCH(int, row);
    QFETCH(int, position);
    QFETCH(QString, text);
    if (!comma)
        QLocale::setDefault(QLocale::c());
    Fixture f;
    QSlider *tracks[] = {f.track("TrackBar1"), f.track("TrackBar2"), f.track("TrackBar3")};
    const QLineEdit *edits[] = {f.field("Edit3"), f.field("Edit4"), f.field("Edit5")};
    const QCheckBox *checks[] = {f.check("CheckBox1"), f.check("CheckBox2"), f.check("CheckBox3")};
    tracks[row]->setValue(position);
    QCOMPARE(edits[row]->text(), text);
    QCOMPARE(tracks[row]->value(), position);
    QVERIFY(checks[row]->isChecked());
}

// Moving a track bar or filling a field ticks its effect. Restoring the defaults puts 100, 1 and 1
// back into the fields and the bars to 0, and must still end with the three effect boxes unticked.
void TestMainWindow::defaultsLeaveEffectsUnticked()
{
    Fixture f;
    f.list("ComboBox1")->setCurrentIndex(2);
    f.list("ComboBox3")->setCurrentIndex(3);
    f.check("CheckBox5")->setChecked(true);
    f.track("TrackBar1")->setValue(3);
    f.track("TrackBar2")->setValue(-4);
    f.field("Edit5")->setText(QStringLiteral("2"));
    f.window->restoreDefaults();
    QCOMPARE(f.list("ComboBox1")->currentText(), QStringLiteral("16"));
    QCOMPARE(f.list("ComboBox3")->currentText(), QStringLiteral("44100"));
    QVERIFY(!f.check("CheckBox5")->isChecked());
    QCOMPARE(f.field("Edit3")->text(), QStringLiteral("100"));
    QCOMPARE(f.field("Edit4")->text(), QStringLiteral("1"));
    QCOMPARE(f.field("Edit5")->text(), QStringLiteral("1"));
    for (const QSlider *track : {f.track("TrackBar1"), f.track("TrackBar2"), f.track("TrackBar3")})
        QCOMPARE(track->value(), 0);
    for (const QCheckBox *check :
         {f.check("CheckBox1"), f.check("CheckBox2"), f.check("CheckBox3")})
        QVERIFY(!check->isChecked());
}

// Closing the window writes the settings; start() then builds a new settings object and window
// over the same folder, so whatever comes back has gone through Lexivo.ini.
void TestMainWindow::settingsSurviveARestart()
{
    Fixture f;
    f.settings->set(f.settings->soxPath, QStringLiteral("/opt/my sox/sox"));
    f.list("ComboBox1")->setCurrentIndex(1);
    f.list("ComboBox2")->setCurrentIndex(1);
    f.list("ComboBox3")->setCurrentIndex(2);
    f.check("CheckBox4")->setChecked(true);
    // Moving the bar to -1 also writes 0,94 into the field and ticks CheckBox2; the text, the bar
    // and the tick are all checked after the restart.
    f.track("TrackBar2")->setValue(-1);
    f.check("CheckBox3")->setChecked(true);
    f.window->show();
    QVERIFY(f.window->close());
    QVERIFY(QFile::exists(f.iniPath()));

    f.start();
    f.window->readSettings();
    QCOMPARE(f.settings->soxPath.value(), QStringLiteral("/opt/my sox/sox"));
    QCOMPARE(f.list("ComboBox1")->currentText(), QStringLiteral("24"));
    QCOMPARE(f.list("ComboBox2")->currentText(), QStringLiteral("стерео"));
    QCOMPARE(f.list("ComboBox3")->currentText(), QStringLiteral("48000"));
    QVERIFY(f.check("CheckBox4")->isChecked());
    QCOMPARE(f.field("Edit4")->text(), QStringLiteral("0,94"));
    QCOMPARE(f.track("TrackBar2")->value(), -1);
    QVERIFY(f.check("CheckBox2")->isChecked());
    QVERIFY(f.check("CheckBox3")->isChecked());
    QVERIFY(!f.check("CheckBox1")->isChecked());
}

// "Выход" writes the settings as closing does; the next start reopens the list
// at its row, then skips recorded words when asked to.
void TestMainWindow::exitKeepsSettingsAndList()
{
    Fixture f;
    // SkipRecorded=1 makes the later starts pass over words that have a take. Bits=2 has to
    // survive the exit and come back as 32.
    f.writeIni("[Format]\nBits=2\n[Session]\nSkipRecorded=1\n");
    f.window->readSettings();
    f.check(QStringLiteral("CheckBox6"))->click();
    const QString path = f.home.filePath(QStringLiteral("список.txt"));
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("\xEC\xE0\r\n\xEC\xFB\r\n\xF0\xE0\r\n\xE4\xEE\r\n"); // ма мы ра до, Windows-1251
    list.close();
    f.dialogs.openAnswers.append(FileChoice{path, TextEncoding::Ansi});
    f.window->onOpenListClicked();
    f.touch(QStringLiteral("ра.wav"));
    Parts(f.window).recordingsPanel->reread();
    SelectRow(Parts(f.window).wordList, 1);
    f.window->show();
    // exec() blocks, and a quit asked for before it runs has no effect, so the exit is queued and
    // takes place inside the event loop. A return of 0 shows that the loop was ended normally.
    QTimer::singleShot(0, f.window.get(), &MainWindow::exitProgram);
    QCOMPARE(QCoreApplication::exec(), 0);

    f.start();
    f.window->readSettings();
    QVERIFY(f.check(QStringLiteral("CheckBox6"))->isChecked());
    QCOMPARE(f.list(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("32"));
    QCOMPARE(Items(Parts(f.window).wordList), (QStringList{"ма", "мы", "ра", "до"}));
    // Row "мы" comes back; "ра" has a take, so the sitting goes on at "мы".
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 1);
    QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("мы"));

    // On "ра", whose take the skip passes by.
    SelectRow(Parts(f.window).wordList, 2);
    f.window->show();
    QVERIFY(f.window->close());
    f.start();
    f.window->readSettings();
    // The window was closed on row 2, ра, which has a take, so the skip moves on to row 3, до, the
    // next word without one.
    QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("до"));
}

// A list file that changed or went since: the built-in list, and a note.
void TestMainWindow::changedListGivesTheBuiltInList_data()
{
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("note");
    QTest::newRow("changed") << false << "изменён";
    QTest::newRow("removed") << true << "не найден";
}

void TestMainWindow::changedListGivesTheBuiltInList()
{
    QFETCH(bool, removed);
    QFETCH(QString, note);
    Fixture f;
    const QString path = f.home.filePath(QStringLiteral("list.txt"));
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("один\nдва\n");
    list.close();
    f.dialogs.openAnswers.append(FileChoice{path, TextEncoding::Utf8});
    f.window->onOpenListClicked();
    f.window->show();
    QVERIFY(f.window->close());
    if (removed) {
        QVERIFY(QFile::remove(path));
    } else {
        // The added line changes the content while the path stays the same, so this row shows that
        // the program does not go by the path alone.
        QVERIFY(list.open(QIODevice::Append));
        list.write("три\n");
        list.close();
    }
    f.start();
    f.window->readSettings();
    QCOMPARE(RowCount(Parts(f.window).wordList), 2049);
    QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("Е"));
    // The two-argument form of arg() fills both places in one pass, so a % sign in the path cannot
    // be taken for a placeholder.
    QCOMPARE(f.window->statusText(StatusPanel::News),
             QStringLiteral("Список %1 %2: открыт встроенный список").arg(path, note));
}

// A list from the editor has no file: it is kept beside the settings.
void TestMainWindow::editedListComesBack()
{
    Fixture f;
    // The window owns its editor, and the next start takes both away.
    auto *editor = new ListEditorWindow(f.dialogs, f.window.get());
    SecondaryWindows windows;
    windows.editor = editor;
    f.window->attachWindows(windows);
    // The click on the edit button below does not return until the editor closes, so the timer is
    // set beforehand. It fires inside the editor's event loop, fills the list and presses the
    // accepting button.
    QTimer::singleShot(0, editor, [editor] {
        editor->loadLines({QStringLiteral("кот"), QStringLiteral("дом")});
        editor->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    Parts(f.window).editListButton->click();
    SelectRow(Parts(f.window).wordList, 1);
    f.window->show();
    QVERIFY(f.window->close());
    f.start();
    f.window->readSettings();
    QCOMPARE(Items(Parts(f.window).wordList), (QStringList{"кот", "дом"}));
    QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("дом"));

    // ResumeList=0: the built-in list.
    f.writeIni("[Session]\nResumeList=0\n");
    f.start();
    f.window->readSettings();
    QCOMPARE(RowCount(Parts(f.window).wordList), 2049);
}

// The takes folder comes back with the list; a folder that went since gives
// the start folder, and a note says so.
void TestMainWindow::takesFolderComesBackWithTheList_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("still there") << false;
    QTest::newRow("removed") << true;
}

void TestMainWindow::takesFolderComesBackWithTheList()
{
    QFETCH(bool, removed);
    Fixture f;
    const QString chosen = QDir::cleanPath(f.home.filePath(QStringLiteral("записи")));
    QVERIFY(QDir().mkpath(chosen));
    // One take goes to the start folder and none to the chosen one, so the file count, 1 or 0,
    // tells which folder the panel is really showing.
    f.touch(QStringLiteral("Е.wav"));
    f.window->showTakesFolder(chosen);
    SelectRow(Parts(f.window).wordList, 3);
    f.window->show();
    QVERIFY(f.window->close());
    if (removed)
        QVERIFY(QDir(chosen).removeRecursively());

    f.start();
    f.window->readSettings();
    // The row comes back in both cases: losing the takes folder does not cost the user the place
    // in the list.
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 3);
    const QString start = QDir::cleanPath(f.takes.path());
    QCOMPARE(f.settings->takesFolder(), removed ? start : chosen);
    QCOMPARE(Parts(f.window).recordingsPanel->takesFolder(), f.settings->takesFolder());
    QCOMPARE(f.window->statusText(StatusPanel::FolderCount),
             QStringLiteral("Файлов в каталоге: %1").arg(removed ? 1 : 0));
    QCOMPARE(f.window->statusText(StatusPanel::News),
             removed ? QStringLiteral("Папка записей %1 не найдена: записи сохраняются в %2")
                           .arg(chosen, start)
                     : QString());
}

// A word chosen in the list, by the keys or a click, shows its take without
// playing it; a word without a take leaves the chart as it was.
void TestMainWindow::choosingARecordedWordDrawsItsTake()
{
    Fixture f;
    MainWindow &w = *f.window;
    // The format values are bits, channels and rate. 8000 samples at 8000 per second make one
    // second of mono sound, and the chart title below repeats the three values.
    QVERIFY(SignalFiles::WriteWav(f.takes.filePath(QStringLiteral("дом.wav")),
                                  WavFormat{16, 1, 8000}, std::vector<float>(8000, 0.25F)));
    w.replaceList({"кот", "дом", "лес"});
    Parts(w).recordingsPanel->reread();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QListView *list = Parts(w).wordList;
    list->setFocus();
    const QString take = f.takes.filePath(QStringLiteral("дом.wav"));

    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("дом"));
    QCOMPARE(Parts(w).waveformView->chart()->title(),
             QStringLiteral("8000 Гц, 16-разрядный, моно"));
    QCOMPARE(w.statusText(StatusPanel::PlayedTake), "Файл: " + take);
    QVERIFY(f.player.calls.filter(QStringLiteral("Play ")).isEmpty());

    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("лес"));
    // лес has no take, so the file named in the status stays that of дом.
    QCOMPARE(w.statusText(StatusPanel::PlayedTake), "Файл: " + take);

    // Blanked by hand, so that the same title after the click can come only from a new drawing.
    Parts(w).waveformView->chart()->setTitle(QString());
    // visualRect() counts in viewport coordinates, so the click has to go to the viewport and not
    // to the list widget.
    const QRect row = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("дом"));
    QCOMPARE(Parts(w).waveformView->chart()->title(),
             QStringLiteral("8000 Гц, 16-разрядный, моно"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

// A note about the last take or sitting no longer holds in another folder or
// over another list.
void TestMainWindow::newsIsClearedWhenItNoLongerHolds()
{
    Fixture f;
    const QString note = QStringLiteral("Список записан: 3 из 3");
    f.window->setStatusText(StatusPanel::News, note);
    QVERIFY(QDir(f.takes.path()).mkdir(QStringLiteral("другая")));
    f.window->showTakesFolder(f.takes.filePath(QStringLiteral("другая")));
    QCOMPARE(f.window->statusText(StatusPanel::News), QString());

    // Set again, because the change of folder above has just cleared it.
    f.window->setStatusText(StatusPanel::News, note);
    f.window->replaceList({QStringLiteral("кот")});
    QCOMPARE(f.window->statusText(StatusPanel::News), QString());
}

// Settings that cannot be written (a read-only disk, a folder that is gone)
// never trap the user: the box names the path and the reason and offers to
// close without them; staying open is the default.
void TestMainWindow::closeWhenTheSettingsCannotBeWritten_data()
{
    // answer is the position of the button the fake presses, 0 for staying and 1 for closing. -1
    // queues no answer, which stands for a box closed without a choice and must keep the window
    // open.
    QTest::addColumn<bool>("readOnlyDisk");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("read-only disk, box closed") << true << -1 << false;
    QTest::newRow("read-only disk, stay") << true << 0 << false;
    QTest::newRow("read-only disk, close without saving") << true << 1 << true;
    QTest::newRow("folder gone, stay") << false << 0 << false;
    QTest::newRow("folder gone, close without saving") << false << 1 << true;
}

void TestMainWindow::closeWhenTheSettingsCannotBeWritten()
{
    QFETCH(bool, readOnlyDisk);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    Fixture f;
    // The small disk is made just for the rows that need it; the other rows point the settings at
    // a folder that is not created.
    std::optional<SmallDisk> disk;
    const QByteArray old = "[Improvements]\nNormalize=0\n";
    QString folder = f.home.filePath(QStringLiteral("gone"));
    // The reason is the system's own text for the error, so it appears in English inside the
    // Russian question.
    QString reason = QStringLiteral("No such file or directory");
    QFile file;
    if (readOnlyDisk) {
        disk.emplace(256 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(*disk);
        file.setFileName(disk->filePath(QStringLiteral("Lexivo.ini")));
        // The old file has to be in place before the disk turns read-only.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();
        QVERIFY(disk->makeReadOnly());
        folder = disk->path();
        reason = QStringLiteral("Read-only file system");
    }
    // From here on the settings are written to this folder instead of home.
    f.settings->setProgramDir(folder);
    f.window->show();
    if (answer >= 0)
        f.dialogs.choiceAnswers << answer;

    QCOMPARE(f.window->close(), closed);

    QCOMPARE(f.window->isVisible(), !closed);
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.dialogs.questions.size(), 1);
    const QString question = f.dialogs.questions.constFirst();
    QVERIFY2(
        question.startsWith(QStringLiteral("Настройки не сохранены: не удалось записать файл ") +
                            folder + QStringLiteral("/Lexivo.ini.")),
        qPrintable(question));
    QVERIFY2(question.contains(reason), qPrintable(question));
    // The order matters: the answers 0 and 1 in the table are positions in this list.
    QCOMPARE(f.dialogs.questionButtons.constFirst(),
             (QStringList{"Не закрывать", "Закрыть без сохранения"}));
    if (readOnlyDisk) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }
}

// A full disk at close: the user is told in Russian, the old file stays whole
// and the window stays open.
void TestMainWindow::fullDiskKeepsTheOldSettings()
{
    // Declared before the fixture, so the window and settings that use the disk are gone before it
    // is.
    SmallDisk disk(256 * 1024);
    LEXIVO_REQUIRE_SMALL_DISK(disk);
    Fixture f;
    const QByteArray old = "[Improvements]\nNormalize=0\n";
    QFile file(disk.filePath(QStringLiteral("Lexivo.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();
    f.settings->setProgramDir(disk.path());
    // Reads Normalize=0 from the small disk, so the click below turns it on and there is a change
    // to save.
    f.window->readSettings();
    f.window->show();
    f.check("CheckBox6")->click();
    // A SoX path long enough that the new file needs more room than the old one had.
    f.settings->set(f.settings->soxPath, QString(6000, QLatin1Char('x')));
    // Filled last, after the old file has been written and read, so that the save at close is the
    // step that runs out of room.
    QVERIFY(disk.fillLeaving(0));
    QVERIFY(!f.window->close());
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY2(f.dialogs.questions.constFirst().contains(
                 QStringLiteral("Прежний файл настроек оставлен без изменений")),
             qPrintable(f.dialogs.questions.constFirst()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // All 27 bytes of the old file are still there: a failed save neither shortens nor empties it.
    QCOMPARE(file.readAll(), old);
}

// -1 stands for no selection. Stepping back stops at row 0 instead of wrapping, and with nothing
// selected it goes to row 0, provided the list has at least two words. A list of one word is left
// as it is, selected or not.
void TestMainWindow::back_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("expected");
    QTest::newRow("middle") << 5 << 3 << 2;
    QTest::newRow("first") << 5 << 0 << 0;
    QTest::newRow("nothing selected") << 5 << -1 << 0;
    QTest::newRow("one item") << 1 << 0 << 0;
    QTest::newRow("one item, nothing selected") << 1 << -1 << -1;
}

void TestMainWindow::back()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(int, expected);
    Fixture f;
    MainWindow &w = *f.window;
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("w%1").arg(i);
    QVERIFY(w.replaceList(words));
    SelectRow(Parts(w).wordList, selected);
    Parts(w).wordEdit->setText(QStringLiteral("typed"));
    w.onBackClicked();
    QCOMPARE(CurrentRow(Parts(w).wordList), expected);
    // In a longer list the field gets the word of the row even when the row did not change: at row
    // 0 the typed text is replaced by w0. With one word the step does nothing, so the typed text
    // stays.
    QCOMPARE(Parts(w).wordEdit->text(),
             count < 2 ? QStringLiteral("typed") : QStringLiteral("w%1").arg(expected));
}

void TestMainWindow::advance_data()
{
    // Advancing goes one row down, and from no selection (-1) to row 0. At the last row, or in an
    // empty list, the selection stays and a message announces the end.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("endOfText");
    QTest::newRow("middle") << 3 << 1 << 2 << false;
    QTest::newRow("nothing selected") << 3 << -1 << 0 << false;
    QTest::newRow("last") << 3 << 2 << 2 << true;
    QTest::newRow("empty list") << 0 << -1 << -1 << true;
}

void TestMainWindow::advance()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(int, expected);
    QFETCH(bool, endOfText);
    Fixture f;
    MainWindow &w = *f.window;
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("w%1").arg(i);
    QVERIFY(w.replaceList(words));
    SelectRow(Parts(w).wordList, selected);
    w.advance();
    QCOMPARE(CurrentRow(Parts(w).wordList), expected);
    QCOMPARE(f.dialogs.messages,
             endOfText ? QStringList{QStringLiteral("Конец текста")} : QStringList{});
    // Rows are counted from 0 but shown from 1: the step from row 1 of 3 leads to row 2, shown as
    // Строка 3 из 3.
    if (!endOfText)
        QCOMPARE(w.statusText(StatusPanel::Row),
                 QStringLiteral("Строка %1 из %2").arg(expected + 1).arg(count));
}

void TestMainWindow::clearList()
{
    Fixture f;
    MainWindow &w = *f.window;
    Parts(w).clearListButton->click();
    QCOMPARE(RowCount(Parts(w).wordList), 0);
    QCOMPARE(CurrentRow(Parts(w).wordList), -1);
    QCOMPARE(Parts(w).wordEdit->text(), QString());
    QCOMPARE(w.statusText(StatusPanel::Row), QStringLiteral("Строка 1 из 2049"));
}

// Each click changes the size by one, between 8 and 60, and the strip height follows as size +
// size / 2 + 10. From 24, ten clicks give 34 and a height of 34 + 17 + 10 = 61; at the ends it is
// 60 + 30 + 10 = 100 and 8 + 4 + 10 = 22.
void TestMainWindow::fontSize()
{
    Fixture f;
    MainWindow &w = *f.window;
    auto *strip = w.findChild<QWidget *>(QStringLiteral("Panel1"));
    for (int i = 0; i < 10; ++i)
        Parts(w).largerWordButton->click();
    QCOMPARE(Parts(w).wordEdit->font().pointSize(), 34);
    QCOMPARE(strip->height(), 34 + 17 + 10);
    // Going from 34 to 60 takes 26 of these clicks, and coming down to 8 takes 52 of the hundred
    // below; the rest press against the limit.
    for (int i = 0; i < 100; ++i)
        Parts(w).largerWordButton->click();
    QCOMPARE(Parts(w).wordEdit->font().pointSize(), 60);
    QCOMPARE(strip->height(), 100);
    for (int i = 0; i < 100; ++i)
        Parts(w).smallerWordButton->click();
    QCOMPARE(Parts(w).wordEdit->font().pointSize(), 8);
    QCOMPARE(strip->height(), 22);
}

void TestMainWindow::openList_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    // One text covers the line-break cases. \r\n is one break, but \n\r is two, which gives the
    // empty third item; the \r at the end closes the last line and adds no item. Spaces at the
    // ends of a line are kept.
    const QString text = QStringLiteral("мама\r\n мыла \n\rраму\r");
    const QStringList items = {"мама", " мыла ", "", "раму"};
    QTest::newRow("ANSI") << int(TextEncoding::Ansi)
                          << QByteArray(
                                 "\xEC\xE0\xEC\xE0\r\n \xEC\xFB\xEB\xE0 \n\r\xF0\xE0\xEC\xF3\r")
                          << items;
    QTest::newRow("ASCII") << int(TextEncoding::Ascii) << QByteArray("one\r\ntwo\n")
                           << QStringList{"one", "two"};
    // The byte order mark in front must not end up in the first word. The big-endian row has no
    // mark, so there the chosen encoding alone decides the byte order.
    QTest::newRow("Unicode") << int(TextEncoding::Utf16LE)
                             << QByteArray("\xFF\xFE", 2) + Utf16(text, false) << items;
    QTest::newRow("Big Endian Unicode") << int(TextEncoding::Utf16BE) << Utf16(text, true) << items;
    QTest::newRow("UTF-8") << int(TextEncoding::Utf8) << QByteArray("\xEF\xBB\xBF") + text.toUtf8()
                           << items;
    // UTF-7 writes other characters as a base64 run between + and -. Here one run makes a whole
    // word and another follows a plain letter.
    QTest::newRow("UTF-7") << int(TextEncoding::Utf7) << QByteArray("+BBwEMAQ8BDA-\r\nA+ACM-")
                           << QStringList{"Мама", "A#"};
}

void TestMainWindow::openList()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    Fixture f;
    const QString path = f.home.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    f.dialogs.openAnswers.append(FileChoice{path, TextEncoding(encoding)});
    MainWindow &w = *f.window;
    w.onOpenListClicked();
    QCOMPARE(Items(Parts(w).wordList), items);
    QCOMPARE(CurrentRow(Parts(w).wordList), 0);
    QCOMPARE(Parts(w).wordEdit->text(), items.constFirst());
    QCOMPARE(w.statusText(StatusPanel::Row), QStringLiteral("Строка 1 из %1").arg(items.size()));
}

void TestMainWindow::openListRemembersEncodingAndKeepsListOnError()
{
    Fixture f;
    MainWindow &w = *f.window;
    w.onOpenListClicked(); // cancelled
    QCOMPARE(f.dialogs.openRequests.size(), 1);
    QVERIFY(f.dialogs.openRequests.at(0).withEncoding);
    QCOMPARE(f.dialogs.openRequests.at(0).encoding, TextEncoding::Utf8);
    f.dialogs.openAnswers.append(
        FileChoice{f.home.filePath(QStringLiteral("missing.txt")), TextEncoding::Utf16BE});
    w.onOpenListClicked();
    // A file that cannot be opened leaves the list as it was; the message names the file.
    QCOMPARE(RowCount(Parts(w).wordList), 2049);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages.at(0).contains(QStringLiteral("missing.txt")));
    w.onOpenListClicked();
    // The third request starts with the encoding chosen in the second, although that file could
    // not be opened.
    QCOMPARE(f.dialogs.openRequests.at(2).encoding, TextEncoding::Utf16BE);
}

void TestMainWindow::folderPanelCountsAndDeletes()
{
    Fixture f;
    // The upper-case B.WAV counts as a take and sorts between a.wav and c.wav, while notes.txt is
    // no take: four files give a count of 3.
    for (const char *name : {"a.wav", "B.WAV", "c.wav", "notes.txt"})
        f.touch(QString::fromUtf8(name));
    RecordingsPanel &panel = *Parts(f.window).recordingsPanel;
    panel.reread();
    QCOMPARE(f.window->statusText(StatusPanel::FolderCount),
             QStringLiteral("Файлов в каталоге: 3"));
    QCOMPARE(panel.takeNames(), (QStringList{"a.wav", "B.WAV", "c.wav"}));

    panel.onDeleteClicked(); // nothing selected: nothing deleted
    QCOMPARE(panel.takeNames().size(), 3);

    Parts(f.window).takeList->setCurrentRow(1);
    // The count is blanked by hand, so its return after the next selection shows that choosing a
    // take writes it again.
    f.window->setStatusText(StatusPanel::FolderCount, QString());
    Parts(f.window).takeList->setCurrentRow(0);
    QCOMPARE(f.window->statusText(StatusPanel::FolderCount),
             QStringLiteral("Файлов в каталоге: 3"));
    Parts(f.window).takeList->setCurrentRow(1);
    panel.onDeleteClicked();
    QCOMPARE(panel.takeNames(), (QStringList{"a.wav", "c.wav"}));
    QVERIFY(!QFile::exists(f.takes.filePath(QStringLiteral("B.WAV"))));
    QCOMPARE(f.window->statusText(StatusPanel::FolderCount),
             QStringLiteral("Файлов в каталоге: 2"));

    panel.onDeleteAllClicked();
    QVERIFY(panel.takeNames().isEmpty());
    QCOMPARE(f.window->statusText(StatusPanel::FolderCount),
             QStringLiteral("Файлов в каталоге: 0"));
    // Deleting all takes leaves other files in the folder alone.
    QVERIFY(QFile::exists(f.takes.filePath(QStringLiteral("notes.txt"))));
    panel.onDeleteAllClicked();
    QVERIFY(panel.takeNames().isEmpty());
}

// With the player marked as playing, deleting everything has to call Stop, once and with no other
// call to the player, and the file has to be gone afterwards.
void TestMainWindow::deleteAllStopsPlaybackFirst()
{
    Fixture f;
    f.touch(QStringLiteral("слово.wav"));
    Parts(f.window).recordingsPanel->reread();
    f.player.playing = true;
    Parts(f.window).deleteAllButton->click();
    QCOMPARE(f.player.calls, QStringList{"Stop"});
    QVERIFY(!QFile::exists(f.takes.filePath(QStringLiteral("слово.wav"))));
}

// The settings and the panel each hold a takes folder. Both must name the same one, at the start
// and after a choice in the panel; otherwise the list would show another folder than the one takes
// go to.
void TestMainWindow::folderChangeMovesRecordDir()
{
    Fixture f;
    // Takes go to the folder the panel shows from the start.
    QCOMPARE(f.settings->takesFolder(), QDir::cleanPath(f.takes.path()));
    QCOMPARE(Parts(f.window).recordingsPanel->takesFolder(), QDir::cleanPath(f.takes.path()));
    QVERIFY(QDir(f.takes.path()).mkdir(QStringLiteral("inner")));
    const QString inner = f.takes.filePath(QStringLiteral("inner"));
    QFile take(inner + QStringLiteral("/x.wav"));
    QVERIFY(take.open(QIODevice::WriteOnly));
    take.close();
    Parts(f.window).recordingsPanel->onFolderChosen(inner);
    QCOMPARE(f.settings->takesFolder(), inner);
    QCOMPARE(Parts(f.window).recordingsPanel->takeNames(), QStringList{"x.wav"});
    QCOMPARE(f.window->statusText(StatusPanel::FolderCount),
             QStringLiteral("Файлов в каталоге: 1"));
}

// An empty path stands for the sox found on PATH, both when there is no settings file and when the
// file has SOX= with nothing after it. A path that is given is taken as written.
void TestMainWindow::emptySoxPathTakesSoxFromPath()
{
    const QString onPath = TestSox::Path();
    QVERIFY2(!onPath.isEmpty(), "sox is installed by the dependency script");
    Fixture f;
    QCOMPARE(f.settings->soxPath.value(), onPath);
    f.writeIni("[Utilities]\nSOX=\n");
    // A different value is set first, so the check below shows that reading the empty key puts the
    // sox from PATH back, not that the value was left alone.
    f.settings->set(f.settings->soxPath, QStringLiteral("/somewhere/else/sox"));
    f.window->readSettings();
    QCOMPARE(f.settings->soxPath.value(), onPath);
    f.writeIni("[Utilities]\nSOX=/opt/sox/sox\n");
    f.window->readSettings();
    QCOMPARE(f.settings->soxPath.value(), QStringLiteral("/opt/sox/sox"));
}

void TestMainWindow::clickOnTakeDrawsAndPlaysIt()
{
    Fixture f;
    MainWindow &w = *f.window;
    // With no take in the folder the click has nothing to open: a message appears and the player
    // is not called.
    w.onTakeClicked();
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("Файл не найден!")});
    QVERIFY(f.player.calls.isEmpty());

    // A one-second 16-bit stereo sine with a canonical header.
    const int rate = 8000;
    std::vector<float> samples;
    for (int i = 0; i < rate; ++i) {
        // The peak is 16000 / 32768, about 0.49 of full scale. Each pass adds one value per
        // channel, the second being the negative of the first, so 8000 passes make 16000 samples,
        // or one second of stereo.
        const auto sample = float(16000.0 / 32768.0 * std::sin(2 * M_PI * 440 * i / rate));
        samples.push_back(sample);
        samples.push_back(-sample);
    }
    QFile take(f.takes.filePath(QStringLiteral("слово.wav")));
    QVERIFY(SignalFiles::WriteWav(take.fileName(), WavFormat{16, 2, rate}, samples));

    Parts(w).recordingsPanel->reread();
    Parts(w).takeList->setCurrentRow(0);
    w.onTakeClicked();
    QCOMPARE(Parts(w).waveformView->chart()->title(),
             QStringLiteral("8000 Гц, 16-разрядный, стерео"));
    QCOMPARE(f.player.calls, QStringList{"Play " + take.fileName()});
    QCOMPARE(w.statusText(StatusPanel::PlayedTake), "Файл: " + take.fileName());
    // Cleared so that the next check sees the button's call alone. The button repeats the take
    // just played.
    f.player.calls.clear();
    Parts(w).playButton->click();
    QCOMPARE(f.player.calls, QStringList{"Play " + take.fileName()});
}

// F3 plays the take of the word in the field; a word without a take plays the
// last take played.
void TestMainWindow::f3PlaysTheWordsTake()
{
    Fixture f;
    MainWindow &w = *f.window;
    const std::vector<float> tone(8000, 0.25F);
    for (const char *word : {"кот", "дом"})
        QVERIFY(SignalFiles::WriteWav(f.takes.filePath(QString::fromUtf8(word) + ".wav"),
                                      WavFormat{16, 1, 8000}, tone));
    w.replaceList({"кот", "дом", "лес"});
    Parts(w).recordingsPanel->reread();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const auto played = [&f] { return f.player.calls.filter(QStringLiteral("Play ")); };

    SelectRow(Parts(w).wordList, 1);
    QTest::keyClick(&w, Qt::Key_F3);
    QCOMPARE(played(), QStringList{"Play " + f.takes.filePath(QStringLiteral("дом.wav"))});
    SelectRow(Parts(w).wordList, 0);
    QTest::keyClick(&w, Qt::Key_F3);
    QCOMPARE(played().last(), "Play " + f.takes.filePath(QStringLiteral("кот.wav")));
    // лес has no take, so the third Play is кот again, the last one played, and no message is
    // shown.
    SelectRow(Parts(w).wordList, 2);
    QTest::keyClick(&w, Qt::Key_F3);
    QCOMPARE(played().size(), 3);
    QCOMPARE(played().last(), "Play " + f.takes.filePath(QStringLiteral("кот.wav")));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestMainWindow::menus_data()
{
    // Each row gives a menu's entries from top to bottom, with - for a separator, and the
    // shortcuts in the same order, empty where an entry has none. The two lists must therefore be
    // equally long.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("shortcuts");
    QTest::newRow("Файл") << "&Файл" << QStringList{"Открыть список", "-", "Удалить файл",
                                                    "Удалить все",    "-", "Выход"}
                          << QStringList{"Ctrl+O", "", "Shift+Del", "Ctrl+Del", "", ""};
    QTest::newRow("Редактирование")
        << "&Редактирование" << QStringList{"Редактировать список", "-", "Очистить список"}
        << QStringList{"Ctrl+E", "", "Ctrl+N"};
    // The empty text near the end is an ordinary action without a text, not a separator, which
    // would read as -.
    QTest::newRow("Запись") << "&Запись"
                            << QStringList{"Запись",
                                           "-",
                                           "Проиграть",
                                           "-",
                                           "Назад",
                                           "-",
                                           "Следующее незаписанное",
                                           "Пропускать записанные",
                                           "Проигрывать после записи",
                                           "-",
                                           "Отменить изменение записи",
                                           "Повторить изменение записи",
                                           "-",
                                           "История записей…",
                                           "Обработать заново…",
                                           "Обзор записей…",
                                           "-",
                                           "Запись без рук",
                                           "",
                                           "Ловить повторы слов"}
                            << QStringList{"F2",         "", "F3", "", "F4",     "",
                                           "Ctrl+Right", "", "",   "", "Ctrl+Z", "Ctrl+Shift+Z",
                                           "",           "", "",   "", "",       "",
                                           "",           ""};
    QTest::newRow("Экспорт") << "&Экспорт"
                             << QStringList{"Преобразование аудиофайлов",
                                            "-",
                                            "Объединение аудиофайлов",
                                            "-",
                                            "Создание базы данных SQLite с аудиофайлами",
                                            "-",
                                            "Набор данных"}
                             << QStringList{"F5", "", "F6", "", "F7", "", "F8"};
    QTest::newRow("Настройки") << "&Настройки"
                               << QStringList{"Утилиты", "-", "Параметры аудиоформатов", "-",
                                              "Значения по умолчанию"}
                               << QStringList{"Ctrl+U", "", "Ctrl+P", "", "Ctrl+D"};
    // The online help has an item only in a build that names its address.
    if (QStringLiteral(LEXIVO_WEB_HELP_URL).isEmpty())
        QTest::newRow("Помощь") << "&Помощь" << QStringList{"Справка", "-", "О программе"}
                                << QStringList{"F1", "", "Ctrl+F1"};
    else
        QTest::newRow("Помощь") << "&Помощь"
                                << QStringList{"Справка", "-", "Сетевая справка (обновляется)", "-",
                                               "О программе"}
                                << QStringList{"F1", "", "Shift+F1", "", "Ctrl+F1"};
}

void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, shortcuts);
    Fixture f;
    QMenu *found = nullptr;
    // The & that marks the access key is part of the action's text, so the menu names in the table
    // carry it too.
    for (QAction *top : f.window->menuBar()->actions())
        if (top->text() == menu)
            found = top->menu();
    QVERIFY(found);
    QStringList texts;
    QStringList keys;
    for (QAction *action : found->actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        // The portable form does not depend on the language or the platform, so it can be compared
        // with fixed texts.
        keys.append(action->shortcut().toString(QKeySequence::PortableText));
    }
    QCOMPARE(texts, items);
    QCOMPARE(keys, shortcuts);
}

// F1 shows the page in the program's own window, no web browser needed; the
// page's own links are followed there, a web address goes to the desktop.
void TestMainWindow::helpOpensInItsOwnWindow()
{
    Fixture f;
    // The help page is expected in the same program folder as the settings file, which is home
    // here.
    const QString path = f.home.filePath(QStringLiteral("Lexivo.html"));
    QFile page(path);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Справка Lexivo</title></head><body>"
               "<p><a href=\"#keys\">Клавиши</a> <a href=\"https://lexivo.test/\">Сайт</a></p>"
               "<h2 id=\"keys\">Клавиши</h2><p>F2 записывает.</p></body></html>");
    page.close();
    f.window->findChild<HelpMenu *>()->openHelp();
    auto *help = f.window->findChild<QDialog *>(QStringLiteral("HelpWindow"));
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(help->windowTitle(), QStringLiteral("Справка Lexivo"));
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    QVERIFY(browser);
    QCOMPARE(browser->source(), QUrl::fromLocalFile(path));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("F2 записывает.")));

    // Emits the browser's signal in place of a mouse click. The link is a fragment alone, so it is
    // followed inside the page and nothing is handed to the desktop.
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("#keys")));
    QCOMPARE(browser->source().fragment(), QStringLiteral("keys"));
    QVERIFY(f.dialogs.opened.isEmpty());
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("https://lexivo.test/")));
    QCOMPARE(f.dialogs.opened, QList<QUrl>{QUrl(QStringLiteral("https://lexivo.test/"))});
    QVERIFY(f.dialogs.messages.isEmpty());

    // A second F1 brings the same window back.
    help->hide();
    f.window->findChild<HelpMenu *>()->openHelp();
    // One window after two calls: the hidden one was shown again, and no second one was built.
    QCOMPARE(f.window->findChildren<QDialog *>(QStringLiteral("HelpWindow")).size(), 1);
    QVERIFY(help->isVisible());
}

// Without a page the user hears why, with the path.
void TestMainWindow::missingHelpIsReported()
{
    Fixture f;
    const QString nowhere = f.home.filePath(QStringLiteral("нет"));
    f.settings->setProgramDir(nowhere);
    f.window->findChild<HelpMenu *>()->openHelp();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages.at(0).startsWith(QStringLiteral("Справка не открыта.")),
             qPrintable(f.dialogs.messages.at(0)));
    QVERIFY(f.dialogs.opened.isEmpty());
}

void TestMainWindow::codecSettingsSurviveARestart()
{
    Fixture f;
    auto codecs = std::make_unique<CodecParametersWindow>(*f.settings);
    // Captures the pointer variable by reference, so the same helper looks into the new window
    // after codecs is rebuilt below.
    const auto lists = [&codecs](const char *name) {
        return codecs->findChild<QComboBox *>(QString::fromLatin1(name));
    };
    f.window->readSettings(); // no file: the designed values stay
    QCOMPARE(lists("ComboBox1")->currentText(), QStringLiteral("128"));
    QCOMPARE(lists("ComboBox2")->currentText(), QStringLiteral("50"));
    QCOMPARE(lists("ComboBox4")->currentText(), QStringLiteral("3"));
    lists("ComboBox1")->setCurrentText(QStringLiteral("256"));
    lists("ComboBox2")->setCurrentIndex(9);
    lists("ComboBox4")->setCurrentIndex(0);
    f.window->show();
    QVERIFY(f.window->close());

    // The codec window was built on the settings object that start() is about to replace, so it
    // has to go first.
    codecs.reset();
    f.start();
    codecs = std::make_unique<CodecParametersWindow>(*f.settings);
    f.window->readSettings();
    QCOMPARE(lists("ComboBox1")->currentText(), QStringLiteral("256"));
    QCOMPARE(lists("ComboBox2")->currentIndex(), 9);
    QCOMPARE(lists("ComboBox4")->currentIndex(), 0);

    // Three cases in one file: 500 is not in the first list and gives the default 128; many is no
    // number and leaves the second list with nothing selected; the setting behind ComboBox4 has no
    // key and goes to its default at index 4 instead of keeping 0.
    f.writeIni("[Save parameters]\nMP3_Quality=500\nOGG_Quality=many\n");
    f.window->readSettings();
    QCOMPARE(lists("ComboBox1")->currentText(), QStringLiteral("128"));
    QCOMPARE(lists("ComboBox2")->currentIndex(), -1);
    QCOMPARE(lists("ComboBox4")->currentIndex(), 4);

    // "Значения по умолчанию" gives what a fresh start shows.
    lists("ComboBox1")->setCurrentText(QStringLiteral("320"));
    f.window->restoreDefaults();
    QCOMPARE(lists("ComboBox1")->currentText(), QStringLiteral("128"));
    // Index 49 holds the 50, and index 4 the 3, that the first start showed.
    QCOMPARE(lists("ComboBox2")->currentIndex(), 49);
    QCOMPARE(lists("ComboBox4")->currentIndex(), 4);
}

void TestMainWindow::editListRoundTrip_data()
{
    // Split into syllables, the first line gives six entries, the empty line none, and дом stays
    // whole, which makes seven. Cancelling keeps the three lines as they were, the empty one
    // included.
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("OK") << true << QStringList{"Ма", "ма", "мы", "ла", "ра", "му", "дом"};
    QTest::newRow("Отмена") << false << QStringList{"Мама мыла раму", "", "дом"};
}

void TestMainWindow::editListRoundTrip()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, list);
    Fixture f;
    // A local object with the window as its parent: it is destroyed before the fixture and takes
    // itself out of the window's children, so the window does not delete it again.
    ListEditorWindow editor(f.dialogs, f.window.get());
    SecondaryWindows windows;
    windows.editor = &editor;
    f.window->attachWindows(windows);
    MainWindow &w = *f.window;
    w.replaceList({"Мама мыла раму", "", "дом"});
    SelectRow(Parts(w).wordList, 2);

    QStringList shown;
    // Set before the click below, which does not return until the editor closes; the timer fires
    // inside the editor's event loop. The locals used by reference are therefore still alive when
    // the lambda runs.
    QTimer::singleShot(0, &editor, [&] {
        // Taken before the split, so it shows what the editor was given on opening.
        shown = editor.lines();
        editor.findChild<QAction *>(QStringLiteral("N19"))->trigger(); // "На слоги"
        const char *button = accept ? "BitBtn1" : "BitBtn2";
        editor.findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
    Parts(w).editListButton->click();

    QCOMPARE(shown, (QStringList{"Мама мыла раму", "", "дом"}));
    QVERIFY(!editor.isVisible());
    QCOMPARE(Items(Parts(w).wordList), list);
    // An accepted list starts at its first row; a cancelled edit keeps row 2 selected.
    QCOMPARE(CurrentRow(Parts(w).wordList), accept ? 0 : 2);
    QCOMPARE(Parts(w).wordEdit->text(), list.at(CurrentRow(Parts(w).wordList)));
    QCOMPARE(w.statusText(StatusPanel::Row),
             accept ? QStringLiteral("Строка 1 из 7") : QStringLiteral("Строка 3 из 3"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
