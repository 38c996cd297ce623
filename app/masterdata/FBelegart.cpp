/*
 * Maintains voucher types: a detail form with four tabs, a browse list, a dialog that renumbers a
 * type's open vouchers, and lookups that turn typed text into a type. The detail form shows a
 * record in onAfterRefresh and writes combo boxes, radio groups and references back in vorRestore,
 * while regeln adjusts captions and enabled states. If a change affects how voucher numbers are
 * encoded, DoSave arranges for the type's vouchers to be rewritten after the save. Both journal
 * operations collect voucher IDs first and change the records in a second pass inside a
 * transaction.
 */
#include "app/masterdata/FBelegart.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FSachkontoB.h"

#include "app/services/archive/IGenericBelegArchivInfo.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// Tells a reference field how to look up an account: record class, list, key from the typed
// number, then number and name to show. The casts rely on records of the class named first.
const TStammVerweis::TDef kSachkonto {TSachkonto::StaticClass(), [] { return TFormClass::Of<TfmSachkontoB>(); },
                                      [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, t); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LKtonr(); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LBezeichnung(); }};

// The position of a text is the number stored in the record, so the texts must stand in the
// enumeration's order; cbFakturierungArt differs and carries the number as item data. activated
// fires on a user's choice and not on setCurrentIndex, so showing a record does not mark it as
// changed.
QComboBox* auswahl(TFormCustomDetail* f, QFormLayout* l, const char* name, const char* caption, std::initializer_list<const char*> texte)
{
    auto* c = new QComboBox(f->pnClient);
    c->setObjectName(QString::fromLatin1(name));
    for (const char* t : texte)
        c->addItem(QString::fromUtf8(t));
    QObject::connect(c, &QComboBox::activated, f, [f] { f->SetDirtyData(true); });
    auto* lb = new QLabel(QString::fromUtf8(caption), f->pnClient);
    lb->setBuddy(c);
    l->addRow(lb, c);
    return c;
}

// Numbers the buttons from 0 in the order of the texts, which is also the stored number, and names
// them alike: rbOP0, rbOP1, rbOP2. idClicked does not report the checks made by waehlen, so those
// leave the dirty flag alone.
QButtonGroup* knoepfe(TFormCustomDetail* f, QGroupBox* box, const char* name, std::initializer_list<const char*> texte)
{
    auto* g = new QButtonGroup(box);
    auto* l = new QHBoxLayout(box);
    int i = 0;
    for (const char* t : texte) {
        auto* rb = new QRadioButton(QString::fromUtf8(t), box);
        rb->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i));
        g->addButton(rb, i++);
        l->addWidget(rb);
    }
    QObject::connect(g, &QButtonGroup::idClicked, f, [f] { f->SetDirtyData(true); });
    return g;
}

// A negative number selects the first button; a number that has no button leaves the group as it
// is.
void waehlen(QButtonGroup* g, int id)
{
    if (QAbstractButton* b = g->button(std::max(0, id)))
        b->setChecked(true);
}

// checkedId is -1 while no button is checked; that counts as 0, the first choice.
int gewaehlt(QButtonGroup* g) { return std::max(0, g->checkedId()); }

// The unprocessed financial-journal vouchers of a type dated from ab to bis, by date, number and
// ID. They are gathered over the type's own index: the index that begins with the processed flag
// leaves unprocessed vouchers out (its segments skip empty values).
std::vector<int32_t> offeneBelege(int32_t belegartID, TDateTime ab, TDateTime bis)
{
    struct Beleg {
        double datum;
        QString nummer;
        int32_t id;
    };
    std::vector<Beleg> belege;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyRBelegart(belegartID);
    // The walk starts at the type's key and ends at the first record of another type or at a
    // status other than 0, so it does not run through the rest of the journal. Both date limits
    // are included: a voucher dated exactly bis is taken.
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fBelegart_ID == belegartID; h.GetPB()->Next())
        if (!bool(h.fVerarbeitet) && h.LJournalart_Nr() == jaFibu && h.LBelegdatum() >= ab && h.LBelegdatum() <= bis)
            belege.push_back({double(h.LBelegdatum()), h.LBelegnummer_Alt(), h.fID});
    // Numbers compare as text, so "10" comes before "9" on the same day. The ID settles equal
    // dates and numbers, which makes the order, and with it the first voucher shown by the dialog,
    // unambiguous.
    std::sort(belege.begin(), belege.end(),
              [](const Beleg& a, const Beleg& b) { return std::tie(a.datum, a.nummer, a.id) < std::tie(b.datum, b.nummer, b.id); });
    std::vector<int32_t> ids;
    ids.reserve(belege.size());
    for (const Beleg& b : belege)
        ids.push_back(b.id);
    return ids;
}

} // namespace

