/*
 * Exports the current booking year as a set of linked tables and opens the resulting folder. The
 * window's two buttons differ only in minVersion, from which Hinzufuegen() builds either the short
 * or the full table list; Save() then runs the export and logs its progress. Items printed from
 * reports pass their options through program-wide pointers: VorDruck() puts the item's own object
 * there and NachDruck() puts the previous one back. Items exported from definitions narrow the
 * data through a range filter instead.
 */
#include "app/auditexport/FGDPdUExport.h"

#include "app/accountingreports/AuswertungOPListe.h"
#include "app/assets/AfaBuchen.h"
#include "app/auditexport/EinzelFenster.h"
#include "app/auditexport/GDPdUStandardExporte.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/shell/FMainShared.h"
#include "app/masterdata/JournalDruckDaten.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccRecord.h"
#include "base/schema/MkExport.h"
#include "base/values/Values.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QPointer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kMindestbreite = 628;

// Shared by Oeffnen() and Offen(); it turns null by itself once the window is destroyed.
QPointer<TfmGDPdUExport>& gobdFenster()
{
    static QPointer<TfmGDPdUExport> f;
    return f;
}

// A range on the pipeline that delivers the field, in the value class of the field itself.
void bereichFilter(TExportMgr& mgr, const QString& feld, const QString& name, const QVariant& von, const QVariant& bis)
{
    // A definition that does not deliver the field raises an error. Going on without the filter
    // would export data from outside the range.
    TObjectExport* p = mgr.PipelineForField(feld);
    if (!p || !p->instanceClass())
        throw EGDPdUExport(QStringLiteral("Die Exportdefinition liefert das Feld %1 nicht.").arg(feld));
    // Starts at the pipeline's record class and follows the property name from there, which yields
    // the value class the field really has.
    TCPropInfoChain chain;
    chain.SetRootClass(p->instanceClass());
    if (!chain.SetPropNameSafe(name) || !chain.GetValueClass())
        throw EGDPdUExport(QStringLiteral("Die Exportdefinition liefert das Feld %1 nicht.").arg(feld));
    std::unique_ptr<TValue> a = chain.GetValueClass()->Create();
    std::unique_ptr<TValue> b = chain.GetValueClass()->Create();
    a->SetAsVariant(von);
    b->SetAsVariant(bis);
    // Both bounds are handed over with release(), so from here on they no longer belong to this
    // function. Equal bounds select a single value.
    p->GetValueFilter()->AddRange(name, a.release(), b.release(), false);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TGDPdUExportConfigItem_AFA::~TGDPdUExportConfigItem_AFA() = default;

// Prepares an asset run with the export's own settings and makes it the program-wide one, where
// the report picks it up. The previous run is remembered for NachDruck().
void TGDPdUExportConfigItem_AFA::VorDruck()
{
    fLauf = std::make_unique<TManyAfaManager>();
    // The booking year is found by the last day of the export period, so that day must lie in an
    // existing year.
    std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(Export().Datum_Bis));
    if (!bj)
        throw EGDPdUExport(QStringLiteral("Zum %1 gibt es kein Buchungsjahr.").arg(Export().Datum_Bis.toString(QStringLiteral("dd.MM.yyyy"))));
    fLauf->SBuchungsjahr(bj.get());
    if (MandantDivEinstellung)
        fLauf->SKategorie(MandantDivEinstellung->LAFA_Kategorie());
    fLauf->KeyNo = 1;
    fLauf->ZusatzinvestitionDrucken = true;
    fLauf->KostenstellenAufteilung = false;
    fLauf->GDPdU = true;
    fVorher = glbManyAfaManager;
    glbManyAfaManager = fLauf.get();
}

void TGDPdUExportConfigItem_AFA::NachDruck()
{
    // Restores only if the pointer is still this item's. If VorDruck() stopped at the missing
    // year, the pointer was never changed and stays as it was.
    if (glbManyAfaManager == fLauf.get())
        glbManyAfaManager = fVorher;
    fLauf.reset();
}

TGDPdUExportConfigItem_PrintExport_StichtagOP::~TGDPdUExportConfigItem_PrintExport_StichtagOP() = default;

// Has the report list the open items as of the last day of the export period. That day goes into
// two places, the list's own data and the program-wide OPListeDatum, and both earlier values are
// kept.
void TGDPdUExportConfigItem_PrintExport_StichtagOP::VorDruck()
{
    fDaten = std::make_unique<TOPListeStaticData>();
    fDaten->ListenId = int16_t(ListenID);
    fDaten->IndexNo = 1;
    fDaten->fAlleOP = true;
    fDaten->fOPAm = Export().Datum_Bis;
    fVorher = Auswertung::AktOPListe();
    Auswertung::AktOPListe() = fDaten.get();
    fDatumVorher = OPListeDatum;
    OPListeDatum = TDateTime::FromDate(Export().Datum_Bis);
}

