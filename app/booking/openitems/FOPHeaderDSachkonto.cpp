// The general-ledger variant of the open-item detail: the new item is balanced against a ledger
// account with its own booking text, cost centre and profit centre.

#include "app/booking/openitems/FOPHeaderD.h"
#include "app/booking/openitems/OPAuswahl.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "base/values/Validators.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// Enter in the booking text stays there and does nothing.
class OPHeaderDEnterSperre : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // ShortcutOverride arrives before the key press. Accepting it keeps Enter from being used
        // as a shortcut, and the key press that follows is swallowed here too.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter)
            return false;
        // Both steps are needed: returning true keeps the key from the memo, the accepted state
        // keeps Qt from offering it to the parent widgets.
        e->accept();
        return true;
    }
};

} // namespace

// Builds the page hidden; sachkontoLaden decides whether it is shown. edOP_Nummer has to exist
// before this runs, because its signal is connected below.
void TfmOPHeaderD::sachkontoAufbauen(QHBoxLayout* spalten)
{
    pgSachkonto = new QGroupBox(QStringLiteral("Sachkonto"), pnClient);
    pgSachkonto->setObjectName(QStringLiteral("pgSachkonto"));
    auto* v = new QVBoxLayout(pgSachkonto);
    auto* form = new QFormLayout;
    v->addLayout(form);
    auto zeile = [&](const QString& caption, QWidget* control) {
        auto* l = new QLabel(caption, pgSachkonto);
        l->setBuddy(control);
        form->addRow(l, control);
    };
    edNeuerOPAusgleichskonto = new TMkSpeedEdit(pgSachkonto);
    edNeuerOPAusgleichskonto->setObjectName(QStringLiteral("edNeuerOPAusgleichskonto"));
    zeile(QStringLiteral("&Sachkonto:"), edNeuerOPAusgleichskonto);
    lbAusgleichskonto = new QLabel(pgSachkonto);
    lbAusgleichskonto->setObjectName(QStringLiteral("lbAusgleichskonto"));
    form->addRow(QString(), lbAusgleichskonto);
    edNeuerOPBuchungstext = new TMkMemo(pgSachkonto);
    edNeuerOPBuchungstext->setObjectName(QStringLiteral("edNeuerOPBuchungstext"));
    edNeuerOPBuchungstext->setMaximumHeight(60);
    // The filter is a child of the memo, so Qt deletes it together with the memo.
    edNeuerOPBuchungstext->installEventFilter(new OPHeaderDEnterSperre(edNeuerOPBuchungstext));
    zeile(QStringLiteral("Buchungs&text:"), edNeuerOPBuchungstext);
    edSachOPNummer = new TMkEdit(pgSachkonto);
    edSachOPNummer->setObjectName(QStringLiteral("edSachOPNummer"));
    edSachOPNummer->setMaxLength(12);
    zeile(QStringLiteral("OP-&Nummer:"), edSachOPNummer);
    edSkKostenstelle = new TMkSpeedEdit(pgSachkonto);
    edSkKostenstelle->setObjectName(QStringLiteral("edSkKostenstelle"));
    zeile(QStringLiteral("&Kst:"), edSkKostenstelle);
    edSkProfitcenter = new TMkSpeedEdit(pgSachkonto);
    edSkProfitcenter->setObjectName(QStringLiteral("edSkProfitcenter"));
    zeile(QStringLiteral("&Prf:"), edSkProfitcenter);
    for (const char* hinweis : {"Sachkontobuchung:", "Den Betrag bei Überzahlungen z.B.: bezahlte Mahnspesen Positiv und",
                                "bei z.B.: angefallenen Spesen bei Auslandsüberweisungen Negativ eingeben."})
        v->addWidget(new QLabel(QString::fromUtf8(hinweis), pgSachkonto));
    spalten->insertWidget(0, pgSachkonto);
    pgSachkonto->hide();

    // The balancing account comes from the account search of the address windows once it is
    // registered, until then from the list of the ledger accounts.
    const auto& suche = TKontoselector::SuchBrowse();
    sachkontoListe(edNeuerOPAusgleichskonto, suche.klasse.IsNull() ? TFormClass::Of<TfmSachkontoB>() : suche.klasse,
                   [](TRecord& r) {
                       // The record type depends on which of the two lists was opened, so both are
                       // tried; a record of neither type gives an empty code.
                       if (auto* e = dynamic_cast<TBaseKontosuche*>(&r))
                           return e->LKtonr().trimmed();
                       auto* k = dynamic_cast<TBaseSachkonto*>(&r);
                       return k ? k->LKtonr().trimmed() : QString();
                   });
    sachkontoListe(edSkKostenstelle, TFormClass::Of<TfmOPKostenstelleAuswahlB>(),
                   [](TRecord& r) { return static_cast<TBaseKostenstelle&>(r).LCode().trimmed(); });
    sachkontoListe(edSkProfitcenter, TFormClass::Of<TfmOPProfitcenterAuswahlB>(),
                   [](TRecord& r) { return static_cast<TBaseProfitcenter&>(r).LCode().trimmed(); });

    // The two number edits show one field: leaving one refreshes the other.
    connect(edSachOPNummer, &QLineEdit::editingFinished, this, [this] { edOP_Nummer->setText(edSachOPNummer->text()); });
    // Cut to the length limit of the second edit: of a number with 15 characters it shows the
    // first 12.
    connect(edOP_Nummer, &QLineEdit::editingFinished, this, [this] { edSachOPNummer->setText(edOP_Nummer->text().left(12)); });
    connect(edNeuerOPAusgleichskonto, &QLineEdit::editingFinished, this, [this] {
        // The label is emptied when the typed number is unknown or belongs to an account that is
        // no ledger account, so it never keeps the name of an earlier entry.
        TKonto k;
        lbAusgleichskonto->setText(sachkontoLesen(k) ? k.LKurztext() : QString());
    });
}

