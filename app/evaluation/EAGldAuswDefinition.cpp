/*
 * Keeps one evaluation, or a column definition that evaluations can share, as an editable object
 * and moves it between database records, a tab-separated text form and template folders. Load
 * reads the record with its columns and rows, turns the stored texts into their edited form and
 * lets SyncIt bring in a newer template; the result stays in memory until Save. Columns are only
 * marked as deleted and removed rows are noted in fZeilenEntfernen, so the database changes when
 * Save runs. Copies made here drop record numbers and text links, so that Save inserts them as
 * records of their own. The editing methods near the end count live columns only, and their
 * indexes shift with each deletion or move.
 */
#include "app/evaluation/EAGldAuswDefinition.h"
#include "app/evaluation/EAGldAuswSpalteSimple.h"

#include "app/structures/EAFormatVerweis.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// The print forms of evaluations belong to this list.
constexpr int16_t kAuswertungsListe = 108;

// The texts of these headings and labels are formulas; each has a default that a file writes as
// an empty field, while a text the user emptied is written as this mark.
const QString kLeer = QStringLiteral("@EMPTY@");

// The defaults are compared with the stored texts character by character, so changing one here
// turns every empty stored field into the new wording, while texts equal to the old one begin to
// count as edited. The index runs from 0 to 2 and is not checked.
const QString& seitenDefault(int i)
{
    static const QString d[3] = {
        QStringLiteral("= System.AuswertungInfo.Bezeichnung | System.AuswertungInfo.Bezeichnung_Spaltendefinition"),
        QStringLiteral("= \"von \" + FormatDatumZeit(\"m.yyyy\", System.AuswertungInfo.Von_Datum) +\r\n\" bis \" + "
                       "FormatDatumZeit(\"m.yyyy\", System.AuswertungInfo.Bis_Datum)"),
        QStringLiteral("= WennText(System.AuswertungInfo.ProfitcenterBezeichnung <> \"\", "
                       "System.AuswertungInfo.ProfitcenterBezeichnung + WennText(System.AuswertungInfo.KoreBezeichnung <> \"\", \" / \", \"\"), "
                       "\"\") + System.AuswertungInfo.KoreBezeichnung"),
    };
    return d[i];
}
const QString kGesamtsummeDefault = QStringLiteral("= \"Gesamtsumme\"");
const QString kKoreInfoDefault = QStringLiteral(
    "= WennText(System.ZeileInfo.ProfitcenterSummeBezeichnung <> \"\", System.ZeileInfo.ProfitcenterSummeCode | "
    "System.ZeileInfo.ProfitcenterSummeBezeichnung + WennText(System.ZeileInfo.KoreCode | System.ZeileInfo.KoreBezeichnung <> \"\", "
    "\" / \", \"\"), \"\") + System.ZeileInfo.KoreCode | System.ZeileInfo.KoreBezeichnung");
// The fourth default is a formula that yields an empty text, not an empty string.
// FillHasKoreSachkonto therefore has to compare with it to tell whether a column really has a
// fourth heading. The index runs from 0 to 3 and is not checked.
const QString& spaltenDefault(int i)
{
    static const QString d[4] = {QStringLiteral("System.SpalteInfo.Bezeichnung"), QStringLiteral("System.SpalteInfo.ZusatzBezeichnung"),
                                 QStringLiteral("System.SpalteInfo.DatumAlsBezeichnung"), QStringLiteral("=\"\"")};
    return d[i];
}

// A text field may hold line breaks and tabs, but a tab separates fields and a line break ends the
// line. Both are replaced by marks on writing, and unescape turns them back after the line was
// split.
QString escape(QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral("@@CRLF@@")).replace(u'\t', QStringLiteral("@@TAB@@")); }
QString unescape(QString s) { return s.replace(QStringLiteral("@@CRLF@@"), QStringLiteral("\r\n")).replace(QStringLiteral("@@TAB@@"), QStringLiteral("\t")); }

// Three cases: with the default "X", the text "X" becomes an empty field, an emptied text becomes
// @EMPTY@ and "Y" stays "Y". If the default itself is empty, an empty text equals it and is
// written as an empty field without the mark.
QString textSchreiben(const QString& text, const QString& standard)
{
    if (text == standard)
        return QString();
    return text.isEmpty() ? kLeer : text;
}
// The reverse of textSchreiben, to be applied once to a stored value. A second pass would be
// wrong: @EMPTY@ first becomes an empty text, and the next pass would take that for a missing
// field and put the default back.
QString textLesen(const QString& feld, const QString& standard)
{
    if (feld.isEmpty())
        return standard;
    return feld == kLeer ? QString() : feld;
}

// Evaluations of earlier versions carry this older default of the third page heading.
const QString kAlteSeite3 = QStringLiteral("= System.ZeileInfo.ProfitcenterInfo | System.ZeileInfo.KoreInfo");

QString jn(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

// The fields of a line, unescaped; missing fields at the end read as empty.
QStringList felder(const QString& line)
{
    // The line is split before the fields are unescaped, since an unescaped tab inside a text
    // would otherwise count as a separator.
    QStringList f = line.split(u'\t');
    for (QString& s : f)
        s = unescape(s);
    // Twenty empty fields more, and at least every field a column line has.
    const qsizetype n = std::max<qsizetype>(f.size() + 20, 61);
    // The padding lets callers use fixed indexes without a size check. A heading line of 16 fields
    // grows to 61, a column line of 61 fields to 81.
    while (f.size() < n)
        f << QString();
    return f;
}

// An empty text is no number either and throws. Padding in felder thus makes text and yes/no
// fields optional, but not the numeric fields of a column line.
int ganzzahl(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return n;
}

// The place of a letter in these two strings is the number of the enum value it stands for.
// SpalteAlsText indexes them and SpalteAusText searches them, so their order must follow the
// enums, and a reordering would change the meaning of existing files.
const char* const kSpezial = "NYFCI";
const char* const kZeit = "A1JV";

QString herkunftText(TFormularHerkunft h)
{
    switch (h) {
    case fhSpezifisch: return QStringLiteral("Spe");
    case fhGlobal: return QStringLiteral("Glo");
    default: return QStringLiteral("Std");
    }
}

// The print form of the evaluation list with that code, of that origin or a lower one.
int32_t druckformular(int code, TFormularHerkunft herkunft)
{
    // The search starts at the wanted origin and goes down to fhStandard, with a full pass over
    // the forms for each step. A file that asks for a specific form thus still gets the global or
    // standard one of the same code if the specific one is absent; 0 means none was found.
    for (int h = int(herkunft); h >= int(fhStandard); --h) {
        TBaseFormular f;
        f.GetPB()->SetStatusFilter({4, 9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            if (f.fListen_ID == kAuswertungsListe && f.fCode == code && int(f.LHerkunft_Nr()) == h)
                return f.fID;
    }
    return 0;
}

// The GUID of the template is preferred to the record's own, so that a file names what other
// installations can find too. ImportItSpaltenDef accepts either of them when it resolves the
// reference. An ID of 0 or a record that cannot be read gives an empty text.
QString auswertungGUID(int32_t id)
{
    if (id == 0)
        return QString();
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(id);
    a.GetPB()->Curr();
    if (a.GetPB()->status() != 0)
        return QString();
    return a.LBase_GUID().isEmpty() ? a.LGUID() : a.LBase_GUID();
}

template <class R>
std::unique_ptr<R> lesen(int32_t id)
{
    // Returns null for a record that cannot be found, which callers use to skip parts that are
    // gone. The status filter is emptied before the record is handed out, so the tolerance for a
    // missing record holds for this read alone and not for a later Update or Remove.
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4});
    r->SetKeyID(id);
    r->GetPB()->Curr();
    if (r->GetPB()->status() != 0)
        return nullptr;
    r->GetPB()->SetStatusFilter({});
    return r;
}

std::unique_ptr<TEAFormatierungEx> eigenesFormat(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto f = std::make_unique<TEAFormatierungEx>();
    try {
        f->Load(id);
    } catch (const Exception&) {
        // A removed own set leaves the column without one.
        return nullptr;
    }
    return f;
}

// A null set and a set whose options were all deleted both count as no own format. Save,
// SaveToStrings and HatFormat share this test.
bool hatOptionen(const std::unique_ptr<TEAFormatierungEx>& f) { return f && f->FormatOption().GetCountAlive() > 0; }

// The options of the set read from a file go into the own format record the owner now names.
void formatSpeichern(const std::unique_ptr<TEAFormatierungEx>& f, int32_t ziel)
{
    // Must run after the owner was written, because ziel is the format number the owner carries
    // only then. Without options there is nothing to store, and the owner's flag for an own format
    // has already been set to false.
    if (!hatOptionen(f) || ziel == 0)
        return;
    TEAFormatierungEx z;
    z.Load(ziel);
    // If the set in memory is the very record the owner names, it is saved directly. Otherwise, as
    // after a copy or a file import, its options travel as text into the owner's record, so that
    // record keeps its own number.
    if (z.Rec()->fID != f->Rec()->fID || f->IsNew()) {
        TEAFormatSchreiber text;
        f->SaveToFile(text, false);
        TEAFormatLeser leser(text);
        z.LoadFromFile(leser);
        z.Save();
    } else {
        f->Save();
    }
}

// The starting state of a column that a file, the description column or a row's data selection
// then fills in. The four headings get their defaults in edited form, so a record from here must
// not go through EAGldSpaltenTexteLesen before it was written.
std::unique_ptr<TEAGldAuswSpalte> neueSpalte()
{
    auto s = std::make_unique<TEAGldAuswSpalte>();
    s->Init();
    s->fEB_Soll = s->fEB_Haben = s->fSoll = s->fHaben = true;
    s->fKore_Fix = s->fKore_Variabel = s->fKore_Buchhaltung = s->fKore_Haendisch = s->fKore_Waelzen = s->fKore_Umlegen = true;
    s->fFilterSpalte = true;
    s->fFuerDruck = s->fFuerBildschirm = s->fFuerExport = true;
    s->SUmNachbuchungen_Nr(eauMitUmNach);
    s->SSpezialspalte_Nr(essWerte);
    // The year up to the evaluation month.
    SetMeToSimple(*s, szrJahr, szeNicht, 1);
    s->SExtKoreAusZeile_Nr(eskSachkonto);
    s->SUeberschrift1(spaltenDefault(0));
    s->SUeberschrift2(spaltenDefault(1));
    s->SUeberschrift3(spaltenDefault(2));
    s->SUeberschrift4(spaltenDefault(3));
    return s;
}

template <class R>
void schreiben(R& r, bool neu)
{
    if (neu)
        r.GetPB()->Insert();
    else
        r.GetPB()->Update();
}

// Writes the record with its texts in their stored form; in memory they stay as edited.
template <class R>
void mitTextenSchreiben(R& r, bool neu, void (*speichern)(R&), void (*lesen)(R&))
{
    // The record is converted to the stored form just for the write and converted back on both
    // ways out. Without the call in the catch block, a failed write would leave empty fields in
    // memory where the editor expects the default formulas.
    speichern(r);
    try {
        schreiben(r, neu);
    } catch (...) {
        lesen(r);
        throw;
    }
    lesen(r);
}

// A code no other column definition (or evaluation of the structure) holds.
bool codeFrei(const TEAGldAuswertung& r, int32_t code)
{
    // Codes start at 1. A template without a code delivers 0, which is refused here, and the
    // callers then fall back to GetNextCode.
    if (code <= 0)
        return false;
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    // The record's own ID is skipped, so it may keep its code. Column definitions share one range
    // of codes among themselves, while evaluations only compete within their structure: code 5 may
    // exist once in each structure and once more among the column definitions.
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (int32_t(a.fID) != int32_t(r.fID) && a.fCode == code
            && (r.fSpaltendefinition ? bool(a.fSpaltendefinition) : !a.fSpaltendefinition && a.fEAGliederung_Code == r.fEAGliederung_Code))
            return false;
    return true;
}

QString ohneKlammern(const QString& guid) { return QString(guid).remove(u'{').remove(u'}'); }

} // namespace

