/*
 * Asks for a database file, checks it against the takes, and lets the database engine write the
 * takes into it in the chosen sound type. Each start goes through the file dialog, a reread of the
 * takes, the check and the engine's preparation, and any of the dialog or the check can end it
 * before a run begins. Progress, locking and closing come from the base class.
 */
#include "DatabaseWindow.h"

#include "BatchWindowParts.h"
#include "CodecParameters.h"
#include "OutputPathCheck.h"
#include "ProgramSettings.h"
#include "SharedHelpers.h"
#include "TakesFolderView.h"
#include "UserDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace lexivo
{

const QString DatabaseWindow::SaveFilter = QStringLiteral("База данных SQLite (*.db)");

DatabaseWindow::DatabaseWindow(UserDialogs &dialogs, const ProgramSettings &settings,
                               TakesFolderView &takes, QWidget *parent)
    : BatchWindow(dialogs, settings, takes, parent), m_soundType(new QComboBox(this))
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Создание базы данных SQLite с аудиофайлами"));
    m_soundType->setObjectName(QStringLiteral("ComboBox1"));
    // The items come from the engine, and currentSettings() turns the selected text back into a
    // type, so no position is relied on here.
    m_soundType->addItems(DatabaseEngine::TypeItems());
    formatControls().layout()->addRow(QStringLiteral("Тип аудио"), m_soundType);
    lockWhileRunning({m_soundType});

    // Adding the bar to this group's layout moves it from the window into the group.
    auto *progress = new QGroupBox(QStringLiteral("Прогресс выполнения"), this);
    (new QVBoxLayout(progress))->addWidget(progressBar());
    QPushButton *exportButton =
        BatchWindowParts::Button(this, "BitBtn2", QStringLiteral("Экспортировать"));
    QPushButton *cancel = BatchWindowParts::Button(this, "BitBtn3", QStringLiteral("Отмена"));
    QPushButton *closeButton = BatchWindowParts::Button(this, "BitBtn4", QStringLiteral("Закрыть"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(formatControls().layout());
    layout->addWidget(progress);
    layout->addLayout(BatchWindowParts::ButtonRow({exportButton, cancel, closeButton}));
    layout->addWidget(statusBar().widget());
    resize(560, 300);

    connect(exportButton, &QPushButton::clicked, this, &DatabaseWindow::onStartClicked);
    connect(cancel, &QPushButton::clicked, this, &DatabaseWindow::onCancelClicked);
    connect(closeButton, &QPushButton::clicked, this, &DatabaseWindow::onCloseClicked);
}

void DatabaseWindow::onStartClicked()
{
    // Starting again during a run stops that run first, before the file dialog opens. Cancelling
    // the dialog afterwards does not bring it back.
    if (isRunning())
        onCancelClicked();
    FileDialogRequest request;
    request.title = QStringLiteral("Создание базы данных SQLite с аудиофайлами");
    request.filter = SaveFilter;
    const auto choice = dialogs().saveFile(this, request);
    if (!choice)
        return;
    // The check and the engine both get this adjusted path, not the one typed in the dialog.
    const QString path = WithExtension(choice->path, QStringLiteral(".db"));
    // Comes before the check and prepare(), so both work from the names as they stand after the
    // reread.
    takes().reread();
    if (refused(OutputPathCheck::ForDatabase(takes().takesFolder(), takes().takeNames(), path)))
        return;
    m_engine.prepare(path, takes().takesFolder(), takes().takeNames(), currentSettings());
    // Set before the start so that the engine can already ask when it runs. Only the first answer,
    // "Заменить" at position 0, returns true; "Оставить" is position 1 and returns false.
    m_engine.setLossConfirmation([this](const QString &question) {
        return dialogs().choose(this, question,
                                {QStringLiteral("Заменить"), QStringLiteral("Оставить")}) == 0;
    });
    // The maximum is taken from the engine only once it has started; after a failed start the bar
    // is left as it was.
    if (startRun())
        progressBar()->setMaximum(m_engine.maximum());
}

void DatabaseWindow::onCancelClicked()
{
    // With no run the button does nothing, so the inputs and status text keep their state.
    if (isRunning())
        cancelRun();
}

DatabaseSettings DatabaseWindow::currentSettings() const
{
    DatabaseSettings settings;
    settings.soxPath = programSettings().soxPath.value();
    // A text that names no known type falls back to WAV.
    const FileType type =
        OutputFormat::TypeNamed(m_soundType->currentText()).value_or(FileType::Wav);
    settings.output =
        OutputFormat{type, formatControls().format(), CodecParameters::Of(programSettings())};
    return settings;
}

} // namespace lexivo
