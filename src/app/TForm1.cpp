/*
 * Builds the main window and carries a word from the list through recording, storing, playing and
 * on to the next word. The list fills the word field, the record button hands that word and the
 * current settings to the recorder, and a stored take goes through storeTake, which refreshes the
 * panel and marks, plays the take and advances. m_state holds the folders, the SoX path and the
 * current take shared by these steps. Settings are read from the ini file shortly after the start
 * and written back when the window closes. The other windows are attached after construction and
 * may be null.
 */
#include "TForm1.h"

#include "IniFile.h"
#include "InputLevelMeter.h"
#include "LeftoverRecording.h"
#include "MainWindowFocus.h"
#include "MediaPlayer.h"
#include "MenuKeysFirst.h"
#include "MenuShortcutGuard.h"
#include "RecordingSettingsStrip.h"
#include "RecordingsPanel.h"
#include "Settings.h"
#include "SharedHelpers.h"
#include "SharedState.h"
#include "TForm2.h"
#include "TForm7.h"
#include "TakeListing.h"
#include "TakePlayback.h"
#include "TakeRecorder.h"
#include "TextFile.h"
#include "UserDialogs.h"
#include "WaveformChart.h"
#include "WordListMarks.h"
#include "WordListNavigation.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace
{

constexpr int StatusPanelCount = 7;
// Panels after the five of old: how much of the list has takes, and what
// became of the last take when it was not stored or has a problem.
constexpr int ProgressPanel = 5;
constexpr int TakePanel = 6;
// Bounds of the two font buttons, both reachable: the buttons stop once the size is at the bound.
constexpr int MinWordFontSize = 8;
constexpr int MaxWordFontSize = 60;

// A default QSize is invalid, so passing QSize() leaves the button's size to its layout, as the
// two font buttons need.
QPushButton *Button(const QString &name, const QString &caption, QSize size, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (size.isValid())
        button->setFixedSize(size);
    return button;
}

// The list is read from the resources built into the program. A failed open gives an empty list,
// which the constructor accepts.
QStringList BuiltInWordList()
{
    QFile file(QStringLiteral(":/lexivo/syllables.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextEncodings::SplitLines(QString::fromUtf8(file.readAll()));
}

} // namespace

// The order of construction matters. The status bar exists before any text is set in it, and the
// word strip and list panel exist before createMenus, which uses Edit1 and m_marks. The list is
// filled only after all of this, because a change of row runs ListBox1Click, which writes to Edit1
// and the status bar.
TForm1::TForm1(UserDialogs &dialogs, SharedState &state, MediaPlayer &player,
               const QString &startFolder, QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_state(state), m_player(player)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lexivo"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Panel3 = new RecordingsPanel(m_state, m_player, startFolder, this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    m_recorder = new TakeRecorder(m_player, m_dialogs, this);
    m_recorder->setDialogParent(this);
    createStatusBar();

    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(createWordListPanel());
    columns->addWidget(createRecordingArea(), 1);
    columns->addWidget(Panel3);
    auto *rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(createWordStrip());
    rows->addLayout(columns, 1);
    setCentralWidget(central);
    createMenus();
    new MenuShortcutGuard(this);
    new MainWindowFocus(this);
    resize(1242, 623 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());

    // The caption follows the recorder's signal and not the click, so it also changes when a
    // recording ends by another route, such as Escape.
    connect(m_recorder, &TakeRecorder::recordingChanged, this, [this](bool recording) {
        BitBtn4->setText(recording ? QStringLiteral("Стоп") : QStringLiteral("Запись"));
    });
    connect(Panel3, &RecordingsPanel::takeClicked, this, &TForm1::FileListBox1Click);
    // With each reading of the folder the marks get the new folder and names, so they follow
    // deletions, new takes and a change of folder alike.
    connect(Panel3, &RecordingsPanel::takesChanged, this,
            [this] { m_marks->setTakes(Panel3->takesFolder(), Panel3->takeNames()); });
    connect(m_marks, &WordListMarks::progressChanged, this,
            [this](const QString &text) { setStatusText(ProgressPanel, text); });
    connect(Panel3, &RecordingsPanel::fileListChanged, this, [this](int count) {
        setStatusText(3, QStringLiteral("Файлов в каталоге: ") + QString::number(count));
    });
    // The panel counted its files in its own constructor, before the connection above existed, so
    // the first count is set by hand.
    setStatusText(3, QStringLiteral("Файлов в каталоге: ") +
                         QString::number(Panel3->takeNames().size()));

    findSoxIfUnset();
    UpdateTitle();
    ListBox1->addItems(BuiltInWordList());
    m_marks->setTakes(Panel3->takesFolder(), Panel3->takeNames());
    // With an empty word list the row stays -1 and ListBox1Click returns without touching the word
    // field.
    selectPosition(0);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // The settings are read once, a second after the timer starts. ReadINI also fills the codec
    // window, so attachWindows has to be called before then for those values to arrive.
    Timer2->setSingleShot(true);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TForm1::ReadINI);
    Timer2->start();
    // Once the window is up: a recording that a crash left behind.
    QTimer::singleShot(0, this, &TForm1::offerLeftovers);
}

TForm1::~TForm1() = default;

// Call this once: a second call with the same editor would connect listAccepted twice. Only the
// editor is connected, since its list comes back through that signal; the other windows are opened
// from the menus and buttons.
void TForm1::attachWindows(const SecondaryWindows &windows)
{
    m_windows = windows;
    if (m_windows.editor)
        connect(m_windows.editor, &TForm2::listAccepted, this, &TForm1::replaceList);
}

QWidget *TForm1::createWordStrip()
{
    m_wordStrip = new QWidget(this);
    m_wordStrip->setObjectName(QStringLiteral("Panel1"));
    Edit1 = new QLineEdit(m_wordStrip);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(QFont(QStringLiteral("Tahoma"), 24));
    BitBtn1 = Button(QStringLiteral("BitBtn1"), QStringLiteral("▼"), QSize(), m_wordStrip);
    BitBtn2 = Button(QStringLiteral("BitBtn2"), QStringLiteral("▲"), QSize(), m_wordStrip);
    auto *layout = new QHBoxLayout(m_wordStrip);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    layout->addWidget(Edit1, 1);
    // A player without a level meter returns null, and the strip then has no meter and no gap for
    // one.
    if (LevelMeter *level = m_player.inputLevel()) {
        layout->addSpacing(6);
        layout->addWidget(new InputLevelMeter(*level, m_wordStrip));
    }
    for (QPushButton *button : {BitBtn1, BitBtn2}) {
        button->setFixedWidth(40);
        // The buttons and the word field fill the strip's height, which UpdateTitle fixes from the
        // font size, so they grow and shrink with the text.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    Edit1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    return m_wordStrip;
}

QWidget *TForm1::createWordListPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedWidth(235);
    auto *group = new QGroupBox(QStringLiteral("Список слов"), panel);
    group->setObjectName(QStringLiteral("GroupBox1"));
    ListBox1 = new QListWidget(group);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view measures one item and uses its height for the rest, which keeps long lists quick;
    // items of differing heights would be drawn wrongly.
    ListBox1->setUniformItemSizes(true);
    m_marks = new WordListMarks(ListBox1, this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(ListBox1);

    BitBtn3 =
        Button(QStringLiteral("BitBtn3"), QStringLiteral("Редактировать"), QSize(110, 35), panel);
    BitBtn7 = Button(QStringLiteral("BitBtn7"), QStringLiteral("Очистить"), QSize(110, 35), panel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn7);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    // Both signals are needed. Moving by keyboard sends only currentRowChanged, while a click on
    // the row that is already current sends only itemClicked, which puts the list's word back
    // after the user has edited the field.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm1::ListBox1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TForm1::ListBox1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm1::BitBtn7Click);
    return panel;
}

QWidget *TForm1::createRecordingArea()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel4"));
    Strip = new RecordingSettingsStrip(m_dialogs, panel);

    m_waveform = new WaveformChart(panel);
    Chart1 = m_waveform->view();
    // Until the first take a flat line from 0 to 1 at level 0 shows where it will be.
    m_waveform->chart()->setTitle(QString());
    m_waveform->series1()->append(0, 0);
    m_waveform->series1()->append(1, 0);

    BitBtn6 = Button(QStringLiteral("BitBtn6"), QStringLiteral("Назад"), QSize(120, 35), panel);
    BitBtn4 = Button(QStringLiteral("BitBtn4"), QStringLiteral("Запись"), QSize(120, 35), panel);
    BitBtn5 = Button(QStringLiteral("BitBtn5"), QStringLiteral("Проиграть"), QSize(120, 35), panel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn6);
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn5);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Strip);
    layout->addWidget(Chart1, 1);
    layout->addLayout(buttons);

    connect(BitBtn6, &QPushButton::clicked, this, &TForm1::BitBtn6Click);
    // The input follows the chosen format, so the next take starts without reopening it.
    for (QComboBox *format : {Strip->ComboBox1, Strip->ComboBox2, Strip->ComboBox3})
        connect(format, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &TForm1::prepareRecording);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    // The lambda reads m_windows at the click, not now, because the windows are attached after the
    // constructor has run.
    connect(Strip->Button1, &QPushButton::clicked, this,
            [this] { showModally(m_windows.noiseModel); });
    return panel;
}

