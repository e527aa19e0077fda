/*
 * Shows the recording settings as three groups of controls and carries them to and from a Settings
 * value. In each effect row a tick box, a slider and a text field keep step: a change of the text
 * ticks the box and moves the slider, and a move of the slider ticks the box and writes the text.
 * The text is the value that is kept; the slider only follows it. A flag stops the slider from
 * answering a move that came from the text. Bad tempo and speed texts are marked while typing and
 * reported once when finished.
 */
#include "RecordingSettingsStrip.h"

#include "EffectRows.h"
#include "FormatLists.h"
#include "Settings.h"
#include "UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace
{

// The field of a tempo or speed that is no number is drawn in dark red.
const QColor InvalidBase(0x6e, 0x1e, 0x1e);

QComboBox *FixedList(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

QCheckBox *Check(const QString &name, const QString &caption, QWidget *parent)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    return check;
}

QSlider *Track(const QString &name, QWidget *parent)
{
    auto *track = new QSlider(Qt::Horizontal, parent);
    track->setObjectName(name);
    track->setRange(EffectRows::TrackMin, EffectRows::TrackMax);
    // The first apply runs before the handlers are connected, so the slider still stands here when
    // the strip is ready, whatever the default text says.
    track->setValue(0);
    track->setTickPosition(QSlider::TicksBelow);
    track->setPageStep(1);
    return track;
}

QLineEdit *Field(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(60);
    return edit;
}

} // namespace

RecordingSettingsStrip::RecordingSettingsStrip(UserDialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs)
{
    setFixedHeight(153);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    // Designed widths 166, 234 and 325 as proportions: the platform's fonts are
    // wider than the designed ones and the captions must stay readable.
    layout->addWidget(createFormatGroup(), 166);
    layout->addWidget(createImprovementsGroup(), 234);
    layout->addWidget(createEffectsGroup(), 325);

    // The designed values are the defaults; set before the rows start keeping step.
    apply(Settings());

    // Connected only after the default values are in, or filling the fields would already tick
    // boxes and move sliders.
    connect(Edit3, &QLineEdit::textChanged, this, &RecordingSettingsStrip::Edit3Change);
    connect(Edit4, &QLineEdit::textChanged, this, &RecordingSettingsStrip::Edit4Change);
    connect(Edit5, &QLineEdit::textChanged, this, &RecordingSettingsStrip::Edit5Change);
    // Only tempo and speed are checked as numbers; the pitch field has no such report. The pointer
    // is captured by value because the loop variable is gone when the signal comes.
    for (QLineEdit *factor : {Edit4, Edit5})
        connect(factor, &QLineEdit::editingFinished, this,
                [this, factor] { reportFactor(factor); });
    connect(TrackBar1, &QSlider::valueChanged, this, &RecordingSettingsStrip::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &RecordingSettingsStrip::TrackBar2Change);
    connect(TrackBar3, &QSlider::valueChanged, this, &RecordingSettingsStrip::TrackBar3Change);
}

QWidget *RecordingSettingsStrip::createFormatGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Формат"), this);
    auto *grid = new QGridLayout(group);
    ComboBox1 = FixedList(QStringLiteral("ComboBox1"), FormatLists::BitsItems(), group);
    ComboBox2 = FixedList(QStringLiteral("ComboBox2"), FormatLists::ChannelItems(), group);
    ComboBox3 = FixedList(QStringLiteral("ComboBox3"), FormatLists::RateItems(), group);
    grid->addWidget(new QLabel(QStringLiteral("Разрядность"), group), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Каналы"), group), 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Частота"), group), 2, 0);
    grid->addWidget(ComboBox3, 2, 1);
    return group;
}

