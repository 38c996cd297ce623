/*
 * Turns transfer files of the DOS programs into one text file per table, in two stages that read
 * the same kind of section description. ConvertDosVoZi2DosFiBuDatei parses each fixed-width record
 * into a TFpSatz, asks ZeileGilt which tables it yields and writes tab-separated lines.
 * AufsplittenDosDatei reads such lines, picks a section for the kind and appends the values to
 * that section's file, or sends movement lines to the booking file. Both stages share one
 * numbering: value 0 of a line is the kind, value n is column n. While splitting, source line
 * numbers are collected, which DosZeileNennen later needs to reword messages of the booking
 * import.
 */
#include "app/initext/DosImport.h"

#include "app/services/QxrLibText.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/UIDNRPruefen.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>

#include <memory>
#include <vector>

namespace IniText {

namespace {

// Empty values between two tabs are kept, because the position of a value is its column number:
// "Bank", tab, tab, "A" gives three values with "A" as column 2.
QStringList ZeileLesen(QByteArray roh)
{
    while (roh.endsWith('\n') || roh.endsWith('\r'))
        roh.chop(1);
    QStringList w = OemZuAnsi(roh).split(u'\t');
    for (QString& x : w)
        x = x.trimmed();
    return w;
}

// Compares the whole trimmed line, so kopf must include its brackets. The line at ab itself is
// tested too; a search for the following section therefore has to start at the current one plus 1.
int Abschnitt(const QStringList& beschreibung, const QString& kopf, int ab)
{
    for (int i = ab; i < beschreibung.size(); ++i)
        if (beschreibung.at(i).trimmed().compare(kopf, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Fehlerdialog(const QString& text, TMsgDlgType art = mtError) { UiServices().MessageDlg(text, art, MsgBtn(mbOK), 0); }

// The entry of a field list whose name is the field (case-insensitive).
const QString* FeldEintrag(const QStringList& felder, const QString& feld, QString& wert)
{
    for (const QString& e : felder)
        if (EintragName(e).compare(feld, Qt::CaseInsensitive) == 0) {
            // wert is written on a hit only. The returned pointer leads into felder and is good
            // just as long as that list; SektionWaehlen uses it merely as a found flag and works
            // on the copied value.
            wert = EintragWert(e);
            return &e;
        }
    return nullptr;
}

} // namespace

bool IstDosBewegungsart(const QString& art)
{
    static const QStringList arten {QStringLiteral("Journal"),      QStringLiteral("Kore-Journal"), QStringLiteral("OP-Journal"),
                                    QStringLiteral("Uva"),          QStringLiteral("Kore-Budget"),  QStringLiteral("Konto-Budget"),
                                    QStringLiteral("EB-Buchung"),   QStringLiteral("Umlage")};
    // A kind in other case, such as "journal", is no movement here and goes on to be looked up as
    // a table section.
    return arten.contains(art);
}

namespace {

// What a split asks of the description per line, read once per section.
struct TSektionsCache {
    // A reference, not a copy: the description must outlive the cache and must not change while it
    // is in use, since the maps below hold line indexes into it.
    const QStringList& beschreibung;
    QHash<QString, int> erste;       // kind (lower case) -> its first section, -1 for none
    QHash<int, QStringList> felder;  // section -> its field list
    QHash<int, int> naechste;        // section -> the next section of its header, -1 for none
    QHash<int, QString> datei;       // section -> its table file's name

    int Erste(const QString& art)
    {
        // Lower-casing the key lets "Firma" and "FIRMA" share one entry. A miss is stored as -1 as
        // well, so an unknown kind is searched for once.
        const QString k = art.toLower();
        auto it = erste.find(k);
        if (it == erste.end())
            it = erste.insert(k, Abschnitt(beschreibung, u'[' + art + u']', 0));
        return *it;
    }
    // The result refers to an entry of the hash and may become invalid when a later call inserts
    // another section, so use it at once and don't keep it.
    const QStringList& Felder(int sektion)
    {
        auto it = felder.find(sektion);
        if (it == felder.end())
            it = felder.insert(sektion, FelderZerlegen(SektionAb(beschreibung, sektion).felder));
        return *it;
    }
    int Naechste(int sektion)
    {
        // The search takes the section's own header text and starts one line below it, so a
        // section is not found as its own successor.
        auto it = naechste.find(sektion);
        if (it == naechste.end())
            it = naechste.insert(sektion, Abschnitt(beschreibung, beschreibung.at(sektion).trimmed(), sektion + 1));
        return *it;
    }
};

// Example with the spec "3": the line Sachkonto, a, b, K has "K" at index 3 and keeps the section
// if "K" is expected. Sachkonto, a, b has exactly three values, so column 3 is just missing, and
// the section stays too. Sachkonto, a is shorter still and moves on to the next section.
int SektionWaehlen(TSektionsCache& c, int sektion, const QString& feld, const QString& erwartet, const QStringList& werte, TImportProtokoll& protokoll)
{
    QString spec;
    if (!FeldEintrag(c.Felder(sektion), feld, spec)) {
        protokoll.Protokollieren(QStringLiteral("Fehler -> Feld \"%1\" fehlt").arg(feld));
        return sektion;
    }
    bool zahl = false;
    const int k = spec.toInt(&zahl);
    if (!zahl) {
        protokoll.Protokollieren(QStringLiteral("Fehler -> falsche Spalten-Nummer: %1").arg(spec));
        return sektion;
    }
    // werte[0] is the kind: column k of the table file is value k + 1 of the line.
    if (werte.size() == k || (k < werte.size() && werte.at(k).trimmed().compare(erwartet, Qt::CaseInsensitive) == 0))
        return sektion;
    // May be -1 when no further section has this header; AufsplittenDosDatei then reports the kind
    // as not found.
    return c.Naechste(sektion);
}

} // namespace

int SektionPruefen(const QStringList& beschreibung, int sektion, const QString& feld, const QString& erwartet, const QStringList& werte,
                   TImportProtokoll& protokoll)
{
    // The cache lives for this one call. A loop over many lines should keep one cache and call
    // SektionWaehlen directly, as AufsplittenDosDatei does.
    TSektionsCache c {beschreibung, {}, {}, {}, {}};
    return SektionWaehlen(c, sektion, feld, erwartet, werte, protokoll);
}

// Format errors inside the loop set ergebnis to -1 and break, and exceptions do the same, so they
// share the one dialog after the loop. An unreadable input and the user's abort return early with
// a dialog of their own. The protocol pointer is dereferenced at once and must be set.
int AufsplittenDosDatei(const TDosSplit& s)
{
    TImportProtokoll& p = *s.protokoll;
    const QString name = QFileInfo(s.dosDatei).fileName();
    QFile ein(s.dosDatei);
    if (!ein.open(QIODevice::ReadOnly)) {
        p.Protokollieren(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(QDir::toNativeSeparators(s.dosDatei)));
        Fehlerdialog(QStringLiteral("Beim Aufsplitten der Zar-IDIZ-Import-Datei für Mandant \"%1\" sind Fehler aufgetreten!\r\nDer Import wurde abgebrochen.")
                         .arg(s.mandant));
        return -1;
    }
    // Empties the folder of all its files, not just of table files. The table files are opened for
    // appending further down, so leftovers of an earlier run would otherwise end up mixed with the
    // new lines. It runs after the input was opened, so an unreadable input leaves the folder as
    // it was. The path is built by plain concatenation, hence the separator required at the end of
    // ordner.
    for (const QString& n : QDir(s.ordner).entryList(QDir::Files))
        QFile::remove(s.ordner + n);
    // Starts as true when no company line is demanded, which switches off the -4 result below.
    bool firma = !s.firmaPflicht;
    int ergebnis = 0;
    TSektionsCache cache {s.beschreibung, {}, {}, {}, {}};
    // One open file per table file name, in the order they were begun.
    std::vector<std::unique_ptr<QFile>> dateien;
    // Non-owning pointers into dateien. They stay good while the vector grows, because it moves
    // the unique_ptr objects and not the QFile objects.
    QHash<QString, QFile*> nachName;
    std::unique_ptr<QFile> bewegungen;
    // Both kinds of output go through here: converted to the program's code page and ended with CR
    // LF. A byte count below the expected one raises an exception instead of leaving a cut line
    // unnoticed.
    const auto schreiben = [&](QFile& f, const QString& text) {
        const QByteArray b = StrToAnsi(text) + "\r\n";
        if (f.write(b) != b.size())
            throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden").arg(QDir::toNativeSeparators(f.fileName())));
    };
    try {
        // zaehler counts lines with content and drives the progress; zeile counts every line read,
        // blank ones included, because it has to match the line number an editor shows for the DOS
        // file.
        int zaehler = 0;
        int zeile = 0;
        if (s.bewegungsZeilen)
            s.bewegungsZeilen->clear();
        while (!ein.atEnd() && ergebnis == 0) {
            const QByteArray roh = ein.readLine();
            ++zeile;
            if (roh.trimmed().isEmpty())
                continue;
            ++zaehler;
            if (s.fortschritt)
                s.fortschritt(zaehler);
            const QStringList werte = ZeileLesen(roh);
            // At least one tab is needed: a line with just the kind is a format error and ends the
            // whole split, not just this line.
            if (werte.size() < 2) {
                p.Protokollieren(QStringLiteral("Ungültiges Datenformat der DosFiBu-Import-Datei \"%1\"").arg(QDir::toNativeSeparators(s.dosDatei)));
                ergebnis = -1;
                break;
            }
            const QString art = werte.at(0);
            if (IstDosBewegungsart(art)) {
                // The standard booking format reads ";"-separated lines in the program's code page.
                if (!s.bewegungsDatei.isEmpty()) {
                    // A ";" inside a value would add a field to the output line and shift those
                    // behind it. The kind is left out of the test, as it is one of the fixed
                    // names.
                    if (werte.mid(1).join(QString()).contains(u';')) {
                        p.Protokollieren(QStringLiteral("Fehler -> Zeile %1: ein Wert der Bewegungszeile enthält \";\"").arg(zaehler));
                        ergebnis = -1;
                        break;
                    }
                    // Opened at the first movement line, so a DOS file without such lines creates
                    // no movement file.
                    if (!bewegungen) {
                        bewegungen = std::make_unique<QFile>(s.bewegungsDatei);
                        if (!bewegungen->open(QIODevice::WriteOnly | QIODevice::Truncate))
                            throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden").arg(QDir::toNativeSeparators(s.bewegungsDatei)));
                    }
                    // The kind is written as the first field here, whereas the table files get
                    // their lines without it.
                    schreiben(*bewegungen, werte.join(u';'));
                    if (s.bewegungsZeilen)
                        s.bewegungsZeilen->push_back(zeile);
                }
                // Also reached with an empty bewegungsDatei: movement lines are then passed over
                // and need no section in the description.
                continue;
            }
            if (art.compare(QLatin1String("Firma"), Qt::CaseInsensitive) == 0)
                firma = true;
            int sektion = cache.Erste(art);
            if (sektion >= 0) {
                // These three kinds can have two sections with the same header. The first is kept
                // when the named column holds the given value; other kinds stay with their first
                // section.
                if (art.compare(QLatin1String("Sachkonto"), Qt::CaseInsensitive) == 0)
                    sektion = SektionWaehlen(cache, sektion, QStringLiteral("Mwst_Art_Nr"), QStringLiteral("K"), werte, p);
                else if (art.compare(QLatin1String("Mahnart"), Qt::CaseInsensitive) == 0)
                    sektion = SektionWaehlen(cache, sektion, QStringLiteral("Fuer_Kunde"), QStringLiteral("1"), werte, p);
                else if (art.compare(QLatin1String("Firma"), Qt::CaseInsensitive) == 0)
                    sektion = SektionWaehlen(cache, sektion, QStringLiteral("Firma2"), QStringLiteral("0"), werte, p);
            }
            // Covers both a kind without any section and a line that asked for a second section
            // where the description has just one.
            if (sektion < 0) {
                p.Protokollieren(QStringLiteral("Tabelle \"%1\" nicht gefunden").arg(art));
                ergebnis = -1;
                break;
            }
            auto dit = cache.datei.find(sektion);
            if (dit == cache.datei.end()) {
                // The file name is worked out once per section: "Konto" becomes "Konto.txt", while
                // "Konto.dat" keeps its ending.
                QString d = SektionAb(s.beschreibung, sektion).dateiName.trimmed();
                if (!QFileInfo(d).fileName().contains(u'.'))
                    d += QStringLiteral(".txt");
                // Folders named in the description are dropped, so "x/Konto.txt" is written as
                // "Konto.txt" in the target folder. Backslashes become slashes first so that the
                // last part is recognised.
                dit = cache.datei.insert(sektion, s.ordner + QFileInfo(QDir::fromNativeSeparators(d)).fileName());
            }
            const QString& datei = *dit;
            QFile* f = nachName.value(datei);
            if (!f) {
                // Every file stays open until the end of the split, so the number of known tables
                // also serves as the limit for open files. The test comes before the next one is
                // created.
                if (dateien.size() >= size_t(Tabellen().size()))
                    throw Exception(QStringLiteral("Die DOS-Datei nennt mehr als %1 Tabellen-Dateien").arg(Tabellen().size()));
                dateien.push_back(std::make_unique<QFile>(datei));
                f = dateien.back().get();
                // A name differing from an earlier one only in case is the same file here.
                const bool neu = !QFileInfo::exists(datei);
                // neu had to be determined before this call, which creates the file. Append
                // matters when two names mean the same file: the second handle must not truncate
                // what the first has written.
                if (!f->open(QIODevice::WriteOnly | QIODevice::Append))
                    throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden").arg(QDir::toNativeSeparators(datei)));
                nachName.insert(datei, f);
                // Called when the file did not exist before, so two spellings of one name are
                // reported once.
                if (neu && s.dateiNeu)
                    s.dateiNeu(datei);
            }
            // Without the kind, value n of the line becomes column n of the table file, which is
            // the numbering the field specs use.
            schreiben(*f, werte.mid(1).join(u'\t'));
        }
    } catch (const EAbortWithTransaction&) {
        // Returns without reaching the cleanup below; the unique_ptr objects close the files when
        // the function is left. The dialog is informational, since the user asked for the stop.
        p.Protokollieren(QStringLiteral("Der Import wurde abgebrochen."));
        Fehlerdialog(QStringLiteral("Der Import wurde abgebrochen."), mtInformation);
        return -1;
    } catch (const Exception& x) {
        // The text of the exception goes to the log only; the user sees the general message below.
        p.Protokollieren(x.Message());
        ergebnis = -1;
    }
    // Closing writes out what is still buffered, so the caller finds complete files after the
    // return.
    dateien.clear();
    bewegungen.reset();
    if (ergebnis == -1) {
        Fehlerdialog(QStringLiteral("Beim Aufsplitten der Zar-IDIZ-Import-Datei für Mandant \"%1\" sind Fehler aufgetreten!\r\nDer Import wurde abgebrochen.")
                         .arg(s.mandant));
        return -1;
    }
    if (!firma) {
        p.Protokollieren(QStringLiteral("Die Firmen-Daten fehlen!"));
        Fehlerdialog(QStringLiteral("Für Mandant \"%1\" fehlen die Firmen-Daten!\r\nEs wurden keine Datensätze importiert.").arg(s.mandant));
        return -4;
    }
    // A company line alone is not enough: the description decides the file name, and lines whose
    // Firma2 column differs from "0" go to the second section. This makes sure that the first
    // company file was really created.
    if (s.firmaPflicht && !QFileInfo::exists(s.ordner + QStringLiteral("Firma.txt"))) {
        Fehlerdialog(QStringLiteral("Die Firmen-Daten wurden nicht in die Dateien \"Firma.txt\" und \"Firma#.txt\" aufgesplittet!\r\nDer Import wurde abgebrochen."));
        return -1;
    }
    return 0;
}

// With the vector 1, 3 and a DOS file "dosfibu.7", the message "buch.txt Zeile 2: Konto fehlt" for
// "buch.txt" becomes "dosfibu.7 Zeile 3: Konto fehlt".
QString DosZeileNennen(const QString& meldung, const QString& bewegungsDatei, const QString& dosDatei, const std::vector<int>& zeilen)
{
    const QString kopf = QFileInfo(bewegungsDatei).fileName() + QStringLiteral(" Zeile ");
    if (!meldung.startsWith(kopf))
        return meldung;
    const qsizetype ende = meldung.indexOf(u':', kopf.size());
    bool zahl = false;
    // Without a colon n stays 0 and zahl false, so the check below hands the message back
    // unchanged. The same happens for a number outside the collected lines.
    const int n = ende < 0 ? 0 : meldung.mid(kopf.size(), ende - kopf.size()).toInt(&zahl);
    if (!zahl || n < 1 || n > int(zeilen.size()))
        return meldung;
    return QStringLiteral("%1 Zeile %2").arg(QFileInfo(dosDatei).fileName()).arg(zeilen[size_t(n - 1)]) + meldung.mid(ende);
}

// ---- merchandise master files ----------------------------------------------------------------

QString TVoziUebersetzung::wert(const QString& sektion, const QString& schluessel, bool& gefunden) const
{
    // Tells a missing key from one with an empty value: both return an empty text, but "5=" sets
    // gefunden.
    gefunden = false;
    const int kopf = Abschnitt(fZeilen, u'[' + sektion + u']', 0);
    if (kopf < 0)
        return {};
    for (int i = kopf + 1; i < fZeilen.size(); ++i) {
        const QString z = fZeilen.at(i).trimmed();
        // The next header ends the search, so a key of another section is not picked up. Within
        // the section the first matching line wins.
        if (z.startsWith(u'['))
            break;
        const qsizetype p = z.indexOf(u'=');
        // Needs a "=" with something before it. The first one splits the line, so "a = b=c" gives
        // "b=c".
        if (p > 0 && z.left(p).trimmed().compare(schluessel, Qt::CaseInsensitive) == 0) {
            gefunden = true;
            return z.mid(p + 1).trimmed();
        }
    }
    return {};
}

QString TVoziUebersetzung::Nachschlagen(const QString& sektion, const QString& code) const
{
    bool gefunden = false;
    const QString w = wert(sektion, code, gefunden);
    // A key that exists with an empty value does replace the code, by an empty text.
    return gefunden ? w : code;
}

QString TVoziUebersetzung::Code(const QString& sektion, const QString& code) const
{
    bool zahl = !code.isEmpty();
    for (const QChar c : code)
        zahl = zahl && c.isDigit();
    bool gefunden = false;
    // The "n+1" rule is asked first and wins over an entry for the code itself. The result is a
    // plain number: "0" becomes "1" and "007" becomes "8", without its zeros. An empty code does
    // not count as digits and stays empty.
    if (zahl && wert(sektion, QStringLiteral("n"), gefunden).compare(QLatin1String("n+1"), Qt::CaseInsensitive) == 0)
        return QString::number(code.toLongLong() + 1);
    return Nachschlagen(sektion, code);
}

QString TVoziUebersetzung::Abteilung() const
{
    bool gefunden = false;
    const QString w = wert(QStringLiteral("Abteilung"), QStringLiteral("Default"), gefunden);
    // "100" stands in for a missing key only; a Default entry without text yields an empty
    // department.
    return gefunden ? w : QStringLiteral("100");
}

QString ZahlartUmsetzen(const QString& code, bool lieferant)
{
    const QString drei = code.left(3);
    bool ziffern = drei.size() == 3;
    for (const QChar c : drei)
        ziffern = ziffern && c.isDigit();
    if (ziffern) {
        // Both tables are indexed by the number and have nine entries; the range test below must
        // change along with them. An empty entry means that this side has no letter for the
        // number: "001" gives "U" for a supplier and nothing for a customer, "009" gives nothing
        // for either.
        static const char* const lief[] = {"O", "U", "E", "S", "U", "B", "P", "S", "N"};
        static const char* const kund[] = {"O", "", "E", "", "", "B", "P", "", "N"};
        const int n = drei.toInt();
        return n >= 0 && n <= 8 ? QString::fromLatin1(lieferant ? lief[n] : kund[n]) : QString();
    }
    const QString t = drei.trimmed();
    // The length test is needed because contains would also accept an empty text or a run such as
    // "AB". A letter is returned in the case it was written in.
    return t.size() == 1 && QStringLiteral("ABENOPUS").contains(t.toUpper()) ? t : QString();
}

QString LieferartUmsetzen(const QString& buchstabe, bool lieferant, bool gewuenschtLieferant)
{
    // EintragWertFuer asks for both sides on the same record, so at most one of the two delivery
    // columns gets a letter.
    if (lieferant != gewuenschtLieferant)
        return {};
    if (buchstabe == QLatin1String("L"))
        return QStringLiteral("O");
    // This mapping is for suppliers alone; for a customer "W" and "D" pass through as they are,
    // while "L" becomes "O" on both sides.
    if (lieferant && (buchstabe == QLatin1String("W") || buchstabe == QLatin1String("D")))
        return QStringLiteral("E");
    return buchstabe;
}

namespace {

// One record of the FP file as text. Codes are already translated and defaults filled in, so the
// rules below merely hand the values on; zahlart is the exception and stays raw until
// ZahlartUmsetzen. Type "3" is a supplier, anything else counts as a customer.
struct TFpSatz {
    QString typ, ktonr, matchcode, name1, name2, name3, strasse, nation, plz, ort, kontakt, telefon, fax, telex, swift, bereich, waehrung,
        zahlungsbedingung, zahlart, blz, bankkonto, bankname, eigKundennr, mahnsperre, mahnspesen, verzugszinsen, geloescht, gebiet, branche,
        anzeige, uid, lieferart, sprache, vertreter;
    bool lieferant() const { return typ == QLatin1String("3"); }
};

TFpSatz FpLesen(const QString& z, const TVoziUebersetzung& v, const QString& nationVorgabe)
{
    // Positions count from 1: f(2, 9) takes the indexes 1 to 9. A line that ends early gives
    // shortened or empty fields, no error. The direct z.mid(343, 3) further down counts from 0 and
    // is not trimmed.
    const auto f = [&z](int pos, int len) { return z.mid(pos - 1, len).trimmed(); };
    TFpSatz s;
    s.typ = z.left(1);
    s.ktonr = f(2, 9);
    s.matchcode = f(11, 9);
    s.name1 = f(20, 30);
    s.name2 = f(50, 30);
    s.name3 = f(80, 30);
    s.strasse = f(110, 30);
    s.nation = f(140, 3);
    if (s.nation.isEmpty())
        s.nation = nationVorgabe;
    s.plz = f(143, 12);
    s.ort = f(155, 30);
    s.kontakt = f(215, 30);
    s.telefon = f(245, 30);
    s.fax = f(275, 30);
    s.telex = f(305, 18);
    s.swift = f(323, 12);
    s.bereich = v.Code(QStringLiteral("Bereich"), f(335, 3));
    s.waehrung = v.Code(QStringLiteral("Waehrung"), f(338, 3));
    s.zahlungsbedingung = v.Code(QStringLiteral("Zahlungsbedingung"), f(341, 3));
    // The payment kind is read as it stands: "  5" is no code.
    s.zahlart = z.mid(343, 3);
    s.blz = f(364, 9);
    bool ziffern = !s.blz.isEmpty();
    for (const QChar c : s.blz)
        ziffern = ziffern && c.isDigit();
    // Leading zeros go, but the last digit stays: "012345678" becomes "12345678" and "000" becomes
    // "0", which ZeileGilt treats as no bank. A value with other characters is left alone.
    if (ziffern) {
        while (s.blz.size() > 1 && s.blz.startsWith(u'0'))
            s.blz.remove(0, 1);
    }
    s.bankkonto = f(373, 20);
    s.bankname = f(393, 30);
    s.eigKundennr = f(423, 15);
    s.mahnsperre = f(438, 1);
    s.mahnspesen = f(439, 1);
    s.verzugszinsen = f(440, 1);
    s.geloescht = f(441, 1);
    s.gebiet = v.Code(QStringLiteral("Gebiet"), f(442, 3));
    s.branche = v.Code(QStringLiteral("Branche"), f(445, 3));
    s.anzeige = f(448, 1);
    // An empty text would pass contains, so the length is tested first. Anything but 1, 2 or 3
    // falls back to "1".
    if (s.anzeige.size() != 1 || !QStringLiteral("123").contains(s.anzeige))
        s.anzeige = QStringLiteral("1");
    s.uid = CleanUpUIDNr(f(462, 20));
    s.lieferart = f(482, 1);
    // Looked up directly, so the "n+1" rule does not apply to languages.
    s.sprache = v.Nachschlagen(QStringLiteral("Sprache"), f(483, 1));
    s.vertreter = f(486, 3);
    return s;
}

// A rule of the entry values: the exact field names or the name endings it covers, and its value.
struct TRegel {
    // An initializer_list does not own its elements. A TRegel is therefore good only within the
    // call expression that lists the rules and must not be stored.
    std::initializer_list<const char*> namen;
    bool endung;
    QString wert;
};

// For endings the part before the "@" is free, so one rule serves "Kunde@Bereich_Code" as well as
// the same field below another prefix.
bool Passt(const QString& name, const TRegel& r)
{
    for (const char* n : r.namen)
        if (r.endung ? name.endsWith(QLatin1String(n), Qt::CaseInsensitive) : name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The value of a field-list entry of a row; a name no rule covers gets none. The generated
// descriptions' names ("Kunde@Bereich_Code") are taken like the dotted paths ("@Bereich.Code").
QString EintragWertFuer(TTabellenTyp tt, const QString& name, const TFpSatz& s, const TVoziUebersetzung& v)
{
    // The first matching rule decides, so a rule with a longer, more special name has to stand
    // before one that would cover it too.
    const auto erste = [&name](std::initializer_list<TRegel> regeln) {
        for (const TRegel& r : regeln)
            if (Passt(name, r))
                return r.wert;
        return QString();
    };
    switch (tt) {
    case ttBank:
        return erste({{{"Nation.Code"}, false, s.nation}, {{"Bezeichnung_1"}, false, s.bankname}, {{"Blz"}, false, s.blz},
                      {{"Swiftcode"}, false, s.swift}});
    case ttKunde:
    case ttLieferant:
        // Customers and suppliers share one list; the side makes a difference only for the payment
        // kind.
        return erste({{{"Nation.Code"}, false, s.nation},
                      {{"Sprache.Sprache"}, false, s.sprache},
                      {{"Matchcode"}, false, s.matchcode},
                      {{"Firmenname_1"}, false, s.name1},
                      {{"Firmenname_2"}, false, s.name2},
                      {{"Firmenname_3"}, false, s.name3},
                      {{"Strasse"}, false, s.strasse},
                      {{"Plz"}, false, s.plz},
                      {{"Ort"}, false, s.ort},
                      {{"Telefon_1"}, false, s.telefon},
                      {{"Fax"}, false, s.fax},
                      {{"Telex"}, false, s.telex},
                      {{"Anzeige_Firmenname"}, false, s.anzeige},
                      {{"@Ktonr"}, true, s.ktonr},
                      {{"@UIDNR.UID_Nummer", "@UID_Nummer"}, true, s.uid},
                      {{"@Bereich.Code", "@Bereich_Code"}, true, s.bereich},
                      {{"@Waehrung.Code", "@Waehrung_Code"}, true, s.waehrung},
                      {{"@Zahlungsbedingung.Code", "@Zahlungsbedingung_Code"}, true, s.zahlungsbedingung},
                      {{"@Gebiet.Code", "@Gebiet_Code"}, true, s.gebiet},
                      {{"@Branche.Code", "@Branche_Code"}, true, s.branche},
                      {{"@Zahlart.short", "@Zahlart"}, true, ZahlartUmsetzen(s.zahlart, s.lieferant())},
                      {{"@Adresse_Bank.Code"}, true, QStringLiteral("1")},
                      {{"@Eig_Kundennummer"}, true, s.eigKundennr},
                      {{"@Mahnsperre_Nr", "@Mahnsperre"}, true, s.mahnsperre},
                      {{"@Mahnspesenverrech"}, true, s.mahnspesen},
                      {{"@Verzugszinsenverrech"}, true, s.verzugszinsen},
                      {{"@Geloescht"}, true, s.geloescht},
                      {{"@Vertreter1.Code", "@Vertreter1_Code"}, true, s.vertreter}});
    case ttAdresseBank:
        // The account number serves as the key to the address here and in the two tables below.
        // Code is the same fixed "1" that a customer or supplier row gets for its
        // "@Adresse_Bank.Code" field.
        return erste({{{"Code"}, false, QStringLiteral("1")}, {{"Nation.Code", "Bank_ID"}, false, s.nation}, {{"Bank.Blz"}, false, s.blz},
                      {{"Bankkonto"}, false, s.bankkonto}, {{"Adresse_ID"}, false, s.ktonr}});
    case ttAdresseUIDNR:
        return erste({{{"UID_Nummer"}, false, s.uid},
                      {{"Kunde_Lieferart.short", "Kunde_Lieferart"}, false, LieferartUmsetzen(s.lieferart, s.lieferant(), false)},
                      {{"Lieferant_Lieferart.short", "Lieferant_Lieferart"}, false, LieferartUmsetzen(s.lieferart, s.lieferant(), true)},
                      {{"Adresse_ID"}, false, s.ktonr}});
    case ttAnsprechpartner:
        return erste({{{"Nachname"}, false, s.kontakt}, {{"Abteilung.Code"}, false, v.Abteilung()}, {{"Adresse_ID"}, false, s.ktonr}});
    default:
        return {};
    }
}

// Decides which lines a record yields. A record of type "3" with account number, bank code and VAT
// number but no contact gives a bank, a supplier, an address bank and a VAT line. A bank line
// needs no account number.
bool ZeileGilt(TTabellenTyp tt, const TFpSatz& s)
{
    const bool bank = !s.blz.isEmpty() && s.blz != QLatin1String("0");
    switch (tt) {
    case ttBank:
        return bank;
    case ttKunde:
        return !s.ktonr.isEmpty() && !s.lieferant();
    case ttLieferant:
        return !s.ktonr.isEmpty() && s.lieferant();
    case ttAnsprechpartner:
        return !s.ktonr.isEmpty() && !s.kontakt.isEmpty();
    case ttAdresseBank:
        return !s.ktonr.isEmpty() && bank;
    case ttAdresseUIDNR:
        return !s.ktonr.isEmpty() && !s.uid.isEmpty();
    default:
        return false;
    }
}

} // namespace

int ConvertDosVoZi2DosFiBuDatei(const TVoziKonvertierung& k)
{
    TImportProtokoll& p = *k.protokoll;
    QFile ein(k.fpDatei);
    if (!ein.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(QDir::toNativeSeparators(k.fpDatei)));
    QFile aus(k.dosDatei);
    if (!aus.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden").arg(QDir::toNativeSeparators(k.dosDatei)));
    // Only these tables can be filled from a record. The order of the lines written follows
    // Tabellen(), not this list.
    static const TTabellenTyp arten[] = {ttBank, ttKunde, ttLieferant, ttAnsprechpartner, ttAdresseBank, ttAdresseUIDNR};
    int fehler = 0, zaehler = 0;
    while (!ein.atEnd()) {
        QByteArray roh = ein.readLine();
        // Only line ends are cut. Leading blanks must stay, as they are part of the fixed
        // positions.
        while (roh.endsWith('\n') || roh.endsWith('\r'))
            roh.chop(1);
        if (roh.trimmed().isEmpty())
            continue;
        ++zaehler;
        // Stands outside the try block, so an abort raised here ends the conversion instead of
        // being counted as a failed record.
        if (k.fortschritt)
            k.fortschritt(zaehler);
        const TFpSatz s = FpLesen(OemZuAnsi(roh), k.vozi, k.nationVorgabe);
        try {
            // Collects all lines of the record and is written once at the end: if one table raises
            // an exception, none of this record's lines reaches the file.
            QByteArray zeilen;
            for (const TTabellenInfo& t : Tabellen()) {
                if (std::find(std::begin(arten), std::end(arten), t.TT) == std::end(arten) || !ZeileGilt(t.TT, s))
                    continue;
                const QString tn = QString::fromLatin1(t.TN);
                const int kopf = Abschnitt(k.beschreibung, u'[' + tn + u']', 0);
                // A table the description does not mention is left out without a log entry.
                if (kopf < 0)
                    continue;
                QStringList spalten(100);
                for (const QString& e : FelderZerlegen(SektionAb(k.beschreibung, kopf).felder)) {
                    const QString name = EintragName(e);
                    QString spec = EintragWert(e);
                    // Only the part before the slash is the column number here: "7/2" means column
                    // 7.
                    if (name.compare(QLatin1String("Bank_ID"), Qt::CaseInsensitive) == 0)
                        spec = spec.section(u'/', 0, 0);
                    const int nr = spec.trimmed().toInt();
                    if (nr > 100)
                        throw Exception(QStringLiteral("Fehler ??? Spalte %1 von \"%2\" liegt über 100").arg(nr).arg(name));
                    // Text that is no number converts to 0 and is skipped here, so such a field
                    // has no column in the line.
                    if (nr <= 0)
                        continue;
                    // Tabs would shift the columns of the line.
                    spalten[nr - 1] = EintragWertFuer(t.TT, name, s, k.vozi).trimmed().replace(u'\t', u' ');
                }
                // Column nr sits in slot nr - 1 and lands at value nr once the kind is put in
                // front. Empty columns in between keep their tabs, those at the end are cut.
                QString zeile = tn + u'\t' + spalten.join(u'\t');
                while (zeile.endsWith(u'\t') || zeile.endsWith(u' '))
                    zeile.chop(1);
                // Back to the DOS code page, because ZeileLesen converts from it when this file is
                // split.
                zeilen += AnsiZuOem(zeile) + "\r\n";
            }
            if (aus.write(zeilen) != zeilen.size())
                throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden").arg(QDir::toNativeSeparators(k.dosDatei)));
        } catch (const EInOutError&) {
            // A write failure concerns the file and not one record, so it goes to the caller. This
            // handler has to stand before the general one, which would log it and carry on.
            throw;
        } catch (const Exception& x) {
            p.Protokollieren(QStringLiteral("Fehler bei Dos-VoZi-Konvertierung -> KNr: %1  => %2").arg(s.ktonr, x.Message()));
            ++fehler;
        }
    }
    return fehler;
}

} // namespace IniText