void TForm1::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // The path of the take played and the take panel share what the fixed
    // panels leave of the window's width.
    const int widths[StatusPanelCount] = {170, 0, 180, 190, 50, 150, 0};
    const Qt::Alignment alignments[StatusPanelCount] = {
        Qt::AlignCenter, Qt::AlignLeft,   Qt::AlignCenter, Qt::AlignCenter,
        Qt::AlignLeft,   Qt::AlignCenter, Qt::AlignLeft};
    for (int panel = 0; panel < StatusPanelCount; ++panel) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        // A width of 0 marks a stretching panel. The fixed ones add up to 170 + 180 + 190 + 50 +
        // 150 = 740, so a bar 1242 wide leaves about 250 for each of the two others, less spacing,
        // and they never go below 150.
        if (widths[panel] > 0)
            label->setFixedWidth(widths[panel]);
        else
            label->setMinimumWidth(150);
        label->setAlignment(alignments[panel] | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(label, widths[panel] > 0 ? 0 : 1);
        m_statusPanels.append(label);
    }
}

void TForm1::createMenus()
{
    struct Item {
        const char *caption;
        QKeySequence shortcut;
        std::function<void()> run;
    };
    // Builds one menu from a table. The caption "-" makes a separator, whose empty function is
    // never connected, and an empty key sequence leaves the entry without a shortcut. Captions are
    // plain char strings, so they must be UTF-8.
    const auto addMenu = [this](const QString &title, const std::vector<Item> &items) -> QMenu * {
        QMenu *menu = menuBar()->addMenu(title);
        for (const Item &item : items) {
            if (QString::fromUtf8(item.caption) == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(QString::fromUtf8(item.caption));
            action->setShortcut(item.shortcut);
            connect(action, &QAction::triggered, this, item.run);
        }
        return menu;
    };
    addMenu(QStringLiteral("Файл"),
            {{"Открыть список", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenListClick(); }},
             {"-", {}, {}},
             {"Удалить файл", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
              [this] { Panel3->BitBtn8Click(); }},
             {"Удалить все", QKeySequence(Qt::CTRL | Qt::Key_Delete),
              [this] { Panel3->BitBtn9Click(); }},
             {"-", {}, {}},
             {"Выход", {}, [this] { exitProgram(); }}});
    addMenu(
        QStringLiteral("Редактирование"),
        {{"Редактировать список", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { BitBtn3Click(); }},
         {"-", {}, {}},
         {"Очистить список", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { BitBtn7Click(); }}});
    // Record and play go through click() on their buttons, so an entry does nothing while its
    // button is disabled. The menu is kept because the session commands are added to its end.
    QMenu *recording =
        addMenu(QStringLiteral("Запись"),
                {{"Запись", QKeySequence(Qt::Key_F2), [this] { BitBtn4->click(); }},
                 {"-", {}, {}},
                 {"Проиграть", QKeySequence(Qt::Key_F3), [this] { BitBtn5->click(); }},
                 {"-", {}, {}},
                 {"Назад", QKeySequence(Qt::Key_F4), [this] { BitBtn6Click(); }}});
    addSessionCommands(recording);
    addMenu(
        QStringLiteral("Экспорт"),
        {{"Преобразование аудио файлов", QKeySequence(Qt::Key_F5),
          [this] { showModally(m_windows.conversion); }},
         {"-", {}, {}},
         {"Объединение аудио файлов", QKeySequence(Qt::Key_F6),
          [this] { showModally(m_windows.merging); }},
         {"-", {}, {}},
         {"Создание базы данных SQLite с аудио файлами", QKeySequence(Qt::Key_F7),
          [this] { showModally(m_windows.database); }},
         {"-", {}, {}},
         {"Набор данных", QKeySequence(Qt::Key_F8), [this] { showModally(m_windows.dataset); }}});
    addMenu(QStringLiteral("Настройки"),
            {{"Утилиты", QKeySequence(Qt::CTRL | Qt::Key_U),
              [this] { showModally(m_windows.soxSettings); }},
             {"-", {}, {}},
             {"Параметры аудио форматов", QKeySequence(Qt::CTRL | Qt::Key_P),
              [this] { showModally(m_windows.codecs); }},
             {"-", {}, {}},
             {"Значения по умолчанию", QKeySequence(Qt::CTRL | Qt::Key_D),
              [this] { restoreDefaults(); }}});
    addMenu(QStringLiteral("Помощь"),
            {{"Справка", QKeySequence(Qt::Key_F1), [this] { openHelp(); }},
             {"-", {}, {}},
             {"Сетевая справка (обновляется)", QKeySequence(Qt::SHIFT | Qt::Key_F1),
              [this] { openWebHelp(); }},
             {"-", {}, {}},
             {"О программе", QKeySequence(Qt::CTRL | Qt::Key_F1),
              [this] { showModally(m_windows.about); }}});
}

