// The copy of a range of fiscal years into a new client: a fresh database in the target folder,
// the wanted master tables whole, the data of the range record by record with the source IDs,
// then the clean-up in the new client. Everything goes through the record manager, so the copy
// works in the server mode too, where a folder holds no table files.

#include "app/exchange/transfer/BuchungsjahrKopie.h"

#include "app/exchange/transfer/ZFTImpExporter.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "datamodel/core/DDatabaseUnit.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>

namespace {

// The table description below holds the address of this pointer, so a new value here sends the
// copy records to another database. KopieVon and Start set it, and verwerfen sets it back to null
// together with hd, so that the description does not point at a deleted database.
TDictionary* g_neuerMandant = nullptr;
// One table description for every copied record, filled before each copy.
TTableInfo g_kopieInfo {QString(), {}, &g_neuerMandant};

// A record of any table of the new client: it keeps the ID it is given, and none of the hooks
// of the source record's class run for it.
class TBJKopieRecord : public TGenRecord {
    QK_OBJECT(TBJKopieRecord, TGenRecord, TRecordClassInfo)
public:
    TBJKopieRecord() { Init(); }
    // Every copy record answers with the same shared description, and KopieVon rewrites it for the
    // next table. Finish with one copy record before another is made, as KopiereDatensatz does by
    // keeping its record local.
    PTableInfo GetTableInfo() override { return &g_kopieInfo; }
    void ClearAutoIncs() override { }
    void AutoDenormPrimaryUpdate() override { }
};

// A generic record over one table of the open client, for the tables copied whole.
TTableInfo g_quelleInfo {QString(), {}, &dbMandant};
// Bound to dbMandant, so it reads from whichever client is open at the moment. tabellenKopieren
// runs while that is the source, and fills the description with name and owner before it creates a
// record.
class TBJQuelleRecord : public TGenRecord {
    QK_OBJECT(TBJQuelleRecord, TGenRecord, TRecordClassInfo)
public:
    TBJQuelleRecord() { Init(); }
    PTableInfo GetTableInfo() override { return &g_quelleInfo; }
};

// The data of rec in the copy record.
void DatenUebernehmen(TBJKopieRecord& neu, TRecord* rec)
{
    // The longer of the current record length and the fixed size counts, so neither a long
    // variable part nor the end of a short record is lost. With a fixed size of 200 and a current
    // length of 350, 350 bytes are copied. The length is set on the target before its data are
    // filled.
    const int32_t laenge = std::max(rec->recLen(), rec->GetSize());
    neu.SetRecLen(laenge);
    std::memcpy(neu.GetDataPtr(), rec->GetDataPtr(), size_t(laenge));
}

// A copy record of rec's table in the new client, holding rec's data.
std::unique_ptr<TBJKopieRecord> KopieVon(TRecord* rec, TDictionary* neuerMandant)
{
    // The copy takes table name and owner name from the source record, so any record class can be
    // passed in without a copy class of its own. The description has to be complete before the
    // record is created, because the record works through it.
    TTableInfo* quelle = rec->GetTableInfo();
    g_kopieInfo.name = rec->GetTableName();
    std::memcpy(g_kopieInfo.ownerName, quelle->ownerName, sizeof(g_kopieInfo.ownerName));
    // The pointer belongs to the table described before; it is cleared because the name has just
    // changed.
    g_kopieInfo.info = nullptr;
    g_neuerMandant = neuerMandant;
    auto neu = std::make_unique<TBJKopieRecord>();
    DatenUebernehmen(*neu, rec);
    return neu;
}

// Brings a folder into the one form that Enthaelt can compare: forward slashes, no dot segments,
// one slash at the end. "D:\Daten\M1" becomes "D:/Daten/M1/", while a root such as "D:/" keeps the
// slash it has.
QString MitTrenner(const QString& ordner)
{
    const QString d = QDir::cleanPath(QDir::fromNativeSeparators(ordner));
    return d.endsWith(u'/') ? d : d + u'/';
}

// Whether one folder is the other or lies below it.
bool Enthaelt(const QString& aussen, const QString& innen)
{
    // A prefix test, which is correct only for paths that went through MitTrenner: with the
    // closing slash "D:/M1/" is no prefix of "D:/M10/", without it "D:/M1" would be. Equal folders
    // count as contained, and upper and lower case make no difference.
    return innen.startsWith(aussen, Qt::CaseInsensitive);
}

// A relative folder of the client record is resolved against the base folder of the system
// settings, an absolute one stays as it is. Without systemInfo the base is empty, and a relative
// folder then refers to the current folder of the process.
QString MandantOrdner(const DFibuKl::TMandant& m)
{
    QString ordner = m.LOrdner().trimmed();
    ordner.replace(u'\\', u'/');
    const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
    return MitTrenner(QDir(basis).absoluteFilePath(ordner));
}

// The table of a record kind, named as its record class is (a name without class stays).
QString TabelleDerArt(const QString& art)
{
    // Built once, on the first call, from the record classes of the client's unit. The five
    // letters of "TBase" are cut off, so the class TBaseKonto is found under "Konto". Upper and
    // lower case matter for this key, unlike for the table names that Tabellen returns.
    static const QHash<QString, QString> tabellen = [] {
        QHash<QString, QString> h;
        for (const TRecordClassInfo* cls : DMandant::Unit().classes())
            if (cls->ClassName().startsWith(QLatin1String("TBase")))
                h.insert(cls->ClassName().mid(5), cls->GetTableName());
        return h;
    }();
    return tabellen.value(art, art);
}

// The result is in upper case, so a table name has to be put in upper case too before it is looked
// up in one of these sets.
QSet<QString> Tabellen(const QSet<QString>& arten)
{
    QSet<QString> r;
    for (const QString& a : arten)
        r.insert(TabelleDerArt(a).toUpper());
    return r;
}

// These tables stay out of the whole-table list under every combination of options. Many of them
// are filled record by record from datensaetzeKopieren, with a choice by date or link and with
// links changed on the way. A table in both places would get its records inserted twice under the
// same IDs.
const QSet<QString>& NieAlsDatei()
{
    static const QSet<QString> namen = Tabellen({
        "JournalHeader", "JournalZeile", "KontoBewegung", "KoreBewegung", "Verwendungszweck", "EAOPBewegung",
        "EAOPHeader", "EAOPBewZusatztext", "OPHeader", "OPBewegung", "KoreSaldoMonat", "UVA", "Zahlungsverkehr",
        "ZahlungsverkehrZeile", "ZahlungsZeileDetail", "SaldoJahr", "TmpLieferantOP", "SaldoMonat", "Projekt",
        "SaldoCache", "SaldoCacheDaten", "SaldoCacheUmbHeader", "SaldoCacheUmbuchung", "BenutzerTaetigkeit",
        "EVHardware", "Eigenverwaltung", "Programm", "PrGruppe", "PrArtikel", "PrPreis", "Programmteil", "PrNotiz",
        "Zahlungseingang", "ZahlungseingangOP", "RatenkonfigurationOP", "RatenkonfOPDetail", "Hausfinanzamt",
        "Anlagegut", "TeilwertAbgang", "AnlagegutBeweg", "AnlagegutKateg", "AnlagegutKst", "AfaBuchung", "Subvention",
        "StilleRuecklage", "OPBewegungLog", "VOZera"});
    return namen;
}

bool Null(Currency a, Currency b, Currency c) { return a == Currency(0) && b == Currency(0) && c == Currency(0); }

} // namespace

QK_DEFINE_CLASS_EX(TBJKopieRecord, "BuchungsjahrKopie", [](auto& m) { m.SetTableInfo(&g_kopieInfo); })
QK_DEFINE_CLASS_EX(TBJQuelleRecord, "BuchungsjahrKopie", [](auto& m) { m.SetTableInfo(&g_quelleInfo); })

TBuchungsjahrKopie::TBuchungsjahrKopie() = default;
TBuchungsjahrKopie::~TBuchungsjahrKopie() = default;

// Takes the first day of the starting year, while SBisBJ takes the last day of the final year, so
// the two dates enclose the whole range. For the years 2021 to 2022 on calendar years that is 1
// January 2021 to 31 December 2022.
void TBuchungsjahrKopie::SVonBJ(const TBaseBuchungsjahr& bj)
{
    fVonBJID = bj.fID;
    fVonDatum = bj.LVon_Datum();
}

void TBuchungsjahrKopie::SBisBJ(const TBaseBuchungsjahr& bj)
{
    fBisBJID = bj.fID;
    fBisDatum = bj.LBis_Datum();
}

// Has to run before Start and while the source client is open, because the source folder and the
// source's client record are taken from the open state. Both client records are kept as copies of
// their own: Start closes and reopens clients and hands these records to FibuInfo each time.
void TBuchungsjahrKopie::SnewMandant(const DFibuKl::TMandant& mandant)
{
    // No change of the process's current folder: both folders are kept absolute.
    fOrigPath = dbMandant ? MitTrenner(dbMandant->fLocation) : QString();
    fNewPath = MandantOrdner(mandant);
    fNewMandant = std::make_unique<DFibuKl::TMandant>();
    fNewMandant->Init();
    // The cast is needed just to reach the data pointer; the caller's record is read and not
    // changed.
    std::memcpy(fNewMandant->GetDataPtr(), const_cast<DFibuKl::TMandant&>(mandant).GetDataPtr(),
                size_t(fNewMandant->GetSize()));
    // Without a current client record this stays null, and Start then passes null to FibuInfo when
    // it returns to the source.
    fOrigMandant.reset();
    if (FibuInfo && FibuInfo->Mandant()) {
        fOrigMandant = std::make_unique<DFibuKl::TMandant>();
        fOrigMandant->Init();
        std::memcpy(fOrigMandant->GetDataPtr(), FibuInfo->Mandant()->GetDataPtr(), size_t(fOrigMandant->GetSize()));
    }
}

// All personal accounts travel when this is asked for outright, or when neither movements nor open
// items are copied that could pick out the accounts needed. With mitPersonen and mitBewegungen but
// without mitAllenPersonen the result is false, and KopierePersonenkonto brings in the accounts
// that copied records name.
bool TBuchungsjahrKopie::AllePersonen() const { return mitPersonen && (mitAllenPersonen || (!mitBewegungen && !mitNurOffeneOP)); }

