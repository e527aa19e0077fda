/*
 * Window that exports the listed takes into an SQLite database file. The export button asks for
 * the file, rereads the takes, checks the path and prepares the engine, which gets two callbacks:
 * one for the current settings and one that asks the user about a loss. The base class then drives
 * the run.
 */
#include "TForm6.h"

#include "BatchWindowParts.h"
#include "OutputPathCheck.h"
#include "SharedHelpers.h"
#include "SharedState.h"
#include "TForm7.h"
#include "TakesFolderView.h"
#include "UserDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

const QString TForm6::SaveFilter = QStringLiteral("База данных SQLite (*.db)");

TForm6::TForm6(UserDialogs &dialogs, const SharedState &state, TakesFolderView &takes,
               const TForm7 &codecs, BatchBusy &busy, QWidget *parent)
    : BatchWindow(dialogs, state, takes, codecs, busy, parent), m_comboBox1(new QComboBox(this))
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Создание базы данных SQLite с аудио файлами"));
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->addItems(DatabaseEngine::TypeItems());
    m_format.layout()->addRow(QStringLiteral("Тип аудио"), m_comboBox1);

    auto *progress = new QGroupBox(QStringLiteral("Прогресс выполнения"), this);
    (new QVBoxLayout(progress))->addWidget(m_progressBar1);
    QPushButton *exportButton =
        BatchWindowParts::Button(this, "BitBtn2", QStringLiteral("Экспортировать"));
    QPushButton *cancel = BatchWindowParts::Button(this, "BitBtn3", QStringLiteral("Отмена"));
    QPushButton *closeButton = BatchWindowParts::Button(this, "BitBtn4", QStringLiteral("Закрыть"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_format.layout());
    layout->addWidget(progress);
    layout->addLayout(BatchWindowParts::ButtonRow({exportButton, cancel, closeButton}));
    layout->addWidget(m_statusBar1.widget());
    resize(560, 300);

    connect(exportButton, &QPushButton::clicked, this, &TForm6::BitBtn2Click);
    connect(cancel, &QPushButton::clicked, this, &TForm6::BitBtn3Click);
    connect(closeButton, &QPushButton::clicked, this, &TForm6::BitBtn4Click);
}

void TForm6::BitBtn2Click()
{
    // Unlike a repeated start that is ignored, this click cancels the run in progress before the
    // file dialog opens, so closing the dialog without a choice does not bring that run back.
    if (m_timer1->isActive())
        BitBtn3Click();
    FileDialogRequest request;
    request.title = QStringLiteral("Создание базы данных SQLite с аудио файлами");
    request.filter = SaveFilter;
    const auto choice = m_dialogs.saveFile(this, request);
    if (!choice)
        return;
    const QString path = WithExtension(choice->path, QStringLiteral(".db"));
    // The list is read again after the dialog, so that the path check and the engine both work
    // with the folder's present takes.
    m_takes.reread();
    if (refused(OutputPathCheck::ForDatabase(m_takes.takesFolder(), m_takes.takeNames(), path)))
        return;
    m_engine.prepare(path, m_takes.takesFolder(), m_takes.takeNames(),
                     [this] { return currentSettings(); });
    // Only answer 0, the place of the replace button in the list, counts as consent; any other
    // result means keep.
    m_engine.setLossConfirmation([this](const QString &question) {
        return m_dialogs.choose(this, question,
                                {QStringLiteral("Заменить"), QStringLiteral("Оставить")}) == 0;
    });
    // The maximum is taken from the engine only once the run has started; a refused start leaves
    // the bar's range alone.
    if (startRun())
        m_progressBar1->setMaximum(m_engine.maximum());
}

void TForm6::BitBtn3Click()
{
    if (m_timer1->isActive())
        cancelRun();
}

DatabaseSettings TForm6::currentSettings() const
{
    DatabaseSettings settings;
    settings.soxPath = m_state.soxPath;
    settings.format = m_format.format();
    // The index is cast straight to SoundType, so the order of DatabaseEngine::TypeItems() must
    // follow the enum's values. With nothing selected the index is -1, and qMax turns it into 0.
    settings.type = SoundType(qMax(0, m_comboBox1->currentIndex()));
    settings.codec = m_codecs.codec();
    return settings;
}
