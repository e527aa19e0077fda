#pragma once

#include "FindReplace.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace lexivo
{

// The part that the find and the replace dialogs share: the text to find, the
// two options and the "Найти далее" button, which stays disabled while the text
// is empty so that an empty search never reaches the text routines.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxSearchLength = 511;

    explicit SearchDialog(QWidget *parent);

    QString findText() const;
    SearchOptions options() const;

Q_SIGNALS:
    void findNextRequested();

protected:
    QGridLayout *fieldsLayout() const { return fields_; }
    QVBoxLayout *buttonsLayout() const { return buttons_; }
    QVBoxLayout *optionsLayout() const { return options_; }
    // Buttons that need a text to find, enabled together with "Найти далее".
    void addSearchButton(QPushButton *button);

private:
    void updateButtons();

    QLineEdit *findEdit_;
    QCheckBox *wholeWord_;
    QCheckBox *matchCase_;
    QGridLayout *fields_;
    QVBoxLayout *options_;
    QVBoxLayout *buttons_;
    QList<QPushButton *> searchButtons_;
};

} // namespace lexivo