// The new number comes from the voucher's ID and not from its place in the list; the order matters
// just to the dialog's preview. Returns how many vouchers were gathered, 0 when there are none.
int BelegartBuchungenNummerieren(int32_t belegartID, TDateTime ab, TDateTime bis)
{
    const std::vector<int32_t> ids = offeneBelege(belegartID, ab, bis);
    RunInTransaction([&] {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({});
        for (int32_t id : ids) {
            h.SetKeyID(id);
            h.GetPB()->Curr();
            // A leading character U+0001 and the ID padded to seven digits: ID 42 becomes U+0001
            // followed by 0000042. Longer IDs are not cut; 12345678 keeps its eight digits.
            h.SBelegnummer(QChar(1) + QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0')));
            h.GetPB()->Update();
        }
    });
    return int(ids.size());
}

void BelegartBelegnummernNeuSchreiben(TBelegart& art)
{
    // Does nothing while no encoding function is installed, or for a type that has not been saved
    // yet and so has no vouchers.
    if (!BelegartBelegnummerSchreiben || art.fID == 0)
        return;
    // Unlike offeneBelege, this takes processed vouchers, other kinds of journal and vouchers of
    // whatever date, so that the numbers of the type share one encoding. Reading ends before
    // writing begins.
    std::vector<int32_t> ids;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyRBelegart(art.fID);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fBelegart_ID == art.fID; h.GetPB()->Next())
            ids.push_back(h.fID);
    }
    RunInTransaction([&] {
        TBaseJournalHeader h;
        int anzahl = 0;
        for (int32_t id : ids) {
            h.SetKeyID(id);
            h.GetPB()->Curr();
            // The stored number is turned back into plain text and written again in the encoding
            // that now applies; if the result is unchanged, the update is spared.
            const QString alt = h.LBelegnummer_Alt();
            BelegartBelegnummerSchreiben(h, BelegnummerKlartext(alt));
            if (h.LBelegnummer_Alt() != alt)
                h.GetPB()->Update();
            // Counts each voucher, changed or not, but reports at 20, 40, 60 and so on; with 19
            // vouchers or fewer nothing is reported.
            if (++anzahl % 20 == 0 && BelegartWarteanzeige)
                BelegartWarteanzeige(QStringLiteral("Belegnummer wird umsortiert!"), anzahl);
        }
    });
}

// ---------------------------------------------------------------- detail

