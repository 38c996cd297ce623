/*
 * Lists the accounts of one kind with their balances and, beside them, the unpaid items of the
 * current account, from which the user picks one or more. Filling the account list always ends in
 * filling the item list, and two counters keep signals raised by the code's own changes from
 * starting extra fills. The caller sets the account kind with SKontoArt before showing the dialog,
 * since FormShow loads the accounts, and reads the chosen ids with Auswahl after mrOk.
 */
#include "app/payments/forms/FOPAuswahl.h"

#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QString opaBetrag(Currency c) { return c == Currency() ? QStringLiteral("-") : FormatCurr(QStringLiteral("#,##0.00"), c); }

// The name of the document type of the voucher the item came from.
QString opaBelegart(TOPHeader& op)
{
    TOPBewegung* e = op.LEntstehung();
    TKontoBewegung kb;
    TJournalHeader kopf;
    TBaseBelegart art;
    // Follows the links from the originating movement to the account movement, its journal header
    // and the document type. The && chain stops at the first link that cannot be read, and the
    // name is then empty.
    if (e && OPLiesID(kb, e->fKontoBew_ID) && OPLiesID(kopf, kb.fJouHead_ID) && OPLiesID(art, kopf.fBelegart_ID))
        return art.LBezeichnung().trimmed();
    return QString();
}

} // namespace

TfmOPAuswahl::TfmOPAuswahl(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmOPAuswahl"));
    SetCaption(QStringLiteral("OP-Auswahl"));
    auto* layout = new QVBoxLayout(this);
    auto* listen = new QHBoxLayout;
    lvMaster = Zahlungsverkehr::Liste(this, "lvMaster", {QStringLiteral("Ktonr"), QStringLiteral("Bezeichnung"), QStringLiteral("Saldo")});
    lvOPHeader = Zahlungsverkehr::Liste(this, "lvOPHeader",
                          {QStringLiteral("Belegart"), QStringLiteral("Nummer"), QStringLiteral("Datum"), QStringLiteral("Offen"),
                           QStringLiteral("Offen incl.. ZV"), QStringLiteral("Währung")});
    lvOPHeader->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listen->addWidget(lvMaster);
    listen->addWidget(lvOPHeader, 1);
    layout->addLayout(listen, 1);
    auto* unten = new QHBoxLayout;
    cbNurSaldo = new QCheckBox(QStringLiteral("Nur mit Saldo"), this);
    cbNurSaldo->setObjectName(QStringLiteral("cbNurSaldo"));
    cbNurNegativSaldo = new QCheckBox(QStringLiteral("Nur mit negativem Saldo"), this);
    cbNurNegativSaldo->setObjectName(QStringLiteral("cbNurNegativSaldo"));
    edKontoSuche = new TMkSpeedEdit(this);
    edKontoSuche->setObjectName(QStringLiteral("edKontoSuche"));
    // Typed in upper case; leaving it looks the account up by number or search word (F4: the
    // account search) and positions the list on it.
    Zahlungsverkehr::Grossschreiben(edKontoSuche);
    edKontoSuche->OnExit = TNotifyEvent(this, this, [this](QObject*) {
        Application().Guard(this, [this] {
            // The text is copied before the lookup because kontoSuchen empties the field.
            // Resetting the selector's account next keeps an earlier hit from being taken for the
            // result of this search.
            const QString text = edKontoSuche->text().trimmed();
            if (text.isEmpty())
                return;
            fSuche->SetKonto(nullptr);
            fSuche->edKontoExit();
            kontoSuchen(text);
        });
    });
    fSuche = new TKontoselector(this);
    fSuche->SetModus(kmKundenkonto);
    fSuche->SetedKonto(edKontoSuche);
    // A choice in the search browse.
    fSuche->onKontoChanged = [this](TKontoselector* s) {
        // kontoSuchen itself resets the selector to no account, so a call without an account must
        // do nothing here.
        if (s->Konto())
            kontoSuchen(s->Konto()->LKtonr().trimmed());
    };
    auto* lbSuche = new QLabel(QStringLiteral("Konto Suchen:"), this);
    lbSuche->setBuddy(edKontoSuche);
    for (QWidget* w : std::initializer_list<QWidget*> {cbNurSaldo, cbNurNegativSaldo, lbSuche, edKontoSuche})
        unten->addWidget(w);
    unten->addStretch();
    Zahlungsverkehr::OkAbbrechen(this, unten, nbOK, nbCancel, [this] { ok(); }, [this] { SetModalResult(mrCancel); });
    layout->addLayout(unten);
    ConnectGuarded(lvOPHeader, &QTreeWidget::itemDoubleClicked, [this] { ok(); });
    ConnectGuarded(lvMaster, &QTreeWidget::currentItemChanged, [this] {
        // Clearing and refilling the account list also changes its current item. While
        // kontenFuellen runs these signals are ignored, and it loads the items once at its end.
        if (lvAntirekurs == 0)
            postenFuellen();
    });
    // The boxes hold together: a negative balance is a balance; a click while the other box is
    // being set does nothing.
    ConnectGuarded(cbNurSaldo, &QCheckBox::toggled, [this] {
        if (antirekurs > 0)
            return;
        // setChecked emits toggled at once, so the counter must be raised before the other box is
        // touched; otherwise its handler would fill the lists a second time.
        ++antirekurs;
        if (!cbNurSaldo->isChecked())
            cbNurNegativSaldo->setChecked(false);
        --antirekurs;
        kontenFuellen();
    });
    ConnectGuarded(cbNurNegativSaldo, &QCheckBox::toggled, [this] {
        if (antirekurs > 0)
            return;
        // Ticking this box with both clear raises the counter to 1 and ticks the balance box,
        // whose handler returns at once. The counter then drops to 0 and the accounts are loaded a
        // single time.
        ++antirekurs;
        if (cbNurNegativSaldo->isChecked() && !cbNurSaldo->isChecked())
            cbNurSaldo->setChecked(true);
        --antirekurs;
        kontenFuellen();
    });
    resize(760, 420);
}

