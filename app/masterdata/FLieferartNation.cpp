/*
 * Maintains how a delivery type is taxed in one nation: a detail window edits a main record plus
 * three determination frames, and a list flattens them into columns. The frames reach the main
 * record through a raw pointer, which the detail hands over again whenever it loads, saves or
 * changes the nation. Loading goes from the main record to the frames because their key is its ID,
 * and saving keeps the same order. Nation, delivery type and VAT references reach their records in
 * the onBeforeRestore events of the data sources. List and detail share one test for protected
 * nations.
 */
#include "app/masterdata/FLieferartNation.h"

#include "app/masterdata/FKonzernsachkonto.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FUVADetailB.h"

#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

// Reads the nation by its ID and judges its internal assignment. A nation that cannot be read
// counts as unprotected, so callers get false and not an error.
bool LieferartNationGeschuetzt(int32_t nationID)
{
    // No nation chosen yet: false without a read, so Validate goes on to its own message about the
    // empty nation.
    if (nationID == 0)
        return false;
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyID(nationID);
    n.GetPB()->Curr();
    // Both conditions on the assignment must hold: an ID other than -1 and a number other than
    // lrKeine.
    return n.GetPB()->status() == 0 && n.fInterne_Zuordnung_ID != -1 && n.LInterne_Zuordnung_Nr() != lrKeine;
}

