/*
 * Window that converts the listed takes to ogg or mp3. A click on the convert button checks the
 * output paths, hands the engine the names and a function for the settings, and starts the run
 * through the base class. The controls and the shared state are gathered by currentSettings()
 * whenever that function is called.
 */
#include "TForm4.h"

#include "BatchWindowParts.h"
#include "OutputPathCheck.h"
#include "SharedState.h"
#include "TForm7.h"
#include "TakesFolderView.h"
#include "UserDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TForm4::TForm4(UserDialogs &dialogs, const SharedState &state, TakesFolderView &takes,
               const TForm7 &codecs, BatchBusy &busy, QWidget *parent)
    : BatchWindow(dialogs, state, takes, codecs, busy, parent), m_target(this),
      m_comboBox1(new QComboBox(this))
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Преобразование аудио файлов"));
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->addItems({QStringLiteral("ogg"), QStringLiteral("mp3")});
    m_format.layout()->addRow(QStringLiteral("Формат"), m_comboBox1);

    QPushButton *convert =
        BatchWindowParts::Button(this, "BitBtn2", QStringLiteral("Преобразовать"));
    QPushButton *cancel = BatchWindowParts::Button(this, "BitBtn3", QStringLiteral("Отмена"));
    QPushButton *closeButton = BatchWindowParts::Button(this, "BitBtn4", QStringLiteral("Закрыть"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_target.group(), 1);
    top->addLayout(m_format.layout());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_progressBar1);
    layout->addLayout(BatchWindowParts::ButtonRow({convert, cancel, closeButton}));
    layout->addWidget(m_statusBar1.widget());
    resize(640, 420);

    connect(convert, &QPushButton::clicked, this, &TForm4::BitBtn2Click);
    connect(cancel, &QPushButton::clicked, this, &TForm4::BitBtn3Click);
    connect(closeButton, &QPushButton::clicked, this, &TForm4::BitBtn4Click);
}

// Clears what the last run left in the status bar and the progress bar; showEvent() calls it on
// each showing.
void TForm4::FormShow()
{
    m_statusBar1.setText(QString());
    m_progressBar1->setValue(0);
}

void TForm4::BitBtn2Click()
{
    // A click during a run is ignored, so prepare() cannot replace the task of a working engine.
    if (m_timer1->isActive())
        return;
    if (refused(OutputPathCheck::ForConversion(currentSettings(), m_takes.takeNames())))
        return;
    // The engine gets a function, not a snapshot, so each call reads the controls as they are at
    // that moment.
    m_engine.prepare(m_takes.takeNames(), [this] { return currentSettings(); });
    m_progressBar1->setMaximum(int(m_takes.takeNames().size()));
    startRun();
}

void TForm4::BitBtn3Click()
{
    cancelRun();
}

ConversionSettings TForm4::currentSettings() const
{
    ConversionSettings settings;
    settings.soxPath = m_state.soxPath;
    settings.takesFolder = m_takes.takesFolder();
    settings.targetFolder = m_target.folder();
    settings.format = m_format.format();
    // Index 1 is mp3 by the order of the items added in the constructor; any other index, even -1
    // for no choice, gives ogg. Reordering the items would swap the formats here.
    settings.type = m_comboBox1->currentIndex() == 1 ? ConversionType::Mp3 : ConversionType::Ogg;
    settings.codec = m_codecs.codec();
    return settings;
}

void TForm4::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}