void TGDPdUExportConfigItem_PrintExport_StichtagOP::NachDruck()
{
    // The key date and list the user had before come back, not an empty date.
    OPListeDatum = fDatumVorher;
    if (Auswertung::AktOPListe() == fDaten.get())
        Auswertung::AktOPListe() = fVorher;
    // Freed last, when the program-wide pointer no longer leads to it.
    fDaten.reset();
}

TGDPdUExportConfigItem_PrintExport_Journal::~TGDPdUExportConfigItem_PrintExport_Journal() = default;

// Limits the journal to documents dated within the export period and lends these options to the
// report until NachDruck().
void TGDPdUExportConfigItem_PrintExport_Journal::VorDruck()
{
    fOptionen = std::make_unique<TBuchungsjournalStatic>();
    fOptionen->GDPdU = true;
    fOptionen->Belegdatum_Von = Export().Datum_Von;
    fOptionen->Belegdatum_Bis = Export().Datum_Bis;
    fOptionen->IndexNo = 3;
    fVorher = AktBuchungsjournalStatic();
    AktBuchungsjournalStatic() = fOptionen.get();
}

void TGDPdUExportConfigItem_PrintExport_Journal::NachDruck()
{
    // The user's own journal options come back before the lent ones are destroyed; options set by
    // someone else in the meantime are left alone.
    if (AktBuchungsjournalStatic() == fOptionen.get())
        AktBuchungsjournalStatic() = fVorher;
    fOptionen.reset();
}

void TGDPdUExportConfigItem_DefaultExport_Kontoblatt::UpdateFilter(TExportMgr& mgr)
{
    TGDPdUExportConfigItem_DefaultExport::UpdateFilter(mgr);
    // Added to whatever the base class filters, so the account sheet holds only movements with a
    // document date in the export period.
    bereichFilter(mgr, QStringLiteral("Konto_Bewegung.Belegdatum"), QStringLiteral("Belegdatum"), QVariant(Export().Datum_Von),
                  QVariant(Export().Datum_Bis));
}

void TGDPdUExportConfigItem_DefaultExport_EB::UpdateFilter(TExportMgr& mgr)
{
    TGDPdUExportConfigItem_DefaultExport_AddToFile::UpdateFilter(mgr);
    // From and to are the same ID, so a Buchungsjahr_ID of 7 gives the range 7 to 7 and with it
    // the balances of that one year.
    bereichFilter(mgr, QStringLiteral("Saldo_Jahr.Buchungsjahr_ID"), QStringLiteral("Buchungsjahr_ID"), QVariant(Buchungsjahr_ID),
                  QVariant(Buchungsjahr_ID));
}

// ---------------------------------------------------------------------------------------------

