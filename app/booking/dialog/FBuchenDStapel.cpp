// Batch booking over the document archive: the bookkeeper chooses a document type that requires
// an archive document, and the archive hands out the barcode of one scanned document after the
// other; each saved voucher or a skip brings the next, until the batch is empty.

#include "app/booking/dialog/BelvuUtil.h"
#include "app/booking/dialog/FBuchenD.h"

#include "app/services/QxrLib.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"

#include <QtWidgets/QPushButton>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolBar>

// Creates the switch, the skip action and the label of the batch. The last two stay hidden until
// SetStapelbuchen finds that a batch really runs.
void TfmBuchenD::StapelEinrichten()
{
    acStapelbuchen = new QAction(QStringLiteral("Stapelbuchen"), this);
    acStapelbuchen->setObjectName(QStringLiteral("acStapelbuchen"));
    acStapelbuchen->setCheckable(true);
    // The check mark follows the switch alone: the toggle Qt applies on a trigger is undone.
    ConnectGuarded(acStapelbuchen, &QAction::triggered, [this] {
        {
            // With signals blocked nothing connected to the switch sees this step back;
            // nbStapelbuchenClick then flips it once more. A click on the unchecked switch thus
            // goes checked, unchecked, checked, and the batch starts.
            const QSignalBlocker still(acStapelbuchen);
            acStapelbuchen->setChecked(!acStapelbuchen->isChecked());
        }
        nbStapelbuchenClick();
    });
    acStapelbuchenWeiter = new QAction(QStringLiteral("weiter"), this);
    acStapelbuchenWeiter->setObjectName(QStringLiteral("acStapelbuchenWeiter"));
    acStapelbuchenWeiter->setToolTip(QStringLiteral("Stapelbuchen weiter"));
    acStapelbuchenWeiter->setVisible(false);
    ConnectGuarded(acStapelbuchenWeiter, &QAction::triggered, [this] { nbSkipBelegClick(); });
    lblStapelBelegart = new QLabel(this);
    lblStapelBelegart->setObjectName(QStringLiteral("lblStapelBelegart"));
    lblStapelBelegart->setVisible(false);
}

void TfmBuchenD::nbStapelbuchenClick()
{
    // The field being left is processed first.
    if (CanFocus(nbOk))
        SetActiveControl(nbOk);
    // From here the check mark says what is wanted, not yet what runs: checked starts, unchecked
    // stops. SetStapelbuchen sets it again to the real outcome.
    acStapelbuchen->setChecked(!acStapelbuchen->isChecked());
    if (!acStapelbuchen->isChecked()) {
        SetStapelbuchen(false, true);
        if (CanFocus(edBelegdatum))
            SetActiveControl(edBelegdatum);
        return;
    }
    // Cost fixing a workflow document switched on ends with its batch.
    if (kstFixTemporaer) {
        kstFixTemporaer = false;
        if (miKstKtrFixieren->isChecked()) {
            // setChecked does not emit triggered, so the handler of the menu item is called by
            // hand after it.
            miKstKtrFixieren->setChecked(false);
            miKstKtrFixierenClick();
        }
    }
    try {
        SetStapelbuchen(true, true);
    } catch (...) {
        // The error may come before or after baStapelbuchenAktiv was set, for the first document
        // is fetched inside the start. The forced stop covers both cases before the error goes on
        // to the caller.
        SetStapelbuchen(false, true);
        throw;
    }
}