// Turns the stored texts of a freshly read record into the edited form. It belongs after each read
// and may run only once, since an emptied heading would come back as the default on a second pass.
void EAGldAuswTexteLesen(TEAGldAuswertung& a)
{
    a.SUeberschrift1(textLesen(a.LUeberschrift1(), seitenDefault(0)));
    a.SUeberschrift2(textLesen(a.LUeberschrift2(), seitenDefault(1)));
    const QString s3 = textLesen(a.LUeberschrift3(), seitenDefault(2));
    // The older default counts as untouched and moves on to the present one. At the next save it
    // equals the default and is stored as an empty field.
    a.SUeberschrift3(s3 == kAlteSeite3 ? seitenDefault(2) : s3);
    a.SGesamtsummeText(textLesen(a.LGesamtsummeText(), kGesamtsummeDefault));
    a.SKoreInfoText(textLesen(a.LKoreInfoText(), kKoreInfoDefault));
    a.SProfitSummeText(textLesen(a.LProfitSummeText(), QString()));
}

// Afterwards the record holds stored forms, in which an empty heading means the default. Whoever
// goes on using the record must call EAGldAuswTexteLesen, as mitTextenSchreiben does.
void EAGldAuswTexteSpeichern(TEAGldAuswertung& a)
{
    a.SUeberschrift1(textSchreiben(a.LUeberschrift1(), seitenDefault(0)));
    a.SUeberschrift2(textSchreiben(a.LUeberschrift2(), seitenDefault(1)));
    a.SUeberschrift3(textSchreiben(a.LUeberschrift3(), seitenDefault(2)));
    a.SGesamtsummeText(textSchreiben(a.LGesamtsummeText(), kGesamtsummeDefault));
    a.SKoreInfoText(textSchreiben(a.LKoreInfoText(), kKoreInfoDefault));
    a.SProfitSummeText(textSchreiben(a.LProfitSummeText(), QString()));
}

// The same single conversion for a column. The formula has an empty default, so an empty field and
// the mark both read as no formula.
void EAGldSpaltenTexteLesen(TEAGldAuswSpalte& s)
{
    s.SFormel(textLesen(s.LFormel(), QString()));
    s.SUeberschrift1(textLesen(s.LUeberschrift1(), spaltenDefault(0)));
    s.SUeberschrift2(textLesen(s.LUeberschrift2(), spaltenDefault(1)));
    s.SUeberschrift3(textLesen(s.LUeberschrift3(), spaltenDefault(2)));
    s.SUeberschrift4(textLesen(s.LUeberschrift4(), spaltenDefault(3)));
}

void EAGldSpaltenTexteSpeichern(TEAGldAuswSpalte& s)
{
    s.SFormel(textSchreiben(s.LFormel(), QString()));
    s.SUeberschrift1(textSchreiben(s.LUeberschrift1(), spaltenDefault(0)));
    s.SUeberschrift2(textSchreiben(s.LUeberschrift2(), spaltenDefault(1)));
    s.SUeberschrift3(textSchreiben(s.LUeberschrift3(), spaltenDefault(2)));
    s.SUeberschrift4(textSchreiben(s.LUeberschrift4(), spaltenDefault(3)));
}

QString EAGldDateiIn(const QString& ordner, const QString& name)
{
    // An empty folder name has to be caught, because QDir would take it as the current directory
    // and might find a file of that name there.
    if (ordner.isEmpty())
        return QString();
    // The names are compared one by one so that SPA.TXT is found on a file system that
    // distinguishes case, too. The path returned has the spelling found on disk.
    for (const QString& f : QDir(ordner).entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(ordner).filePath(f);
    return QString();
}

// With eigene the structure's own GUID is returned, used when this structure is itself a template;
// without it the GUID of the template its root follows. An empty result means there is no record
// or no such template.
QString EAGldStrukturVorlagenGUID(int32_t gliederungID, bool eigene)
{
    if (gliederungID == 0)
        return QString();
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(gliederungID);
    g.GetPB()->Curr();
    if (g.GetPB()->status() != 0)
        return QString();
    return eigene ? g.LGUID() : g.LRoot_Base_GUID();
}

// Finds the folder of a template by its GUID. Without a structure the list of column definitions
// is searched; with one, the folder is looked up below that structure's folder. version and info
// are written only on success, so callers must preset them.
QString EAGldAuswVorlagenOrdner(const QString& strukturGUID, const QString& guid, int* version, QString* info)
{
    if (guid.isEmpty())
        return QString();
    const TEAGliederungSyncMgr mgr;
    QString ordner;
    bool standard = false;
    if (strukturGUID.isEmpty()) {
        for (const TEAGldSyncItem& i : mgr.Liste())
            if (i.Art == egsSpaltendefinition && i.GUID.compare(guid, Qt::CaseInsensitive) == 0) {
                ordner = i.Ordner;
                standard = i.Standard;
                break;
            }
    } else if (const TEAGldSyncItem* g = mgr.FindItemByGUID(strukturGUID, QString(), false)) {
        // A structure's evaluations lie in its folder, each in "A" + its GUID.
        ordner = OrdnerOhneGrossKlein(g->Ordner, u'A' + ohneKlammern(guid));
        standard = g->Standard;
    }
    TEAGldSyncItem v;
    // A folder counts only if it holds spa.txt and its sync data can be read and carries the kind
    // egsSpaltendefinition. That kind is demanded of a structure's evaluations as well, not just
    // of shared column definitions.
    if (ordner.isEmpty() || EAGldDateiIn(ordner, QStringLiteral("spa.txt")).isEmpty() || !EAGldSyncItemLesen(ordner, standard, v)
        || v.Art != egsSpaltendefinition)
        return QString();
    if (version)
        *version = v.Version;
    if (info)
        *info = v.Info;
    return ordner;
}

// fRec is filled here, and New and Load replace it only by another record, so the methods can use
// it without a null check.
TEAGldAuswDefinition::TEAGldAuswDefinition() : fRec(std::make_unique<TEAGldAuswertung>()) { fRec->Init(); }
TEAGldAuswDefinition::~TEAGldAuswDefinition() = default;

// The pointers stay valid while columns are added, because the vector holds owning pointers and
// only these move. They become invalid when Save drops deleted columns or when New, Load or
// PrepareModel replace the list.
std::vector<TEAGldAuswDefinition::TSpalte*> TEAGldAuswDefinition::Lebende() const
{
    std::vector<TSpalte*> l;
    for (const auto& s : fSpalten)
        if (!s->Geloescht)
            l.push_back(s.get());
    return l;
}

void TEAGldAuswDefinition::New()
{
    fRec = std::make_unique<TEAGldAuswertung>();
    fRec->Init();
    fRec->fAktiv = true;
    fRec->fGesamtsummeBeiKore = true;
    fRec->SGUID(NeueEAGldGUID());
    fRec->SUeberschrift1(seitenDefault(0));
    fRec->SUeberschrift2(seitenDefault(1));
    fRec->SUeberschrift3(seitenDefault(2));
    fRec->SGesamtsummeText(kGesamtsummeDefault);
    fRec->SKoreInfoText(kKoreInfoDefault);
    fNeu = true;
    fSpalten.clear();
    fZeilen.clear();
    fZeilenEntfernen.clear();
    // Comes after the lists were cleared, since it looks for an existing description column first.
    // A new definition therefore never starts without a column.
    beschreibungsSpalte();
}

// If the structure cannot be read, the evaluation stays without one and without a row.
// ImportItSpalten recognises this by an fEAGliederung_ID of 0.
void TEAGldAuswDefinition::New(bool spaltendefinition, int32_t gliederungID)
{
    New();
    if (spaltendefinition)
        InitSpaltendefinition();
    if (!spaltendefinition && gliederungID != 0) {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4});
        g.SetKeyID(gliederungID);
        g.GetPB()->Curr();
        if (g.GetPB()->status() == 0) {
            fRec->fEAGliederung_ID = gliederungID;
            fRec->fEAGliederung_Code = g.fPosIndex;
            ersteZeile(gliederungID);
        }
    }
    // Determined last, because GetNextCode chooses the range of codes by the structure set above.
    fRec->fCode = GetNextCode();
}