// Wires one code edit to its list. The handlers run long after this call has returned, so they
// hold list class and code function by value.
void TfmOPHeaderD::sachkontoListe(TMkSpeedEdit* feld, const TFormClass& liste, std::function<QString(TRecord&)> code)
{
    feld->onGetBrowseClass = [liste](QObject*, TFormClass& cls) { cls = liste; };
    // The list is opened with an empty key, not with the text standing in the edit.
    feld->onGetKey = [](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        keyNo = 0;
        key = TKeyBuffer {};
    };
    // A typed code stays as it is typed: the check on OK names an unknown one.
    feld->OnExit = TNotifyEvent(feld, feld, [](QObject*) { });
    const bool kontoFeld = feld == edNeuerOPAusgleichskonto;
    feld->onInitBrowser = [kontoFeld](QObject*, TFormBaseBrowse* b) {
        // Only a registered account search gets this set-up, which limits it to ledger accounts;
        // TfmSachkontoB is left as it is. sachkontoLesen checks the kind once more, because a
        // number can also be typed without any list.
        if (kontoFeld && !qobject_cast<TfmSachkontoB*>(b) && TKontoselector::SuchBrowse().init)
            TKontoselector::SuchBrowse().init(b, kaSachkonto, [](TBaseKonto* k) { return k->LKontoart_Nr() == kaSachkonto; });
    };
    feld->onSelect = TNotifyEvent(feld, feld, [this, feld, code, kontoFeld](QObject*) {
        // Without a chosen record the text typed so far stays in the edit.
        if (!feld->SelectRecord(srSelectCombo) || !feld->SelectedRecord())
            return;
        feld->setText(code(*feld->SelectedRecord()));
        // Setting the text from code emits no editingFinished, so the account name has to be
        // refreshed here as well.
        if (kontoFeld) {
            TKonto k;
            lbAusgleichskonto->setText(sachkontoLesen(k) ? k.LKurztext() : QString());
        }
    });
}