void TForm1::addSessionCommands(QMenu *menu)
{
    menu->addSeparator();
    // In a text field Ctrl+Right normally moves the cursor by a word, so the key is registered
    // with MenuKeysFirst for Edit1 as well as with the menu.
    const QKeySequence nextKey(Qt::CTRL | Qt::Key_Right);
    menu->addAction(QStringLiteral("Следующее незаписанное"), nextKey, this,
                    &TForm1::nextUnrecordedClick);
    new MenuKeysFirst(Edit1, {nextKey});
    // The menu entry itself holds the state of the switch: ReadINI sets it, WriteINI reads it, and
    // toggled passes each change on to the marks.
    m_skipRecorded = menu->addAction(QStringLiteral("Пропускать записанные"));
    m_skipRecorded->setCheckable(true);
    connect(m_skipRecorded, &QAction::toggled, m_marks, &WordListMarks::setSkipRecorded);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TForm1::discardRecording);
}

// exec returns only when the window is closed, so code after this call sees its final state. A
// window that was not attached is skipped.
void TForm1::showModally(QDialog *window)
{
    if (window)
        window->exec();
}

QString TForm1::statusText(int panel) const
{
    // value() gives null for an index outside the list, so an unknown panel yields an empty text
    // instead of a failed access.
    return m_statusPanels.value(panel) ? m_statusPanels.at(panel)->text() : QString();
}

