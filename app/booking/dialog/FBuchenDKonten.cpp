// The account fields of the booking dialog: an accepted account fills its side only when a
// side's number changed since it was filled (or the bookkeeper took changed master data over),
// the accounts a trust cash-book user may book, the document notes of the account's address,
// and swapping debit and credit ("Soll<>Haben").

#include "app/booking/dialog/FBuchenD.h"

#include "app/masterdata/FZahlungsbedingung.h"
#include "app/services/QxrLib.h"

#include "base/forms/Application.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/records/DMandantKlRatenKonf.h"

#include <QtCore/QRect>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <utility>

namespace {

// Whether the customer, vendor or general-ledger record behind an account is marked deleted.
bool buchenDKontoGeloescht(const TKonto& k)
{
    // The account kind picks the table and the key field: customers and vendors are read by their
    // address id, any other kind by its general-ledger id.
    switch (k.LKontoart_Nr()) {
    case kaKundenkonto: {
        TBaseKunde r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyAdresseID(k.fKunde_Adresse_ID);
        r.GetPB()->Curr();
        // A record that can't be read counts as not deleted, so the warning in adjKontoInfo
        // appears only when the flag was really read.
        return r.GetPB()->status() == 0 && bool(r.fGeloescht);
    }
    case kaLieferantenkonto: {
        TBaseLieferant r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyAdresseID(k.fLieferant_Adresse_ID);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0 && bool(r.fGeloescht);
    }
    default: {
        TBaseSachkonto r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(k.fSachkonto_ID);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0 && bool(r.fGeloescht);
    }
    }
}

} // namespace

// Rebuilds the instalment plan of one side from the payment terms of account k. A null k or a
// general-ledger account leaves the side without a plan.
void TfmBuchenD::RatenAusStammdaten(bool soll, const TKonto* k)
{
    // Another account drops the former partner's instalments, also where it brings none itself.
    std::unique_ptr<TRatenMgrRec>& plan = soll ? fSollRaten : fHabenRaten;
    plan.reset();
    if (!k || k->LKontoart_Nr() == kaSachkonto)
        return;
    // The plan is filled in a separate object and handed to the side only on success, so a null
    // plan pointer keeps meaning "no instalments".
    auto neu = std::make_unique<TRatenMgrRec>();
    if (ZahlungsbedingungRatenplan(KontoZahlungsbedingung(*k), *neu))
        plan = std::move(neu);
}

// Goes from the account row to its master record in two reads. A zero id, a failed read on either
// step and a personal account all give null, so callers must test the pointer; the record returned
// belongs to them.
std::unique_ptr<TBaseSachkonto> buchenDKSachkonto(int32_t kontoID)
{
    if (kontoID == 0)
        return nullptr;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0 || k.LKontoart_Nr() != kaSachkonto)
        return nullptr;
    auto sk = std::make_unique<TBaseSachkonto>();
    sk->GetPB()->SetStatusFilter({4, 9});
    sk->SetKeyID(k.fSachkonto_ID);
    sk->GetPB()->Curr();
    return sk->GetPB()->status() == 0 ? std::move(sk) : nullptr;
}