namespace GDPdUTabellen {

namespace {

// Adds an active table of the given item type and fills the field lists they all share. The lists
// are comma-separated column names, with text, amount, integer and date columns kept apart; a list
// left out stays empty. The configuration holds the item, and the returned pointer is for the
// settings peculiar to the type.
template <class T>
T* tabelle(TGDPdUExportConfig& c, const char* name, const char* schluessel, const char* text = "", const char* betrag = "",
           const char* ganz = "", const char* datum = "")
{
    T* t = c.Add<T>();
    t->Aktiv = true;
    t->TabellenName = QString::fromUtf8(name);
    t->PrimaryKey_FeldNamen = QString::fromUtf8(schluessel);
    t->TextFelder = QString::fromUtf8(text);
    t->BetragFelder = QString::fromUtf8(betrag);
    t->IntegerFelder = QString::fromUtf8(ganz);
    t->DatumsFelder = QString::fromUtf8(datum);
    return t;
}

// Links columns of one table to another table by name. Several columns together form one reference
// to a key of several parts.
void ref(TGDPdUExportConfigItem* t, const char* felder, const char* ziel)
{
    t->Referenzen.push_back({QString::fromUtf8(felder), QString::fromUtf8(ziel)});
}

} // namespace

// Fills the configuration in an order where each table comes after the ones it refers to: accounts
// before open items, assets, account sheet and journal, for example. New tables should keep to
// that order.
void Hinzufuegen(TGDPdUExportConfig& c, bool minVersion, int32_t buchungsjahrID)
{
    using namespace GDPdUStandardExporte;
    using DE = TGDPdUExportConfigItem_DefaultExport;
    // The short version consists of accounts, account sheet and opening balances, and returns
    // before the full list starts.
    if (minVersion) {
        tabelle<DE>(c, "Konto", "Kontonummer", "Kontoart,Kontobezeichnung,Anschrift")->Export_Code = kKontoMin;
        auto* kb = tabelle<TGDPdUExportConfigItem_DefaultExport_Kontoblatt>(c, "Kontoblatt", "");
        kb->Export_Code = kKontoblattMin;
        ref(kb, "Kontonr", "Konto");
        ref(kb, "Gegenkontonr.", "Konto");
        auto* eb = tabelle<TGDPdUExportConfigItem_DefaultExport_EB>(c, "EB", "");
        eb->Export_Code = kEBMin;
        // The opening balances get no table of their own but are added to the account sheet, which
        // is therefore set up first.
        eb->AddToTabellenName = QStringLiteral("Kontoblatt");
        eb->Buchungsjahr_ID = buchungsjahrID;
        return;
    }
    tabelle<DE>(c, "Kunde", "KTONR")->Export_Code = kKunde;
    tabelle<DE>(c, "Lieferant", "KTONR")->Export_Code = kLieferant;
    tabelle<DE>(c, "Sachkto", "Kontonummer", "Kontoart,MwSt_Art,Summenbildung_Nr,Kostenrechnung_Nr,AfA_Art")->Export_Code = kSachkonto;
    auto* konto = tabelle<DE>(c, "Konto", "Ktonr", "Kontoart");
    konto->Export_Code = kKonto;
    // An account can be a general ledger, supplier or customer account, so it refers to all three
    // tables, each through its own column.
    ref(konto, "Sachkonto_Ktonr", "Sachkto");
    ref(konto, "Lieferant_Ktonr", "Lieferant");
    ref(konto, "Kunde_Ktonr", "Kunde");
    // Customers and suppliers share one report and differ in table name, list and the order of the
    // amount columns: OP_KU uses list 50, OP_LI list 51.
    for (bool kunden : {true, false}) {
        auto* op = tabelle<TGDPdUExportConfigItem_PrintExport_StichtagOP>(
            c, kunden ? "OP_KU" : "OP_LI", "Ktonr,OP-Nummer,Rech-Dat.", "",
            kunden ? "Inlandsbetrag,\"Offener Saldo\",Offener Saldo" : "Inlandsbetrag,Offener Saldo,\"Offener Saldo\"", "",
            "Rech-Dat.,Valuta-Dat,Fällig-Dat,Stichtag");
        op->FuerKunden = kunden;
        op->ListenID = kunden ? 50 : 51;
        op->Report_Code = 100;
        ref(op, "Ktonr", "Konto");
    }
    auto* afa = tabelle<TGDPdUExportConfigItem_AFA>(
        c, "Anlagegut", "Ktonr,Code,Zus-Code", "",
        "AW_Anfang,Zugänge,Abgänge,AW_Ende,Nutz-J,Afa bisher,BW Anfang,umgebuchtVon  BW  Anfang,Afa laufend,BW  Ende,"
        "umgebuchtNach BW   Ende,BW Abgang,St%,StB",
        "Code,Zus-Code", "Anschaff.Dat,InBetr.Dat");
    afa->ListenID = 81;
    afa->Report_Code = 300;
    ref(afa, "Ktonr", "Konto");
    // The key has three parts. Tables that refer to it name three columns in the same order:
    // nation, tax kind, code.
    tabelle<DE>(c, "UVADetail", "Nation_Code,Mwst_Art_Nr,Code", "Mwst_Art_Nr,Steuer_Art_Nr")->Export_Code = kUVADetail;
    auto* kb = tabelle<TGDPdUExportConfigItem_DefaultExport_Kontoblatt>(
        c, "Kontoblatt", "Ktonr,Belegdatum,ID", "Mwst_Art,Kontoart,Buchungstyp,BetragTyp,KU_Lieferart,LI_Lieferart,Steuerart", "",
        "UVADetail_Code", "UVA_Monat");
    kb->Export_Code = kKontoblatt;
    ref(kb, "Ktonr", "Konto");
    // The tax office column takes the place of Nation_Code in the key of UVADetail.
    ref(kb, "Hausfinanzamt,Mwst_Art,UVADetail_Code", "UVADetail");
    auto* eb = tabelle<TGDPdUExportConfigItem_DefaultExport_EB>(c, "EB", "");
    eb->Export_Code = kEB;
    eb->AddToTabellenName = QStringLiteral("Kontoblatt");
    eb->Buchungsjahr_ID = buchungsjahrID;
    auto* j = tabelle<TGDPdUExportConfigItem_PrintExport_Journal>(
        c, "Journal", "Erstellungsdatum", "",
        "Soll_Betrag,Soll_MwstProzent,Soll_Mwst,Haben_Betrag,Haben_MwstProzent,Haben_Mwst,Soll_Mwst_Basis,Haben_Mwst_Basis",
        "Soll_UVA_Detail,Haben_UVA_Detail", "~Belegdatum,UVA_Periode,Eust_Entrichtung");
    j->ListenID = 62;
    j->Report_Code = 100;
    // Each journal line names up to four accounts, debit and credit with their tax accounts, and
    // all four point to the same table.
    for (const char* f : {"Soll_Konto", "Soll_MwstKonto", "Haben_Konto", "Haben_MwstKonto"})
        ref(j, f, "Konto");
    // Debit and credit each carry their own tax details, hence two references to one table.
    ref(j, "Soll_Mwst_Nation,Soll_Ustart,Soll_UVA_Detail", "UVADetail");
    ref(j, "Haben_Mwst_Nation,Haben_Ustart,Haben_UVA_Detail", "UVADetail");
}

} // namespace GDPdUTabellen

