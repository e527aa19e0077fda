/*
 * Edits the speaker profile kept in the current takes folder. Each showing runs load(), which
 * reads the file and fills the fields through showProfile(); saving goes the other way, through
 * profile() and SpeakerProfileFile::Write(). The gender and age lists are tied to the stored
 * values by index alone, while the other fields carry their text. When the file could not be read,
 * saving is disabled and the error takes the place of the folder's path.
 */
#include "SpeakerWindow.h"

#include "DatasetNaming.h"
#include "SpeakerProfileFile.h"
#include "TakesFolderView.h"
#include "UserDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lexivo
{

namespace
{

// What the lists show for the stored values, in the order SpeakerProfile lists them.
const QStringList GenderTexts = {QStringLiteral("не указан"), QStringLiteral("мужской"),
                                 QStringLiteral("женский"), QStringLiteral("другой")};
// The position links a text to its stored value: "18–29" is entry 2 and is saved as
// AgeGroups().value(2). A group added or moved in one list needs the same change in the other.
const QStringList AgeTexts = {QStringLiteral("не указан"), QStringLiteral("до 18"),
                              QStringLiteral("18–29"),     QStringLiteral("30–49"),
                              QStringLiteral("50–64"),     QStringLiteral("65+")};
// Suggestions only: the box is editable, so another code can be typed.
const QStringList Languages = {QStringLiteral("ru"), QStringLiteral("uk"), QStringLiteral("be"),
                               QStringLiteral("en"), QStringLiteral("de")};

QComboBox *List(QWidget *parent, const char *name, const QStringList &items, bool editable)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setEditable(editable);
    return box;
}

QLineEdit *Field(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

} // namespace

// The save button is the default one, so Enter in a line edit saves the profile.
SpeakerWindow::SpeakerWindow(UserDialogs &dialogs, TakesFolderView &takes, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_takes(takes), m_folder(new QLabel(this)),
      m_name(Field(this, "SpeakerName")), m_id(Field(this, "SpeakerId")),
      m_language(List(this, "SpeakerLanguage", Languages, true)),
      m_gender(List(this, "SpeakerGender", GenderTexts, false)),
      m_age(List(this, "SpeakerAge", AgeTexts, false)), m_region(Field(this, "SpeakerRegion")),
      m_licence(List(this, "SpeakerLicence", SpeakerProfile::Licences(), true)),
      m_save(new QPushButton(QStringLiteral("Сохранить"), this))
{
    setObjectName(QStringLiteral("SpeakerWindow"));
    setWindowTitle(QStringLiteral("Диктор"));
    setMinimumWidth(460);
    m_folder->setObjectName(QStringLiteral("SpeakerFolder"));
    m_folder->setWordWrap(true);
    m_id->setPlaceholderText(QStringLiteral("из имени"));
    m_save->setObjectName(QStringLiteral("SpeakerSave"));
    m_save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("SpeakerCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Имя или псевдоним"), m_name);
    form->addRow(QStringLiteral("Короткий id (латиницей)"), m_id);
    form->addRow(QStringLiteral("Язык (ISO 639)"), m_language);
    form->addRow(QStringLiteral("Пол"), m_gender);
    form->addRow(QStringLiteral("Возраст"), m_age);
    form->addRow(QStringLiteral("Регион или акцент"), m_region);
    form->addRow(QStringLiteral("Лицензия"), m_licence);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_folder);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Previews the id that the name leads to, as placeholder text only. The id field itself stays
    // empty, so profile() passes on an empty id unless the user types one.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &name) {
        m_id->setPlaceholderText(name.trimmed().isEmpty() ? QStringLiteral("из имени")
                                                          : DatasetNaming().asciiId(name));
    });
    connect(m_save, &QPushButton::clicked, this, &SpeakerWindow::onSaveClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The caller must pass a pointer to an empty string: it is dereferenced without a test, and text
// already in it stops the loop before any field is set.
SpeakerProfile SpeakerWindow::profile(QString *problem) const
{
    SpeakerProfile profile;
    // The order must match SpeakerProfile::Keys(), because value i is set under key i. An index of
    // -1, for a list with no selection, yields an empty string from value().
    const QStringList values = {m_name->text().trimmed(),
                                m_id->text().trimmed(),
                                m_language->currentText().trimmed(),
                                SpeakerProfile::Genders().value(m_gender->currentIndex()),
                                SpeakerProfile::AgeGroups().value(m_age->currentIndex()),
                                m_region->text().trimmed(),
                                m_licence->currentText().trimmed()};
    // Stops at the first field that set() objects to, so the problem names that one and the
    // profile returned is only partly filled.
    for (qsizetype i = 0; i < values.size() && problem->isEmpty(); ++i)
        *problem = profile.set(SpeakerProfile::Keys().at(i), values.at(i));
    return profile;
}

// A stored gender or age that is not among the known values gives index -1, which leaves its list
// without a selection. Language and licence are editable boxes, so a value outside their
// suggestions is still shown.
void SpeakerWindow::showProfile(const SpeakerProfile &profile)
{
    m_name->setText(profile.name);
    m_id->setText(profile.id);
    m_language->setCurrentText(profile.language);
    m_gender->setCurrentIndex(int(SpeakerProfile::Genders().indexOf(profile.gender)));
    m_age->setCurrentIndex(int(SpeakerProfile::AgeGroups().indexOf(profile.age)));
    m_region->setText(profile.region);
    m_licence->setCurrentText(profile.licence);
}

void SpeakerWindow::onSaveClicked()
{
    QString problem;
    const SpeakerProfile edited = profile(&problem);
    // The file is written only if no field has a problem. Both steps report through the same
    // string, so the one message below serves for a bad field and for a failed write.
    if (problem.isEmpty() && SpeakerProfileFile::Write(m_takes.takesFolder(), edited, &problem)) {
        // Emitted after the write has succeeded and before the dialog closes, so a listener can
        // already read the new file.
        Q_EMIT profileSaved();
        accept();
        return;
    }
    m_dialogs.message(this, problem);
}

void SpeakerWindow::showEvent(QShowEvent *event)
{
    load();
    QDialog::showEvent(event);
}

void SpeakerWindow::load()
{
    const QString folder = m_takes.takesFolder();
    const SpeakerProfileFile::Loaded loaded = SpeakerProfileFile::Read(folder);
    // With no profile loaded, the fields are filled from a default one, which also clears what an
    // earlier folder left in them.
    showProfile(loaded.profile.value_or(SpeakerProfile()));
    // A file that cannot be read holds what someone typed: it is never replaced.
    m_save->setEnabled(loaded.ok());
    m_folder->setText(
        loaded.ok() ? QStringLiteral("Папка записей: %1").arg(QDir::toNativeSeparators(folder))
                    : loaded.error);
}

} // namespace lexivo