// Reuses the first row if there is one and points it to the structure; a row is created only in an
// empty list. Further rows keep their structure.
TEAGldAuswDefinition::TZeile& TEAGldAuswDefinition::ersteZeile(int32_t gliederungID)
{
    if (fZeilen.empty()) {
        auto zeile = std::make_unique<TZeile>();
        zeile->Rec = std::make_unique<TEAGldAuswZeile>();
        zeile->Rec->Init();
        zeile->Rec->fPosIndex = 1;
        fZeilen.push_back(std::move(zeile));
    }
    fZeilen.front()->Rec->fEAGliederung_ID = gliederungID;
    return *fZeilen.front();
}

int32_t TEAGldAuswDefinition::ID() const { return fRec->fID; }

// Makes sure that a live description column exists, at the very front. An evaluation that takes
// its columns from another one gets none, since that definition brings its own. A description
// column marked as deleted does not count, so a new one would be made beside it.
void TEAGldAuswDefinition::beschreibungsSpalte()
{
    if (fRec->fSpaltenAusGldAusw_ID != 0)
        return;
    for (TSpalte* s : Lebende())
        if (s->Rec->LSpezialspalte_Nr() == essBezeichnung)
            return;
    auto s = std::make_unique<TSpalte>();
    s->Rec = neueSpalte();
    s->Rec->SBezeichnung(QStringLiteral("Bezeichnung"));
    s->Rec->SMatchcode(QStringLiteral("BEZEICHNUNG"));
    s->Rec->SSpezialspalte_Nr(essBezeichnung);
    s->Rec->fFilterSpalte = false;
    fSpalten.insert(fSpalten.begin(), std::move(s));
}

namespace {

// The records of an evaluation's columns (those the predicate takes) and rows, in their order.
void teileLesen(int32_t id, const std::function<bool(const TBaseEAGldAuswSpalte&)>& spalteNehmen, std::vector<int32_t>& spalten,
                std::vector<int32_t>& zeilen)
{
    // Only IDs are collected, so the callers can load, change or remove the records afterwards
    // without disturbing the walk over the key. The walk starts at the evaluation's key with
    // position 0 and ends at the first record of another evaluation.
    TBaseEAGldAuswSpalte s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyEAGldAuswertungIDPosIndexID(id, 0, 0);
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fEAGldAuswertung_ID == id; s.GetPB()->Next())
        if (spalteNehmen(s))
            spalten.push_back(s.fID);
    TBaseEAGldAuswZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyEAGldAuswertungIDPosIndexID(id, 0, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fEAGldAuswertung_ID == id; z.GetPB()->Next())
        zeilen.push_back(z.fID);
}

template <class R>
void entferneAlle(const std::vector<int32_t>& ids)
{
    // A record that vanished since the IDs were collected is skipped, because lesen returns null
    // for it.
    for (int32_t id : ids)
        if (auto r = lesen<R>(id))
            r->GetPB()->Remove();
}

} // namespace

void TEAGldAuswDefinition::Entfernen(int32_t id)
{
    // The columns of its rows go with it; those of report rows stay with their reports.
    std::vector<int32_t> spalten, zeilen;
    teileLesen(id, [](const TBaseEAGldAuswSpalte& s) { return s.fEAGldBerichtZeile_ID == 0; }, spalten, zeilen);
    // The parts go before the evaluation they refer to, and all of it in one transaction, so that
    // no columns or rows are left behind without their owner.
    RunInTransaction([&] {
        entferneAlle<TEAGldAuswSpalte>(spalten);
        entferneAlle<TEAGldAuswZeile>(zeilen);
        entferneAlle<TEAGldAuswertung>({id});
    });
}

// On false the record and lists held so far remain, although the sync mark and the cached account
// flags are already reset. On true the object may differ from the database, because a newer
// template was applied; HasSyncedOnLoad tells so, and the caller must then call Save to keep it.
bool TEAGldAuswDefinition::Load(int32_t id)
{
    fKoreFix.reset();
    fHasSyncedOnLoad = false;
    auto a = lesen<TEAGldAuswertung>(id);
    if (!a)
        return false;
    fRec = std::move(a);
    fNeu = false;
    fSpalten.clear();
    fZeilen.clear();
    fZeilenEntfernen.clear();
    // A record without identity gets one at once.
    if (fRec->LGUID().isEmpty()) {
        fRec->SGUID(NeueEAGldGUID());
        // This write has to come before EAGldAuswTexteLesen below: the record still holds its
        // texts in stored form here. Afterwards the full default formulas would be written instead
        // of empty fields.
        RunInTransaction([&] { fRec->GetPB()->Update(); });
    }
    EAGldAuswTexteLesen(*fRec);
    std::vector<int32_t> spalten, zeilen;
    // Columns that belong to a row are left out here and read with their row further down; those
    // of report rows belong to the reports.
    teileLesen(id, [](const TBaseEAGldAuswSpalte& s) { return s.fEAGldAuswZeile_ID == 0 && s.fEAGldBerichtZeile_ID == 0; }, spalten, zeilen);
    for (int32_t sid : spalten) {
        auto s = std::make_unique<TSpalte>();
        s->Rec = lesen<TEAGldAuswSpalte>(sid);
        if (!s->Rec)
            continue;
        EAGldSpaltenTexteLesen(*s->Rec);
        s->Format = eigenesFormat(s->Rec->fEACstFormatierung_ID);
        fSpalten.push_back(std::move(s));
    }
    // A column definition has no rows. Rows still found for one are not loaded but noted, and the
    // next Save removes them.
    if (fRec->fSpaltendefinition) {
        fZeilenEntfernen = zeilen;
    } else {
        for (int32_t zid : zeilen) {
            auto z = std::make_unique<TZeile>();
            z->Rec = lesen<TEAGldAuswZeile>(zid);
            if (!z->Rec)
                continue;
            z->Format = eigenesFormat(z->Rec->fEACstAuswFormat_ID);
            // The data selection of a row is itself a column record that names the row. This
            // lookup only finds its ID; a row without such a record keeps a null Daten.
            TBaseEAGldAuswSpalte d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeyREAGldAuswZeile(zid);
            d.GetPB()->Get(5);
            if (d.GetPB()->status() == 0)
                z->Daten = lesen<TEAGldAuswSpalte>(d.fID);
            if (z->Daten)
                EAGldSpaltenTexteLesen(*z->Daten);
            fZeilen.push_back(std::move(z));
        }
    }
    // Has to run before the sync, since the template's lines are laid over the columns by
    // position. Inserting at the front afterwards would come too late for the first line to land
    // in the description column.
    beschreibungsSpalte();
    if (fRec->fSpaltendefinition)
        SyncIt(0);
    else if (!fZeilen.empty())
        SyncIt(fZeilen.front()->Rec->fEAGliederung_ID);
    return true;
}

// Cuts the link to the structure and gives up the rows. Rows already stored are noted for removal
// at the next Save, unsaved ones simply disappear, and a second call finds no rows and adds
// nothing.
void TEAGldAuswDefinition::InitSpaltendefinition()
{
    fRec->fSpaltendefinition = true;
    fRec->fEAGliederung_ID = 0;
    fRec->fEAGliederung_Code = 0;
    for (const auto& z : fZeilen)
        if (z->Rec->fID != 0)
            fZeilenEntfernen.push_back(z->Rec->fID);
    fZeilen.clear();
}

int32_t TEAGldAuswDefinition::GetNextCode()
{
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    // The key is set with the largest possible code, so that the read lands on the highest one
    // stored in the range. Codes 1, 2 and 7 thus give 8; gaps are not filled.
    constexpr int32_t gross = std::numeric_limits<int32_t>::max();
    if (fRec->fEAGliederung_ID != 0) {
        a.SetKeyCode(fRec->fEAGliederung_Code, gross);
        a.GetPB()->Get(11);
        // The record found may already belong to a neighbouring structure if this one has no
        // evaluation yet. Then the numbering starts at 1.
        return a.GetPB()->status() == 0 && a.fEAGliederung_Code == fRec->fEAGliederung_Code ? a.fCode + 1 : 1;
    }
    a.SetKeySpaltendefinition(true, gross);
    a.GetPB()->Get(11);
    return a.GetPB()->status() == 0 && a.fSpaltendefinition ? a.fCode + 1 : 1;
}

void TEAGldAuswDefinition::Save()
{
    {
        // A code taken by another definition of the structure would break the unique index.
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        // This check precedes the transaction, so a taken code throws before anything is written.
        // The record is not compared with itself.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (int32_t(a.fID) != int32_t(fRec->fID) && a.fCode == fRec->fCode
                && (a.fEAGliederung_Code == fRec->fEAGliederung_Code
                    || (bool(a.fSpaltendefinition) && bool(fRec->fSpaltendefinition))))
                throw Exception(QStringLiteral("Code %1 existiert bereits.").arg(fRec->fCode));
    }
    RunInTransaction([&] {
        // The evaluation is written first, because the columns and rows below store its ID, which
        // a new record has only after the insert.
        mitTextenSchreiben(*fRec, fNeu, &EAGldAuswTexteSpeichern, &EAGldAuswTexteLesen);
        fNeu = false;
        const int32_t id = fRec->fID;
        for (int32_t zid : fZeilenEntfernen)
            if (auto z = lesen<TEAGldAuswZeile>(zid))
                z->GetPB()->Remove();
        fZeilenEntfernen.clear();
        int pos = 0;
        // The position grows only for columns that are kept, so the stored order has no gaps: A,
        // deleted B and C become A at 1 and C at 2. erase returns the next element, hence the
        // continue without an increment.
        for (auto it = fSpalten.begin(); it != fSpalten.end();) {
            TSpalte& s = **it;
            if (s.Geloescht) {
                // A column that was added and deleted before any save has no record, so dropping
                // it from the list is enough.
                if (s.Rec->fID != 0)
                    if (auto alt = lesen<TEAGldAuswSpalte>(s.Rec->fID))
                        alt->GetPB()->Remove();
                it = fSpalten.erase(it);
                continue;
            }
            s.Rec->fEAGldAuswertung_ID = id;
            // The zero marks a column of the evaluation itself. Load uses this field to tell such
            // columns from the data selection of a row.
            s.Rec->fEAGldAuswZeile_ID = 0;
            s.Rec->fPosIndex = ++pos;
            // Must be set before the write, as formatSpeichern needs the number of the own format
            // that the written record carries.
            s.Rec->SHasCustomEAFormatierung(hatOptionen(s.Format));
            mitTextenSchreiben(*s.Rec, s.Rec->fID == 0, &EAGldSpaltenTexteSpeichern, &EAGldSpaltenTexteLesen);
            formatSpeichern(s.Format, s.Rec->fEACstFormatierung_ID);
            ++it;
        }
        pos = 0;
        for (const auto& z : fZeilen) {
            // The row is written before its data selection, because the latter stores the row's
            // ID. Position 0 and the missing own format are fixed values for a data selection,
            // which is never listed among the columns.
            z->Rec->fEAGldAuswertung_ID = id;
            z->Rec->fPosIndex = ++pos;
            z->Rec->SHasCustomEAFormatierungAusw(hatOptionen(z->Format));
            schreiben(*z->Rec, z->Rec->fID == 0);
            formatSpeichern(z->Format, z->Rec->fEACstAuswFormat_ID);
            if (z->Daten) {
                z->Daten->fEAGldAuswertung_ID = id;
                z->Daten->fEAGldAuswZeile_ID = z->Rec->fID;
                z->Daten->fPosIndex = 0;
                z->Daten->SHasCustomEAFormatierung(false);
                mitTextenSchreiben(*z->Daten, z->Daten->fID == 0, &EAGldSpaltenTexteSpeichern, &EAGldSpaltenTexteLesen);
            }
        }
    });
}