// ---------------------------------------------------------------------------------------------

TfmGDPdUExport::TfmGDPdUExport(QWidget* owner) : TFormBaseDetail(owner)
{
    fIsModless = true;
    setObjectName(QStringLiteral("fmGDPdUExport"));
    auto* box = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("ACHTUNG: Es werden nur verarbeitete Buchungen exportiert!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    edInfo = new QPlainTextEdit(this);
    edInfo->setObjectName(QStringLiteral("edInfo"));
    edInfo->setReadOnly(true);
    edInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    edInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    nbOKMin = new QPushButton(QStringLiteral("Starten (min.)"), this);
    nbOKMin->setObjectName(QStringLiteral("nbOKMin"));
    nbOk = new QPushButton(QStringLiteral("Starten"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    // The Enter key starts the full export, not the short one.
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    box->addWidget(Label1);
    box->addWidget(edInfo);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOKMin);
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    box->addLayout(knoepfe);
    setMinimumWidth(kMindestbreite);
    resize(kMindestbreite, 420);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbOKMin, &QPushButton::clicked, [this] { nbOKMinClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
}

void TfmGDPdUExport::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("GoDB Export"));
}

void TfmGDPdUExport::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    // Closing frees the window, log included, and the next command opens a fresh one.
    action = caFree;
}

void TfmGDPdUExport::resizeEvent(QResizeEvent* e)
{
    TFormBaseDetail::resizeEvent(e);
    // Resizing from within the event raises another one, but at 628 the condition no longer holds
    // and it ends there.
    if (width() < kMindestbreite)
        resize(kMindestbreite, height());
}

// The log stays readable after a run, so the dialog stays open until "Schließen".
void TfmGDPdUExport::nbOkClick()
{
    // Set before DoSave() because Save() reads it to choose the tables.
    minVersion = false;
    DoSave();
}

void TfmGDPdUExport::nbOKMinClick()
{
    minVersion = true;
    DoSave();
}

// Sets up the export for the current booking year, runs it and opens the target folder. An error
// on the way leaves the method before the folder is opened.
void TfmGDPdUExport::Save()
{
    if (!AktBuchungsJahr)
        throw EGDPdUExport(QStringLiteral("Es ist kein aktuelles Buchungsjahr gewählt."));
    // The standard definitions have to exist before the run, since the table items refer to them
    // by their export codes.
    GDPdUStandardExporte::Anlegen();
    TGDPdUExport e;
    e.OnInfo = [this](const QString& zeile) {
        edInfo->appendPlainText(zeile);
        // Lets the log repaint during the run but holds back clicks and keys, so the start buttons
        // cannot begin a second export inside the first.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    e.SetZielOrdner(ProgExportOrdner);
    // First and last day of the year. The items take them as date range, key date or, for the
    // assets, to find the year.
    e.Datum_Von = AktBuchungsJahr->LVon_Datum().ToDate();
    e.Datum_Bis = AktBuchungsJahr->LBis_Datum().ToDate();
    GDPdUTabellen::Hinzufuegen(e.Konfiguration(), minVersion, int32_t(AktBuchungsJahr->fID));
    WaitStart();
    WaitSetStaticText(QStringLiteral("Export..."));
    {
        // Ends the wait display even when Start() throws, and before the folder is opened.
        auto stop = qScopeGuard([] { WaitStop(); });
        e.Start();
    }
    // Read after the run, as the folder actually used is what should be opened.
    Zielordner = e.GetZielordnerEff();
    DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {Zielordner}, QString());
}

TfmGDPdUExport* TfmGDPdUExport::Oeffnen() { return EinzelFensterOeffnen(gobdFenster()); }

// Returns null when the window is not open and, unlike Oeffnen(), does not create one.
TfmGDPdUExport* TfmGDPdUExport::Offen() { return gobdFenster().data(); }

namespace FGDPdUExport {

namespace {
const char kGoBDBefehl[] = "miExtrasExportGDPdUExport";
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kGoBDBefehl), [](TfmMainFibu*) { TfmGDPdUExport::Oeffnen(); });
    // The standard definitions also run from "Export Konfigurationen": their record classes are
    // known to every client as it opens.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { GDPdUStandardExporte::KlassenRegistrieren(); });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kGoBDBefehl)); }

} // namespace FGDPdUExport
