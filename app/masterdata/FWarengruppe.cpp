/*
 * Edits goods groups in a detail form and lists them in browses for customers, vendors or both. A
 * browse hands its account kind to the detail before showing it; the detail uses that kind to
 * preset the two partner flags of a new record. Six account selectors sit outside the field
 * binding: they are filled from the record's account IDs after a refresh and written back before
 * the form's values go to the record. The same code key serves the proposal of new codes, the
 * browse's key range and the type-ahead used by other forms. Codes 990 to 999 are treated apart
 * when validating, deleting and proposing.
 */
#include "app/masterdata/FWarengruppe.h"

#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <climits>

namespace {

// Codes from 990 on are the program's own groups: no proposal reaches them, none is removed.
constexpr int32_t kErsterReservierter = 990;

// The upper bound 999 matches the three digits the code field accepts. So 989 is an ordinary
// group, while 990 and 999 are both reserved.
bool warengruppeReserviert(int32_t code) { return code >= kErsterReservierter && code <= 999; }

} // namespace

// ---------------------------------------------------------------- detail

TfmWarengruppeD::TfmWarengruppeD(QWidget* owner) : TFormBaseGeloeschtCodeD(owner)
{
    setObjectName(QStringLiteral("fmWarengruppeD"));
    setWindowTitle(QStringLiteral("Warengruppe"));
    fCodeVorschlag = cvTabelle;
    nbMerkmale->setText(QStringLiteral("&Merkm..."));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TWarengruppe::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edCode = StammFeld<TMkNumericEdit>(this, f, "Code", "edCode", QStringLiteral("&Code:"));
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(3);
    edCode->setMaximumWidth(70);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 30);
    // Builds a bound check box. It listens to clicked, which Qt emits for user actions but not for
    // setChecked, so loading a record does not mark the form as changed. Each click also calls
    // freigeben, because two of the boxes decide which account fields can be edited.
    auto check = [this, f](const char* feld, const char* name, const char* caption) {
        auto* c = new TMkCheckBox(QString::fromUtf8(caption), pnClient);
        c->setObjectName(QString::fromLatin1(name));
        c->Data()->SetDataSource(dsDataSource);
        c->Data()->SetFieldName(QString::fromLatin1(feld));
        f->addRow(QString(), c);
        connect(c, &QCheckBox::clicked, this, [this] {
            SetDirtyData(true);
            freigeben();
        });
        return c;
    };
    cbFuerKunden = check("FuerKunden", "cbFuerKunden", "für Kunden");
    cbFuerLieferanten = check("FuerLieferanten", "cbFuerLieferanten", "für Lieferanten");
    cbWareneingangsbuch = check("Wareneingangsbuch", "cbWareneingangsbuch", "Wareneingangsbuch");
    static const char* const kNamen[6] = {"edKontoKU", "edKontoKU_EU", "edKontoKU_Dritt", "edKontoLI", "edKontoLI_EU", "edKontoLI_Dritt"};
    static const char* const kCaptions[3] = {"&Sachkonto:", "&Sachkonto EU:", "&Sachkonto Drittland:"};
    // One flat index covers both sides: seite * 3 + i. Seite 1 with i 2 gives 5, the vendors'
    // third-country account. kNamen, edKonto, FKs and the ID lists in nachRefresh and
    // kontenSchreiben all depend on this order, so a change to one means changing the others.
    for (int seite = 0; seite < 2; ++seite) {
        auto* g = new QGroupBox(seite == 0 ? QStringLiteral("Kunden") : QStringLiteral("Lieferanten"), pnClient);
        auto* gf = new QFormLayout(g);
        for (int i = 0; i < 3; ++i) {
            const int n = seite * 3 + i;
            auto* zeile = new QWidget(g);
            auto* hl = new QHBoxLayout(zeile);
            hl->setContentsMargins(0, 0, 0, 0);
            edKonto[size_t(n)] = new TMkSpeedEdit(zeile);
            edKonto[size_t(n)]->setObjectName(QString::fromLatin1(kNamen[n]));
            edKonto[size_t(n)]->setMaxLength(12);
            edKonto[size_t(n)]->setMaximumWidth(130);
            auto* bez = new TMkEdit(zeile);
            bez->setObjectName(QString::fromLatin1(kNamen[n]) + QStringLiteral("Bez"));
            bez->setReadOnly(true);
            // The account's name is display only; without focus it is left out of the tab
            // sequence, which moves from one account number to the next.
            bez->setFocusPolicy(Qt::NoFocus);
            hl->addWidget(edKonto[size_t(n)]);
            hl->addWidget(bez, 1);
            auto* l = new QLabel(QString::fromUtf8(kCaptions[i]), g);
            l->setBuddy(edKonto[size_t(n)]);
            gf->addRow(l, zeile);
            // The selector ties the number field and the name field together and holds the chosen
            // account. Later code asks the selector for the account, not the text in the edit.
            FKs[size_t(n)] = new TKontoselector(this);
            FKs[size_t(n)]->SetedKonto(edKonto[size_t(n)]);
            FKs[size_t(n)]->SetedKontoBez(bez);
            FKs[size_t(n)]->onKontoChanged = [this](TKontoselector*) { SetDirtyData(true); };
            // Typing marks the form as changed at once, even before the text has led to an
            // account. textEdited is not emitted when the program sets the text.
            connect(edKonto[size_t(n)], &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        }
        v->addWidget(g);
    }
    // The context entries put their domestic account back to general-ledger accounts.
    miAusgabenKunden = new QAction(QStringLiteral("Ausgabenkonten bei Kunden..."), this);
    miEinnahmenLieferanten = new QAction(QStringLiteral("Einnahmenkonten bei Lieferanten..."), this);
    // Index 0 is the customers' domestic account and index 3 the vendors'. The selector is
    // captured by value because the loop variable is gone by the time the action is triggered.
    for (auto [a, ks] : {std::pair {miAusgabenKunden, FKs[0]}, std::pair {miEinnahmenLieferanten, FKs[3]}}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [ks] { ks->SetModus(kmSachkonto); });
    }
    // With this policy Qt builds the context menu from the panel's own actions, so the two
    // addAction calls are all the menu needs.
    pnClient->setContextMenuPolicy(Qt::ActionsContextMenu);
    pnClient->addAction(miAusgabenKunden);
    pnClient->addAction(miEinnahmenLieferanten);
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmWarengruppeD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmWarengruppeD::nachRefresh);
    // The accounts have no data binding, so this hook is what carries them into the record;
    // without it a changed account would be lost on saving.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { kontenSchreiben(); });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(520, 470);
}

