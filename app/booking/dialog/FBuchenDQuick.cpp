// Quick creation of the account a field expects, the status of the VAT-id check, and the
// fixed-asset entry after a voucher was stored.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDQuick.h"
#include "app/services/QxrLib.h"

#include "base/forms/Application.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <set>

// Keeps the program-wide set of hooks for quick account creation and fixed-asset entry, and holds
// the dialog code that calls them. Each caller tests its hook first, so an unset one ends that
// step without a call. The quick menu entry follows the focused account field, and the number it
// brings back runs through that field's change and exit handling. For a stored voucher,
// AfaErfassung offers entries for new assets, while SkontoVonAnlagegueternSuchen goes from a
// discount back to the voucher where the item arose and reopens its assets. The label pair for the
// VAT-id check is drawn completely from the state passed in.
TBuchenDAnschluesse& BuchenDAnschluesse()
{
    static TBuchenDAnschluesse hooks;
    return hooks;
}

namespace {
// An empty kind means that no account field has the focus, and gives the neutral text also used at
// setup. Any kind other than general ledger or vendor falls into the customer text.
QString quickText(std::optional<TKontoart> art)
{
    if (!art)
        return QStringLiteral("Kunden anlegen Quick...");
    switch (*art) {
    case kaSachkonto:
        return QStringLiteral("Sachkonto: Neu &Quick...");
    case kaLieferantenkonto:
        return QStringLiteral("Lieferant: Neu &Quick...");
    default:
        return QStringLiteral("Kunde: Neu &Quick...");
    }
}
} // namespace

void TfmBuchenD::QuickEinrichten()
{
    miPersAnlegenQuick = pmDetail->addAction(quickText(std::nullopt));
    miPersAnlegenQuick->setObjectName(QStringLiteral("miPersAnlegenQuick"));
    // The entry depends on the field that has the focus, so text and enabled state are worked out
    // each time the menu opens. On other fields it stays visible but disabled.
    connect(pmDetail, &QMenu::aboutToShow, this, [this] {
        const auto art = QuickKontoart(QApplication::focusWidget());
        miPersAnlegenQuick->setText(quickText(art));
        miPersAnlegenQuick->setEnabled(art.has_value());
    });
    ConnectGuarded(miPersAnlegenQuick, &QAction::triggered, [this] { miPersAnlegenQuickClick(); });

    pnUIDCheck = new QWidget(this);
    pnUIDCheck->setObjectName(QStringLiteral("pnUIDCheck"));
    auto* zeile = new QHBoxLayout(pnUIDCheck);
    zeile->setContentsMargins(0, 0, 0, 0);
    lbUIDCheckStatus = new QLabel(pnUIDCheck);
    lbUIDCheckStatus->setObjectName(QStringLiteral("lbUIDCheckStatus"));
    lbUIDCheckErgebnis = new QLabel(pnUIDCheck);
    lbUIDCheckErgebnis->setObjectName(QStringLiteral("lbUIDCheckErgebnis"));
    zeile->addWidget(lbUIDCheckStatus);
    zeile->addWidget(lbUIDCheckErgebnis, 1);
    // Looks through the dialog's top-level layouts for the row that holds nbOk and puts the panel
    // at its left end with stretch 1. The search stops at the first hit; without such a row the
    // panel stays outside the layouts.
    for (int i = 0; layout() && i < layout()->count(); ++i)
        if (auto* reihe = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout()); reihe && reihe->indexOf(nbOk) >= 0) {
            reihe->insertWidget(0, pnUIDCheck, 1);
            break;
        }
    UIDNrCheckStatusAnzeigen(TUIDNrCheckStand());
}

std::optional<TKontoart> TfmBuchenD::QuickKontoart(QWidget* feld) const
{
    if (feld != edSoll && feld != edHaben)
        return std::nullopt;
    const bool soll = feld == edSoll;
    // The debit side defaults to a customer, the credit side to a vendor. If the document type
    // filters that side, a general-ledger filter or the opposite personal kind replaces the
    // default: a debit side filtered to vendors yields a vendor. Other filter values leave the
    // default alone.
    TKontoart art = soll ? kaKundenkonto : kaLieferantenkonto;
    if (fBelegart && (soll ? bool(fBelegart->fSoll_Kontoartfilter) : bool(fBelegart->fHaben_Kontoartfilter))) {
        const TKontoart filter = soll ? fBelegart->LSoll_Kontoart_Nr() : fBelegart->LHaben_Kontoart_Nr();
        if (filter == kaSachkonto || filter == (soll ? kaLieferantenkonto : kaKundenkonto))
            art = filter;
    }
    return art;
}

