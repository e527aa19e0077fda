/*
 * Builds three groups of controls and keeps them in step with the program's settings in both
 * directions: the bound signals store what the user changes, and showSettings fills the controls
 * at the start and after each reload. An effect row holds its value twice, as text and as a track
 * position; a change of one sets the other, and m_trackBarEventsEnabled keeps the track from
 * answering a text change. A text that is no value is marked while it is typed and reported when
 * editing ends. Resizing moves the effects group between the first and the second row.
 */
#include "RecordingSettingsStrip.h"

#include "EffectRows.h"
#include "FormatLists.h"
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

#include <algorithm>

namespace lexivo
{

namespace
{

// The strip's height with its three groups side by side.
constexpr int OneRowHeight = 153;
// The layout's margins and both width sums use this value; they must agree, or the switch to two
// rows comes at the wrong width.
constexpr int SideMargin = 4;

// An effect field whose text is no value of its row is drawn in dark red.
const QColor InvalidBase(0x6e, 0x1e, 0x1e);

// Adding items to an empty list selects the first one. The lists are filled before bindControls
// connects them, so that selection is not stored as a setting.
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
    track->setValue(0);
    track->setTickPosition(QSlider::TicksBelow);
    // A click beside the handle or Page Up moves the track by one position, as an arrow key does.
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

RecordingSettingsStrip::RecordingSettingsStrip(ProgramSettings &settings, UserDialogs &dialogs,
                                               QWidget *parent)
    : QWidget(parent), m_settings(settings), m_dialogs(dialogs)
{
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(SideMargin, 2, SideMargin, 2);
    // The strip's own minimum is that of two rows; the layout must not raise it to one row's.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_formatGroup = createFormatGroup();
    m_improvementsGroup = createImprovementsGroup();
    m_effectsGroup = createEffectsGroup();
    // Designed widths 166, 234 and 325 as proportions: the platform's fonts are
    // wider than the designed ones and the captions must stay readable.
    m_layout->addWidget(m_formatGroup, 0, 0);
    m_layout->addWidget(m_improvementsGroup, 0, 1);
    m_layout->addWidget(m_effectsGroup, 0, 2);
    m_layout->setColumnStretch(0, 166);
    m_layout->setColumnStretch(1, 234);
    m_layout->setColumnStretch(2, 325);
    // Agrees with m_oneRow, which starts as true; the first resize corrects both if the strip is
    // too narrow.
    setFixedHeight(OneRowHeight);
    const int spacing = m_layout->horizontalSpacing();
    // The narrowest strip still holds two rows: the wider of the first two groups together and the
    // effects alone. With hints of 150, 220 and 300 and a spacing of 6 that is max(376, 300) + 8 =
    // 384.
    setMinimumWidth(std::max(m_formatGroup->minimumSizeHint().width() + spacing +
                                 m_improvementsGroup->minimumSizeHint().width(),
                             m_effectsGroup->minimumSizeHint().width()) +
                    2 * SideMargin);
    // Bound before the settings are shown, because showSettings relies on the text handler to mark
    // a stored text that is no value.
    bindControls();
    showSettings();
}

void RecordingSettingsStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// The width that three groups need side by side, with two gaps between them. Hints of 150, 220 and
// 300 with a spacing of 6 give 670 + 12 + 8 = 690.
int RecordingSettingsStrip::oneRowWidth() const
{
    return m_formatGroup->minimumSizeHint().width() +
           m_improvementsGroup->minimumSizeHint().width() +
           m_effectsGroup->minimumSizeHint().width() + 2 * m_layout->horizontalSpacing() +
           2 * SideMargin;
}

void RecordingSettingsStrip::arrange()
{
    const bool oneRow = width() >= oneRowWidth();
    // The height set below can bring another resize event; it has the same width, so it ends here
    // and does not repeat the move.
    if (oneRow == m_oneRow)
        return;
    m_oneRow = oneRow;
    // Taking the group out of the layout neither deletes nor reparents it; it only frees it for
    // its new cell.
    m_layout->removeWidget(m_effectsGroup);
    if (oneRow)
        m_layout->addWidget(m_effectsGroup, 0, 2);
    else
        m_layout->addWidget(m_effectsGroup, 1, 0, 1, 2);
    // In two rows the third column is empty and the effects span the first two, so it must not
    // claim a share of the width.
    m_layout->setColumnStretch(2, oneRow ? 325 : 0);
    // With a spacing of 6 and an effects group 110 high, two rows come to 153 + 6 + 110 = 269.
    setFixedHeight(oneRow ? OneRowHeight
                          : OneRowHeight + m_layout->verticalSpacing() +
                                m_effectsGroup->sizeHint().height());
}

// The settings store positions in these lists, not the values shown, so a changed item order would
// change the meaning of a stored setting.
QWidget *RecordingSettingsStrip::createFormatGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Формат"), this);
    auto *grid = new QGridLayout(group);
    m_bitsList = FixedList(QStringLiteral("ComboBox1"), FormatLists::BitsItems(), group);
    m_channelsList = FixedList(QStringLiteral("ComboBox2"), FormatLists::ChannelItems(), group);
    m_rateList = FixedList(QStringLiteral("ComboBox3"), FormatLists::RateItems(), group);
    grid->addWidget(new QLabel(QStringLiteral("Разрядность"), group), 0, 0);
    grid->addWidget(m_bitsList, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Каналы"), group), 1, 0);
    grid->addWidget(m_channelsList, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Частота"), group), 2, 0);
    grid->addWidget(m_rateList, 2, 1);
    return group;
}

QWidget *RecordingSettingsStrip::createImprovementsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Улучшение качества записи"), this);
    auto *column = new QVBoxLayout(group);
    m_removeNoiseCheck = Check(QStringLiteral("CheckBox4"), QStringLiteral("Удалить шумы"), group);
    auto *noiseModel = new QPushButton(QStringLiteral("Модель шума"), group);
    noiseModel->setObjectName(QStringLiteral("Button1"));
    // The strip only passes the request on; whoever is connected to the signal opens the window.
    connect(noiseModel, &QPushButton::clicked, this, &RecordingSettingsStrip::noiseModelRequested);
    // Made without a parent: addLayout gives it to the column, and its widgets already belong to
    // the group.
    auto *noiseRow = new QHBoxLayout;
    noiseRow->addWidget(m_removeNoiseCheck);
    noiseRow->addWidget(noiseModel);
    column->addLayout(noiseRow);
    m_deleteSilenceCheck = Check(QStringLiteral("CheckBox5"),
                                 QStringLiteral("Удалить тишину в начале и в конце"), group);
    m_normalizeCheck =
        Check(QStringLiteral("CheckBox6"), QStringLiteral("Нормировка сигнала"), group);
    m_loudnessCheck =
        Check(QStringLiteral("LoudnessCheck"), QStringLiteral("Выровнять громкость"), group);
    m_loudnessTarget = new QSpinBox(group);
    m_loudnessTarget->setObjectName(QStringLiteral("LoudnessTarget"));
    // If the range leaves out the box's initial 0, this call moves the value. The box is not
    // connected yet, so nothing is stored.
    m_loudnessTarget->setRange(m_settings.loudnessTarget.minimum(),
                               m_settings.loudnessTarget.maximum());
    m_loudnessTarget->setSuffix(QStringLiteral(" LUFS"));
    m_loudnessTarget->setAccessibleName(QStringLiteral("Целевая громкость"));
    // Its text field takes the focus in its stead.
    if (auto *field = m_loudnessTarget->findChild<QLineEdit *>())
        field->setAccessibleName(m_loudnessTarget->accessibleName());
    auto *loudnessRow = new QHBoxLayout;
    loudnessRow->addWidget(m_loudnessCheck);
    loudnessRow->addWidget(m_loudnessTarget);
    column->addWidget(m_deleteSilenceCheck);
    column->addWidget(m_normalizeCheck);
    column->addLayout(loudnessRow);
    column->addStretch();
    return group;
}

QWidget *RecordingSettingsStrip::createEffectsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Эффекты"), this);
    auto *grid = new QGridLayout(group);
    const char *captions[] = {"Тембр", "Темп", "Скорость"};
    for (int row = 0; row < 3; ++row) {
        // The row number is also the ProgramSettings::EffectRow, so the captions must keep that
        // order. Row 0 gets the names CheckBox1, TrackBar1 and Edit3, row 2 CheckBox3, TrackBar3
        // and Edit5.
        EffectControls &effect = m_effects.at(row);
        effect.check = Check(QStringLiteral("CheckBox%1").arg(row + 1),
                             QString::fromUtf8(captions[row]), group);
        effect.track = Track(QStringLiteral("TrackBar%1").arg(row + 1), group);
        effect.edit = Field(QStringLiteral("Edit%1").arg(row + 3), group);
        grid->addWidget(effect.check, row, 0);
        grid->addWidget(effect.track, row, 1);
        grid->addWidget(effect.edit, row, 2);
    }
    return group;
}

void RecordingSettingsStrip::bindControls()
{
    // The inner lambda refers to the setting inside m_settings, not to this call's parameter, so
    // it stays valid as long as the settings object lives. That object must outlive the strip.
    const auto bindList = [this](QComboBox *list, ChoiceSetting &setting) {
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, &setting](int position) {
                    // Stored before the signal goes out, so that a listener reading the settings
                    // finds the new position.
                    m_settings.set<int>(setting, position);
                    Q_EMIT formatChanged();
                });
    };
    bindList(m_bitsList, m_settings.bits);
    bindList(m_channelsList, m_settings.channels);
    bindList(m_rateList, m_settings.frequency);
    const auto bindCheck = [this](QCheckBox *check, Setting<bool> &setting) {
        connect(check, &QCheckBox::toggled, this,
                [this, &setting](bool checked) { m_settings.set(setting, checked); });
    };
    bindCheck(m_removeNoiseCheck, m_settings.removeNoise);
    bindCheck(m_deleteSilenceCheck, m_settings.deleteSilence);
    bindCheck(m_normalizeCheck, m_settings.normalize);
    bindCheck(m_loudnessCheck, m_settings.levelLoudness);
    connect(m_loudnessTarget, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int lufs) { m_settings.set<int>(m_settings.loudnessTarget, lufs); });
    for (int index = 0; index < 3; ++index) {
        const auto row = ProgramSettings::EffectRow(index);
        const EffectControls &effect = m_effects.at(index);
        // This binding also stores the ticks that the text and track handlers set, so they need
        // not write effectTicked themselves.
        bindCheck(effect.check, m_settings.effectTicked.at(index));
        connect(effect.edit, &QLineEdit::textChanged, this,
                [this, row] { onEffectTextChanged(row); });
        connect(effect.edit, &QLineEdit::editingFinished, this,
                [this, row] { onEffectEditingFinished(row); });
        connect(effect.track, &QSlider::valueChanged, this,
                [this, row] { onEffectTrackChanged(row); });
    }
    connect(&m_settings, &ProgramSettings::reloaded, this, &RecordingSettingsStrip::showSettings);
}

