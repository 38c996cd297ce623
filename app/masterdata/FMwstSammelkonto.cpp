/*
 * Edits and lists which ledger account collects which kind of VAT. In the detail form, nachInit
 * puts defaults into a new record, nachRefresh brings the record into the controls, and the
 * onBeforeRestore handler carries the controls back. The kind of tax steers the rest: it sets the
 * record's VAT kind, shows or hides the import question and has to agree with the chosen
 * VAT-return detail in Validate. The browse form replaces stored IDs with readable numbers and
 * names.
 */
#include "app/masterdata/FMwstSammelkonto.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FUVADetailB.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtWidgets/QComboBox>

namespace {

// A definition gives the record class, the browse form, a builder that turns typed text into a
// key, and two readers for code and name. Typing " 3 " here looks for area 3.
const TStammVerweis::TDef kBereich {TMwstBereich::StaticClass(), [] { return TFormClass::Of<TfmMwstBereichB>(); },
                                    [](const QString& t, int8_t& k, TKeyBuffer& key) {
                                        // a text that is no number looks for code 0
                                        TBaseMwstBereich::MakeKeyCode(k, key, t.trimmed().toInt());
                                    },
                                    [](TRecord* r) { return QString::number(static_cast<TBaseMwstBereich*>(r)->fCode); },
                                    [](TRecord* r) { return static_cast<TBaseMwstBereich*>(r)->LBezeichnung(); }};
const TStammVerweis::TDef kSachkonto {TSachkonto::StaticClass(), [] { return TFormClass::Of<TfmSachkontoB>(); },
                                      [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, t); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LKtonr(); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LBezeichnung(); }};

// Gets the caption by setting the kind in a throwaway record and asking that record for its enum
// object; a kind without one gives an empty string. steuerArtVerlassen relies on the short form,
// the combo box and the browse list on the long one.
QString steuerArtText(int art, bool kurz)
{
    TMwstSammelkonto s;
    s.SSteuer_Art_Nr(TSteuerkontoart(art));
    TDDEnum* e = s.LSteuer_Art();
    return e ? (kurz ? e->GetShort() : e->GetText()).trimmed() : QString();
}

} // namespace

// The handlers capture this and read the members only when they run, so the one on edNation may
// refer to edUVADetail before that control is created.
TfmMwstSammelkontoD::TfmMwstSammelkontoD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmMwstSammelkontoD"));
    setWindowTitle(QStringLiteral("Mwst-Sammelkonto"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMwstSammelkonto::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* n, TRecord* ziel) { static_cast<TMwstSammelkonto*>(ziel)->SNation(static_cast<TBaseNation*>(n)); };
    // Another nation has other VAT-return details.
    edNation->nachAenderung = [this] { edUVADetail->Aufloesen(false); };
    edBereich = new TStammVerweis(this, f, "edBereich", QStringLiteral("Mwst-&Bereich:"), "Mwst_Bereich_ID", kBereich, 5);
    edBereich->schreiben = [](TRecord* b, TRecord* ziel) {
        static_cast<TMwstSammelkonto*>(ziel)->SMwst_Bereich(static_cast<TBaseMwstBereich*>(b));
    };
    cbSteuerArt = new QComboBox(pnClient);
    cbSteuerArt->setObjectName(QStringLiteral("cbSteuerArt"));
    // Tax-exempt turnover is collected on no tax account.
    for (int art = svVorsteuer; art <= suSicherungseigentum; ++art)
        if (art != suSteuerfrei)
            cbSteuerArt->addItem(steuerArtText(art, false), art);
    auto* lb = new QLabel(QStringLiteral("&Art des Steuerkontos:"), pnClient);
    lb->setBuddy(cbSteuerArt);
    f->addRow(lb, cbSteuerArt);
    // activated fires on a choice by the user and not on setCurrentIndex, so showing a record in
    // nachRefresh does not mark it as changed.
    connect(cbSteuerArt, &QComboBox::activated, this, [this] {
        SetDirtyData(true);
        steuerArtVerlassen();
    });
    edSachkonto = new TStammVerweis(this, f, "edSachkonto", QStringLiteral("&Steuerkonto:"), "Sachkonto_ID", kSachkonto, 12);
    cbEntrDatumEnabled = new TMkCheckBox(QStringLiteral("Abfrag&e beim Buchen"), pnClient);
    cbEntrDatumEnabled->setObjectName(QStringLiteral("cbEntrDatumEnabled"));
    cbEntrDatumEnabled->Data()->SetDataSource(dsDataSource);
    cbEntrDatumEnabled->Data()->SetFieldName(QStringLiteral("EntrDatumEnabled"));
    connect(cbEntrDatumEnabled, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    f->addRow(QString(), cbEntrDatumEnabled);
    // Defined here because the key needs the form's state: a detail is looked up by nation, VAT
    // kind and code together. Nation "at" and detail "12" search for AT, the record's VAT kind and
    // 12. A record without a VAT kind (ID -1) searches with maKeine, and text that is no number
    // searches for code 0.
    const TStammVerweis::TDef uva {TUVADetail::StaticClass(), [] { return TFormClass::Of<TfmUVADetailB>(); },
                                   [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                       TBaseUVADetail::MakeKeyCode(k, key, edNation->edit->text().trimmed().toUpper(),
                                                                   Sammelkonto()->fMwst_Art_ID == -1 ? maKeine : Sammelkonto()->LMwst_Art_Nr(), t.trimmed().toInt());
                                   },
                                   [](TRecord* r) { return QString::number(static_cast<TBaseUVADetail*>(r)->fCode); },
                                   [](TRecord* r) { return static_cast<TBaseUVADetail*>(r)->LBezeichnung(); }};
    edUVADetail = new TStammVerweis(this, f, "edUVADetail", QStringLiteral("&UVA-Detail Vorschlag:"), "UVA_Detail_ID", uva, 5);
    // Only the details that can go with this collective account are offered.
    edUVADetail->edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        auto* ub = qobject_cast<TfmUVADetailB*>(b);
        if (!ub)
            return;
        // The nation is passed on in every case, the other two limits only once they are known, so
        // the list is wider while no kind of tax is chosen.
        ub->SetFuerNation(edNation->edit->text());
        if (Sammelkonto()->fMwst_Art_ID != -1)
            ub->SetFuerMwstArt(Sammelkonto()->LMwst_Art_Nr());
        if (steuerArt() >= 0)
            ub->SetFuerSteuerart(TSteuerkontoart(steuerArt()));
    };
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmMwstSammelkontoD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmMwstSammelkontoD::nachRefresh);
    // The combo box is bound to no field, so its kind is carried into the record by hand along
    // with the four references.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        for (TStammVerweis* v : {edNation, edBereich, edSachkonto, edUVADetail})
            v->Schreiben();
        Sammelkonto()->SSteuer_Art_Nr(TSteuerkontoart(steuerArt()));
    });
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edNation->edit;
    resize(520, 300);
}

