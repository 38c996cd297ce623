/*
 * Lists and edits the survey attributes of one fiscal year, in a fixed and a dynamic form that
 * share base classes for list and entry window. Oeffnen pre-fills the current year and shows a
 * list; the list restricts itself to its year and hands that year to each entry window, which
 * stamps it on new rows. The code sits in a plain combo box, so the entry windows copy it to and
 * from the record in data source events. Resetting and carrying forward go through nachFrage,
 * which asks, lets TLSEsaldenlisteMgr change the rows and then reloads the list.
 */
#include "app/extendedreports/FLSEMerkmal.h"

#include "app/extendedreports/BJNachrichten.h"
#include "app/extendedreports/LSESaldenliste.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/LSESaldenlisteInfos.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <cstring>

namespace {

// Makes an independent year record by copying the raw data buffer; null gives null. The length
// comes from the new record, so the source must have a buffer of at least that size with the same
// layout.
std::unique_ptr<TBuchungsjahr> jahrKopie(const TBaseBuchungsjahr* bj)
{
    if (!bj)
        return nullptr;
    auto k = std::make_unique<TBuchungsjahr>();
    std::memcpy(k->GetDataPtr(), const_cast<TBaseBuchungsjahr*>(bj)->GetDataPtr(), size_t(k->GetSize()));
    return k;
}

// Gives an empty text when the client's country or its primary currency is not available, so
// callers can append it without a check.
QString hauswaehrung()
{
    const TWaehrungDaten* w = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    return w ? w->Bezeichnung.trimmed() : QString();
}

} // namespace

// ---------------------------------------------------------------- year

TLSEJahr::TLSEJahr() = default;
// Defined here because the header only forward-declares TBuchungsjahr, and unique_ptr needs the
// complete type to delete it.
TLSEJahr::~TLSEJahr() = default;

// Null drops the window's own copy, after which it follows the current year again.
void TLSEJahr::SetFuerBuchungsjahr(const TBaseBuchungsjahr* bj) { fJahr = jahrKopie(bj); }

// The caller does not own the result and must not keep it: the next SetFuerBuchungsjahr frees the
// copy. It is null when there is neither an own year nor a current one.
TBuchungsjahr* TLSEJahr::FuerBuchungsjahr() const { return fJahr ? fJahr.get() : AktBuchungsJahr; }

// ---------------------------------------------------------------- entry windows

TfmLSEMerkmalBaseD::TfmLSEMerkmalBaseD(QWidget* owner) : TFormCustomDetail(owner)
{
    dsDataSource->SetDictionary(dbMandant);
    fFelder = new QFormLayout(pnClient);
    edCode = new QComboBox(pnClient);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setEditable(true);
    // A typed code that is not among the suggestions is accepted as text but not added to the
    // list.
    edCode->setInsertPolicy(QComboBox::NoInsert);
    edCode->addItems(TLSEsaldenlisteMgr::MerkmalCodes());
    edCode->lineEdit()->setMaxLength(30);
    StammGross(edCode->lineEdit());
    auto* l = new QLabel(QStringLiteral("&Merkmal:"), pnClient);
    l->setBuddy(edCode);
    fFelder->addRow(l, edCode);
    lbLSEMerkmalInfo = new QLabel(pnClient);
    lbLSEMerkmalInfo->setObjectName(QStringLiteral("lbLSEMerkmalInfo"));
    lbLSEMerkmalInfo->setWordWrap(true);
    fFelder->addRow(QString(), lbLSEMerkmalInfo);
    // Connected after the codes have been filled in, since adding the first items already changes
    // the current text and would mark the window as changed. The signal also fires for changes
    // made by code, so loading a record has to block it.
    connect(edCode, &QComboBox::currentTextChanged, this, [this] {
        infoZeigen();
        SetDirtyData(true);
    });
    // A new row belongs to the window's year.
    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) {
        TRecord* r = dsDataSource->GetDataRec();
        // The year is looked up when a row is initialised, not when the window is built, because
        // the list sets Jahr only after construction.
        const int32_t bj = Jahr.FuerBuchungsjahr() ? int32_t(Jahr.FuerBuchungsjahr()->fID) : 0;
        // The base window serves both record classes and learns which one is in use only from the
        // record itself, as the derived constructors choose it.
        if (auto* m = dynamic_cast<TBaseLSEMerkmal*>(r))
            m->fBuchungsjahr_ID = bj;
        else if (auto* d = dynamic_cast<TBaseLSEMerkmalDyn*>(r))
            d->fBuchungsjahr_ID = bj;
    });
    activeControls->activeAtNew = edCode;
}