QStringList TBuchungsjahrKopie::KopierListe() const
{
    static const QSet<QString> personen = Tabellen({"Ausgabe", "Kunde", "Lieferant", "Adresse", "AdresseBank", "KonzernkontoUmsatz",
                                         "AdresseUIDNR", "Ansprechpartner", "Interessent", "Lieferadresse", "Notiz",
                                         "Vertreter", "Konto", "Kontosuche"});
    static const QSet<QString> afa = Tabellen({"AFAKategorie", "AnlageGruppe"});
    static const QSet<QString> koreGld = Tabellen({"KstGliederung", "KtrGliederung", "KoartGliederung"});
    static const QSet<QString> sachGld = Tabellen({"SachkontoGliederung", "SachkontoKennzahlen"});
    static const QSet<QString> nurPersonen = Tabellen({"Branche", "Gebiet", "Gruppe", "Lieferbedingung", "Versandart", "Zahlungsbedingung",
                                            "Ratenkonfiguration"});
    static const QSet<QString> kore = Tabellen({"Belegart", "KoreZusatzfeld1", "KoreZusatzfeld2", "Kostenstelle", "Profitcenter",
                                     "Kostentraeger", "Kostenart", "SachkontoKst", "KonzernSachkonto", "Sachkonto", "Hierarchie",
                                     "WaelzenUmlegenNach", "WaelzenUmlegenVon", "KoreFormel", "KoreFormelDaten",
                                     "KoreFormelVariable"});
    static const QSet<QString> bwa = Tabellen({"EAGliederung", "EAGldAuswertung", "EAGldAuswSpalte", "EAGldAuswZeile", "EAGldBericht",
                                    "EAGldBerichtZeile", "EAFormatierung", "EAFormatOption", "EAFormelDaten"});
    QStringList liste;
    if (!dbMandant)
        return liste;
    // The list is taken from the tables of the open client, not from the schema, so tables that
    // this client has in addition are copied as well. Without an open client the list is empty.
    const bool alle = AllePersonen();
    for (int i = 0; i < dbMandant->GetTableCount(); ++i) {
        const TTable* t = dbMandant->GetTableI(i);
        // The catalogue and the enumerations belong to the new database's own schema; a cloned
        // table is another view of its base table's file.
        if (t->GetDictionary() || t->fName.contains(u'$') || t->IsCloned())
            continue;
        const QString& name = t->fName;
        const QString n = name.toUpper();
        const auto ist = [&n](const char* art) { return n == TabelleDerArt(QString::fromLatin1(art)).toUpper(); };
        // A table drops out when its option is off, or when its records need a choice or a change;
        // datensaetzeKopieren then brings what is wanted of it. Example: with mitPersonen and
        // mitBewegungen, but not mitAllenPersonen, "Kunde" is left out because alle is false,
        // while "Branche" goes whole. Change a condition here together with its counterpart there,
        // or records are missing or inserted twice.
        const bool weg = NieAlsDatei().contains(n) || (personen.contains(n) && !alle) || (afa.contains(n) && !mitAfa)
                         || (koreGld.contains(n) && !mitKoreGliederungen) || (sachGld.contains(n) && !mitSachkontoGliederungen)
                         || (ist("Gliederschluessel") && !(mitKoreGliederungen && mitSachkontoGliederungen))
                         || (ist("Bank") && !(mitBankStamm || mitPersonen))
                         || (ist("Postleitzahl") && !(mitPLZStamm || mitPersonen))
                         || (nurPersonen.contains(n) && !mitPersonen)
                         || (ist("Finanzamt") && !alle && mitNurOffeneOP) || (kore.contains(n) && !mitKostenrechnung)
                         || (bwa.contains(n) && mitBWA == bkBWANoCopy);
        if (!weg)
            liste << name;
    }
    return liste;
}

bool TBuchungsjahrKopie::KopiereDatensatz(TRecord* rec, int keyNo, bool ersetzen)
{
    // The result is true when the record was inserted and false when it was there already, even if
    // it was replaced. Callers use this as their visited mark: they go on to dependent records on
    // true, which keeps shared records single and ends circular links.
    if (!rec)
        return false;
    const std::unique_ptr<TBJKopieRecord> kopie = KopieVon(rec, hd);
    TBJKopieRecord& neu = *kopie;
    TMkPB* pb = neu.GetPB();
    // Long copies commit in batches: a transaction holds what it wrote until its end.
    if (fInTransaktion && ++fGeschrieben % 1000 == 0) {
        // The count includes calls that find the record present. The commit comes before the
        // write: on call 1000 the work of calls 1 to 999 is committed, and the record of call 1000
        // opens the next batch. The new transaction is the one that RunInTransaction in Start
        // ends, so the two calls have to stay a pair.
        EndTransaction();
        BeginTransaction();
    }
    // A negative key number inserts without looking. It fits where the caller knows that the
    // record cannot be there yet, as with a table walked once or with the dependents of a record
    // that was inserted just now.
    if (keyNo < 0) {
        pb->Insert();
        return true;
    }
    pb->SetStatusFilter({4});
    pb->SetKeyNo(int8_t(keyNo));
    // The key is built from the data already in the copy record, so the fields of index keyNo have
    // to hold their final values when the method is called.
    pb->ExtractToKeyBuffer();
    pb->Get(5);
    if (pb->status() == 4) {
        // The lookup worked on the same record buffer, so the source data are put in again before
        // the insert. Status 4 is then no longer in the filter, as it was expected for the lookup
        // alone.
        DatenUebernehmen(neu, rec);
        pb->SetStatusFilter({});
        pb->Insert();
        return true;
    }
    if (ersetzen) {
        // The record found keeps its ID, because others in the new client may name it already; the
        // remaining data come from rec. If the record found has ID 57 and rec carries 0, the
        // result has ID 57 with rec's values. This path needs a table with a four-byte field "ID".
        const TField* id = neu.GetTable()->GetFieldByName(QStringLiteral("ID"));
        int32_t behalten = 0;
        std::memcpy(&behalten, neu.GetDataPtr() + id->fOffset, sizeof(behalten));
        DatenUebernehmen(neu, rec);
        std::memcpy(neu.GetDataPtr() + id->fOffset, &behalten, sizeof(behalten));
        pb->Update();
    }
    return false;
}

bool TBuchungsjahrKopie::ExistiertInNeuemMandant(TRecord* rec)
{
    if (!rec)
        return false;
    // Looks up by key 0 alone, so the caller may pass a record with nothing but those key fields
    // filled. kopiereAnlagen does this with an initialised header that carries just the ID in
    // question.
    const std::unique_ptr<TBJKopieRecord> neu = KopieVon(rec, hd);
    TMkPB* pb = neu->GetPB();
    pb->SetStatusFilter({4});
    pb->SetKeyNo(0);
    pb->ExtractToKeyBuffer();
    pb->Get(5);
    return pb->status() == 0;
}

void TBuchungsjahrKopie::pruefeZielordner() const
{
    if (!dbMandant || fOrigPath.isEmpty())
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet!"));
    if (fNewPath.isEmpty() || !fNewMandant)
        throw Exception(QStringLiteral("Von-, Bis-Buchungsjahr und Mandant dürfen nicht leer sein!"));
    if (fVonBJID == 0 || fBisBJID == 0)
        throw Exception(QStringLiteral("Von-, Bis-Buchungsjahr und Mandant dürfen nicht leer sein!"));
    // A range of a single year passes, since its first day lies before its last.
    if (fVonDatum > fBisDatum)
        throw Exception(QStringLiteral("Von-Buchungsjahr muss vor dem Bis-Buchungsjahr sein!"));
    // A copy into or around a client folder would overwrite or later delete that client's data.
    if (Enthaelt(fOrigPath, fNewPath) || Enthaelt(fNewPath, fOrigPath))
        throw Exception(QStringLiteral("Der Ziel-Mandant darf nicht im Verzeichnis des Mandanten liegen und es nicht "
                                       "enthalten:\r\n%1")
                            .arg(fNewPath));
    DFibuKl::TMandant m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        // The target's own entry in the client list is skipped, as it would collide with itself.
        // An entry without a folder is skipped too, because MandantOrdner would resolve it to the
        // base folder, which may contain the target.
        if (m.fCode == fNewMandant->fCode || m.LOrdner().trimmed().isEmpty())
            continue;
        const QString anderer = MandantOrdner(m);
        if (Enthaelt(anderer, fNewPath) || Enthaelt(fNewPath, anderer))
            throw Exception(QStringLiteral("Das Verzeichnis %1 gehört zu Mandant %2!").arg(fNewPath).arg(m.fCode));
    }
    // The target must not exist, since Start removes the whole folder after an error. This test
    // makes sure that what is removed then was created by the copy.
    if (QFileInfo::exists(fNewPath))
        throw Exception(QStringLiteral("Mandantenverzeichnis existiert bereits!"));
}

void TBuchungsjahrKopie::jahreLesen()
{
    fBJIDs.clear();
    anzBuchungen = 0;
    // The range oldest first, whichever way the index of the end dates runs.
    std::vector<std::tuple<double, int32_t, int32_t>> jahre;
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (!(bj.LBis_Datum().DatePart() < fVonDatum.DatePart()) && !(fBisDatum.DatePart() < bj.LBis_Datum().DatePart()))
            jahre.emplace_back(bj.LBis_Datum().DatePart(), bj.fID, bj.fAnz_Buchungszeilen);
    // The tuples sort by end date first, so fBJIDs starts with the oldest year. Other methods rely
    // on this: index 0 is the year whose opening balances are set by hand, and later indexes get
    // automatic ones.
    std::sort(jahre.begin(), jahre.end());
    for (const auto& [ende, id, zeilen] : jahre) {
        fBJIDs.push_back(id);
        anzBuchungen += zeilen;
    }
    if (fBJIDs.empty())
        throw Exception(QStringLiteral("Im gewählten Bereich liegt kein Buchungsjahr!"));

    // The euro changeover and the budget from cost accounting, moved into the range.
    const auto jahrEnde = [](int32_t id) {
        // The end date stands in for the year ID here, because dates can be compared with the
        // range and moved into it. The result is the null date when the year cannot be read.
        // aufraeumen turns the date back into an ID in the new client.
        TBuchungsjahr j;
        return ZFTLiesID(j, id) ? j.LBis_Datum() : TDateTime(NullDateTime);
    };
    FOldEuroUmst = MandantDivEinstellung && MandantDivEinstellung->LEuroUmstellung();
    FOldEuroUmstDatum = FOldEuroUmst ? jahrEnde(MandantDivEinstellung->LEuroUmstBuchungsjahr_ID()) : TDateTime(NullDateTime);
    FOldTVBKore = MandantDivEinstellung && MandantDivEinstellung->LTVB_BudgetAusKoreKopieren();
    FOldTVBKoreDatum = FOldTVBKore ? jahrEnde(MandantDivEinstellung->LTVB_BudgetAusKoreKopierenBJ_ID()) : TDateTime(NullDateTime);
    const TDateTime erstesEnde(std::get<0>(jahre.front()));
    const TDateTime letztesEnde(std::get<0>(jahre.back()));
    // With years ending 31 December 2020 to 31 December 2022, a date in 2018 moves to 31 December
    // 2020 and one in 2021 stays. One at the end of 2024 switches the setting off, since its year
    // does not come along. A setting that is off or has no date is left as it is.
    for (auto [flag, datum] : {std::pair<bool*, TDateTime*> {&FOldEuroUmst, &FOldEuroUmstDatum}, {&FOldTVBKore, &FOldTVBKoreDatum}}) {
        if (!*flag || double(*datum) == NullDateTime)
            continue;
        if (*datum < erstesEnde)
            *datum = erstesEnde;
        if (letztesEnde < *datum) {
            *flag = false;
            *datum = TDateTime(NullDateTime);
        }
    }
}

void TBuchungsjahrKopie::tabellenKopieren()
{
    WaitIndicator().Init(0, fCopyList.size(), QStringLiteral("Stammdaten kopieren..."));
    int schritt = 0;
    for (const QString& name : fCopyList) {
        WaitIndicator().Info(++schritt, QStringLiteral("Stammdaten kopieren..."));
        // The new database is a clone of the source's: every table of the list has its place.
        if (!hd->GetTable(name))
            throw EInOutError(QStringLiteral("Die Tabelle %1 fehlt in der Datenbank des neuen Mandanten!").arg(name));
        // Name, info and owner have to be set before the record below is created, and the info
        // pointer is cleared because it belongs to the previous table of the loop.
        g_quelleInfo.name = name;
        g_quelleInfo.info = nullptr;
        // Every table of the client carries the owner name of its database.
        const QString owner = DatabaseOwnerName(DMandant::Unit());
        // The field is zeroed first so that no characters of an earlier, longer name remain; then
        // at most eight characters are written.
        std::fill(std::begin(g_quelleInfo.ownerName), std::end(g_quelleInfo.ownerName), u'\0');
        for (int i = 0; i < owner.size() && i < 8; ++i)
            g_quelleInfo.ownerName[i] = owner.at(i).unicode();
        TBJQuelleRecord quelle;
        TMkPB* pb = quelle.GetPB();
        pb->SetStatusFilter({4, 9});
        // The table is empty in the new client, so its records are inserted without a lookup. The
        // walk goes by steps through the records and needs no index, which suits tables of any
        // layout.
        for (pb->StepFirst(); pb->status() == 0; pb->StepNext())
            KopiereDatensatz(&quelle, -1);
    }
}

