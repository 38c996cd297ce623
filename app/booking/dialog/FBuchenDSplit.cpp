// Split bookings of the booking dialog: the first line carries the main account with the total,
// every further line one counter account against it, until the voucher's balance is zero. The
// header stays stored and locked in between; cancelling removes the whole voucher.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/ZFlowBuchung.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/masterdata/BetragEingabe.h"

#include "app/services/QxrLib.h"

#include "base/forms/Application.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

bool splitTabStop(const QWidget* w)
{
    return w->focusPolicy() & Qt::TabFocus;
}

void splitTabStopSetzen(QWidget* w, bool tab)
{
    w->setFocusPolicy(tab ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void TfmBuchenD::SplitEinrichten()
{
    auto anzeige = [this](QGroupBox* gb, const char* name) {
        auto* ed = new QLineEdit(gb);
        ed->setObjectName(QString::fromLatin1(name));
        ed->setReadOnly(true);
        ed->setFocusPolicy(Qt::NoFocus);
        ed->setVisible(false);
        if (auto* l = qobject_cast<QVBoxLayout*>(gb->layout()))
            l->insertWidget(1, ed);
        return ed;
    };
    edSollSplit = anzeige(gbSoll, "edSollSplit");
    edHabenSplit = anzeige(gbHaben, "edHabenSplit");

    miSplitBuchung->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    miSplitBuchung->setShortcutContext(Qt::WindowShortcut);
    addAction(miSplitBuchung);
    miSplitBuchungF2 = new QAction(QStringLiteral("&& SplitBuchung"), this);
    miSplitBuchungF2->setObjectName(QStringLiteral("miSplitBuchungF2"));
    miSplitBuchungF2->setShortcut(QKeySequence(Qt::Key_F2));
    miSplitBuchungF2->setShortcutContext(Qt::WindowShortcut);
    addAction(miSplitBuchungF2);
    miSplitRestbetrag = new QAction(QStringLiteral("Split &Restbetrag"), this);
    miSplitRestbetrag->setObjectName(QStringLiteral("miSplitRestbetrag"));
    miSplitRestbetrag->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    miSplitRestbetrag->setShortcutContext(Qt::WindowShortcut);
    pmDetail->insertAction(miBelegZaehler, miSplitRestbetrag);
    addAction(miSplitRestbetrag);

    // The item's check mark follows the switch alone: the toggle Qt applies on a click is undone.
    ConnectGuarded(miSplitBuchung, &QAction::triggered, [this] {
        {
            const QSignalBlocker still(miSplitBuchung);
            miSplitBuchung->setChecked(!miSplitBuchung->isChecked());
        }
        miSplitBuchungClick(miSplitBuchung);
    });
    ConnectGuarded(miSplitBuchungF2, &QAction::triggered, [this] { miSplitBuchungClick(miSplitBuchungF2); });
    ConnectGuarded(miSplitRestbetrag, &QAction::triggered, [this] { miSplitRestbetragClick(); });
}

void TfmBuchenD::miSplitBuchungClick(QObject* sender)
{
    SplitUmschalten(sender, sender ? QApplication::focusWidget() : nullptr);
}

void TfmBuchenD::SplitUmschalten(QObject* trigger, QWidget* feld)
{
    // The simple field stands for its side: the debit side for an expense, else the credit side.
    if (feld == edSimpleKonto)
        feld = SimpleSeite();
    if (trigger == edSoll || trigger == edHaben)
        feld = static_cast<QWidget*>(trigger);
    const bool kontoFeld = feld == edSoll || feld == edHaben;
    if (NoSplit()) {
        QLineEdit* andere = feld == edSoll ? edHaben : edSoll;
        splitTabStopSetzen(andere, true);
        FeldFarbe(andere, false);
    }
    const bool schalten = !trigger || (!FSplitEroeffnet && (!NoSplit() || kontoFeld));
    if (schalten) {
        const bool warAus = NoSplit();
        if (trigger)
            miSplitBuchung->setChecked(warAus);
        else
            miSplitBuchung->setChecked(false);
        const bool aus = NoSplit();
        // A document of net amount split after both accounts stood keeps the gross amount it
        // came to: the split's lines follow it, not the net amount again.
        if (!aus && FVorlage && FVorlage->GetNettoBetrag() && !edSoll->text().trimmed().isEmpty()
            && !edHaben->text().trimmed().isEmpty() && beBrutto->Betrag().InternBetragPri() != Currency()) {
            FVorlage->SetBetrag(beBrutto->Betrag().InternBetragPri());
            FVorlage->SetNettoBetrag(false);
        }
        if (warAus && !aus) {
            fVorSplitFixiert.clear();
            for (QWidget* w : {static_cast<QWidget*>(edBelegdatum), static_cast<QWidget*>(edBelegart)})
                if (!splitTabStop(w))
                    fVorSplitFixiert << w;
        }
        if (trigger && kontoFeld) {
            auto* ed = static_cast<QLineEdit*>(feld);
            fSetzt = true;
            ed->clear();
            fSetzt = false;
            edKontoExit(ed);
        }

        const bool zaehler = miBelegZaehler->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(edSoll), static_cast<QWidget*>(edHaben),
                           static_cast<QWidget*>(edBelegdatum), static_cast<QWidget*>(edBelegart),
                           static_cast<QWidget*>(edOPEingabe)})
            w->setEnabled(true);
        if (aus) {
            edSollSplit->clear();
            edHabenSplit->clear();
        }
        // A field fixed before the split stays fixed after it.
        for (QWidget* w : {static_cast<QWidget*>(edBelegdatum), static_cast<QWidget*>(edBelegart)}) {
            const bool fixiert = aus && fVorSplitFixiert.contains(w);
            FeldFarbe(w, !aus || fixiert);
            splitTabStopSetzen(w, aus && !fixiert);
        }
        if (aus)
            fVorSplitFixiert.clear();
        FeldFarbe(edOPEingabe, !aus);
        // The split's lines share the voucher's item number; switched off, the type decides again.
        if (aus)
            OPFelderAnpassen();
        else
            splitTabStopSetzen(edOPEingabe, false);
        FeldFarbe(edSimpleKonto, !aus);
        ExtBelegnummerTabStop();
        ExtBelegnummerSplitFarbe(aus);
        if (feld == edSoll || aus)
            FeldFarbe(edSoll, !aus);
        if (feld == edHaben || aus)
            FeldFarbe(edHaben, !aus);
        FeldFarbe(edBelegnummer, !aus || zaehler);
        splitTabStopSetzen(edBelegnummer, aus && !zaehler);
        splitTabStopSetzen(edSoll, aus || feld == edHaben);
        splitTabStopSetzen(edHaben, aus || feld == edSoll);

        SetCaption(IstKorrektur() ? QStringLiteral("Buchungserfassung Splitt-Korrektur")
                   : aus          ? QStringLiteral("Buchungserfassung")
                                  : QStringLiteral("Buchungserfassung Splitt-Buchung"));
        edSollSplit->setVisible(!edSoll->isEnabled());
        edHabenSplit->setVisible(!edHaben->isEnabled());

        if (aus) {
            fKursGesperrt = false;
            QLineEdit* leer = SimpleSichtbar()           ? edSimpleKonto
                : edSoll->text().trimmed().isEmpty()      ? edSoll
                : edHaben->text().trimmed().isEmpty()     ? edHaben
                                                          : nullptr;
            if (leer && isVisible())
                SetActiveControl(leer);
        } else {
            if (feld == edSoll)
                fSoll = NeueBewegung();
            else if (feld == edHaben)
                fHaben = NeueBewegung();
            if (isVisible() && kontoFeld) {
                // Through the Cancel button, so that the field's exit handling runs on the way.
                SetActiveControl(nbCancel);
                SetActiveControl(FindNextControl(feld, true, true, false));
            }
            UstSatzAusHelfern();
            initIsNurSteuer();
            isMitUst = isMitUst || isNurSteuer;
            adjEingabeFelder(true);
        }
    }
    if (trigger && FSplitEroeffnet)
        QxrLib::FehlerMeldung(QStringLiteral("Eine begonnene Splitbuchung kann nicht ausgeschaltet werden\r\nBitte Buchung fertig ausführen, oder abbrechen!"));
}