TfmBelegartD::TfmBelegartD(QWidget* owner) : TFormBaseCode(owner)
{
    setObjectName(QStringLiteral("fmBelegartD"));
    setWindowTitle(QStringLiteral("Belegart"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBelegart::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    haupt->setContentsMargins(0, 0, 0, 0);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    haupt->addWidget(pcSeiten);
    // Adds a page and returns its form layout. Fields are created under pnClient and move to the
    // page as soon as they enter its layout, because Qt then makes the layout's widget their
    // parent.
    auto seite = [this](const char* name, const char* titel) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        pcSeiten->addTab(w, QString::fromUtf8(titel));
        return new QFormLayout(w);
    };
    auto* f = seite("tsAllgemein", "Allgemein");
    edCode = new TMkNumericEdit(pnClient);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(11);
    edCode->Data()->SetDataSource(dsDataSource);
    edCode->Data()->SetFieldName(QStringLiteral("Code"));
    connect(edCode, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    auto* lbCode = new QLabel(QStringLiteral("&Code:"), pnClient);
    lbCode->setBuddy(edCode);
    f->addRow(lbCode, edCode);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 3, true);
    edBeschreibung = StammTextFeld<TMkEdit>(this, f, "Beschreibung", "edBeschreibung", "B&eschreibung:", 100, true);
    edSachkonto = new TStammVerweis(this, f, "edSachkonto", QStringLiteral("&Sachkonto:"), "Sachkonto_ID", kSachkonto, 12);
    cbArt = auswahl(this, f, "cbArt", "B&uchungsart:", {"S  Standardbuchung", "B  Bankbuchung", "K  Kassabuchung"});
    auto* gbOP = new QGroupBox(QStringLiteral("OP-Bearbeitung"), pnClient);
    // The order is tied to the stored numbers: the browse list reads 1 as Gutschrift and 2 as
    // Zahlung, so a new choice belongs at the end.
    bgOPBearbeitung = knoepfe(this, gbOP, "rbOP", {"Rechnung", "Gutschrift", "Zahlung"});
    f->addRow(gbOP);
    auto* gbBetrag = new QGroupBox(QStringLiteral("Betrag"), pnClient);
    bgVorzeichen = knoepfe(this, gbBetrag, "rbVorzeichen", {"positiv oder negativ", "nur positiv", "nur negativ"});
    f->addRow(gbBetrag);
    cbBuchenMitRechnr = StammHaken(this, f, "Buchen_mit_Rechnr", "cbBuchenMitRechnr", "interne Bel.Nr + &OP.Nr:");
    cbBuchenMitRechnr->setToolTip(QStringLiteral("interne Belegnummer + OP-Nummer"));
    cbKUUmsatz = StammHaken(this, f, "KU_Umsatzrelevant", "cbKUUmsatz", "&Kunden-Umsatz:");
    cbLIUmsatz = StammHaken(this, f, "LI_Umsatzrelevant", "cbLIUmsatz", "L&ieferanten-Umsatz:");
    cbUmNachbuchung = StammHaken(this, f, "Um_Und_Nachbuchungen", "cbUmNachbuchung", "U&m-/Nachbuchung:");
    cbNumerisch = StammHaken(this, f, "BelegnummerNumerisch", "cbNumerisch", "&numerisch sortiert:");
    cbOPSofortFaellig = StammHaken(this, f, "OPSofortFaellig", "cbOPSofortFaellig", "OP &sofort fällig:");
    cbNichtSteuerbar = StammHaken(this, f, "NichtSteuerbar", "cbNichtSteuerbar", "Buchung nicht steuerbar");
    cbAkonto = StammHaken(this, f, "AkontoRechnung", "cbAkonto", "Rechnung für Akontozahlung");
    if (firmenStamm && bool(firmenStamm->fEinAus_Modus))
        cbAkonto->setText(QStringLiteral("Rechnung für Einnahmen-/Ausgabenrechnung"));
    cbSteuerUndEA = auswahl(this, f, "cbSteuerUndEA", "Steuer und Erl./Auf.:",
                            {"N  Steuer und Erlös/Aufwand bei Rechnung", "Z  Steuer und Erlös/Aufwand bei Zahlung",
                             "M  Steuer bei Rechnung, Erl/Aufw bei Zahlung"});
    connect(cbSteuerUndEA, &QComboBox::activated, this, [this] { regeln(); });
    cbSollFilter = StammHaken(this, f, "Soll_Kontoartfilter", "cbSollFilter", "Sollkonto");
    gbSoll = new QGroupBox(QString(), pnClient);
    bgSoll = knoepfe(this, gbSoll, "rbSoll", {"Kunde", "Lieferant", "Sachkonto"});
    f->addRow(gbSoll);
    cbHabenFilter = StammHaken(this, f, "Haben_Kontoartfilter", "cbHabenFilter", "Habenkonto");
    gbHaben = new QGroupBox(QString(), pnClient);
    bgHaben = knoepfe(this, gbHaben, "rbHaben", {"Kunde", "Lieferant", "Sachkonto"});
    f->addRow(gbHaben);
    for (TMkCheckBox* c : {cbSollFilter, cbHabenFilter})
        connect(c, &QCheckBox::clicked, this, [this] { regeln(); });
    cbMitWarengruppe = StammHaken(this, f, "Mit_Warengruppe", "cbMitWarengruppe", "Mit Warengruppe");
    cbSimpleMode = StammHaken(this, f, "SimpleMode", "cbSimpleMode", "vereinfachte Eingabe");
    cbAutoBelegnummer = StammHaken(this, f, "AutoBelegnummer", "cbAutoBelegnummer", "Automatische Belegnummerierung");
    // Kept with the record, never offered.
    cbGetraenkesteuer = StammHaken(this, f, "Getraenkesteuer", "cbGetraenkesteuer", "&Getränkesteuer");
    cbGetraenkesteuer->setVisible(false);

    // The defaults of the balance-sheet bookings without a personal account.
    auto* bil = seite("tsBilanzierung", "Bilanzierungsoptionen");
    edBILOeNBLeistungsart = new TStammVerweis(
        this, bil, "edBILOeNBLeistungsart", QStringLiteral("&Dienstleistungsart:"), "BIL_OeNB_Leistart_ID", OeNBLeistungsartVerweis(), 9);
    edBILOeNBLeistungsart->edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    edBILProfitcenter = new TStammVerweis(this, bil, "edBILProfitcenter", QStringLiteral("&Profitcenter:"), "BIL_Profitcenter_ID",
                                          StammCodeVerweis<TBaseProfitcenter, TfmProfitcenterB>(), 12);
    edBILKostenstelle = new TStammVerweis(this, bil, "edBILKostenstelle", QStringLiteral("&Kostenstelle:"), "BIL_Kostenstelle_ID",
                                          StammCodeVerweis<TBaseKostenstelle, TfmKostenstelleB>(), 12);
    edBILKostenart = new TStammVerweis(this, bil, "edBILKostenart", QStringLiteral("Kosten&art:"), "BIL_Kostenart_ID",
                                       StammCodeVerweis<TBaseKostenart, TfmKostenartB>(), 12);
    edBILKostentraeger = new TStammVerweis(this, bil, "edBILKostentraeger", QStringLiteral("Kosten&träger:"), "BIL_Kostentraeger_ID",
                                           StammCodeVerweis<TBaseKostentraeger, TfmKostentraegerB>(), 12);
    lbInternerAdmin = new QLabel(QStringLiteral("InternerAdmin"), pnClient);
    lbInternerAdmin->setObjectName(QStringLiteral("lbInternerAdmin"));
    bil->addRow(lbInternerAdmin);

    // How the type's bookings are linked to the document archive, and how imported ones are.
    auto* arch = seite("tsArchivierung", "Archivierung && Import");
    auto* gbErfassung = new QGroupBox(QStringLiteral("Buchungserfassung"), pnClient);
    auto* ef = new QFormLayout(gbErfassung);
    cbArchivModus = auswahl(this, ef, "cbArchivModus", "&Zuordnungsart",
                            {"O  keine Belegzuordnung notwendig", "M  Belegzuordnung notwendig", "1  Reserve 1", "2  Reserve 2",
                             "3  Reserve 3"});
    edArchivBelegarten = StammTextFeld<TMkEdit>(this, ef, "BelegarchBelegarten", "edArchivBelegarten", "&Belegarten (ER,KA,...)", 100, true);
    cbMehrfachBuchung = StammHaken(this, ef, "BelegarchBelMultiUse", "cbMehrfachBuchung", "B&eleg darf mehreren Buchungen zugeordnet werden");
    cbWorkflow = StammHaken(this, ef, "Workflow", "cbWorkflow", "&Workflow");
    edBarcodeBelegart = StammTextFeld<TMkEdit>(this, ef, "BelArchBarcodeBelArt", "edBarcodeBelegart", "Bar&code-Belegart", 5, true);
    cbVertraulich = StammHaken(this, ef, "BelArchVertraulich", "cbVertraulich", "Hausinterne Belege");
    arch->addRow(gbErfassung);
    auto* gbImport = new QGroupBox(QStringLiteral("Import"), pnClient);
    auto* imf = new QFormLayout(gbImport);
    cbImportModus = auswahl(this, imf, "cbImportModus", "Import &Modus",
                            {"K  Keinen Beleg zuordnen", "S  EUID = Belegart + Belegnummer", "E  EUID = BA + BN; BN = OPNr"});
    lbImportHinweis = new QLabel(QStringLiteral("gilt nur wenn in der Import-Datei die \n\"ExterneBelegnummer\" nicht angegeben wird."), pnClient);
    lbImportHinweis->setObjectName(QStringLiteral("lbImportHinweis"));
    imf->addRow(QString(), lbImportHinweis);
    cbImpIgnErr = StammHaken(this, imf, "BelegarchImpIgnErr", "cbImpIgnErr", "Fehler bei der Zuordnung &ignorieren");
    // Tied to no record field, unlike the boxes from StammHaken: its state reaches the record in
    // onBeforeWrite, and the flag set on a click tells a deliberate choice from the unticked
    // starting state.
    cbRechnungsnummer = new QCheckBox(QStringLiteral("Belegnummer = &Rechnungsnummer Veltara VOZI"), pnClient);
    cbRechnungsnummer->setObjectName(QStringLiteral("cbRechnungsnummer"));
    imf->addRow(QString(), cbRechnungsnummer);
    connect(cbRechnungsnummer, &QCheckBox::clicked, this, [this] {
        fRechnungsnummerGeklickt = true;
        SetDirtyData(true);
    });
    arch->addRow(gbImport);

    // The last numbers invoicing used, and what invoicing makes of the type.
    auto* fak = seite("tsFakturierung", "Fakturierung");
    edLetzteBelegnummer = StammTextFeld<TMkEdit>(this, fak, "LetzteBelegnummer", "edLetzteBelegnummer", "Letzte Belegnummer:", 20, true);
    edLetzteVorlageNr = StammTextFeld<TMkEdit>(this, fak, "LetzteVorlageNr", "edLetzteVorlageNr", "Letzte Vorlagenummer:", 20, true);
    // regeln switches this caption between offer and template numbers, so the label made by
    // StammTextFeld is fetched here. The cast can give null, which regeln allows for.
    lbLetzteVorlageNr = qobject_cast<QLabel*>(fak->labelForField(edLetzteVorlageNr));
    cbFakturierungArt = auswahl(this, fak, "cbFakturierungArt", "Art:", {});
    connect(cbFakturierungArt, &QComboBox::activated, this, [this] { regeln(); });

    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) {
        static_cast<TBelegart*>(dsDataSource->GetDataRec())->SFakturierungArt_Nr(faKeine);
    });
    // The base handler runs first, then the controls without a plain binding are set from the
    // record, and regeln comes last because it reads the controls filled before it. A reference of
    // -1 means no value and shows the first choice, or faKeine for the kind of invoicing.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* b = static_cast<TBelegart*>(dsDataSource->GetDataRec());
        edSachkonto->Anzeigen();
        for (TStammVerweis* v : {edBILOeNBLeistungsart, edBILProfitcenter, edBILKostenstelle, edBILKostenart, edBILKostentraeger})
            v->Anzeigen();
        fakturierungArtZeigen(b->fFakturierungArt_ID == -1 ? faKeine : b->LFakturierungArt_Nr());
        lbInternerAdmin->setVisible(InternerAdmin);
        // clamp keeps a stored number outside the list from leaving the combo box without a
        // selection: 5 would show index 2, the last entry.
        cbArt->setCurrentIndex(b->fArt_ID == -1 ? 0 : std::clamp(int(b->LArt_Nr()), 0, 2));
        cbSteuerUndEA->setCurrentIndex(b->fSteuerUndEA_ID == -1 ? 0 : std::clamp(int(b->LSteuerUndEA_Nr()), 0, 2));
        waehlen(bgOPBearbeitung, b->fOP_Bearbeitung_ID == -1 ? 0 : int(b->LOP_Bearbeitung_Nr()));
        waehlen(bgVorzeichen, b->fVorzeichen_ID == -1 ? 0 : int(b->LVorzeichen_Nr()));
        waehlen(bgSoll, b->fSoll_Kontoart_ID == -1 ? 0 : int(b->LSoll_Kontoart_Nr()));
        waehlen(bgHaben, b->fHaben_Kontoart_ID == -1 ? 0 : int(b->LHaben_Kontoart_Nr()));
        cbArchivModus->setCurrentIndex(b->fBelegarchivModus_ID == -1 ? 0 : std::clamp(int(b->LBelegarchivModus_Nr()), 0, 4));
        cbImportModus->setCurrentIndex(b->fBelegarchImpModus_ID == -1 ? 0 : std::clamp(int(b->LBelegarchImpModus_Nr()), 0, 2));
        // Offered to the internal administration, where a workflow server is configured, or
        // where the type already goes through the workflow.
        const QString server = WorkflowServerAdresse() ? WorkflowServerAdresse()() : QString();
        cbWorkflow->setVisible(InternerAdmin || cbWorkflow->isChecked() || !server.isEmpty());
        regeln();
    });
    // The box is not filled from the record, so it is cleared after each read; otherwise a click
    // made for one record would alter the next one written.
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject* sender) {
        TFormCustomDetail::dsDataSourceAfterRead(sender);
        fRechnungsnummerGeklickt = false;
        cbRechnungsnummer->setChecked(false);
    });
    // Without an archive the import's rules follow the invoice-number box, when it was used.
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        if (glbBelegArchivAktiv || !fRechnungsnummerGeklickt)
            return;
        // Ticked gives baimBnEUID with the ignore flag on, unticked gives baimKeine with the flag
        // off. If the box was not clicked, or an archive is active, the handler has already
        // returned and the import fields keep their values.
        auto* b = static_cast<TBelegart*>(dsDataSource->GetDataRec());
        b->fBelegarchImpIgnErr = cbRechnungsnummer->isChecked();
        b->SBelegarchImpModus_Nr(cbRechnungsnummer->isChecked() ? baimBnEUID : baimKeine);
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmBelegartD::vorRestore);
    dsDataSource->onAfterRestore = TNotifyEvent(this, &TfmBelegartD::nachRestore);
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(600, 760);
}