// The cast is unchecked; it rests on the record class the constructor sets on the data source.
TMwstSammelkonto* TfmMwstSammelkontoD::Sammelkonto() const { return static_cast<TMwstSammelkonto*>(dsDataSource->GetDataRec()); }

// The kind comes from the item's data, not its index, because the list leaves out suSteuerfrei. -1
// stands for no choice.
int TfmMwstSammelkontoD::steuerArt() const { return cbSteuerArt->currentIndex() < 0 ? -1 : cbSteuerArt->currentData().toInt(); }

// Looks for the starting nation in three places and stops at the first that gives a code: the
// nation last saved in this form, that of the company's tax office, that of the home country.
void TfmMwstSammelkontoD::nachInit(QObject*)
{
    TMwstSammelkonto* s = Sammelkonto();
    QString nation = SavedNation;
    if (nation.isEmpty() && firmenStamm && firmenStamm->fHausfinanzamt_ID != 0)
        if (auto h = StammRecordZuID(TBaseHausfinanzamt::StaticClass(), firmenStamm->fHausfinanzamt_ID))
            nation = static_cast<TBaseHausfinanzamt*>(h.get())->LNation_Code().trimmed();
    if (nation.isEmpty() && mandantInland && mandantInland->Nation())
        nation = mandantInland->Nation()->Code.trimmed();
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    TKeyBuffer key {};
    NationVerweis().key(nation, k, key);
    // With no code, or when the read does not return 0, the setter gets nullptr and the new record
    // starts without a nation.
    s->SNation(!nation.isEmpty() && ReadSelectRecord(&n, k, key) == 0 ? &n : nullptr);
    TBaseMwstBereich b;
    // Area code 1 is the default; k and key are filled afresh for this second lookup.
    TBaseMwstBereich::MakeKeyCode(k, key, 1);
    s->SMwst_Bereich(ReadSelectRecord(&b, k, key) == 0 ? &b : nullptr);
}

// The combo box has to be set before the last step, as both steuerArtVerlassen and einfuhrBox take
// the kind from it and not from the record.
void TfmMwstSammelkontoD::nachRefresh(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    for (TStammVerweis* v : {edNation, edBereich, edSachkonto, edUVADetail})
        v->Anzeigen();
    const int art = Sammelkonto()->fSteuer_Art_ID == -1 ? -1 : int(Sammelkonto()->LSteuer_Art_Nr());
    cbSteuerArt->setCurrentIndex(cbSteuerArt->findData(art));
    // A record opened for change only has its checkbox adjusted. Calling steuerArtVerlassen would
    // write the kind of tax and the derived VAT kind into it merely because it was opened.
    if (mode() != dmChange)
        steuerArtVerlassen();
    else
        einfuhrBox();
}

