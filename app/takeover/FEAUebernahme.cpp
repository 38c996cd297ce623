#include "app/takeover/FEAUebernahme.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/services/DialogKnoepfe.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kUebernahme = QStringLiteral("miEAbernahme");
const QString kUmwandeln = QStringLiteral("miInterninEinAusMandantumwandeln");
const QString kZahlungCheck = QStringLiteral("miInternUVAZAhlungCheck");
const QString kCentNachBJ = QStringLiteral("miInternEinAusZahllastCENTnachjngstesBJ");
const QString kNettoAufBrutto = QStringLiteral("miInternEinAusNettoaufBruttomethodebisVorjahr");

// The standard data of a new cash-basis client below the standard import folder.
QString standardOrdner() { return ProgImportOrdnerSTD + QStringLiteral("FBStdEA/RLG/"); }

// After a takeover the main window works in the newest fiscal year (the latest end).
void neuestesJahrOeffnen(TfmMainFibu* main)
{
    int32_t neuestes = 0;
    QDate ende;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (neuestes == 0 || bj.LBis_Datum().ToDate() > ende) {
            neuestes = int32_t(bj.fID);
            ende = bj.LBis_Datum().ToDate();
        }
    if (neuestes != 0 && (!AktBuchungsJahr || int32_t(AktBuchungsJahr->fID) != neuestes))
        main->ChangeBJTo(neuestes);
}

} // namespace

TfmEAUebernahme::TfmEAUebernahme(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEAUebernahme"));
    SetCaption(QStringLiteral("EA-Übernahme"));
    auto* haupt = new QVBoxLayout(this);
    lbNeuanlage = new QLabel(QStringLiteral("Mandant Neuanlage: bitte warten..."), this);
    lbNeuanlage->setObjectName(QStringLiteral("lbNeuanlage"));
    lbNeuanlage->setVisible(false);
    haupt->addWidget(lbNeuanlage);
    lbOrdner = new QLabel(this);
    lbOrdner->setObjectName(QStringLiteral("lbOrdner"));
    haupt->addWidget(lbOrdner);
    cbDoppelte = new QCheckBox(QStringLiteral("Doppelte"), this);
    cbDoppelte->setObjectName(QStringLiteral("cbDoppelte"));
    cbVereinnahmt = new QCheckBox(QStringLiteral("Vereinnahmt"), this);
    cbVereinnahmt->setObjectName(QStringLiteral("cbVereinnahmt"));
    cbVereinnahmt->setEnabled(false);
    haupt->addWidget(cbDoppelte);
    haupt->addWidget(cbVereinnahmt);
    connect(cbDoppelte, &QCheckBox::toggled, this, [this](bool an) {
        cbVereinnahmt->setEnabled(an);
        if (!an)
            cbVereinnahmt->setChecked(false);
    });
    const TOkAbbrechen k = OkAbbrechenAnfuegen(this, haupt);
    nbOk = k.nbOk;
    nbCancel = k.nbCancel;
    nbNurXML = new QPushButton(QStringLiteral("nur OP xml"), this);
    nbNurXML->setObjectName(QStringLiteral("nbNurXML"));
    haupt->addWidget(nbNurXML);
    connect(nbNurXML, &QPushButton::clicked, this, [this] { nurRechnungen(); });
    SetMode(dmChange);
    // Without a folder set the dialog starts with the standard import folder.
    SetBaseDir(ProgImportOrdnerSTD);
}

void TfmEAUebernahme::SetBaseDir(const QString& pfad)
{
    fOpt.BaseDir = pfad;
    if (!fOpt.BaseDir.isEmpty() && !fOpt.BaseDir.endsWith(u'/'))
        fOpt.BaseDir += u'/';
    lbOrdner->setText(QStringLiteral("Ordner: ") + QDir::toNativeSeparators(fOpt.BaseDir));
}

void TfmEAUebernahme::FormShow()
{
    TFormBaseDetail::FormShow();
    lbNeuanlage->setVisible(fOpt.MandantNeuAnlage);
    // Runs after the show, as the window's own message did.
    QTimer::singleShot(0, this, [this] { automatisch(); });
}

