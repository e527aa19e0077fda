#pragma once

#include "ProgramSettings.h"

#include <QHash>
#include <QSpinBox>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QSlider;

namespace lexivo
{

class UserDialogs;

// The recording settings of the main window: format lists, quality
// improvements and the three effect rows, each control bound to its value in
// the program's settings. Too narrow for the three groups side by side, it
// puts the effects below the other two. Tests reach the controls by their
// object names.
class RecordingSettingsStrip : public QWidget
{
    Q_OBJECT
public:
    RecordingSettingsStrip(ProgramSettings &settings, UserDialogs &dialogs,
                           QWidget *parent = nullptr);

    // Set, true, on an effect field while its text is no value of its row.
    static constexpr const char *InvalidProperty = "invalid";

    // Finishes the editing of an effect field, as Enter does: before a take
    // starts, so that the field shows what the take receives.
    void finishEffectEditing();

protected:
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    // "Модель шума".
    void noiseModelRequested();
    // One of the three format lists changed.
    void formatChanged();

private:
    struct EffectControls {
        QCheckBox *check = nullptr;
        QSlider *track = nullptr;
        QLineEdit *edit = nullptr;
    };

    QWidget *createFormatGroup();
    QWidget *createImprovementsGroup();
    QWidget *createEffectsGroup();
    // One row of three groups where they fit whole, else the effects below the other two.
    void arrange();
    int oneRowWidth() const;
    void bindControls();
    // The settings into the controls, after the file was read or the defaults restored.
    void showSettings();
    void onEffectTextChanged(ProgramSettings::EffectRow row);
    void onEffectTrackChanged(ProgramSettings::EffectRow row);
    void onEffectEditingFinished(ProgramSettings::EffectRow row);
    std::optional<int> positionOfText(ProgramSettings::EffectRow row) const;
    QString textOfPosition(ProgramSettings::EffectRow row, int position) const;
    void setTrackQuietly(ProgramSettings::EffectRow row, int position);
    void markEffect(ProgramSettings::EffectRow row, bool valid);
    QString messageOf(ProgramSettings::EffectRow row) const;
    // Shows the message of a text that is no value, once for each text; true when
    // the text is a value.
    bool reportEffect(ProgramSettings::EffectRow row);

    ProgramSettings &m_settings;
    UserDialogs &m_dialogs;
    QGridLayout *m_layout = nullptr;
    QWidget *m_formatGroup = nullptr;
    QWidget *m_improvementsGroup = nullptr;
    QWidget *m_effectsGroup = nullptr;
    bool m_oneRow = true;
    QComboBox *m_bitsList = nullptr;
    QComboBox *m_channelsList = nullptr;
    QComboBox *m_rateList = nullptr;
    QCheckBox *m_removeNoiseCheck = nullptr;
    QCheckBox *m_deleteSilenceCheck = nullptr;
    QCheckBox *m_normalizeCheck = nullptr;
    QCheckBox *m_loudnessCheck = nullptr;
    QSpinBox *m_loudnessTarget = nullptr;
    std::array<EffectControls, 3> m_effects;
    bool m_trackBarEventsEnabled = true;
    QHash<int, QString> m_reportedTexts;
};

} // namespace lexivo