// Hands out a reference to one static function object shared by the detail forms, so that other
// code can assign the source of the server address. While nothing is assigned it is empty, and
// onAfterRefresh then takes the address as an empty text.
std::function<QString()>& TfmBelegartD::WorkflowServerAdresse()
{
    static std::function<QString()> adresse;
    return adresse;
}

void TfmBelegartD::FormShow()
{
    TFormBaseCode::FormShow();
    // The archive's fields for what the attached archive can do; the invoice-number box only
    // without an archive.
    IGenericArchivInfo* info = glbBelegArchivAktiv ? IGenericBelegArchivInfo::ArchivInfo() : nullptr;
    // Without an active archive info is null and kann answers false whatever is asked, which
    // disables the fields that depend on it alone.
    const auto kann = [info](TBelegarchivConfigurationSupportedFunctions f) { return info && info->GetHasPluginFunction(f); };
    cbArchivModus->setEnabled(kann(bcsfBelegZuordnungsmodus));
    edArchivBelegarten->setEnabled(kann(bcsfBelegfilterinBelegart));
    cbMehrfachBuchung->setEnabled(kann(bcsfMehrfachbuchung));
    cbImportModus->setEnabled(kann(bcsfBelegzuordnungBeiImport));
    cbImpIgnErr->setEnabled(kann(bcsfBelegzuordnungBeiImport));
    const TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Open to the internal administration, or to a user whose fBelegarchiv flag is set if the
    // archive supports workflows. Without FibuInfo there is no user and the second way is closed.
    cbWorkflow->setEnabled(InternerAdmin || (kann(bcsfWorkflowEnable) && benutzer && bool(benutzer->fBelegarchiv)));
    cbRechnungsnummer->setEnabled(!glbBelegArchivAktiv);
}