namespace {

// Indexed by FFuerBestimmung, so the order must stay that of TBestimmung and of the frames in the
// detail's constructor.
const char* const kLnBestimmungText[] = {"Inland", "EU", "Drittland"};

// Binds a control of the frame to a field of its determination; typing marks the form dirty.
template <class E>
E* lnBestimmungFeld(TFormCustomDetail* form, TMkDataSource* ds, QWidget* parent, const char* feld, const char* name)
{
    auto* e = new E;
    e->setParent(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The control gets the data source passed in, which is the frame's and not the form's, because
    // the field belongs to the determination record.
    e->Data()->SetDataSource(ds);
    e->Data()->SetFieldName(QString::fromLatin1(feld));
    return e;
}

} // namespace

// ---------------------------------------------------------------- determination frame

TfrmLieferartBestimmung::TfrmLieferartBestimmung(TFormCustomDetail* form, const char* name) : QGroupBox(form->pnClient), fForm(form)
{
    setObjectName(QString::fromLatin1(name));
    dsBestimmung = new TMkDataSource(this);
    dsBestimmung->setObjectName(QStringLiteral("dsBestimmung"));
    dsBestimmung->SetDictionary(dbMandant);
    dsBestimmung->SetRecClass(TLieferartBestimmung::StaticClass());
    auto* f = new QFormLayout(this);
    edBestimmung = new TMkEdit(this);
    edBestimmung->setObjectName(QStringLiteral("edBestimmung"));
    // Filled by nachRefresh from the frame's kind. It is bound to no field, so it takes neither
    // input nor focus.
    edBestimmung->setReadOnly(true);
    edBestimmung->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Bestimmung:"), edBestimmung);
    // Output VAT and the output VAT booked against input VAT are output-VAT details; input VAT
    // its own kind. Both are of the owner's nation.
    auto uva = [this](TMwstart art) {
        // Builds the lookup for one kind of tax: list window, key from the typed text, and the
        // code and description to show.
        return TStammVerweis::TDef {TUVADetail::StaticClass(), [] { return TFormClass::Of<TfmUVADetailB>(); },
                                    [this, art](const QString& t, int8_t& k, TKeyBuffer& key) {
                                        // The owner is read when the key is built and not here at
                                        // construction, because the pointer is first set when the
                                        // detail loads. A nation code stored as "at " goes into
                                        // the key as "AT". Text that is no number becomes code 0.
                                        TBaseUVADetail::MakeKeyCode(k, key, FFuerLieferartNation ? FFuerLieferartNation->LNation_Code().trimmed().toUpper() : QString(),
                                                                    art, t.trimmed().toInt());
                                    },
                                    [](TRecord* r) { return QString::number(static_cast<TBaseUVADetail*>(r)->fCode); },
                                    [](TRecord* r) { return static_cast<TBaseUVADetail*>(r)->LBezeichnung(); }};
    };
    edUST = new TStammVerweis(form, f, "edUST", QStringLiteral("&UST:"), "UST_UVA_Detail_ID", uva(maUmsatzsteuer), 5);
    edVST = new TStammVerweis(form, f, "edVST", QStringLiteral("&VST:"), "VST_UVA_Detail_ID", uva(maVorsteuer), 5);
    edGG = new TStammVerweis(form, f, "edGG", QStringLiteral("UST &für VST:"), "GG_UVA_Detail_ID", uva(maUmsatzsteuer), 5);
    for (auto [v, art] : {std::pair {edUST, maUmsatzsteuer}, std::pair {edVST, maVorsteuer}, std::pair {edGG, maUmsatzsteuer}}) {
        // The field names of these three belong to the determination record, so they need the
        // frame's data source.
        v->quelle = dsBestimmung;
        // The opened list is narrowed to the same nation and tax kind as the typed lookup, so both
        // offer the same details. The init capture gives each handler its own copy of the loop's
        // value, which is gone after the iteration.
        v->edit->onInitBrowser = [this, art = art](QObject*, TFormBaseBrowse* b) {
            if (auto* ub = qobject_cast<TfmUVADetailB*>(b)) {
                ub->SetFuerNation(FFuerLieferartNation ? FFuerLieferartNation->LNation_Code() : QString());
                ub->SetFuerMwstArt(art);
            }
        };
    }
    cbUIDNummerPflicht = lnBestimmungFeld<TMkCheckBox>(form, dsBestimmung, this, "UIDNummerPflicht", "cbUIDNummerPflicht");
    cbUIDNummerPflicht->setText(QStringLiteral("UIDNummer &Pflicht"));
    f->addRow(QString(), cbUIDNummerPflicht);
    // clicked comes from the user and not from setChecked, so showing a record in nachRefresh does
    // not mark the form dirty.
    connect(cbUIDNummerPflicht, &QCheckBox::clicked, this, [this] {
        fForm->SetDirtyData(true);
        zmRegel();
    });
    edZM = lnBestimmungFeld<TMkEdit>(form, dsBestimmung, this, "ZM_Kennzeichen", "edZM");
    edZM->setMaxLength(10);
    StammGross(edZM);
    lbZM = new QLabel(QStringLiteral("&ZM:"), this);
    lbZM->setBuddy(edZM);
    f->addRow(lbZM, edZM);
    edSteuerfreiText = lnBestimmungFeld<TMkEdit>(form, dsBestimmung, this, "SteuerfreiText", "edSteuerfreiText");
    edSteuerfreiText->setMaxLength(20);
    f->addRow(QStringLiteral("Steuerfrei Text:"), edSteuerfreiText);
    // textEdited is silent when a text is set by code, so loading leaves the form unchanged. The
    // casts give the list one common element type.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edZM), static_cast<QLineEdit*>(edSteuerfreiText)})
        connect(e, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    dsBestimmung->onAfterRefresh = TNotifyEvent(this, this, [this](QObject*) { nachRefresh(); });
    // The references write their IDs into the determination here, before the source goes on with
    // the record.
    dsBestimmung->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        for (TStammVerweis* v : {edUST, edVST, edGG})
            v->Schreiben();
    });
}

// Brings the whole frame in line with the record now in the data source. It runs after each
// refresh, so New and Load need no display code of their own.
void TfrmLieferartBestimmung::nachRefresh()
{
    auto* b = static_cast<TLieferartBestimmung*>(dsBestimmung->GetDataRec());
    // The clamp keeps the index inside the table: -1 would show "Inland" and 5 "Drittland".
    edBestimmung->setText(QString::fromUtf8(kLnBestimmungText[std::clamp(FFuerBestimmung, 0, 2)]));
    setTitle(edBestimmung->text());
    for (TStammVerweis* v : {edUST, edVST, edGG})
        v->Anzeigen();
    cbUIDNummerPflicht->setChecked(b->fUIDNummerPflicht);
    // The VAT-id flag exists for domestic and EU counterparties, the ZM mark for the EU alone.
    // kLnSpalten gives the list its columns by the same pattern, so change both together.
    cbUIDNummerPflicht->setVisible(FFuerBestimmung == beInland || FFuerBestimmung == beEU);
    lbZM->setVisible(FFuerBestimmung == beEU);
    edZM->setVisible(FFuerBestimmung == beEU);
    // Must come after setChecked, as the rule reads the box and not the record.
    zmRegel();
}

