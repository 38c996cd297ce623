/*
 * Shows the vendors of dbMandant as a sortable list and starts from it the address dialog, open
 * items, account movements and the word search. The dialogs are reached through the functions in
 * Hooks(), so the list depends only on their signatures. The commands don't work on the list row
 * itself: they take its address ID or account number and read the address or account afresh. The
 * word search leads back into the list by switching to the account number order and aligning on
 * the found key. Deleting a vendor can also remove its address, once no role record refers to it
 * any more.
 */
#include "app/masterdata/FLieferantB.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

namespace {

constexpr int PM_WORTSUCHE = 36600;

// Tells whether the address has a record of role R by reading it through the address ID. Status 4
// (key not found) is an expected answer here and simply means no.
template <class R>
bool lieferantRolle(int32_t adresse)
{
    R r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyAdresseID(adresse);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

} // namespace

// One set of hooks shared by all instances of the list. A hook may be empty, so test it before
// calling it.
TfmLieferantB::THooks& TfmLieferantB::Hooks()
{
    static THooks h;
    return h;
}

TfmLieferantB::TfmLieferantB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmLieferantB"));
    setWindowTitle(QStringLiteral("Lieferanten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TLieferant::StaticClass());
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Adresse_Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ktonr"), 80, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 180, taLeftJustify, QStringLiteral("Adresse_Name_1"), dsDataSource);
    // Name-2, Straße and Ort all carry Adresse_ID as their field, so the field name alone doesn't
    // tell these columns apart.
    lvData->AddColumn(QStringLiteral("Name-2"), 140, taLeftJustify, QStringLiteral("Adresse_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Straße"), 140, taLeftJustify, QStringLiteral("Adresse_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Adresse_Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 120, taLeftJustify, QStringLiteral("Adresse_ID"), dsDataSource);
    PartnerAdressSpalten(this);
    lvData->Loaded();
    // The slot is captured by value because the command outlives this constructor's locals.
    auto aktion = [this](const QString& text, const char* name, QKeySequence taste, void (TfmLieferantB::*slot)()) {
        return ListenBefehl(this, text, name, taste, [this, slot] { (this->*slot)(); });
    };
    miOPBearbeiten = aktion(QStringLiteral("&OP-Bearbeiten"), "miOPBearbeiten", QKeySequence(Qt::CTRL | Qt::Key_O),
                            &TfmLieferantB::miOPBearbeitenClick);
    miKontobewegungen = aktion(QStringLiteral("Kontobewegungen..."), "miKontobewegungen", QKeySequence(Qt::CTRL | Qt::Key_B),
                               &TfmLieferantB::miKontobewegungenClick);
    miWortsuche = aktion(QStringLiteral("&Wortsuche"), "miWortsuche", QKeySequence(Qt::ALT | Qt::Key_W), &TfmLieferantB::sbAdresssucheClick);
    // Stays hidden until FormShow turns it on.
    miOPBearbeiten->setVisible(false);
    SetWithUnnamedIdcs(true);
    lvData->setRootIsDecorated(false);
    lvData->setIndentation(0);
    BelegarchivBrowse(this);
    resize(860, 420);
}

TRecord* TfmLieferantB::GetAlignDataRec()
{
    // A vendor saved in the address dialog is the row to return to.
    if (Hooks().lieferantDesDialogs && detailForm())
        if (auto* l = dynamic_cast<TBaseLieferant*>(Hooks().lieferantDesDialogs(detailForm())); l && l->fAdresse_ID != 0)
            return l;
    return lvData->GetSelectedRec();
}

void TfmLieferantB::SetIndex(int indexNo)
{
    // Must run first: it is what may replace edFind. fFindHooked then remembers which field
    // already has the filter.
    TFormBaseGeloeschtB::SetIndex(indexNo);
    // The find field is built anew with every sort order.
    if (edFind && edFind != fFindHooked) {
        edFind->installEventFilter(this);
        fFindHooked = edFind;
    }
}

bool TfmLieferantB::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before KeyPress. Accepting it makes Alt+W arrive as an ordinary
    // key press instead of firing the shortcut of miWortsuche. Both events are swallowed, but only
    // the second starts the search, otherwise it would run twice.
    if (watched == edFind && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_W && (k->modifiers() & Qt::AltModifier)) {
            // Alt+W belongs to the word search over the find field's text.
            event->accept();
            // Posted rather than called, because the search ends in SetIndex, which can replace
            // the very field whose event is being handled here.
            if (event->type() == QEvent::KeyPress)
                PostPrivateMessage(this, PM_WORTSUCHE);
            return true;
        }
    }
    return TFormBaseGeloeschtB::eventFilter(watched, event);
}

bool TfmLieferantB::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() == PM_WORTSUCHE) {
        TApplication::Instance().Guard(this, [this] { sbAdresssucheClick(); });
        return true;
    }
    return TFormBaseGeloeschtB::PrivateMessage(msg);
}

