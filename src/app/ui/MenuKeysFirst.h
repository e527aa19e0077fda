#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

namespace lexivo
{

// Gives the window's menu the keys that a text field would otherwise keep for
// itself (Ctrl+Right moves the cursor by a word in a line edit).
class MenuKeysFirst : public QObject
{
    Q_OBJECT
public:
    MenuKeysFirst(QObject *field, QList<QKeySequence> keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QKeySequence> m_keys;
};

} // namespace lexivo
