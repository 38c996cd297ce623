// Classifying statement files: the configuration file is never read; a folder with a CSV layout
// holds CSV only; else CREMUL by its first three bytes, camt by the namespace in its first 1024
// bytes, then MT940, then a printed text statement for ".txt" and ".csv".

#include "app/statements/ZahlungseingangFileMgr.h"

#include "base/forms/WaitProxy.h"
#include "app/statements/CamtLeser.h"
#include "app/statements/CremulLeser.h"
#include "app/statements/CsvLeser.h"
#include "app/statements/MT940Leser.h"
#include "app/statements/TextLeser.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <algorithm>

namespace {

// A file counts as readable camt only if one of these full strings occurs in its first bytes;
// other versions end in the "not supported" message.
const char* const kCamtLesbar[] = {
    "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02",
    "ISO:camt.053.001.02:APC:STUZZA:payments:003",
    "urn:iso:std:iso:20022:tech:xsd:camt.053.001.04",
    "urn:iso:std:iso:20022:tech:xsd:camt.054.001.02",
    "ISO:camt.054.001.02:APC:STUZZA:payments:003",
};

// ZIP, EXE and PDF must match in full, the others by their first four characters including the
// dot: "a.xlsx" becomes ".XLSX", is cut to ".XLS" and is skipped. A name without extension yields
// "." and is looked at.
bool uebersprungeneEndung(const QString& name)
{
    const QString ext = u'.' + QFileInfo(name).suffix().toUpper();
    if (ext == QStringLiteral(".ZIP") || ext == QStringLiteral(".EXE") || ext == QStringLiteral(".PDF"))
        return true;
    for (const char* e : {".DOC", ".XLS", ".MSI", ".JPG", ".BMP", ".PNG"})
        if (ext.left(4) == QLatin1String(e))
            return true;
    return false;
}

} // namespace

// The enum value is the index, so the texts must stay in the order of TZEFileType and a new kind
// needs its text here.
QString ZEFileTypeAsText(TZEFileType t)
{
    static const char* const texte[] = {"CREMUL", "MT940", "TEXT", "CAMT", "CSV"};
    return QString::fromLatin1(texte[int(t)]);
}

TZahlungseingangFileMgr::TZahlungseingangFileMgr(TZahlungseingangMgr* mgr) : fMgr(mgr) { }

// Keeps the pointer, and Start adds entries through it, so the list must outlive the scan.
void TZahlungseingangFileMgr::SetIgnoreList(QStringList* liste, const QString& prefix)
{
    fIgnoreList = liste;
    fPrefix = prefix;
}

// With prefix "7", folder "/in" and a file of 1200 bytes the entry reads
// "7#/in/a.sta#1200#1700000000000", the last part being the change time in milliseconds. The file
// is asked for size and time but not opened.
QString TZahlungseingangFileMgr::IgnoreEintrag(const QString& prefix, const QString& ordner, const QString& name)
{
    const QFileInfo fi(QDir(ordner).filePath(name));
    return prefix + u'#' + QDir(ordner).absolutePath() + u'/' + name + u'#' + QString::number(fi.size()) + u'#'
           + QString::number(fi.lastModified().toMSecsSinceEpoch());
}

// The binary search relies on the list being sorted by this same comparison without regard to
// case. Inserting at the position found keeps it so.
void TZahlungseingangFileMgr::IgnoreEintragen(QStringList& liste, const QString& eintrag)
{
    const auto pos = std::lower_bound(liste.begin(), liste.end(), eintrag,
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (pos == liste.end() || pos->compare(eintrag, Qt::CaseInsensitive) != 0)
        liste.insert(pos, eintrag);
}

// Blocks the calling thread: ten failures add up to about one second of waiting, since the last
// one is followed by a pause too. An exception from versuch ends the loop at once.
bool TZahlungseingangFileMgr::IgnoreVersuchen(const std::function<bool()>& versuch)
{
    for (int i = 0; i < kIgnoreVersuche; ++i) {
        if (versuch())
            return true;
        QThread::msleep(100);
    }
    return false;
}

// False is returned only for a camt version outside kCamtLesbar, and art is then left untouched.
// Content that matches nothing is reported as MT940, so true does not prove a statement; Start
// finds that out by reading. A file that cannot be opened raises an exception.
bool TZahlungseingangFileMgr::DateiArt(const QString& pfad, TZEFileType& art, QString* camtNamensraum)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei kann nicht geöffnet werden: ") + f.errorString());
    const QByteArray anfang = f.read(1024);
    f.close();
    if (anfang.startsWith("UNA") || anfang.startsWith("UNB") || anfang.startsWith("UNH")) {
        art = zeftCREMUL;
        return true;
    }
    // Latin-1 maps each byte to one character, so binary content or a multi-byte character cut off
    // at the end cannot make the conversion fail.
    const QString text = QString::fromLatin1(anfang);
    for (const char* ns : kCamtLesbar)
        if (text.contains(QLatin1String(ns))) {
            art = zeftCAMT;
            return true;
        }
    // Another camt version: named so the caller can report it.
    if (const int i = text.indexOf(QStringLiteral("camt.05")); i >= 0 && text.contains(QStringLiteral("<Document"))) {
        // Fifteen characters cover the whole version name, such as "camt.053.001.08".
        if (camtNamensraum)
            *camtNamensraum = text.mid(i, 15);
        return false;
    }
    art = zeftMT940;
    return true;
}

