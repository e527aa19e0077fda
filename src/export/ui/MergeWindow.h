#pragma once

#include "BatchWindow.h"
#include "MergeEngine.h"

#include <QDialog>

class QGroupBox;
class QProgressBar;

namespace lexivo
{

class ProgramSettings;
class TakesFolderView;
class UserDialogs;

// "Объединение аудиофайлов": joins every listed take into one MP3, OGG or WAV
// file with an index beside it.
class MergeWindow : public BatchWindow
{
    Q_OBJECT
public:
    // The save dialog's filter; its entries 1 to 3 are MP3, OGG and WAV.
    static const QString SaveFilter;

    MergeWindow(UserDialogs &dialogs, const ProgramSettings &settings, TakesFolderView &takes,
                QWidget *parent = nullptr);

    const MergeEngine &engine() const { return m_engine; }

public Q_SLOTS:
    void onShown();
    void onStartClicked();
    void onCancelClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    BatchEngine &engine() override { return m_engine; }
    void showProgress() override;

    QGroupBox *m_stageFrame;
    MergeEngine m_engine;
};

} // namespace lexivo
