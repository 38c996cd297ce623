/*
 * Maintains the group's customer and vendor accounts in two lists that share one record class, one
 * browse base and one detail form. The account kind returned by GetFuerKontoart_Nr is what tells
 * the lists apart: it sets the title and the key, filters the rows and is handed to the detail
 * form. The detail form stamps that kind on each entry it stores, which is how the entry later
 * appears in the right list.
 */
#include "app/consolidation/FKonzernkontoUmsatz.h"

#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKonzern.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Every kind other than kaLieferantenkonto gets the customers' title.
QString artTitel(TKontoart art)
{
    return art == kaLieferantenkonto ? QStringLiteral("Konzernlieferanten-Umsatz") : QStringLiteral("Konzernkunden-Umsatz");
}

} // namespace

// Builds the account field with its description and leaves lookup and display to the selector. The
// account is moved between selector and record by the two data source handlers.
TfmKonzernkontoUmsatzD::TfmKonzernkontoUmsatzD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmKonzernkontoUmsatzD"));
    setWindowTitle(QStringLiteral("Konzernkunde/lieferant Umsatz"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKonzernkontoUmsatz::StaticClass());
    auto* f = new QFormLayout(pnClient);
    auto* zeile = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edKonto = new TMkSpeedEdit(zeile);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    edKonto->setMaxLength(12);
    edKonto->setMaximumWidth(130);
    edKontoBez = new QLineEdit(zeile);
    edKontoBez->setObjectName(QStringLiteral("edKontoBez"));
    edKontoBez->setEnabled(false);
    hl->addWidget(edKonto);
    hl->addWidget(edKontoBez, 1);
    auto* l = new QLabel(QStringLiteral("Konto:"), pnClient);
    l->setBuddy(edKonto);
    f->addRow(l, zeile);
    FSelector = new TKontoselector(this);
    // Only a starting value; SetKontoart switches the selector to the list's kind.
    FSelector->SetModus(kmKundenkonto);
    FSelector->SetedKonto(edKonto);
    FSelector->SetedKontoBez(edKontoBez);
    // Choosing an account and typing a number both have to mark the form as changed. textEdited
    // reacts to the user's typing only, so clearing the field in the refresh below does not set
    // the mark through it.
    FSelector->onKontoChanged = [this](TKontoselector*) { SetDirtyData(true); };
    connect(edKonto, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        TKonzernkontoUmsatz* e = Eintrag();
        FSelector->SetKonto(e ? e->LKonto() : nullptr);
        // Without an account both fields are emptied, so nothing of the entry shown before
        // remains.
        if (!e || !e->LKonto()) {
            edKonto->clear();
            edKontoBez->clear();
        }
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        // A number still typed in the field is taken as the field's exit takes it.
        FSelector->edKontoExit();
        // Read only after edKontoExit(), which may have changed the selection. Text and account
        // are both required: a number that leads to no account is refused, and so is an emptied
        // field while the selector still holds one.
        TKonto* k = FSelector->Konto();
        if (edKonto->text().trimmed().isEmpty() || !k)
            EValidationViolation::CreateAndRaise(QStringLiteral("Konto darf nicht Leer sein!"), 0, edKonto);
        TKonzernkontoUmsatz* e = Eintrag();
        // Account, number and kind are set together, because the list shows the number from the
        // entry itself and filters by the kind.
        e->SKonto(k);
        e->SKtonr(k->LKtonr());
        e->SKontoart_Nr(FKontoart);
    });
    activeControls->activeAtNew = edKonto;
    activeControls->activeAtChange = edKonto;
    resize(460, 150);
}

TKonzernkontoUmsatz* TfmKonzernkontoUmsatzD::Eintrag() const
{
    // Unchecked cast that relies on the record class set in the constructor.
    return static_cast<TKonzernkontoUmsatz*>(dsDataSource->GetDataRec());
}

// Must run before an entry is stored, since the kind kept here is written into it; SetupDetailForm
// sees to that for the lists.
void TfmKonzernkontoUmsatzD::SetKontoart(TKontoart art)
{
    FKontoart = art;
    // The caption the detail's mode is added to.
    SetSaveCaption(artTitel(art));
    setWindowTitle(artTitel(art));
    FSelector->SetModus(art == kaLieferantenkonto ? kmLieferantenkonto : kmKundenkonto);
}

TfmKonzernkontoUmsatzB::TfmKonzernkontoUmsatzB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setWindowTitle(QStringLiteral("Konzern Kunden/Lieferantenumsatz"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKonzernkontoUmsatz::StaticClass());
    lvData->AddColumn(QStringLiteral("Ktonr"), 100, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Machcode"), 120, taLeftJustify, QStringLiteral("Konto.Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 240, taLeftJustify, QStringLiteral("Konto.Kurztext"), dsDataSource);
    lvData->Loaded();
    resize(520, 360);
}

// Called from the derived constructors and not from the base one, because during the base
// constructor GetFuerKontoart_Nr would not yet reach the derived class.
void TfmKonzernkontoUmsatzB::einrichten()
{
    setWindowTitle(artTitel(GetFuerKontoart_Nr()));
    int8_t k = 0;
    TKeyBuffer key {};
    // Only the key number k is used further; the key buffer is dropped. The choice of the key thus
    // carries no account kind, and the filter below keeps the other kind's entries out.
    TBaseKonzernkontoUmsatz::MakeKeyNach_Kontoart(k, key, GetFuerKontoart_Nr(), QString());
    SetKeyNo(k);
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        auto* e = dynamic_cast<TBaseKonzernkontoUmsatz*>(instance);
        // An instance of another type is let through; an entry is shown only if its kind matches
        // the list's.
        displayIf = !e || e->LKontoart_Nr() == GetFuerKontoart_Nr();
    };
}

void TfmKonzernkontoUmsatzB::SetupDetailForm()
{
    // The base class goes first, so that the detail form is set up before it receives the kind.
    TFormCustomBrowse::SetupDetailForm();
    if (auto* d = qobject_cast<TfmKonzernkontoUmsatzD*>(detailForm()))
        d->SetKontoart(GetFuerKontoart_Nr());
}

// The customers' list; its own part is the object name and the call that applies its kind.
TfmKonzernKundenUmsatzB::TfmKonzernKundenUmsatzB(QWidget* owner) : TfmKonzernkontoUmsatzB(owner)
{
    setObjectName(QStringLiteral("fmKonzernKundenUmsatzB"));
    einrichten();
}

TfmKonzernLieferantenUmsatzB::TfmKonzernLieferantenUmsatzB(QWidget* owner) : TfmKonzernkontoUmsatzB(owner)
{
    setObjectName(QStringLiteral("fmKonzernLieferantenUmsatzB"));
    // Comes last, once the base class has created the columns and the data source.
    einrichten();
}
