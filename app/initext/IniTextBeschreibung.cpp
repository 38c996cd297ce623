/*
 * Reads and writes the ini text descriptions that say which column of a text file belongs to which
 * field of a table. DateiLesen takes a description in as lines; CommonLesen picks the settings out
 * of them, while Sektionen walks the headers and lets SektionAb cut out name, file name and field
 * list. FelderZerlegen splits such a list into entries, which EintragName and EintragWert take
 * apart at the "=". The way back runs through CommonZeilen and FelderZeile to DateiSchreiben. The
 * parsing functions keep nothing between calls: the lines handed in are all they work on.
 */
#include "app/initext/IniTextBeschreibung.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/services/QxrLibText.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

namespace IniText {

const std::array<TTabellenInfo, 49>& Tabellen()
{
    // Sachkonto, Mahnart and Firma stand here twice with different TT values, so a lookup by table
    // name alone finds only the first of the two. The size 49 must grow with the list: too many
    // rows do not compile, too few leave entries with null names.
    static const std::array<TTabellenInfo, 49> t{{
        {"Buchungsjahr", "TfmBuchungsjahrD", ttBuchungsjahr},
        {"Waehrung", "TfmWaehrungD", ttWaehrung},
        {"Sprache", "TfmSpracheD", ttSprache},
        {"Nation", "TfmNationD", ttNation},
        {"UVA_Detail", "TfmUVADetailD", ttUVADetail},
        {"Mwst_Bereich", "TfmMwstBereichD", ttNormal},
        {"Mwst_Prozent", "TfmMwstProzentD", ttMwstProzent},
        {"Bank", "TfmBankD", ttBank},
        {"Finanzamt", "TfmFinanzamtD", ttFinanzamt},
        {"Firma", "TfmFirmaD", ttFirma},
        {"Sachkonto", "TfmSachkontoD", ttSachkonto},
        {"Hausfinanzamt", "TfmHausfinanzamtD", ttNormal},
        {"Hausbank", "TfmHausbankD", ttNormal},
        {"Hierarchie", "TfmHierarchieD", ttNormal},
        {"Gliederschluessel", "", ttGliederSchluessel},
        {"Kostenstelle", "TfmKostenstelleD", ttNormal},
        {"Kostenart", "TfmKostenartD", ttNormal},
        {"Kostentraeger", "TfmKostentraegerD", ttNormal},
        {"Kst_Gliederung", "", ttKstGliederung},
        {"Koart_Gliederung", "", ttKoartGliederung},
        {"Ktr_Gliederung", "", ttKtrGliederung},
        {"Mwst_Sammelkonto", "TfmMwstSammelkontoD", ttNormal},
        {"Sachkonto", "TfmSachkontoD", ttSachkonto2},
        {"Sachkonto_Kst", "TfmSachkontoKstD", ttSachkontoKst},
        {"Sachkonto_Gliederung", "", ttSachkontoGliederung},
        {"Sachkonto_Kennzahlen", "", ttSachkontoKennzahlen},
        {"Bereich", "TfmBereichD", ttNormal},
        {"Zahlungsbedingung", "TfmZahlungsbedingungD", ttNormal},
        {"Gebiet", "TfmGebietD", ttNormal},
        {"Branche", "TfmBrancheD", ttNormal},
        {"Preisliste", "TfmPreislisteD", ttNormal},
        {"Mahnart", "TfmMahnartD", ttMahnart},
        {"Gruppe", "TfmGruppeD", ttNormal},
        {"Anrede", "TfmAnredeD", ttNormal},
        {"Lieferbedingung", "TfmLieferbedingungD", ttNormal},
        {"Tour", "TfmTourD", ttNormal},
        {"Versandart", "TfmVersandartD", ttNormal},
        {"Mahnart", "TfmZahlungsausgangD", ttMahnart2},
        {"Abteilung", "TfmAbteilungD", ttNormal},
        {"Postleitzahl", "TfmPlzD", ttPlz},
        {"Belegart", "TfmBelegartD", ttNormal},
        {"Adresse", "TfmAdresseD", ttAdresse},
        {"Kunde", "TfmAdresseD", ttKunde},
        {"Lieferant", "TfmAdresseD", ttLieferant},
        {"Interessent", "TfmAdresseD", ttInteressent},
        {"Ansprechpartner", "TfmAnsprechpartnerD", ttAnsprechpartner},
        {"Adresse_Bank", "TfmAdresseBankD", ttAdresseBank},
        {"Adresse_UIDNR", "TfmAdresseUidnrD", ttAdresseUIDNR},
        {"Firma", "TfmFirmaD", ttFirma2},
    }};
    return t;
}

bool IstWahr(const QString& value)
{
    // The test is a substring search, and an empty text is contained in any string; without the
    // first condition a missing value would count as true.
    return !value.isEmpty() && QStringLiteral("1,W,T,J,Y,w,t,j,y,L,l").contains(value);
}

QChar Trennzeichen(const QString& value)
{
    const QString v = value.trimmed();
    if (v.left(3).compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
        return u'\t';
    if (v.compare(QLatin1String("CRLF"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("CR"), Qt::CaseInsensitive) == 0)
        return u'\r';
    if (v.compare(QLatin1String("LF"), Qt::CaseInsensitive) == 0)
        return u'\n';
    // These names are compared before the first character is taken, so the letter N cannot serve
    // as a separator itself.
    if (v.compare(QLatin1String("KEIN"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
        return QChar(0);
    // Trimming has already removed blanks and tabs, so a value made only of them arrives here
    // empty and gives the tab, just like a missing one.
    return v.isEmpty() ? QChar(u'\t') : v.at(0);
}

QString TrennzeichenText(QChar separator)
{
    if (separator == u'\t')
        return QStringLiteral("TAB");
    if (separator == QChar(0))
        return QStringLiteral("Kein");
    return QString(separator);
}

QString CommonWert(const QStringList& lines, const QString& key, const QString& def)
{
    return IniWertAusListe(lines, QStringLiteral("common"), key, def);
}

void CommonLesen(const QStringList& lines, TIECommon& common)
{
    // All five settings are overwritten, also those without a line in the description: they fall
    // back to the defaults given here, not to what common held before.
    common.OEM2Ansi = IstWahr(CommonWert(lines, QStringLiteral("OEM2Ansi"), QStringLiteral("n")));
    common.MitKopfzeile = IstWahr(CommonWert(lines, QStringLiteral("MitKopfZeile"), QStringLiteral("n")));
    common.Del = Trennzeichen(CommonWert(lines, QStringLiteral("FeldTrennZeichen"), QStringLiteral("TAB")));
    common.DPCh = CommonWert(lines, QStringLiteral("DezimalZeichen"), QStringLiteral(","));
    common.TTCh = CommonWert(lines, QStringLiteral("TausenderTrennZeichen"), QStringLiteral("."));
}

QStringList CommonZeilen(const TIECommon& common)
{
    // WahrText writes "j" or "n", both of which IstWahr reads back correctly; the key names must
    // stay those that CommonLesen asks for.
    return {QStringLiteral("OEM2Ansi=") + WahrText(common.OEM2Ansi), QStringLiteral("MitKopfZeile=") + WahrText(common.MitKopfzeile),
            QStringLiteral("FeldTrennZeichen=") + TrennzeichenText(common.Del), QStringLiteral("DezimalZeichen=") + common.DPCh,
            QStringLiteral("TausenderTrennZeichen=") + common.TTCh};
}

QString IniDateiSuchen(const QString& folder, const QString& pattern)
{
    QDir dir(folder);
    dir.setNameFilters({pattern});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList found = dir.entryList();
    // QDir matches name filters without regard to case on every platform.
    if (found.isEmpty())
        return QString();
    // With "import1.ini", "import2.ini" and "import3.ini" in the folder the result is
    // "import2.ini": the list is sorted by name and index 1 is taken.
    return (found.size() >= 2 ? found.at(1) : found.at(0)).toLower();
}

TSektion SektionAb(const QStringList& lines, int index)
{
    TSektion s;
    s.index = index;
    // value() gives an empty text beyond the end of the list, so a header on the last line yields
    // a section without file name instead of failing.
    const QString header = lines.value(index).trimmed();
    s.name = header.size() >= 2 ? header.mid(1, header.size() - 2) : QString();
    const QString datei = lines.value(index + 1);
    const qsizetype p = datei.indexOf(u'=');
    s.dateiName = p < 0 ? QString() : datei.mid(p + 1).trimmed();
    // The third line counts as the field list only when it is neither the next header nor blank;
    // otherwise felder stays empty and the following section is left alone.
    if (index + 2 < lines.size() && !lines.at(index + 2).startsWith(u'[') && !lines.at(index + 2).trimmed().isEmpty())
        s.felder = WertMitFortsetzung(lines, index + 2);
    return s;
}

QList<TSektion> Sektionen(const QStringList& lines)
{
    QList<TSektion> result;
    // The search goes on one line after the header just found; starting at i again would find the
    // same header forever.
    for (int i = NaechsteSektion(lines, 0); i >= 0; i = NaechsteSektion(lines, i + 1))
        result << SektionAb(lines, i);
    return result;
}

QStringList FelderZerlegen(const QString& felder)
{
    QStringList result;
    QString current;
    // quoted tells whether commas and blanks belong to the entry; any remembers that something,
    // even an empty pair of quotes, was seen since the last separator.
    bool quoted = false, any = false;
    for (const QChar c : felder) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == u',' || c == u' ')) {
            // The text A=1,"B C=2" D=3 gives the entries A=1, B C=2 and D=3. Repeated separators
            // add nothing, but "" followed by a comma gives an empty entry, because any is set.
            if (!current.isEmpty() || (any && c == u','))
                result << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (!current.isEmpty())
        result << current;
    return result;
}

QString FelderZeile(const QStringList& entries)
{
    QString text = entries.join(u',');
    // The entries are converted before "Felder=" is put in front, so the key keeps the only "=" of
    // the line.
    text.replace(u'=', u':').remove(u'"');
    return LangeZeileUmbrechen(QStringLiteral("Felder=") + text);
}

QString EintragName(const QString& entry)
{
    // The split is at the first "=", so a value may contain further ones; an entry without any is
    // all name and has an empty value.
    const qsizetype p = entry.indexOf(u'=');
    return (p < 0 ? entry : entry.left(p)).trimmed();
}

QString EintragWert(const QString& entry)
{
    const qsizetype p = entry.indexOf(u'=');
    return p < 0 ? QString() : entry.mid(p + 1).trimmed();
}

QString Programmordner() { return ImpExpProgrammordner(); }

namespace {

// An empty path stays empty; adding the slash would turn it into the root folder.
QString mitTrenner(const QString& p) { return p.isEmpty() || p.endsWith(u'/') ? p : p + u'/'; }

} // namespace

QString ImportOrdner()
{
    const QString ordner = mitTrenner(QDir::fromNativeSeparators(ProgImportOrdnerUSR));
    // Two characters go, the "#" and the slash after it: "data/imp/#/" becomes "data/imp/", still
    // closed.
    return ordner.endsWith(QLatin1String("/#/")) ? ordner.chopped(2) : ordner;
}

QString ExportOrdner() { return mitTrenner(QDir::fromNativeSeparators(ProgExportOrdner)); }

QString BeschreibungsPfad(const QString& name)
{
    // The name is appended directly, so the program folder's text has to bring its own closing
    // slash.
    const QString eigene = Programmordner() + name;
    const QString& geliefert = ImpExpLieferordner();
    const QString beiProgramm = (geliefert.isEmpty() ? QCoreApplication::applicationDirPath() : geliefert) + u'/' + name;
    // The user's own file wins. When neither exists, the path in the program folder is returned,
    // so the result does not prove that there is a file.
    return !QFileInfo::exists(eigene) && QFileInfo::exists(beiProgramm) ? beiProgramm : eigene;
}

QStringList DateiLesen(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = AnsiToStr(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    // A closing line break leaves one empty element after the split; only that one is removed. An
    // empty file therefore gives an empty list, the same result as a missing one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void DateiSchreiben(const QString& path, QStringList lines)
{
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile collects the text in a temporary file and replaces the target in commit(). A
    // failed write also makes commit() return false, so the check there covers both, and the old
    // description survives.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    f.write(StrToAnsi(lines.join(QLatin1String("\r\n"))));
    if (!f.commit())
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
}

} // namespace IniText