// Starts or stops the batch and brings the fields, actions and flags in line with the result. A
// start that cannot go on only sets aktiv to false; the shared end below then does the work of a
// stop. Without erzwingen a call that asks for the present state does nothing.
void TfmBuchenD::SetStapelbuchen(bool aktiv, bool erzwingen)
{
    if (!erzwingen && aktiv == baStapelbuchenAktiv)
        return;
    auto* mgr = glbActionMgr();
    auto sperren = [this](bool gesperrt) {
        edExtBelegnummer->setReadOnly(gesperrt);
        QPalette p = edExtBelegnummer->palette();
        p.setColor(QPalette::Base, gesperrt ? palette().color(QPalette::Button) : QColor(Qt::white));
        edExtBelegnummer->setPalette(p);
    };
    if (glbBelegArchivAktiv) {
        if (aktiv) {
            // Emptied before the choice: an aborted choice or a type that cannot be read leaves it
            // empty, which the test below takes as no start.
            baStapelbuchenBelegarten.clear();
            QString name;
            const int32_t artID = BuchenDDialoge().BelegartMitBelegzwangAuswaehlen
                ? BuchenDDialoge().BelegartMitBelegzwangAuswaehlen(this)
                : 0;
            if (artID != 0) {
                TBaseBelegart art;
                art.GetPB()->SetStatusFilter({4, 9});
                art.SetKeyID(artID);
                art.GetPB()->Curr();
                if (art.GetPB()->status() == 0) {
                    baStapelbuchenBelegarten = art.LBelegarchBelegarten().trimmed();
                    baStapelbuchenWorkflow = bool(art.fWorkflow);
                    baStapelbuchenOrigBelegarten = art.LBezeichnung().trimmed();
                    name = baStapelbuchenOrigBelegarten;
                }
            }
            if (!baStapelbuchenBelegarten.isEmpty()) {
                if (!baStapelbuchenWorkflow && baStapelFirstTimeAfterStart) {
                    baStapelFirstTimeAfterStart = false;
                    try {
                        mgr->CallPublicFunction(QStringLiteral("PPWFResetUser"));
                    } catch (const Exception&) {
                        aktiv = false;
                    }
                }
                if (aktiv) {
                    lblStapelBelegart->setText((baStapelbuchenWorkflow ? QStringLiteral("[WF: ") : QStringLiteral("["))
                                               + baStapelbuchenBelegarten + QLatin1Char(']'));
                    sperren(true);
                    fSetzt = true;
                    edBelegart->setText(baStapelbuchenOrigBelegarten);
                    fSetzt = false;
                    edBelegartExit();
                }
            } else {
                // name is still empty when no type was chosen or read, so an abort brings no
                // message; only a type without an archive filter does.
                if (!name.isEmpty())
                    QxrLib::FehlerMeldung(QStringLiteral("Bitte Belegart mit Belegarchiv Filter auswählen!"));
                if (CanFocus(edBelegart))
                    SetActiveControl(edBelegart);
                aktiv = false;
            }
        } else {
            // Read before the field is cleared, as the archive gets its document back by this
            // barcode. A workflow document is returned at the end of the method instead, through
            // jwfStop.
            const QString barcode = edExtBelegnummer->text().trimmed();
            if (!barcode.isEmpty()) {
                try {
                    if (!baStapelbuchenWorkflow)
                        mgr->CallPublicFunction(QStringLiteral("PPWFResetBeleg"), {barcode});
                } catch (const Exception&) {
                    // The archive keeps the document reserved; the voucher is not affected.
                }
                fSetzt = true;
                edExtBelegnummer->clear();
                fSetzt = false;
            }
            sperren(false);
            mgr->CallPublicFunction(QStringLiteral("PPDokumentAnzeigenByURL"), {QStringLiteral("null"), 1});
        }
    } else if (glbVOZeraMgr().Aktiv() && !glbVOZeraMgr().StapelBelegarten().isEmpty()) {
        // The light archive's batch folders hand out workflow documents of their own.
        if (aktiv) {
            baStapelbuchenBelegarten = baStapelbuchenOrigBelegarten = glbVOZeraMgr().StapelBelegarten();
            // Makes StapelNaechsterBeleg take the workflow path, where DoJSONWorkFlow reads from
            // the folders.
            baStapelbuchenWorkflow = true;
            lblStapelBelegart->setText(QStringLiteral("[WF: ") + baStapelbuchenBelegarten + QLatin1Char(']'));
            sperren(true);
            fSetzt = true;
            edBelegart->setText(baStapelbuchenBelegarten);
            fSetzt = false;
        } else {
            fSetzt = true;
            edExtBelegnummer->clear();
            fSetzt = false;
            sperren(false);
        }
    } else {
        // Without an archive there is no batch to take documents from.
        aktiv = false;
    }
    acStapelbuchenWeiter->setVisible(aktiv);
    lblStapelBelegart->setVisible(aktiv);
    edExtBelegnummer->setEnabled(!aktiv);
    // Must be set before the first document is fetched: StapelNaechsterBeleg reports an empty
    // batch only while this is true, and then calls this method again to stop. That inner call has
    // already reset everything when the outer one returns.
    baStapelbuchenAktiv = aktiv;
    acStapelbuchen->setChecked(aktiv);
    if (aktiv) {
        StapelNaechsterBeleg();
        return;
    }
    // The workflow server gives the document in work back to the batch.
    koreSafe.Clear();
    // Runs on leaving the method, also when the stop throws. The reset must not come earlier,
    // because DoJSONWorkFlow needs FVorlage and the mode to know which document to give back.
    const auto frei = qScopeGuard([this] {
        FVorlage.reset();
        currJSONWorkFlowMode = jwfNothing;
    });
    DoJSONWorkFlow(jwfStop);
    UpdateExtBelegnummerHint(fBelegart.get());
}