void TfmBelegartD::regeln()
{
    // Called after a refresh and after clicks on the controls it depends on, so it derives both
    // the enabled and the disabled state from what the controls show now, whatever record was
    // shown before.
    gbSoll->setEnabled(cbSollFilter->isChecked());
    gbHaben->setEnabled(cbHabenFilter->isChecked());
    // An offer counts its own numbers; invoices are not numbered then.
    const bool angebot = cbFakturierungArt->currentData().toInt() == faAngebot;
    if (lbLetzteVorlageNr)
        lbLetzteVorlageNr->setText(angebot ? QStringLiteral("Letzte Angebotsnummer:") : QStringLiteral("Letzte Vorlagenummer:"));
    edLetzteBelegnummer->setEnabled(!angebot);
    // Tax or revenue at payment makes the invoice one for a down payment.
    if (cbSteuerUndEA->currentIndex() > 0) {
        // Choice N has index 0, so Z and M force the tick and lock the box. Going back to N
        // unlocks it but leaves the tick in place for the user to remove.
        cbAkonto->setChecked(true);
        cbAkonto->setEnabled(false);
    } else {
        cbAkonto->setEnabled(true);
    }
}

void TfmBelegartD::fakturierungArtZeigen(TFakturierungArt art)
{
    // Invoicing offers invoices, offers and none; a kind stored otherwise stays shown.
    cbFakturierungArt->clear();
    // Each entry carries its number as item data, so index and stored number need not agree. The
    // clear before it also drops an extra entry added for the record shown earlier.
    for (auto [kind, text] : {std::pair {faRechnung, "R  Rechnung"}, std::pair {faAngebot, "A  Angebot"}, std::pair {faKeine, "K  Keine"}})
        cbFakturierungArt->addItem(QString::fromUtf8(text), int(kind));
    if (cbFakturierungArt->findData(int(art)) < 0) {
        // Builds the enumeration's ID from the number and the base EIDTFakturierungArt, which the
        // text functions take. The extra entry keeps an unlisted kind selected, so that vorRestore
        // writes it back unchanged.
        const int32_t id = int32_t(art) + EIDTFakturierungArt;
        cbFakturierungArt->addItem(StammEnumKurz(id) + QStringLiteral("  ") + StammEnumText(id), int(art));
    }
    cbFakturierungArt->setCurrentIndex(cbFakturierungArt->findData(int(art)));
}

