#include "MergeWindow.h"

#include "BatchWindowParts.h"
#include "CodecParameters.h"
#include "OutputPathCheck.h"
#include "ProgramSettings.h"
#include "SharedHelpers.h"
#include "TakesFolderView.h"
#include "UserDialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace lexivo
{

const QString MergeWindow::SaveFilter =
    QStringLiteral("MP3-файлы (*.mp3);;OGG-файлы (*.ogg);;WAV-файлы (*.wav)");

MergeWindow::MergeWindow(UserDialogs &dialogs, const ProgramSettings &settings,
                         TakesFolderView &takes, QWidget *parent)
    : BatchWindow(dialogs, settings, takes, parent),
      m_stageFrame(new QGroupBox(QStringLiteral("Получение информации об аудио файлах"), this))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Объединение аудио файлов"));
    m_stageFrame->setObjectName(QStringLiteral("GroupBox1"));
    (new QVBoxLayout(m_stageFrame))->addWidget(m_progressBar);

    QPushButton *merge = BatchWindowParts::Button(this, "BitBtn2", QStringLiteral("Объединить"));
    QPushButton *cancel = BatchWindowParts::Button(this, "BitBtn3", QStringLiteral("Отмена"));
    QPushButton *closeButton = BatchWindowParts::Button(this, "BitBtn4", QStringLiteral("Закрыть"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_format.layout());
    layout->addWidget(m_stageFrame);
    layout->addLayout(BatchWindowParts::ButtonRow({merge, cancel, closeButton}));
    layout->addWidget(m_statusBar.widget());
    resize(560, 280);

    connect(merge, &QPushButton::clicked, this, &MergeWindow::onStartClicked);
    connect(cancel, &QPushButton::clicked, this, &MergeWindow::onCancelClicked);
    connect(closeButton, &QPushButton::clicked, this, &MergeWindow::onCloseClicked);
}

void MergeWindow::onShown()
{
    m_statusBar.setText(QString());
    m_progressBar->setValue(0);
}

void MergeWindow::onStartClicked()
{
    if (isRunning())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Объединение аудио файлов");
    request.filter = SaveFilter;
    const auto choice = m_dialogs.saveFile(this, request);
    if (!choice)
        return;
    // The dialog reports the chosen name only: its extension picks the format,
    // and a name without one gets the first entry's.
    const FileType type = OutputFormat::TypeOfPath(choice->path).value_or(FileType::Mp3);
    const QString output =
        WithExtension(choice->path, QLatin1Char('.') + OutputFormat::NameOf(type));
    m_takes.reread();
    if (refused(OutputPathCheck::ForMerge(m_takes.takesFolder(), m_takes.takeNames(), output)))
        return;
    m_engine.prepare(m_takes.takesFolder(), m_takes.takeNames(), output, type,
                     MergeSettings{m_settings.soxPath.value(), m_format.format(),
                                   CodecParameters::Of(m_settings)});
    startRun();
}

void MergeWindow::onCancelClicked()
{
    cancelRun();
}

void MergeWindow::showProgress()
{
    if (m_engine.caption().isEmpty())
        return;
    m_stageFrame->setTitle(m_engine.caption());
    m_progressBar->setMaximum(m_engine.maximum());
    m_progressBar->setValue(m_engine.position());
    if (m_engine.position() > 0)
        m_statusBar.setText(m_engine.statusText());
}

void MergeWindow::showEvent(QShowEvent *event)
{
    onShown();
    QDialog::showEvent(event);
}

} // namespace lexivo