namespace {

// The account of a customer's or vendor's address, when that role exists.
bool KontoDerRolle(TBaseKonto& k, int32_t adresseID, bool kunde)
{
    // An address ID of 0 stands for no link, and accounts without the role carry 0 in that field,
    // so a search for 0 could return an unrelated account.
    if (adresseID == 0)
        return false;
    k.GetPB()->SetStatusFilter({4, 9});
    if (kunde)
        k.SetKeyRKunde(adresseID);
    else
        k.SetKeyRLieferant(adresseID);
    k.GetPB()->Get(9);
    // Get(9) may stop on the next higher key, so the address has to be compared. Asked for address
    // 40 where the next vendor account belongs to 43, the search succeeds but the result is false,
    // and k then holds the wrong account.
    return k.GetPB()->status() == 0 && (kunde ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID) == adresseID;
}

bool KontoLesen(TBaseKonto& k, int32_t id)
{
    if (id == 0)
        return false;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// The provider of the company record may be unset, and the result is then null. Callers test for
// this before they read a field.
TBaseFirma* Firma() { return DMandant::Dienste.firmenStamm ? DMandant::Dienste.firmenStamm() : nullptr; }

// Each record of T whose link feld names id, along its relation key setKey.
template <class T, class S, class V, class F>
void JeVerweis(int32_t id, S setKey, V feld, F f)
{
    // A link of 0 would match every record without the link. The callback gets the walking record
    // itself: it may change other fields in memory, but it must leave feld and the position alone,
    // because the loop goes on from them.
    if (id == 0)
        return;
    T r;
    r.GetPB()->SetStatusFilter({4, 9});
    (r.*setKey)(id);
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.*feld == id; r.GetPB()->Next())
        f(r);
}

} // namespace

void TBuchungsjahrKopie::KopierePersonenkontoID(int32_t kontoID)
{
    // fKonten spares a second read of accounts that were handled before. The set is a shortcut;
    // the lookup in KopierePersonenkonto is what keeps an account from being copied twice.
    if (kontoID == 0 || fKonten.contains(kontoID))
        return;
    TBaseKonto k;
    if (KontoLesen(k, kontoID))
        KopierePersonenkonto(&k);
}

void TBuchungsjahrKopie::KopierePersonenkonto(TBaseKonto* konto)
{
    // Ledger accounts are refused because datensaetzeKopieren inserts them without a lookup; one
    // copied here earlier would collide with that. Callers can therefore pass any account that a
    // record names.
    if (!konto || konto->LKontoart_Nr() == kaSachkonto)
        return;
    fKonten.insert(konto->fID);
    // This ends the recursion. Customer, vendor and address lead back to each other, and an
    // account found by key 1 is not followed again. It has to be inserted before its links are
    // followed, or two accounts that name each other would call this method without end.
    if (!KopiereDatensatz(konto, 1))
        return;
    const int32_t kontoID = konto->fID;
    {
        TBaseKontosuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKonto_ID(kontoID, 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == kontoID; s.GetPB()->Next())
            KopiereDatensatz(&s, -1);
    }
    // The vendor role decides when an account has a vendor address; otherwise the customer address
    // is used. With neither, adresse is 0 and no customer or vendor is read.
    const bool lieferant = konto->fLieferant_Adresse_ID != 0;
    const int32_t adresse = lieferant ? konto->fLieferant_Adresse_ID : konto->fKunde_Adresse_ID;
    const auto kontoDerAdresse = [this](int32_t adresseID, bool kunde) {
        TBaseKonto k;
        if (KontoDerRolle(k, adresseID, kunde))
            KopierePersonenkonto(&k);
    };
    if (lieferant) {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyAdresseID(adresse);
        l.GetPB()->Curr();
        if (l.GetPB()->status() == 0) {
            // Inserted without a lookup, because this line is reached once per account. The
            // customer account used for netting follows through the address link.
            KopiereDatensatz(&l, -1);
            kontoDerAdresse(l.fGegenverrKunde_ID, true);
        }
    } else if (adresse != 0) {
        TBaseKunde c;
        c.GetPB()->SetStatusFilter({4});
        c.SetKeyAdresseID(adresse);
        c.GetPB()->Curr();
        if (c.GetPB()->status() == 0) {
            KopiereDatensatz(&c, -1);
            for (const int32_t v : {c.fVertreter_1_ID, c.fVertreter_2_ID}) {
                TBaseVertreter vt;
                // Several customers may share a representative, so this one is looked up before it
                // is inserted.
                if (ZFTLiesID(vt, v))
                    KopiereDatensatz(&vt, 1);
            }
            for (const int32_t a : {c.fRechnung_Adresse_ID, c.fStatistik_Adresse_ID})
                if (a != 0 && a != adresse)
                    kontoDerAdresse(a, true);
            if (c.fLiefersch_Adresse_ID != 0 && c.fLiefersch_Adresse_ID != adresse) {
                // The delivery address can belong to a vendor, to a customer, to both or to
                // neither. Both accounts are tried, and the address itself is copied as well, for
                // the case that no account brings it.
                kontoDerAdresse(c.fLiefersch_Adresse_ID, false);
                kontoDerAdresse(c.fLiefersch_Adresse_ID, true);
                kopiereAdresse(c.fLiefersch_Adresse_ID);
            }
            // The netting link is stored on the vendor. From the customer's side the vendor has to
            // be found through the index over that link, and the check on the field rejects the
            // next higher customer.
            TBaseLieferant gegen;
            gegen.GetPB()->SetStatusFilter({4, 9});
            gegen.SetKeyRGegenverrechnung_Kunde(adresse);
            gegen.GetPB()->Get(9);
            if (gegen.GetPB()->status() == 0 && gegen.fGegenverrKunde_ID == adresse)
                kontoDerAdresse(gegen.fAdresse_ID, false);
        }
    }
    kopiereAdresse(adresse);
    for (size_t i = 0; i < fBJIDs.size(); ++i) {
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyNach_Jahr(fBJIDs[i], kontoID, 0);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0)
            continue;
        // Without movements the amounts would have no bookings behind them, so they are zeroed and
        // the record is kept for its other fields. Over three years the opening balance of index 0
        // is marked manual and those of index 1 and 2 automatic.
        if (!mitBewegungen) {
            for (TCurrencyField* f : {&s.fEB, &s.fEB_Euro, &s.fEB_Fremd, &s.fSoll_Umsatz, &s.fSoll_Umsatz_Euro, &s.fSoll_Umsatz_Fremd,
                                      &s.fHaben_Umsatz, &s.fHaben_Umsatz_Euro, &s.fHaben_Umsatz_Fremd})
                *f = Currency(0);
            s.fEB_Automatisch = i > 0;
        }
        KopiereDatensatz(&s, 2);
    }
    // Passing lieferant as the customer flag asks for the opposite role: for a vendor account the
    // customer account at the same address, for a customer account the vendor's. If that account
    // exists already, the call ends at its lookup.
    kontoDerAdresse(adresse, lieferant);
}

void TBuchungsjahrKopie::kopiereAdresse(int32_t adresseID)
{
    TBaseAdresse a;
    // An address found by key 4 is not followed again. This ends circles among delivery addresses,
    // and it allows the dependents below to be inserted without a lookup, because they are reached
    // once per address.
    if (!ZFTLiesID(a, adresseID) || !KopiereDatensatz(&a, 4))
        return;
    JeVerweis<TBaseAdresseBank>(adresseID, &TBaseAdresseBank::SetKeyRAdresse, &TBaseAdresseBank::fAdresse_ID,
                                [this](TBaseAdresseBank& ab) {
                                    KopiereDatensatz(&ab, -1);
                                    TBaseBank b;
                                    // Many addresses share a bank, and the bank table may have
                                    // come whole, so key 5 is checked first.
                                    if (ZFTLiesID(b, ab.fBank_ID))
                                        KopiereDatensatz(&b, 5);
                                });
    const auto einfuegen = [this](auto& r) { KopiereDatensatz(&r, -1); };
    JeVerweis<TBaseAnsprechpartner>(adresseID, &TBaseAnsprechpartner::SetKeyRAdresse, &TBaseAnsprechpartner::fAdresse_ID, einfuegen);
    JeVerweis<TBaseAdresseUIDNR>(adresseID, &TBaseAdresseUIDNR::SetKeyRAdresse, &TBaseAdresseUIDNR::fAdresse_ID, einfuegen);
    JeVerweis<TBaseInteressent>(adresseID, &TBaseInteressent::SetKeyRAdresse, &TBaseInteressent::fAdresse_ID, einfuegen);
    JeVerweis<TBaseNotiz>(adresseID, &TBaseNotiz::SetKeyRAdresse, &TBaseNotiz::fAdresse_ID, einfuegen);
    // The delivery addresses with the customer and vendor of their own address, and that
    // address itself, so that no delivery address names one the new client lacks.
    JeVerweis<TBaseLieferadresse>(adresseID, &TBaseLieferadresse::SetKeyRKundenadresse, &TBaseLieferadresse::fKunde_Adresse_ID,
                                  [this](TBaseLieferadresse& l) {
                                      KopiereDatensatz(&l, -1);
                                      for (const bool kunde : {true, false}) {
                                          TBaseKonto k;
                                          if (KontoDerRolle(k, l.fAdresse_ID, kunde))
                                              KopierePersonenkonto(&k);
                                      }
                                      kopiereAdresse(l.fAdresse_ID);
                                  });
    // The address holds no ID of its postal code; the record is found by nation, code and town. If
    // there is none, nothing is copied. Key 2 keeps a place shared by several addresses single.
    TBasePostleitzahl p;
    p.GetPB()->SetStatusFilter({4});
    p.SetKeyPostleitzahl(a.LNation_Code(), a.LPlz(), a.LOrt());
    p.GetPB()->Curr();
    if (p.GetPB()->status() == 0)
        KopiereDatensatz(&p, 2);
}

void TBuchungsjahrKopie::kopiereRatenplan(int32_t kopfID)
{
    JeVerweis<TBaseRatenkonfigurationOP>(kopfID, &TBaseRatenkonfigurationOP::SetKeyROP_Header, &TBaseRatenkonfigurationOP::fOPHeader_ID,
                                         [this](TBaseRatenkonfigurationOP& r) {
                                             // An instalment plan that exists already brought its
                                             // details with it, so these are inserted without a
                                             // lookup after a successful insert alone.
                                             if (!KopiereDatensatz(&r, 0))
                                                 return;
                                             JeVerweis<TBaseRatenkonfOPDetail>(r.fID, &TBaseRatenkonfOPDetail::SetKeyRRatenkonfigurationOP,
                                                                               &TBaseRatenkonfOPDetail::fRatenOP_ID,
                                                                               [this](TBaseRatenkonfOPDetail& d) { KopiereDatensatz(&d, -1); });
                                         });
}

void TBuchungsjahrKopie::opKopfBezug(int32_t projektID, int32_t kontoID)
{
    TBaseProjekt pr;
    if (ZFTLiesID(pr, projektID))
        KopiereDatensatz(&pr, 1);
    KopierePersonenkontoID(kontoID);
}

