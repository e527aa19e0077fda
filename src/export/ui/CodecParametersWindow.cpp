/*
 * Edits three codec settings in place: a change in a list goes into ProgramSettings at once, so
 * both buttons merely close the window. In the other direction, showSettings() fills the lists at
 * construction and whenever the settings report a reload. The bitrate can be typed freely, and it
 * is normalised when its field loses focus and when the window hides.
 */
#include "CodecParametersWindow.h"

#include "BatchWindowParts.h"
#include "CodecParameters.h"
#include "ProgramSettings.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lexivo
{

namespace
{

QComboBox *List(QWidget *parent, const char *name, bool editable)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    // Typed text stays in the edit field; pressing Enter does not add it to the list.
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QGroupBox *Group(QWidget *parent, const QString &title, const QString &label, QComboBox *box)
{
    auto *group = new QGroupBox(title, parent);
    auto *form = new QFormLayout(group);
    form->addRow(label, box);
    return group;
}

} // namespace

CodecParametersWindow::CodecParametersWindow(ProgramSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_mp3BitRate(List(this, "ComboBox1", true)),
      m_mp3Quality(List(this, "ComboBox2", false)), m_oggQuality(List(this, "ComboBox4", false))
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Параметры аудиоформатов"));
    m_mp3BitRate->addItems(CodecParameters::BitRateItems());
    m_mp3Quality->addItems(CodecParameters::Mp3QualityItems());
    m_oggQuality->addItems(CodecParameters::OggQualityItems());
    // Runs after the items are added, since a position can only be selected once its item exists.
    showSettings();
    // eventFilter() accepts a loss of focus from the box or from its line edit, so both are
    // watched.
    m_mp3BitRate->installEventFilter(this);
    m_mp3BitRate->lineEdit()->installEventFilter(this);

    auto *mp3 = new QGroupBox(QStringLiteral("Mp3"), this);
    auto *mp3Form = new QFormLayout(mp3);
    mp3Form->addRow(QStringLiteral("Битрейт"), m_mp3BitRate);
    mp3Form->addRow(QStringLiteral("Качество"), m_mp3Quality);
    auto *buttons = new QHBoxLayout;
    QPushButton *save = BatchWindowParts::Button(this, "Button1", QStringLiteral("Сохранить"));
    QPushButton *cancel = BatchWindowParts::Button(this, "Button2", QStringLiteral("Отмена"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mp3);
    layout->addWidget(Group(this, QStringLiteral("OGG"), QStringLiteral("Качество"), m_oggQuality));
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &CodecParametersWindow::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &CodecParametersWindow::onCancelClicked);
    // The settings file keeps the two quality lists as positions.
    for (auto textChanged : {&QComboBox::currentTextChanged, &QComboBox::editTextChanged})
        connect(m_mp3BitRate, textChanged, this,
                [this] { m_settings.set(m_settings.mp3BitRate, m_mp3BitRate->currentText()); });
    // Stored as a position, so the order of the quality items is part of the meaning of a saved
    // setting.
    connect(m_mp3Quality, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int position) { m_settings.set<int>(m_settings.mp3Quality, position); });
    connect(m_oggQuality, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int position) { m_settings.set<int>(m_settings.oggQuality, position); });
    connect(&m_settings, &ProgramSettings::reloaded, this, &CodecParametersWindow::showSettings);
}

// The blockers last until the method returns. Without them, filling the lists would fire the
// change handlers and write the values straight back into the settings being shown.
void CodecParametersWindow::showSettings()
{
    const QSignalBlocker bitRate(m_mp3BitRate);
    const QSignalBlocker mp3(m_mp3Quality);
    const QSignalBlocker ogg(m_oggQuality);
    m_mp3BitRate->setCurrentText(m_settings.mp3BitRate.value());
    m_mp3Quality->setCurrentIndex(m_settings.mp3Quality.value());
    m_oggQuality->setCurrentIndex(m_settings.oggQuality.value());
}

// Signals are not blocked here, so a corrected text reaches the settings through the same handler
// as typing does.
void CodecParametersWindow::onBitRateLeft()
{
    m_mp3BitRate->setCurrentText(CodecParameters::NormalisedBitRate(m_mp3BitRate->currentText()));
}

void CodecParametersWindow::onOkClicked()
{
    close();
}

void CodecParametersWindow::onCancelClicked()
{
    close();
}

// Only reacts to the event and then passes it on, so the box still handles its own loss of focus.
bool CodecParametersWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut &&
        (watched == m_mp3BitRate || watched == m_mp3BitRate->lineEdit()))
        onBitRateLeft();
    return QDialog::eventFilter(watched, event);
}

// Covers text still being edited when the window goes away, whichever way it was closed.
void CodecParametersWindow::hideEvent(QHideEvent *event)
{
    onBitRateLeft();
    QDialog::hideEvent(event);
}

} // namespace lexivo
