#pragma once

#include "SearchDialog.h"

class QRadioButton;

namespace lexivo
{

// The modeless find dialog: text, options and direction, searching on request.
class FindDialog : public SearchDialog
{
    Q_OBJECT

public:
    explicit FindDialog(QWidget *parent);

    SearchDirection direction() const;

private:
    QRadioButton *up_;
};

} // namespace lexivo
