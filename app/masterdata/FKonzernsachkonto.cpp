/*
 * Provides the detail and list windows for group accounts and for delivery types, both built on
 * the shared master-data forms. The group account windows show which ledger accounts are mapped to
 * an account, and the detail window uses the same lookup to decide whether its kind may still be
 * changed. Two list variants narrow the group accounts to one kind through FuerArt(). For delivery
 * types, the windows themselves refuse creating, changing and deleting unless InternerAdmin is
 * set. Other forms reach delivery types through LieferartVerweis(), which turns typed text into a
 * key and a record back into text.
 */
#include "app/masterdata/FKonzernsachkonto.h"

#include "datamodel/records/DMandantKlKonzern.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>

QString KonzernsachkontoSachkonten(int32_t konzernSachkontoID)
{
    QStringList nummern;
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyRKonzernSachkonto(konzernSachkontoID);
    // Walks the ledger accounts keyed on their group account and ends at the first one mapped
    // elsewhere. With no mapped account the result is an empty string, which the detail window
    // takes as "not mapped".
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonzSachkonto_ID == konzernSachkontoID; s.GetPB()->Next()) {
        nummern << s.LKtonr().trimmed();
        // Leaving at the tenth number bounds the reads, which matters because the list window
        // calls this for its rows.
        if (nummern.size() == 10)
            return nummern.join(QStringLiteral(", ")) + QStringLiteral(", ...");
    }
    return nummern.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- group accounts

TfmKonzernsachkontoD::TfmKonzernsachkontoD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmKonzernsachkontoD"));
    setWindowTitle(QStringLiteral("Konzernsachkonto"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QStringLiteral("KonzernSachkonto")));
    auto* f = new QFormLayout(pnClient);
    edKtonr = StammTextFeld<TMkEdit>(this, f, "Ktonr", "edKtonr", "Konto&nummer:", 14, true);
    edMatchcode = StammTextFeld<TMkEdit>(this, f, "Matchcode", "edMatchcode", "&Matchcode:", 20, true);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 80);
    edAlternativBez = StammTextFeld<TMkEdit>(this, f, "AlternativBez", "edAlternativBez", "&Alternativ-Bez.:", 80);
    // The two buttons share a parent of their own. Qt makes radio buttons with the same parent
    // exclude each other, and the panel lets both be enabled or disabled in one call.
    auto* art = new QWidget(pnClient);
    art->setObjectName(QStringLiteral("pnArt"));
    auto* al = new QHBoxLayout(art);
    al->setContentsMargins(0, 0, 0, 0);
    rbBilanz = new QRadioButton(QStringLiteral("Bilanz"), art);
    rbBilanz->setObjectName(QStringLiteral("rbBilanz"));
    rbGuV = new QRadioButton(QStringLiteral("G.u.V."), art);
    rbGuV->setObjectName(QStringLiteral("rbGuV"));
    al->addWidget(rbBilanz);
    al->addWidget(rbGuV);
    al->addStretch(1);
    f->addRow(QString(), art);
    // The signal clicked is used because setChecked() doesn't emit it. Loading a record therefore
    // doesn't mark the form as changed; only the user's choice does.
    for (QRadioButton* rb : {rbBilanz, rbGuV})
        connect(rb, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    // The radio buttons aren't bound to a record field, so this handler sets them after each
    // refresh and the one below writes them back. The base handler is called explicitly to keep
    // its own work. Any kind other than saAufwand shows as balance sheet. For a record with id 0
    // the kind stays open without looking up mapped accounts.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this, art](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* k = static_cast<TBaseKonzernSachkonto*>(dsDataSource->GetDataRec());
        (k->LArt_Nr() == saAufwand ? rbGuV : rbBilanz)->setChecked(true);
        // Mapped ledger accounts keep the kind of their group account.
        art->setEnabled(k->fID == 0 || KonzernsachkontoSachkonten(k->fID).isEmpty());
    });
    // Carries the chosen button into the record. Without this the user's choice would never reach
    // it, since no other code here sets the kind.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        static_cast<TBaseKonzernSachkonto*>(dsDataSource->GetDataRec())->SArt_Nr(rbGuV->isChecked() ? saAufwand : saBestand);
    });
    activeControls->activeAtNew = edKtonr;
    activeControls->activeAtChange = edBezeichnung;
    resize(480, 240);
}

