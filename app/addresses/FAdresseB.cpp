/*
 * Builds two browse lists over the client database, one of address records and one of customer
 * records, which both name TfmAdresseD as their detail form. The address list tolerates rows that
 * vanish during a delete. The customer list has to translate between two record types:
 * SetupDetailForm turns the selected customer into an address key, and GetAlignDataRec hands back
 * the dialog's customer so that the list can find its row again. Its account commands start from
 * the selected row and go through that customer's account. KundeOPBelegdatumAngleichen works on
 * the database by itself and needs no form.
 */
#include "app/addresses/FAdresseB.h"
#include "app/addresses/FKontoSucheB.h"

#include "app/addresses/FAdresseD.h"
#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FLieferantB.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

TfmAdresseB::TfmAdresseB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmAdresseB"));
    setWindowTitle(QStringLiteral("Adressen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresse::StaticClass());
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 180, taLeftJustify, QStringLiteral("Firmenname_1"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name-2"), 140, taLeftJustify, QStringLiteral("Firmenname_2"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Straße"), 140, taLeftJustify, QStringLiteral("Strasse"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 120, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->Loaded();
    lvData->setRootIsDecorated(false);
    lvData->setIndentation(0);
    BelegarchivBrowse(this);
    resize(860, 420);
}

TFormClass TfmAdresseB::GetDetailClass() { return TFormClass::Of<TfmAdresseD>(); }

void TfmAdresseB::DoDelete()
{
    // An address another user removed meanwhile just leaves the list, also among marked rows.
    fDeleteGoneTolerated = true;
    // The guard clears the flag on each way out, also when the base class throws, so the tolerance
    // does not reach into a later delete.
    const auto zurueck = qScopeGuard([this] { fDeleteGoneTolerated = false; });
    TFormBaseGeloeschtB::DoDelete();
}

void TfmAdresseB::FormShow()
{
    TFormBaseGeloeschtB::FormShow();
    if (CanFocus(edFind))
        SetActiveControl(edFind);
}

void TfmAdresseB::Delete()
{
    // A removal that ends with status 4 counts as done: the open transaction is dropped and the
    // list is read again, so the vanished row disappears. Another status goes on to the caller,
    // and RefreshData is then not reached.
    try {
        TFormBaseGeloeschtB::Delete();
    } catch (const EMkError& e) {
        if (e.GetStatus() != 4)
            throw;
        AbortAnyTransaction();
    }
    RefreshData();
}

TfmKundeB::TfmKundeB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmKundeB"));
    setWindowTitle(QStringLiteral("Kunden"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKunde::StaticClass());
    lvData->AddColumn(QStringLiteral("Matchcode"), 70, taLeftJustify, QStringLiteral("Adresse_Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ktonr"), 80, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 130, taLeftJustify, QStringLiteral("Adresse_Name_1"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name-2"), 130, taLeftJustify, QStringLiteral("Adresse_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Straße"), 115, taLeftJustify, QStringLiteral("Adresse_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Adresse_Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 130, taLeftJustify, QStringLiteral("Adresse_ID"), dsDataSource);
    PartnerAdressSpalten(this);
    lvData->Loaded();
    lvData->setRootIsDecorated(false);
    lvData->setIndentation(0);
    auto aktion = [this](const QString& text, const char* name, QKeySequence taste, void (TfmKundeB::*slot)()) {
        return ListenBefehl(this, text, name, taste, [this, slot] { (this->*slot)(); });
    };
    miKontobewegungen = aktion(QStringLiteral("Kontobewegungen..."), "miKontobewegungen", QKeySequence(Qt::CTRL | Qt::Key_B),
                               &TfmKundeB::miKontobewegungenClick);
    miKBBelegdatum = aktion(QStringLiteral("KBBelegdatum <> OPBelegdatum"), "miKBBelegdatum", QKeySequence(), &TfmKundeB::miKBBelegdatumClick);
    miKBBelegdatum->setVisible(false);
    miKBBelegdatum->setEnabled(false);
    miWortsuche = aktion(QStringLiteral("&Wortsuche"), "miWortsuche", QKeySequence(Qt::ALT | Qt::Key_W), &TfmKundeB::miWortsucheClick);
    miOPBearbeiten = aktion(QStringLiteral("&OP-Bearbeiten"), "miOPBearbeiten", QKeySequence(Qt::CTRL | Qt::Key_O), &TfmKundeB::miOPBearbeitenClick);
    // Stays off until FormShow switches it on together with the separator N4.
    miOPBearbeiten->setVisible(false);
    miOPBearbeiten->setEnabled(false);
    // The word search beside the find field.
    sbAdresssuche = new QToolButton(pnEingabekontrols);
    sbAdresssuche->setObjectName(QStringLiteral("sbAdresssuche"));
    sbAdresssuche->setText(QStringLiteral("..."));
    sbAdresssuche->setToolTip(QStringLiteral("Wortsuche"));
    sbAdresssuche->setFocusPolicy(Qt::NoFocus);
    // The position behind edFind puts the button directly after the find field. If the panel's
    // layout is not a box layout, the button exists but is not placed in a row here.
    if (auto* zeile = qobject_cast<QBoxLayout*>(pnEingabekontrols->layout()))
        zeile->insertWidget(zeile->indexOf(edFind) + 1, sbAdresssuche);
    connect(sbAdresssuche, &QToolButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { miWortsucheClick(); }); });
    N4 = pmCommand->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    N4->setVisible(false);
    // The repair belongs to internal administrators, decided each time the menu opens.
    connect(pmCommand, &QMenu::aboutToShow, this, [this] {
        miKBBelegdatum->setVisible(InternerAdmin);
        miKBBelegdatum->setEnabled(InternerAdmin);
    });
    // Lets unnamed indexes in, because the account-number index may carry no name. IndexName then
    // skips the other unnamed ones and gives this one the name Ktonr.
    SetWithUnnamedIdcs(true);
    BelegarchivBrowse(this);
    resize(760, 420);
}

void TfmKundeB::miWortsucheClick()
{
    std::unique_ptr<TfmKontoSucheB> b(TFormBaseBrowse::CreateAsSelect<TfmKontoSucheB>(nullptr, bsSelect));
    // The search starts at the find text in upper case: " mei " starts at "MEI". An empty find
    // field starts with an empty word among the customer accounts.
    const QString text = edFind ? edFind->text().trimmed().toUpper() : QString();
    b->InitForKontoart(kaKundenkonto);
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseKontosuche::MakeKeyNach_Kontoart(k, key, int8_t(kaKundenkonto), text, 0, QString(), 0);
    b->SetKeyNo(k);
    b->SetKeyBuffer(key);
    b->edSuchWort->setText(text);
    const QWidget* bei = sbAdresssuche;
    if (b->ShowModalByKeySelect(QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size())) != mrOk)
        return;
    std::unique_ptr<TRecord> gewaehlt = b->CreateSelectedRec();
    auto* s = dynamic_cast<TBaseKontosuche*>(gewaehlt.get());
    if (!s)
        return;
    // The hit is an account search record and not a row of this list, so the list is positioned by
    // the account number. SetIndex comes first, because AlignList is given a key of that same
    // index.
    int8_t kn = 0;
    TKeyBuffer kk {};
    TBaseKunde::MakeKeyKtonr(kn, kk, s->LKtonr());
    SetIndex(kn);
    lvData->AlignList(kn, kk);
}