void TBuchungsjahrKopie::opKopfteile(int32_t kopfID, int32_t projektID, int32_t kontoID,
                                     const std::function<void(TBaseOPBewegung&)>& gebucht, bool ohneKontoBewegungen)
{
    // Shared by three callers that differ in how they treat posted movements and hand that in as
    // gebucht. Everything else below a header is decided here: project, account, movements not
    // posted, and payment details with their lines and runs. Every insert is checked, so a header
    // may pass through here more than once.
    opKopfBezug(projektID, kontoID);
    // A detail with its payment line, and that line's payment run, each once.
    const auto detail = [this](TBaseZahlungsZeileDetail& d) {
        // The chain stops at the first record that is present. A payment line that came earlier
        // brought its payment run at that time, so nothing is lost by returning.
        if (!KopiereDatensatz(&d, 0))
            return;
        TBaseZahlungsverkehrZeile z;
        if (!ZFTLiesID(z, d.fZahlungsZeile_ID) || !KopiereDatensatz(&z, 0))
            return;
        TBaseZahlungsverkehr v;
        if (ZFTLiesID(v, z.fZahlungsverkehr_ID))
            KopiereDatensatz(&v, 0);
    };
    const auto detailsDer = [&](int32_t bewegungID) {
        JeVerweis<TBaseZahlungsZeileDetail>(bewegungID, &TBaseZahlungsZeileDetail::SetKeyROP_Bewegung,
                                            &TBaseZahlungsZeileDetail::fOP_Bewegung_ID, detail);
    };
    const double von = fVonDatum.DatePart(), bis = fBisDatum.DatePart();
    TBaseOPBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyROP_Header(kopfID);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fOPHeader_ID == kopfID; m.GetPB()->Next()) {
        // ID and date are taken before the callback, which may change the record in memory.
        // Changes to m reach the new client through KopiereDatensatz and not the source, since no
        // update is called on it.
        const int32_t id = m.fID;
        const double datum = m.LBelegdatum().DatePart();
        // With a range from 1 January 2021, a posted movement of 15 November 2020 goes to the
        // callback and its payment details stay behind. A payment proposal of the same day is
        // copied below with its details.
        if (m.LZahlungsstatus_Nr() == zsGebucht) {
            gebucht(m);
            // The payment details of a posted movement come with the movements of the range.
            if (!(datum < von) && !(bis < datum))
                detailsDer(id);
            continue;
        }
        // One not posted (a payment proposal) up to the end of the range comes here.
        if (bis < datum)
            continue;
        // Set by kopiereNurOffenePosten, which copies no account movements; the two links would
        // otherwise name records that the new client does not have.
        if (ohneKontoBewegungen) {
            m.fKontoBew_ID = 0;
            m.fKontoBew2_ID = 0;
        }
        KopiereDatensatz(&m, 0);
        detailsDer(id);
    }
    JeVerweis<TBaseZahlungsZeileDetail>(kopfID, &TBaseZahlungsZeileDetail::SetKeyROP_Header, &TBaseZahlungsZeileDetail::fOP_Header_ID,
                                        [&](TBaseZahlungsZeileDetail& d) {
                                            // Details that name a movement or a discount movement
                                            // are left out here. This walk is for those that hang
                                            // on the header alone and that the walk over the
                                            // movements cannot reach.
                                            if (d.fOP_Bewegung_ID == 0 && d.fOP_Bew_Skonto_ID == 0)
                                                detail(d);
                                        });
}

void TBuchungsjahrKopie::kopiereBuchungen()
{
    WaitIndicator().Init(0, anzBuchungen, QStringLiteral("Starte Export Buchungen..."));
    // The vendor account that the company record names comes along even if no movement in the
    // range uses it.
    if (TBaseFirma* f = Firma()) {
        TBaseKonto k;
        if (KontoDerRolle(k, f->fGKKLieferant_ID, false))
            KopierePersonenkonto(&k);
    }
    fKoepfe.clear();
    // Counts the copied headers for each external ID. kopiereBelege uses the keys to choose the
    // documents and the numbers as their new reference counts.
    QHash<QString, int> belege;
    const bool archiv = MandantDivEinstellung2 && MandantDivEinstellung2->LBelegarchivLITEAktivieren();
    QSet<int32_t> opKoepfe;
    const auto opKopf = [&](int32_t id) {
        if (opKoepfe.contains(id))
            return;
        // Noted before the header is read, so the parts of an item are walked once even if many
        // movements lead to it.
        opKoepfe.insert(id);
        TBaseOPHeader oh;
        if (!ZFTLiesID(oh, id))
            return;
        KopiereDatensatz(&oh, 8);
        // Its posted movements without account movement up to the end of the range.
        opKopfteile(id, oh.fProjekt_ID, oh.fKonto_ID, [this](TBaseOPBewegung& m) {
            // A posted movement that names an account movement is left to the walk over the
            // account movements below, which inserts it without a lookup. Copied here as well, it
            // would collide there.
            if (m.fKontoBew_ID == 0 && !(fBisDatum.DatePart() < m.LBelegdatum().DatePart()))
                KopiereDatensatz(&m, 0);
        });
        kopiereRatenplan(id);
    };
    int koepfe = 0;
    for (const TJournalart art : {jaFibu, jaKore}) {
        TBaseJournalHeader h;
        TMkPB* pb = h.GetPB();
        pb->SetStatusFilter({4, 9});
        // The index runs by journal kind and document date. The walk starts at the first header of
        // the kind on or after the first day and ends at another kind or past the last day, so
        // headers outside the range are not read one by one.
        h.SetKeyJournalartBelegdatum(art, fVonDatum);
        for (pb->Get(9); pb->status() == 0 && h.LJournalart_Nr() == art && !(fBisDatum.DatePart() < h.LBelegdatum().DatePart());
             pb->Next()) {
            // the cost-accounting headers refresh it every 50
            if (++koepfe % (art == jaKore ? 50 : 200) == 0)
                WaitIndicator().Info(koepfe, anzBuchungen ? QStringLiteral("Buchungen (%1)...").arg(anzBuchungen)
                                                          : QStringLiteral("Buchungen..."));
            const int32_t id = h.fID;
            KopiereDatensatz(&h, -1);
            // kopiereKoreAndererPerioden later compares with this set to find the cost movements
            // whose header did not come along.
            fKoepfe.insert(id);
            if (archiv && art == jaFibu && !h.LExterneUID().trimmed().isEmpty())
                ++belege[h.LExterneUID().trimmed()];
            TBaseVerwendungszweck vz;
            if (ZFTLiesID(vz, h.fVerwendungszweck_ID))
                KopiereDatensatz(&vz, 0);
            // A cost-accounting header has no journal lines or account movements to follow here;
            // its cost movements hang directly on it. Those of the other kind are read further
            // below for each account movement.
            if (art == jaKore) {
                TBaseKoreBewegung ko;
                ko.GetPB()->SetStatusFilter({4, 9});
                ko.SetKeyJouHeadIDKontoBewIDID(id, 0, 0);
                for (ko.GetPB()->Get(9); ko.GetPB()->status() == 0 && ko.fJouHead_ID == id; ko.GetPB()->Next())
                    KopiereDatensatz(&ko, -1);
                continue;
            }
            TBaseJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyJouHeadIDinSplittNummerID(id, 0, 0);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == id; z.GetPB()->Next())
                KopiereDatensatz(&z, -1);
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRJournal_Header(id);
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == id; kb.GetPB()->Next()) {
                // The account movement is the hub of a posting: it leads to the accounts, to the
                // movements of open items and to the cost movements. Unlike in
                // kopiereOffenePosten, the open-item movements keep their link, because the
                // account movement comes with them.
                KopiereDatensatz(&kb, -1);
                KopierePersonenkontoID(kb.fKonto_ID);
                KopierePersonenkontoID(kb.fVormerk_Konto_ID);
                TBaseOPBewegung ob;
                ob.GetPB()->SetStatusFilter({4, 9});
                ob.SetKeyRKonto_Bewegung(kb.fID);
                for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kb.fID; ob.GetPB()->Next()) {
                    KopiereDatensatz(&ob, -1);
                    opKopf(ob.fOPHeader_ID);
                }
                TBaseKoreBewegung ko;
                ko.GetPB()->SetStatusFilter({4, 9});
                ko.SetKeyKontoBewIDID(kb.fID, 0);
                for (ko.GetPB()->Get(9); ko.GetPB()->status() == 0 && ko.fKontoBew_ID == kb.fID; ko.GetPB()->Next())
                    KopiereDatensatz(&ko, -1);
            }
        }
    }
    // Comes last because the reference counts are complete only when all headers have been walked.
    kopiereBelege(belege);
}

void TBuchungsjahrKopie::kopiereBelege(const QHash<QString, int>& belege)
{
    if (belege.isEmpty())
        return;
    std::vector<int32_t> ids;
    {
        TBaseVOZera v;
        v.GetPB()->SetStatusFilter({4, 9});
        for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next())
            if (belege.contains(v.LExterneUID().trimmed()))
                ids.push_back(v.fID);
    }
    for (const int32_t id : ids) {
        TBaseVOZera v;
        if (!ZFTLiesID(v, id))
            continue;
        // The count is set to the headers that were copied, not to those of the source. If three
        // headers share a document and two lie in the range, the copy carries 2.
        v.fRefCount = belege.value(v.LExterneUID().trimmed());
        KopiereDatensatz(&v, -1);
        // The file at the same place below the new folder; a name that leaves the client's
        // folder is not followed.
        const QString name = QDir::cleanPath(v.LFileName().trimmed().replace(u'\\', u'/'));
        // The test works on the cleaned path, where climbing segments have moved to the front:
        // "a/../../b" has become "../b" and is refused. Absolute paths, empty names and names with
        // a colon are refused as well.
        const bool innen = !name.isEmpty() && QDir::isRelativePath(name) && name != QLatin1String("..")
                           && !name.startsWith(QLatin1String("../")) && !name.contains(u':');
        const QString ziel = fNewPath + name;
        bool kopiert = innen && QDir().mkpath(QFileInfo(ziel).absolutePath());
        if (kopiert) {
            // QFile::copy does not overwrite, so a file that is there already, for instance
            // because two records name the same one, has to go first.
            QFile::remove(ziel);
            kopiert = QFile::copy(fOrigPath + name, ziel);
        }
        // A file that cannot be copied does not stop the run. Its record is in the new client by
        // then, and the name is kept in a list.
        if (!kopiert)
            fNichtKopierteDateien << v.LFileName().trimmed();
    }
}

void TBuchungsjahrKopie::kopiereKoreAndererPerioden()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Starte Export Kore-Buchungen(2) ..."));
    // A set, because one header can have many cost movements in the range and is to be copied
    // once. It needs fKoepfe, so this method has to run after kopiereBuchungen.
    QSet<int32_t> koepfe;
    {
        TBaseKoreBewegung ko;
        ko.GetPB()->SetStatusFilter({4, 9});
        for (ko.GetPB()->First(); ko.GetPB()->status() == 0; ko.GetPB()->Next()) {
            const double datum = ko.LDatum().DatePart();
            if (ko.fJouHead_ID != 0 && !fKoepfe.contains(ko.fJouHead_ID) && !(datum < fVonDatum.DatePart())
                && !(fBisDatum.DatePart() < datum))
                koepfe.insert(ko.fJouHead_ID);
        }
    }
    for (const int32_t id : koepfe) {
        TBaseJournalHeader h;
        if (!ZFTLiesID(h, id))
            continue;
        // Headers that lie in the range themselves are left out; the remaining ones are dated
        // before or after it.
        const double datum = h.LBelegdatum().DatePart();
        if (!(datum < fVonDatum.DatePart()) && !(fBisDatum.DatePart() < datum))
            continue;
        // Dated into the range, on its first or last day, as a cost-accounting header.
        const bool davor = datum < fVonDatum.DatePart();
        // Example for a range from 1 January 2021: a header of 20 December 2020 with a cost
        // movement on 5 January arrives dated 1 January 2021, in the first year of the range. One
        // dated after the range gets the last day and the last year.
        h.SJournalart_Nr(jaKore);
        h.SBelegdatum(davor ? TDateTime(fVonDatum.DatePart()) : TDateTime(fBisDatum.DatePart()));
        h.fBuchungsjahr_ID = davor ? fVonBJID : fBisBJID;
        KopiereDatensatz(&h, -1);
        TBaseKoreBewegung ko;
        ko.GetPB()->SetStatusFilter({4, 9});
        ko.SetKeyJouHeadIDKontoBewIDID(id, 0, 0);
        for (ko.GetPB()->Get(9); ko.GetPB()->status() == 0 && ko.fJouHead_ID == id; ko.GetPB()->Next()) {
            // The account movement of the original posting is not copied here, so the link is
            // cleared. The walk takes all cost movements of the header, including those dated
            // outside the range, so that the header stays complete.
            ko.fKontoBew_ID = 0;
            KopiereDatensatz(&ko, -1);
        }
    }
}

