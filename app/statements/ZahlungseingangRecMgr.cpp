/*
 * Imports statement files from the house banks' folders and the general folders, and groups the
 * stored turnovers into statements for selection. The import runs the converters first, then reads
 * the folders bank by bank, and writes the ignore list once at the end. The grouping walks one
 * database index in key order and starts a new statement whenever a turnover no longer matches its
 * neighbour. Loading a chosen statement repeats that walk from its stored start key, so both must
 * use the same filter mode, the same template flag and the same neighbour test.
 */
#include "app/statements/ZahlungseingangRecMgr.h"

#include "app/statements/ZahlungseingangFileMgr.h"
#include "app/statements/ZahlungseingangImport.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/services/EBankingOrdner.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

namespace {

// An empty folder stays empty, since a lone slash would name the root directory; "D:/bank" becomes
// "D:/bank/".
QString mitTrenner(const QString& ordner)
{
    return ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

// A date value of 0 counts as no date and is listed as "(leer)" instead of being formatted as a
// calendar day.
QString summenDatum(TDateTime d) { return d.Value() == 0 ? QStringLiteral("(leer)") : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// Keeps the order in which the texts were first met, so the first document number of a statement
// stays at position 0, which GetCompareKey relies on.
void einmal(QStringList& liste, const QString& text)
{
    if (!liste.contains(text))
        liste << text;
}

// One stored turnover as the grouping needs it.
struct TGespeichert {
    int32_t id = 0, hausbank = 0, datei = 0;
    TDateTime datum;
    // The number as stored (for the index key) and trimmed.
    QString nummerRoh, nummer, uid, dateiname, art, waehrung;
    // summe marks a record of type "S": it adds its date, number and file to the statement's lists
    // but nothing to its amount or count.
    bool summe = false, bearbeitet = false;
    Currency betrag;
};

// Copies the values out of the record, so the caller may move the cursor on and still use them.
// The currency is looked up only on request; without a currency ID or its record the text stays
// empty.
TGespeichert gespeichertLesen(TZahlungseingang& rec, bool mitWaehrung)
{
    TGespeichert g;
    g.id = rec.fID;
    g.hausbank = rec.fHausbank_ID;
    g.datei = rec.fUniqueFileIdent;
    g.datum = rec.LBuchDatum();
    g.nummerRoh = rec.LBelegnummer();
    g.nummer = g.nummerRoh.trimmed();
    g.uid = rec.LExterneUID().trimmed();
    g.dateiname = rec.LDateiname().trimmed();
    g.art = rec.LDateiTyp().trimmed();
    g.summe = rec.LUmsatzType().trimmed() == QStringLiteral("S");
    g.bearbeitet = rec.fBearbeitet;
    g.betrag = Currency(rec.fBetrag);
    if (mitWaehrung && rec.fWaehrung_ID != 0)
        if (TBaseWaehrung* w = rec.LWaehrung())
            g.waehrung = w->LBezeichnung().trimmed();
    return g;
}

// The key of the grouping's index (1 by date, 2 by number, else by file) for those values.
void schluesselSetzen(TZahlungseingang& rec, int filterMode, bool vorlage, int32_t hausbank, int32_t datei, TDateTime datum,
                      const QString& nummer, int32_t id)
{
    // The id closes every key. With id 0 and otherwise empty values the key marks the start of the
    // index, with the largest id it marks the end of one group of equal values. Parameters that
    // the chosen index does not contain are ignored, such as datei in modes 1 and 2.
    switch (filterMode) {
    case 1: rec.SetKeyDatum(vorlage, hausbank, datum, nummer, id); break;
    case 2: rec.SetKeyNummer(vorlage, hausbank, nummer, datum, id); break;
    default: rec.SetKeyDateiname(vorlage, datei, nummer, datum, id); break;
    }
}

// Whether g starts another statement than its neighbour vorher in the grouping's index.
bool neueGruppe(int filterMode, const TGespeichert& g, const TGespeichert& vorher)
{
    if (g.hausbank != vorher.hausbank)
        return true;
    switch (filterMode) {
    // The file separates statements only when the date or the house bank is missing. Two files of
    // bank 5, both dated 3 March, form one statement; with bank 0 they form two.
    case 1: return g.datum.Value() != vorher.datum.Value() || ((g.datum.Value() == 0 || g.hausbank == 0) && g.datei != vorher.datei);
    case 2:
        // An empty number and "00000000" both count as no number, so such turnovers are kept apart
        // by file. The numbers are compared trimmed, so blanks around them do not split a
        // statement.
        return g.nummer != vorher.nummer
            || ((g.nummer.isEmpty() || g.nummer == QStringLiteral("00000000") || g.hausbank == 0) && g.datei != vorher.datei);
    default: return g.datei != vorher.datei;
    }
}

// Whether the turnovers after g with the same house bank (or file), date and number belong to
// its statement whatever their file: the quick grouping passes over them.
bool gutIdentifiziert(int filterMode, const TGespeichert& g)
{
    // Modes 1 and 2 are the counterpart of the file test in neueGruppe: true only where a
    // different file does not split the statement. If the two conditions drift apart, the quick
    // grouping jumps over turnovers that begin a statement of their own.
    switch (filterMode) {
    case 1: return g.hausbank != 0 && g.datum.Value() != 0;
    case 2: return g.hausbank != 0 && !g.nummer.isEmpty() && g.nummer != QStringLiteral("00000000");
    default: return true;
    }
}

QString ignoreDatei() { return TZahlungseingangRecMgr::MandantOrdner() + QStringLiteral("Ignore/Ignore.txt"); }

// A missing file gives an empty list. Lines are trimmed and blank ones dropped before they are
// entered.
QStringList ignoreLesen()
{
    QStringList liste;
    QFile f(ignoreDatei());
    if (!f.exists())
        return liste;
    // A list that stays unreadable is given up silently: the scan then only reads more files.
    if (!TZahlungseingangFileMgr::IgnoreVersuchen([&f] { return f.open(QIODevice::ReadOnly | QIODevice::Text); }))
        return liste;
    QTextStream in(&f);
    while (!in.atEnd())
        if (const QString z = in.readLine().trimmed(); !z.isEmpty())
            TZahlungseingangFileMgr::IgnoreEintragen(liste, z);
    return liste;
}

// An emptied list leaves the old file in place; a failed write keeps the old file whole.
void ignoreSchreiben(const QStringList& liste)
{
    if (liste.isEmpty())
        return;
    QDir().mkpath(TZahlungseingangRecMgr::MandantOrdner() + QStringLiteral("Ignore"));
    const QByteArray daten = (liste.join(u'\n') + u'\n').toUtf8();
    // Each call of the lambda opens a new QSaveFile, so a repeated attempt carries over nothing
    // from a failed one. The result is not evaluated: a list that cannot be written does not stop
    // the import.
    TZahlungseingangFileMgr::IgnoreVersuchen([&daten] {
        QSaveFile f(ignoreDatei());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
            return false;
        f.write(daten);
        return f.commit();
    });
}

} // namespace

QString TZERecSumme::FriendlyBelegnummern() const
{
    QStringList t;
    for (const QString& n : Belegnummern)
        t << QString::number(n.trimmed().toInt());
    return t.join(QStringLiteral(", "));
}

// The number is compared as an integer: bank 5 with "00012" gives "5,12" in mode 2. An unknown
// mode gives an empty key, which identifies no statement.
QString TZERecSumme::GetCompareKey(int filterMode) const
{
    const QString hb = QString::number(Hausbank_ID) + u',';
    switch (filterMode) {
    case 1: return hb + Belegdatum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    case 2: return hb + QString::number(Belegnummern.value(0).trimmed().toInt());
    case 3: return hb + QString::number(UniqueFileIdent);
    default: return QString();
    }
}

QString TZahlungseingangRecMgr::EBankingOrdner() { return ::EBankingOrdner::Import(); }

QString TZahlungseingangRecMgr::MandantOrdner() { return ::EBankingOrdner::ImportMandant(); }

void TZahlungseingangRecMgr::ordnerEinlesen(const QString& ordner, int32_t hausbankID, QStringList& ignoreList,
                                            QStringList& gelesen, QStringList& meldungen, bool entpacken)
{
    // The cleaned path is used both for the duplicate test and for looking up the converted files,
    // so differing spellings such as a trailing slash lead to the same folder. The converted files
    // are found only if their folder is spelled exactly like this path.
    const QString pfad = QDir::cleanPath(::EBankingOrdner::VollerPfad(ordner));
    if (gelesen.contains(pfad, Qt::CaseInsensitive))
        return;
    // Noted before the existence test, so a missing folder is not tried again either until the
    // list is cleared.
    gelesen << pfad;
    if (!QDir(pfad).exists())
        return;
    meldungen << ZahlungseingangOrdnerImportieren(pfad, hausbankID, ignoreList, fKonvertiert.value(pfad), entpacken).meldungen;
}

QStringList TZahlungseingangRecMgr::ImportAll()
{
    QStringList meldungen;
    const QString eb = EBankingOrdner(), mk = MandantOrdner();
    QStringList ignore = ignoreLesen();
    fKonvertiert.clear();
    // The converters run before any folder is read, so their output is picked up in the same
    // import. The manager object is created only for its settings; the limit is held in seconds
    // and passed in milliseconds, 120 becoming 120000.
    if (!NoKonverter) {
        const TZahlungseingangMgr einstellungen;
        for (const TKonverterAusgabe& a : KonverterAusfuehren(eb + QStringLiteral("Konverter"), eb, einstellungen.KonverterZeitlimit * 1000, meldungen))
            fKonvertiert[a.ordner] << a.name;
    }
    // Codes and IDs are collected first and the banks read again one by one, so the import of a
    // folder never runs inside the open scan. Sorting gives a fixed order by code, with equal
    // codes ordered by ID.
    std::vector<std::pair<int32_t, int32_t>> banken; // code, ID
    {
        THausbank hb;
        hb.GetPB()->SetStatusFilter({4, 9});
        for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next())
            banken.emplace_back(hb.fCode, hb.fID);
    }
    std::sort(banken.begin(), banken.end());
    QStringList gelesen;
    bool camt = false;
    for (const auto& [code, id] : banken) {
        THausbank hb;
        if (!OPLiesID(hb, id))
            continue;
        // Cleared for each bank, so a folder shared by two banks is read once for each of them,
        // under its own ID.
        gelesen.clear();
        // Set before the path is tested: a camt bank without a folder of its own still switches
        // the general folders below to CAMT.
        camt = camt || hb.fZahlungseingCAMT;
        const QString pfad = hb.LZahlungseingPfad().trimmed();
        if (pfad.isEmpty())
            continue;
        if (pfad.contains(u'*') || pfad.contains(u'?')) {
            // Files by mask join the client's camt folder; one of a name already there keeps
            // both, so no unread statement is overwritten.
            const QFileInfo maske(::EBankingOrdner::VollerPfad(pfad));
            const QString ziel = mk + QStringLiteral("CAMT");
            QDir().mkpath(ziel);
            for (const QFileInfo& fi : maske.dir().entryInfoList({maske.fileName()}, QDir::Files)) {
                const QString neu = QDir(ziel).filePath(EindeutigerDateiname(ziel, fi.fileName()));
                // The source is removed only after the copy succeeded; otherwise it stays where it
                // is and the protocol gets a message.
                if (QFile::copy(fi.absoluteFilePath(), neu))
                    QFile::remove(fi.absoluteFilePath());
                else
                    meldungen << QStringLiteral("Datei ") + fi.fileName() + QStringLiteral(" konnte nicht kopiert werden.");
            }
            ordnerEinlesen(ziel, id, ignore, gelesen, meldungen, true);
            camt = true;
        } else if (hb.fZahlungseingCAMT) {
            ordnerEinlesen(pfad, id, ignore, gelesen, meldungen, true);
        } else {
            // The bank's own folder and its MT940 folder hold archives; the others only where configured.
            const QString basis = mitTrenner(::EBankingOrdner::VollerPfad(pfad));
            // The empty name stands for the bank's own folder. The last argument looks at the
            // first character: the terminator means that folder, 'M' means MT940.
            for (const char* unter : {"", "MT940", "CREMUL", "TEXT"})
                ordnerEinlesen(basis + QLatin1String(unter), id, ignore, gelesen, meldungen, unter[0] == '\0' || unter[0] == 'M');
        }
    }
    // One camt bank or one path with a mask is enough: the general scan then covers only the two
    // CAMT folders. House bank 0 means that the folder belongs to no particular bank.
    if (camt) {
        ordnerEinlesen(eb + QStringLiteral("CAMT"), 0, ignore, gelesen, meldungen, false);
        ordnerEinlesen(mk + QStringLiteral("CAMT"), 0, ignore, gelesen, meldungen, false);
    } else {
        for (const QString& basis : {eb, mk})
            for (const char* unter : {"", "MT940", "CREMUL", "TEXT"})
                ordnerEinlesen(basis + QLatin1String(unter), 0, ignore, gelesen, meldungen, unter[0] == 'M');
    }
    ignoreSchreiben(ignore);
    return meldungen;
}

void TZahlungseingangRecMgr::UpdateSummenList(int filterMode)
{
    fFilterMode = filterMode;
    // Discards every entry together with its Selected mark, and pointers into the old list become
    // invalid. A caller that wants to find its statement again has to take the compare key
    // beforehand.
    fSummeList.clear();
    TZahlungseingang rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    schluesselSetzen(rec, filterMode, IstVorlage, 0, 0, TDateTime(), QString(), 0);
    rec.GetPB()->Get(9);
    std::optional<TGespeichert> vorher;
    TZERecSumme* s = nullptr;
    // The template flag leads every key, so the walk ends as soon as the flag changes.
    while (rec.GetPB()->status() == 0 && bool(rec.fIstVorlage) == IstVorlage) {
        const TGespeichert g = gespeichertLesen(rec, !QuickMode);
        // The first turnover has no predecessor and always opens a statement, so s is set before
        // it is used below.
        if (!vorher || neueGruppe(filterMode, g, *vorher)) {
            fSummeList.push_back(std::make_unique<TZERecSumme>());
            s = fSummeList.back().get();
            // Holds the number untrimmed, because the index contains it as stored and a trimmed
            // one might miss the entry.
            s->StartKey = {g.hausbank, g.datei, g.id, g.datum, g.nummerRoh};
        }
        vorher = g;
        einmal(s->Belegdatums, summenDatum(g.datum));
        einmal(s->Belegnummern, g.nummer);
        if (!g.uid.isEmpty())
            einmal(s->ExtUIDNummern, g.uid);
        einmal(s->Dateinamen, g.dateiname);
        einmal(s->Arten, g.art);
        // These three are overwritten by each turnover, so the last one read counts. In a
        // statement made of several files, UniqueFileIdent is therefore the file of its last
        // turnover.
        s->Belegdatum = g.datum;
        s->Hausbank_ID = g.hausbank;
        s->UniqueFileIdent = g.datei;
        if (QuickMode && gutIdentifiziert(filterMode, g)) {
            // One turnover of each key stands for all of them: past the highest id of the key.
            schluesselSetzen(rec, filterMode, IstVorlage, g.hausbank, g.datei, g.datum, g.nummerRoh, std::numeric_limits<int32_t>::max());
            rec.GetPB()->Get(8);
            continue;
        }
        // The cursor moves on before the sums are built; from here on only the copy g may be used,
        // as rec already holds the next turnover.
        rec.GetPB()->Next();
        if (g.summe || QuickMode)
            continue;
        // Turnovers in EUR, USD and EUR again give "div", which stays once set. A turnover without
        // a currency leaves the text unchanged.
        if (!g.waehrung.isEmpty()) {
            if (s->Waehrung.isEmpty())
                s->Waehrung = g.waehrung;
            else if (s->Waehrung != g.waehrung)
                s->Waehrung = QStringLiteral("div");
        }
        s->Betrag = s->Betrag + g.betrag;
        ++s->Anzahl;
        if (g.bearbeitet)
            ++s->AnzahlBearbeitet;
    }
}

// Appends to the list, so several statements can be collected in one manager. IstVorlage must be
// as it was when the list was built, since the start key is looked up under it.
void TZahlungseingangRecMgr::FillMgrWith(TZahlungseingangMgr& mgr, const TZERecSumme& itm) const
{
    mgr.IstVorlage = IstVorlage;
    // Every turnover of the statement, read again from its first one: a quick list holds no more
    // than where each statement starts.
    TZahlungseingang rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    const TZERecSumme::TStartKey& k = itm.StartKey;
    schluesselSetzen(rec, fFilterMode, IstVorlage, k.hausbank, k.datei, k.datum, k.nummer, k.id);
    rec.GetPB()->Get(9);
    std::optional<TGespeichert> vorher;
    for (; rec.GetPB()->status() == 0 && bool(rec.fIstVorlage) == IstVorlage; rec.GetPB()->Next()) {
        const TGespeichert g = gespeichertLesen(rec, false);
        // The same neighbour test as in the grouping, so exactly one statement is read. Records of
        // type "S" are appended too, which can make the list longer than Anzahl.
        if (vorher && neueGruppe(fFilterMode, g, *vorher))
            break;
        vorher = g;
        if (rec.fHausbank_ID != 0) {
            THausbank hb;
            // A house bank without a voucher type ends the loading with an exception; the
            // turnovers appended so far stay in the manager.
            if (OPLiesID(hb, rec.fHausbank_ID) && hb.fZE_Belegart_ID == 0) {
                throw Exception(QStringLiteral("Die Belegart für Zahlungseingänge in der Hausbank ") + hb.ListenName() + QStringLiteral(" fehlt!"));
            }
        }
        mgr.ResultList().items.push_back(std::make_unique<TFibuUmsatz>(&mgr));
        mgr.ResultList().items.back()->RefreshFromRec(rec);
    }
}

void TZahlungseingangRecMgr::FillMgrWithSelected(TZahlungseingangMgr& mgr) const
{
    // Statements are appended in list order; an exception from one of them leaves the remaining
    // ones unread.
    for (const auto& s : fSummeList)
        if (s->Selected)
            FillMgrWith(mgr, *s);
}
