#pragma once

#include <QObject>

class QWidget;

namespace lexivo
{

// Gives the main window the keyboard focus back when one of its dialogs or
// message boxes closes, also one that closes itself at the end of a batch, so
// that F2 works again without a click.
class MainWindowFocus : public QObject
{
    Q_OBJECT
public:
    explicit MainWindowFocus(QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();

    QWidget *m_window;
};

} // namespace lexivo