void RecordingSettingsStrip::showSettings()
{
    {
        // A stored position outside a list shows nothing chosen and stays stored.
        const QSignalBlocker bits(m_bitsList);
        const QSignalBlocker channels(m_channelsList);
        const QSignalBlocker rate(m_rateList);
        m_bitsList->setCurrentIndex(m_settings.bits.value());
        m_channelsList->setCurrentIndex(m_settings.channels.value());
        m_rateList->setCurrentIndex(m_settings.frequency.value());
    }
    // The lists were silent while they were filled, so listeners get one signal for all three and
    // never see a half-loaded format.
    Q_EMIT formatChanged();
    m_removeNoiseCheck->setChecked(m_settings.removeNoise.value());
    m_deleteSilenceCheck->setChecked(m_settings.deleteSilence.value());
    m_normalizeCheck->setChecked(m_settings.normalize.value());
    m_loudnessCheck->setChecked(m_settings.levelLoudness.value());
    {
        // A stored target out of range is shown, and used, brought into range,
        // but the file keeps it until the user picks another.
        const QSignalBlocker target(m_loudnessTarget);
        m_loudnessTarget->setValue(m_settings.loudnessTarget.clamped());
    }
    // The texts first: a changed text ticks its box, which the stored tick then overrides.
    std::array<bool, 3> ticked{};
    // The handlers write to the settings as well as to the box. With a stored tick of false, a
    // changed text stores true; this copy still holds false, and the later loop puts it back in
    // both places.
    for (int row = 0; row < 3; ++row)
        ticked.at(row) = m_settings.effectTicked.at(row).value();
    for (int row = 0; row < 3; ++row) {
        const auto effect = ProgramSettings::EffectRow(row);
        m_effects.at(row).edit->setText(m_settings.effectText.at(row).value());
        // setText sends no signal when the text is unchanged, so the track is set here in any
        // case. A text that is no value leaves the track where it was.
        if (const std::optional<int> position = positionOfText(effect))
            setTrackQuietly(effect, *position);
    }
    for (int row = 0; row < 3; ++row)
        m_effects.at(row).check->setChecked(ticked.at(row));
    // Messages wait until all three rows show their settings.
    for (int row = 0; row < 3; ++row)
        reportEffect(ProgramSettings::EffectRow(row));
}