namespace {

// A column record of its own with the texts of the source.
std::unique_ptr<TEAGldAuswSpalte> spaltenKopie(TEAGldAuswSpalte& quelle)
{
    auto k = std::make_unique<TEAGldAuswSpalte>();
    k->Init();
    quelle.AssignTo(k.get());
    // With an ID of 0 Save inserts the copy instead of updating the source.
    k->fID = 0;
    // The links to the stored texts and to the own format are cut too. If they stayed, the copy
    // would refer to the records of the source, and a change to one could reach the other.
    k->fFormelDaten_ID = k->fUeberschr1Daten_ID = k->fUeberschr2Daten_ID = k->fUeberschr3Daten_ID = k->fUeberschr4Daten_ID = 0;
    k->fEACstFormatierung_ID = 0;
    return k;
}

// A format set of its own with the options of the source.
std::unique_ptr<TEAFormatierungEx> formatKopie(TEAFormatierungEx* quelle)
{
    // Null in, null out, and a set without live options gives null as well, so a copied column
    // carries a format only if there is something in it.
    if (!quelle || quelle->FormatOption().GetCountAlive() == 0)
        return nullptr;
    auto k = std::make_unique<TEAFormatierungEx>();
    k->New(eafSpalte);
    // The options are copied through their text form. The new set thus takes over the options but
    // not the record number of the source, which formatSpeichern would otherwise mistake for its
    // own.
    TEAFormatSchreiber text;
    quelle->SaveToFile(text, false);
    TEAFormatLeser leser(text);
    k->LoadFromFile(leser);
    return k;
}

} // namespace

// Turns the loaded evaluation into an unsaved copy of itself. Nothing is written until Save, which
// then inserts the evaluation, its columns and its rows as new records beside the original.
void TEAGldAuswDefinition::PrepareModel()
{
    TEAGldAuswertung& a = *fRec;
    // The texts are read before their links go, so that the copy writes them as its own.
    a.SUeberschrift1(a.LUeberschrift1());
    a.SUeberschrift2(a.LUeberschrift2());
    a.SUeberschrift3(a.LUeberschrift3());
    a.SGesamtsummeText(a.LGesamtsummeText());
    a.SKoreInfoText(a.LKoreInfoText());
    a.SProfitSummeText(a.LProfitSummeText());
    a.fUeberschr1Daten_ID = a.fUeberschr2Daten_ID = a.fUeberschr3Daten_ID = 0;
    a.fGesamtsummeDaten_ID = a.fKoreInfoDaten_ID = a.fProfitSummeDaten_ID = 0;
    a.fID = 0;
    a.SGUID(NeueEAGldGUID());
    // Without the template's GUID, SyncIt stops at once, so the copy no longer follows the
    // template of the original.
    a.SBase_GUID(QString());
    a.SBase_Info(QString());
    a.fBase_Version = 0;
    a.fCode = GetNextCode();
    fNeu = true;
    // The noted rows belong to the original. If they stayed in the list, saving the copy would
    // remove them there.
    fZeilenEntfernen.clear();
    std::vector<std::unique_ptr<TSpalte>> spalten;
    // Columns marked as deleted are left behind for the same reason: they still carry the IDs of
    // the original's records, and Save would delete those.
    for (TSpalte* s : Lebende()) {
        auto k = std::make_unique<TSpalte>();
        k->Rec = spaltenKopie(*s->Rec);
        k->Format = formatKopie(s->Format.get());
        spalten.push_back(std::move(k));
    }
    fSpalten = std::move(spalten);
    for (const auto& z : fZeilen) {
        z->Rec->fID = 0;
        z->Rec->fEACstAuswFormat_ID = 0;
        z->Format = formatKopie(z->Format.get());
        if (z->Daten)
            z->Daten = spaltenKopie(*z->Daten);
    }
}

// Makes an evaluation independent of its shared column definition by appending copies of that
// definition's live columns. The definition is loaded with its newest template, but only in
// memory. The link is cut even if the definition cannot be loaded.
void TEAGldAuswDefinition::SpaltenAusExtGldAuswertungKopieren()
{
    if (fRec->fSpaltenAusGldAusw_ID == 0)
        return;
    TEAGldAuswDefinition def;
    if (def.Load(fRec->fSpaltenAusGldAusw_ID)) {
        // Collected before the first copy is appended. Otherwise the description column just
        // copied could be found among them and be marked as deleted itself.
        const std::vector<TSpalte*> eigene = Lebende();
        for (TSpalte* s : def.Lebende()) {
            // The definition's description column replaces one of this evaluation's own.
            if (s->Rec->LSpezialspalte_Nr() == essBezeichnung)
                for (TSpalte* e : eigene)
                    if (e->Rec->LSpezialspalte_Nr() == essBezeichnung)
                        e->Geloescht = true;
            auto k = std::make_unique<TSpalte>();
            k->Rec = spaltenKopie(*s->Rec);
            k->Format = formatKopie(s->Format.get());
            fSpalten.push_back(std::move(k));
        }
    }
    fRec->fSpaltenAusGldAusw_ID = 0;
}

// The filter and total settings are overwritten, the print form only if the definition has one. A
// heading or label is touched only while it still equals its default, so a text the user has
// edited stays.
void TEAGldAuswDefinition::VorschlaegeAusSpaltenAusGldAuswertungKopieren()
{
    if (fRec->fSpaltenAusGldAusw_ID == 0)
        return;
    auto def = lesen<TEAGldAuswertung>(fRec->fSpaltenAusGldAusw_ID);
    if (!def)
        return;
    TEAGldAuswertung& a = *fRec;
    a.fFilterAktiv = def->fFilterAktiv;
    a.fGesamtsummeBeiKore = def->fGesamtsummeBeiKore;
    if (def->fDruck_Formular_ID != 0)
        a.fDruck_Formular_ID = def->fDruck_Formular_ID;
    if (a.LUeberschrift1() == seitenDefault(0))
        a.SUeberschrift1(def->LUeberschrift1());
    if (a.LUeberschrift2() == seitenDefault(1))
        a.SUeberschrift2(def->LUeberschrift2());
    if (a.LUeberschrift3() == seitenDefault(2))
        a.SUeberschrift3(def->LUeberschrift3());
    if (a.LGesamtsummeText() == kGesamtsummeDefault)
        a.SGesamtsummeText(def->LGesamtsummeText());
    if (a.LKoreInfoText() == kKoreInfoDefault)
        a.SKoreInfoText(def->LKoreInfoText());
    if (a.LProfitSummeText().isEmpty())
        a.SProfitSummeText(def->LProfitSummeText());
}

// For an evaluation with shared columns the answer comes from the loaded definition. The inner
// call passes false, so a link held by that definition is not followed further. An answer from
// this object's own columns is kept in fKoreFix, which Load and SyncIt drop.
TEAGldAuswDefinition::TKoreFix TEAGldAuswDefinition::FillHasFixKoreSachkontoProfitcenter(bool istAuswertung)
{
    if (istAuswertung && fRec->fSpaltenAusGldAusw_ID != 0) {
        TEAGldAuswDefinition def;
        if (def.Load(fRec->fSpaltenAusGldAusw_ID))
            return def.FillHasFixKoreSachkontoProfitcenter(false);
    }
    if (fKoreFix)
        return *fKoreFix;
    TKoreFix f;
    for (TSpalte* s : Lebende()) {
        if (s->Rec->LSpezialspalte_Nr() == essBezeichnung)
            continue;
        // One column can only lower or raise flags, so the order of the columns does not matter. A
        // column on accounts and one with a fixed cost object together give EinSachkontoFix and
        // EinKoreFix as true and NurSachkonto as false.
        switch (s->Rec->LExtKoreAusZeile_Nr()) {
        case eskSachkonto: f.EinSachkontoFix = true; break;
        case eskAusZeile:
            f.NurSachkonto = false;
            f.KoreFix = false;
            break;
        default:
            f.NurSachkonto = false;
            f.EinKoreFix = true;
            break;
        }
        if (s->Rec->fExtPrfAusZeile)
            f.ProfitFix = false;
    }
    fKoreFix = f;
    return f;
}