void TForm1::setStatusText(int panel, const QString &text)
{
    if (QLabel *label = m_statusPanels.value(panel)) {
        label->setText(text);
        // A panel too narrow for its text shows the rest when pointed at.
        label->setToolTip(text);
    }
}

void TForm1::UpdateTitle()
{
    const int size = Edit1->font().pointSize();
    // One and a half times the point size plus 10, in whole numbers: size 24 gives 24 + 12 + 10 =
    // 46, and size 9 gives 9 + 4 + 10 = 23. Call it after each change of the font, or the strip
    // keeps its old height.
    m_wordStrip->setFixedHeight(size + size / 2 + 10);
}

// Shows the current row's word and its place, counted from 1: row 0 of 120 reads as 1 of 120. With
// no current row both texts stay as they are, so whoever empties the list has to clear the field
// too.
void TForm1::ListBox1Click()
{
    const int position = ListBox1->currentRow();
    if (position < 0)
        return;
    setStatusText(0, QStringLiteral("Строка %1 из %2").arg(position + 1).arg(ListBox1->count()));
    Edit1->setText(ListBox1->item(position)->text());
}

// setCurrentRow sends no signal when the row is already current, so the handler is called directly
// as well. On a real change it runs twice with the same result.
void TForm1::selectPosition(int position)
{
    ListBox1->setCurrentRow(position);
    ListBox1Click();
}

