#pragma once

#include "IniFile.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

namespace lexivo
{

// One value of the settings file: its section, its key and its default live
// together, so that reading, writing and restoring the default cannot drift
// apart. The file gets the value as the program holds it, in the program's own
// text: a hand-typed "0x2" or "5" comes back as "2" or "1", and a file the
// program wrote reads and writes back the same.
template <typename T> class Setting
{
public:
    Setting(const char *section, const char *key, T defaultValue)
        : m_section(QString::fromLatin1(section)), m_key(QString::fromLatin1(key)),
          m_default(defaultValue), m_value(std::move(defaultValue))
    {
    }

    const T &value() const { return m_value; }
    const T &defaultValue() const { return m_default; }
    const QString &section() const { return m_section; }
    const QString &key() const { return m_key; }

    // True when the value changed.
    bool set(const T &value)
    {
        if (value == m_value)
            return false;
        m_value = value;
        return true;
    }
    bool reset() { return set(m_default); }

    // A missing key, or text that is not a value of the type, gives the default.
    void read(const IniFile &file)
    {
        const QString missing = QStringLiteral("\x01");
        const QString text = file.readString(m_section, m_key, missing);
        m_value = m_default;
        if (text == missing)
            return;
        if (const std::optional<T> value = Parse(text))
            m_value = *value;
    }

    // Whether the file holds no text for the key, or text that is a value of the type.
    bool readable(const IniFile &file) const
    {
        const QString missing = QStringLiteral("\x01");
        const QString text = file.readString(m_section, m_key, missing);
        return text == missing || Parse(text).has_value();
    }

    // Sets the key in the file's memory; the file's commit writes it.
    void stage(IniFile &file) const { file.stage(m_section, m_key, Text(m_value)); }

private:
    static std::optional<T> Parse(const QString &text);
    static QString Text(const T &value);

    QString m_section;
    QString m_key;
    T m_default;
    T m_value;
};

template <> inline std::optional<QString> Setting<QString>::Parse(const QString &text)
{
    return text;
}

template <> inline QString Setting<QString>::Text(const QString &value)
{
    return value;
}

template <> inline std::optional<int> Setting<int>::Parse(const QString &text)
{
    int value = 0;
    if (!IniFile::parseInteger(text, &value))
        return std::nullopt;
    return value;
}

template <> inline QString Setting<int>::Text(const int &value)
{
    return QString::number(value);
}

template <> inline std::optional<bool> Setting<bool>::Parse(const QString &text)
{
    int value = 0;
    if (!IniFile::parseInteger(text, &value))
        return std::nullopt;
    return value != 0;
}

template <> inline QString Setting<bool>::Text(const bool &value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A position in a fixed list, stored as the position because the settings file
// keeps it so. A stored position outside the list leaves the list with nothing
// chosen, and the file then gets the position of nothing chosen back.
class ChoiceSetting : public Setting<int>
{
public:
    static constexpr int NothingChosen = -1;

    ChoiceSetting(const char *section, const char *key, int defaultPosition, int count)
        : Setting<int>(section, key, defaultPosition), m_count(count)
    {
    }

    void read(const IniFile &file)
    {
        Setting<int>::read(file);
        if (!isChosen())
            set(NothingChosen);
    }

    int count() const { return m_count; }
    bool isChosen() const { return value() >= 0 && value() < m_count; }

private:
    int m_count;
};

// A number within limits. A stored value out of range is kept as it is, so the
// file gets it back, and is brought into range where it is used.
class RangeSetting : public Setting<int>
{
public:
    RangeSetting(const char *section, const char *key, int defaultValue, int minimum, int maximum)
        : Setting<int>(section, key, defaultValue), m_minimum(minimum), m_maximum(maximum)
    {
    }

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    bool inRange() const { return value() >= m_minimum && value() <= m_maximum; }
    int clamped() const { return value() < m_minimum ? m_minimum : std::min(value(), m_maximum); }

private:
    int m_minimum;
    int m_maximum;
};

} // namespace lexivo
