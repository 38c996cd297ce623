/*
 * Keeps the standard export definitions as a constant list and stores the ones the open client
 * lacks. Anlegen makes the record classes known, then looks up each definition by its code inside
 * one transaction and passes a missing one to anlegen. That function builds an export manager in
 * memory, parses its fields as a check, and inserts the record only when all of them resolve.
 * Field errors travel back as text and are raised together once the list has been walked.
 */
#include "app/auditexport/GDPdUStandardExporte.h"

#include "app/accountingreports/ExportDefinitionZEX.h"

#include "base/records/SSMkAccDict.h"
#include "base/schema/MkExport.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/services/InTransaction.h"

#include <vector>

namespace GDPdUStandardExporte {

namespace {

// One output column. The expression is either a property path such as Kunde.Ktonr or, with a
// leading "=", a formula such as ='EB'. The format stays empty except for amounts.
struct TFeld {
    const char* name;
    const char* ausdruck;
    const char* format = "";
};

// Amounts to the cent; the run fixes "," and "." as the description declares them.
constexpr const char* kBetrag = "#,##0.00";

// One stored definition. The table name must equal the first part of the field paths, and the
// class name must start with a single "T", because anlegen cuts that letter off to form the
// generated class's name.
struct TDefinition {
    int32_t code;
    const char* bezeichnung;
    const char* datei;
    const char* tabelle; // the pipeline's name, which the filters of the medium name
    const char* klasse;  // the record class of the table
    std::vector<TFeld> felder;
    // A row the table's relation of that name leads to, as the pipeline "Adresse".
    const char* adresse = nullptr;
};

// The account sheet's columns; the opening balances appended to it fill the same columns.
const std::vector<TFeld>& kontoblattFelder()
{
    // Debit and credit are two columns filled from one amount: a debit movement of 100 gives Soll
    // 100 and Haben 0, a credit movement the reverse. Dates are turned into text of the form
    // dd.mm.yyyy by the formula itself.
    static const std::vector<TFeld> f {
        {"Ktonr", "Konto_Bewegung.Konto.Ktonr"},
        {"Belegdatum", "=FormatDatumZeit('dd.mm.yyyy', Konto_Bewegung.Belegdatum)"},
        {"ID", "Konto_Bewegung.ID"},
        {"Belegnummer", "Konto_Bewegung.Belegnummer"},
        {"Gegenkonto", "Konto_Bewegung.GegenkontoKtonr"},
        {"Soll", "=Wenn(Konto_Bewegung.Sollbuchung, Konto_Bewegung.Konto_Betrag.Betrag_Inland, 0)", kBetrag},
        {"Haben", "=Wenn(Konto_Bewegung.Sollbuchung, 0, Konto_Bewegung.Konto_Betrag.Betrag_Inland)", kBetrag},
        {"Mwst_Art", "Konto_Bewegung.UVA_Detail.Mwst_Art_Nr"},
        {"Kontoart", "Konto_Bewegung.Kontoart.text"},
        {"Buchungstyp", "Konto_Bewegung.Buchungstyp.text"},
        {"BetragTyp", "Konto_Bewegung.Betragstyp.text"},
        {"KU_Lieferart", "Konto_Bewegung.KU_UID_Lieferart.text"},
        {"LI_Lieferart", "Konto_Bewegung.LI_UID_Lieferart.text"},
        {"Steuerart", "Konto_Bewegung.UVA_Detail.Steuer_Art_Nr"},
        {"Hausfinanzamt", "Konto_Bewegung.UVA_Detail.Nation_Code"},
        {"UVADetail_Code", "Konto_Bewegung.UVA_Detail.Code"},
        {"UVA_Monat", "=FormatDatumZeit('dd.mm.yyyy', Konto_Bewegung.Mwst_PeriodeAsDateTime)"},
    };
    return f;
}

const std::vector<TDefinition>& definitionen()
{
    // The opening balance definitions repeat the columns of their account sheet in the same number
    // and order, 17 for the full form and 6 for the short one, with constants where a balance has
    // no value. A change to one list must be made in the other, or appended rows shift against the
    // header. The balance's sign picks the column: an EB of -250 gives Soll 0 and Haben 250.
    // Konto.txt, Kontoblatt.txt and EB.txt each occur twice, so the code and not the file name
    // identifies a definition.
    static const std::vector<TDefinition> d {
        {kKunde, "GDPdU Kunden", "Kunde.txt", "Kunde", "TKunde",
         {{"KTONR", "Kunde.Ktonr"}, {"Name", "Kunde.Adresse_Name_1"}, {"Nation", "Kunde.Adresse_Nation_Code"},
          {"PLZ", "Kunde.Adresse_Plz"}}},
        {kLieferant, "GDPdU Lieferanten", "Lieferant.txt", "Lieferant", "TLieferant",
         {{"KTONR", "Lieferant.Ktonr"}, {"Name", "Lieferant.Adresse_Name_1"}, {"Nation", "Lieferant.Adresse_Nation_Code"},
          {"PLZ", "Lieferant.Adresse_Plz"}}},
        {kSachkonto, "GDPdU Sachkonten", "Sachkto.txt", "Sachkonto", "TSachkonto",
         {{"Kontonummer", "Sachkonto.Ktonr"}, {"Bezeichnung", "Sachkonto.Bezeichnung"}, {"Kontoart", "Sachkonto.Art.text"},
          {"MwSt_Art", "Sachkonto.Mwst_Art.text"}, {"Summenbildung_Nr", "Sachkonto.Summenbildung.text"},
          {"Kostenrechnung_Nr", "Sachkonto.Kostenrechnung.text"}, {"AfA_Art", "Sachkonto.Afa_Art.text"}}},
        {kKonto, "GDPdU Kontenverzeichnis", "Konto.txt", "Konto", "TKonto",
         {{"Ktonr", "Konto.Ktonr"}, {"Kontoart", "Konto.Kontoart.text"}, {"Bezeichnung", "Konto.Kurztext"},
          {"Sachkonto_Ktonr", "=WennText(Konto.Kontoart_Nr = 2, Konto.Ktonr, '')"}, {"Lieferant_Ktonr", "=WennText(Konto.Kontoart_Nr = 1, Konto.Ktonr, '')"},
          {"Kunde_Ktonr", "=WennText(Konto.Kontoart_Nr = 0, Konto.Ktonr, '')"}}},
        {kUVADetail, "GDPdU UVA-Details", "UVADetail.txt", "UVADetail", "TUVADetail",
         {{"Nation_Code", "UVADetail.Nation_Code"}, {"Mwst_Art_Nr", "UVADetail.Mwst_Art_Nr"}, {"Code", "UVADetail.Code"},
          {"Steuer_Art_Nr", "UVADetail.Steuer_Art_Nr"}, {"Bezeichnung", "UVADetail.Bezeichnung"}}},
        {kKontoblatt, "GDPdU Kontoblatt", "Kontoblatt.txt", "Konto_Bewegung", "TKontoBewegung", kontoblattFelder()},
        {kEB, "GDPdU Eröffnungsbilanz", "EB.txt", "Saldo_Jahr", "TSaldoJahr",
         {{"Ktonr", "Saldo_Jahr.Konto.Ktonr"}, {"Belegdatum", "=FormatDatumZeit('dd.mm.yyyy', Saldo_Jahr.Buchungsjahr.Von_Datum)"}, {"ID", "=0"},
          {"Belegnummer", "='EB'"}, {"Gegenkonto", "=''"}, {"Soll", "=Wenn(Saldo_Jahr.EB > 0, Saldo_Jahr.EB, 0)", kBetrag}, {"Haben", "=Wenn(Saldo_Jahr.EB < 0, 0 - Saldo_Jahr.EB, 0)", kBetrag}, {"Mwst_Art", "=''"},
          {"Kontoart", "Saldo_Jahr.Konto.Kontoart.text"}, {"Buchungstyp", "='EB'"}, {"BetragTyp", "=''"},
          {"KU_Lieferart", "=''"}, {"LI_Lieferart", "=''"}, {"Steuerart", "=''"}, {"Hausfinanzamt", "=''"},
          {"UVADetail_Code", "=''"}, {"UVA_Monat", "=''"}}},
        {kKontoMin, "GDPdU Konten (min.)", "Konto.txt", "Konto", "TKonto",
         {{"Kontonummer", "Konto.Ktonr"}, {"Kontoart", "Konto.Kontoart.text"}, {"Kontobezeichnung", "Konto.Kurztext"},
          {"Anschrift", "Adresse.Strasse"}, {"PLZ", "Adresse.Plz"}, {"Ort", "Adresse.Ort"}},
         "Adresse"},
        {kKontoblattMin, "GDPdU Kontoblatt (min.)", "Kontoblatt.txt", "Konto_Bewegung", "TKontoBewegung",
         {{"Kontonr", "Konto_Bewegung.Konto.Ktonr"}, {"Gegenkontonr.", "Konto_Bewegung.GegenkontoKtonr"},
          {"Belegdatum", "=FormatDatumZeit('dd.mm.yyyy', Konto_Bewegung.Belegdatum)"}, {"Belegnummer", "Konto_Bewegung.Belegnummer"},
          {"Soll", "=Wenn(Konto_Bewegung.Sollbuchung, Konto_Bewegung.Konto_Betrag.Betrag_Inland, 0)", kBetrag}, {"Haben", "=Wenn(Konto_Bewegung.Sollbuchung, 0, Konto_Bewegung.Konto_Betrag.Betrag_Inland)", kBetrag}}},
        {kEBMin, "GDPdU Eröffnungsbilanz (min.)", "EB.txt", "Saldo_Jahr", "TSaldoJahr",
         {{"Kontonr", "Saldo_Jahr.Konto.Ktonr"}, {"Gegenkontonr.", "=''"}, {"Belegdatum", "=FormatDatumZeit('dd.mm.yyyy', Saldo_Jahr.Buchungsjahr.Von_Datum)"},
          {"Belegnummer", "='EB'"}, {"Soll", "=Wenn(Saldo_Jahr.EB > 0, Saldo_Jahr.EB, 0)", kBetrag}, {"Haben", "=Wenn(Saldo_Jahr.EB < 0, 0 - Saldo_Jahr.EB, 0)", kBetrag}}},
    };
    return d;
}

// The definition inserted; the fields whose paths do not resolve, each with its reason.
QStringList anlegen(const TDefinition& def)
{
    QStringList fehler;
    TExportMgr mgr;
    mgr.colNames = true;
    mgr.seperator = u';';
    mgr.inQuotes = true;
    auto* p = new TMkExport(&mgr);
    // The field paths address the pipeline by this name: "Kunde.Ktonr" needs a pipeline called
    // "Kunde".
    p->instanceName = QString::fromLatin1(def.tabelle);
    p->SetDictionary(dbMandant);
    // The program's own record class where it has one, else the table's generated one.
    const QString klasse = QString::fromLatin1(def.klasse);
    // With TKunde registered the name is used as it stands; otherwise "TKunde" loses its first
    // letter and becomes "TBaseKunde".
    p->SetInstClassName(dbMandant->GetRecordsByName(klasse) ? klasse : QStringLiteral("TBase") + klasse.mid(1));
    // A table without a class ends the whole run at once, unlike a field error, which is
    // collected.
    if (!p->instanceClass())
        throw Exception(QStringLiteral("Die Tabelle %1 fehlt im Mandanten.").arg(QString::fromLatin1(def.tabelle)));
    // Only the short account list sets this. The second pipeline hangs on the first through the
    // relation, and it has to exist before the fields are parsed, since "Adresse.Strasse" and its
    // neighbours refer to it.
    if (def.adresse) {
        auto* a = new TMkRelExport(&mgr);
        a->instanceName = QStringLiteral("Adresse");
        a->SetMasterPipeline(p);
        a->SetPropName(QString::fromLatin1(def.adresse));
    }
    // The order of the list is the order in which the columns are added to the manager.
    for (const TFeld& f : def.felder) {
        TExportField* e = mgr.fields.Add();
        e->name = QString::fromUtf8(f.name);
        e->expr = QString::fromUtf8(f.ausdruck);
        e->format = QString::fromLatin1(f.format);
        // A path the record class does not resolve raises here, not in the auditor's files.
        try {
            e->Parse();
        } catch (const Exception& x) {
            // The loop goes on after an error so that one run names every bad field, as in "1505
            // Ort: reason". Name and message are filled in by one arg call, so a percent sign in
            // the name is not taken for a placeholder.
            fehler << QStringLiteral("%1 %2: %3").arg(def.code).arg(e->name, x.Message());
        }
    }
    // Up to here everything lives in memory, so a definition with a bad field leaves no record
    // behind.
    if (!fehler.isEmpty())
        return fehler;
    TExport e;
    // Flag and code together are the key Anlegen searches with; a record stored without the flag
    // would not be found on the next run.
    e.fStandard = true;
    e.fCode = def.code;
    e.SBezeichnung(QString::fromUtf8(def.bezeichnung));
    e.SDateiname(QString::fromLatin1(def.datei));
    e.SArt_Nr(eaText);
    e.GetPB()->Insert();
    // The manager with its pipelines and fields is saved to the record just inserted, which
    // therefore comes first.
    FExportD::SpeichereExportMgr(mgr, e);
    return {};
}

} // namespace

// The client's dictionary knows its tables by their generated classes; the definitions read the
// program's own classes, whose properties (account numbers of relations, debit and credit of a
// movement) the generated ones lack, so those join the dictionary under their names.
void KlassenRegistrieren()
{
    // Without an open client there is no dictionary to extend.
    if (!dbMandant)
        return;
    // These are the classes the definitions name. A definition for a further table needs its class
    // added here, or anlegen falls back to the generated one.
    for (const TRecordClassInfo* c : {TKunde::StaticClass(), TLieferant::StaticClass(), TSachkonto::StaticClass(), TKonto::StaticClass(),
                                      TUVADetail::StaticClass(), TKontoBewegung::StaticClass(), TSaldoJahr::StaticClass()})
        dbMandant->RegisterRecordClass(c);
}

void Anlegen()
{
    // Must come before the definitions are built, because anlegen chooses the class by what the
    // dictionary knows. Otherwise paths such as Konto_Bewegung.Sollbuchung would be parsed against
    // a class without that property.
    KlassenRegistrieren();
    RunInTransaction([] {
        QStringList fehler;
        for (const TDefinition& def : definitionen()) {
            TExport e;
            e.GetPB()->SetStatusFilter({4, 9});
            e.SetKeyCode(true, def.code);
            e.GetPB()->Get(5);
            // Any status other than 0 counts as missing. A definition that is found is not
            // compared with the list, so a changed list entry does not reach clients that already
            // have that code.
            if (e.GetPB()->status() != 0)
                fehler << anlegen(def);
        }
        // Raised inside the transaction's body and not after it, because other definitions may
        // already have been inserted in this run.
        if (!fehler.isEmpty())
            throw Exception(QStringLiteral("Die Standard-Exportdefinitionen des Datenträgers können nicht angelegt werden:\r\n")
                            + fehler.join(QStringLiteral("\r\n")));
    });
}

} // namespace GDPdUStandardExporte