// Couples the ZM mark to the VAT-id box: it can be edited only while the box is both ticked and
// enabled.
void TfrmLieferartBestimmung::zmRegel()
{
    edZM->setEnabled(cbUIDNummerPflicht->isChecked() && cbUIDNummerPflicht->isEnabled());
    // A mark without the flag is emptied. clear() emits no textEdited, so the form has to be
    // marked dirty here.
    if (!cbUIDNummerPflicht->isChecked() && !edZM->text().isEmpty()) {
        edZM->clear();
        fForm->SetDirtyData(true);
    }
}

// Starts an empty determination for a new main record. The kind is put in before the refresh, so
// the display already works on a complete record.
void TfrmLieferartBestimmung::New()
{
    dsBestimmung->Load(0, TKeyBuffer {}, true);
    static_cast<TLieferartBestimmung*>(dsBestimmung->GetDataRec())->SBestimmung_Nr(TBestimmung(FFuerBestimmung));
    dsBestimmung->Refresh();
}

// Looks the determination up by the owner's ID and the frame's kind, so FFuerLieferartNation must
// be set and loaded first. Without an owner the key carries ID 0.
void TfrmLieferartBestimmung::Load()
{
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseLieferartBestimmung::MakeKeyBestimmung(k, key, FFuerLieferartNation ? FFuerLieferartNation->fID : 0, TBestimmung(FFuerBestimmung), 0);
    dsBestimmung->LoadOrInit(k, key, false);
    // A source that is going to insert holds a fresh record, which does not know its kind yet. A
    // determination that was found already has it.
    if (dsBestimmung->insertAtSave()) {
        static_cast<TLieferartBestimmung*>(dsBestimmung->GetDataRec())->SBestimmung_Nr(TBestimmung(FFuerBestimmung));
        dsBestimmung->Refresh();
    }
}

// Keeps the loaded values but drops the identity: the ID becomes 0 and the next Save inserts. Call
// it after Load, which would set both again.
void TfrmLieferartBestimmung::AlsNeu()
{
    static_cast<TLieferartBestimmung*>(dsBestimmung->GetDataRec())->fID = 0;
    dsBestimmung->SetInsertAtSave(true);
}

// Links the record to its owner and kind once more before storing it. The owner must have been
// saved already, or a new determination would have no ID to refer to.
void TfrmLieferartBestimmung::Save()
{
    auto* b = static_cast<TLieferartBestimmung*>(dsBestimmung->GetDataRec());
    b->SLieferart_Nation(FFuerLieferartNation);
    b->SBestimmung_Nr(TBestimmung(FFuerBestimmung));
    b->fNation_ID = 0;
    dsBestimmung->Save();
}

// The caller must have set FFuerLieferartNation first, because the key takes the nation from it. A
// code 22 typed for AT is looked up as 22 of DE after the change.
void TfrmLieferartBestimmung::NationChanged()
{
    for (TStammVerweis* v : {edUST, edVST, edGG})
        v->Aufloesen(false);
}

// Covers the VAT references, the box and, through zmRegel, the ZM mark. The tax-free text is left
// to TfmLieferartNationD::Init.
void TfrmLieferartBestimmung::Enable(bool value)
{
    for (TStammVerweis* v : {edUST, edVST, edGG})
        v->edit->setEnabled(value);
    // The box comes before zmRegel, which asks whether it is enabled.
    cbUIDNummerPflicht->setEnabled(value);
    zmRegel();
}

// ---------------------------------------------------------------- detail