// The one test of whether a text is a value of its row: marking and reporting both rest on it.
// Rows other than Pitch are read as factors in the default locale, the same one textOfPosition
// writes with, so that the strip can read its own texts.
std::optional<int> RecordingSettingsStrip::positionOfText(ProgramSettings::EffectRow row) const
{
    const QString text = m_effects.at(row).edit->text();
    if (row == ProgramSettings::Pitch) {
        if (!EffectRows::ParsePitch(text))
            return std::nullopt;
        return EffectRows::PitchPosition(text);
    }
    const std::optional<double> value = EffectRows::ParseFactor(text, QLocale());
    if (!value)
        return std::nullopt;
    return EffectRows::FactorPosition(*value);
}

QString RecordingSettingsStrip::textOfPosition(ProgramSettings::EffectRow row, int position) const
{
    if (row == ProgramSettings::Pitch)
        return EffectRows::PitchText(position);
    return EffectRows::FactorText(position, QLocale());
}

// Moves the track for a text that is already in the field. Without the flag the track's handler
// would write its own text back, and a typed 1,5 would turn into 1,4 under the cursor. As that
// handler returns early, the position is stored here.
void RecordingSettingsStrip::setTrackQuietly(ProgramSettings::EffectRow row, int position)
{
    m_trackBarEventsEnabled = false;
    m_effects.at(row).track->setValue(position);
    m_trackBarEventsEnabled = true;
    m_settings.setEffectPosition(row, position);
}