TEAGldAuswDefinition::TZeilenArten TEAGldAuswDefinition::FillHasKoreSachkonto(const TZeile& zeile)
{
    TZeilenArten a;
    // A row without a data selection counts as a row on accounts. This decides for each column
    // that takes its kind from the row: in such a row it sets hasSachkonto, otherwise hasKore.
    const bool zeileSachkonto = !zeile.Daten || zeile.Daten->LExtKoreAusZeile_Nr() == eskSachkonto;
    for (TSpalte* s : Lebende()) {
        if (s->Rec->LSpezialspalte_Nr() == essBezeichnung)
            continue;
        const TEAGldSpalteMitKstKtr art = s->Rec->LExtKoreAusZeile_Nr();
        if (art == eskSachkonto || (art == eskAusZeile && zeileSachkonto))
            a.hasSachkonto = true;
        else
            a.hasKore = true;
        // Both an empty text and the default formula mean that the column has no fourth heading.
        const QString h4 = s->Rec->LUeberschrift4();
        if (!h4.isEmpty() && h4 != spaltenDefault(3))
            a.hasUeberschrift4 = true;
    }
    return a;
}

// Each row stores the structure itself, and Load hands the first row's value to SyncIt. The rows
// must therefore follow whenever the structure of the evaluation changes.
void TEAGldAuswDefinition::UpdateEAGliederungToZeilen()
{
    for (const auto& z : fZeilen)
        z->Rec->fEAGliederung_ID = fRec->fEAGliederung_ID;
}

// Creates the data selection on first use. Save writes whatever exists, so calling this just to
// look would add a record to the row; test Daten for that.
TEAGldAuswSpalte& TEAGldAuswDefinition::ZeilenDaten(TZeile& zeile)
{
    if (!zeile.Daten) {
        zeile.Daten = neueSpalte();
        zeile.Daten->SBezeichnung(QStringLiteral("Datenauswahl für Zeile"));
    }
    return *zeile.Daten;
}

// basisGUID must be in upper case, because it is compared exactly. An evaluation whose own GUID
// matches wins at once; otherwise the first one that follows the template is returned, or 0.
int32_t TEAGldAuswDefinition::FindImportItSpalten(const QString& basisGUID, int32_t gliederungCode)
{
    // The IDs are gathered before the records are examined, since the loop below may update some
    // of them and must not do so during the walk over the key.
    std::vector<int32_t> ids;
    {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyCode(gliederungCode, 0);
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fEAGliederung_Code == gliederungCode; a.GetPB()->Next())
            ids.push_back(a.fID);
    }
    int32_t nachVorbild = 0;
    for (int32_t id : ids) {
        auto a = lesen<TEAGldAuswertung>(id);
        if (!a)
            continue;
        // Stored GUIDs in lower case are corrected and written back in passing. The texts of the
        // record were not converted after the read, so this Update leaves their stored form
        // intact.
        if (a->LGUID() != a->LGUID().toUpper() || a->LBase_GUID() != a->LBase_GUID().toUpper()) {
            a->SGUID(a->LGUID().toUpper());
            a->SBase_GUID(a->LBase_GUID().toUpper());
            RunInTransaction([&] { a->GetPB()->Update(); });
        }
        if (a->LGUID() == basisGUID)
            return id;
        if (nachVorbild == 0 && a->LBase_GUID() == basisGUID)
            nachVorbild = id;
    }
    return nachVorbild;
}

bool TEAGldAuswDefinition::KoartFilterErlaubt() const
{
    if (fZeilen.empty())
        return false;
    // Level by level below the root, by each line's children.
    std::vector<int32_t> ebene {fZeilen.front()->Rec->fEAGliederung_ID};
    // The smallest integer as position makes the walk begin at the first child even if positions
    // are negative.
    constexpr int32_t klein = std::numeric_limits<int32_t>::min();
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    // The level above is replaced by all children found, and the loop ends at a level without any.
    // The root itself is not tested, and the first matching line ends the search.
    while (!ebene.empty()) {
        std::vector<int32_t> naechste;
        for (int32_t eltern : ebene) {
            g.SetKeyVorgaengerIDPosIndexID(eltern, klein, klein);
            for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fVorgaenger_ID == eltern; g.GetPB()->Next()) {
                if (g.LExtDatenArt_Nr() == eaaKoart || g.LExtDatenArt_Nr() == eaaKoartGld)
                    return true;
                naechste.push_back(g.fID);
            }
        }
        ebene = std::move(naechste);
    }
    return false;
}

// ---------------------------------------------------------------- text file

QString TEAGldAuswDefinition::SpalteAlsText(const TEAGldAuswSpalte& cs, int position)
{
    auto& s = const_cast<TEAGldAuswSpalte&>(cs);
    QStringList f(61);
    // The indexes are the file format: SpalteAusText reads each field at the same place. A new
    // field can only go to the end, and then the size here and the minimum of 61 in felder must
    // grow together.
    f[0] = QString::number(position);
    f[1] = s.LBezeichnung();
    f[2] = s.LMatchcode();
    f[3] = s.LFormel();
    f[4] = textSchreiben(s.LUeberschrift1(), spaltenDefault(0));
    f[5] = textSchreiben(s.LUeberschrift2(), spaltenDefault(1));
    f[6] = textSchreiben(s.LUeberschrift3(), spaltenDefault(2));
    f[7] = QString::number(s.fRelMonat_Von);
    f[8] = QString::number(s.fRelMonat_Bis);
    f[9] = QString::number(s.fRelJahr);
    f[10] = jn(s.fQuartalsweise);
    f[11] = jn(s.fDatumDrucken);
    f[12] = jn(s.fFuerDruck);
    f[13] = jn(s.fFuerBildschirm);
    f[14] = jn(s.fFuerExport);
    f[15] = jn(s.fFuerDiagramm);
    f[16] = s.LDatenArt();
    f[17] = jn(s.fEB_Soll);
    f[18] = jn(s.fEB_Haben);
    f[19] = jn(s.fSoll);
    f[20] = jn(s.fHaben);
    f[21] = jn(s.fUmsatzBeiBestand);
    // The clamp keeps a number outside the enum from reading past the string; 5 would be written
    // like 2, as N.
    f[22] = QString(QChar::fromLatin1("MON"[std::clamp(int(s.LUmNachbuchungen_Nr()), 0, 2)]));
    f[23] = jn(s.fKore_Fix);
    f[24] = jn(s.fKore_Variabel);
    f[25] = jn(s.fKore_Buchhaltung);
    f[26] = jn(s.fKore_Haendisch);
    f[27] = jn(s.fKore_Waelzen);
    f[28] = jn(s.fKore_Umlegen);
    // A shared format is named by its GUID, since a record number would mean nothing in another
    // database. The reader finds or imports it by that GUID.
    f[29] = EAFormatVerweisGUID(s.fEAFormatierung_ID);
    f[30] = jn(s.fFilterSpalte);
    f[31] = jn(s.fHauptSpalte);
    f[32] = QString(QChar::fromLatin1(kSpezial[std::clamp(int(s.LSpezialspalte_Nr()), 0, 4)]));
    f[33] = QString(QChar::fromLatin1(kZeit[std::clamp(int(s.LZeitModus_Von_Nr()), 0, 3)]));
    f[34] = QString(QChar::fromLatin1(kZeit[std::clamp(int(s.LZeitModus_Bis_Nr()), 0, 3)]));
    f[35] = Currency(s.fSpaltenbreiteDruck).ToString();
    f[36] = jn(s.fZeitAusserhalbJahr);
    f[37] = jn(s.fVorjahrRelJahresanf);
    f[38] = jn(s.fEinzelnDrucken);
    f[39] = jn(s.fEinzelnMitSumme);
    // The cost-accounting structure lines name their roots and themselves; a reader that has the
    // structures resolves them.
    auto linie = [&](int32_t id, int von) {
        // Fills three fields from von on: the root's GUID, the GUID of the root's template and the
        // line's own GUID. An ID of 0 or a missing line leaves all three empty; if only the root
        // is missing, just the third is filled.
        if (id == 0)
            return;
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyID(id);
        g.GetPB()->Curr();
        if (g.GetPB()->status() != 0)
            return;
        TBaseEAGliederung r;
        r.GetPB()->SetStatusFilter({4, 9});
        // A line without a root number is the root itself.
        r.SetKeyID(g.fRoot_ID != 0 ? g.fRoot_ID : g.fID);
        r.GetPB()->Curr();
        if (r.GetPB()->status() == 0) {
            f[von] = r.LGUID();
            f[von + 1] = r.LRoot_Base_GUID();
        }
        f[von + 2] = g.LGUID();
    };
    linie(s.fExtKstGliederung_ID, 40);
    f[43] = QString::number(s.fExtKstDatenLevel);
    linie(s.fExtKtrGliederung_ID, 44);
    f[47] = QString::number(s.fExtKtrDatenLevel);
    linie(s.fExtPrfGliederung_ID, 48);
    f[51] = QString::number(s.fExtPrfDatenLevel);
    static const char* const kore[] = {"S", "KS", "KT", "KA", "Z"};
    f[52] = QString::fromLatin1(kore[std::clamp(int(s.LExtKoreAusZeile_Nr()), 0, 4)]);
    f[53] = jn(s.fExtPrfAusZeile);
    f[54] = jn(s.fExtPrfMitSumme);
    f[55] = jn(s.fExtPrfQuer);
    f[56] = jn(s.fExtKstMitSumme);
    f[57] = jn(s.fExtKstQuer);
    f[58] = jn(s.fExtKtrMitSumme);
    f[59] = jn(s.fExtKtrQuer);
    f[60] = textSchreiben(s.LUeberschrift4(), spaltenDefault(3));
    // Done for all fields at the end, right before the join. A tab left in a text would shift
    // every field behind it when the line is read.
    for (QString& t : f)
        t = escape(t);
    return f.join(u'\t');
}