TfmKonzernsachkontoB::TfmKonzernsachkontoB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmKonzernsachkontoB"));
    setWindowTitle(QStringLiteral("Konzernsachkonten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QStringLiteral("KonzernSachkonto")));
    lvData->AddColumn(QStringLiteral("Konzernktonr"), 100, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 40, taLeftJustify, QStringLiteral("Art_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    // The column is bound to the id only as a carrier; the handler below replaces its text with
    // the mapped account numbers.
    lvData->AddColumn(QStringLiteral("Sachkonten"), 220, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    // The column numbers follow the order of the AddColumn calls above, so inserting or moving a
    // column means adapting them. Columns 0 and 2 keep their field text.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* k = static_cast<TBaseKonzernSachkonto*>(static_cast<TRecord*>(instance));
        if (col == 1)
            text = k->LArt_Nr() == saAufwand ? QStringLiteral("G") : QStringLiteral("B");
        else if (col == 3)
            text = KonzernsachkontoSachkonten(k->fID);
    });
    // FuerArt() is asked when the filter runs, so the override of a variant applies. Called
    // directly in this constructor it would still answer 255, because the derived part doesn't
    // exist yet. With 1, only accounts of kind 1 are shown; with 255, all are.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        auto* k = dynamic_cast<TBaseKonzernSachkonto*>(instance);
        displayIf = !k || FuerArt() >= 2 || int(k->LArt_Nr()) == FuerArt();
    };
    lvData->Loaded();
    resize(620, 380);
}

void TfmKonzernsachkontoB::EvalFind(QWidget* control, bool force)
{
    // A variant starts at the beginning when no group account of its kind has the typed number.
    if (FuerArt() < 2 && !edFind->text().trimmed().isEmpty()) {
        // The number is looked up with a separate record, so the check doesn't move the list's own
        // one.
        TBaseKonzernSachkonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKontonummer(edFind->text().trimmed().toUpper());
        k.GetPB()->Get(5);
        // For example, typing the number of a P&L account in the balance sheet variant finds a
        // record of kind 1 while FuerArt() is 0, so the list goes to its beginning instead of
        // searching for a row its filter hides.
        if (k.GetPB()->status() != 0 || int(k.LArt_Nr()) != FuerArt()) {
            RefreshDataFirst();
            return;
        }
    }
    TFormCustomBrowse::EvalFind(control, force);
}

// The variants share columns, filter and search with the base class; apart from the object name,
// only FuerArt() sets them apart.
TfmKonzernsachkontoBilanzB::TfmKonzernsachkontoBilanzB(QWidget* owner) : TfmKonzernsachkontoB(owner)
{
    setObjectName(QStringLiteral("fmKonzernsachkontoBilanzB"));
}

TfmKonzernsachkontoGuVB::TfmKonzernsachkontoGuVB(QWidget* owner) : TfmKonzernsachkontoB(owner)
{
    setObjectName(QStringLiteral("fmKonzernsachkontoGuVB"));
}

// ---------------------------------------------------------------- delivery types

void LieferartSchluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key)
{
    // The first slash separates code and sub-code, and blanks around either part are dropped. " ig
    // / 2 " gives code IG and sub-code 2, "IG" gives sub-code 0, and "IG/x" also gives 0 because
    // toInt() answers 0 for text that isn't a number.
    const int s = text.indexOf(u'/');
    TBaseLieferart::MakeKeyShort(keyNo, key, (s < 0 ? text : text.left(s)).trimmed().toUpper(), s < 0 ? 0 : text.mid(s + 1).trimmed().toInt());
}