void TForm1::BitBtn6Click()
{
    const int position =
        WordListNavigation::BackPosition(ListBox1->count(), ListBox1->currentRow());
    // A negative position means there is nowhere to go back to, and the selection stays.
    if (position >= 0)
        selectPosition(position);
}

// Unlike Advance, this stays silent when no position is left, so ReadINI can call it at the start
// without a message appearing.
void TForm1::nextUnrecordedClick()
{
    const int position = m_marks->nextUnrecorded();
    if (position >= 0)
        selectPosition(position);
}

// Moves on after a stored take. The marks choose the position, because they know whether recorded
// words are to be skipped.
void TForm1::Advance()
{
    const int position = m_marks->advancePosition();
    if (position < 0) {
        m_dialogs.message(this, QStringLiteral("Конец текста"));
        return;
    }
    selectPosition(position);
}

// Takes a snapshot of the strip, so later changes of the controls do not reach a value already
// handed over. Lists are passed as positions, not as their texts.
RecordingSettings TForm1::recordingSettings() const
{
    const auto effect = [](const QCheckBox *check, const QSlider *track) {
        EffectSetting setting;
        setting.checked = check->isChecked();
        // The effect is read from the slider, not from the text field, and its range goes along so
        // that the receiver can tell what the position means.
        setting.bar = TrackBarPosition{track->value(), track->minimum(), track->maximum()};
        return setting;
    };
    RecordingSettings settings;
    settings.bitsPosition = Strip->ComboBox1->currentIndex();
    settings.channelsPosition = Strip->ComboBox2->currentIndex();
    settings.ratePosition = Strip->ComboBox3->currentIndex();
    settings.removeNoise = Strip->CheckBox4->isChecked();
    settings.deleteSilence = Strip->CheckBox5->isChecked();
    settings.normalize = Strip->CheckBox6->isChecked();
    settings.pitch = effect(Strip->CheckBox1, Strip->TrackBar1);
    settings.tempo = effect(Strip->CheckBox2, Strip->TrackBar2);
    settings.speed = effect(Strip->CheckBox3, Strip->TrackBar3);
    return settings;
}

// One button both starts and ends a recording: toggle decides which, and the outcome tells what
// happened. A start clears the note on the last take, an empty recording leaves a note, and a
// stored one goes on to storeTake. Other outcomes change nothing here.
void TForm1::BitBtn4Click()
{
    const RecorderPaths paths{m_state.recordDir, m_state.programDir, m_state.soxPath};
    const QString word = Edit1->text();
    const TakeRecorder::Outcome outcome = m_recorder->toggle(word, recordingSettings(), paths);
    if (outcome.kind == TakeRecorder::Outcome::Kind::Started)
        setStatusText(TakePanel, QString());
    if (outcome.kind == TakeRecorder::Outcome::Kind::Empty)
        setStatusText(TakePanel, QStringLiteral("Запись не сохранена: в ней нет звука"));
    if (outcome.kind == TakeRecorder::Outcome::Kind::Stored)
        storeTake(outcome.takePath, outcome.check);
}

// Escape can be pressed at any time, so the note appears only when the recorder reports that it
// really discarded something.
void TForm1::discardRecording()
{
    if (m_recorder->discard().kind == TakeRecorder::Outcome::Kind::Discarded)
        setStatusText(TakePanel, QStringLiteral("Запись отменена"));
}

