/*
 * Keeps the codec settings in three lists that are themselves the storage: codec() reads them at
 * any moment, whether the window is shown or not. The bitrate can be typed freely, so it is
 * normalised when its field loses the focus and again when the window is hidden.
 */
#include "CodecParametersWindow.h"

#include "BatchWindowParts.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QComboBox *List(QWidget *parent, const char *name, bool editable)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    // Enter would otherwise add the typed bitrate to the list.
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QGroupBox *Group(QWidget *parent, const QString &title, const QString &label, QComboBox *box)
{
    auto *group = new QGroupBox(title, parent);
    auto *form = new QFormLayout(group);
    // addRow moves the list from the dialog to the group box, which then owns it.
    form->addRow(label, box);
    return group;
}

} // namespace

CodecParametersWindow::CodecParametersWindow(QWidget *parent)
    : QDialog(parent), m_comboBox1(List(this, "ComboBox1", true)),
      m_comboBox2(List(this, "ComboBox2", false)), m_comboBox4(List(this, "ComboBox4", false))
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Параметры аудио форматов"));
    m_comboBox1->addItems(CodecParameters::BitRateItems());
    m_comboBox1->setCurrentText(QStringLiteral("128"));
    m_comboBox2->clear();
    m_comboBox2->addItems(CodecParameters::Mp3QualityItems());
    m_comboBox2->setCurrentText(QStringLiteral("50"));
    m_comboBox4->clear();
    m_comboBox4->addItems(CodecParameters::OggQualityItems());
    // The list starts at "-1", so position 4 is "3".
    m_comboBox4->setCurrentIndex(CodecParameters::DefaultOggQualityPosition);
    m_comboBox1->installEventFilter(this);
    // The focus may leave through the list or its inner text field, so both are watched.
    m_comboBox1->lineEdit()->installEventFilter(this);

    auto *mp3 = new QGroupBox(QStringLiteral("Mp3"), this);
    auto *mp3Form = new QFormLayout(mp3);
    mp3Form->addRow(QStringLiteral("Битрейт"), m_comboBox1);
    mp3Form->addRow(QStringLiteral("Качество"), m_comboBox2);
    auto *buttons = new QHBoxLayout;
    QPushButton *save = BatchWindowParts::Button(this, "Button1", QStringLiteral("Сохранить"));
    QPushButton *cancel = BatchWindowParts::Button(this, "Button2", QStringLiteral("Отмена"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mp3);
    layout->addWidget(Group(this, QStringLiteral("OGG"), QStringLiteral("Качество"), m_comboBox4));
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &CodecParametersWindow::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &CodecParametersWindow::onCancelClicked);
}

CodecParameters CodecParametersWindow::codec() const
{
    // All three members are strings, so only the order here keeps bitrate, MP3 quality and OGG
    // quality apart. The bitrate may still be half typed.
    return CodecParameters{m_comboBox1->currentText(), m_comboBox2->currentText(),
                           m_comboBox4->currentText()};
}

void CodecParametersWindow::setDefaults()
{
    m_comboBox1->setCurrentText(CodecParameters::DefaultBitRate());
    // Positions count from 0: in a list that starts at "1", 49 selects "50".
    m_comboBox2->setCurrentIndex(CodecParameters::DefaultMp3QualityPosition);
    m_comboBox4->setCurrentIndex(CodecParameters::DefaultOggQualityPosition);
}

void CodecParametersWindow::onBitRateLeft()
{
    m_comboBox1->setCurrentText(CodecParameters::NormalisedBitRate(m_comboBox1->currentText()));
}

// Nothing has to be copied on closing, since codec() reads the lists themselves.
void CodecParametersWindow::onOkClicked()
{
    close();
}

void CodecParametersWindow::onCancelClicked()
{
    close();
}

bool CodecParametersWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut &&
        (watched == m_comboBox1 || watched == m_comboBox1->lineEdit()))
        onBitRateLeft();
    // The event is only observed and then passed on; swallowing FocusOut would keep the field from
    // handling its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void CodecParametersWindow::hideEvent(QHideEvent *event)
{
    // The window can be closed while the bitrate still has the focus, so the text is settled here
    // too.
    onBitRateLeft();
    QDialog::hideEvent(event);
}