void TBuchungsjahrKopie::kopiereOffenePosten()
{
    // The process-wide key date of open sums is given back however the copy ends.
    const TDateTime stichtagVorher = OPListeDatum;
    const auto zurueck = qScopeGuard([stichtagVorher] { OPListeDatum = stichtagVorher; });
    // An item is open when at least one of the three amounts is not zero, so a remainder in the
    // foreign currency alone is enough. No result from the calculation counts as not open.
    const auto offenAm = [](TOPHeader& h, TDateTime datum) {
        const TbetragRec* o = h.CalcSummeOffenAm(datum);
        return o && (o->InternBetragPri() != Currency(0) || o->InternBetragEuro() != Currency(0) || o->InternBetragF() != Currency(0));
    };
    // The rebooking links between posted movements, both ways, and the headers they join.
    QMultiHash<int32_t, int32_t> partnerBewegungen, partnerKoepfe;
    {
        // One walk over all movements gives the header of each movement and the links between
        // them. The links are resolved afterwards, because a partner may stand later in the table
        // than the movement that names it.
        QHash<int32_t, int32_t> kopfDer;
        std::vector<std::pair<int32_t, int32_t>> links;
        TBaseOPBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            kopfDer.insert(m.fID, m.fOPHeader_ID);
            if (m.LZahlungsstatus_Nr() == zsGebucht && m.fUmbuchungs_OPBew_ID != 0)
                links.emplace_back(m.fID, m.fUmbuchungs_OPBew_ID);
        }
        for (const auto& [bewegung, partner] : links) {
            if (!kopfDer.contains(partner))
                continue;
            // Stored in both directions, since it may be just one of the two movements that names
            // the other. A link to a movement that does not exist was skipped above.
            partnerBewegungen.insert(bewegung, partner);
            partnerBewegungen.insert(partner, bewegung);
            partnerKoepfe.insert(kopfDer.value(bewegung), kopfDer.value(partner));
            partnerKoepfe.insert(kopfDer.value(partner), kopfDer.value(bewegung));
        }
    }
    // A partner's header, project and movement, the movement without its account movement.
    const auto partnerKopieren = [this](int32_t partnerID) {
        TBaseOPBewegung p;
        if (!ZFTLiesID(p, partnerID))
            return;
        TBaseOPHeader ph;
        if (ZFTLiesID(ph, p.fOPHeader_ID)) {
            KopiereDatensatz(&ph, 8);
            opKopfBezug(ph.fProjekt_ID, ph.fKonto_ID);
        }
        // The account movement may lie outside the range. If the partner came earlier with its
        // account movement, key 0 finds it and the version with the link stays, which is why
        // kopiereBuchungen has to run first.
        p.fKontoBew_ID = 0;
        KopiereDatensatz(&p, 0);
    };
    const auto kopieren = [&](TOPHeader& h) {
        const int32_t id = h.fID;
        KopiereDatensatz(&h, 8);
        // Posted movements before the range or linked by rebooking, without the account
        // movements that stay behind.
        opKopfteile(id, h.fProjekt_ID, h.fKonto_ID, [&](TBaseOPBewegung& m) {
            const double datum = m.LBelegdatum().DatePart();
            const bool ohneBewegung = m.fKontoBew_ID == 0 && !(fBisDatum.DatePart() < datum);
            const bool umgebucht = partnerBewegungen.contains(m.fID);
            // For a range from 1 January 2021, a movement of 15 December 2020 goes on. One of 3
            // February 2021 with an account movement and without a rebooking link ends here,
            // because kopiereBuchungen has brought it. A rebooked movement goes on whatever its
            // date.
            if (!(datum < fVonDatum.DatePart()) && !ohneBewegung && !umgebucht)
                return;
            for (const int32_t partner : partnerBewegungen.values(m.fID))
                partnerKopieren(partner);
            // This takes effect for movements that are not yet in the new client; those present
            // are found by key 0 and keep their account link.
            m.fKontoBew_ID = 0;
            KopiereDatensatz(&m, 0);
        });
        kopiereRatenplan(id);
    };
    const auto durchlauf = [&](TDateTime stichtag, const QString& text, bool mitUmbuchungen) {
        // The process-wide key date is set before any sum is calculated, along with the date that
        // is passed to the calculation.
        OPListeDatum = stichtag;
        std::vector<int32_t> koepfe;
        {
            TBaseOPHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
                koepfe.push_back(h.fID);
        }
        WaitIndicator().Init(0, int64_t(koepfe.size()), text);
        // Choice and copying are separate passes: rebookings can draw in headers that stand
        // earlier in the table, so the set has to be complete before the first one is copied.
        QSet<int32_t> qualifiziert;
        int64_t n = 0;
        for (const int32_t id : koepfe) {
            WaitIndicator().InfoLazy(text, ++n);
            TOPHeader h;
            if (ZFTLiesID(h, id) && offenAm(h, stichtag))
                qualifiziert.insert(id);
        }
        // A header joined by rebookings to one that qualifies qualifies too, along the chain.
        if (mitUmbuchungen) {
            // Works through the headers still to be followed. If A is open, A was rebooked with B
            // and B with C, then B and C join. A header enters the list when it is new to the set,
            // so circular rebookings come to an end.
            std::vector<int32_t> offen(qualifiziert.begin(), qualifiziert.end());
            while (!offen.empty()) {
                const int32_t id = offen.back();
                offen.pop_back();
                for (const int32_t p : partnerKoepfe.values(id))
                    if (!qualifiziert.contains(p)) {
                        qualifiziert.insert(p);
                        offen.push_back(p);
                    }
            }
        }
        for (const int32_t id : koepfe) {
            TOPHeader h;
            if (qualifiziert.contains(id) && ZFTLiesID(h, id))
                kopieren(h);
        }
    };
    // The first pass takes what was open on the day before the range, for a start on 1 January
    // 2021 on 31 December 2020. These items are carried into the range although their bookings lie
    // before it.
    durchlauf(TDateTime(fVonDatum.DatePart() - 1), QStringLiteral("Offenen OP..."), true);
    if (TBaseFirma* f = Firma()) {
        TBaseKonto k;
        if (KontoDerRolle(k, f->fGKKLieferant_ID, false))
            KopierePersonenkonto(&k);
    }
    // The second pass takes what is open on the last day, without following rebookings. Items that
    // the first pass or the bookings brought already are found by key 8.
    durchlauf(TDateTime(fBisDatum.DatePart()), QStringLiteral("Offenen OP (2)..."), false);
}

void TBuchungsjahrKopie::kopiereNurOffenePosten()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Offene OP's kopieren..."));
    // Chosen by the paid flag of the header and not by a sum on a key date, so the dates of the
    // range do not limit which headers are taken.
    std::vector<int32_t> offen;
    {
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (!h.fBezahlt)
                offen.push_back(h.fID);
    }
    // A header with its posted movements, then the headers its movements were rebooked with.
    std::function<void(int32_t)> kopf = [&](int32_t id) {
        TBaseOPHeader h;
        // A header that is present is not walked again. This stops the recursion when two items
        // were rebooked with each other, and it allows the posted movements to be inserted without
        // a lookup.
        if (!ZFTLiesID(h, id) || !KopiereDatensatz(&h, 8))
            return;
        std::vector<int32_t> partner;
        opKopfteile(id, h.fProjekt_ID, h.fKonto_ID, [&](TBaseOPBewegung& m) {
            // The account movements stay behind.
            m.fKontoBew_ID = 0;
            m.fKontoBew2_ID = 0;
            KopiereDatensatz(&m, -1);
            TBaseOPBewegung p;
            if (ZFTLiesID(p, m.fUmbuchungs_OPBew_ID))
                partner.push_back(p.fOPHeader_ID);
        }, true);
        // The partners are followed after the walk over this header's movements has ended, each
        // with its own movements and links.
        for (const int32_t p : partner)
            kopf(p);
        kopiereRatenplan(id);
    };
    for (const int32_t id : offen)
        kopf(id);

    // The balance of the last year on each personal account, as the opening balance of every year.
    WaitIndicator().Init(-1, -1, QStringLiteral("OP Saldo als EB eintragen..."));
    // The IDs are collected first, and each balance is then read again by its ID. The choice
    // covers the last year of the range alone.
    std::vector<int32_t> salden;
    {
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Jahr(fBisBJID, 0, 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fBuchungsjahr_ID == fBisBJID; s.GetPB()->Next())
            salden.push_back(s.fID);
    }
    for (const int32_t id : salden) {
        TBaseSaldoJahr s;
        TBaseKonto k;
        if (!ZFTLiesID(s, id) || !KontoLesen(k, s.fKonto_ID) || k.LKontoart_Nr() == kaSachkonto)
            continue;
        // Opening balance plus debits less credits gives the closing balance, separately for the
        // three currencies: 100 + 50 - 30 = 120. These 120 become the opening balance, and the
        // turnover is zeroed below because no bookings come with it.
        const Currency c = Currency(s.fEB) + Currency(s.fSoll_Umsatz) - Currency(s.fHaben_Umsatz);
        const Currency cEuro = Currency(s.fEB_Euro) + Currency(s.fSoll_Umsatz_Euro) - Currency(s.fHaben_Umsatz_Euro);
        const Currency cFremd = Currency(s.fEB_Fremd) + Currency(s.fSoll_Umsatz_Fremd) - Currency(s.fHaben_Umsatz_Fremd);
        if (Null(c, cEuro, cFremd))
            continue;
        s.fEB = c;
        s.fEB_Euro = cEuro;
        s.fEB_Fremd = cFremd;
        for (TCurrencyField* f : {&s.fSoll_Umsatz, &s.fSoll_Umsatz_Euro, &s.fSoll_Umsatz_Fremd, &s.fHaben_Umsatz, &s.fHaben_Umsatz_Euro,
                                  &s.fHaben_Umsatz_Fremd})
            *f = Currency(0);
        for (size_t i = 0; i < fBJIDs.size(); ++i) {
            s.fBuchungsjahr_ID = fBJIDs[i];
            s.fEB_Automatisch = i > 0;
            // One source balance serves every year: the other years' balances get IDs of their own.
            s.fID = fBJIDs[i] == fBisBJID ? id : 0;
            // Replaces a balance that is there, because KopierePersonenkonto may have inserted one
            // with zero amounts for the same account and year. The ID of that record is kept, and
            // the ID set above counts for new records alone.
            KopiereDatensatz(&s, 1, true);
        }
    }
}