void TfmOPAuswahl::FormShow()
{
    kontenFuellen();
    TFormBaseDetail::FormShow();
    fMode = dmView;
    lvMaster->setFocus();
}

Currency TfmOPAuswahl::saldo(TKonto& konto)
{
    // Balances are kept by account number, so toggling the boxes filters again without reading
    // each balance anew. A balance that changes meanwhile still shows its first value.
    const QString nr = konto.LKtonr();
    auto it = sc.constFind(nr);
    if (it == sc.constEnd())
        it = sc.insert(nr, konto.LLetzter_Saldo_Inl());
    return *it;
}

void TfmOPAuswahl::kontenFuellen()
{
    ++lvAntirekurs;
    lvMaster->clear();
    const TKontoart art = kontoart();
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(art, QString());
    // The key runs on into the next account kind, so the walk ends at the first record of another
    // kind as well as at any status other than 0.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoart_ID != -1 && k.LKontoart_Nr() == art; k.GetPB()->Next()) {
        const Currency s = saldo(k);
        if (cbNurSaldo->isChecked() && s == Currency())
            continue;
        // Vendor balances carry the opposite sign: a stored 250 counts as negative and is shown as
        // -250, while a customer's 250 is left out by this filter.
        if (cbNurNegativSaldo->isChecked() && !(art == kaLieferantenkonto ? s > Currency() : s < Currency()))
            continue;
        auto* it = new QTreeWidgetItem(lvMaster, {k.LKtonr().trimmed(), k.LKurztext().trimmed(),
                                                  opaBetrag(art == kaLieferantenkonto ? -s : s)});
        // The id travels with the row; postenFuellen reads it from the same role to load the
        // account's items.
        it->setData(0, Qt::UserRole, int32_t(k.fID));
        it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (lvMaster->topLevelItemCount() > 0)
        lvMaster->setCurrentItem(lvMaster->topLevelItem(0));
    // Lowered only after the current row is set. The explicit call that follows covers an empty
    // account list too, where it just clears the items of the account shown before.
    --lvAntirekurs;
    postenFuellen();
}