void TfmLSEMerkmalBaseD::infoZeigen()
{
    lbLSEMerkmalInfo->setText(TLSEsaldenlisteInfos::MerkmalInfo(edCode->currentText().trimmed()));
}

TfmLSEMerkmalD::TfmLSEMerkmalD(QWidget* owner) : TfmLSEMerkmalBaseD(owner)
{
    setObjectName(QStringLiteral("fmLSEMerkmalD"));
    setWindowTitle(QStringLiteral("LSE Merkmal"));
    dsDataSource->SetRecClass(TLSEMerkmal::StaticClass());
    edWert = StammTextFeld<TMkEdit>(this, fFelder, "Wert", "edWert", "&Wert:", 200);
    // The combo box is not bound to a field, so the code is put into it by hand once the base
    // handling has run.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        // Without the blocker, showing a stored code would mark the record as changed. It also
        // suppresses the update of the description, hence the direct call to infoZeigen below.
        const QSignalBlocker b(edCode);
        edCode->setCurrentText(static_cast<TBaseLSEMerkmal*>(dsDataSource->GetDataRec())->LCode().trimmed());
        infoZeigen();
    });
    // The way back from the combo box to the record: blanks at the ends are cut off and letters
    // raised, so " ab1 " is stored as "AB1".
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        static_cast<TBaseLSEMerkmal*>(dsDataSource->GetDataRec())->SCode(edCode->currentText().trimmed().toUpper());
    });
    activeControls->activeAtChange = edWert;
    resize(460, 170);
}