TfmLieferartNationD::TfmLieferartNationD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmLieferartNationD"));
    setWindowTitle(QStringLiteral("Lieferart für Nation"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TLieferartNation::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    haupt->addLayout(f);
    edCode = StammTextFeld<TMkEdit>(this, f, "Code", "edCode", "Code:", 3);
    edSubCode = StammTextFeld<TMkEdit>(this, f, "SubCode", "edSubCode", "SubCode:", 9);
    // Both are derived from the chosen delivery type and filled by codeZeigen, so they cannot be
    // typed into.
    for (TMkEdit* e : {edCode, edSubCode}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    // The whole nation record is handed over and not just its ID, as the replacement lookup below
    // works with the nation code of this record.
    edNation->schreiben = [](TRecord* n, TRecord* ziel) { static_cast<TLieferartNation*>(ziel)->SNation(static_cast<TBaseNation*>(n)); };
    edLieferart = new TStammVerweis(this, f, "edLieferart", QStringLiteral("&Lieferart:"), "Lieferart_ID", LieferartVerweis(), 8);
    edLieferart->schreiben = [](TRecord* l, TRecord* ziel) {
        static_cast<TLieferartNation*>(ziel)->SLieferart(static_cast<TBaseLieferart*>(l));
    };
    // F4 lists the classifications with their texts.
    edKULieferart = StammEnumFeld(this, f, "edKULieferart", QStringLiteral("&KU Lieferart:"), EIDTKUUIDLieferart, lbKULieferartText);
    edLILieferart = StammEnumFeld(this, f, "edLILieferart", QStringLiteral("L&I Lieferart:"), EIDTLIUIDLieferart, lbLILieferartText);
    edGueltigAb = StammFeld<TMkDateEditEx>(this, f, "Gueltig_Ab", "edGueltigAb", QStringLiteral("Gueltig &ab:"));
    edGueltigBis = StammFeld<TMkDateEditEx>(this, f, "Gueltig_Bis", "edGueltigBis", QStringLiteral("&bis:"));
    // An open validity has no start or no end.
    for (TMkDateEditEx* e : {edGueltigAb, edGueltigBis})
        e->SetEmptyDate(true);
    edErsatz = new TStammVerweis(this, f, "edErsatz", QStringLiteral("&Ersatz:"), "Ersatz_LieferartN_ID", LieferartVerweis(), 8);
    // The chosen delivery type stands for its variant of the same nation.
    edErsatz->schreiben = [](TRecord* l, TRecord* ziel) {
        // The field offers delivery types, but the record stores the ID of a variant. With nation
        // AT and a chosen type of code 12, subcode 3, the variant AT/12/3 is read and its fID
        // stored.
        auto* ln = static_cast<TLieferartNation*>(ziel);
        // Cleared before the lookup, so an empty choice and a failed read both end as no
        // replacement.
        ln->fErsatz_LieferartN_ID = 0;
        if (!l)
            return;
        auto* lieferart = static_cast<TBaseLieferart*>(l);
        TBaseLieferartNation ersatz;
        ersatz.GetPB()->SetStatusFilter({4, 9});
        // The nation code comes from the edited record, so the nation has to be written there
        // before a replacement can be found.
        ersatz.SetKeyNation_Code(ln->LNation_Code(), lieferart->LCode(), lieferart->fSubCode);
        ersatz.GetPB()->Get(5);
        if (ersatz.GetPB()->status() == 0)
            ln->fErsatz_LieferartN_ID = ersatz.fID;
    };
    // Relies on the ID that the handler above left behind: a chosen type together with ID 0 means
    // the lookup failed, and the field is emptied.
    edErsatz->nachAenderung = [this] {
        // A delivery type without a variant for the nation is no replacement.
        if (Rec()->fErsatz_LieferartN_ID == 0 && edErsatz->Record())
            edErsatz->Setzen(nullptr);
    };
    auto* frames = new QHBoxLayout;
    haupt->addLayout(frames);
    frmLieferartBestimmungInland = new TfrmLieferartBestimmung(this, "frmLieferartBestimmungInland");
    frmLieferartBestimmungEU = new TfrmLieferartBestimmung(this, "frmLieferartBestimmungEU");
    frmLieferartBestimmungDritt = new TfrmLieferartBestimmung(this, "frmLieferartBestimmungDritt");
    // Numbers the frames 0, 1 and 2 for domestic, EU and third country. The loop order is
    // therefore part of the meaning: a swap would store determinations under the wrong kind.
    int art = 0;
    for (TfrmLieferartBestimmung* fr : {frmLieferartBestimmungInland, frmLieferartBestimmungEU, frmLieferartBestimmungDritt}) {
        fr->FFuerBestimmung = art++;
        frames->addWidget(fr);
    }
    edNation->nachAenderung = [this] {
        // Leaving the field with the same text must not touch the replacement or the VAT details,
        // so the text is compared with the last one handled.
        if (edNation->edit->text() != fNationText) {
            for (TfrmLieferartBestimmung* fr : {frmLieferartBestimmungInland, frmLieferartBestimmungEU, frmLieferartBestimmungDritt}) {
                // The pointer goes in before NationChanged, which builds its keys from it.
                fr->FFuerLieferartNation = Rec();
                fr->NationChanged();
            }
            // The old ID belongs to a variant of the former nation. The typed type is resolved
            // again: a replacement 12/3 of AT becomes 12/3 of DE if that variant exists, otherwise
            // the handler below empties the field.
            Rec()->fErsatz_LieferartN_ID = 0;
            edErsatz->Aufloesen(false);
            if (edErsatz->nachAenderung)
                edErsatz->nachAenderung();
            fNationText = edNation->edit->text();
        }
        // Stands outside the comparison, so the frames are enabled or locked again even when the
        // text is the same.
        framesFreigeben();
    };
    // Code and subcode follow the delivery type, and the frames may open once it is there.
    edLieferart->nachAenderung = [this] {
        codeZeigen();
        framesFreigeben();
    };
    // The assignment takes the place of the base class's handler, so that one is called explicitly
    // and first.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        nachRefresh();
    });
    // edErsatz is left out on purpose: writing it would look the variant up by nation again and
    // could lose a stored replacement that ersatzZeigen preserves.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        for (TStammVerweis* v : {edNation, edLieferart})
            v->Schreiben();
        // The two classifications are typed as short codes but stored as IDs. An unknown code
        // gives -1, which Validate reports.
        Rec()->fKU_UID_Lieferart_ID = StammEnumID(EIDTKUUIDLieferart, edKULieferart->text());
        Rec()->fLI_UID_Lieferart_ID = StammEnumID(EIDTLIUIDLieferart, edLILieferart->text());
    });
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edNation->edit;
    resize(900, 480);
}