void TfmBelegartD::vorRestore(QObject*)
{
    auto* b = static_cast<TBelegart*>(dsDataSource->GetDataRec());
    edSachkonto->Schreiben();
    for (TStammVerweis* v : {edBILOeNBLeistungsart, edBILProfitcenter, edBILKostenstelle, edBILKostenart, edBILKostentraeger})
        v->Schreiben();
    // Without a selection the kind in the record stays as it is, whereas the combo boxes below
    // fall back to their first choice.
    if (cbFakturierungArt->currentIndex() >= 0)
        b->SFakturierungArt_Nr(TFakturierungArt(cbFakturierungArt->currentData().toInt()));
    // The index is the enumeration number, the counterpart to onAfterRefresh. currentIndex is -1
    // while nothing is selected; max turns that into 0, so that -1 is not cast to an enumeration
    // value.
    b->SArt_Nr(TBelegtyp(std::max(0, cbArt->currentIndex())));
    b->SBelegarchivModus_Nr(TBelegarchivModus(std::max(0, cbArchivModus->currentIndex())));
    b->SBelegarchImpModus_Nr(TBelegarchivImportModus(std::max(0, cbImportModus->currentIndex())));
    b->SSteuerUndEA_Nr(TSteuerUndEAArt(std::max(0, cbSteuerUndEA->currentIndex())));
    b->SOP_Bearbeitung_Nr(TOPBearbeitung(gewaehlt(bgOPBearbeitung)));
    b->SVorzeichen_Nr(TBelegartVorzeichen(gewaehlt(bgVorzeichen)));
    b->SSoll_Kontoart_Nr(TKontoart(gewaehlt(bgSoll)));
    b->SHaben_Kontoart_Nr(TKontoart(gewaehlt(bgHaben)));
    // A payment never keeps a product group.
    if (gewaehlt(bgOPBearbeitung) == opAusgleich)
        cbMitWarengruppe->setChecked(false);
}

void TfmBelegartD::nachRestore(QObject*)
{
    // "ER" passes and "ER,KA" is refused; so is "ER,", because the comma itself is what is tested.
    // The field goes along with the exception as the place of the error.
    if (cbWorkflow->isChecked() && edArchivBelegarten->text().contains(u','))
        EValidationViolation::CreateAndRaise(QStringLiteral("Mit Workflow darf nur eine Belegart für Archivierung ausgewählt sein."), 0,
                                             edArchivBelegarten);
}

// Compares the stored type with the boxes before the save, decides whether the vouchers need
// rewriting and leaves that work to the OnAfterSave handler.
void TfmBelegartD::DoSave()
{
    auto* b = static_cast<TBelegart*>(dsDataSource->GetDataRec());
    bool neuNummerieren = false;
    // A new type has ID 0 and no vouchers yet. If the stored record cannot be read, the status is
    // not 0 and nothing is rewritten either.
    if (b->fID != 0) {
        TBaseBelegart gespeichert;
        gespeichert.GetPB()->SetStatusFilter({4});
        gespeichert.SetKeyID(b->fID);
        gespeichert.GetPB()->Curr();
        if (gespeichert.GetPB()->status() == 0) {
            // The question comes up just when the numeric flag really differs. An answer other
            // than yes raises the exception, so the base save below is not reached.
            if (bool(gespeichert.fBelegnummerNumerisch) != cbNumerisch->isChecked()) {
                // A takeover of the old program's data switches without asking.
                if (!DosUebernahmeGestartet
                    && UiServices().MessageDlg(QStringLiteral("Wollen Sie das Feld 'Belegnummer numerisch sortiert' wirklich ändern?"),
                                               mtConfirmation, mbYesNo, 0) != mrYes)
                    EValidationViolation::CreateAndRaise(QStringLiteral("Datensatz wurde nicht gespeichert"), 0, cbNumerisch);
                neuNummerieren = true;
            }
            neuNummerieren = neuNummerieren || bool(gespeichert.fUm_Und_Nachbuchungen) != cbUmNachbuchung->isChecked();
        }
    }
    // The vouchers take the new encoding in the save's own transaction: all or none.
    OnAfterSave = TNotifyEvent(this, this, [this, neuNummerieren](QObject*) {
        // neuNummerieren was captured by value and the handler is set anew on each save, so a
        // later save without such a change finds false here.
        if (neuNummerieren) {
            // Read again after the save, so that the encoding follows the flags as stored and not
            // those from before.
            TBelegart gespeichert;
            gespeichert.GetPB()->SetStatusFilter({4});
            gespeichert.SetKeyID(static_cast<TBelegart*>(dsDataSource->GetDataRec())->fID);
            gespeichert.GetPB()->Curr();
            BelegartBelegnummernNeuSchreiben(gespeichert);
            // The cached evaluation balances of every fiscal year are built again with the new numbers.
            if (TSaldenWartung::SaldenCacheVerwerfen)
                TSaldenWartung::SaldenCacheVerwerfen();
        }
    });
    // Comes last, since the handler must be in place before the base class saves.
    TFormBaseCode::DoSave();
}

