#pragma once

#include "SearchDialog.h"

class QLineEdit;

namespace lexivo
{

// The modeless replace dialog: text, replacement and options; it always searches
// down and asks for one replacement or for all of them.
class ReplaceDialog : public SearchDialog
{
    Q_OBJECT

public:
    explicit ReplaceDialog(QWidget *parent);

    QString replacementText() const;

Q_SIGNALS:
    void replaceRequested(bool all);

private:
    QLineEdit *replaceEdit_;
};

} // namespace lexivo