// Asks the data source afresh on each call. The pointer is kept by the frames, so they are given
// the current one before they work with it.
TLieferartNation* TfmLieferartNationD::Rec()
{
    return static_cast<TLieferartNation*>(dsDataSource->GetDataRec());
}

void TfmLieferartNationD::nachRefresh()
{
    for (TStammVerweis* v : {edNation, edLieferart})
        v->Anzeigen();
    // The codes must be in the fields before uidTexte runs, as it reads the fields and not the
    // record.
    edKULieferart->setText(StammEnumKurz(Rec()->fKU_UID_Lieferart_ID));
    edLILieferart->setText(StammEnumKurz(Rec()->fLI_UID_Lieferart_ID));
    uidTexte();
    codeZeigen();
    ersatzZeigen();
    // The nation as loaded counts as looked up: only a changed nation clears the replacement.
    fNationText = edNation->edit->text();
    framesFreigeben();
}

// Shows the replacement in two steps: the stored ID leads to the variant, and the variant's
// fLieferart_ID to the delivery type in the field. If either step finds nothing, the field is
// empty.
void TfmLieferartNationD::ersatzZeigen()
{
    std::unique_ptr<TRecord> lieferart;
    if (Rec()->fErsatz_LieferartN_ID != 0) {
        TBaseLieferartNation ersatz;
        ersatz.GetPB()->SetStatusFilter({4, 9});
        ersatz.SetKeyID(Rec()->fErsatz_LieferartN_ID);
        ersatz.GetPB()->Curr();
        if (ersatz.GetPB()->status() == 0)
            lieferart = StammRecordZuID(TBaseLieferart::StaticClass(), ersatz.fLieferart_ID);
    }
    // Setting the field may run its write handler, which clears the ID and looks the variant up
    // again. The stored value is therefore kept across the call.
    const int32_t gespeichert = Rec()->fErsatz_LieferartN_ID;
    edErsatz->Setzen(std::move(lieferart));
    // Shown only: the stored replacement stays even when its variant moved to another nation.
    Rec()->fErsatz_LieferartN_ID = gespeichert;
}

