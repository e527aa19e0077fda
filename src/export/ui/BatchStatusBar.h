#pragma once

#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace lexivo
{

// StatusBar1 of a batch window: panel 0 (500 pixels) holds the progress text,
// panel 1 (50 pixels) stays empty.
class BatchStatusBar
{
public:
    explicit BatchStatusBar(QWidget *parent);

    QStatusBar *widget() const { return m_bar; }
    void setText(const QString &text);

private:
    QStatusBar *m_bar;
    QLabel *m_progressText;
};

} // namespace lexivo
