/*
 * Builds a fixed-size dialog in code and ties its buttons to the NoiseProfileRecorder it owns. The
 * record button asks m_format for the current format and starts the recorder. Countdown texts go
 * to the left status panel, and the final report arrives in onRecorderFinished, which rereads the
 * profile line and then shows the report.
 */
#include "NoiseModelWindow.h"

#include "NoiseProfileFormat.h"
#include "UserDialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace lexivo
{

// dialogs is held by reference and must outlive the window. format is held as a function and
// called at each press of the record button, so a format changed in between takes effect.
NoiseModelWindow::NoiseModelWindow(UserDialogs &dialogs, SoundCapture &capture,
                                   std::function<WavFormat()> format, QString programDir,
                                   std::function<QString()> soxPath, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_format(std::move(format)),
      m_programDir(std::move(programDir)), m_recorder(capture, std::move(soxPath), this),
      m_panel0(new QLabel(this)), m_panel1(new QLabel(this)), m_profileFormat(new QLabel(this))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Создание модели шума"));
    setFixedSize(261, 375);

    // Widgets made with this as their parent are deleted with the dialog, so the local pointers
    // need no clean-up.
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(64, 64));

    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setAccessibleName(QStringLiteral("Порядок записи шума"));
    memo->setPlainText(QStringLiteral("Включите микрофон.\nНажмите кнопку [Запись].\n"
                                      "Постарайтесь не шуметь 3-4 секунды.\n"
                                      "Дождитесь сообщения об окончании \nоперации."));

    m_profileFormat->setObjectName(QStringLiteral("ProfileFormat"));
    m_profileFormat->setWordWrap(true);

    auto *record = new QPushButton(QStringLiteral("Запись"), this);
    record->setObjectName(QStringLiteral("BitBtn1"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("BitBtn3"));

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    m_panel0->setAlignment(Qt::AlignCenter);
    m_panel0->setMinimumWidth(120);
    status->addWidget(m_panel0, 1);
    status->addWidget(m_panel1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(image);
    layout->addWidget(memo, 1);
    layout->addWidget(m_profileFormat);
    layout->addWidget(record);
    layout->addWidget(close);
    layout->addWidget(status);

    connect(record, &QPushButton::clicked, this, &NoiseModelWindow::onRecordClicked);
    connect(close, &QPushButton::clicked, this, &NoiseModelWindow::onCloseClicked);
    connect(&m_recorder, &NoiseProfileRecorder::countdownChanged, m_panel0, &QLabel::setText);
    // The signal's first argument is not used: whatever the outcome, the profile line is reread
    // and the report is shown.
    connect(&m_recorder, &NoiseProfileRecorder::finished, this,
            [this](bool, const QString &report) { onRecorderFinished(report); });
    showProfileFormat();
}

QString NoiseModelWindow::profileFormatText() const
{
    return m_profileFormat->text();
}

void NoiseModelWindow::showProfileFormat()
{
    // Read from the program folder at each call, with nothing cached; a result that tests false
    // gives the text for a model not recorded yet.
    const auto format = NoiseProfileFormat::Read(m_programDir);
    m_profileFormat->setText(format ? QStringLiteral("Модель шума записана: ") + format->text()
                                    : QStringLiteral("Модель шума ещё не записана"));
}

void NoiseModelWindow::showEvent(QShowEvent *event)
{
    // The profile may have changed while the window was hidden, so the line is renewed before the
    // window appears.
    showProfileFormat();
    QDialog::showEvent(event);
}

QString NoiseModelWindow::statusText(int panel) const
{
    // Panel 0 is the countdown; any other number reads the right panel.
    return panel == 0 ? m_panel0->text() : m_panel1->text();
}

void NoiseModelWindow::onRecordClicked()
{
    QString error;
    // start can refuse without giving a reason, and then no message box appears.
    if (!m_recorder.start(m_format(), m_programDir, &error) && !error.isEmpty())
        m_dialogs.message(nullptr, error);
}

void NoiseModelWindow::onRecorderFinished(const QString &report)
{
    showProfileFormat();
    // No parent: the window may have been closed during the countdown.
    m_dialogs.message(nullptr, report);
}

void NoiseModelWindow::onCloseClicked()
{
    // Closing only hides the window: a countdown under way goes on.
    hide();
}

} // namespace lexivo