TFormClass TfmLieferantB::GetDetailClass() { return Hooks().adresseDetail; }

int TfmLieferantB::ShowDetail(TDetailMode mode)
{
    // Without a detail form the caller gets the same result as from a cancelled dialog.
    return DetailVorhanden(this, QStringLiteral("Adresse")) ? TFormBaseGeloeschtB::ShowDetail(mode) : int(mrCancel);
}

void TfmLieferantB::SetupDetailForm()
{
    // The address dialog shows the vendor's address with its vendor part.
    if (auto* d = qobject_cast<TFormCustomDetail*>(detailForm())) {
        // The list stands on a vendor but the dialog reads addresses, so its key is replaced by
        // the ID key of the vendor's address. With no vendor selected the key stays as it was.
        if (auto* l = dynamic_cast<TBaseLieferant*>(lvData->GetSelectedRec())) {
            int8_t k = 0;
            TBaseAdresse::MakeKeyID(k, d->keyBuffer, l->fAdresse_ID);
            d->keyNo = uint8_t(k);
        }
        if (Hooks().vendorPart)
            Hooks().vendorPart(d);
    }
}

void TfmLieferantB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormBaseGeloeschtB::IndexName(keyNo, name, skip, isDefault);
    // Overrides whatever default the base chose.
    isDefault = keyNo == 2;
    // Of the unnamed orders only the account number is offered: the word search shows its result in it.
    int8_t ktonr = 0;
    // The key itself is not used; the call only serves to learn the number of the account number
    // order.
    TKeyBuffer k {};
    TBaseLieferant::MakeKeyKtonr(ktonr, k, QString());
    TIndex* x = dsDataSource->RecClass()->GetTable()->GetIndexByNo(keyNo);
    if (x && x->fName.isEmpty()) {
        // Skipping is only ever added, so an order the base already skips stays skipped. If the
        // account number order were 3, an unnamed order 4 would be skipped and 3 would keep the
        // base's answer.
        skip = skip || keyNo != ktonr;
        name = QStringLiteral("Ktonr");
    }
}

// Puts a notice before the confirmation text when the account has movements. A null account, ID 0
// or an account without movements gives idText unchanged.
QString PersonenkontoLoeschText(const TBaseKonto* konto, const QString& idText)
{
    if (!konto || konto->fID == 0)
        return idText;
    TBaseKontoBewegung b;
    // Status 9 (end of file) comes when no movement lies at or after the key, for instance for the
    // last account without movements.
    b.GetPB()->SetStatusFilter({4, 9});
    // The first movement at or after the account's lowest key (9: greater or equal).
    b.SetKeyKonto(konto->fID, TDateTime(), QString(), 0, 0);
    b.GetPB()->Get(9);
    // The read may land on another account: for ID 7 without movements it can find the first one
    // of ID 8, which doesn't count as booked.
    if (b.GetPB()->status() != 0 || b.fKonto_ID != konto->fID)
        return idText;
    return QStringLiteral("Das Konto %1 ist bebucht. Es wird nur als gelöscht gekennzeichnet: Seine Buchungen und offenen Posten "
                          "bleiben erhalten, und unter \"Gelöschte anzeigen\" ist es weiter zu finden.\r\n\r\n%2")
        .arg(konto->LKtonr().trimmed(), idText);
}