// Overwrites an existing or a fresh column with one line. It throws EConvertError on a bad number
// and may then have changed some fields already, which is why LoadSpalten first tries the lines on
// a throwaway object.
void TEAGldAuswDefinition::SpalteAusText(TEAGldAuswSpalte& s, const QString& line)
{
    const QStringList f = felder(line);
    auto y = [&](int i) { return f[i] == QLatin1String("Y"); };
    // Only provisional: files count from 0, and Save numbers the columns anew from 1.
    s.fPosIndex = ganzzahl(f[0]);
    s.SBezeichnung(f[1]);
    s.SMatchcode(f[2].toUpper());
    s.SFormel(f[3]);
    s.SUeberschrift1(textLesen(f[4], spaltenDefault(0)));
    s.SUeberschrift2(textLesen(f[5], spaltenDefault(1)));
    s.SUeberschrift3(textLesen(f[6], spaltenDefault(2)));
    s.fRelMonat_Von = ganzzahl(f[7]);
    s.fRelMonat_Bis = ganzzahl(f[8]);
    s.fRelJahr = ganzzahl(f[9]);
    s.fQuartalsweise = y(10);
    s.fDatumDrucken = y(11);
    s.fFuerDruck = y(12);
    s.fFuerBildschirm = y(13);
    s.fFuerExport = y(14);
    s.fFuerDiagramm = y(15);
    s.SDatenArt(f[16]);
    s.fEB_Soll = y(17);
    s.fEB_Haben = y(18);
    s.fSoll = y(19);
    s.fHaben = y(20);
    s.fUmsatzBeiBestand = y(21);
    // An unknown or empty letter leaves the setting the column had before.
    if (f[22] == QLatin1String("M"))
        s.SUmNachbuchungen_Nr(eauMitUmNach);
    else if (f[22] == QLatin1String("O"))
        s.SUmNachbuchungen_Nr(eauOhneUmNach);
    else if (f[22] == QLatin1String("N"))
        s.SUmNachbuchungen_Nr(eauNurUmNach);
    s.fKore_Fix = y(23);
    s.fKore_Variabel = y(24);
    s.fKore_Buchhaltung = y(25);
    s.fKore_Haendisch = y(26);
    s.fKore_Waelzen = y(27);
    s.fKore_Umlegen = y(28);
    // Without a reference the column keeps its present shared format. With one, the lookup may
    // also import the format.
    if (!f[29].isEmpty())
        s.fEAFormatierung_ID = EAFormatFindenOderImportieren(f[29]);
    s.fFilterSpalte = y(30);
    s.fHauptSpalte = y(31);
    // F stands at index 2 of NYFCI and gives the enum value 2. Anything but a single known letter
    // falls back to a plain value column.
    const int spezial = f[32].size() == 1 ? int(QByteArray(kSpezial).indexOf(char(f[32][0].toLatin1()))) : -1;
    s.SSpezialspalte_Nr(spezial < 0 ? essWerte : TEAGliederungSpezialSpalte(spezial));
    // Unlike the special column above, an unknown time letter has no fallback value: the mode the
    // column already has stays.
    for (int i : {33, 34}) {
        const int z = f[i].size() == 1 ? int(QByteArray(kZeit).indexOf(char(f[i][0].toLatin1()))) : -1;
        if (z < 0)
            continue;
        if (i == 33)
            s.SZeitModus_Von_Nr(TEAGliederungSpalteZeit(z));
        else
            s.SZeitModus_Bis_Nr(TEAGliederungSpalteZeit(z));
    }
    Currency breite;
    if (!Currency::TryFromString(f[35].trimmed(), breite))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(f[35]));
    s.fSpaltenbreiteDruck = breite;
    s.fZeitAusserhalbJahr = y(36);
    s.fVorjahrRelJahresanf = y(37);
    s.fEinzelnDrucken = y(38);
    s.fEinzelnMitSumme = y(39);
    s.fExtKstDatenLevel = ganzzahl(f[43]);
    s.fExtKtrDatenLevel = ganzzahl(f[47]);
    s.fExtPrfDatenLevel = ganzzahl(f[51]);
    static const char* const kore[] = {"S", "KS", "KT", "KA", "Z"};
    // The list must match the one in SpalteAlsText. A text that is not in it changes nothing.
    for (int i = 0; i < 5; ++i)
        if (f[52] == QLatin1String(kore[i]))
            s.SExtKoreAusZeile_Nr(TEAGldSpalteMitKstKtr(i));
    s.fExtPrfAusZeile = y(53);
    s.fExtPrfMitSumme = y(54);
    s.fExtPrfQuer = y(55);
    s.fExtKstMitSumme = y(56);
    s.fExtKstQuer = y(57);
    s.fExtKtrMitSumme = y(58);
    s.fExtKtrQuer = y(59);
    s.SUeberschrift4(textLesen(f[60], spaltenDefault(3)));
}

QStringList TEAGldAuswDefinition::SaveToStrings() const
{
    TEAGldAuswertung& a = *fRec;
    QStringList kopf(16);
    kopf[0] = QStringLiteral("Y");
    kopf[1] = a.LBezeichnung();
    kopf[2] = textSchreiben(a.LUeberschrift1(), seitenDefault(0));
    kopf[3] = textSchreiben(a.LUeberschrift2(), seitenDefault(1));
    kopf[4] = textSchreiben(a.LUeberschrift3(), seitenDefault(2));
    kopf[5] = jn(a.fFilterAktiv);
    // The form is named by its code and origin instead of its record number, and druckformular
    // looks it up by these again. If it no longer exists, both fields stay empty and reading sets
    // no form.
    if (a.fDruck_Formular_ID != 0) {
        TBaseFormular f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyID(a.fDruck_Formular_ID);
        f.GetPB()->Curr();
        if (f.GetPB()->status() == 0) {
            kopf[6] = QString::number(f.fCode);
            kopf[7] = herkunftText(f.LHerkunft_Nr());
        }
    }
    kopf[8] = a.LDruckBezeichnung();
    kopf[9] = auswertungGUID(a.fSpaltenAusGldAusw_ID);
    kopf[10] = jn(a.fAktiv);
    kopf[11] = textSchreiben(a.LGesamtsummeText(), kGesamtsummeDefault);
    kopf[12] = textSchreiben(a.LKoreInfoText(), kKoreInfoDefault);
    kopf[13] = a.LProfitSummeText();
    kopf[14] = jn(a.fGesamtsummeBeiKore);
    kopf[15] = jn(a.fUeberschrift4);
    for (QString& t : kopf)
        t = escape(t);
    QStringList zeilen {kopf.join(u'\t')};
    int pos = 0;
    for (TSpalte* s : Lebende()) {
        // Deleted columns are left out and the numbering starts at 0 without gaps. An own format
        // follows directly after its column, because LoadFromStrings gives a block to the column
        // read last.
        zeilen << SpalteAlsText(*s->Rec, pos++);
        if (hatOptionen(s->Format))
            s->Format->SaveToFile(zeilen, true);
    }
    return zeilen;
}

void TEAGldAuswDefinition::SaveToFile(const QString& fileName) const { EAFormatDateiSchreiben(fileName, SaveToStrings()); }

// Lays the lines over the present definition and keeps its ID, GUID and code. An empty list
// changes nothing.
void TEAGldAuswDefinition::LoadFromStrings(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    TEAGldAuswertung& a = *fRec;
    const QStringList k = felder(lines.first());
    a.SBezeichnung(k[1]);
    a.SUeberschrift1(textLesen(k[2], seitenDefault(0)));
    a.SUeberschrift2(textLesen(k[3], seitenDefault(1)));
    a.SUeberschrift3(textLesen(k[4], seitenDefault(2)));
    a.fFilterAktiv = k[5] == QLatin1String("Y");
    a.fDruck_Formular_ID = 0;
    bool ok = false;
    const int code = k[6].trimmed().toInt(&ok);
    if (ok && code != 0)
        a.fDruck_Formular_ID = druckformular(code, k[7] == QLatin1String("Spe")   ? fhSpezifisch
                                                   : k[7] == QLatin1String("Glo") ? fhGlobal
                                                                                  : fhStandard);
    a.SDruckBezeichnung(k[8]);
    // This can write to the database: a definition named here that is not yet present is created
    // from its template and saved, and an existing one may be brought up to date.
    a.fSpaltenAusGldAusw_ID = k[9].isEmpty() ? 0 : ImportItSpaltenDef(k[9]);
    // The active flag and the total flag in field 14 test for N, so that a shorter line without
    // these fields reads them as yes. The other flags test for Y and read as no.
    a.fAktiv = k[10] != QLatin1String("N");
    a.SGesamtsummeText(textLesen(k[11], kGesamtsummeDefault));
    a.SKoreInfoText(textLesen(k[12], kKoreInfoDefault));
    a.SProfitSummeText(k[13] == kLeer ? QString() : k[13]);
    a.fGesamtsummeBeiKore = k[14] != QLatin1String("N");
    a.fUeberschrift4 = k[15] == QLatin1String("Y");

    TEAFormatLeser leser(lines.mid(1));
    size_t zaehler = 0;
    TSpalte* zuletzt = nullptr;
    QString line;
    while (leser.ReadLine(line)) {
        if (line.startsWith(u'@')) {
            // A format block belongs to the column read just before it.
            if (!zuletzt)
                throw EConvertError(QStringLiteral("Formatierung ohne Spalte in der Auswertungsdatei."));
            FormatBlockLesen(zuletzt->Format, leser);
            continue;
        }
        // Existing columns are reused by position, including those marked as deleted. They keep
        // their record numbers, so Save updates them instead of deleting and inserting.
        if (zaehler < fSpalten.size()) {
            zuletzt = fSpalten[zaehler].get();
            zuletzt->Geloescht = false;
        } else {
            auto s = std::make_unique<TSpalte>();
            s->Rec = neueSpalte();
            zuletzt = s.get();
            fSpalten.push_back(std::move(s));
        }
        // A column read anew has only the format set its block brings.
        if (zuletzt->Format)
            while (zuletzt->Format->FormatOption().GetCountAlive() > 0)
                zuletzt->Format->FormatOption().GetItemAlive(0)->Delete();
        SpalteAusText(*zuletzt->Rec, line);
        ++zaehler;
    }
    // Columns beyond the lines of the file are marked as deleted: with five columns and three
    // lines, those at index 3 and 4 go at the next Save.
    for (size_t i = zaehler; i < fSpalten.size(); ++i)
        fSpalten[i]->Geloescht = true;
}

void TEAGldAuswDefinition::FormatBlockLesen(std::unique_ptr<TEAFormatierungEx>& format, TEAFormatLeser& leser)
{
    if (!format) {
        format = std::make_unique<TEAFormatierungEx>();
        format->New(eafSpalte);
    }
    // The opening line was already taken by the caller. The closing line, if there is one, has to
    // be consumed here, as the caller's loop would take it for the start of another block.
    format->LoadFromFile(leser);
    QString ende;
    if (!leser.Eof() && leser.Peek().startsWith(u'@'))
        leser.ReadLine(ende);
}