// Keeps the VAT kind in step with the chosen kind of tax. A short code beginning with "U" gives
// maUmsatzsteuer; any other code, and no choice at all, gives maVorsteuer. The result also feeds
// the key and the browse limits of edUVADetail.
void TfmMwstSammelkontoD::steuerArtVerlassen()
{
    TMwstSammelkonto* s = Sammelkonto();
    const int art = steuerArt();
    s->SSteuer_Art_Nr(TSteuerkontoart(art));
    // Output-tax kinds have short codes beginning with "U".
    s->SMwst_Art_Nr(art >= 0 && steuerArtText(art, true).startsWith(u'U') ? maUmsatzsteuer : maVorsteuer);
    einfuhrBox();
}

// For any kind but import VAT the box is cleared as well as hidden, so a tick from an earlier
// choice does not stay behind unseen.
void TfmMwstSammelkontoD::einfuhrBox()
{
    const bool einfuhr = steuerArt() == svEinfuhr;
    cbEntrDatumEnabled->setVisible(einfuhr);
    if (!einfuhr) {
        cbEntrDatumEnabled->setChecked(false);
        return;
    }
    // A new import-VAT account asks at booking in Austria, where the import date matters.
    auto* n = static_cast<TBaseNation*>(edNation->Record());
    // Only in these modes does the program set the tick itself: ISO code AT ticks it, DE clears
    // it. In change mode, or without a nation record, the present answer stays.
    if ((mode() == dmNew || mode() == dmNewAndGoBack || mode() == dmModel) && n)
        cbEntrDatumEnabled->setChecked(n->LISO_Code().trimmed() == QLatin1String("AT"));
}

// Both sides are compared as numbers with -1 for no kind. No detail at all passes, while a detail
// for svEinfuhr raises the violation when the box stands at svVorsteuer. A detail without a kind
// agrees only with an account that has none either.
void TfmMwstSammelkontoD::Validate()
{
    TFormCustomMerkmalDetail::Validate();
    auto* uva = static_cast<TBaseUVADetail*>(edUVADetail->Record());
    if (uva && (uva->fSteuer_Art_ID == -1 ? -1 : int(uva->LSteuer_Art_Nr())) != steuerArt())
        EValidationViolation::CreateAndRaise(
            QStringLiteral("Steuerart des UVA-Detail stimmt nicht mit Steuerart des Mwst-Sammelkonto überein!"), 0, edUVADetail->edit);
}

// The nation is remembered after the base method returns, so an exception from there leaves the
// earlier value in place.
void TfmMwstSammelkontoD::Save()
{
    TFormCustomMerkmalDetail::Save();
    SavedNation = edNation->edit->text().trimmed();
}

// ---------------------------------------------------------------- browse

TfmMwstSammelkontoB::TfmMwstSammelkontoB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmMwstSammelkontoB"));
    setWindowTitle(QStringLiteral("Mwst-Sammelkonten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMwstSammelkonto::StaticClass());
    lvData->AddColumn(QStringLiteral("Nation"), 50, taLeftJustify, QStringLiteral("Nation_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bereich"), 120, taLeftJustify, QStringLiteral("Mwst_Bereich_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Steuerart"), 160, taLeftJustify, QStringLiteral("Steuer_Art"), dsDataSource);
    // This column and the next are bound to the same ID; onGetText turns it into the account's
    // number here and its name there.
    lvData->AddColumn(QStringLiteral("Konto"), 80, taLeftJustify, QStringLiteral("Sachkonto_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 200, taLeftJustify, QStringLiteral("Sachkonto_ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* s = static_cast<TMwstSammelkonto*>(static_cast<TRecord*>(instance));
        if (col == 1) {
            auto b = StammRecordZuID(TBaseMwstBereich::StaticClass(), s->fMwst_Bereich_ID);
            text = b ? static_cast<TBaseMwstBereich*>(b.get())->LBezeichnung().trimmed() : QString();
        } else if (col == 2) {
            text = s->fSteuer_Art_ID == -1 ? QString() : steuerArtText(int(s->LSteuer_Art_Nr()), false);
        } else if (col == 3 || col == 4) {
            // k owns the record sk points to, so it has to live until the text has been taken.
            auto k = StammRecordZuID(TBaseSachkonto::StaticClass(), s->fSachkonto_ID);
            auto* sk = static_cast<TBaseSachkonto*>(k.get());
            text = !sk ? QString() : col == 3 ? sk->LKtonr().trimmed() : sk->LBezeichnung().trimmed();
        }
    });
    lvData->Loaded();
    resize(660, 360);
}
