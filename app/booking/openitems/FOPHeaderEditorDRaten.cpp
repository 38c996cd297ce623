// The open-item editor's instalment agreement buttons and the reset of the customer's last
// dunning date.

#include "app/booking/openitems/FOPHeaderEditorD.h"

#include "app/masterdata/FRaten.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/Application.h"
#include "base/values/SysFormat.h"

#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// The read can end on the agreement of another item, so a good status alone is not enough: asked
// for item 17 and landing on a record of item 18, the result is false. The content of r may be
// used only after true.
bool opRatenLesen(int32_t opID, TBaseRatenkonfigurationOP& r)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyROP_Header(opID);
    r.GetPB()->Get(9);
    return r.GetPB()->status() == 0 && r.fOPHeader_ID == opID;
}

// Goes from the account to the customer record. The conditions run in order, so the address ID of
// a vendor's account is never used for a lookup; kunde is meaningful only after true.
bool opKundeLesen(int32_t kontoID, TBaseKunde& kunde)
{
    TBaseKonto konto;
    return OPLiesID(konto, kontoID) && konto.LKontoart_Nr() == kaKundenkonto && OPLiesID(kunde, konto.fKunde_Adresse_ID);
}

} // namespace

void TfmOPHeaderEditorD::ratenAufbauen(QWidget* seite, QFormLayout* form)
{
    lbLetztes_Mahndatum = new QLabel(seite);
    lbLetztes_Mahndatum->setObjectName(QStringLiteral("lbLetztes_Mahndatum"));
    form->addRow(QStringLiteral("Letztes Mahndatum:"), lbLetztes_Mahndatum);
    auto* knoepfe = new QHBoxLayout;
    nbRaten = new QPushButton(QStringLiteral("Neu"), seite);
    nbRaten->setObjectName(QStringLiteral("nbRaten"));
    nbRatenLoeschen = new QPushButton(QStringLiteral("Löschen"), seite);
    nbRatenLoeschen->setObjectName(QStringLiteral("nbRatenLoeschen"));
    knoepfe->addWidget(nbRaten);
    knoepfe->addWidget(nbRatenLoeschen);
    knoepfe->addStretch(1);
    form->addRow(QStringLiteral("Ratenvereinbarung:"), knoepfe);
    ConnectGuarded(nbRaten, &QPushButton::clicked, [this] { nbRatenClick(); });
    ConnectGuarded(nbRatenLoeschen, &QPushButton::clicked, [this] { nbRatenLoeschenClick(); });
    miMahndatumNull = new QAction(QStringLiteral("Letztes Mahndatum auf Null setzen"), this);
    miMahndatumNull->setObjectName(QStringLiteral("miMahndatumNull"));
    seite->addAction(miMahndatumNull);
    // With this policy Qt shows the actions added to the page as its context menu, so the reset
    // needs no button of its own.
    seite->setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectGuarded(miMahndatumNull, &QAction::triggered, [this] { miMahndatumNullClick(); });
}

// Runs at the end of Load and after each change made by the handlers below, so that button text
// and enabled states match what is stored. An item with the ID 0 is treated as having no
// agreement, without a lookup.
void TfmOPHeaderEditorD::ratenAnzeigen()
{
    TOPHeader* oph = OP_Header();
    TBaseRatenkonfigurationOP r;
    const bool vorhanden = oph && oph->fID != 0 && opRatenLesen(oph->fID, r);
    nbRaten->setText(vorhanden ? QStringLiteral("Ä&ndern") : QStringLiteral("Neu"));
    nbRatenLoeschen->setEnabled(vorhanden);
    TBaseKunde kunde;
    const bool istKd = oph && opKundeLesen(oph->fKonto_ID, kunde);
    const TDateTime d = istKd ? kunde.LLetztes_Mahndatum() : TDateTime();
    lbLetztes_Mahndatum->setText(d.Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d));
    miMahndatumNull->setEnabled(istKd);
}