void TEAGldAuswDefinition::LoadFromFile(const QString& fileName) { LoadFromStrings(EAFormatDateiLesen(fileName)); }

// Returns the ID of the column definition for a GUID and creates it from the template if needed; 0
// means that neither exists. An exact match of the own GUID goes before a definition that merely
// follows the template.
int32_t TEAGldAuswDefinition::ImportItSpaltenDef(const QString& basisGUID)
{
    if (basisGUID.isEmpty())
        return 0;
    int32_t gefunden = 0, nachVorbild = 0;
    {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
            if (a.LGUID().compare(basisGUID, Qt::CaseInsensitive) == 0) {
                gefunden = a.fID;
                break;
            }
            if (nachVorbild == 0 && a.LBase_GUID().compare(basisGUID, Qt::CaseInsensitive) == 0)
                nachVorbild = a.fID;
        }
    }
    if (gefunden == 0)
        gefunden = nachVorbild;
    if (gefunden != 0) {
        // Loading brings a definition that follows a template up to the template's version.
        TEAGldAuswDefinition d;
        // Saved only if loading really applied a newer template, so a plain lookup writes nothing.
        if (d.Load(gefunden) && d.HasSyncedOnLoad())
            d.Save();
        return gefunden;
    }
    TEAGldAuswDefinition d;
    d.New(true, 0);
    // Must be set before SyncIt, which finds the template folder by this GUID.
    d.Rec().SBase_GUID(basisGUID);
    if (!d.SyncIt(0))
        return 0;
    // The template's code is kept if it is free, otherwise the next one after the highest is
    // taken. SyncOrigCode is filled by LoadSpalten and therefore valid only after a successful
    // SyncIt.
    d.Rec().fCode = codeFrei(d.Rec(), d.SyncOrigCode()) ? d.SyncOrigCode() : d.GetNextCode();
    d.Save();
    return d.ID();
}

int32_t TEAGldAuswDefinition::ImportItSpalten(const QString& basisGUID, int32_t gliederungID)
{
    if (basisGUID.isEmpty() || gliederungID == 0)
        return 0;
    TEAGldAuswDefinition d;
    d.New(false, gliederungID);
    if (d.Rec().fEAGliederung_ID == 0)
        return 0;
    // The GUID goes in as upper case, the form FindImportItSpalten compares with. An evaluation
    // found there is returned as it is, without a sync.
    if (const int32_t id = FindImportItSpalten(basisGUID.toUpper(), d.Rec().fEAGliederung_Code))
        return id;
    d.Rec().SBase_GUID(basisGUID);
    if (!d.SyncIt(gliederungID))
        return 0;
    d.Rec().fCode = codeFrei(d.Rec(), d.SyncOrigCode()) ? d.SyncOrigCode() : d.GetNextCode();
    d.Save();
    return d.ID();
}

// Applies the template this evaluation follows and returns true only if new content was read.
// Nothing is saved here. Without a template GUID, a template for the structure or a folder, it
// returns false and leaves everything unchanged.
bool TEAGldAuswDefinition::SyncIt(int32_t gliederungID)
{
    TEAGldAuswertung& a = *fRec;
    const QString base = a.LBase_GUID();
    if (base.isEmpty())
        return false;
    QString struktur;
    if (gliederungID != 0) {
        struktur = EAGldStrukturVorlagenGUID(gliederungID, false);
        if (struktur.isEmpty())
            return false;
    }
    int version = 0;
    QString info;
    const QString ordner = EAGldAuswVorlagenOrdner(struktur, base, &version, &info);
    // Any other version number leads to a reload, a lower one as well: a stored 3 against a
    // template at 2 is loaded. Equal versions are settled before any column file is read.
    if (ordner.isEmpty() || version == a.fBase_Version || !LoadSpalten(ordner, gliederungID))
        return false;
    // Recorded only after the columns were read, so a failed attempt is repeated at the next load.
    a.fBase_Version = version;
    a.SBase_Info(info);
    if (a.fSpaltendefinition)
        InitSpaltendefinition();
    fKoreFix.reset();
    fHasSyncedOnLoad = true;
    return true;
}

bool TEAGldAuswDefinition::LoadSpalten(const QString& ordner, int32_t gliederungID)
{
    const QString spa = EAGldDateiIn(ordner, QStringLiteral("spa.txt"));
    if (spa.isEmpty())
        return false;
    // The whole file is read first: one that cannot be read leaves the evaluation as it was.
    const QStringList zeilen = EAFormatDateiLesen(spa);
    {
        // A trial run on a throwaway definition: a bad number or a misplaced format block throws
        // here, before this object has been touched.
        TEAGldAuswDefinition probe;
        probe.New(true, 0);
        probe.LoadFromStrings(zeilen);
    }
    if (!fRec->fSpaltendefinition && gliederungID != 0)
        ersteZeile(gliederungID);
    LoadFromStrings(zeilen);
    const QString cfmt = EAGldDateiIn(ordner, QStringLiteral("cfmt.txt"));
    // The row format of a template applies to the first row only, which ersteZeile has just
    // provided. A column definition has no rows and passes over it.
    if (!cfmt.isEmpty() && !fZeilen.empty()) {
        std::unique_ptr<TEAFormatierungEx>& f = fZeilen.front()->Format;
        if (!f) {
            f = std::make_unique<TEAFormatierungEx>();
            f->New(eafReihe);
        }
        f->LoadFromFile(cfmt);
    }
    TEAGldSyncItem v;
    // If the sync data gives no code, 0 remains; codeFrei refuses it and the importers number the
    // evaluation themselves.
    fSyncOrigCode = EAGldSyncItemLesen(ordner, false, v) ? v.OrigRootCode : 0;
    return true;
}

bool TEAGldAuswDefinition::IstVorbild() const { return !VorbildOrdner().isEmpty(); }

// Asks whether this evaluation is itself the template, so it searches with its own GUID and the
// structure's own GUID, where SyncIt uses those of the templates they follow. A folder without a
// positive version does not count.
QString TEAGldAuswDefinition::VorbildOrdner() const
{
    QString struktur;
    if (!fRec->fSpaltendefinition && fRec->fEAGliederung_ID != 0) {
        struktur = EAGldStrukturVorlagenGUID(fRec->fEAGliederung_ID, true);
        if (struktur.isEmpty())
            return QString();
    }
    int version = 0;
    const QString ordner = EAGldAuswVorlagenOrdner(struktur, fRec->LGUID(), &version);
    return version > 0 ? ordner : QString();
}

std::function<void(TEAGldAuswDefinition&, const QString&)>& EAGldAuswVorbildSchreiben()
{
    // One slot for the whole program, empty until something is assigned through the returned
    // reference. Calling it while empty throws std::bad_function_call, so it has to be tested
    // first.
    static std::function<void(TEAGldAuswDefinition&, const QString&)> schreiben;
    return schreiben;
}

// ---------------------------------------------------------------- editing by live index

TEAGldAuswDefinition::TSpalte::TSpalte() : Rec(std::make_unique<TEAGldAuswSpalte>()) { Rec->Init(); }

// Format and the deletion mark of the target stay as they are; a caller who wants the format too
// has to copy it separately.
void TEAGldAuswDefinition::TSpalte::Assign(const TSpalte& quelle)
{
    quelle.Rec->AssignTo(Rec.get());
    Auswahl = quelle.Auswahl;
}

// Copies only the plain row part of the record. The static AlsSpalteEx adds the formula and the
// selection codes.
void TEAGldAuswDefinition::TSpalte::AlsSpalteEx(TEAGldAuswSpalteEx& ex) const
{
    static_cast<TBaseEAGldAuswSpalteRow&>(ex.Rec) = static_cast<const TBaseEAGldAuswSpalteRow&>(*Rec);
}

// Takes back just the time settings, so a dialog for the period cannot change other parts of the
// column.
void TEAGldAuswDefinition::TSpalte::ZeitAus(const TEAGldAuswSpalteEx& ex)
{
    TEAGldAuswSpalte& r = *Rec;
    r.fRelMonat_Von = ex.Rec.fRelMonat_Von;
    r.fRelMonat_Bis = ex.Rec.fRelMonat_Bis;
    r.fRelJahr = ex.Rec.fRelJahr;
    r.fQuartalsweise = ex.Rec.fQuartalsweise;
    r.fEinzelnDrucken = ex.Rec.fEinzelnDrucken;
    r.fEinzelnMitSumme = ex.Rec.fEinzelnMitSumme;
    r.fZeitModus_Von_ID = ex.Rec.fZeitModus_Von_ID;
    r.fZeitModus_Bis_ID = ex.Rec.fZeitModus_Bis_ID;
    r.fZeitAusserhalbJahr = ex.Rec.fZeitAusserhalbJahr;
    r.fVorjahrRelJahresanf = ex.Rec.fVorjahrRelJahresanf;
}