// Each call builds a fresh reader, so nothing carries over between files. Not every reader takes
// the whole filter: CREMUL gets the date only, and Filter999 goes to camt and MT940 alone.
std::vector<TEdifactUmsatz> TZahlungseingangFileMgr::Lesen(const QString& pfad, TZEFileType art, int32_t hausbankID, const TZELeseFilter& filter)
{
    switch (art) {
    case zeftCREMUL: {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Die Datei kann nicht geöffnet werden: ") + f.errorString());
        TCremulParser p;
        p.SetFilterDatum(filter.Datum);
        // The parser reads from the open file, so f has to live until StartParser is done.
        p.SetSource(&f);
        p.StartParser();
        return p.GetResultList();
    }
    case zeftCAMT: {
        TCAMTReader r;
        r.FileName = pfad;
        r.FilterDatum = filter.Datum;
        r.FilterBelegnummer = filter.Belegnummer;
        r.Filter999 = filter.Filter999;
        r.Start();
        return r.ResultList();
    }
    case zeftMT940: {
        TMT940Reader r;
        r.SetFileName(pfad);
        r.SetFilterDatum(filter.Datum);
        r.SetFilterBelegnummer(filter.Belegnummer);
        r.SetFilter999(filter.Filter999);
        // The house bank's letters in its SEPA version: "C" no booking text from field 86,
        // "L" no blank between the purpose lines.
        THausbank hb;
        // House bank 0 or a failed lookup leaves the reader's defaults in place. A version text
        // containing "CL" sets both switches.
        if (hausbankID != 0 && OPLiesID(hb, hausbankID)) {
            const QString v = hb.LUeb_SEPA_Version();
            r.SetKeineZeileEinsbei86(v.contains(u'C'));
            if (v.contains(u'L'))
                r.SetLeerzeichenBei22(false);
        }
        r.Start();
        return r.GetResultList();
    }
    case zeftText: {
        TEditfactTextreader r;
        r.SetFileName(pfad);
        r.SetFilterDatum(filter.Datum);
        r.SetFilterBelegnummer(filter.Belegnummer);
        r.Start();
        return r.GetResultList();
    }
    case zeftCSV: {
        TEditfactCSVReader r;
        r.SetFileName(pfad);
        r.SetFilterDatum(filter.Datum);
        r.SetFilterBelegnummer(filter.Belegnummer);
        // The file rarely names the account it belongs to: the house bank's, without blanks.
        THausbank hb;
        if (hausbankID != 0 && OPLiesID(hb, hausbankID)) {
            r.SetEigeneIBAN(QString(hb.LIBANGruppiert()).remove(u' '));
            r.SetEigeneKtonr(QString(hb.LBankkonto()).remove(u' '));
        }
        r.Start();
        return r.GetResultList();
    }
    }
    // Reached only with a value outside the five kinds.
    return {};
}

TZELeseFilter TZahlungseingangFileMgr::filter() const
{
    TZELeseFilter f;
    if (!fMgr)
        return f;
    // Mode 1 keeps just the digits, so "2024/017" becomes 2024017. A number without digits or too
    // large for an int yields 0, the struct's default. In mode 2 the filter stays empty.
    if (FilterMode == 0)
        f.Datum = fMgr->Belegdatum;
    else if (FilterMode == 1)
        f.Belegnummer = QString(fMgr->Belegnummer).remove(QRegularExpression(QStringLiteral("\\D"))).toInt();
    return f;
}

