/*
 * Shows the vendors of fMgr as a tree with their paid invoices below them, and lets the user mark
 * the 20 % and the 5 % part of each invoice. Smgr hands in the data and fills the tree; the rows
 * keep only list indexes, through which lieferantVon and rechnungVon find the items again. Clicks
 * and keys end in Umschalten, which changes the items directly and has zeileZeigen redraw the rows
 * concerned. The marks live in the items of fMgr, and the tree is just a view of them.
 */
#include "app/payments/forms/FSVAGHDAAuswahl.h"

#include "app/payments/forms/SVAGHDAZV.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "base/forms/Application.h"
#include "base/forms/FensterAktion.h"
#include "base/values/SysFormat.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Both roles sit on column 0 and hold indexes, not pointers: the vendor's place in the manager's
// list and the invoice's place under that vendor, or -1 on a vendor row. They fit only as long as
// neither list changes after fuellen.
constexpr int rolleLieferant = Qt::UserRole;
constexpr int rolleRechnung = Qt::UserRole + 1;

QString betragText(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }

QString prozentText(bool z20, bool z5)
{
    return z20 && z5 ? QStringLiteral("25%") : z20 ? QStringLiteral("20%") : z5 ? QStringLiteral("5%") : QString();
}

// The amount of a movement with its sign reversed; 0 without one.
Currency gegenBetrag(int32_t bewegungID)
{
    TOPBewegung b;
    if (bewegungID == 0 || !OPLiesID(b, bewegungID))
        return Currency();
    return -TbetragRec::CreateFromRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer();
}

// Returned by reference, so that Umschalten can read and write the mark through the same call. A
// teil other than 20 means the 5 % mark.
bool& teilVon(TSVAGHDARecZVZDItm& i, int teil) { return teil == 20 ? i.FGKKZahlung20 : i.FGKKZahlung5; }

} // namespace

TfmSVAGHDAAuswahlZahlungsverker::TfmSVAGHDAAuswahlZahlungsverker(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmSVAGHDAAuswahlZahlungsverker"));
    SetCaption(QStringLiteral("AGH GKK Zahlungen Auswahl"));
    auto* layout = new QVBoxLayout(this);
    tvListe = new QTreeWidget(this);
    tvListe->setObjectName(QStringLiteral("tvListe"));
    tvListe->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Info"), QString(), QStringLiteral("Dienstgebernummer"),
                              QStringLiteral("HFU-Liste"), QStringLiteral("20%"), QStringLiteral("5%"), QStringLiteral("Proz.")});
    tvListe->setRootIsDecorated(true);
    tvListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvListe->setAllColumnsShowFocus(true);
    // The keys must be caught before the tree gets them, as it would take typed characters for its
    // own search by text.
    tvListe->installEventFilter(this);
    layout->addWidget(tvListe);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbAbbrechen);
    layout->addLayout(knoepfe);
    const auto aktion = [this](const char* name, const QString& text, const QKeySequence& k) {
        return FensterAktion(this, this, nullptr, name, text, k);
    };
    // Neither button saves or restores the marks: Umschalten has already written them into the
    // items of fMgr, and the modal result tells the caller which way the dialog was closed.
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(aktion("miOK", QStringLiteral("OK"), QKeySequence(Qt::Key_F12)), &QAction::triggered, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(aktion("miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
                   [this] { SetModalResult(mrCancel); });
    connect(tvListe, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int spalte) {
        if (spalte == sp20 || spalte == sp5)
            Application().Guard(this, [&] { Umschalten(item, spalte == sp20 ? 20 : 5); });
    });
    activeControls->activeAtChange = tvListe;
    resize(900, 420);
}

void TfmSVAGHDAAuswahlZahlungsverker::Smgr(TSVAGHDAZV* mgr)
{
    // Only the pointer is kept, so the manager must outlive the dialog. Its vendor list must be
    // complete before this call, as the tree is filled here and not on showing.
    fMgr = mgr;
    fuellen();
}

void TfmSVAGHDAAuswahlZahlungsverker::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmChange;
    if (tvListe->topLevelItemCount() > 0 && !tvListe->currentItem())
        tvListe->setCurrentItem(tvListe->topLevelItem(0));
    tvListe->setFocus();
}

TSVAGHDARecItm* TfmSVAGHDAAuswahlZahlungsverker::lieferantVon(QTreeWidgetItem* item) const
{
    if (!fMgr || !item)
        return nullptr;
    const int n = item->data(0, rolleLieferant).toInt();
    TSVAGHDARecList& l = fMgr->Lieferanten().Liste();
    return n >= 0 && n < l.Count() ? l.Items(n) : nullptr;
}

TSVAGHDARecZVZDItm* TfmSVAGHDAAuswahlZahlungsverker::rechnungVon(QTreeWidgetItem* item) const
{
    TSVAGHDARecItm* v = lieferantVon(item);
    const int r = item ? item->data(0, rolleRechnung).toInt() : -1;
    // A vendor row fails the r >= 0 test and gives null, which is how zeileZeigen and Umschalten
    // tell the two kinds of row apart.
    return v && r >= 0 && r < v->zvzd().Count() ? v->zvzd().Items(r) : nullptr;
}