void TBuchungsjahrKopie::kopiereSalden()
{
    TBaseFirma* firma = Firma();
    for (size_t i = 0; i < fBJIDs.size(); ++i) {
        WaitIndicator().Info(-1, QStringLiteral("EB's"));
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Jahr(fBJIDs[i], 0, 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fBuchungsjahr_ID == fBJIDs[i]; s.GetPB()->Next()) {
            // In the first year an opening balance has no earlier year in the new client from
            // which it could be carried forward, so it is marked as entered by hand. The company's
            // opening-balance account is excepted.
            if (i == 0 && !(firma && s.fKonto_ID == firma->fEB_Konto_ID))
                s.fEB_Automatisch = false;
            // Balances without any amount are left out, except where the record names an account
            // in fSach_EBKonto_ID, which would be lost with it.
            if (Null(s.fEB, s.fEB_Euro, s.fEB_Fremd) && Null(s.fSoll_Umsatz, s.fSoll_Umsatz_Euro, s.fSoll_Umsatz_Fremd)
                && Null(s.fHaben_Umsatz, s.fHaben_Umsatz_Euro, s.fHaben_Umsatz_Fremd) && s.fSach_EBKonto_ID == 0)
                continue;
            // The account comes first. Copying it may bring this very balance along, so the next
            // line looks it up by key 2 before it inserts.
            KopierePersonenkontoID(s.fKonto_ID);
            KopiereDatensatz(&s, 2);
        }
        WaitIndicator().Info(-1, QStringLiteral("Budget/Monatssaldo"));
        TBuchungsjahr bj;
        if (!ZFTLiesID(bj, fBJIDs[i]))
            continue;
        // Year and month become one number that sorts by time. A fiscal year from July 2021 to
        // June 2022 gives 202107 to 202206, and December 202112 lies below January 202201. The
        // division and the remainder by 100 give the parts back for the key.
        const int von = bj.LVon_Datum().ToDate().year() * 100 + bj.LVon_Datum().ToDate().month();
        const int bis = bj.LBis_Datum().ToDate().year() * 100 + bj.LBis_Datum().ToDate().month();
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyNach_Datum(int16_t(von / 100), int16_t(von % 100), 0, 0);
        // The lower bound comes from the start of the walk and the upper one from the comparison,
        // which relies on the index running by year and month first.
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJahr * 100 + m.fMonat <= bis; m.GetPB()->Next()) {
            if (Null(m.fSoll_Umsatz, m.fSoll_Umsatz_Euro, m.fSoll_Umsatz_Fremd)
                && Null(m.fHaben_Umsatz, m.fHaben_Umsatz_Euro, m.fHaben_Umsatz_Fremd) && Null(m.fBudget_1, m.fBudget_2, Currency(0)))
                continue;
            KopiereDatensatz(&m, -1);
            KopierePersonenkontoID(m.fKonto_ID);
        }
    }
}

void TBuchungsjahrKopie::kopiereKoreSaldenUndUVA()
{
    // The same year and month number as in kopiereSalden, taken over the whole range. The period
    // of the second table is compared in this form too, after a full walk and with both ends
    // included.
    const int von = fVonDatum.ToDate().year() * 100 + fVonDatum.ToDate().month();
    const int bis = fBisDatum.ToDate().year() * 100 + fBisDatum.ToDate().month();
    TBaseKoreSaldoMonat k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyMonat_Koart(int16_t(von / 100), int16_t(von % 100), 0, 0, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJahr * 100 + k.fMonat <= bis; k.GetPB()->Next())
        KopiereDatensatz(&k, -1);
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
        if (u.fMwst_Periode >= von && u.fMwst_Periode <= bis)
            KopiereDatensatz(&u, -1);
}

void TBuchungsjahrKopie::kopiereRechnungen()
{
    const QString text = anzBuchungen ? QStringLiteral("Rechnungen (%1)...").arg(anzBuchungen) : QStringLiteral("Rechnungen...");
    WaitIndicator().Init(-1, -1, QStringLiteral("Starte Export Rechnungen..."));
    // The range of each invoice kind and account kind along the index, not the whole table.
    std::vector<int32_t> koepfe;
    // The index starts with account kind, invoice kind and date, so each of the 18 pairs forms one
    // run that starts at the first day and stops past the last. A new value of either enumeration
    // has to be added here, or its invoices stay behind.
    for (const TKontoart kontoart : {kaKundenkonto, kaLieferantenkonto, kaSachkonto})
        for (const TFakturierungArt art : {faRechnung, faVorlage, faAngebot, faLieferschein, faAuftrag, faKeine}) {
            TBaseEAOPHeader h;
            TMkPB* pb = h.GetPB();
            pb->SetStatusFilter({4, 9});
            h.SetKeyAlle_Kontoart_Datum(kontoart, art, fVonDatum, QString(), 0);
            for (pb->Get(9); pb->status() == 0 && h.LKontoart_Nr() == kontoart && h.LArt_Nr() == art
                             && !(fBisDatum.DatePart() < h.LDatum().DatePart());
                 pb->Next())
                koepfe.push_back(h.fID);
        }
    int n = 0;
    for (const int32_t id : koepfe) {
        if (++n % 200 == 0)
            WaitIndicator().Info(-1, text);
        TBaseEAOPHeader h;
        if (!ZFTLiesID(h, id))
            continue;
        KopiereDatensatz(&h, -1);
        KopierePersonenkontoID(h.fKonto_ID);
        TBaseEAOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyREAOPHeader(id);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fEAOPHeader_ID == id; b.GetPB()->Next()) {
            KopiereDatensatz(&b, -1);
            KopierePersonenkontoID(b.fHauptkonto_ID);
            // The additional texts hang on the line and not on the header, and are read in the
            // order of their segments.
            TBaseEAOPBewZusatztext t;
            t.GetPB()->SetStatusFilter({4, 9});
            t.SetKeyEAOPBewegungIDSegment(b.fID, 0);
            for (t.GetPB()->Get(9); t.GetPB()->status() == 0 && t.fEAOPBewegung_ID == b.fID; t.GetPB()->Next())
                KopiereDatensatz(&t, -1);
        }
    }
}

void TBuchungsjahrKopie::kopiereKontoauszuege()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Kontoauszüge..."));
    std::vector<int32_t> umsaetze;
    {
        TBaseZahlungseingang z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            // A statement entry comes along when it is a template, when it has no posting date and
            // is thus still to be dealt with, or when it was posted within the range.
            const double gebucht = z.LBuchDatum().DatePart();
            if (z.fIstVorlage || gebucht == 0.0 || (!(gebucht < fVonDatum.DatePart()) && !(fBisDatum.DatePart() < gebucht)))
                umsaetze.push_back(z.fID);
        }
    }
    // An assignment with its account, then the assignments below it.
    std::function<void(TBaseZahlungseingangOP&)> zuordnung = [&](TBaseZahlungseingangOP& o) {
        KopierePersonenkontoID(o.fKonto_ID);
        // An assignment can be reached from its statement entry and from the assignment above it.
        // The lookup lets it through once, and what lies below it is followed that one time.
        if (!KopiereDatensatz(&o, 0))
            return;
        TBaseZahlungseingangOP unter;
        unter.GetPB()->SetStatusFilter({4, 9});
        unter.SetKeyRZahlungseingangOP(o.fID);
        for (unter.GetPB()->Get(9); unter.GetPB()->status() == 0 && unter.fZahlungseingangOP_ID == o.fID; unter.GetPB()->Next())
            zuordnung(unter);
    };
    for (const int32_t id : umsaetze) {
        TBaseZahlungseingang z;
        if (!ZFTLiesID(z, id))
            continue;
        KopierePersonenkontoID(z.fKonto_ID);
        KopiereDatensatz(&z, -1);
        TBaseZahlungseingangOP o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyZahlungseingangIDSortierungID(id, 0, 0);
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fZahlungseingang_ID == id; o.GetPB()->Next())
            zuordnung(o);
    }
}

namespace {

// The IDs of a table's records by a link field, read in one walk.
template <class T, class F>
QMultiHash<int32_t, int32_t> NachVerweis(F verweis)
{
    // Groups the records by link so that later steps need no walk of their own. The function is
    // called once for each record, and kopiereAnlagen uses this to fill a second structure in the
    // same pass.
    QMultiHash<int32_t, int32_t> r;
    T rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
        r.insert(verweis(rec), rec.fID);
    return r;
}

} // namespace

void TBuchungsjahrKopie::kopiereAnlagen()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Afa kopieren ..."));
    const auto imBereich = [this](TDateTime d) {
        return !(d.DatePart() < fVonDatum.DatePart()) && !(fBisDatum.DatePart() < d.DatePart());
    };
    if (mitBewegungen) {
        TBaseAfaBuchung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (imBereich(a.LBelegdatum()))
                KopiereDatensatz(&a, -1);
    }
    // Category link -> asset and category; which asset has a movement in which category and year.
    QHash<int32_t, std::pair<int32_t, int32_t>> links;
    {
        // Has to be complete before the movements are read, because the function below looks up
        // the asset and category of each movement here.
        TBaseAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            links.insert(k.fID, {k.fAnlagegut_ID, k.fAFA_Kategorie_ID});
    }
    std::set<std::tuple<int32_t, int32_t, int32_t>> bewegt;
    const QMultiHash<int32_t, int32_t> bewegungen = NachVerweis<TBaseAnlagegutBeweg>([&](TBaseAnlagegutBeweg& b) {
        const auto l = links.value(b.fAnlagegut_Kateg_ID);
        // Holds asset, category and year for each movement. The loop further down asks this set
        // whether a main asset or a predecessor travels in the same category and year.
        bewegt.insert({l.first, l.second, b.fBuchungsjahr_ID});
        return b.fBuchungsjahr_ID;
    });
    const auto hauptOderSelbst = [](int32_t anlage) {
        TBaseAnlagegut g;
        return ZFTLiesID(g, anlage) && g.fHauptanlagegut_ID != 0 ? g.fHauptanlagegut_ID : anlage;
    };
    const auto kst = NachVerweis<TBaseAnlagegutKst>([](TBaseAnlagegutKst& r) { return r.fAnlagegut_ID; });
    // The grants, partial write-downs and hidden reserves of each category link, read once.
    const auto subventionen = NachVerweis<TBaseSubvention>([](TBaseSubvention& r) { return r.fAnlagegut_Kateg_ID; });
    const auto teilwerte = NachVerweis<TBaseTeilwertAbgang>([](TBaseTeilwertAbgang& r) { return r.fAnlagegut_Kateg_ID; });
    const auto ruecklagen = NachVerweis<TBaseStilleRuecklage>([](TBaseStilleRuecklage& r) { return r.fAnlagegut_Kateg_ID; });
    // Inserts without a lookup, which is allowed because the loop gets past its check on the
    // category link once for each link.
    const auto kopiereZu = [this](auto& rec, const QList<int32_t>& ids, auto passt) {
        for (const int32_t id : ids)
            if (ZFTLiesID(rec, id) && passt(rec))
                KopiereDatensatz(&rec, -1);
    };
    for (const int32_t bj : fBJIDs) {
        for (const int32_t bewID : bewegungen.values(bj)) {
            TBaseAnlagegutBeweg b;
            TBaseAnlagegutKateg k;
            TBaseAnlagegut g;
            if (!ZFTLiesID(b, bewID) || !ZFTLiesID(k, b.fAnlagegut_Kateg_ID) || !ZFTLiesID(g, k.fAnlagegut_ID))
                continue;
            const int32_t kategorie = k.fAFA_Kategorie_ID;
            // An asset that belongs to a main asset is taken when the main asset has a movement in
            // the same category and year; otherwise the movement, link and asset are passed over
            // for this year.
            if (g.fHauptanlagegut_ID != 0 && !bewegt.contains({g.fHauptanlagegut_ID, kategorie, bj}))
                continue;
            KopiereDatensatz(&b, -1);
            // A link that is present was handled with an earlier movement. With movements in 2021
            // and 2022, the first year brings the movement, link, asset and attachments, and the
            // second adds just its movement.
            if (!KopiereDatensatz(&k, 0))
                continue;
            // A predecessor that does not travel in this category and year is no predecessor there.
            if (g.fVorgaenger_ID != 0 && !bewegt.contains({g.fVorgaenger_ID, kategorie, bj})
                && !bewegt.contains({hauptOderSelbst(g.fVorgaenger_ID), kategorie, bj}))
                g.fVorgaenger_ID = 0;
            // An empty header with the ID alone serves as a probe in the new client. The postings
            // have to be copied by then, which is why datensaetzeKopieren calls this method after
            // them. Without movements the probe finds nothing and the link is cleared.
            TBaseJournalHeader h;
            h.Init();
            h.fID = g.fJouHead_ID;
            if (g.fJouHead_ID != 0 && !ExistiertInNeuemMandant(&h))
                g.fJouHead_ID = 0;
            TBaseKontoBewegung kb;
            kb.Init();
            kb.fID = g.fKontoBew_ID;
            if (g.fKontoBew_ID != 0 && !ExistiertInNeuemMandant(&kb))
                g.fKontoBew_ID = 0;
            // An asset with several categories comes once, with its cost centre shares. These
            // depend on cost accounting being copied, since the cost centres themselves are left
            // out without it.
            if (KopiereDatensatz(&g, 0) && mitKostenrechnung)
                for (const int32_t id : kst.values(g.fID)) {
                    TBaseAnlagegutKst r;
                    if (ZFTLiesID(r, id))
                        KopiereDatensatz(&r, -1);
                }
            const int32_t link = k.fID;
            TBaseSubvention sv;
            kopiereZu(sv, subventionen.values(link), [this](TBaseSubvention& r) { return r.LDatum().DatePart() < fBisDatum.DatePart(); });
            TBaseTeilwertAbgang tw;
            kopiereZu(tw, teilwerte.values(link), [this](TBaseTeilwertAbgang& r) {
                return fVonDatum.DatePart() < r.LDatum().DatePart() && r.LDatum().DatePart() < fBisDatum.DatePart();
            });
            TBaseStilleRuecklage sr;
            kopiereZu(sr, ruecklagen.values(link), [](TBaseStilleRuecklage&) { return true; });
        }
    }
}

