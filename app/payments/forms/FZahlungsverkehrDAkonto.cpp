// The proposal editor's on-account payment: "AZ" and "Ako&ntozahlung durchführen" enter a new
// open item in "Neue Zahlungsvorschlagszeile" and add it to the run, paid by its own proposal.

#include "app/payments/forms/FZahlungsverkehrD.h"

#include "app/payments/ZVAutomatik.h"
#include "app/payments/ZVZahlEntscheidung.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FNeuerZvOpD.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

namespace {

// The proposal movements of the item written under the group number.
std::vector<int32_t> akontoBewegungen(int32_t opID, int32_t findIt)
{
    // The walk starts at the given key and stops at the first movement with another item, status
    // or group number, so the ids come back in key order. An empty list means the item has no such
    // proposal movement.
    std::vector<int32_t> ids;
    TBaseOPBewegung mv;
    mv.GetPB()->SetStatusFilter({4, 9});
    mv.SetKeyZahlungsstatus(opID, zsVorschlag, findIt, 0);
    for (mv.GetPB()->Get(9); mv.GetPB()->status() == 0; mv.GetPB()->Next()) {
        if (int32_t(mv.fOPHeader_ID) != opID || mv.LZahlungsstatus_Nr() != zsVorschlag || int32_t(mv.fFindIt) != findIt)
            break;
        ids.push_back(mv.fID);
    }
    return ids;
}

} // namespace

// Compensates for movements that were stored before their payment line could be made. The item is
// read after the removals, so UpdateBezahlt works on it without them, and it is written back only
// when that call returns true. Ids that can no longer be read are skipped, and the open item
// itself stays.
void TfmZahlungsverkehrD::BewegungenEntfernen(int32_t opID, const std::vector<int32_t>& bewegungen)
{
    RunInTransaction([&] {
        for (int32_t id : bewegungen) {
            TBaseOPBewegung mv;
            if (OPLiesID(mv, id))
                mv.GetPB()->Remove();
        }
        TOPHeader op;
        if (OPLiesID(op, opID) && op.UpdateBezahlt(true, false))
            op.GetPB()->Update();
    });
}

// Shared by the on-account payment and the VAT payment. The movements are already stored when this
// runs, so each failing path has to remove them again itself. Steps that must precede the line go
// into davor, because an exception there then gets the same cleanup. Callers recognise a line that
// was not made by zeileID 0.
ZVLauf::TZVZeileErgebnis TfmZahlungsverkehrD::ZeileMitBewegung(int32_t opID, const TbetragRec& betrag, ZVLauf::TZVZeilenArt art,
                                                               int32_t zahlBewegungID, const std::vector<int32_t>& bewegungen,
                                                               const std::function<void()>& davor)
{
    ZVLauf::TZVZeileErgebnis e;
    try {
        davor();
        e = ZVLauf::AddZVZeileDetail(*fLauf, opID, &betrag, nullptr, faNetto, art, false, 0, nullptr, 0, false, zahlBewegungID);
    } catch (...) {
        BewegungenEntfernen(opID, bewegungen);
        // The run is read again so that the editor goes on with the stored state and not with what
        // the failed attempt left in the record.
        OPLiesID(*fLauf, fLauf->fID);
        GlobalRefresh();
        throw;
    }
    OPLiesID(*fLauf, fLauf->fID);
    // A line id without a detail id counts as a failure too, since without the detail nothing pays
    // the movement.
    if (e.zeileID == 0 || e.detailID == 0) {
        BewegungenEntfernen(opID, bewegungen);
        GlobalRefresh();
        return {};
    }
    TZahlungsverkehrZeile zeile;
    if (OPLiesID(zeile, e.zeileID))
        zeile.FreeCache();
    return e;
}

// The refresh has to come first: the new line must be in the list before it can be selected. The
// line's id is held in the user data of column 0.
void TfmZahlungsverkehrD::ZeileZeigen(int32_t zeileID)
{
    GlobalRefresh();
    for (int i = 0; i < lvZahlOP->topLevelItemCount(); ++i)
        if (lvZahlOP->topLevelItem(i)->data(0, Qt::UserRole).toInt() == zeileID)
            lvZahlOP->setCurrentItem(lvZahlOP->topLevelItem(i));
    SummenAnzeigen();
    lvJournalOP->setFocus();
}

// The dialog stores the item and its movements, and the line follows afterwards. Every exit
// between the first finding of movements and the line therefore has to consider them.
void TfmZahlungsverkehrD::NeuerOP()
{
    if (zMode == zvMahnung || !istAenderbar())
        return;
    if (glbBelegArchivAktiv && MandantDivEinstellung2 && MandantDivEinstellung2->LBelegarchivZahlungsfreigabe())
        throw Exception(QStringLiteral("Sie verwenden das Belegarchiv/Workflow mit Zahlungsfreigabe. Neuanlage ist deshalb nicht möglich!"));
    std::unique_ptr<TfmNeuerZvOpD> d(TFormBaseDetail::CreateForParent<TfmNeuerZvOpD>(nullptr, nullptr));
    d->SzMode(zMode);
    if (TFormBase* main = Application().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    if (d->ShowData(dmNewAndGoBack) != mrOk || !d->neuerOP())
        return;
    TOPHeader& op = *d->neuerOP();
    const int32_t opID = op.fID;
    const std::vector<int32_t> bewegungen = akontoBewegungen(opID, d->findIt());
    if (bewegungen.empty())
        return;
    if (ZVZahlen::HatZahlungssperre(op, zMode)
        && UiServices().MessageDlg(zMode == zvZahlung ? QStringLiteral("Überweisungssperre! Trotzdem hinzufügen?")
                                                      : QStringLiteral("Einziehungssperre! Trotzdem hinzufügen?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes) {
        // A declined payment lock takes the proposal movements back, but the new item remains as
        // an ordinary open item.
        BewegungenEntfernen(opID, bewegungen);
        return;
    }
    // The payment the line's detail pays with: the group's first proposal movement.
    TOPBewegung zahlung;
    if (!OPLiesID(zahlung, bewegungen.front()))
        return;
    // An own copy keeps the amount independent of the movement record it was read from.
    const std::unique_ptr<TbetragRec> betrag(zahlung.LBetragRec()->CreateCopy());
    const ZVLauf::TZVZeileErgebnis e
        = ZeileMitBewegung(opID, *betrag, d->cbNeueZeile->isChecked() ? ZVLauf::zaNeueZeile : ZVLauf::zaErweitern, zahlung.fID,
                           bewegungen, [&] {
                               // Saving the run happens inside the callback so that a failed save
                               // also removes the movements. The collection type is set on the
                               // item before the line is added.
                               SpeichereZV();
                               if (zMode == zvEinziehung)
                                   ZVLauf::SetzeKUZahlartEinzug(op, rbOhneAlsEinzieher->isChecked());
                           });
    if (e.zeileID != 0)
        ZeileZeigen(e.zeileID);
}