// Takes each file through the cheap checks first (name, ignore list, extension, size, age) and
// opens it only after them. A file then ends in the file list, in the ignore list or in a message.
// Results are appended and not cleared, so a second call on the same object would add to the
// first.
void TZahlungseingangFileMgr::Start()
{
    const QDir dir(BaseDir);
    if (!dir.exists())
        return;
    const bool csvOrdner = dir.exists(QStringLiteral("Bankautomatik.cfg"));
    // Taken once, so all files are measured against the start of the scan. With a quiet time of 5,
    // a file changed 3 seconds before is left alone and one changed 5 seconds before is read. A
    // file changed during the scan gives a negative difference and waits too.
    const QDateTime jetzt = QDateTime::currentDateTime();
    WaitInit(-1, -1, QStringLiteral("Suche Zahlungseingang-Files..."));
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = fi.fileName();
        WaitInfo(0, name);
        const bool cfg = name.compare(QStringLiteral("Bankautomatik.cfg"), Qt::CaseInsensitive) == 0;
        if (cfg)
            continue;
        // Built before the file is read and stored unchanged at the end: if the file changes in
        // between, the stored size or time no longer fits and the next scan looks at it again.
        const QString eintrag = IgnoreEintrag(fPrefix, BaseDir, name);
        if (fIgnoreList && fIgnoreList->contains(eintrag))
            continue;
        if (uebersprungeneEndung(name))
            continue;
        // A file of exactly 5242880 bytes is still read. A larger one gets no ignore entry, so
        // each scan reports it anew.
        if (fi.size() > kMaxGroesse) {
            fMeldungen << QStringLiteral("Datei ") + name + QStringLiteral(" ist größer als 5 MB und wurde nicht gelesen.");
            continue;
        }
        // A file still being written is read on a later scan.
        if (fi.lastModified().secsTo(jetzt) < RuhezeitSekunden && !Fertig.contains(name))
            continue;
        bool erkannt = false;
        try {
            TZEFileType art = zeftMT940;
            QString camt;
            // In such a folder the content check is passed over, so a file in another format goes
            // to the CSV reader as well.
            if (csvOrdner) {
                // A folder with a CSV layout holds CSV statements only.
                art = zeftCSV;
            } else if (!DateiArt(fi.absoluteFilePath(), art, &camt)) {
                // Not read, but not ignored either: a later version may read it.
                fMeldungen << QStringLiteral("Datei ") + name + QStringLiteral(": camt-Version ") + camt + QStringLiteral(" wird nicht unterstützt.");
                continue;
            }
            // The CREMUL reader knows no number filter: such a file is not taken in that mode.
            if (art == zeftCREMUL && FilterMode == 1) {
                if (fIgnoreList)
                    IgnoreEintragen(*fIgnoreList, eintrag);
                continue;
            }
            auto liste = Lesen(fi.absoluteFilePath(), art, fMgr ? fMgr->UserHausbank_ID : 0, filter());
            bool leerMT940 = false;
            // MT940 is also the kind given to unknown content, so an empty result needs a closer
            // look.
            if (art == zeftMT940 && liste.empty()) {
                // This second pass sets no filter, so the answer of GetEmptyMt940 does not depend
                // on FilterMode.
                TMT940Reader r;
                r.SetFileName(fi.absoluteFilePath());
                r.Start();
                leerMT940 = r.GetEmptyMt940();
                // No MT940: a printed statement, for the two extensions such files have.
                if (!leerMT940 && (fi.suffix() == QStringLiteral("txt") || fi.suffix() == QStringLiteral("csv"))) {
                    art = zeftText;
                    // House bank 0 will do, as the text branch of Lesen does not use it.
                    liste = Lesen(fi.absoluteFilePath(), art, 0, filter());
                }
            }
            // An empty MT940 statement is listed too, with no account and no turnovers. The import
            // thus handles it like any other statement and moves it to bak instead of leaving it
            // in the folder.
            if (!liste.empty() || leerMT940) {
                TZEFile f;
                f.FileName = name;
                f.FileType = art;
                if (!liste.empty()) {
                    // The first turnover speaks for the whole file; the accounts of later ones are
                    // not compared.
                    f.HausbankBLZ = liste.front().Eigene_BLZ;
                    f.HausbankKonto = liste.front().Eigene_BankKtonr;
                    f.Ist_IBAN_BIC = liste.front().Eigene_Ist_IBAN_BIC;
                }
                // Counts the entries of type 0 only, so the figure can be lower than the list:
                // five entries, two of another type, give 3. The numbers and dates below come from
                // all entries.
                f.AnzahlUmsaetze = int(std::count_if(liste.begin(), liste.end(), [](const TEdifactUmsatz& u) { return u.UmsatzType == 0; }));
                QStringList nummern, daten;
                for (const TEdifactUmsatz& u : liste) {
                    const QString nr = QString::number(u.Belegnummer);
                    const QString tag = u.LIN_Datum.Value() != 0 ? u.LIN_Datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
                    // Keeps the order of first appearance: 12, 12, 13 becomes "12, 13". A turnover
                    // without a date adds its number but no date.
                    if (!nummern.contains(nr))
                        nummern << nr;
                    if (!tag.isEmpty() && !daten.contains(tag))
                        daten << tag;
                }
                f.Belegnummern = nummern.join(QStringLiteral(", "));
                f.Belegdatums = daten.join(QStringLiteral(", "));
                fFileList.push_back(f);
                erkannt = true;
            }
        } catch (const Exception& e) {
            // Unreadable now (locked, vanishing, malformed): reported, and tried again next time.
            fMeldungen << QStringLiteral("Datei ") + name + QStringLiteral(" unerwarteter fehler:\r\n") + QString::fromUtf8(e.what());
            // The import moves the files named here to the folder "fehler". The continue below
            // skips the ignore entry, so a file that stays in place is not passed over.
            fFehlerhaft << name;
            continue;
        }
        // Gets here only when reading raised no exception; what yielded no statement is remembered
        // and not opened again while it stays unchanged.
        if (!erkannt && fIgnoreList)
            IgnoreEintragen(*fIgnoreList, eintrag);
    }
}