// The unchecked cast relies on the constructor having set TWarengruppe as the record class of the
// data source.
TWarengruppe* TfmWarengruppeD::FormWarengruppe() const { return static_cast<TWarengruppe*>(dsDataSource->GetDataRec()); }

void TfmWarengruppeD::nachInit(QObject*)
{
    // Opened from a partner kind's list the group is for that kind; from the common list for both.
    TWarengruppe* w = FormWarengruppe();
    // Each test rules out only the opposite kind: 0 gives customers only, 1 gives vendors only,
    // and 2 passes both tests.
    w->fFuerKunden = Kontoart != 1;
    w->fFuerLieferanten = Kontoart != 0;
}

// The search starts at key 989 and looks downwards, so reserved groups do not influence the
// result. If the nearest group has code 57, the proposal is 58; if none is found, it is 1. Gaps
// further down are not filled.
void TfmWarengruppeD::CodeVorschlagen()
{
    // The highest code below the reserved ones, plus 1.
    TBaseWarengruppe w;
    w.GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseWarengruppe::MakeKeyCode(k, key, kErsterReservierter - 1);
    w.GetPB()->SetKeyNo(k);
    w.GetPB()->keyBuffer() = key;
    w.GetPB()->Get(11);
    FormWarengruppe()->fCode = w.GetPB()->status() == 0 && w.fCode < kErsterReservierter ? w.fCode + 1 : 1;
}

// Fills what the field binding does not cover. The base step comes first so that the check boxes
// already show the record when freigeben reads them at the end.
void TfmWarengruppeD::nachRefresh(QObject* s)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(s);
    TWarengruppe* w = FormWarengruppe();
    const int32_t ids[6] = {w->fBuchKontoKU_ID, w->fBuchKontoKU_EU_ID, w->fBuchKontoKU_Dritt_ID,
                            w->fBuchKontoLI_ID, w->fBuchKontoLI_EU_ID, w->fBuchKontoLI_Dritt_ID};
    for (size_t i = 0; i < 6; ++i) {
        if (Kontoart >= 0)
            FKs[i]->SetModus(kmSachkonto);
        auto k = StammRecordZuID(TKonto::StaticClass(), ids[i]);
        FKs[i]->SetKonto(static_cast<TBaseKonto*>(k.get()));
    }
    // The two menu entries are ticked when their side has a domestic account; they are set here
    // from the selectors, after the loop has filled these.
    miAusgabenKunden->setChecked(FKs[0]->Konto() != nullptr);
    miEinnahmenLieferanten->setChecked(FKs[3]->Konto() != nullptr);
    freigeben();
}