// Creates the swap button, its action and the three account list items. pmDetail must exist before
// this runs, because the list items are added to it.
void TfmBuchenD::KontenEinrichten()
{
    fKontoStamm = std::make_unique<TBuchenHlpZeile>(QStringLiteral("BuchenD"));
    nbChangeSollHaben = new QPushButton(QStringLiteral("Soll<>Haben"), this);
    nbChangeSollHaben->setObjectName(QStringLiteral("nbChangeSollHaben"));
    // An auto-default button in a dialog can be pressed by Enter; switching that off keeps Enter
    // in a field from swapping the sides.
    nbChangeSollHaben->setAutoDefault(false);
    // The button takes the focus by mouse only, so Tab passes it by.
    nbChangeSollHaben->setFocusPolicy(Qt::ClickFocus);
    // Looks for the row of the main layout that holds nbOk and puts the button at its left end.
    // The search stops there, as the button has only one place.
    for (int i = 0; layout() && i < layout()->count(); ++i)
        if (auto* zeile = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout()); zeile && zeile->indexOf(nbOk) >= 0) {
            zeile->insertWidget(0, nbChangeSollHaben);
            break;
        }
    acSollHabenTauschen = new QAction(QStringLiteral("Soll<>Haben"), this);
    acSollHabenTauschen->setObjectName(QStringLiteral("acSollHabenTauschen"));
    ConnectGuarded(acSollHabenTauschen, &QAction::triggered, [this] { nbChangeSollHabenClick(); });
    ConnectGuarded(nbChangeSollHaben, &QPushButton::clicked, [this] { nbChangeSollHabenClick(); });
    // The table holds references to the member pointers, so the assignment in the loop sets the
    // members themselves.
    const struct {
        QAction*& item;
        const char* name;
        const char* text;
        int art;
    } listen[] = {{miListeDebitoren, "miListeDebitoren", "Liste nur Debitoren", int(kaKundenkonto)},
                  {miListeKreditoren, "miListeKreditoren", "Liste nur Kreditoren", int(kaLieferantenkonto)},
                  {miListeSachkonten, "miListeSachkonten", "Liste nur Sachkonten", int(kaSachkonto)}};
    for (const auto& l : listen) {
        l.item = pmDetail->addAction(QString::fromLatin1(l.text));
        l.item->setObjectName(QString::fromLatin1(l.name));
        // The lambda outlives this function while the table does not, so the kind is copied and
        // captured by value.
        const int art = l.art;
        ConnectGuarded(l.item, &QAction::triggered, [this, art] { miListClick(art); });
    }
}