// Builds the entry window for a reassignment row: a number that is either a percentage or an
// amount in the house currency, and the G/L account it belongs to. The account is stored as an ID
// but chosen and shown by number and name through the selector.
TfmLSEMerkmalDynD::TfmLSEMerkmalDynD(QWidget* owner) : TfmLSEMerkmalBaseD(owner)
{
    setObjectName(QStringLiteral("fmLSEMerkmalDynD"));
    setWindowTitle(QStringLiteral("LSE Merkmal dynamisch"));
    dsDataSource->SetRecClass(TLSEMerkmalDyn::StaticClass());
    edWert = StammFeld<TMkNumericEdit>(this, fFelder, "Wert", "edWert", QStringLiteral("&Wert:"));
    lbEUR = new QLabel(pnClient);
    lbEUR->setObjectName(QStringLiteral("lbEUR"));
    fFelder->addRow(QString(), lbEUR);
    cbIstProzentwert = StammHaken(this, fFelder, "IstProzentwert", "cbIstProzentwert", "Ist &Prozentwert");
    auto* zeile = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edSachkonto = new TMkSpeedEdit(zeile);
    edSachkonto->setObjectName(QStringLiteral("edSachkonto"));
    edSachkontoBez = new QLineEdit(zeile);
    edSachkontoBez->setObjectName(QStringLiteral("edSachkontoBez"));
    edSachkontoBez->setReadOnly(true);
    edSachkontoBez->setFocusPolicy(Qt::NoFocus);
    hl->addWidget(edSachkonto);
    hl->addWidget(edSachkontoBez, 1);
    auto* l = new QLabel(QStringLiteral("&Sachkonto"), pnClient);
    l->setBuddy(edSachkonto);
    fFelder->addRow(l, zeile);
    fKontoselector = new TKontoselector(this);
    fKontoselector->SetModus(kmSachkonto);
    fKontoselector->SetedKonto(edSachkonto);
    fKontoselector->SetedKontoBez(edSachkontoBez);
    // Clearing the account stores 0, which the refresh handler and the list both treat as "no
    // account".
    fKontoselector->onKontoChanged = [this](TKontoselector* ks) {
        auto* d = static_cast<TBaseLSEMerkmalDyn*>(dsDataSource->GetDataRec());
        d->fSachkonto_ID = ks->Konto() ? ks->Konto()->fSachkonto_ID : 0;
        SetDirtyData(true);
    };
    // toggled also reacts when the box is set by code, so the unit follows a loaded record as well
    // as a click.
    connect(cbIstProzentwert, &QCheckBox::toggled, this, [this] { einheitZeigen(); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* d = static_cast<TBaseLSEMerkmalDyn*>(dsDataSource->GetDataRec());
        {
            // The inner block ends the signal blocking right after the code is set, so the rest of
            // the handler works with live signals.
            const QSignalBlocker b(edCode);
            edCode->setCurrentText(d->LCode().trimmed());
        }
        infoZeigen();
        // The row's G/L account by its number; none for a row without one.
        std::unique_ptr<TKonto> konto;
        // Two lookups are needed: the row stores the ID of the G/L account, while the selector
        // takes a TKonto, which is found by account number. A status other than 0 in either step
        // leaves konto empty, just like an ID of 0.
        if (d->fSachkonto_ID != 0) {
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(d->fSachkonto_ID);
            s.GetPB()->Curr();
            if (s.GetPB()->status() == 0) {
                konto = std::make_unique<TKonto>();
                konto->GetPB()->SetStatusFilter({4, 9});
                konto->SetKeyKtonr(s.LKtonr().trimmed());
                konto->GetPB()->Curr();
                if (konto->GetPB()->status() != 0)
                    konto.reset();
            }
        }
        fKontoselector->SetKonto(konto.get());
        // Needed although toggled is connected: when two records in a row have the same percent
        // flag, the box does not change and no signal comes. A new window would otherwise show no
        // unit at all.
        einheitZeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        static_cast<TBaseLSEMerkmalDyn*>(dsDataSource->GetDataRec())->SCode(edCode->currentText().trimmed().toUpper());
    });
    activeControls->activeAtChange = edWert;
    resize(500, 230);
}

void TfmLSEMerkmalDynD::einheitZeigen()
{
    lbEUR->setText(cbIstProzentwert->isChecked() ? QStringLiteral("%") : hauswaehrung());
}

// ---------------------------------------------------------------- lists

void TfmLSEMerkmalJahrB::SetFuerBuchungsjahr(const TBaseBuchungsjahr* bj)
{
    Jahr.SetFuerBuchungsjahr(bj);
    // The orders that begin with the year keep the list to it.
    SetEigentuemer(QStringLiteral("Buchungsjahr_ID"), Jahr.FuerBuchungsjahr() ? int32_t(Jahr.FuerBuchungsjahr()->fID) : 0, QString());
}

// Answers the fiscal-year messages and passes everything else to the base class; a message handled
// here is not passed on.
bool TfmLSEMerkmalJahrB::event(QEvent* e)
{
    if (BJNachrichtBeantworten(this, e, [this] {
            // A list given a year of its own is not affected by a change of the current one.
            if (Jahr.EigenesJahr())
                return;
            // Null keeps the list following the current year but sets the new year's ID as owner.
            // Only then is the present sort order set again and the data read from the first row;
            // reading earlier would still use the old ID.
            SetFuerBuchungsjahr(nullptr);
            SetIndex(GetKeyNo());
            RefreshDataFirst();
        }))
        return true;
    return TFormEigentuemerB::event(e);
}