QString TfmLieferantB::DeleteMessage()
{
    auto* l = dynamic_cast<TLieferant*>(lvData->GetSelectedRec());
    return PersonenkontoLoeschText(l ? l->LKonto() : nullptr, TFormBaseGeloeschtB::DeleteMessage());
}

void TfmLieferantB::Delete()
{
    // Read before the base deletes, since afterwards the selection may be another row or none.
    int32_t adresse = 0;
    if (auto* l = dynamic_cast<TBaseLieferant*>(lvData->GetSelectedRec()))
        adresse = l->fAdresse_ID;
    TFormBaseGeloeschtB::Delete();
    // An address that is nothing but this vendor goes with it.
    TAdresse a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(adresse);
    a.GetPB()->Curr();
    if (adresse == 0 || a.GetPB()->status() != 0 || a.fIst_Kunde || a.fIst_Interessent || a.fIst_Lieferadresse)
        return;
    // The role records count even where a flag lags behind; a booked vendor is only flagged and
    // keeps its address, or its account would lose its name.
    if (lieferantRolle<TBaseKunde>(adresse) || lieferantRolle<TBaseInteressent>(adresse) || lieferantRolle<TBaseLieferant>(adresse))
        return;
    // Reached only when the vendor record can no longer be found; if the deletion left it in
    // place, the last role check has already returned.
    a.GetPB()->Remove();
}

void TfmLieferantB::FormShow()
{
    TFormBaseGeloeschtB::FormShow();
    miOPBearbeiten->setVisible(true);
    miOPBearbeiten->setEnabled(true);
}

// Reads the selected vendor's account into k by its account number. Use k only after true; false
// means no valid selection or no such account, and the commands then do nothing.
bool TfmLieferantB::konto(TBaseKonto& k)
{
    auto* l = ValidSelection() ? dynamic_cast<TBaseLieferant*>(lvData->GetSelectedRec()) : nullptr;
    if (!l)
        return false;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(l->LKtonr());
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

void TfmLieferantB::miOPBearbeitenClick()
{
    TBaseKonto k;
    if (!konto(k))
        return;
    if (!Hooks().opBearbeiten)
        return NichtVerfuegbar(QStringLiteral("OP-Bearbeiten"));
    Hooks().opBearbeiten(k);
}

void TfmLieferantB::miKontobewegungenClick()
{
    TBaseKonto k;
    if (!konto(k))
        return;
    if (!Hooks().kontobewegungen)
        return NichtVerfuegbar(QStringLiteral("Kontobewegungen"));
    Hooks().kontobewegungen(k, this);
}

void TfmLieferantB::sbAdresssucheClick()
{
    // Search words are kept in upper case.
    const QString text = edFind ? edFind->text().toUpper() : QString();
    // The selector gets a one-pixel rectangle at the form's top left corner, in screen
    // coordinates. An empty result leaves order and position alone.
    auto e = TKontoselector::Wortsuche(kaLieferantenkonto, text, QRect(mapToGlobal(QPoint(0, 0)), QSize(1, 1)));
    if (!e)
        return;
    int8_t kn = 0;
    TKeyBuffer kk {};
    TBaseLieferant::MakeKeyKtonr(kn, kk, e->LKtonr());
    // Has to precede AlignList, because kk is built for order kn.
    SetIndex(kn);
    // A refresh would start the list at its first row again; it goes to the key instead.
    lvData->AlignList(kn, kk);
}
