#pragma once

#include "AudioFormat.h"

#include <QList>

class QComboBox;
class QFormLayout;
class QWidget;

namespace lexivo
{

// The three format lists of a batch window: ComboBox3 bits, ComboBox4 channels,
// ComboBox5 rate, with their labels and defaults 16, моно, 44100.
class AudioFormatControls
{
public:
    explicit AudioFormatControls(QWidget *parent);

    QFormLayout *layout() const { return m_layout; }
    // The format the lists show now.
    AudioFormat format() const;
    // The three lists.
    QList<QWidget *> inputs() const;

private:
    QFormLayout *m_layout;
    QComboBox *m_bits;
    QComboBox *m_channels;
    QComboBox *m_rate;
};

} // namespace lexivo