QString TfmLSEMerkmalJahrB::jahrText() const
{
    TBuchungsjahr* bj = Jahr.FuerBuchungsjahr();
    return bj ? bj->LBuchungsjahrVonBis() : QString();
}

// The entry window gets a copy of the year, so it goes on working with that year even if the main
// window switches to another while it is open.
TFormBaseDetail* TfmLSEMerkmalJahrB::CreateDetail()
{
    TFormBaseDetail* d = TFormEigentuemerB::CreateDetail();
    if (auto* m = qobject_cast<TfmLSEMerkmalBaseD*>(d))
        m->Jahr.SetFuerBuchungsjahr(Jahr.FuerBuchungsjahr());
    return d;
}

// f runs before this method returns, which is why the callers may capture their local variables by
// reference. Any answer other than Yes leaves data and list untouched, and an exception from f
// skips the reload.
void TfmLSEMerkmalJahrB::nachFrage(const QString& frage, const std::function<void()>& f)
{
    if (UiServices().MessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    f();
    RefreshDataFirst();
}

TfmLSEMerkmalB::TfmLSEMerkmalB(QWidget* owner) : TfmLSEMerkmalJahrB(owner)
{
    setObjectName(QStringLiteral("fmLSEMerkmalB"));
    setWindowTitle(QStringLiteral("LSE Merkmale"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TLSEMerkmal::StaticClass());
    lvData->AddColumn(QStringLiteral("Merkmal"), 120, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Wert"), 200, taLeftJustify, QStringLiteral("Wert"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Info"), 300, taLeftJustify, QStringLiteral("LSEMerkmalInfo"), dsDataSource);
    lvData->Loaded();
    dsDataSource->SetFilter(fiStandard);
    SetFuerBuchungsjahr(nullptr);
    miZuruecksetzen = ListenBefehl(this, QStringLiteral("&Zurücksetzen"), "miZuruecksetzen", {}, [this] { miZuruecksetzenClick(false); });
    miZuruecksetzenVJ = ListenBefehl(this, QStringLiteral("aus &Vorjahr"), "miZuruecksetzenVJ", {}, [this] { miZuruecksetzenClick(true); });
    miZuruecksetzenVJ->setToolTip(QStringLiteral("alle aus Vorjahr übernehmen"));
    resize(660, 400);
}

// Serves both commands, which differ in the wording of the question and in the fill mode. The
// year's rows are deleted before the fill, so the new values do not meet the old ones.
void TfmLSEMerkmalB::miZuruecksetzenClick(bool ausVorjahr)
{
    const QString text = ausVorjahr ? QStringLiteral("aus dem Vorjahr übernommen") : QStringLiteral("zurückgesetzt");
    nachFrage(QStringLiteral("Achtung! Alle LSE Merkmale des ") + jahrText() + QStringLiteral(" werden ") + text + u'.', [&] {
        TLSEsaldenlisteMgr m;
        m.SetBuchungsjahr(*Jahr.FuerBuchungsjahr());
        m.PreDeleteMerkmale();
        m.PreFillMerkmale(ausVorjahr ? lseVJJa : lseVJNein);
    });
}

TfmLSEMerkmalDynB::TfmLSEMerkmalDynB(QWidget* owner) : TfmLSEMerkmalJahrB(owner)
{
    setObjectName(QStringLiteral("fmLSEMerkmalDynB"));
    setWindowTitle(QStringLiteral("LSE Merkmale dynamisch"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TLSEMerkmalDyn::StaticClass());
    // The first two columns are both bound to the account ID; the text handler below turns it into
    // number and name, so it depends on this column order.
    lvData->AddColumn(QStringLiteral("Ktonr"), 80, taLeftJustify, QStringLiteral("Sachkonto_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Sachkonto"), 200, taLeftJustify, QStringLiteral("Sachkonto_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Wert"), 110, taRightJustify, QStringLiteral("Wert"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Merkmal"), 110, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Info"), 260, taLeftJustify, QStringLiteral("LSEMerkmalInfo"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        // The list hands the row over as void*, so it is cast to TRecord* first and only then to
        // the concrete record; a direct cast could give a wrong address if the class had more than
        // one base.
        auto* d = static_cast<TBaseLSEMerkmalDyn*>(static_cast<TRecord*>(instance));
        if (col == 0 || col == 1) {
            // The account is read again for each cell of these two columns. An ID of 0 or an
            // account that is not found gives an empty cell.
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(d->fSachkonto_ID);
            s.GetPB()->Curr();
            const bool da = d->fSachkonto_ID != 0 && s.GetPB()->status() == 0;
            text = !da ? QString() : col == 0 ? s.LKtonr().trimmed() : s.LBezeichnung().trimmed();
        } else if (col == 2) {
            // Two decimals, then the unit: a value of 12.5 is shown with " %" when the percent
            // flag is set, else with a blank and the house currency. The columns for attribute and
            // info keep the text they come with.
            text = FormatCurr(QStringLiteral("#,##0.00"), Currency(d->fWert))
                 + (d->fIstProzentwert ? QStringLiteral(" %") : u' ' + hauswaehrung());
        }
    });
    lvData->Loaded();
    dsDataSource->SetFilter(fiStandard);
    SetFuerBuchungsjahr(nullptr);
    miZuruecksetzen = ListenBefehl(this, QStringLiteral("&Zurücksetzen"), "miZuruecksetzen", {}, [this] { miZuruecksetzenClick(); });
    nbAusVorjahr = ListenBefehl(this, QStringLiteral("aus &Vorjahr"), "nbAusVorjahr", {}, [this] { nbAusVorjahrClick(); });
    resize(780, 400);
}

// Only deletes: unlike the fixed attributes, these rows are not filled again afterwards.
void TfmLSEMerkmalDynB::miZuruecksetzenClick()
{
    nachFrage(QStringLiteral("Achtung! Alle dynamischen LSE Merkmale des ") + jahrText() + QStringLiteral(" werden gelöscht."), [&] {
        TLSEsaldenlisteMgr m;
        m.SetBuchungsjahr(*Jahr.FuerBuchungsjahr());
        m.PreDeleteDynMerkmale();
    });
}

// Passes the year to the copy without calling PreDeleteDynMerkmale first; the command for emptying
// the year is a separate one.
void TfmLSEMerkmalDynB::nbAusVorjahrClick()
{
    nachFrage(QStringLiteral("Alle dynamischen LSE Merkmale des Vorjahres werden in das ") + jahrText() + QStringLiteral(" kopiert."), [&] {
        TLSEsaldenlisteMgr m;
        m.SetBuchungsjahr(*Jahr.FuerBuchungsjahr());
        m.PreFillDynMerkmale();
    });
}

namespace LSEMerkmale {

// Refuses to open without a current fiscal year, as the pre-fill needs one. The fixed attributes
// are pre-filled whichever of the two lists is asked for.
void Oeffnen(bool dynamisch, QWidget* main)
{
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    {
        TLSEsaldenlisteMgr m;
        m.SetBuchungsjahr(*AktBuchungsJahr);
        m.PreFillMerkmale(lseVJWennLeer);
    }
    TFormBaseBrowse* b = TFormBaseBrowse::CreateOrShowMDIChild(
        dynamisch ? TFormClass::Of<TfmLSEMerkmalDynB>() : TFormClass::Of<TfmLSEMerkmalB>(), main);
    // The call above may bring back a list that is already open, so the rows are read again to
    // include what the pre-fill has just added.
    if (auto* j = qobject_cast<TfmLSEMerkmalJahrB*>(b))
        j->RefreshDataFirst();
}

} // namespace LSEMerkmale