// Only enables or disables the fields; the accounts themselves stay in the selectors. Someone who
// unticks a side by mistake can tick it again before saving and still has the accounts.
void TfmWarengruppeD::freigeben()
{
    for (size_t i = 0; i < 6; ++i)
        edKonto[i]->setEnabled((i < 3 ? cbFuerKunden : cbFuerLieferanten)->isChecked());
}

// Clearing comes before the IDs are collected, so an unticked side is stored as three zeros. An ID
// of 0 stands for no account. As the selectors are emptied too, the form and the record agree
// afterwards.
void TfmWarengruppeD::kontenSchreiben()
{
    TWarengruppe* w = FormWarengruppe();
    // A side the group is not for keeps no accounts.
    if (!cbFuerKunden->isChecked())
        for (size_t i = 0; i < 3; ++i)
            FKs[i]->SetKonto(nullptr);
    if (!cbFuerLieferanten->isChecked())
        for (size_t i = 3; i < 6; ++i)
            FKs[i]->SetKonto(nullptr);
    auto id = [this](size_t i) { return FKs[i]->Konto() ? FKs[i]->Konto()->fID : 0; };
    w->fBuchKontoKU_ID = id(0);
    w->fBuchKontoKU_EU_ID = id(1);
    w->fBuchKontoKU_Dritt_ID = id(2);
    w->fBuchKontoLI_ID = id(3);
    w->fBuchKontoLI_EU_ID = id(4);
    w->fBuchKontoLI_Dritt_ID = id(5);
}

// The rules below the base check do not apply to reserved groups, which may exist without a
// partner kind or account. For the others only the domestic account of each ticked side is
// required; the EU and third-country accounts may stay empty.
void TfmWarengruppeD::Validate()
{
    TFormBaseGeloeschtCodeD::Validate();
    if (warengruppeReserviert(int32_t(edCode->GetAsLongint())))
        return;
    if (!cbFuerKunden->isChecked() && !cbFuerLieferanten->isChecked())
        EValidationViolation::CreateAndRaise(QStringLiteral("Die Warengruppe muss für Kunden, Lieferanten oder beide angelegt werden!"), 0,
                                             cbFuerKunden);
    if (cbFuerKunden->isChecked() && !FKs[0]->Konto())
        EValidationViolation::CreateAndRaise(QStringLiteral("Sachkonto für Kunden darf nicht leer sein!"), 0, edKonto[0]);
    if (cbFuerLieferanten->isChecked() && !FKs[3]->Konto())
        EValidationViolation::CreateAndRaise(QStringLiteral("Sachkonto für Lieferanten darf nicht leer sein!"), 0, edKonto[3]);
}

// ---------------------------------------------------------------- browse

TfmWarengruppeB::TfmWarengruppeB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmWarengruppeB"));
    setWindowTitle(QStringLiteral("Warengruppen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TWarengruppe::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Kunden"), 60, taLeftJustify, QStringLiteral("FuerKunden"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Lieferanten"), 70, taLeftJustify, QStringLiteral("FuerLieferanten"), dsDataSource);
    lvData->AddColumn(QStringLiteral("WEB"), 50, taLeftJustify, QStringLiteral("Wareneingangsbuch"), dsDataSource);
    lvData->Loaded();
    // A partner kind's list shows only the groups for that kind.
    const auto standard = fiStandard->onFilter;
    // The previous filter is kept and called first, and this one can only hide further records,
    // never bring back one already hidden. GetKontoart is asked on each call rather than in the
    // constructor, where a virtual call would not yet reach the derived browse and would give 2.
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        standard(s, instance, displayIf);
        auto* w = dynamic_cast<TBaseWarengruppe*>(instance);
        if (displayIf && w)
            displayIf = GetKontoart() == 0 ? bool(w->fFuerKunden) : GetKontoart() == 1 ? bool(w->fFuerLieferanten) : true;
    };
    resize(560, 380);
}