TFormClass TfmKundeB::GetDetailClass() { return TFormClass::Of<TfmAdresseD>(); }

void TfmKundeB::SetupDetailForm()
{
    auto* d = qobject_cast<TfmAdresseD*>(detailForm());
    if (!d)
        return;
    // The row is a customer, but the dialog loads an address. Its key is therefore built from the
    // customer's address id; without a selected customer the key stays as it was.
    d->fKundeChecked = true;
    if (auto* k = dynamic_cast<TBaseKunde*>(lvData->GetSelectedRec())) {
        int8_t kn = 0;
        TBaseAdresse::MakeKeyID(kn, d->keyBuffer, k->fAdresse_ID);
        d->keyNo = uint8_t(kn);
    }
}

QString TfmKundeB::DeleteMessage()
{
    // A row that is no customer, or none at all, passes a null account, so PersonenkontoLoeschText
    // has to cope with that.
    auto* k = dynamic_cast<TKunde*>(lvData->GetSelectedRec());
    return PersonenkontoLoeschText(k ? k->LKonto() : nullptr, TFormBaseGeloeschtB::DeleteMessage());
}

TRecord* TfmKundeB::GetAlignDataRec()
{
    // The customer saved in the address dialog is the row to return to.
    if (auto* d = qobject_cast<TfmAdresseD*>(detailForm()))
        if (d->GetKunde() && d->GetKunde()->fAdresse_ID != 0)
            return d->GetKunde();
    // Without an open dialog, or with one whose customer has no address id yet, the selected row
    // stays the one to return to.
    return lvData->GetSelectedRec();
}