// The order counts. currentTake is set before PlayFile reads it. The reread comes before the mark,
// since it makes the panel hand a fresh list of takes to m_marks. Advance comes last, because it
// changes the word field and may show a message.
void TForm1::storeTake(const QString &path, const TakeCheckResult &check)
{
    m_state.currentTake = path;
    ++m_state.recordedCount;
    setStatusText(2, QStringLiteral("Записано файлов: ") + QString::number(m_state.recordedCount));
    Panel3->reread();
    // The word is taken from the stored file's name and not from the field, so the mark belongs to
    // the take even if the field was edited meanwhile.
    const QString word = TakeWord(FileNameOf(path));
    // The clip light sees every sample at full scale, also single ones that
    // the check's runs of three leave out: a take recorded under it is marked.
    QString problem = check.problem;
    // The problem found by the check takes precedence; the clip note is used only when the check
    // found none.
    if (problem.isEmpty() && m_player.lastTakeClipped())
        problem = QStringLiteral("Перегрузка: сигнал достигал предела");
    m_marks->markTakeProblem(word, problem);
    setStatusText(TakePanel, problem.isEmpty() ? QString() : word + QStringLiteral(": ") + problem);
    PlayFile();
    Advance();
}

void TForm1::offerLeftovers()
{
    if (!OfferLeftoverRecordings(m_dialogs, this, m_state.recordDir).isEmpty())
        Panel3->reread();
}

// Plays m_state.currentTake, which is the take stored last or the one clicked last, whichever came
// later. It need not belong to the word shown in the field.
void TForm1::BitBtn5Click()
{
    PlayFile();
}

void TForm1::FileListBox1Click()
{
    m_state.currentTake = Panel3->selectedTakePath();
    PlayFile();
}

// Nothing plays during a recording, whichever button, menu entry or click asked for it. The file
// name in the status bar changes only when ShowAndPlayTake reports success, so after a failure the
// earlier name stays.
void TForm1::PlayFile()
{
    if (m_recorder->isRecording())
        return;
    if (ShowAndPlayTake(m_state.currentTake, *m_waveform, m_player, m_dialogs, this))
        setStatusText(1, QStringLiteral("Файл: ") + m_state.currentTake);
}

void TForm1::prepareRecording()
{
    m_player.PrepareRecording(recordingSettings().format());
}

void TForm1::BitBtn7Click()
{
    ListBox1->clear();
    // Emptying the list leaves no current row, which ListBox1Click ignores, so the old word would
    // stay without this line.
    Edit1->clear();
    m_marks->remark();
}

// The editor works on a copy of the lines. The list changes only through listAccepted and
// replaceList, so closing the editor without that signal leaves it as it was.
void TForm1::BitBtn3Click()
{
    if (!m_windows.editor)
        return;
    QStringList lines;
    lines.reserve(ListBox1->count());
    for (int row = 0; row < ListBox1->count(); ++row)
        lines.append(ListBox1->item(row)->text());
    m_windows.editor->loadLines(lines);
    showModally(m_windows.editor);
}