void TfmBuchenD::miPersAnlegenQuickClick()
{
    // The focus is read again at the click. If it is not on a line edit, feld is null,
    // QuickKontoart finds no kind and the method ends, so feld is valid in everything below.
    auto* feld = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    const auto art = QuickKontoart(feld);
    if (!art)
        return;
    const auto& anlegen = BuchenDAnschluesse().KontoAnlegenQuick;
    if (!anlegen) {
        QxrLib::InfoMeldung(QStringLiteral("Die Schnellanlage von Konten ist nicht verfügbar!"));
        return;
    }
    // The form's empty answer means it was cancelled, and the field keeps its content.
    const QString nummer = anlegen(*art, feld).trimmed();
    if (nummer.isEmpty())
        return;
    // Setting the text does not leave the field, so its handlers are called directly, change
    // before exit, in the order they would follow typed input.
    feld->setText(nummer);
    edCChange(feld);
    edKontoExit(feld);
}

void TfmBuchenD::UIDNrCheckStatusAnzeigen(const TUIDNrCheckStand& stand)
{
    static const QString texte[] = {QString(), QStringLiteral("Laden..."), QStringLiteral("Prüfen..."),
                                    QStringLiteral("Geprüft...")};
    // The status is an index into the four texts, so a value outside 0 to 3 must not reach the
    // array; it shows an empty label. The result label is filled at status 3 alone.
    lbUIDCheckStatus->setText(stand.status >= 0 && stand.status <= 3 ? texte[stand.status] : QString());
    QString ergebnis;
    QColor farbe = palette().color(QPalette::WindowText);
    bool fett = false;
    if (stand.status == 3) {
        // An error is tested before validity: a check that failed says nothing about the number,
        // so it must not be shown as invalid.
        if (!stand.fehler.isEmpty()) {
            ergebnis = QStringLiteral("Fehler ") + stand.fehler;
            farbe = Qt::red;
            fett = true;
        } else if (stand.gueltig) {
            ergebnis = stand.firmendaten;
            // Only a name that matches exactly as the checker scores it reads as confirmed.
            if (stand.namensTreffer != 99)
                farbe = palette().color(QPalette::Highlight);
        } else {
            ergebnis = QStringLiteral("UID-Nummer ") + stand.uidNummer + QStringLiteral(" ungültig!");
            farbe = Qt::red;
            fett = true;
        }
    }
    // Colour, weight and text are set on every call because the label keeps its palette and font.
    // Otherwise the red bold of an earlier error would remain on the next valid result.
    QPalette p = lbUIDCheckErgebnis->palette();
    p.setColor(QPalette::WindowText, farbe);
    lbUIDCheckErgebnis->setPalette(p);
    QFont f = lbUIDCheckErgebnis->font();
    f.setBold(fett);
    lbUIDCheckErgebnis->setFont(f);
    lbUIDCheckErgebnis->setText(ergebnis);
}

namespace {
// The fixed-asset entry of one stored movement; a movement that has an asset is only opened
// again when its asset is to be changed.
void anlagegutErfassen(TBaseKontoBewegung& kb, bool aendern)
{
    const auto& erfassen = BuchenDAnschluesse().AnlagegutErfassen;
    if (!erfassen)
        return;
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyRKontoBewegung(kb.fID);
    a.GetPB()->Get(9);
    // A successful read may still have landed on another movement's asset, so the movement id is
    // compared as well.
    const bool hatAnlage = a.GetPB()->status() == 0 && a.fKontoBew_ID == kb.fID;
    // Four cases follow: without an asset the entry opens either way; with one it opens for a
    // change and is skipped otherwise.
    if (hatAnlage && !aendern)
        return;
    erfassen(kb, aendern);
}

bool darfAnlagen()
{
    const TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    return b && bool(b->fAfa);
}

// Returns independent copies, so callers can run further reads and dialogs without an open loop
// over the table. The id is set by hand after AssignTo because callers look up assets and items by
// it. Voucher id 0 gives an empty list.
std::vector<std::unique_ptr<TBaseKontoBewegung>> bewegungenVon(int32_t kopfID)
{
    std::vector<std::unique_ptr<TBaseKontoBewegung>> alle;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(kopfID);
    for (m.GetPB()->Get(9); kopfID != 0 && m.GetPB()->status() == 0 && m.fJouHead_ID == kopfID; m.GetPB()->Next()) {
        auto kopie = std::make_unique<TBaseKontoBewegung>();
        m.AssignTo(kopie.get());
        kopie->fID = m.fID;
        alle.push_back(std::move(kopie));
    }
    return alle;
}
} // namespace