void TfmEAUebernahme::automatisch()
{
    lbNeuanlage->setVisible(fOpt.MandantNeuAnlage);
    if (!fAutoImport)
        return;
    nbCancel->setEnabled(false);
    nbNurXML->setEnabled(false);
    cbDoppelte->setVisible(false);
    cbVereinnahmt->setVisible(false);
    fAutoImport = false;
    try {
        DoOk();
    } catch (const EAbort&) {
    } catch (const ESilentRIViolation&) {
        // shown already with the run's protocol
    } catch (Exception& e) {
        Application().HandleException(this, e);
    }
    // A refused or failed run closes the automatic dialog too.
    if (ModalResult() == mrNone)
        SetModalResult(mrCancel);
}

void TfmEAUebernahme::nurRechnungen()
{
    TEAUebernahmeOptionen opt = fOpt;
    opt.Doppelte = cbDoppelte->isChecked();
    opt.Vereinnahmt = opt.Doppelte && cbVereinnahmt->isChecked();
    try {
        // One transaction: a failed run leaves the client as it was, so no backup is asked for.
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("EA-Übernahme"), [&] {
            TEAUebernahme lauf(opt);
            fErgebnis = lauf.NurRechnungen();
            if (!fErgebnis.Erfolgreich)
                throw Exception(QStringLiteral("Die Übernahme der Rechnungen ist fehlgeschlagen.\r\n")
                                + fErgebnis.Protokoll.mid(std::max<qsizetype>(0, fErgebnis.Protokoll.size() - 2)).join(QStringLiteral("\r\n")));
        });
    } catch (const ESilentRIViolation&) {
        // shown with the protocol
    }
}

void TfmEAUebernahme::Save()
{
    nbOk->setEnabled(false);
    struct TWiederFrei {
        QPushButton* b;
        ~TWiederFrei() { b->setEnabled(true); }
    } frei {nbOk};
    // The takeover from the old program's folder commits its journal voucher by voucher: only its
    // backup can take a failed run back, so it never runs without one.
    const TSicherungsErgebnis s = fOpt.MandantNeuAnlage ? SicherungVorLauf(this, QStringLiteral("EA-Übernahme"))
                                                        : SicherungVorLaufPflicht(this, QStringLiteral("EA-Übernahme"));
    if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
        throw EAbort(QString());
    TEAUebernahmeOptionen opt = fOpt;
    opt.Doppelte = cbDoppelte->isChecked();
    opt.Vereinnahmt = opt.Doppelte && cbVereinnahmt->isChecked();
    fRuecksichern.clear();
    // A new client's set-up that ran clean reads no file of the old program: nothing to show.
    const auto protokollZeigen = [&] { return !opt.MandantNeuAnlage || !fErgebnis.Sauber; };
    try {
        FSTDWaitLog::MitProtokollAusfuehrenWenn(QStringLiteral("EA-Übernahme"), [&] {
            ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
            TEAUebernahme lauf(opt);
            // The journal's vouchers are committed one by one: only the backup takes them back.
            fErgebnis = lauf.Ausfuehren([&] {
                if (!fRuecksichernMoeglich)
                    return false;
                fRuecksichern = s.Archiv;
                return !fRuecksichern.isEmpty();
            });
            if (!fErgebnis.Erfolgreich) {
                // the error and what became of the client
                QString grund = fErgebnis.Protokoll.mid(std::max<qsizetype>(0, fErgebnis.Protokoll.size() - 2)).join(QStringLiteral("\r\n"));
                if (!s.Archiv.isEmpty())
                    grund += QStringLiteral("\r\nSicherung: ") + QDir::toNativeSeparators(s.Archiv);
                throw Exception(QStringLiteral("Die EA-Übernahme ist fehlgeschlagen.\r\n") + grund);
            }
        }, protokollZeigen);
    } catch (const ESilentRIViolation&) {
        // shown with the protocol; the dialog closes so that the restore can follow
        if (fRuecksichern.isEmpty())
            throw;
    }
}