// ---------------------------------------------------------------- browse

TfmBelegartB::TfmBelegartB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmBelegartB"));
    setWindowTitle(QStringLiteral("Belegarten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBelegart::StaticClass());
    // Columns 3 to 7 name ID just to have a field; their text comes from onGetText, which goes by
    // column position. Inserting a column therefore means shifting the case numbers there.
    const char* const spalten[][2] = {{"Code", "Code"}, {"Bez.", "Bezeichnung"}, {"Beschreibung", "Beschreibung"},
                                      {"OP-Bearbeitung", "ID"}, {"n. steuerbar", "ID"}, {"eigene OP-Nr.", "ID"},
                                      {"Ku-Umsatz", "ID"}, {"Lief-Umsatz", "ID"}};
    for (const auto& s : spalten)
        lvData->AddColumn(QString::fromUtf8(s[0]), 90, taLeftJustify, QString::fromLatin1(s[1]), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* b = static_cast<TBaseBelegart*>(static_cast<TRecord*>(instance));
        const auto janein = [](bool v) { return v ? QStringLiteral("Ja") : QStringLiteral("Nein"); };
        switch (col) {
        case 3: {
            const int op = b->fOP_Bearbeitung_ID == -1 ? 0 : int(b->LOP_Bearbeitung_Nr());
            text = op == 1 ? QStringLiteral("Gutschrift") : op == 2 ? QStringLiteral("Zahlung") : QStringLiteral("Rechnung");
            break;
        }
        case 4: text = bool(b->fNichtSteuerbar) ? QStringLiteral("X") : QString(); break;
        case 5: text = janein(bool(b->fBuchen_mit_Rechnr)); break;
        case 6: text = janein(bool(b->fKU_Umsatzrelevant)); break;
        case 7: text = janein(bool(b->fLI_Umsatzrelevant)); break;
        default: break;
        }
    });
    // With the filter on, a type is shown if it uses the workflow or has the mode bamMit. The test
    // for -1 comes first, so that the mode is not read from an absent value. Records of another
    // class pass.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        auto* b = dynamic_cast<TBaseBelegart*>(instance);
        displayIf = !b || !FFilterNurMitBelegzwang || bool(b->fWorkflow)
                    || (b->fBelegarchivModus_ID != -1 && b->LBelegarchivModus_Nr() == bamMit);
    };
    lvData->Loaded();
    miNummerieren = new QAction(QStringLiteral("Buchungen neu nummerieren..."), this);
    miNummerieren->setObjectName(QStringLiteral("miNummerieren"));
    addAction(miNummerieren);
    pmCommand->addSeparator();
    pmCommand->addAction(miNummerieren);
    connect(miNummerieren, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { miNummerierenClick(); }); });
    resize(760, 380);
}

void TfmBelegartB::SetFilterNurMitBelegzwang(bool value)
{
    FFilterNurMitBelegzwang = value;
    RefreshData();
}

void TfmBelegartB::miNummerierenClick()
{
    if (!ValidSelection())
        return;
    auto* b = dynamic_cast<TBelegart*>(lvData->GetSelectedRec());
    if (!b)
        return;
    std::unique_ptr<TfmBelgartBuchungenNummerieren> d(TFormBaseDetail::CreateForParent<TfmBelgartBuchungenNummerieren>(this, nullptr));
    // Set before ShowModal, because FormShow already reads the type. The dialog keeps the bare
    // pointer up to Ausfuehren, so the record has to live until ShowModal returns.
    d->SetFuerBelegart(b);
    d->ShowModal();
    RefreshData();
}

// ---------------------------------------------------------------- renumbering

TfmBelgartBuchungenNummerieren::TfmBelgartBuchungenNummerieren(QWidget* owner)
    : TFormWerkzeugD(owner, QStringLiteral("Abbrechen"))
{
    setObjectName(QStringLiteral("fmBelgartBuchungenNummerieren"));
    setWindowTitle(QStringLiteral("Buchungen neu nummerieren"));
    auto* f = new QFormLayout;
    edStartdatum = new QLineEdit(this);
    edStartdatum->setObjectName(QStringLiteral("edStartdatum"));
    edStartdatum->setReadOnly(true);
    edErsteNummer = new QLineEdit(this);
    edErsteNummer->setObjectName(QStringLiteral("edErsteNummer"));
    edErsteNummer->setReadOnly(true);
    f->addRow(QStringLiteral("Startdatum:"), edStartdatum);
    f->addRow(QStringLiteral("1. Belegnummer:"), edErsteNummer);
    felder()->addLayout(f);
    resize(360, 140);
}

void TfmBelgartBuchungenNummerieren::SetFuerBelegart(TBelegart* value) { FFuerBelegart = value; }