void TBuchungsjahrKopie::datensaetzeKopieren()
{
    // Without cost accounting the list leaves the document types out. They are copied here with
    // their four cost links cleared, because the records those links name do not come along.
    if (!mitKostenrechnung) {
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4, 9});
        for (art.GetPB()->First(); art.GetPB()->status() == 0; art.GetPB()->Next()) {
            art.fBIL_Kostenstelle_ID = 0;
            art.fBIL_Kostentraeger_ID = 0;
            art.fBIL_Profitcenter_ID = 0;
            art.fBIL_Kostenart_ID = 0;
            KopiereDatensatz(&art, -1);
        }
    }
    if (mitBewegungen) {
        // The order matters: the bookings come first with their links intact and fill fKoepfe for
        // the next step. The open items then add what is not there yet, with cleared links, and
        // the balances follow.
        kopiereBuchungen();
        kopiereKoreAndererPerioden();
        kopiereOffenePosten();
        kopiereSalden();
        kopiereKoreSaldenUndUVA();
        kopiereRechnungen();
    }
    if (AllePersonen()) {
        WaitIndicator().Info(-1, QStringLiteral("Personensammelkontenzuordnung kopieren..."));
        // Accounts and addresses came whole, but the yearly balances are not in the list. Each
        // personal account gets its record here without amounts. Where movements are copied,
        // kopiereSalden has already brought the real balances; key 2 finds those and they keep
        // their amounts.
        for (size_t i = 0; i < fBJIDs.size(); ++i) {
            TBaseSaldoJahr s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyNach_Jahr(fBJIDs[i], 0, 0);
            for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fBuchungsjahr_ID == fBJIDs[i]; s.GetPB()->Next()) {
                TBaseKonto k;
                if (!KontoLesen(k, s.fKonto_ID) || k.LKontoart_Nr() == kaSachkonto)
                    continue;
                for (TCurrencyField* f : {&s.fEB, &s.fEB_Euro, &s.fEB_Fremd, &s.fSoll_Umsatz, &s.fSoll_Umsatz_Euro,
                                          &s.fSoll_Umsatz_Fremd, &s.fHaben_Umsatz, &s.fHaben_Umsatz_Euro, &s.fHaben_Umsatz_Fremd})
                    *f = Currency(0);
                s.fEB_Automatisch = i > 0;
                KopiereDatensatz(&s, 2);
            }
        }
    } else {
        // The account table is out of the list when not all persons travel. Ledger accounts are
        // inserted here without a lookup, which works because KopierePersonenkonto refuses them;
        // the personal ones arrive through it.
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.LKontoart_Nr() == kaSachkonto)
                KopiereDatensatz(&k, -1);
        TBaseKontosuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (s.fKontoart == int8_t(kaSachkonto))
                KopiereDatensatz(&s, -1);
    }
    if (mitNurOffeneOP)
        kopiereNurOffenePosten();
    if (!(mitSachkontoGliederungen && mitKoreGliederungen)) {
        TBaseGliederschluessel g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next()) {
            const TGliederkopfart art = g.LArt_Nr();
            // The table goes whole when both kinds of classification are wanted. Otherwise the
            // keys of the wanted kind are chosen here, and keys of kinds in neither group stay
            // out.
            const bool sach = art == gkBilanz || art == gkGuV || art == gkKennzahlen;
            const bool kore = art == gkKoart || art == gkSuKst || art == gkSuKtr;
            if ((sach && mitSachkontoGliederungen) || (kore && mitKoreGliederungen))
                KopiereDatensatz(&g, -1);
        }
    }
    // Tax offices with their banks and payment vendors; the banks of the house banks.
    {
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next()) {
            TBaseFinanzamt fa;
            if (ZFTLiesID(fa, hf.fFinanzamt_ID) && KopiereDatensatz(&fa, 0)) {
                TBaseBank b;
                if (ZFTLiesID(b, fa.fBank_ID))
                    KopiereDatensatz(&b, 5);
            }
            // Without persons the payment vendor is not copied and the link is cleared. With
            // persons the vendor's account is brought first, then the record that names it.
            if (!mitPersonen) {
                hf.fZVLieferant_ID = 0;
            } else {
                TBaseKonto k;
                if (KontoDerRolle(k, hf.fZVLieferant_ID, false))
                    KopierePersonenkonto(&k);
            }
            KopiereDatensatz(&hf, 0);
        }
    }
    // Used twice. The second call costs lookups alone, since a bank that is present is found by
    // key 5.
    const auto hausbankBanken = [this] {
        TBaseHausbank hb;
        hb.GetPB()->SetStatusFilter({4, 9});
        for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next()) {
            TBaseBank b;
            if (ZFTLiesID(b, hb.fBank_ID))
                KopiereDatensatz(&b, 5);
        }
    };
    hausbankBanken();
    if (!mitKostenrechnung) {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next()) {
            // Ledger accounts are out of the list without cost accounting. They come from here
            // marked as having none, so that bookings on them do not ask for cost records the new
            // client lacks, and the group account each one names follows.
            sk.SKostenrechnung_Nr(kkOhne);
            KopiereDatensatz(&sk, -1);
            TBaseKonzernSachkonto ks;
            if (ZFTLiesID(ks, sk.fKonzSachkonto_ID))
                KopiereDatensatz(&ks, 0);
        }
    }
    if (mitAfa)
        kopiereAnlagen();
    if (!mitBankStamm) {
        TBaseFinanzamt fa;
        fa.GetPB()->SetStatusFilter({4, 9});
        for (fa.GetPB()->First(); fa.GetPB()->status() == 0; fa.GetPB()->Next()) {
            TBaseBank b;
            if (ZFTLiesID(b, fa.fBank_ID))
                KopiereDatensatz(&b, 5);
        }
        hausbankBanken();
    }
    if (mitBewegungen)
        kopiereKontoauszuege();
}