void TfmLieferartNationD::codeZeigen()
{
    edCode->setText(Rec()->LCode().trimmed());
    // Without a delivery type the subcode stays blank, so it cannot be mistaken for a real subcode
    // 0.
    edSubCode->setText(Rec()->fLieferart_ID == 0 ? QString() : QString::number(Rec()->fSubCode));
}

void TfmLieferartNationD::uidTexte()
{
    lbKULieferartText->setText(StammEnumText(StammEnumID(EIDTKUUIDLieferart, edKULieferart->text())));
    lbLILieferartText->setText(StammEnumText(StammEnumID(EIDTLIUIDLieferart, edLILieferart->text())));
}

// The VAT details depend on the nation and belong to one delivery type, so the frames stay locked
// until both are chosen. A view mode locks them in any case.
void TfmLieferartNationD::framesFreigeben()
{
    const bool frei = Rec()->fLieferart_ID != 0 && Rec()->fNation_ID != 0 && !fNurAnzeigen;
    for (TfrmLieferartBestimmung* fr : {frmLieferartBestimmungInland, frmLieferartBestimmungEU, frmLieferartBestimmungDritt})
        fr->Enable(frei);
}

void TfmLieferartNationD::Load()
{
    // The main record comes first, since its ID is part of the frames' key.
    TFormCustomMerkmalDetail::Load();
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    for (TfrmLieferartBestimmung* fr : {frmLieferartBestimmungInland, frmLieferartBestimmungEU, frmLieferartBestimmungDritt}) {
        fr->FFuerLieferartNation = Rec();
        if (neu)
            fr->New();
        else
            fr->Load();
        // Only after loading, which would otherwise replace the ID and insert mark set here.
        if (fMode == dmModel)
            fr->AlsNeu();
    }
    framesFreigeben();
}

void TfmLieferartNationD::Init()
{
    // Set before the base class runs, so that a refresh it causes finds the right value in
    // framesFreigeben.
    fNurAnzeigen = fMode == dmView || fMode == dmViewDis;
    TFormCustomMerkmalDetail::Init();
    // The fields outside the form's own data source follow the mode themselves.
    std::vector<QWidget*> felder {edNation->edit, edLieferart->edit, edErsatz->edit, edKULieferart, edLILieferart};
    // From the frames only the tax-free text is added, because their other inputs follow
    // framesFreigeben, which also asks for nation and delivery type.
    for (TfrmLieferartBestimmung* fr : {frmLieferartBestimmungInland, frmLieferartBestimmungEU, frmLieferartBestimmungDritt})
        felder.push_back(fr->edSteuerfreiText);
    for (QWidget* w : felder)
        w->setEnabled(!fNurAnzeigen);
}