const TStammVerweis::TDef& LieferartVerweis()
{
    // Built once on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TStammVerweis::TDef def {
        TBaseLieferart::StaticClass(), [] { return TFormClass::Of<TfmLieferartB>(); }, LieferartSchluessel,
        [](TRecord* r) {
            auto* l = static_cast<TBaseLieferart*>(r);
            // The reverse of LieferartSchluessel: code IG with sub-code 2 becomes "IG/2", with
            // sub-code 0 just "IG". Both must keep the same notation, or a shown value would not
            // lead back to its record when typed.
            return l->fSubCode ? l->LCode().trimmed() + u'/' + QString::number(l->fSubCode) : l->LCode().trimmed();
        },
        [](TRecord* r) { return static_cast<TBaseLieferart*>(r)->LBezeichnung(); }};
    return def;
}

TfmLieferartD::TfmLieferartD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmLieferartD"));
    setWindowTitle(QStringLiteral("Lieferart"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QStringLiteral("Lieferart")));
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkEdit>(this, f, "Code", "edCode", "Code:", 5, true);
    edSubCode = StammTextFeld<TMkEdit>(this, f, "SubCode", "edSubCode", "SubCode:", 9);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "Bezeichnung:", 120);
    edBeschreibung = StammTextFeld<TMkEdit>(this, f, "Beschreibung", "edBeschreibung", "Beschreibung:", 200);
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(560, 220);
}

// The fields are locked after the base class has shown the form. Disabling them here covers each
// way of opening the window, not only the one through the list.
void TfmLieferartD::FormShow()
{
    TFormCustomMerkmalDetail::FormShow();
    // Only the internal administration keeps the delivery types; users see them.
    for (QWidget* w : std::initializer_list<QWidget*> {edCode, edSubCode, edBezeichnung, edBeschreibung})
        w->setEnabled(InternerAdmin);
}

TfmLieferartB::TfmLieferartB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmLieferartB"));
    setWindowTitle(QStringLiteral("Lieferarten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QStringLiteral("Lieferart")));
    lvData->AddColumn(QStringLiteral("Code"), 70, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("SubCode"), 70, taLeftJustify, QStringLiteral("SubCode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 320, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col == 1) {
            const int32_t sub = static_cast<TBaseLieferart*>(static_cast<TRecord*>(instance))->fSubCode;
            // A sub-code of 0 stands for none and is left blank, matching the typed form without a
            // slash.
            text = sub == 0 ? QString() : QString::number(sub);
        }
    });
    lvData->Loaded();
    // The buttons stay: hidden, they would lock the operations, and users could neither see a
    // delivery type nor learn why they cannot create or delete one.
    resize(520, 380);
}

// Raising here ends the call before the base class opens a new record.
void TfmLieferartB::New()
{
    if (!InternerAdmin)
        EValidationViolation::CreateAndRaise(QStringLiteral("Neuanlage von Lieferarten nicht erlaubt!"), 0, nullptr);
    TFormCustomBrowse::New();
}

// Without InternerAdmin a request to change is turned into dmViewDis, so the user still gets to
// see the record. The other modes pass through unchanged; creating is refused in New() instead.
int TfmLieferartB::ShowDetail(TDetailMode mode)
{
    return TFormCustomBrowse::ShowDetail(mode == dmChange && !InternerAdmin ? dmViewDis : mode);
}

void TfmLieferartB::DoDelete()
{
    // Refused before the question to delete is asked.
    if (!InternerAdmin)
        EValidationViolation::CreateAndRaise(QStringLiteral("Löschen von Lieferarten nicht erlaubt!"), 0, nullptr);
    // Reached only with InternerAdmin set, because the refusal above leaves by exception.
    TFormCustomBrowse::DoDelete();
}