void TBuchungsjahrKopie::aufraeumen()
{
    // The fiscal years outside the range, after the users who work in them.
    WaitIndicator().Info(-1, QStringLiteral("Buchungsjahre..."));
    // The year table came whole, so the years outside the range are removed afterwards. The
    // database open now is the new client; the same record classes that read the source before
    // write to the copy here.
    std::vector<int32_t> weg;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            if (std::find(fBJIDs.begin(), fBJIDs.end(), bj.fID) == fBJIDs.end())
                weg.push_back(bj.fID);
    }
    RunInTransaction([&] {
        TBaseMBenutzer u;
        u.GetPB()->SetStatusFilter({4, 9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (std::find(weg.begin(), weg.end(), u.fAktbuchungsjahr_ID) != weg.end()) {
                // The year goes to 0 before the years are removed, so that no user record names a
                // year that is gone.
                u.fAktbuchungsjahr_ID = 0;
                u.GetPB()->Update();
            }
        for (const int32_t id : weg) {
            TBaseBuchungsjahr bj;
            if (ZFTLiesID(bj, id))
                bj.GetPB()->Remove();
        }
        if (!mitBewegungen) {
            TBaseBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4, 9});
            for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
                bj.fAnz_Buchungszeilen = 0;
                bj.GetPB()->Update();
            }
        }
    });
    if (!mitBewegungen) {
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next()) {
            RunInTransaction([&] {
                hf.SFON_Teilnehmerkenn(QString());
                hf.SFON_Benutzerkennung(QString());
                hf.SFON_PIN(QString());
                hf.SLSE_Username(QString());
                hf.SLSE_Password(QString());
                hf.GetPB()->Update();
            });
        }
    }

    // The counterpart of the step in jahreLesen that went from ID to end date. A null date, or an
    // end date without a year in the new client, gives 0.
    const auto jahrZumEnde = [](TDateTime ende) -> int32_t {
        if (double(ende) == NullDateTime)
            return 0;
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4});
        bj.SetKeyBuchungsjahr(ende);
        bj.GetPB()->Curr();
        return bj.GetPB()->status() == 0 ? bj.fID : 0;
    };
    if (MandantDivEinstellung) {
        RunInTransaction([&] {
            // The record is read again by its key before it is changed, so that the update is
            // based on the stored values of the new client.
            MandantDivEinstellung->SetKey();
            MandantDivEinstellung->GetPB()->SetStatusFilter({4});
            MandantDivEinstellung->GetPB()->Get(5);
            MandantDivEinstellung->SEuroUmstellung(FOldEuroUmst);
            MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(FOldEuroUmst ? jahrZumEnde(FOldEuroUmstDatum) : 0);
            const int32_t tvb = FOldTVBKore ? jahrZumEnde(FOldTVBKoreDatum) : 0;
            MandantDivEinstellung->STVB_BudgetAusKoreKopierenBJ_ID(tvb);
            // Stays on just when its year was found, so the setting does not name year 0.
            MandantDivEinstellung->STVB_BudgetAusKoreKopieren(tvb != 0);
            MandantDivEinstellung->GetPB()->Update();
            if (MandantDivEinstellung2) {
                MandantDivEinstellung2->SetKey();
                MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
                MandantDivEinstellung2->GetPB()->Get(5);
                MandantDivEinstellung2->SOPBLog(false);
                MandantDivEinstellung2->GetPB()->Update();
            }
        });
    }

    // Links to records that did not come along.
    WaitIndicator().Info(-1, QStringLiteral("Prüfe OP-Bewegungen..."));
    RunInTransaction([&] {
        TBaseOPBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            TBaseKontoBewegung kb;
            // The copies of open items clear the first link where they need to, but
            // kopiereOffenePosten leaves the second as it was. Its account movement may lie
            // outside the range, so the link is checked now that everything is in place.
            if (m.fKontoBew2_ID != 0 && !ZFTLiesID(kb, m.fKontoBew2_ID)) {
                m.fKontoBew2_ID = 0;
                m.GetPB()->Update();
            }
        }
        WaitIndicator().Info(-1, QStringLiteral("Prüfe Kontobewegungen..."));
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            // Four links are checked, two to account movements and two to item headers. The flag
            // collects the result so that a record is written once at most, however many of its
            // links were cleared.
            bool geaendert = false;
            for (int32_t* link : {&kb.fAkonto_KtoB_ID, &kb.fVereinnahmt_KtoB_ID}) {
                TBaseKontoBewegung ziel;
                if (*link != 0 && !ZFTLiesID(ziel, *link)) {
                    *link = 0;
                    geaendert = true;
                }
            }
            for (int32_t* link : {&kb.fVereinnahmt_OPH_ID, &kb.fAkonto_OP_Header_ID}) {
                TBaseOPHeader ziel;
                if (*link != 0 && !ZFTLiesID(ziel, *link)) {
                    *link = 0;
                    geaendert = true;
                }
            }
            if (geaendert)
                kb.GetPB()->Update();
        }
        if (!AllePersonen()) {
            if (TBaseFirma* f = Firma(); f && f->fGKKLieferant_ID != 0) {
                f->GetPB()->SetStatusFilter({4});
                f->GetPB()->Curr();
                f->fGKKLieferant_ID = 0;
                f->GetPB()->Update();
            }
        }
    });
    if (!mitPersonen) {
        // The classifications and payment terms of customers and vendors did not come along: new
        // ones get none.
        auto vorbild = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        RunInTransaction([&] {
            for (const auto setze : {&TMandantVorbildRec::SKundeBereich_ID, &TMandantVorbildRec::SKundeBranche_ID,
                                     &TMandantVorbildRec::SKundeGebiet_ID, &TMandantVorbildRec::SKundeGruppe_ID,
                                     &TMandantVorbildRec::SKundeLieferbed_ID, &TMandantVorbildRec::SKundeVersandart_ID,
                                     &TMandantVorbildRec::SLieferantBereich_ID, &TMandantVorbildRec::SLieferantBranche_ID,
                                     &TMandantVorbildRec::SLieferantGebiet_ID, &TMandantVorbildRec::SLieferantGruppe_ID,
                                     &TMandantVorbildRec::SLieferantLieferbed_ID, &TMandantVorbildRec::SLieferantVersandart_ID,
                                     &TMandantVorbildRec::SKundeZahlungsbed_ID, &TMandantVorbildRec::SLieferantZahlungsbed_ID})
                ((*vorbild).*setze)(0);
            vorbild->GetPB()->Update();
        });
    }
    WaitIndicator().Info(-1, QStringLiteral("OP bezahlt..."));
    // The copied headers carry the paid flag of the source. An item paid after the range came
    // without that payment and is open in the copy, so the flags are set anew once all links are
    // settled.
    TOPHeader::UpdateBezahltFlags();

    // A manual balance in a foreign currency needs a manual one in the domestic currency.
    std::vector<std::pair<int32_t, int32_t>> fremd;
    {
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (s.fFremdwaehrung_ID != 0 && !s.fEB_Automatisch)
                fremd.emplace_back(s.fKonto_ID, s.fBuchungsjahr_ID);
    }
    RunInTransaction([&] {
        for (const auto& [konto, jahr] : fremd) {
            TBaseSaldoJahr d;
            d.GetPB()->SetStatusFilter({4});
            // The domestic balance is the record with currency 0. If it exists, it is switched to
            // manual; if not, an empty one is inserted. An account with two foreign currencies in
            // one year inserts on the first pass and finds the record on the second.
            d.SetKeyNach_Konto(konto, jahr, 0);
            d.GetPB()->Curr();
            if (d.GetPB()->status() == 0) {
                if (d.fEB_Automatisch) {
                    d.fEB_Automatisch = false;
                    d.GetPB()->Update();
                }
                continue;
            }
            d.Init();
            d.fKonto_ID = konto;
            d.fBuchungsjahr_ID = jahr;
            d.fEB_Automatisch = false;
            d.GetPB()->SetStatusFilter({});
            d.GetPB()->Insert();
        }
    });
    if (mitNurOffeneOP) {
        // The balances were set by kopiereNurOffenePosten and have to be recalculated. Without the
        // function for this the copy is abandoned: the exception reaches Start, which removes the
        // new folder.
        if (!SaldenSchnellNeuBerechnen)
            throw Exception(QStringLiteral("Die Salden des neuen Mandanten können nicht neu berechnet werden."));
        WaitIndicator().Info(-1, QStringLiteral("Salden neu berechnen..."));
        SaldenSchnellNeuBerechnen();
    }
    if (mitBWA == bkBWACopyNewGUID) {
        if (!RootGUIDsNeuVergeben)
            throw Exception(QStringLiteral("Die Gliederungen des neuen Mandanten können keine neuen GUIDs erhalten."));
        WaitIndicator().Info(-1, QStringLiteral("Neue GUIDs..."));
        RootGUIDsNeuVergeben();
    }
    // Comes last, when the accounts and cost records of the new client are final.
    strukturzeilenBereinigen();
}

void TBuchungsjahrKopie::strukturzeilenBereinigen()
{
    // A line counts by the first master record it names: account, cost type, cost centre,
    // cost unit, profit centre.
    const auto fehlt = [](TBaseEAGliederung& g) {
        // The first link that is set decides, and the later ones are not looked at. A line whose
        // account exists stays even if its cost centre is missing, and a line that names no master
        // record stays as well.
        if (g.fKonto_ID != 0) {
            TBaseKonto k;
            return !KontoLesen(k, g.fKonto_ID);
        }
        const auto gibt = [](auto&& rec, int32_t id) { return ZFTLiesID(rec, id); };
        if (g.fKostenart_ID != 0)
            return !gibt(TBaseKostenart(), g.fKostenart_ID);
        if (g.fKostenstelle_ID != 0)
            return !gibt(TBaseKostenstelle(), g.fKostenstelle_ID);
        if (g.fKostentraeger_ID != 0)
            return !gibt(TBaseKostentraeger(), g.fKostentraeger_ID);
        if (g.fProfitcenter_ID != 0)
            return !gibt(TBaseProfitcenter(), g.fProfitcenter_ID);
        return false;
    };
    std::vector<int32_t> weg;
    {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            if (fehlt(g))
                weg.push_back(g.fID);
    }
    if (weg.empty())
        return;
    WaitIndicator().Info(-1, QStringLiteral("Gliederungen prüfen..."));
    RunInTransaction([&] {
        for (const int32_t id : weg) {
            // Removed with its texts; a line an evaluation or another line still names stays,
            // rather than the whole copy failing on it.
            TEAGliederung z;
            // Read again by its ID, with the full class this time, which has the check for records
            // that still name the line. An ID that can no longer be read is passed over.
            if (!ZFTLiesID(z, id))
                continue;
            try {
                z.RICheckRemovable();
            } catch (const ERIViolation&) {
                continue;
            }
            z.GetPB()->Remove();
        }
    });
}

void TBuchungsjahrKopie::verwerfen()
{
    // Called after success and after an error. After success the transaction has been ended and hd
    // is closed so that the folder can be opened as a client. A second call finds hd null and does
    // nothing to it.
    fInTransaktion = false;
    AbortAnyTransaction();
    if (hd) {
        delete hd;
        hd = nullptr;
        g_neuerMandant = nullptr;
    }
}

void TBuchungsjahrKopie::Start()
{
    // Stands before the try block on purpose of order: an exception from here must not reach the
    // handler, which removes the target folder. When the check refuses an existing folder, that
    // folder stays.
    pruefeZielordner();
    const auto schliessen = [this] {
        if (MandantSchliessen)
            MandantSchliessen();
        else
            DMandant::CloseDB();
    };
    const auto oeffnen = [this](const QString& ordner, DFibuKl::TMandant* m) {
        // FibuInfo gets the client record before the database is opened, so both change together
        // and in the same order for source and copy.
        if (FibuInfo)
            FibuInfo->SMandant(m);
        if (MandantOeffnen)
            MandantOeffnen(ordner);
        else
            DMandant::OpenDB(ordner);
    };
    // Tells the error handler whether the open client is the new one, which it then has to close
    // before it can go back to the source and remove the folder.
    bool imNeuen = false;
    TWaitScope warten;
    try {
        // The list and the years are read from the open source, so both have to be settled before
        // it is closed for the template.
        fCopyList = KopierListe();
        fNichtKopierteDateien.clear();
        jahreLesen();
        WaitIndicator().Init(-1, -1, QStringLiteral("Neuen Mandanten anlegen..."));
        // The source's database is the template: the tables the client has beside the schema
        // come along (empty, the catalogue and enumerations with their rows), with its build.
        // It is closed meanwhile, so that nothing writes into it while it is read as a whole.
        schliessen();
        const int build = GetBuildCount(fOrigPath);
        MakeDictTemplate(DataModelSchemaModule, QStringLiteral("Mandant"), fNewPath, fOrigPath, nullptr);
        SetBuildCount(fNewPath, build);
        oeffnen(fOrigPath, fOrigMandant.get());
        // Opens the new client beside the source, which stays the current one. The ordinary record
        // classes keep reading the source, while the copy records write through hd.
        hd = OpenDatabaseShadow(DMandant::Unit(), QStringLiteral("BJKopie"), fNewPath);
        g_neuerMandant = hd;
        // The copies write in batches of transactions; an error removes the whole folder below.
        fInTransaktion = true;
        RunInTransaction([this] {
            tabellenKopieren();
            fKonten.clear();
            datensaetzeKopieren();
        });
        // The second access to the new folder ends here, before the same folder is opened as the
        // current client for the clean-up.
        verwerfen();

        schliessen();
        imNeuen = true;
        oeffnen(fNewPath, fNewMandant.get());
        aufraeumen();
        WaitIndicator().Stop();
        // A failed or cancelled backup leaves the finished copy as it is: only its archive is missing.
        fSchnellsicherungFehler.clear();
        bool gesichert = false;
        if (OnSchnellSicher) {
            try {
                OnSchnellSicher();
                gesichert = true;
            } catch (const Exception& e) {
                fSchnellsicherungFehler = e.Message().isEmpty() ? QStringLiteral("Fehler beim Schnellsichern!") : e.Message();
            } catch (const std::exception& e) {
                fSchnellsicherungFehler = QString::fromLocal8Bit(e.what());
            }
        }
        WaitIndicator().Start();
        // The backup function may have closed the client itself, so this is tested first.
        if (dbMandant)
            schliessen();
        // From here on the handler goes by dbMandant alone: if opening the source fails below, no
        // client is open and it tries again.
        imNeuen = false;
        // Only a copy that went into a backup may go again.
        if (nachherLoeschen && gesichert)
            QDir(fNewPath).removeRecursively();
        oeffnen(fOrigPath, fOrigMandant.get());
    } catch (...) {
        verwerfen();
        // Nothing of the copy stays: the folder goes and the source client is the current one.
        try {
            // There are three cases. An error while copying finds the source open, and nothing is
            // to be done. With no client open, the source is opened. With the new client open,
            // that one is closed first.
            if (imNeuen || !dbMandant) {
                if (dbMandant)
                    schliessen();
                oeffnen(fOrigPath, fOrigMandant.get());
            }
        } catch (...) {
        }
        // The folder goes after the database in it has been closed. A failure to reopen the source
        // was swallowed above, so that the folder is still removed and the caller gets the first
        // exception.
        QDir(fNewPath).removeRecursively();
        throw;
    }
}