void TfmLieferartNationD::Validate()
{
    TFormCustomMerkmalDetail::Validate();
    // Concerns new records and copies. Changing an existing one is already turned into viewing by
    // the list's ShowDetail, and internal administrators are exempt.
    if ((fMode == dmNew || fMode == dmNewAndGoBack || fMode == dmModel) && !InternerAdmin && LieferartNationGeschuetzt(Rec()->fNation_ID))
        EValidationViolation::CreateAndRaise(QStringLiteral("Neuanlage von Lieferarten für Österreich, Deutschland und Schweiz nicht erlaubt!"), 0,
                                             edNation->edit);
    if (Rec()->fNation_ID == 0)
        EValidationViolation::CreateAndRaise(QStringLiteral("'Nation' darf nicht leer sein."), 0, edNation->edit);
    if (Rec()->fLieferart_ID == 0)
        EValidationViolation::CreateAndRaise(QStringLiteral("'Lieferart' darf nicht leer sein."), 0, edLieferart->edit);
    // A code that names no classification would be stored as none.
    if (!edKULieferart->text().trimmed().isEmpty() && StammEnumID(EIDTKUUIDLieferart, edKULieferart->text()) == -1)
        EValidationViolation::CreateAndRaise(QStringLiteral("'KU Lieferart' ist ungültig."), 0, edKULieferart);
    // An empty field is allowed and means no classification. Only a text that resolves to -1 is
    // refused.
    if (!edLILieferart->text().trimmed().isEmpty() && StammEnumID(EIDTLIUIDLieferart, edLILieferart->text()) == -1)
        EValidationViolation::CreateAndRaise(QStringLiteral("'LI Lieferart' ist ungültig."), 0, edLILieferart);
}

void TfmLieferartNationD::Save()
{
    TFormCustomMerkmalDetail::Save();
    // The determinations follow their owner, which now has its ID.
    for (TfrmLieferartBestimmung* fr : {frmLieferartBestimmungInland, frmLieferartBestimmungEU, frmLieferartBestimmungDritt}) {
        // Save takes the owner from this pointer, so it has to be the record that was just stored.
        fr->FFuerLieferartNation = Rec();
        fr->Save();
    }
}

// ---------------------------------------------------------------- browse

namespace {

// Columns from 4 on: the VAT details of the three determinations and their flags.
enum TLnWas { spUST, spVST, spGG, spUID, spZM };
// Describes one computed column of the list: its caption, the determination it reads and the value
// it takes from there.
struct TLnSpalte {
    const char* caption;
    TBestimmung art;
    TLnWas was;
};
// The position in this table is the column number minus 4. Twelve entries fill columns 4 to 15, so
// column 12 is entry 8, the ZM mark of the EU. A new entry adds its column without further code.
const TLnSpalte kLnSpalten[] = {
    {"UST", beInland, spUST},    {"VST", beInland, spVST}, {"GG", beInland, spGG},          {"UIDNr", beInland, spUID},
    {"EU UST", beEU, spUST},     {"VST", beEU, spVST},     {"GG", beEU, spGG},              {"UIDNr", beEU, spUID},
    {"ZM", beEU, spZM},          {"Dri. UST", beDrittland, spUST}, {"VST", beDrittland, spVST}, {"GG", beDrittland, spGG},
};

// Gives the description or the short tax kind with the code, as the check box in the list asks. ID
// 0 and a detail that cannot be read give an empty text. It reads one record per call, thus per
// VAT cell.
QString lnDetailText(int32_t id, bool texte)
{
    if (id == 0)
        return QString();
    TUVADetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyID(id);
    d.GetPB()->Curr();
    if (d.GetPB()->status() != 0)
        return QString();
    return texte ? d.LBezeichnung().trimmed() : d.LSteuerArtShortUndCode();
}

} // namespace