void TfmOPAuswahl::postenFuellen()
{
    lvOPHeader->clear();
    QTreeWidgetItem* konto = lvMaster->currentItem();
    if (!konto)
        return;
    const int32_t kontoID = konto->data(0, Qt::UserRole).toInt();
    // The ids are collected first, so the walk along the key is over before the sums and linked
    // records of the items are read.
    std::vector<int32_t> ids;
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(), QString(), false);
    // The key continues with the next account, hence the comparison of the account id on each
    // step. Items marked as paid are passed over.
    for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && int32_t(op.fKonto_ID) == kontoID; op.GetPB()->Next())
        if (!op.fBezahlt)
            ids.push_back(op.fID);
    for (const int32_t id : ids) {
        TOPHeader o;
        // An item that can no longer be read since the walk is left out of the list.
        if (!OPLiesID(o, id))
            continue;
        const TbetragRec* offen = o.LSummeOffen();
        const TbetragRec* mitZV = o.LVorschlagSummeOffen();
        // "Offen" only where the run proposals make a difference.
        const bool anders = offen && mitZV && offen->LBetragInland() != mitZV->LBetragInland();
        const QString waehrung = offen && offen->LWaehrungPrimaer() ? offen->LWaehrungPrimaer()->Bezeichnung.trimmed() : QString();
        // The comparison uses the home currency, the display the item's primary currency. With 100
        // open and 60 including proposals both columns are filled; with 100 in both, "Offen" stays
        // empty and only the second amount appears.
        auto* it = new QTreeWidgetItem(lvOPHeader, {opaBelegart(o), o.LOP_Nummer().trimmed(),
                                                    FormatDateTime(QStringLiteral("dd.mm.yyyy"), o.LOP_Datum()),
                                                    anders ? FormatCurr(QStringLiteral("#,##0.00"), offen->LBetragPrimaer()) : QString(),
                                                    mitZV ? FormatCurr(QStringLiteral("#,##0.00"), mitZV->LBetragPrimaer()) : QString(),
                                                    waehrung});
        it->setData(0, Qt::UserRole, id);
        it->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        it->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    // NoUpdate makes the first row current without selecting it. A later click with Ctrl thus does
    // not add a row the user never chose, while Auswahl can still fall back on the current row.
    if (lvOPHeader->topLevelItemCount() > 0)
        lvOPHeader->setCurrentItem(lvOPHeader->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

// A value of 1 means vendors, any other value customers. The lists are not refilled here, so the
// kind has to be set before the dialog is shown.
void TfmOPAuswahl::SKontoArt(int art)
{
    FKontoArt = art;
    fSuche->SetModus(art == 1 ? kmLieferantenkonto : kmKundenkonto);
}

void TfmOPAuswahl::kontoSuchen(const QString& text)
{
    // The found account, else the first listed account from the typed text on.
    const QString gesucht = fSuche->Konto() ? fSuche->Konto()->LKtonr().trimmed() : text;
    // Relies on the rows being in ascending order of account number. The comparison is by text:
    // with 1000, 1200 and 1400 listed, "11" stops at 1200. An account hidden by the filters leads
    // to the next one listed, and a text beyond the last row leaves the current account as it is.
    for (int i = 0; i < lvMaster->topLevelItemCount(); ++i)
        if (QString::compare(lvMaster->topLevelItem(i)->text(0), gesucht, Qt::CaseInsensitive) >= 0) {
            lvMaster->setCurrentItem(lvMaster->topLevelItem(i));
            break;
        }
    // The field must be empty before the focus moves to the list: leaving it runs the exit handler
    // again, which returns only on an empty text.
    edKontoSuche->clear();
    fSuche->SetKonto(nullptr);
    lvMaster->setFocus();
}

// Returns the selected ids in list order. Without a selection the current row counts, so
// confirming an untouched list yields its first item.
std::vector<int32_t> TfmOPAuswahl::Auswahl() const
{
    std::vector<int32_t> r;
    for (int i = 0; i < lvOPHeader->topLevelItemCount(); ++i)
        if (lvOPHeader->topLevelItem(i)->isSelected())
            r.push_back(lvOPHeader->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    if (r.empty() && lvOPHeader->currentItem())
        r.push_back(lvOPHeader->currentItem()->data(0, Qt::UserRole).toInt());
    return r;
}

void TfmOPAuswahl::ok()
{
    // Taking the focus makes a search text still pending run its exit handler first, so the
    // selection is read from the account that search leads to.
    if (nbOK->isEnabled())
        nbOK->setFocus();
    // Because of the fallback to the current row, this normally happens only when the account has
    // no items listed.
    if (Auswahl().empty())
        throw EValidationViolation(QStringLiteral("Es ist kein OP Ausgewählt!"));
    SetModalResult(mrOk);
}