void TfmSVAGHDAAuswahlZahlungsverker::fuellen()
{
    tvListe->clear();
    if (!fMgr)
        return;
    TSVAGHDARecList& liste = fMgr->Lieferanten().Liste();
    for (int n = 0; n < liste.Count(); ++n) {
        TSVAGHDARecItm* v = liste.Items(n);
        auto* wurzel = new QTreeWidgetItem(tvListe);
        wurzel->setData(0, rolleLieferant, n);
        wurzel->setData(0, rolleRechnung, -1);
        // The check boxes follow the form's rules, not the control's own toggling.
        wurzel->setFlags(wurzel->flags() & ~Qt::ItemIsUserCheckable);
        TLieferant* l = v->Lieferant();
        TKonto* konto = l ? l->LKonto() : nullptr;
        TAdresse a;
        const bool mitAdresse = l && OPLiesID(a, l->fAdresse_ID);
        wurzel->setText(spBezeichnung, konto ? konto->LKtonr().trimmed() : QString());
        wurzel->setText(spInfo, mitAdresse ? a.FirmenName().trimmed() + u' ' + a.FirmenAnschrift().trimmed() : QString());
        if (TDienstgebernummernItem* info = v->Info()) {
            wurzel->setText(spAntwort, info->Fdienstgebername + u' ' + info->FdienstgeberHauptanschrift);
            wurzel->setText(spDienstgebernummer, info->FDienstgebernummer);
        }
        for (int r = 0; r < v->zvzd().Count(); ++r) {
            TSVAGHDARecZVZDItm* i = v->zvzd().Items(r);
            auto* kind = new QTreeWidgetItem(wurzel);
            kind->setData(0, rolleLieferant, n);
            kind->setData(0, rolleRechnung, r);
            kind->setFlags(kind->flags() & ~Qt::ItemIsUserCheckable);
            TZahlungsZeileDetail* d = i->zvzd();
            if (TOPHeader* op = d->LOP_Header()) {
                TBaseBelegart* art = op->LBelegart();
                kind->setText(spBezeichnung, (art ? art->LBezeichnung().trimmed() + u' ' : QString()) + op->LOP_Nummer().trimmed());
                const TbetragRec* summe = op->LSummeRechnungen();
                kind->setText(spInfo, FormatDateTime(QStringLiteral("dd.mm.yyyy"), op->LOP_Datum()) + u' '
                                          + betragText(summe ? summe->LBetragPrimaer() : Currency()));
            }
            // gegenBetrag turns the sign round: a payment movement of -970 and a discount of -30
            // appear as 970 after Z: and 30 after S:, each with two decimals.
            QString zahlung = QStringLiteral("Z: ") + betragText(gegenBetrag(d->fOP_Bewegung_ID));
            if (d->fOP_Bew_Skonto_ID != 0)
                zahlung += QStringLiteral(" S: ") + betragText(gegenBetrag(d->fOP_Bew_Skonto_ID));
            kind->setText(spAntwort, zahlung);
            zeileZeigen(kind);
        }
        zeileZeigen(wurzel);
    }
    // Expanded before the widths are taken, since columns are fitted to the rows on show and
    // collapsed invoices would not count.
    tvListe->expandAll();
    for (int s = 0; s < tvListe->columnCount(); ++s)
        tvListe->resizeColumnToContents(s);
}