void TfmBuchenD::SplitZeileVorbereiten(bool neueZeile)
{
    // A corrected main line stored again is the first line anew: the sides change roles as then.
    const bool ersteZeileGespeichert = neueZeile && fZeile && fZeile->fID != 0 && fZeile->fID == ErsteSplitZeileID();
    if (!FSplitEroeffnet || ersteZeileGespeichert) {
        // The side that took the main account becomes the fixed side; the fixed one takes the
        // counter accounts from now on.
        const bool hauptSoll = splitTabStop(edSoll);
        QLineEdit* haupt = hauptSoll ? edSoll : edHaben;
        QLineEdit* eingabe = hauptSoll ? edHaben : edSoll;
        QLineEdit* anzeige = hauptSoll ? edSollSplit : edHabenSplit;
        anzeige->setText(haupt->text().trimmed());
        fSetzt = true;
        haupt->clear();
        fSetzt = false;
        splitTabStopSetzen(haupt, false);
        FeldFarbe(haupt, true);
        haupt->setEnabled(false);
        splitTabStopSetzen(eingabe, true);
        FeldFarbe(eingabe, false);
        eingabe->setEnabled(true);
        edSollSplit->setVisible(!edSoll->isEnabled());
        edHabenSplit->setVisible(!edHaben->isEnabled());
    }
    FSplitEroeffnet = true;
    SetCaption(IstKorrektur() ? QStringLiteral("Buchungserfassung Splitt-Korrektur")
                              : QStringLiteral("Buchungserfassung Splitt-Buchung"));
    SetEingabeart(eaNetto);
    // Every further line is new; the main side's movement stays empty (the voucher keeps it).
    ZeileNeu();
    fSoll = NeueBewegung();
    fHaben = NeueBewegung();
    if (splitTabStop(edSoll))
        KontoUebernehmen(true, KontoZu(edSoll).get());
    if (splitTabStop(edHaben))
        KontoUebernehmen(false, KontoZu(edHaben).get());
    UstSatzAusKonten();
    initIsNurSteuer();
    if (neueZeile)
        adjSplitSaldo();
}