// Builds four fixed columns and then one per entry of kLnSpalten. The text handler counts on this
// order.
TfmLieferartNationB::TfmLieferartNationB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmLieferartNationB"));
    setWindowTitle(QStringLiteral("Lieferarten für Nation"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TLieferartNation::StaticClass());
    lvData->AddColumn(QStringLiteral("Nation"), 50, taLeftJustify, QStringLiteral("Nation_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 50, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("SubCode"), 60, taLeftJustify, QStringLiteral("SubCode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Lieferart_ID"), dsDataSource);
    // These columns have no field of their own. They are tied to the ID as a carrier, and the text
    // handler replaces what it would show.
    for (const TLnSpalte& s : kLnSpalten)
        lvData->AddColumn(QString::fromLatin1(s.caption), s.was == spUID || s.was == spZM ? 45 : 60, taLeftJustify, QStringLiteral("ID"),
                          dsDataSource);
    cbTexteAnzeigen = new QCheckBox(QStringLiteral("Texte anzeigen"), pnEingabekontrols);
    cbTexteAnzeigen->setObjectName(QStringLiteral("cbTexteAnzeigen"));
    if (auto* zeile = qobject_cast<QBoxLayout*>(pnEingabekontrols->layout()))
        zeile->addWidget(cbTexteAnzeigen);
    // The cell texts are computed when shown, so switching between codes and descriptions needs
    // fresh data in the list.
    connect(cbTexteAnzeigen, &QCheckBox::toggled, this, [this] { TApplication::Instance().Guard(this, [this] { RefreshData(); }); });
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        // A row that holds no such record keeps the text it came with.
        auto* ln = dynamic_cast<TLieferartNation*>(static_cast<TRecord*>(instance));
        if (!ln)
            return;
        // The column is bound to the ID of the delivery type, so its description is put in place
        // of the number.
        if (col == 3) {
            auto l = StammRecordZuID(TBaseLieferart::StaticClass(), ln->fLieferart_ID);
            text = l ? static_cast<TBaseLieferart*>(l.get())->LBezeichnung().trimmed() : QString();
            return;
        }
        // The first three columns show their fields as they are. The upper limit keeps the index
        // inside the table.
        if (col < 4 || col - 4 >= int(std::size(kLnSpalten)))
            return;
        const TLnSpalte& s = kLnSpalten[col - 4];
        TLieferartBestimmung* b = s.art == beInland ? ln->LInland() : s.art == beEU ? ln->LEU() : ln->LDrittland();
        // Removes the ID the cell came with, so that a missing determination leaves it blank and
        // does not read as "Nein".
        text.clear();
        if (!b)
            return;
        const bool texte = cbTexteAnzeigen->isChecked();
        switch (s.was) {
        case spUST: text = lnDetailText(b->fUST_UVA_Detail_ID, texte); break;
        case spVST: text = lnDetailText(b->fVST_UVA_Detail_ID, texte); break;
        case spGG: text = lnDetailText(b->fGG_UVA_Detail_ID, texte); break;
        case spUID: text = b->fUIDNummerPflicht ? QStringLiteral("Ja") : QStringLiteral("Nein"); break;
        case spZM: text = b->LZM_Kennzeichen().trimmed(); break;
        }
    });
    lvData->Loaded();
    resize(980, 420);
}

// Both key numbers are found by building the keys with empty values; the buffer itself is not
// used.
void TfmLieferartNationB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    int8_t nation = 0, nationCode = 0;
    TKeyBuffer key {};
    TBaseLieferartNation::MakeKeyNation(nation, key, 0, QString());
    TBaseLieferartNation::MakeKeyNation_Code(nationCode, key, QString(), QString(), 0);
    // The index by nation ID is hidden in addition to what the base class skips, and the one by
    // nation code is preselected.
    skip = skip || keyNo == nation;
    isDefault = keyNo == nationCode;
}

// Only changing is turned into viewing here. New records and copies pass through and are stopped
// by the detail's Validate.
int TfmLieferartNationB::ShowDetail(TDetailMode mode)
{
    // The standard delivery types of the protected nations are only shown to users.
    if (mode == dmChange && !InternerAdmin)
        if (auto* ln = dynamic_cast<TBaseLieferartNation*>(GetDataRec()); ln && LieferartNationGeschuetzt(ln->fNation_ID))
            mode = dmViewDis;
    return TFormCustomBrowse::ShowDetail(mode);
}

// The check comes before the base class deletes. There is no input field to point at, hence the
// null control.
void TfmLieferartNationB::DoDelete()
{
    if (!InternerAdmin)
        if (auto* ln = dynamic_cast<TBaseLieferartNation*>(GetDataRec()); ln && LieferartNationGeschuetzt(ln->fNation_ID))
            EValidationViolation::CreateAndRaise(QStringLiteral("Löschen von Lieferarten für Österreich, Deutschland und Schweiz nicht erlaubt!"), 0,
                                                 nullptr);
    TFormCustomBrowse::DoDelete();
}
