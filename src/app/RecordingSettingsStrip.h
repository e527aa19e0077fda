#pragma once

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class UserDialogs;
struct Settings;

// The recording settings of the main window: format lists, quality
// improvements and the three effect rows. The controls are the live store of
// these settings, so they are public like the controls of a designed form.
class RecordingSettingsStrip : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingSettingsStrip(UserDialogs &dialogs, QWidget *parent = nullptr);

    QComboBox *ComboBox1; // bits
    QComboBox *ComboBox2; // channels
    QComboBox *ComboBox3; // rate
    QCheckBox *CheckBox4; // remove noise
    QPushButton *Button1; // noise model
    QCheckBox *CheckBox5; // delete silence
    QCheckBox *CheckBox6; // normalise
    QCheckBox *CheckBox1; // pitch
    QCheckBox *CheckBox2; // tempo
    QCheckBox *CheckBox3; // speed
    QSlider *TrackBar1;
    QSlider *TrackBar2;
    QSlider *TrackBar3;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;

    // Set, true, on a tempo or speed field while its text is no number.
    static constexpr const char *InvalidProperty = "invalid";

    // Defaults of the menu command: everything but the SoX path.
    void restoreDefaults();
    // The strip's part of the settings, set in the file's reading order.
    void apply(const Settings &settings);
    void collect(Settings &settings) const;

    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();

private:
    QWidget *createFormatGroup();
    QWidget *createImprovementsGroup();
    QWidget *createEffectsGroup();
    void factorTextChange(QLineEdit *edit, QCheckBox *check, QSlider *track);
    void factorTrackChange(QLineEdit *edit, QCheckBox *check, QSlider *track);
    void setTrackQuietly(QSlider *track, int position);
    void markFactor(QLineEdit *edit, bool valid);
    // Shows the message of a text that is no number, once for each text.
    void reportFactor(QLineEdit *edit);

    UserDialogs &m_dialogs;
    bool m_trackBarEventsEnabled = true;
    QHash<QLineEdit *, QString> m_reportedFactorTexts;
};