void TfmBuchenD::StapelNaechsterBeleg()
{
    if (baStapelbuchenWorkflow) {
        StapelNaechsterWorkflowBeleg();
        return;
    }
    const QString barcode =
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPWFNextBeleg"), {baStapelbuchenBelegarten}).toString().trimmed();
    if (!barcode.isEmpty()) {
        // Remembered because setting the barcode can raise the change level; a voucher at clEmpty
        // is put back to it, so the barcode alone does not count as input.
        const bool unveraendert = fChangeLevel == clEmpty;
        fSetzt = true;
        edExtBelegnummer->setText(barcode);
        fSetzt = false;
        if (unveraendert)
            SetChangeLevel(clEmpty);
        TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"),
                                           {barcode, !(benutzer && bool(benutzer->fBelegarchiv)), true});
        WarteAufBelegAnzeige();
    } else if (baStapelbuchenAktiv) {
        QxrLib::InfoMeldung(QStringLiteral("Es befinden sich keine Belege mehr in diesem Stapel!"));
        acStapelbuchen->setChecked(false);
        SetStapelbuchen(false, true);
    }
    if (CanFocus(edBelegdatum))
        SetActiveControl(edBelegdatum);
}

void TfmBuchenD::nbSkipBelegClick()
{
    // The document must be skipped first: jwfSkip sets the mode back to jwfNothing, without which
    // fetching the next one throws. Barcodes from the archive need no such step.
    if (baStapelbuchenWorkflow)
        DoJSONWorkFlow(jwfSkip);
    StapelNaechsterBeleg();
}

void TfmBuchenD::WarteAufBelegAnzeige()
{
    // The archive browser shows the document on its own; the dialog waits at most about five
    // seconds for it, without blocking the window.
    WaitStart();
    try {
        WaitInit(0, 20, QStringLiteral("Lade Beleg..."));
        // Passes 0 to 20 are 21 waits of 250 ms, 5.25 seconds of sleep at most. The state is asked
        // after the sleep, so even a quick document costs one wait.
        for (int i = 0; i <= 20; ++i) {
            WaitInfo(i, QStringLiteral("Lade Beleg..."));
            QApplication::processEvents();
            QThread::msleep(250);
            if (!IstArchivBrowserBeimLaden())
                break;
            QApplication::processEvents();
        }
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    // The archive browser may have come to the front; typing goes on in the dialog.
    activateWindow();
}