void TfmEAUebernahme::NeuerEinAusMandant(TfmMainFibu* main, const QString& ordner)
{
    std::unique_ptr<TfmEAUebernahme> d(TFormBase::CreateForm<TfmEAUebernahme>(main));
    if (ordner.isEmpty()) {
        // Without a folder of the old program: only the set-up of a new cash-basis client.
        d->SetBaseDir(standardOrdner());
        d->SetMandantNeuAnlage(true);
    } else {
        d->SetBaseDir(ordner);
    }
    d->SetAutoImport(true);
    d->fRuecksichernMoeglich = false;
    d->ShowModal();
}

void TfmEAUebernahme::Installieren()
{
    FMainFibuInit::MandantInitHooks().EinAusUebernahme = [](TfmMainFibu* main, const QString& ordner) { NeuerEinAusMandant(main, ordner); };
    FMainFibuModulBefehle().insert(kUebernahme, [](TfmMainFibu* main) {
        std::unique_ptr<TfmEAUebernahme> d(TFormBase::CreateForm<TfmEAUebernahme>(main));
        d->ShowModal();
        const QString archiv = d->RuecksicherungsArchiv();
        const bool erfolgreich = d->Ergebnis().Erfolgreich;
        d.reset();
        // A run that failed once its journal was in is undone by restoring the backup at once.
        if (!archiv.isEmpty())
            main->ArchivRuecksichern(archiv, true);
        else if (erfolgreich)
            neuestesJahrOeffnen(main);
    });
    FMainFibuModulBefehle().insert(kUmwandeln, [](TfmMainFibu* main) {
        std::unique_ptr<TfmEAUebernahme> d(TFormBase::CreateForm<TfmEAUebernahme>(main));
        d->SetBaseDir(standardOrdner());
        d->SetMandantFIBUtoEINAUS(true);
        d->SetAutoImport(true);
        d->ShowModal();
        if (d->Ergebnis().Erfolgreich) {
            neuestesJahrOeffnen(main);
            // Now a cash-basis client: the corrections due for such a client run at once.
            if (JournalKorrektur)
                JournalKorrektur->DoDMandantConvert2(false);
            else
                UiServices().MessageDlg(QStringLiteral("Die Datenkorrektur des Mandanten ist in dieser Version noch nicht verfügbar."),
                                        mtInformation, mbOKOnly, 0);
        }
    });
    // The takeover's corrections on their own, from the service menu.
    FMainFibuModulBefehle().insert(kZahlungCheck, [](TfmMainFibu*) {
        MitSicherungUndProtokoll(QStringLiteral("UVAZAhlungCheck"), [] {
            return TEAUebernahme::UVAZahlungenPruefen() ? QStringLiteral("UVA-Zahlungen geprüft: Zahlungen ohne Zahllast liegen auf 3521.")
                                                        : QStringLiteral("UVA-Zahlungen geprüft: keine Bewegung verschoben.");
        });
    });
    FMainFibuModulBefehle().insert(kCentNachBJ, [](TfmMainFibu*) {
        MitSicherungUndProtokoll(QStringLiteral("ZahllastCENT nach jüngstes BJ"), [] {
            return QStringLiteral("%1 Cent-Differenzen in das jüngste Buchungsjahr verschoben.").arg(TEAUebernahme::UVAZahllastCENTnachLetztesBJ());
        });
    });
    FMainFibuModulBefehle().insert(kNettoAufBrutto, [](TfmMainFibu*) {
        MitSicherungUndProtokoll(QStringLiteral("Netto auf Bruttomethode bis Vorjahr"), [] {
            const QString konto = TEAUebernahme::NettoAufBruttobisVorjahr();
            SaldenNeuBerechnen(true);
            return konto.isEmpty() ? QStringLiteral("Ohne Zahllastkonto des Hausfinanzamts wurde nichts umgestellt.")
                                   : QStringLiteral("Die Finanzamtsbuchungen der Vorjahre liegen auf dem Konto %1.").arg(konto);
        });
    });
}

void TfmEAUebernahme::Entfernen()
{
    FMainFibuInit::MandantInitHooks().EinAusUebernahme = nullptr;
    for (const QString& befehl : {kZahlungCheck, kCentNachBJ, kNettoAufBrutto})
        FMainFibuModulBefehle().remove(befehl);
    FMainFibuModulBefehle().remove(kUebernahme);
    FMainFibuModulBefehle().remove(kUmwandeln);
}