// The leading :: is needed, because this member hides the free function of the same name.
void TEAGldAuswDefinition::TSpalte::SetMeToSimple(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
{
    ::SetMeToSimple(*Rec, range, expand, option);
}

void TEAGldAuswDefinition::TSpalte::GetMeIsSimple(TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand,
                                                  int& option) const
{
    ::GetMeIsSimple(*Rec, range, expand, option);
}

// Sets only the fields named here and leaves the rest. Unlike neueSpalte, the column takes its
// kind and profit centre from the row.
void TEAGldAuswDefinition::TSpalte::InitNeueSpalte()
{
    TEAGldAuswSpalte& r = *Rec;
    r.fDatumDrucken = r.fFuerDruck = r.fFuerBildschirm = r.fFuerExport = true;
    r.fFuerDiagramm = false;
    SetMeToSimple(szrJahr, szeNicht, 1);
    r.SDatenArt(QStringLiteral("S"));
    r.fEB_Soll = r.fEB_Haben = r.fSoll = r.fHaben = true;
    r.SExtKoreAusZeile_Nr(eskAusZeile);
    r.fExtPrfAusZeile = true;
    r.SFormel(QStringLiteral("Wert"));
}

int TEAGldAuswDefinition::CountAlive() const
{
    return int(std::count_if(fSpalten.begin(), fSpalten.end(), [](const auto& s) { return !s->Geloescht; }));
}

TEAGldAuswDefinition::TSpalte* TEAGldAuswDefinition::GetItemAlive(int index) const
{
    // The index is counted down only at live columns, since the test for deletion comes first.
    // With A, deleted B and C, index 1 gives C. A negative or too large index gives null.
    for (const auto& s : fSpalten)
        if (!s->Geloescht && index-- == 0)
            return s.get();
    return nullptr;
}

int TEAGldAuswDefinition::IndexOfAlive(const TSpalte* s) const
{
    int i = 0;
    for (const auto& e : fSpalten) {
        // A deleted column has no live index and gives -1, like a pointer that is not in the list.
        if (e.get() == s)
            return e->Geloescht ? -1 : i;
        if (!e->Geloescht)
            ++i;
    }
    return -1;
}

void TEAGldAuswDefinition::MoveAlive(int from, int to)
{
    TSpalte* s = GetItemAlive(from);
    // The target is kept as a pointer, because its index no longer fits once the column has been
    // taken out.
    TSpalte* ziel = GetItemAlive(to);
    if (!s || !ziel || from == to)
        return;
    auto it = std::find_if(fSpalten.begin(), fSpalten.end(), [s](const auto& e) { return e.get() == s; });
    std::unique_ptr<TSpalte> p = std::move(*it);
    fSpalten.erase(it);
    auto zielIt = std::find_if(fSpalten.begin(), fSpalten.end(), [ziel](const auto& e) { return e.get() == ziel; });
    // Moving to the right inserts behind the target, moving to the left before it, so the column
    // ends at index to. In A B C, 0 to 2 gives B C A and 2 to 0 gives C A B.
    fSpalten.insert(to > from ? zielIt + 1 : zielIt, std::move(p));
}

namespace {

// A copy of a column with texts and own format set of its own.
std::unique_ptr<TEAGldAuswDefinition::TSpalte> spaltenKopieMitAuswahl(const TEAGldAuswDefinition::TSpalte& quelle)
{
    auto k = std::make_unique<TEAGldAuswDefinition::TSpalte>();
    k->Rec = spaltenKopie(*quelle.Rec);
    k->Format = formatKopie(quelle.Format.get());
    k->Auswahl = quelle.Auswahl;
    return k;
}

} // namespace

std::unique_ptr<TEAFormatierungEx> TEAGldAuswDefinition::FormatKopie(const std::unique_ptr<TEAFormatierungEx>& quelle)
{
    return formatKopie(quelle.get());
}

std::unique_ptr<TEAFormatierungEx> TEAGldAuswDefinition::FormatKopie(TEAFormatierungEx* quelle) { return formatKopie(quelle); }

bool TEAGldAuswDefinition::HatFormat(const std::unique_ptr<TEAFormatierungEx>& format) { return hatOptionen(format); }

// Appends a copy, so the template column stays independent. The list owns the result; the returned
// pointer is only for use while the column stays in it.
TEAGldAuswDefinition::TSpalte* TEAGldAuswDefinition::Add(const TSpalte& vorlage)
{
    fSpalten.push_back(spaltenKopieMitAuswahl(vorlage));
    return fSpalten.back().get();
}

void TEAGldAuswDefinition::DeleteAlive(int index)
{
    // Only marked here, because Save still needs the record number to remove the stored column.
    // The live indexes behind it drop by one at once.
    if (TSpalte* s = GetItemAlive(index))
        s->Geloescht = true;
}

// Upper and lower case count as equal, and deleted columns free their name. ausser lets a column
// that is being edited keep its own.
bool TEAGldAuswDefinition::MatchcodeVergeben(const QString& matchcode, const TSpalte* ausser) const
{
    const QString m = matchcode.toUpper();
    return std::any_of(fSpalten.begin(), fSpalten.end(),
                       [&](const auto& s) { return !s->Geloescht && s.get() != ausser && s->Rec->LMatchcode().toUpper() == m; });
}

QString EAGldKopieMatchcode(const TEAGldAuswDefinition& def, const QString& matchcode)
{
    QString m = matchcode;
    // The name is changed until no live column holds it. UMSATZ becomes UMSATZ_2; if that is taken
    // too, it ends in a digit and is counted up from there.
    while (def.MatchcodeVergeben(m, nullptr)) {
        if (!m.isEmpty() && m.back().isDigit())
            m = IncStr(m, 1);
        else
            m += QStringLiteral("_2");
    }
    return m;
}

std::vector<int> TEAGldAuswDefinition::Kopieren(const std::vector<int>& auswahl)
{
    std::vector<TSpalte*> quellen;
    int letzte = -1;
    // Indexes without a live column are skipped, and an empty rest returns an empty list.
    for (int i : auswahl)
        if (TSpalte* s = GetItemAlive(i)) {
            quellen.push_back(s);
            letzte = std::max(letzte, i);
        }
    if (quellen.empty())
        return {};
    // The copies go right behind the last selected column, in selection order.
    TSpalte* nach = GetItemAlive(letzte);
    auto it = std::find_if(fSpalten.begin(), fSpalten.end(), [nach](const auto& e) { return e.get() == nach; }) + 1;
    QHash<QString, QString> namen;
    std::vector<TSpalte*> kopien;
    for (TSpalte* q : quellen) {
        auto k = spaltenKopieMitAuswahl(*q);
        const QString alt = q->Rec->LMatchcode();
        // Earlier copies are already in the list at this point, so copying two columns cannot give
        // both the same name.
        const QString neu = EAGldKopieMatchcode(*this, alt);
        k->Rec->SMatchcode(neu);
        // The map grows with each copy and is keyed in upper case. A copied formula that uses a
        // column copied before it then refers to the copy: if UMS became UMS_2, UMS in a later
        // formula becomes UMS_2 as well.
        if (!alt.isEmpty())
            namen.insert(alt.toUpper(), neu);
        // Whole names only: copying UMS leaves UMSATZ alone.
        k->Rec->SFormel(EAGldFormelUebersetzen(k->Rec->LFormel(), namen));
        kopien.push_back(k.get());
        // insert may move the vector's storage, so the old iterator is invalid and the returned
        // one is used, advanced to the place behind the copy.
        it = fSpalten.insert(it, std::move(k)) + 1;
    }
    std::vector<int> indexe;
    for (TSpalte* k : kopien)
        indexe.push_back(IndexOfAlive(k));
    return indexe;
}

// Rows have no deletion mark; a removed row leaves the list at once, so the index is the place in
// the vector.
TEAGldAuswDefinition::TZeile* TEAGldAuswDefinition::GetZeileAlive(int index) const
{
    return index >= 0 && index < int(fZeilen.size()) ? fZeilen[size_t(index)].get() : nullptr;
}

// The position is provisional, since Save numbers the rows anew. The structure is not set here;
// UpdateEAGliederungToZeilen passes it on.
TEAGldAuswDefinition::TZeile* TEAGldAuswDefinition::AddZeile()
{
    auto zeile = std::make_unique<TZeile>();
    zeile->Rec = std::make_unique<TEAGldAuswZeile>();
    zeile->Rec->Init();
    zeile->Rec->fPosIndex = int32_t(fZeilen.size()) + 1;
    fZeilen.push_back(std::move(zeile));
    return fZeilen.back().get();
}

void TEAGldAuswDefinition::DeleteZeileAlive(int index)
{
    if (index < 0 || index >= int(fZeilen.size()))
        return;
    // The record number has to be noted before the row is destroyed, or Save could not remove the
    // stored row. A row never saved has number 0 and needs no note.
    if (const int32_t id = fZeilen[size_t(index)]->Rec->fID)
        fZeilenEntfernen.push_back(id);
    fZeilen.erase(fZeilen.begin() + index);
}

void TEAGldAuswDefinition::MoveZeileAlive(int from, int to)
{
    const int n = int(fZeilen.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    auto z = std::move(fZeilen[size_t(from)]);
    fZeilen.erase(fZeilen.begin() + from);
    // Since no deleted rows lie between, to can be used directly after the erase: in A B C, 0 to 2
    // leaves B C and inserts A at the end.
    fZeilen.insert(fZeilen.begin() + to, std::move(z));
}

void TEAGldAuswDefinition::AlsSpalteEx(const TSpalte& quelle, TEAGldAuswSpalteEx& ziel)
{
    quelle.AlsSpalteEx(ziel);
    ziel.Formel = quelle.Rec->LFormel();
    const auto& a = quelle.Auswahl;
    ziel.Auswahl_KstVonCode = a[eacKstVon];
    ziel.Auswahl_KstBisCode = a[eacKstBis];
    ziel.Auswahl_KtrVonCode = a[eacKtrVon];
    ziel.Auswahl_KtrBisCode = a[eacKtrBis];
    ziel.Auswahl_PrfVonCode = a[eacPrfVon];
    ziel.Auswahl_PrfBisCode = a[eacPrfBis];
    ziel.Auswahl_KoartVonCode = a[eacKoartVon];
    ziel.Auswahl_KoartBisCode = a[eacKoartBis];
}

void TEAGldAuswDefinition::AusSpalteEx(const TEAGldAuswSpalteEx& quelle, TSpalte& ziel)
{
    // Replaces the whole row part, record numbers included, so quelle should stem from the same
    // column if ziel is to stay tied to its record.
    static_cast<TBaseEAGldAuswSpalteRow&>(*ziel.Rec) = static_cast<const TBaseEAGldAuswSpalteRow&>(quelle.Rec);
    ziel.Rec->SFormel(quelle.Formel);
    // The order of the list must match the eac constants that AlsSpalteEx uses as indexes; a swap
    // would exchange selection limits without any error.
    ziel.Auswahl = {quelle.Auswahl_KstVonCode, quelle.Auswahl_KstBisCode, quelle.Auswahl_KtrVonCode, quelle.Auswahl_KtrBisCode,
                    quelle.Auswahl_PrfVonCode, quelle.Auswahl_PrfBisCode, quelle.Auswahl_KoartVonCode, quelle.Auswahl_KoartBisCode};
}