// Opens the account search for the account field that has the focus, limited to one account kind.
// With the focus anywhere but on the debit, credit or simple field, nothing happens.
void TfmBuchenD::miListClick(int kontoArtFilter)
{
    auto* feld = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (feld && feld == edSimpleKonto) {
        // The simple field stands for its side.
        SimpleSeite()->setText(edSimpleKonto->text().trimmed());
        feld = SimpleSeite();
    }
    if (feld != edSoll && feld != edHaben)
        return;
    // An empty result means that nothing was chosen; the field then keeps its text and the focus
    // stays.
    const QString gewaehlt = KontoSuchen(feld, feld->text().trimmed(), kontoArtFilter);
    if (!gewaehlt.isEmpty()) {
        feld->setText(gewaehlt);
        edCChange(feld);
        // Leaving the field takes the account over as if it had been typed.
        focusNextChild();
    }
    // The focus is asked for again because focusNextChild may have moved it. Selecting the text
    // lets the next keystroke replace it.
    if (auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        ed->selectAll();
}

// Returns the chosen account number, or an empty string when none was chosen or no search is
// installed. Only the simple field is written here; filling the side's own field is left to the
// caller.
QString TfmBuchenD::KontoSuchen(QLineEdit* feld, const QString& text, int kontoArtFilter)
{
    // A trust cash-book user browses the area's accounts (a non-numeric area limits nothing).
    const int bereich = TreuhandKassaBereich.isEmpty() ? 0 : TreuhandKassaBereich.trimmed().toInt();
    // In simple entry the search works on the simple field and stands beside it.
    QLineEdit* ziel = SimpleSichtbar() && feld == SimpleSeite() ? edSimpleKonto : feld;
    // The search dialog is a replaceable hook and may be unset, hence the test before the call and
    // the message below.
    if (const auto& auswahl = BuchenDDialoge().KontoAuswaehlen) {
        const QString gewaehlt = auswahl(ziel, text, kontoArtFilter, bereich);
        if (!gewaehlt.isEmpty() && ziel != feld)
            ziel->setText(gewaehlt);
        return gewaehlt;
    }
    // Until the account search is there, the bookkeeper learns why nothing opens.
    QxrLib::InfoMeldung((text.isEmpty() ? QString() : QStringLiteral("Zu \"") + text + QStringLiteral("\" wurde kein Konto gefunden!\r\n"))
                        + QStringLiteral("Die Kontensuche ist noch nicht verfügbar: bitte die Kontonummer eingeben."));
    return QString();
}

// Puts the focus back on a field once the event being handled is finished. Set directly, it could
// be overridden by a focus change still under way.
void TfmBuchenD::FokusZurueck(QWidget* feld)
{
    // The field may be destroyed, hidden or disabled before the queued call runs. The QPointer
    // turns null in the first case, and the other two are tested when the call runs.
    QPointer<QWidget> ziel(feld);
    QMetaObject::invokeMethod(this, [this, ziel] {
        if (ziel && isVisible() && ziel->isEnabled())
            SetActiveControl(ziel);
    }, Qt::QueuedConnection);
}

// Remembers the number the field held on entry, together with the master data behind it, as the
// state to compare with later. Code that changes a focused account field itself has to set
// EnterText again, as SollHabenTauschen does.
void TfmBuchenD::edKontoEnter(QLineEdit* feld)
{
    EnterText = feld->text().trimmed();
    fKontoStamm->SaveKontoStammdaten(EnterText);
}

// Decides whether a trust cash-book user may book account k. The tests run from the general to the
// particular: no area set, the document type's own account, the listed bank accounts and last the
// customer's area. Vendors and other general-ledger accounts are refused.
bool TfmBuchenD::TreuhandKontoErlaubt(TKonto& k)
{
    if (TreuhandKassaBereich.isEmpty())
        return true;
    const QString nr = k.LKtonr().trimmed();
    if (auto art = BelegartZu(edBelegart->text()); art && art->fSachkonto_ID != 0) {
        TBaseSachkonto eigen;
        eigen.GetPB()->SetStatusFilter({4, 9});
        eigen.SetKeyID(art->fSachkonto_ID);
        eigen.GetPB()->Curr();
        // The document type stores a general-ledger id while k may be of any kind, so the two are
        // compared by account number.
        if (eigen.GetPB()->status() == 0 && eigen.LKtonr().trimmed() == nr)
            return true;
    }
    if (TreuhandKassaBankkonten.contains(nr + u','))
        return true;
    if (k.LKontoart_Nr() != kaKundenkonto)
        return false;
    TBaseKunde ku;
    ku.GetPB()->SetStatusFilter({4, 9});
    ku.SetKeyAdresseID(k.fKunde_Adresse_ID);
    ku.GetPB()->Curr();
    // A non-numeric area admits no customer (area 0 is no area).
    bool zahl = false;
    const int bereich = TreuhandKassaBereich.trimmed().toInt(&zahl);
    return ku.GetPB()->status() == 0 && int(ku.fBereich_Code) == (zahl ? bereich : 0);
}

// Takes the accepted account k over into the side of field ed and brings tax rate, instalments and
// warnings into line. It returns false only for a null k; an unchanged pair of accounts returns
// true without touching anything.
bool TfmBuchenD::adjKontoInfo(QLineEdit* ed, TKonto* k)
{
    if (!k)
        return false;
    const bool soll = ed == edSoll;
    TBaseKontoBewegung& kb = soll ? *fSoll : *fHaben;
    const QString ktonr = k->LKtonr().trimmed();
    // The number of the side being filled comes from the account record, because the field may
    // still hold other text; the counter side's number comes from its field.
    const QString sollNr = soll ? ktonr : edSoll->text().trimmed();
    const QString habenNr = soll ? edHaben->text().trimmed() : ktonr;
    // A movement made anew (next line, correction, split line) has not been filled yet.
    const bool geaendert = sollNr != SollKtoBewInfo.LetzteEingegebeneKtoNr()
        || habenNr != HabenKtoBewInfo.LetzteEingegebeneKtoNr() || kb.fKonto_ID != int32_t(k->fID);
    if (!geaendert)
        return true;
    // The side itself took another account (or its movement is a new one).
    const bool eigeneGeaendert = kb.fKonto_ID != int32_t(k->fID)
        || (soll ? sollNr != SollKtoBewInfo.LetzteEingegebeneKtoNr() : habenNr != HabenKtoBewInfo.LetzteEingegebeneKtoNr());
    if (buchenDKontoGeloescht(*k))
        QxrLib::WarnMeldung(QStringLiteral("Achtung! Konto ") + ktonr + QStringLiteral(" ist als gelöscht gekennzeichnet!"));
    KontoUebernehmen(soll, k);
    if (eigeneGeaendert)
        RatenAusStammdaten(soll, k);
    UstSatzAusHelfern();
    initIsNurSteuer();
    // Both records are read through the movements, so this has to follow KontoUebernehmen. A
    // personal account gives null, which limits the warning to two general-ledger accounts with
    // fixed, different rates.
    auto sk = buchenDKSachkonto(fSoll->fKonto_ID);
    auto hk = buchenDKSachkonto(fHaben->fKonto_ID);
    if (sk && hk && sk->fMwst_Prozent_ID != hk->fMwst_Prozent_ID && bool(sk->fMwst_Prozent_Fix)
        && bool(hk->fMwst_Prozent_Fix))
        QxrLib::WarnMeldung(QStringLiteral("Achtung!\r\nIn beiden Sachkonten ist der Steuersatz fixiert.\r\nAllerdings "
                                           "stimmen die Steuersätze nicht überein.\r\nEine Buchung mit unterschiedlichen "
                                           "Steuersätzen\r\nist nur mittels einer Splittbuchung möglich."));
    // Filled last, because the comparisons above need the previous numbers. Both sides are noted,
    // so leaving the other field with the same pair doesn't fill it again.
    SollKtoBewInfo.Fill(sollNr);
    HabenKtoBewInfo.Fill(habenNr);
    return true;
}

// Handles the collective revenue account of a business when the document type carries
// fGetraenkesteuer. It returns false only when the account was rejected inside an open split; true
// also covers the case where the split is started here.
bool TfmBuchenD::GetraenkesteuerSplit(QLineEdit* feld, TKonto& k)
{
    if (k.LKontoart_Nr() != kaSachkonto)
        return true;
    auto art = BelegartZu(edBelegart->text());
    if (!art || !bool(art->fGetraenkesteuer))
        return true;
    TBaseGSBetrieb betrieb;
    betrieb.GetPB()->SetStatusFilter({4, 9});
    betrieb.SetKeyRSammelkonto(k.fSachkonto_ID);
    betrieb.GetPB()->Get(9);
    // The read may end on another business, so the key is compared before the record counts as a
    // match.
    if (betrieb.GetPB()->status() != 0 || betrieb.fSammelkonto_ID != k.fSachkonto_ID)
        return true;
    if (FSplitEroeffnet) {
        // fSetzt encloses just the text change made by the program, as in SollHabenTauschen.
        fSetzt = true;
        feld->clear();
        fSetzt = false;
        // Emptying the field alone would leave the movement on the rejected account. Movement,
        // remembered number, short text, tax rate and EnterText are therefore all reset before the
        // message appears.
        KontoUebernehmen(feld == edSoll, nullptr);
        (feld == edSoll ? SollKtoBewInfo : HabenKtoBewInfo).Clear();
        (feld == edSoll ? lbKurzSoll : lbKurzHaben)->clear();
        UstSatzAusKonten();
        EnterText.clear();
        QxrLib::FehlerMeldung(QStringLiteral("Getränkesteuer: Erlössammelkonto kann in Splitt nicht bebucht werden!"));
        return false;
    }
    if (NoSplit()) {
        // The split is switched on for the counter side, since the collective account stays on
        // this one. The focus request is queued and so runs after any focus change SplitUmschalten
        // makes directly.
        QLineEdit* andere = feld == edSoll ? edHaben : edSoll;
        SplitUmschalten(andere, andere);
        FokusZurueck(feld);
    }
    return true;
}

// Shows the document notes of an address one after another through the installed hook. Address 0
// or an unset hook shows nothing.
void TfmBuchenD::NotizAnzeigen(int32_t adresseID, const QRect& bereich)
{
    const auto& zeigen = BuchenDDialoge().NotizZeigen;
    if (adresseID == 0 || !zeigen)
        return;
    std::vector<int32_t> ids;
    {
        TNotiz n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyAdressart(adresseID, naBeleg, TDateTime(NullDateTime), 0);
        // The notes are read in key order, so the first one of another address or kind ends the
        // loop. Only ids are collected, which keeps this record from staying open while notes are
        // shown.
        for (n.GetPB()->Get(9); n.GetPB()->status() == 0 && n.fAdresse_ID == adresseID && n.LNotizart_Nr() == naBeleg;
             n.GetPB()->Next())
            ids.push_back(int32_t(n.fID));
    }
    // Each note is read again when its turn comes: the one before may have changed the others.
    for (int32_t id : ids) {
        TNotiz n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyID(id);
        n.GetPB()->Curr();
        // A note deleted since the ids were collected fails to read and is passed over.
        if (n.GetPB()->status() == 0)
            zeigen(n, bereich);
    }
}

// Exchanges all that belongs to the two sides, both the movements with their partner data and the
// look and state of the fields. The parts must move together, or a field would stand for the
// movement of the other side.
void TfmBuchenD::SollHabenTauschen()
{
    auto tauschen = [](auto get, auto set, QWidget* a, QWidget* b) {
        // Both values are read before either is set; otherwise the second widget would get back
        // its own value. Equal values are left alone.
        const auto va = get(a), vb = get(b);
        if (va != vb) {
            set(a, vb);
            set(b, va);
        }
    };
    tauschen([](QWidget* w) { return w->palette(); }, [](QWidget* w, const QPalette& p) { w->setPalette(p); }, edSoll,
             edHaben);
    tauschen([](QWidget* w) { return w->focusPolicy(); }, [](QWidget* w, Qt::FocusPolicy p) { w->setFocusPolicy(p); },
             edSoll, edHaben);
    tauschen([](QWidget* w) { return w->isEnabled(); }, [](QWidget* w, bool e) { w->setEnabled(e); }, edSoll, edHaben);
    // A split field is visible exactly while its account field is disabled, so this has to follow
    // the exchange of the enabled states.
    if (edSollSplit)
        edSollSplit->setVisible(!edSoll->isEnabled());
    if (edHabenSplit)
        edHabenSplit->setVisible(!edHaben->isEnabled());
    std::swap(fSoll, fHaben);
    // The payment terms set for a partner (and its instalments) go with it to the other side.
    std::swap(fSollOP, fHabenOP);
    std::swap(fSollRaten, fHabenRaten);
    // The flag belongs to the side, not to the movement that has just arrived there, so it is set
    // again after the swap.
    fSoll->fSollbuchung = true;
    fHaben->fSollbuchung = false;
    std::swap(SollKtoBewInfo, HabenKtoBewInfo);
    fSetzt = true;
    const QString soll = edSoll->text();
    edSoll->setText(edHaben->text());
    edHaben->setText(soll);
    const QString kurz = lbKurzSoll->text();
    lbKurzSoll->setText(lbKurzHaben->text());
    lbKurzHaben->setText(kurz);
    fSetzt = false;
    // The field being left counts as unchanged against its new account.
    if (edSoll->hasFocus())
        EnterText = edSoll->text().trimmed();
    else if (edHaben->hasFocus())
        EnterText = edHaben->text().trimmed();
    // Swapping two empty fields is no change worth saving.
    if (!edSoll->text().trimmed().isEmpty() || !edHaben->text().trimmed().isEmpty())
        SetChangeLevel(clChanged);
    if (SimpleSichtbar() && fHeader)
        fHeader->SEinAusArt_Nr(rbErtrag->isChecked() ? eaEinnahme : eaAusgabe);
}

// In an open split the sides stay where they are and the amounts change their sign instead.
// Otherwise the sides are swapped, in simple entry by way of the income and expense buttons.
void TfmBuchenD::nbChangeSollHabenClick()
{
    if (FSplitEroeffnet) {
        BetraegeNegieren();
        return;
    }
    if (SimpleSichtbar()) {
        // The buttons swap the sides as they change.
        if (rbErtrag->isChecked() && rbAufwand->isEnabled())
            rbAufwand->setChecked(true);
        else if (rbAufwand->isChecked() && rbErtrag->isEnabled())
            rbErtrag->setChecked(true);
    } else {
        SollHabenTauschen();
    }
    // Bank statements carry the amount's sign of the statement: it turns with the sides.
    if (fHeader && fHeader->LQuelle().trimmed() == QStringLiteral("Bankautomatik"))
        BetraegeNegieren();
}