void TfmBuchenD::adjSplitSaldo()
{
    if (NoSplit() || !FSplitEroeffnet) {
        fKursGesperrt = false;
        return;
    }
    auto rest = fHeader->CreateSaldoRec();
    if (!rest || !rest->InternFWaehrung())
        return;
    const bool sollEingabe = splitTabStop(edSoll);
    if (sollEingabe)
        rest->Multiplikation(-1.0, false);
    const TBaseKontoBewegung& eingabe = sollEingabe ? *fSoll : *fHaben;
    TBetragEingabeComp* ziel = isNurSteuer ? beMwst : eingabe.fMitGegenUVADetail ? beNetto : beBrutto;
    if (SplitWeh != 0) {
        // The rest is in the split's one currency, at the split's rate.
        fKursGesperrt = true;
        fKurs = SplitKurs;
    }
    BetragSetzen(ziel, *rest);
    if (ziel != beBrutto)
        BetragSetzen(beBrutto, *rest);
    beChangeBetrag(ziel, nullptr, 0);
    SetEingabeart(eaNetto);
    isSplitRest = true;
}

void TfmBuchenD::SplitOffenHalten()
{
    OrigBelegdatum = fHeader->LBelegdatum();
    OrigBelegnummer = fHeader->LBelegnummer();
    if (SplitWeh != 0)
        return;
    const int32_t weh = fSoll->fKonto_ID != 0 ? int32_t(fSoll->fWaehrung_1_ID) : int32_t(fHaben->fWaehrung_1_ID);
    if (weh == 0)
        return;
    TWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyID(weh);
    w.GetPB()->Curr();
    if (w.GetPB()->status() == 0 && !w.fEU_Waehrung) {
        SplitWeh = weh;
        SplitKurs = BuchungsKurs();
    }
}

int32_t TfmBuchenD::ErsteSplitZeileID() const
{
    if (!fHeader || fHeader->fID == 0)
        return 0;
    TBaseJournalZeile erste;
    erste.GetPB()->SetStatusFilter({4, 9});
    erste.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, 0, 0);
    erste.GetPB()->Get(9);
    return erste.GetPB()->status() == 0 && erste.fJouHead_ID == fHeader->fID ? int32_t(erste.fID) : 0;
}

void TfmBuchenD::SplitErsteZeileMerken(Currency anteil)
{
    if (NoSplit() || !fZeile || fZeile->fID == 0 || ErsteSplitZeileID() != fZeile->fID)
        return;
    fSplitPruefZeile = fZeile->fID;
    fSplitPruefAnteil = anteil;
}

void TfmBuchenD::SplitKontenZurueck()
{
    if (!NoSplit() || FSplitEroeffnet || (!OrigSplitSoll && !OrigSplitHaben))
        return;
    const struct {
        std::unique_ptr<TBaseKontoBewegung>& kopie;
        QLineEdit* feld;
        QLineEdit* gegen;
    } seiten[] = {{OrigSplitSoll, edSoll, edHaben}, {OrigSplitHaben, edHaben, edSoll}};
    for (const auto& s : seiten) {
        if (!s.kopie)
            continue;
        // The same account on the other side would book against itself: it stays out.
        const auto gegen = KontoZu(s.gegen);
        const QString text = gegen && gegen->fID == s.kopie->fKonto_ID ? QString() : BuchenDKtonr(s.kopie->fKonto_ID);
        // The end of the split put the focus into the empty field: the account comes back, it is
        // not typed, so the field is left before it shows it.
        if (s.feld->hasFocus())
            SetActiveControl(edBelegdatum);
        fSetzt = true;
        s.feld->setText(text);
        fSetzt = false;
    }
    OrigSplitSoll.reset();
    OrigSplitHaben.reset();
}
