/*
 * Builds three fixed lists in a form layout and turns their current choices into an AudioFormat.
 */
#include "AudioFormatControls.h"

#include "FormatLists.h"

#include <QComboBox>
#include <QFormLayout>

namespace lexivo
{

namespace
{

// If `initial` is not among the items, indexOf() gives -1 and the list starts with nothing
// selected.
QComboBox *FixedList(QWidget *parent, const char *name, const QStringList &items,
                     const QString &initial)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(int(items.indexOf(initial)));
    return box;
}

} // namespace

// The layout is made without a parent, so the window has to add it to its own layout, which then
// owns it.
AudioFormatControls::AudioFormatControls(QWidget *parent)
    : m_layout(new QFormLayout),
      m_bits(FixedList(parent, "ComboBox3", FormatLists::BitsItems(), QStringLiteral("16"))),
      m_channels(
          FixedList(parent, "ComboBox4", FormatLists::ChannelItems(), QStringLiteral("моно"))),
      m_rate(FixedList(parent, "ComboBox5", FormatLists::RateItems(), QStringLiteral("44100")))
{
    m_layout->addRow(QStringLiteral("Разрядность"), m_bits);
    m_layout->addRow(QStringLiteral("Каналы"), m_channels);
    m_layout->addRow(QStringLiteral("Частота"), m_rate);
}

AudioFormat AudioFormatControls::format() const
{
    // Channels come from the list position, not its text: position 0 gives 1, position 1 gives 2.
    // Reordering the items would change the result.
    return AudioFormat{m_bits->currentText(), m_channels->currentIndex() + 1,
                       m_rate->currentText()};
}

QList<QWidget *> AudioFormatControls::inputs() const
{
    return {m_bits, m_channels, m_rate};
}

} // namespace lexivo