void RecordingSettingsStrip::onEffectTextChanged(ProgramSettings::EffectRow row)
{
    const EffectControls &effect = m_effects.at(row);
    // Stored even when it is no value. The stored position then stays at the last valid one, so
    // text and position can differ until editing ends.
    m_settings.set(m_settings.effectText.at(row), effect.edit->text());
    effect.check->setChecked(true);
    const std::optional<int> position = positionOfText(row);
    // A half-typed value is marked, not reported: the report waits until the
    // user leaves the field or presses Enter.
    markEffect(row, position.has_value());
    if (position)
        setTrackQuietly(row, *position);
}

// The user's moves of the track arrive here; those made by setTrackQuietly are turned away.
void RecordingSettingsStrip::onEffectTrackChanged(ProgramSettings::EffectRow row)
{
    if (!m_trackBarEventsEnabled)
        return;
    const EffectControls &effect = m_effects.at(row);
    effect.check->setChecked(true);
    m_settings.setEffectPosition(row, effect.track->value());
    // This runs onEffectTextChanged, which reads the text back into a position. The text of a
    // position must therefore give that same position, or the track would jump away from where the
    // user put it.
    effect.edit->setText(textOfPosition(row, effect.track->value()));
}

void RecordingSettingsStrip::onEffectEditingFinished(ProgramSettings::EffectRow row)
{
    // The report comes first because it reads the field, whose text is replaced below.
    reportEffect(row);
    // The field then shows what a take receives: the value of the track bar's
    // position, so that a typed 1,5 reads 1,4 and a text that is no value gives
    // way to the value still in force.
    const EffectControls &effect = m_effects.at(row);
    const QString applied = textOfPosition(row, effect.track->value());
    // Setting an equal text would still move the cursor to the end and clear the undo history.
    if (effect.edit->text() != applied)
        effect.edit->setText(applied);
}

// A field that loses the focus finishes its editing by itself, so only the focused one can still
// hold a half-typed text.
void RecordingSettingsStrip::finishEffectEditing()
{
    for (int row = 0; row < 3; ++row)
        if (m_effects.at(row).edit->hasFocus())
            onEffectEditingFinished(ProgramSettings::EffectRow(row));
}

void RecordingSettingsStrip::markEffect(ProgramSettings::EffectRow row, bool valid)
{
    QLineEdit *edit = m_effects.at(row).edit;
    edit->setProperty(InvalidProperty, !valid);
    edit->setToolTip(valid ? QString() : messageOf(row));
    // Starts from the parent's colours rather than the field's own, so a valid text loses the red
    // left by an earlier one.
    QPalette palette = edit->parentWidget()->palette();
    if (!valid)
        palette.setColor(QPalette::Base, InvalidBase);
    edit->setPalette(palette);
}

QString RecordingSettingsStrip::messageOf(ProgramSettings::EffectRow row) const
{
    const QString text = m_effects.at(row).edit->text();
    return row == ProgramSettings::Pitch ? EffectRows::NotAPitchMessage(text)
                                         : EffectRows::NotAFactorMessage(text, QLocale());
}

// Remembers the last reported text of each row. The test for the row's presence matters: value()
// gives an empty string for a missing row, which would equal an empty field and swallow its first
// report.
bool RecordingSettingsStrip::reportEffect(ProgramSettings::EffectRow row)
{
    QLineEdit *edit = m_effects.at(row).edit;
    const QString text = edit->text();
    if (positionOfText(row)) {
        // A valid text clears the memory, so the same wrong text typed later is reported again.
        m_reportedTexts.remove(row);
        return true;
    }
    // Enter and then leaving the field finish the same text: one report.
    if (m_reportedTexts.contains(row) && m_reportedTexts.value(row) == text)
        return false;
    // Remembered before the message is shown: if the message takes the focus, the field finishes
    // editing once more with the same text, and that second call must stay silent.
    m_reportedTexts.insert(row, text);
    m_dialogs.message(window(), messageOf(row));
    return false;
}

} // namespace lexivo