void TForm1::replaceList(const QStringList &lines)
{
    // Signals are blocked so that the refill does not run ListBox1Click. The word in the field
    // stays, and no row is current until the user or a command picks one.
    const QSignalBlocker blocker(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(lines);
    ListBox1->setCurrentRow(-1);
    // The items are new, so the marks have to be worked out again; without signals nothing else
    // would prompt it.
    m_marks->remark();
}

void TForm1::OpenListClick()
{
    const auto file =
        TextFile::Open(m_dialogs, this, QStringLiteral("Открыть список"), m_listEncoding);
    // Without a file the present list is kept.
    if (file)
        replaceList(TextEncodings::SplitLines(file->text));
}

// Lowers the size by one point, down to 8. UpdateTitle must follow setFont, as it reads the size
// from the field.
void TForm1::BitBtn1Click()
{
    QFont font = Edit1->font();
    if (font.pointSize() <= MinWordFontSize)
        return;
    font.setPointSize(font.pointSize() - 1);
    Edit1->setFont(font);
    UpdateTitle();
}

void TForm1::BitBtn2Click()
{
    QFont font = Edit1->font();
    if (font.pointSize() >= MaxWordFontSize)
        return;
    font.setPointSize(font.pointSize() + 1);
    Edit1->setFont(font);
    UpdateTitle();
}

QString TForm1::iniPath() const
{
    return JoinPath(m_state.programDir, QStringLiteral("Lexivo.ini"));
}

// Searches the PATH only when no path is set, so a path the user chose is kept. If nothing is
// found the path stays empty. It runs in the constructor and again in ReadINI, where a file with
// an empty path has just overwritten the first result.
void TForm1::findSoxIfUnset()
{
    if (m_state.soxPath.isEmpty())
        m_state.soxPath = QStandardPaths::findExecutable(QStringLiteral("sox"));
}

void TForm1::ReadINI()
{
    Timer2->stop();
    const IniFile file(iniPath());
    // On a first start there is no file, and the controls keep the state they were built with.
    if (!file.exists())
        return;
    const Settings s = Settings::ReadFrom(file);
    m_state.soxPath = s.soxPath;
    findSoxIfUnset();
    Strip->apply(s);
    // The switch is set before the jump below, and its toggled signal brings the marks up to date
    // on the way.
    m_skipRecorded->setChecked(s.skipRecorded);
    // With the skip on, a sitting starts where the last one stopped.
    if (s.skipRecorded && m_marks->recordedWords().isRecorded(Edit1->text()))
        nextUnrecordedClick();
    if (TForm7 *codecs = m_windows.codecs) {
        codecs->comboBox1()->setCurrentText(s.mp3BitRate);
        codecs->comboBox2()->setCurrentIndex(s.mp3Quality);
        codecs->comboBox4()->setCurrentIndex(s.oggQuality);
    }
}

// Collects the values from where they live: the SoX path from m_state, the rest from the controls.
// Without a codec window its three values go out as the defaults of Settings. A failed write
// throws, and closeEvent catches it.
void TForm1::WriteINI()
{
    Settings s;
    s.soxPath = m_state.soxPath;
    Strip->collect(s);
    s.skipRecorded = m_skipRecorded->isChecked();
    if (const TForm7 *codecs = m_windows.codecs) {
        s.mp3BitRate = codecs->comboBox1()->currentText();
        s.mp3Quality = codecs->comboBox2()->currentIndex();
        s.oggQuality = codecs->comboBox4()->currentIndex();
    }
    IniFile file(iniPath());
    s.writeTo(file);
}

// The SoX path and the skip switch are not reset here.
void TForm1::restoreDefaults()
{
    Strip->restoreDefaults();
    if (m_windows.codecs)
        m_windows.codecs->setDefaults();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // If saving fails, the user sees the reason and the window stays open, so the settings are not
    // lost unnoticed. An exception must not leave an event handler, since Qt does not support
    // passing one through its event loop.
    try {
        WriteINI();
    } catch (const std::exception &error) {
        m_dialogs.message(this, QString::fromUtf8(error.what()));
        event->ignore();
        return;
    }
    event->accept();
}

void TForm1::openHelp()
{
    // The page ships beside the program, or in share/lexivo of an installed
    // copy; a --home folder may hold a page of its own.
    const QString name = QStringLiteral("Lexivo.html");
    const QString programFolder = QCoreApplication::applicationDirPath();
    QString path = JoinPath(m_state.programDir, name);
    // Each folder is tried only while the path so far does not exist, so a page in programDir
    // wins, then one beside the program. The last candidate is opened unchecked. cleanPath
    // resolves the two dots: from /opt/x/bin the result is /opt/x/share/lexivo/Lexivo.html.
    for (const QString &folder :
         {programFolder, JoinPath(programFolder, QStringLiteral("../share/lexivo"))}) {
        if (!QFileInfo::exists(path))
            path = QDir::cleanPath(JoinPath(folder, name));
    }
    m_dialogs.openExternally(QUrl::fromLocalFile(path));
}

void TForm1::openWebHelp()
{
    // The address is a macro fixed at build time. It must expand to a string literal, because
    // QStringLiteral accepts nothing else.
    m_dialogs.openExternally(QUrl(QStringLiteral(LEXIVO_WEB_HELP_URL)));
}

void TForm1::exitProgram()
{
    QCoreApplication::exit(0);
}
