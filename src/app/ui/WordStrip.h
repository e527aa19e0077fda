#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace lexivo
{

class LevelMeter;

// The strip along the top of the main window: the word to say in large type,
// the input level beside it when the capture has one, and the two buttons
// that make the word's type smaller and larger.
class WordStrip : public QWidget
{
    Q_OBJECT
public:
    WordStrip(LevelMeter *level, QWidget *parent);

    QLineEdit *field() const { return m_field; }

private:
    void onSmallerClicked();
    void onLargerClicked();
    void setPointSize(int size);

    QLineEdit *m_field;
    QPushButton *m_smaller;
    QPushButton *m_larger;
};

} // namespace lexivo