void TfmBelgartBuchungenNummerieren::FormShow()
{
    TFormBaseDetail::FormShow();
    edStartdatum->clear();
    edErsteNummer->clear();
    // Without a type or a current fiscal year there is nothing to search; the exception carries
    // the same message as an empty result, with the name left blank if no type is set.
    if (!FFuerBelegart || !AktBuchungsJahr)
        throw Exception(QStringLiteral("Im Aktuellen Buchungsjahr sind keine nicht verarbeiteten Buchungen mit der Belegart ")
                        + (FFuerBelegart ? FFuerBelegart->LBezeichnung().trimmed() : QString()) + QStringLiteral(" vorhanden!"));
    // Searches the current fiscal year from its first to its last day. The first ID belongs to the
    // earliest voucher, which is shown as the starting point.
    const std::vector<int32_t> ids = offeneBelege(FFuerBelegart->fID, AktBuchungsJahr->LVon_Datum(), AktBuchungsJahr->LBis_Datum());
    if (ids.empty())
        throw Exception(QStringLiteral("Im Aktuellen Buchungsjahr sind keine nicht verarbeiteten Buchungen mit der Belegart ")
                        + FFuerBelegart->LBezeichnung().trimmed() + QStringLiteral(" vorhanden!"));
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({});
    h.SetKeyID(ids.front());
    h.GetPB()->Curr();
    // Ausfuehren parses this text back into a date, so both places must use the same format.
    edStartdatum->setText(h.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    edErsteNummer->setText(h.LBelegnummer());
}

void TfmBelgartBuchungenNummerieren::Ausfuehren()
{
    // The start date is still empty if FormShow ended in an exception, and then nothing is
    // renumbered.
    if (!FFuerBelegart || !AktBuchungsJahr || edStartdatum->text().isEmpty())
        return;
    const TDateTime ab = TDateTime::FromDate(QDate::fromString(edStartdatum->text(), QStringLiteral("dd.MM.yyyy")));
    WaitStart();
    try {
        WaitInfo(0, QStringLiteral("Bitte warten..."));
        // The vouchers are gathered again here rather than taken over from FormShow, so one
        // entered meanwhile within the range is renumbered too.
        BelegartBuchungenNummerieren(FFuerBelegart->fID, ab, AktBuchungsJahr->LBis_Datum());
    } catch (...) {
        // The wait display is closed on both paths, whereas mrOk is set after success alone: a
        // failure passes on to the caller without a result.
        WaitStop();
        throw;
    }
    WaitStop();
    SetModalResult(mrOk);
}

int32_t BelegartMitBelegzwangWaehlen(QWidget* unter)
{
    std::unique_ptr<TfmBelegartB> liste(TFormBaseBrowse::CreateAsSelect<TfmBelegartB>(unter, bsSelect));
    liste->setWindowTitle(QStringLiteral("Bitte Belegart auswählen"));
    liste->SetFilterNurMitBelegzwang(true);
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseBelegart::MakeKeyMatchcode(k, key, QString());
    // Without a parent window no list is shown and the result is 0, as when nothing was chosen.
    // wahl owns the chosen record, so the ID is copied out before the record is freed.
    const std::unique_ptr<TRecord> wahl = unter ? StammListeWaehlen(liste.get(), unter, k, key) : nullptr;
    auto* b = dynamic_cast<TBaseBelegart*>(wahl.get());
    return b ? int32_t(b->fID) : 0;
}

std::unique_ptr<TBelegart> BelegartZuKurzname(const QString& text)
{
    // Trimmed and in capitals, the same way BelegartKurznameFeld builds its key: " er " looks for
    // "ER".
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return nullptr;
    auto b = std::make_unique<TBelegart>();
    b->GetPB()->SetStatusFilter({4, 9});
    b->SetKeyMatchcode(t);
    b->GetPB()->Curr();
    return b->GetPB()->status() == 0 ? std::move(b) : nullptr;
}

void BelegartKurznameFeld(TMkSpeedEdit* edit, QWidget* form)
{
    StammGross(edit);
    edit->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBelegart::StaticClass(); };
    edit->onGetKey = [edit](QObject*, int8_t& k, TKeyBuffer& key) { TBaseBelegart::MakeKeyMatchcode(k, key, edit->text().trimmed().toUpper()); };
    edit->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBelegartB>(); };
    auto aufloesen = [edit] {
        // An empty field stays empty. Otherwise a known name is replaced by its stored spelling,
        // and an unknown one clears the field.
        if (edit->text().trimmed().isEmpty())
            return;
        const auto b = BelegartZuKurzname(edit->text());
        edit->setText(b ? b->LBezeichnung().trimmed() : QString());
    };
    edit->OnExit = TNotifyEvent(form, form, [form, aufloesen](QObject*) { TApplication::Instance().Guard(form, aufloesen); });
    edit->onSelect = TNotifyEvent(form, form, [form, edit, aufloesen](QObject*) {
        TApplication::Instance().Guard(form, [&] {
            // After a choice the field holds the type's name. aufloesen then runs in either case,
            // so a cancelled choice still has the typed text checked.
            if (edit->SelectRecord(srSelectCombo))
                if (auto* b = dynamic_cast<TBaseBelegart*>(edit->SelectedRecord()))
                    edit->setText(b->LBezeichnung().trimmed());
            aufloesen();
        });
    });
}