void TfmBuchenD::AfaErfassung(TJournalHeader& kopf)
{
    if (!darfAnlagen() || !MandantDivEinstellung2 || !MandantDivEinstellung2->LAnlagegutErfassungAnzeigen())
        return;
    // Every id is enclosed in commas, including the first: ids 12, 15 and 40 give ",12,15,40,". A
    // search for ",12," then cannot hit 112.
    currKBAfaKontoFilter = QStringLiteral(",");
    const auto anhaengen = [this](int32_t id) {
        if (id != 0)
            currKBAfaKontoFilter += QString::number(id) + QLatin1Char(',');
    };
    if (MandantDivEinstellung) {
        anhaengen(MandantDivEinstellung->LDefaultAfaAbschreibungsKontoGWG_ID());
        anhaengen(MandantDivEinstellung->LDefaultAfaAbschreibungsKonto_ID());
    }
    // Main movements on asset accounts (general-ledger numbers beginning with "0").
    std::vector<std::unique_ptr<TBaseKontoBewegung>> anlagen;
    for (auto& m : bewegungenVon(kopf.fID)) {
        if (m->LBuchungstyp_Nr() != btHaupt || m->fKonto_ID == 0)
            continue;
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(m->fKonto_ID);
        k.GetPB()->Curr();
        // An account that cannot be read, a personal account and a general-ledger number not
        // starting with 0 are skipped; "0400" passes, "4000" does not.
        if (k.GetPB()->status() != 0 || k.LKontoart_Nr() != kaSachkonto || !k.LKtonr().trimmed().startsWith(u'0'))
            continue;
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeyID(k.fSachkonto_ID);
        sk.GetPB()->Curr();
        if (sk.GetPB()->status() == 0) {
            anhaengen(sk.fAfa_AbschrSachkto_ID);
            anhaengen(sk.fAfa_KalkAfaKto_ID);
        }
        anlagen.push_back(std::move(m));
    }
    const auto& anwendbar = BuchenDAnschluesse().AnlagegutAnwendbar;
    if (!anwendbar)
        return;
    // The questions start after the loop above is finished, because the filter must already hold
    // the depreciation accounts of all asset movements when the first one is judged.
    for (auto& m : anlagen)
        if (anwendbar(*m, currKBAfaKontoFilter))
            anlagegutErfassen(*m, false);
}

void TfmBuchenD::SkontoVonAnlagegueternSuchen(TJournalHeader& kopf)
{
    if (!darfAnlagen() || !BuchenDAnschluesse().AnlagegutErfassen)
        return;
    // A set, because several discounts can lead back to the same voucher, whose assets are to be
    // opened once.
    std::set<int32_t> ursprungsBelege;
    for (const auto& m : bewegungenVon(kopf.fID)) {
        TBaseOPBewegung ob;
        ob.GetPB()->SetStatusFilter({4, 9});
        ob.SetKeyRKonto_Bewegung(m->fID);
        for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == m->fID; ob.GetPB()->Next()) {
            // The path runs from the movement to its discount or overpayment entry, to the item,
            // to the entry the item arose from, and to that entry's voucher. If a link is missing,
            // that one entry is dropped and the search goes on.
            if (ob.LBuchvorgang_Nr() != bvSkonto && ob.LBuchvorgang_Nr() != bvUeberzahlung)
                continue;
            TOPHeader op;
            op.GetPB()->SetStatusFilter({4, 9});
            op.SetKeyID(ob.fOPHeader_ID);
            op.GetPB()->Curr();
            if (op.GetPB()->status() != 0)
                continue;
            TOPBewegung* ursprung = op.LEntstehung();
            if (!ursprung || ursprung->fKontoBew_ID == 0)
                continue;
            TBaseKontoBewegung u;
            u.GetPB()->SetStatusFilter({4, 9});
            u.SetKeyID(ursprung->fKontoBew_ID);
            u.GetPB()->Curr();
            if (u.GetPB()->status() == 0)
                ursprungsBelege.insert(int32_t(u.fJouHead_ID));
        }
    }
    for (int32_t beleg : ursprungsBelege)
        for (auto& m : bewegungenVon(beleg)) {
            TAnlagegut a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyRKontoBewegung(m->fID);
            a.GetPB()->Get(9);
            // The asset is checked for here as well, since anlagegutErfassen called for a change
            // would also open a movement that has none.
            if (a.GetPB()->status() == 0 && a.fKontoBew_ID == m->fID)
                anlagegutErfassen(*m, true);
        }
}