// Limits the list to codes from 0 upwards, but only while it is sorted by code. For another index
// the range is left untouched, since these keys would not fit it.
void TfmWarengruppeB::schluesselFilter(int keyNo)
{
    int8_t kc = 0;
    TKeyBuffer von {}, bis {};
    TBaseWarengruppe::MakeKeyCode(kc, von, 0);
    if (keyNo != kc)
        return;
    TBaseWarengruppe::MakeKeyCode(kc, bis, INT32_MAX);
    fiStandard->GetKeyFilter()->startKey = von;
    fiStandard->GetKeyFilter()->endKey = bis;
}

void TfmWarengruppeB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormBaseGeloeschtB::IndexInfo(keyNo, startSeg, keyBuffer);
    // Both ends are emptied before the new range is set; otherwise a switch from the code index to
    // another would keep the code keys as limits.
    ClearKeyBuffer(fiStandard->GetKeyFilter()->startKey);
    ClearKeyBuffer(fiStandard->GetKeyFilter()->endKey);
    schluesselFilter(keyNo);
    startSeg = 0;
}

// Sets the range before the base class shows the list, so that it already applies to the first
// display.
int TfmWarengruppeB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    schluesselFilter(GetKeyNo());
    return TFormBaseGeloeschtB::ShowModalEx(rect, byKey, covered);
}

// The kind must reach the detail before the base class sets it up, because nachInit reads it when
// a new record is prepared.
void TfmWarengruppeB::SetupDetailForm()
{
    if (auto* d = qobject_cast<TfmWarengruppeD*>(detailForm()))
        d->Kontoart = GetKontoart();
    TFormBaseGeloeschtB::SetupDetailForm();
}

// Reads the selected record by the browse's current key to learn its code, and refuses a reserved
// one before the base class deletes anything. If the record is not found, the base class deals
// with the request as usual.
void TfmWarengruppeB::Delete()
{
    TBaseWarengruppe w;
    w.GetPB()->SetStatusFilter({4});
    w.GetPB()->SetKeyNo(GetKeyNo());
    w.GetPB()->keyBuffer() = GetKeyBuffer();
    w.GetPB()->Curr();
    if (w.GetPB()->status() == 0 && warengruppeReserviert(w.fCode))
        throw EValidationViolation(QStringLiteral("Die Warengruppe %1 kann nicht gelöscht werden!").arg(w.fCode));
    TFormBaseGeloeschtB::Delete();
}

TfmWarengruppeKUB::TfmWarengruppeKUB(QWidget* owner) : TfmWarengruppeB(owner) { setObjectName(QStringLiteral("fmWarengruppeKUB")); }

TfmWarengruppeLIB::TfmWarengruppeLIB(QWidget* owner) : TfmWarengruppeB(owner) { setObjectName(QStringLiteral("fmWarengruppeLIB")); }

// Text that is not a number is looked up as code 0. A group that exists but is not for the partner
// kind counts as not found. The key then becomes INT32_MIN, which lies below the browse's range
// starting at 0.
void WarengruppeSpeedSelectKey(int kontoart, const QString& text, int8_t& keyNo, TKeyBuffer& key)
{
    bool zahl = false;
    const int32_t code = text.trimmed().toInt(&zahl);
    TBaseWarengruppe::MakeKeyCode(keyNo, key, zahl ? code : 0);
    TBaseWarengruppe w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.GetPB()->SetKeyNo(keyNo);
    w.GetPB()->keyBuffer() = key;
    w.GetPB()->Curr();
    const bool passt = w.GetPB()->status() == 0 && (kontoart == 0 ? bool(w.fFuerKunden) : bool(w.fFuerLieferanten));
    if (!passt)
        TBaseWarengruppe::MakeKeyCode(keyNo, key, INT32_MIN);
}

// Expects 0 or 1, as there is no branch for both kinds. The functions keep kontoart by value, so
// the definition stays usable after this call has returned.
TStammVerweis::TDef WarengruppeVerweis(int kontoart)
{
    return {TWarengruppe::StaticClass(),
            [kontoart] { return kontoart == 1 ? TFormClass::Of<TfmWarengruppeLIB>() : TFormClass::Of<TfmWarengruppeKUB>(); },
            [kontoart](const QString& t, int8_t& k, TKeyBuffer& key) { WarengruppeSpeedSelectKey(kontoart, t, k, key); },
            [](TRecord* r) { return QString::number(static_cast<TBaseWarengruppe*>(r)->fCode); },
            [](TRecord* r) { return static_cast<TBaseWarengruppe*>(r)->LBezeichnung(); }};
}
