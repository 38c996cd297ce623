/*
 * Reads and changes an ini file through a copy in memory, m_data, which load fills and save writes
 * back as a whole. Reading methods load and then query the copy; changing methods load, alter the
 * copy and save. The typed readers and writers go through ReadString and WriteString. m_encoding
 * carries the format found by load over to save, so load has to come first.
 */
#include "base/utils/IniFiles.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

TIniFile::TIniFile(const QString& fileName, TLesen lesen) : m_fileName(fileName), m_lesen(lesen) { }

void TIniFile::load() const
{
    // Read on every access, so that another process's changes are seen as with the profile API.
    if (m_lesen == TLesen::Einmal && m_geladen)
        return;
    // Set before the file is opened, so with Einmal a missing file is not tried again. Values
    // written later are still seen, because they stay in m_data.
    m_geladen = true;
    // Starting from nothing makes keys that another process removed disappear here too. A missing
    // file leaves the copy empty and the encoding at Ansi.
    m_data.Clear();
    m_encoding = Encoding::Ansi;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8Bom;
        m_data.Parse(QString::fromUtf8(bytes.mid(3)));
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16Bom;
        QStringDecoder dec(QStringDecoder::Utf16LE);
        m_data.Parse(dec(bytes.mid(2)));
    } else {
        m_data.Parse(AnsiToStr(bytes));
    }
}

void TIniFile::save()
{
    const QString text = m_data.Text();
    QByteArray bytes;
    switch (m_encoding) {
    case Encoding::Utf8Bom: bytes = "\xEF\xBB\xBF" + text.toUtf8(); break;
    case Encoding::Utf16Bom: {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        bytes = QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
        break;
    }
    case Encoding::Ansi: bytes = StrToAnsi(text); break;
    }
    // QSaveFile does not create folders. A failure here shows up when the file is opened below.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile out(m_fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(m_fileName, out.errorString()));
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    load();
    bool found = false;
    QString v = m_data.Value(section, ident, &found);
    if (!found)
        return def;
    // The length check keeps a lone quote as it is, and different quotes at the two ends stay too.
    // The default above is returned unstripped.
    if (v.length() >= 2 && (v.startsWith(u'"') || v.startsWith(u'\'')) && v.endsWith(v[0]))
        v = v.mid(1, v.length() - 2);
    return v;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    load();
    m_data.SetValue(section, ident, value);
    save();
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    // The empty default makes a missing key fail the conversion just as bad text does, so both end
    // in def. "$1F" gives 31; "$80000000" is too large for int and gives def.
    const QString s = ReadString(section, ident, QString()).trimmed();
    bool ok = false;
    int v = 0;
    if (s.startsWith(u'$'))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    return ok ? v : def;
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    // Any number but zero counts as true, so "2" is true; a word such as "yes" is no number and
    // gives def.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double def) const
{
    bool ok = false;
    const double v = ReadString(section, ident, QString()).trimmed().toDouble(&ok);
    return ok ? v : def;
}

void TIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    // 17 significant digits are enough to read back the same double; 0.1 is written as
    // 0.10000000000000001.
    WriteString(section, ident, QString::number(value, 'g', 17));
}

bool TIniFile::SectionExists(const QString& section) const
{
    load();
    return m_data.SectionExists(section);
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    load();
    return m_data.ValueExists(section, ident);
}

void TIniFile::ReadSection(const QString& section, QStringList& idents) const
{
    load();
    idents = m_data.Keys(section);
}

void TIniFile::ReadSections(QStringList& sections) const
{
    load();
    sections = m_data.Sections();
}

void TIniFile::ReadSectionValues(const QString& section, QStringList& lines) const
{
    load();
    lines = m_data.SectionValues(section);
}

void TIniFile::EraseSection(const QString& section)
{
    load();
    // With nothing to erase there is no write, so the file is neither touched nor created.
    if (!m_data.SectionExists(section))
        return;
    m_data.EraseSection(section);
    save();
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    load();
    if (!m_data.ValueExists(section, ident))
        return;
    m_data.DeleteKey(section, ident);
    save();
}