QWidget *RecordingSettingsStrip::createImprovementsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Улучшение качества записи"), this);
    auto *column = new QVBoxLayout(group);
    CheckBox4 = Check(QStringLiteral("CheckBox4"), QStringLiteral("Удалить шумы"), group);
    Button1 = new QPushButton(QStringLiteral("Модель шума"), group);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *noiseRow = new QHBoxLayout;
    noiseRow->addWidget(CheckBox4);
    noiseRow->addWidget(Button1);
    column->addLayout(noiseRow);
    CheckBox5 = Check(QStringLiteral("CheckBox5"),
                      QStringLiteral("Удалить тишину в начале и в конце"), group);
    CheckBox6 = Check(QStringLiteral("CheckBox6"), QStringLiteral("Нормировка сигнала"), group);
    column->addWidget(CheckBox5);
    column->addWidget(CheckBox6);
    // Takes up the spare height, so the boxes stay together at the top.
    column->addStretch();
    return group;
}

QWidget *RecordingSettingsStrip::createEffectsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Эффекты"), this);
    auto *grid = new QGridLayout(group);
    CheckBox1 = Check(QStringLiteral("CheckBox1"), QStringLiteral("Тембр"), group);
    CheckBox2 = Check(QStringLiteral("CheckBox2"), QStringLiteral("Темп"), group);
    CheckBox3 = Check(QStringLiteral("CheckBox3"), QStringLiteral("Скорость"), group);
    TrackBar1 = Track(QStringLiteral("TrackBar1"), group);
    TrackBar2 = Track(QStringLiteral("TrackBar2"), group);
    TrackBar3 = Track(QStringLiteral("TrackBar3"), group);
    Edit3 = Field(QStringLiteral("Edit3"), group);
    Edit4 = Field(QStringLiteral("Edit4"), group);
    Edit5 = Field(QStringLiteral("Edit5"), group);
    // The numbers in the names do not match across a row: Edit3 belongs to CheckBox1 and
    // TrackBar1, Edit4 to the second pair and Edit5 to the third.
    const QList<QWidget *> rows[] = {{CheckBox1, TrackBar1, Edit3},
                                     {CheckBox2, TrackBar2, Edit4},
                                     {CheckBox3, TrackBar3, Edit5}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            grid->addWidget(rows[row].at(column), row, column);
    return group;
}

// By now the handlers are connected, so the sliders follow the restored texts, unlike in the
// constructor.
void RecordingSettingsStrip::restoreDefaults()
{
    apply(Settings());
}

void RecordingSettingsStrip::apply(const Settings &s)
{
    // The lists are kept as positions, not texts, so changing the order of the items changes what
    // a kept number means. A number outside the list leaves nothing chosen, and collect then gives
    // back -1.
    ComboBox1->setCurrentIndex(s.bits);
    ComboBox2->setCurrentIndex(s.channels);
    ComboBox3->setCurrentIndex(s.frequency);
    CheckBox4->setChecked(s.removeNoise);
    CheckBox5->setChecked(s.deleteSilence);
    CheckBox6->setChecked(s.normalize);
    // The texts first: a changed text ticks its box, which the stored tick then overrides.
    Edit3->setText(s.pitchValue);
    Edit4->setText(s.tempoValue);
    Edit5->setText(s.speedValue);
    // With a stored tempo text and its tick off, the new text has just ticked CheckBox2, and the
    // line for the tempo tick clears it again.
    CheckBox1->setChecked(s.pitch);
    CheckBox2->setChecked(s.tempo);
    CheckBox3->setChecked(s.speed);
    // Setting a text from code does not send editingFinished, so a bad stored factor has to be
    // reported from here.
    reportFactor(Edit4);
    reportFactor(Edit5);
}

// The counterpart of apply: a setting added to one belongs in the other. Texts are taken as typed,
// even when they are no number, and slider positions are left out because they follow from the
// texts.
void RecordingSettingsStrip::collect(Settings &s) const
{
    s.bits = ComboBox1->currentIndex();
    s.channels = ComboBox2->currentIndex();
    s.frequency = ComboBox3->currentIndex();
    s.removeNoise = CheckBox4->isChecked();
    s.deleteSilence = CheckBox5->isChecked();
    s.normalize = CheckBox6->isChecked();
    s.pitch = CheckBox1->isChecked();
    s.tempo = CheckBox2->isChecked();
    s.speed = CheckBox3->isChecked();
    s.pitchValue = Edit3->text();
    s.tempoValue = Edit4->text();
    s.speedValue = Edit5->text();
}

