/*
 * Puts the processing dialogs behind the main window's commands and also opens the processing
 * dialog for a VAT print. DoVerarbeiten picks the year, asks the open windows, presets the dialog,
 * shows it and informs the windows afterwards. Its checks come first because they stop it by
 * exception, before the dialog can process a voucher. Installieren and Entfernen add and remove
 * the commands under the same two keys.
 */
#include "app/maintenance/VerarbeitenInstallieren.h"

#include "app/maintenance/FVerarbeiten.h"
#include "app/maintenance/FVerarbeitenUndo.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/shell/FMainShared.h"
#include "app/vat/UVADruck.h"

#include "base/forms/FormUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <memory>

namespace Verarbeiten {

namespace {

const QString kVerarbeiten = QStringLiteral("miBuchenBuchungenverarbeiten");
const QString kUndo = QStringLiteral("UndoVerarbeitet1");

// Sends the fiscal-year message to each window still open; whether none refused.
bool anAlle(const QList<QWidget*>& fenster, int nachricht, int32_t bj)
{
    bool ok = true;
    // Held as QPointer because a window may close while another handles the message; a deleted one
    // reads as null and is skipped.
    QList<QPointer<QWidget>> offen;
    for (QWidget* w : fenster)
        offen << w;
    for (const QPointer<QWidget>& w : offen) {
        if (!w)
            continue;
        TShellMessageEvent ev(nachricht, bj, 0);
        QCoreApplication::sendEvent(w, &ev);
        // sendEvent returns after the event has been handled, so Result already holds the window's
        // answer. A refusal does not end the loop: the remaining windows are still asked.
        ok = ok && ev.Result != FMainFibuBJ::BJWechselVerweigert;
    }
    return ok;
}

} // namespace

QString UVAInfoText(const TUVADruck& job, TDateTime bis)
{
    const QString monat = QStringLiteral("MM.yyyy");
    return QStringLiteral("\r\nZum Abgeben der UVA ") + job.von.ToDate().toString(monat) + QStringLiteral(" bis ")
           + job.bis.ToDate().toString(monat) + u' ' + QStringLiteral("ist es notwendig die Buchungen bis ")
           + bis.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + u' ' + QStringLiteral("zu verarbeiten.") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("Sollten Sie keinen Echtdruck der UVA ") + QStringLiteral("machen wollen, können Sie den Vorgang abbrechen und ")
           + QStringLiteral("einen Probedruck durchführen.");
}

void DoVerarbeiten(TfmMainFibu* main, const TUVADruck* uva, TDateTime bis)
{
    const bool mitDatum = bis.DatePart() != 0;
    // 1. The year of the date, else the current one.
    int32_t jahr = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
    if (mitDatum) {
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(bis);
        if (!bj)
            throw EValidationViolation(QStringLiteral("Datum muss innerhalb eines Buchungsjahres liegen."));
        jahr = bj->fID;
    }
    // 2.
    TfmMainFibu::FibuBenutzerPruefen();
    // 3. The windows are asked whether the year's data may change; only the booking entry's
    // refusal stops the processing.
    const QList<QWidget*> fenster = main ? main->BJFenster() : QList<QWidget*>();
    // anAlle stands left of the && so that the windows are asked even when no booking entry is
    // open.
    if (!anAlle(fenster, FMainFibuBJ::WM_BJWECHSELANFRAGE, jahr) && TfmBuchenD::Instanz())
        throw Exception(QStringLiteral("Verarbeitung der Buchungen nicht möglich!\r\nBitte zuerst Buchungserfassung schließen, oder Buchung abschließen!"));
    // 4. and 5.
    std::unique_ptr<TfmVerarbeiten> d(TFormBase::CreateForm<TfmVerarbeiten>(main));
    d->SetBuchungsjahr(jahr);
    if (uva)
        d->SetInfoText(UVAInfoText(*uva, bis));
    d->InitForm();
    // Has to follow InitForm, which loads the stored choices and a proposed date and would
    // otherwise replace these presets.
    if (mitDatum) {
        d->cbGanzesJahr->setChecked(false);
        d->edVerarbeitenBis->setEnabled(true);
        d->SetBis(bis.ToDate());
        // Every user's vouchers, where the user may process them.
        if (ControlEnabled(d->cbNichtNurEigene))
            d->cbNichtNurEigene->setChecked(true);
    }
    // 6.
    d->ShowModal();
    d.reset();
    // The list is fetched anew, since windows of the first one may have closed while the dialog
    // was open. The message goes out whatever the dialog's result, so also after a cancel.
    anAlle(main ? main->BJFenster() : QList<QWidget*>(), FMainFibuBJ::WM_BJGEWECHSELT, jahr);
}

void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
    // A date of 0 means none: the dialog opens for the current year and keeps the date InitForm
    // proposes.
    befehle.insert(kVerarbeiten, [](TfmMainFibu* main) { DoVerarbeiten(main, nullptr, TDateTime(0)); });
    befehle.insert(kUndo, [](TfmMainFibu* main) {
        std::unique_ptr<TfmVerarbeitenUndo> d(TFormBase::CreateForm<TfmVerarbeitenUndo>(main));
        d->ShowModal();
    });
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(kVerarbeiten);
    FMainFibuModulBefehle().remove(kUndo);
}

} // namespace Verarbeiten