void TfmOPHeaderD::sachkontoLaden(TOPHeader& oph)
{
    pgSachkonto->setVisible(SachkontoBuchung);
    if (!SachkontoBuchung)
        return;
    // Both flags are set on the header record itself while loading, not when the form is saved.
    oph.fFuerZahlungsanalyse = false;
    oph.fIstSachkontoAusgl = true;
    edSachOPNummer->setText(oph.LOP_Nummer().left(12));
}

bool TfmOPHeaderD::sachkontoLesen(TKonto& konto) const
{
    // Typed codes are trimmed and put in upper case before the lookup, so " ab12 " finds AB12.
    // sachkontoPruefen normalises the same way and names the code in that form.
    const QString nr = edNeuerOPAusgleichskonto->text().trimmed().toUpper();
    if (nr.isEmpty())
        return false;
    konto.GetPB()->SetStatusFilter({4});
    konto.SetKeyKtonr(nr);
    konto.GetPB()->Curr();
    // The number of a customer or vendor account is found but still refused. On false, konto may
    // therefore hold a record of another kind, and callers use it only after true.
    return konto.GetPB()->status() == 0 && konto.LKontoart_Nr() == kaSachkonto;
}

void TfmOPHeaderD::sachkontoPruefen()
{
    if (!SachkontoBuchung)
        return;
    TKonto k;
    const QString nr = edNeuerOPAusgleichskonto->text().trimmed().toUpper();
    // An empty edit passes in all three checks; only a code that can't be found is refused.
    // ablehnen does not return, so the user sees one message at a time, in the order of the
    // checks.
    if (!nr.isEmpty() && !sachkontoLesen(k))
        ablehnen(edNeuerOPAusgleichskonto, QStringLiteral("Sachkonto ") + nr + QStringLiteral(" nicht angelegt!"));
    const QString kst = edSkKostenstelle->text().trimmed().toUpper();
    TBaseKostenstelle ks;
    if (!kst.isEmpty() && !codeLesen(ks, kst))
        ablehnen(edSkKostenstelle, QStringLiteral("Kostenstelle ") + kst + QStringLiteral(" nicht angelegt!"));
    const QString prf = edSkProfitcenter->text().trimmed().toUpper();
    TBaseProfitcenter pc;
    if (!prf.isEmpty() && !codeLesen(pc, prf))
        ablehnen(edSkProfitcenter, QStringLiteral("Profitcenter ") + prf + QStringLiteral(" nicht angelegt!"));
}

// Works for record types whose key is a single code. The body stands in this .cpp, so a use for
// another record type belongs in here too.
template <class R>
bool TfmOPHeaderD::codeLesen(R& r, const QString& code)
{
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyCode(code);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// Reads the account afresh on each call and hands it to the caller, who owns it. Null means the
// normal variant, an empty edit or a number that names no ledger account.
std::unique_ptr<TKonto> TfmOPHeaderD::NeuerOPAusgleichskonto() const
{
    auto k = std::make_unique<TKonto>();
    if (!SachkontoBuchung || !sachkontoLesen(*k))
        return nullptr;
    return k;
}

QString TfmOPHeaderD::NeuerOPBuchungstext() const
{
    return SachkontoBuchung ? edNeuerOPBuchungstext->toPlainText() : QString();
}

// Null stands alike for the normal variant, an empty edit and an unknown code; it is
// sachkontoPruefen that tells the user about an unknown one.
template <class R>
std::unique_ptr<R> TfmOPHeaderD::codeFeld(TMkSpeedEdit* feld) const
{
    auto r = std::make_unique<R>();
    const QString code = feld->text().trimmed().toUpper();
    if (!SachkontoBuchung || code.isEmpty() || !codeLesen(*r, code))
        return nullptr;
    return r;
}

std::unique_ptr<TBaseKostenstelle> TfmOPHeaderD::SkKostenstelle() const { return codeFeld<TBaseKostenstelle>(edSkKostenstelle); }

std::unique_ptr<TBaseProfitcenter> TfmOPHeaderD::SkProfitcenter() const { return codeFeld<TBaseProfitcenter>(edSkProfitcenter); }