// The slider still sends valueChanged, but the handlers see the flag and return. Without it, a
// typed value that lies between two slider steps could be rewritten by the text of a step while
// the user is typing. The signal is handled inside setValue, so the flag can go back up right
// after it.
void RecordingSettingsStrip::setTrackQuietly(QSlider *track, int position)
{
    m_trackBarEventsEnabled = false;
    track->setValue(position);
    m_trackBarEventsEnabled = true;
}

// Any change ticks the box, clearing the field included. The text goes to PitchPosition as it is,
// with no mark for a bad one.
void RecordingSettingsStrip::Edit3Change()
{
    CheckBox1->setChecked(true);
    setTrackQuietly(TrackBar1, EffectRows::PitchPosition(Edit3->text()));
}

// Shared by tempo and speed. A text that is no number still ticks the box, but the slider stays at
// its last position.
void RecordingSettingsStrip::factorTextChange(QLineEdit *edit, QCheckBox *check, QSlider *track)
{
    check->setChecked(true);
    const auto value = EffectRows::ParseFactor(edit->text(), QLocale());
    // A half-typed number is marked, not reported: the report waits until the
    // user leaves the field or presses Enter.
    markFactor(edit, value.has_value());
    if (value)
        setTrackQuietly(track, EffectRows::FactorPosition(*value));
}

void RecordingSettingsStrip::markFactor(QLineEdit *edit, bool valid)
{
    edit->setProperty(InvalidProperty, !valid);
    edit->setToolTip(valid ? QString() : EffectRows::NotAFloatMessage(edit->text()));
    // Starts from the group's palette and not from the field's own, so a valid text gets the
    // normal background back after a red one.
    QPalette palette = edit->parentWidget()->palette();
    if (!valid)
        palette.setColor(QPalette::Base, InvalidBase);
    edit->setPalette(palette);
    // Forgets the last report once the field holds a number, so the same wrong text typed again
    // later is reported again.
    if (valid)
        m_reportedFactorTexts.remove(edit);
}

// Gives one message for each finished wrong text; a text that parses ends here without a word.
void RecordingSettingsStrip::reportFactor(QLineEdit *edit)
{
    const QString text = edit->text();
    if (EffectRows::ParseFactor(text, QLocale()))
        return;
    // Enter and then leaving the field finish the same text: one report.
    if (m_reportedFactorTexts.contains(edit) && m_reportedFactorTexts.value(edit) == text)
        return;
    // Noted before the message is shown: if the dialog takes the focus from the field,
    // editingFinished comes again and must find the text already reported.
    m_reportedFactorTexts.insert(edit, text);
    m_dialogs.message(window(), EffectRows::NotAFloatMessage(text));
}

void RecordingSettingsStrip::Edit4Change()
{
    factorTextChange(Edit4, CheckBox2, TrackBar2);
}

void RecordingSettingsStrip::Edit5Change()
{
    factorTextChange(Edit5, CheckBox3, TrackBar3);
}

void RecordingSettingsStrip::TrackBar1Change()
{
    if (!m_trackBarEventsEnabled)
        return;
    // Ticked here as well as in Edit3Change, because setText sends no signal when the text stays
    // the same.
    CheckBox1->setChecked(true);
    Edit3->setText(EffectRows::PitchText(TrackBar1->value()));
}

// Shared by tempo and speed. Writing the text runs factorTextChange, which parses it with the same
// locale and sets the slider quietly, so the exchange ends after one round.
void RecordingSettingsStrip::factorTrackChange(QLineEdit *edit, QCheckBox *check, QSlider *track)
{
    if (!m_trackBarEventsEnabled)
        return;
    check->setChecked(true);
    edit->setText(EffectRows::FactorText(track->value(), QLocale()));
}

void RecordingSettingsStrip::TrackBar2Change()
{
    factorTrackChange(Edit4, CheckBox2, TrackBar2);
}

void RecordingSettingsStrip::TrackBar3Change()
{
    factorTrackChange(Edit5, CheckBox3, TrackBar3);
}