void TfmSVAGHDAAuswahlZahlungsverker::zeileZeigen(QTreeWidgetItem* item)
{
    TSVAGHDARecItm* v = lieferantVon(item);
    if (!v)
        return;
    const bool gewuenscht = v->Gewuenscht();
    const auto faerben = [&](QTreeWidgetItem* zeile, bool rot) {
        for (int s = 0; s < tvListe->columnCount(); ++s)
            zeile->setForeground(s, rot ? QBrush(Qt::red) : QBrush());
    };
    if (TSVAGHDARecZVZDItm* i = rechnungVon(item)) {
        item->setText(spHFUListe, i->FGKKUserEdit ? QStringLiteral("Benutzer-Änderung") : i->FGKKOrigUserEdit);
        item->setData(sp20, Qt::CheckStateRole, i->FGKKZahlung20 ? Qt::Checked : Qt::Unchecked);
        item->setData(sp5, Qt::CheckStateRole, i->FGKKZahlung5 ? Qt::Checked : Qt::Unchecked);
        item->setText(spProzent, prozentText(i->FGKKZahlung20, i->FGKKZahlung5));
        // The rule is set per vendor, the colour per invoice: red means that HatTeil() and
        // gewuenscht differ, in either direction.
        faerben(item, i->HatTeil() != gewuenscht);
        return;
    }
    // The vendor row sums up its invoices.
    TDienstgebernummernItem* info = v->Info();
    TLieferant* l = v->Lieferant();
    const QString nr = info ? info->FDienstgebernummer.trimmed() : QString();
    // The first match wins: an answer beats the vendor's exemption, so an exempt vendor with an
    // answer still shows JA or NEIN. Without either, EPU gets its own text, another number shows
    // Fehler!? and an empty one is reported as missing.
    item->setText(spHFUListe, info && info->FInAntwort ? (info->FhfuListeJN ? QStringLiteral("JA") : QStringLiteral("NEIN"))
                              : l && bool(l->fKeineDGNummer) ? QStringLiteral("keine Prüfung")
                              : nr == QStringLiteral("EPU")   ? QStringLiteral("EPU, ARGE, ...")
                              : !nr.isEmpty()                 ? QStringLiteral("Fehler!?")
                                                              : QStringLiteral("DGNummer Fehlt!"));
    // The bools add up as 0 or 1. Three invoices, one with both parts, one with only 20 % and one
    // with none, give mit20 = 2, mit5 = 1, beide = 1 and nur20 = 1: both boxes are partly checked
    // and the text is Gem.
    int mit20 = 0, mit5 = 0, beide = 0, nur20 = 0, nur5 = 0;
    bool rot = false;
    const int anzahl = v->zvzd().Count();
    for (int r = 0; r < anzahl; ++r) {
        TSVAGHDARecZVZDItm* i = v->zvzd().Items(r);
        mit20 += i->FGKKZahlung20;
        mit5 += i->FGKKZahlung5;
        beide += i->FGKKZahlung20 && i->FGKKZahlung5;
        nur20 += i->FGKKZahlung20 && !i->FGKKZahlung5;
        nur5 += i->FGKKZahlung5 && !i->FGKKZahlung20;
        rot = rot || i->HatTeil() != gewuenscht;
    }
    // n == 0 is tested before n == anzahl, so a vendor without invoices shows an empty box, not a
    // checked one.
    const auto zustand = [anzahl](int n) { return n == 0 ? Qt::Unchecked : n == anzahl ? Qt::Checked : Qt::PartiallyChecked; };
    item->setData(sp20, Qt::CheckStateRole, zustand(mit20));
    item->setData(sp5, Qt::CheckStateRole, zustand(mit5));
    // A plain percentage needs all invoices to have the same marks; anzahl > 0 keeps 0 == 0 from
    // showing 25% on a vendor without invoices.
    item->setText(spProzent, anzahl > 0 && beide == anzahl ? QStringLiteral("25%")
                             : anzahl > 0 && nur20 == anzahl ? QStringLiteral("20%")
                             : anzahl > 0 && nur5 == anzahl  ? QStringLiteral("5%")
                             : mit20 + mit5 > 0              ? QStringLiteral("Gem.")
                                                             : QString());
    faerben(item, rot);
}

void TfmSVAGHDAAuswahlZahlungsverker::Umschalten(QTreeWidgetItem* item, int teil)
{
    TSVAGHDARecItm* v = lieferantVon(item);
    if (!v)
        return;
    QTreeWidgetItem* wurzel = item->parent() ? item->parent() : item;
    // The user mark follows Geaendert() after each toggle instead of being set outright, so it can
    // go off again.
    const auto nachher = [](TSVAGHDARecZVZDItm& i) { i.FGKKUserEdit = i.Geaendert(); };
    if (TSVAGHDARecZVZDItm* i = rechnungVon(item)) {
        teilVon(*i, teil) = !teilVon(*i, teil);
        nachher(*i);
        zeileZeigen(item);
    } else {
        // Decided over all invoices before the first one is written, or the loop would judge marks
        // it had just set. With two of three marked, the first toggle marks the third and the next
        // clears all three.
        bool alle = v->zvzd().Count() > 0;
        for (int r = 0; r < v->zvzd().Count(); ++r)
            alle = alle && teilVon(*v->zvzd().Items(r), teil);
        for (int r = 0; r < v->zvzd().Count(); ++r) {
            teilVon(*v->zvzd().Items(r), teil) = !alle;
            nachher(*v->zvzd().Items(r));
        }
        for (int c = 0; c < wurzel->childCount(); ++c)
            zeileZeigen(wurzel->child(c));
    }
    // Needed in both cases, as a single invoice can change the vendor row's boxes, text and
    // colour.
    zeileZeigen(wurzel);
}

bool TfmSVAGHDAAuswahlZahlungsverker::eventFilter(QObject* o, QEvent* e)
{
    if (o == tvListe && e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(e)->text();
        if (text == QStringLiteral("2") || text == QStringLiteral("5")) {
            QList<QTreeWidgetItem*> zeilen = tvListe->selectedItems();
            if (zeilen.isEmpty() && tvListe->currentItem())
                zeilen << tvListe->currentItem();
            for (QTreeWidgetItem* z : zeilen)
                Umschalten(z, text == QStringLiteral("2") ? 20 : 5);
            // Reported as handled, so the tree does not also search for a row starting with the
            // digit.
            return true;
        }
    }
    return TFormBaseDetail::eventFilter(o, e);
}