// Changes the existing agreement or creates a new one. The item is read again after CheckSaved, so
// the plan starts from stored terms.
void TfmOPHeaderEditorD::nbRatenClick()
{
    if (!CheckSaved())
        return;
    TOPHeader oph;
    if (!OPLiesID(oph, OP_Header()->fID))
        return;
    TRatenkonfigurationOP vorhanden;
    const bool da = opRatenLesen(oph.fID, vorhanden);
    TRatenMgrRecOP mgr;
    // The plan counts from the value date if there is one, else from the OP date. With an OP date
    // on the 1st and a value date on the 15th it starts on the 15th and IstValutadatum is true; if
    // both fall on the same day it is false.
    const bool mitValuta = oph.LValuta().Value() != 0.0 && oph.LValuta().Value() != NullDateTime;
    mgr.Rechnungsdatum = mitValuta ? oph.LValuta() : oph.LOP_Datum();
    mgr.IstValutadatum = mgr.Rechnungsdatum.Value() != oph.LOP_Datum().Value();
    mgr.RechnungsNettotage = oph.fNettotage;
    TBaseWaehrung w;
    mgr.Rechnungswaehrung = OPLiesID(w, oph.fWaehrung_ID) ? w.LBezeichnung().trimmed() : QString();
    // The plan covers whole cents.
    mgr.Rechnungsbetrag = CurrencyFromRaw128(DivRoundHalfEven(TRatenMgrRecOP::RechnungsSummeFuerRate(oph).Raw(), 100) * 100);
    mgr.SOP(&oph);
    if (da) {
        mgr.RefreshFromRec(vorhanden);
    } else {
        // A new plan is proposed with twelve instalments; the count must be set before the
        // calculation that uses it.
        mgr.AnzahlRaten = 12;
        mgr.BezahlteToListe();
        mgr.NeuBerechnen();
    }
    std::unique_ptr<TfmRaten> d(TFormBaseDetail::CreateForParent<TfmRaten>(nullptr, nullptr));
    d->SetRatenMgr(&mgr);
    if (d->ShowData(da ? dmChange : dmNewAndGoBack) != mrOk)
        return;
    // The dialog edits only mgr, so cancelling it leaves the database alone. An existing agreement
    // is read again here, because it may have been deleted while the dialog was open. The
    // agreement record and its instalments are written in one transaction, the record first.
    RunInTransaction([&] {
        TRatenkonfigurationOP k;
        if (da) {
            if (!OPLiesID(k, vorhanden.fID))
                throw Exception(QStringLiteral("Die Ratenvereinbarung wurde inzwischen gelöscht."));
        } else {
            k.Init();
            k.SOP_Header(&oph);
        }
        mgr.RestoreToRec(k);
        if (da)
            k.GetPB()->Update();
        else
            k.GetPB()->Insert();
        mgr.RestoreAllRatenToRec(k);
    });
    ratenAnzeigen();
}

// The question appears only if there is an agreement. It is looked up a second time inside the
// transaction; if it has gone in the meantime, nothing is removed and no error is raised.
void TfmOPHeaderEditorD::nbRatenLoeschenClick()
{
    const int32_t id = OP_Header()->fID;
    TBaseRatenkonfigurationOP r;
    if (!opRatenLesen(id, r) || !QxrLib::FrageJaNein(QStringLiteral("Die Ratenvereinbarung wirklich Löschen?")))
        return;
    RunInTransaction([&] {
        TBaseRatenkonfigurationOP weg;
        if (opRatenLesen(id, weg))
            weg.GetPB()->Remove();
    });
    ratenAnzeigen();
}

// The date belongs to the customer and not to the item, so the reset shows up with the customer's
// other items too. The customer is read again after the question, so that the update does not
// write back values from before it.
void TfmOPHeaderEditorD::miMahndatumNullClick()
{
    TBaseKunde kunde;
    if (!opKundeLesen(OP_Header()->fKonto_ID, kunde)
        || !QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Soll das \"Letzte Mahndatum\" dieses Kunden auf Null gesetzt werden?")))
        return;
    RunInTransaction([&] {
        TBaseKunde k;
        if (!opKundeLesen(OP_Header()->fKonto_ID, k))
            return;
        k.SLetztes_Mahndatum(TDateTime());
        k.GetPB()->Update();
    });
    ratenAnzeigen();
}