void TfmKundeB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormBaseGeloeschtB::IndexName(keyNo, name, skip, isDefault);
    isDefault = keyNo == 2;
    // MakeKeyKtonr is called with an empty number just to learn which index number belongs to the
    // account. An unnamed index with another number is skipped; a skip already decided by the base
    // class is kept.
    int8_t ktonr = 0;
    TKeyBuffer k {};
    TBaseKunde::MakeKeyKtonr(ktonr, k, QString());
    TIndex* x = dsDataSource->RecClass()->GetTable()->GetIndexByNo(keyNo);
    if (x && x->fName.isEmpty()) {
        skip = skip || keyNo != ktonr;
        name = QStringLiteral("Ktonr");
    }
}

void TfmKundeB::FormShow()
{
    TFormBaseGeloeschtB::FormShow();
    miOPBearbeiten->setVisible(true);
    miOPBearbeiten->setEnabled(true);
    N4->setVisible(true);
}

std::function<void(const TBaseKonto& konto, TFormBase* aufrufer, const QRect& ort, bool vorhandene)>& TfmKundeB::Kontobewegungen()
{
    // One function object shared by the customer list and the address dialog. It is empty until it
    // has been set, so callers test it before they call it.
    static std::function<void(const TBaseKonto&, TFormBase*, const QRect&, bool)> f;
    return f;
}

void TfmKundeB::miKontobewegungenClick()
{
    auto* k = ValidSelection() ? dynamic_cast<TKunde*>(lvData->GetSelectedRec()) : nullptr;
    TKonto* konto = k ? k->LKonto() : nullptr;
    if (!konto)
        return;
    if (!Kontobewegungen())
        return NichtVerfuegbar(QStringLiteral("Kontobewegungen"));
    // Modally the list covers this list's rows.
    Kontobewegungen()(*konto, this, QRect(lvData->mapToGlobal(QPoint(0, 0)), lvData->size()), false);
}

void TfmKundeB::miKBBelegdatumClick()
{
    // No valid row, or a customer without an account, ends the command quietly.
    auto* k = ValidSelection() ? dynamic_cast<TKunde*>(lvData->GetSelectedRec()) : nullptr;
    TKonto* konto = k ? k->LKonto() : nullptr;
    if (konto)
        KundeOPBelegdatumAngleichen(konto->fID);
}

int KundeOPBelegdatumAngleichen(int32_t kontoID)
{
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    int anzahl = 0, geschrieben = 0;
    // The outer loop walks the account's movements and the inner one the open-item movements of
    // each. Both start at a key with Get(9) and stop as soon as the id in the record no longer
    // matches, since the index runs on into the next account or movement.
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({9});
    kb.SetKeyKonto(kontoID, TDateTime(), QString(), 0, 0);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fKonto_ID == kontoID; kb.GetPB()->Next()) {
        TBaseOPBewegung ob;
        ob.GetPB()->SetStatusFilter({9});
        ob.SetKeyRKonto_Bewegung(kb.fID);
        for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kb.fID; ob.GetPB()->Next()) {
            // Counts the movements compared, not those written: the wait window is updated at 0,
            // 1000, 2000 and so on.
            if (anzahl % 1000 == 0)
                WaitInfo(anzahl, QString::number(anzahl));
            ++anzahl;
            const double kbDatum = kb.LBelegdatum(), opDatum = ob.LBelegdatum();
            if (kbDatum == opDatum)
                continue;
            // The transaction covers one movement and its open item. An error rolls back this pair
            // and leaves the function, while pairs written before stay written.
            BeginTransaction();
            try {
                ob.SBelegdatum(kb.LBelegdatum());
                ob.GetPB()->Update();
                TOPHeader op;
                // The open item is written only if it could be read and UpdateBezahlt answers
                // true; otherwise just the movement's date changes.
                op.GetPB()->SetStatusFilter({4});
                op.SetKeyID(ob.fOPHeader_ID);
                op.GetPB()->Curr();
                if (op.GetPB()->status() == 0 && op.UpdateBezahlt(true, false))
                    op.GetPB()->Update();
                EndTransaction();
            } catch (...) {
                AbortTransaction();
                throw;
            }
            ++geschrieben;
        }
    }
    return geschrieben;
}

void TfmKundeB::miOPBearbeitenClick()
{
    auto* k = ValidSelection() ? dynamic_cast<TKunde*>(lvData->GetSelectedRec()) : nullptr;
    TKonto* konto = k ? k->LKonto() : nullptr;
    if (konto)
        AdresseOPBearbeiten(konto->fID, this);
}
