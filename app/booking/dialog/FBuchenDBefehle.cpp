// Showing and closing the booking dialog, the per-user trust cash-book preset (KassaB.ini in the
// program folder) and the smaller commands of its menus.

#include "app/booking/dialog/FBuchenD.h"
#include "base/values/SysFormat.h"

#include "app/booking/FBuchungszeilenLoeschen.h"
#include "app/services/QxrLib.h"

#include "base/forms/Application.h"
#include "base/utils/IniFiles.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <memory>

// Builds the dialog's extras menu, the FS checkbox and the transfer command, prepares the dialog
// on each showing, and guards closing and the deletion of lines. BefehleEinrichten has to run
// before the handlers, since they use the widgets and the two transfer settings it creates. On
// showing, FormShow first reads the user's trust preset into the TreuhandKassa fields and then
// plays it into the entry fields. The handlers share the entry fields, both account sides and the
// change level, which decides whether a voucher counts as begun.
void TfmBuchenD::BefehleEinrichten()
{
    pmExtras = new QMenu(this);
    pmExtras->setObjectName(QStringLiteral("pmExtras"));
    miBilanzsumme = pmExtras->addAction(QStringLiteral("&Gewinn-/Verlustberechnung..."));
    miBilanzsumme->setObjectName(QStringLiteral("miBilanzsumme"));
    ConnectGuarded(miBilanzsumme, &QAction::triggered, [this] { miBilanzsummeClick(); });
    miBuchungszeilenLoeschen = pmExtras->addAction(QStringLiteral("Buchungszeilen &löschen..."));
    miBuchungszeilenLoeschen->setObjectName(QStringLiteral("miBuchungszeilenLoeschen"));
    ConnectGuarded(miBuchungszeilenLoeschen, &QAction::triggered, [this] { miBuchungszeilenLoeschenClick(); });
    nbExtras = new QPushButton(QStringLiteral("E&xtras"), this);
    nbExtras->setObjectName(QStringLiteral("nbExtras"));
    nbExtras->setAutoDefault(false);
    nbExtras->setFocusPolicy(Qt::ClickFocus);
    // Beside the other buttons of the dialog, in front of them.
    for (int i = 0; layout() && i < layout()->count(); ++i)
        if (auto* zeile = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout()); zeile && zeile->indexOf(nbOk) >= 0) {
            zeile->insertWidget(zeile->indexOf(nbOk), nbExtras);
            break;
        }
    ConnectGuarded(nbExtras, &QPushButton::clicked,
                   [this] { pmExtras->popup(nbExtras->mapToGlobal(QPoint(0, nbExtras->height()))); });
    cbFullScreen = new QCheckBox(QStringLiteral("FS"), this);
    cbFullScreen->setObjectName(QStringLiteral("cbFullScreen"));
    // Without a focus policy, a click toggles the box while the cursor stays in the entry field.
    cbFullScreen->setFocusPolicy(Qt::NoFocus);
    // The row is found by the button inserted above, so this loop has to come second; the row then
    // reads FS, Extras, OK.
    for (int i = 0; layout() && i < layout()->count(); ++i)
        if (auto* zeile = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout()); zeile && zeile->indexOf(nbExtras) >= 0) {
            zeile->insertWidget(zeile->indexOf(nbExtras), cbFullScreen);
            break;
        }
    ConnectGuarded(cbFullScreen, &QCheckBox::toggled, [this] { cbFullScreenClick(); });

    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    // Both values are read once, here; miAsiUmbuchungClick works with these copies, so a changed
    // setting takes effect when the commands are next set up.
    ASIUmbBelegart = ini->ReadString(QStringLiteral("Umbuchung"), QStringLiteral("Belegart"), QString());
    ASIUmbLieferant = ini->ReadString(QStringLiteral("Umbuchung"), QStringLiteral("Lieferant"), QString());
    miAsiUmbuchung = pmDetail->addAction(QStringLiteral("autom. Umbuchung auf Kunden"));
    miAsiUmbuchung->setObjectName(QStringLiteral("miAsiUmbuchung"));
    miAsiUmbuchung->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    miAsiUmbuchung->setShortcutContext(Qt::WindowShortcut);
    // The document type alone decides whether the command is offered; an empty vendor does not
    // hide it.
    miAsiUmbuchung->setVisible(!ASIUmbBelegart.isEmpty());
    miAsiUmbuchung->setEnabled(!ASIUmbBelegart.isEmpty());
    // The action also belongs to the dialog itself, so that Ctrl+U works while the menu is closed.
    addAction(miAsiUmbuchung);
    ConnectGuarded(miAsiUmbuchung, &QAction::triggered, [this] { miAsiUmbuchungClick(); });
}

void TfmBuchenD::cbFullScreenClick()
{
    // The dialog's own window takes the whole screen; hosted in the main window's work area, its
    // frame fills that area.
    QWidget* rahmen = FrameWidget();
    const Qt::WindowState gross = rahmen == this ? Qt::WindowFullScreen : Qt::WindowMaximized;
    const Qt::WindowStates zustand = rahmen->windowState();
    // Just the one flag is set or cleared and the others survive: a maximized window of its own
    // goes to maximized plus full screen, and back to maximized when the box is unchecked.
    rahmen->setWindowState(cbFullScreen->isChecked() ? zustand | gross : zustand & ~gross);
}

void TfmBuchenD::miAsiUmbuchungClick()
{
    // Taken before any field is touched, because the debit side is cleared further down; it is
    // handed to the credit side at the end. Without a nation nothing is changed.
    const int32_t nation = fSoll->fMwst_Nation_ID;
    if (nation == 0)
        return;
    SetActiveControl(edBelegart);
    edBelegart->setText(ASIUmbBelegart);
    edBelegartExit();
    edHaben->setText(ASIUmbLieferant);
    edKontoExit(edHaben);
    // Has to run before edSoll is cleared, as the debit account goes in front of the text: account
    // "2100" and text "Miete" give "2100 Miete".
    edText->setText(edSoll->text().trimmed() + QStringLiteral(" ") + edText->text());
    // The debit side is typed anew; the vendor side is taken once more against it.
    fSetzt = true;
    edSoll->clear();
    fSetzt = false;
    edKontoExit(edSoll);
    edKontoExit(edHaben);
    // Goes in after the last account exit, so that it lands on the credit side as that exit leaves
    // it.
    fHaben->fMwst_Nation_ID = nation;
    SetChangeLevel(clChanged);
    SetActiveControl(edSoll);
}

void TfmBuchenD::FormShow()
{
    TFormBaseDetail::FormShow();
    AnzeigeVorbereiten();
    TreuhandKassaLesen();
    // Depends on the preset read just before: it returns at once unless TreuhandKassaUser is set.
    // It leaves the focus on the document type, so the date field is chosen after it.
    InitTreuhandKassa();
    if (CanFocus(edBelegdatum))
        SetActiveControl(edBelegdatum);
    VorschauOptionenAnpassen();
    ArchivFelderAnpassen();
    ExtVorlageUebernehmen();
}

void TfmBuchenD::TreuhandKassaLesen()
{
    // Every field gets its default first, so an early return or a second showing keeps nothing
    // from an earlier user.
    TreuhandKassaUser = false;
    TreuhandKassaBelegart.clear();
    TreuhandKassaBereich.clear();
    TreuhandKassaBankkonten = QStringLiteral(",");
    TreuhandKassaBelegdatumFix = false;
    TreuhandKassaEAVorschlag.clear();
    TreuhandKassaFormularEIN = 1;
    TreuhandKassaFormularAUS = 1;
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a program folder there is no file to read: a normal user.
    if (ProgOrdnerINST.isEmpty() || !benutzer)
        return;
    const TIniFile ini(ProgOrdnerINST + QStringLiteral("KassaB.ini"));
    const QString abschnitt = benutzer->LAnmeldename();
    // The section is the user's login name. Exactly "J" switches the preset on; a missing key, "j"
    // or any other text leaves a normal user.
    TreuhandKassaUser = ini.ReadString(abschnitt, QStringLiteral("Aktiv"), QString()) == QStringLiteral("J");
    TreuhandKassaBelegart = ini.ReadString(abschnitt, QStringLiteral("Belegart"), QString());
    TreuhandKassaBereich = ini.ReadString(abschnitt, QStringLiteral("Bereich"), QString());
    // The closing comma ends the last entry like the others: "1200,1210" becomes "1200,1210,", and
    // a missing key gives "," just like the default above.
    TreuhandKassaBankkonten = ini.ReadString(abschnitt, QStringLiteral("Bankkonten"), QString()) + QStringLiteral(",");
    TreuhandKassaBelegdatumFix = ini.ReadString(abschnitt, QStringLiteral("DatumFix"), QString()) == QStringLiteral("J");
    TreuhandKassaEAVorschlag = ini.ReadString(abschnitt, QStringLiteral("EAVorschlag"), QString());
    TreuhandKassaFormularEIN = ini.ReadInteger(abschnitt, QStringLiteral("FormularEIN"), 1);
    TreuhandKassaFormularAUS = ini.ReadInteger(abschnitt, QStringLiteral("FormularAUS"), 1);
}

void TfmBuchenD::InitTreuhandKassa()
{
    if (!TreuhandKassaUser)
        return;
    // The values are entered as if typed: focus, text, then the field's exit handler, so that
    // whatever hangs on leaving the field happens here too.
    SetActiveControl(edBelegdatum);
    edBelegdatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    edBelegdatumExit();
    SetActiveControl(edBelegdatum);
    if (TreuhandKassaBelegdatumFix)
        FeldFixierenUmschalten(edBelegdatum);
    SetActiveControl(edBelegart);
    edBelegart->setText(TreuhandKassaBelegart);
    edBelegartExit();
    SetActiveControl(edBelegart);
    // The document type is fixed for every trust cash-book user, the date just for those with
    // DatumFix.
    FeldFixierenUmschalten(edBelegart);
    miBelegZaehler->trigger();
    // Comes last, because the preset is no begun booking: at clChanged, deleting booking lines
    // would be refused before the user had typed anything.
    SetChangeLevel(clEmpty);
}

void TfmBuchenD::FormCloseQuery(bool& canClose)
{
    // The base form decides first and its refusal stands; the check below can turn a granted close
    // into a refusal, but not the reverse.
    TFormBaseDetail::FormCloseQuery(canClose);
    // A dialog opened for one correction closes itself after saving or cancelling it; a
    // correction taken from the list must be finished first.
    if (canClose && (FSplitEroeffnet || FLocalKorr)) {
        canClose = false;
        // "Schließen" marks the voucher untouched before it asks; the open one still counts.
        SetChangeLevel(clChanged);
        QxrLib::FehlerMeldung(QStringLiteral("Korrektur bzw. Splitt zuerst beenden!"));
    }
}

void TfmBuchenD::miBilanzsummeClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Currency summe;
    try {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        // Adds up the domestic balances of the accounts of kind saBestand; the sign of the sum
        // decides between profit and loss. Balances of 500 and -300 give a profit of 200, 300 and
        // -500 a loss of 200.
        for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next()) {
            if (sk.LArt_Nr() != saBestand)
                continue;
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyRSachkonto(sk.fID);
            k.GetPB()->Curr();
            // An account without a balance record adds nothing and does not stop the sum.
            if (k.GetPB()->status() == 0)
                summe += k.LSaldo_Inl();
        }
    } catch (...) {
        // Qt stacks override cursors, so each exit from the calculation has to take back the one
        // set above, a failing read included.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    const QString waehrung = inland ? inland->Bezeichnung.trimmed() : QString();
    const auto text = [](Currency c) { return BetragAnzeige(c); };
    // Zero is reported as a profit. A loss is negated for display, as its caption already carries
    // the sign.
    if (summe >= Currency())
        QxrLib::InfoMeldung(QStringLiteral("Gewinn: ") + text(summe) + QStringLiteral(" ") + waehrung);
    else
        QxrLib::InfoMeldung(QStringLiteral("Verlust: ") + text(Currency() - summe) + QStringLiteral(" ") + waehrung);
}

bool TfmBuchenD::focusNextPrevChild(bool next)
{
    QWidget* links = focusWidget();
    QWidget* ziel = links ? FindNextControl(links, next, true, false) : nullptr;
    // The helper field edDUMMYSaveEdit is stepped over in both directions, so Tab does not stop on
    // it.
    if (ziel == edDUMMYSaveEdit)
        ziel = FindNextControl(ziel, next, true, false);
    if (!ziel || ziel == links)
        return TFormBaseDetail::focusNextPrevChild(next);
    // The field being left receives this reason as well; edExtBelegnummerExit tells forward from
    // backward by it.
    ziel->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TfmBuchenD::miBuchungszeilenLoeschenClick()
{
    // The extras button takes the focus when clicked, so a refused command gives it back to the
    // field used before.
    auto zurueck = [this] {
        if (fPrevControl && CanFocus(fPrevControl))
            SetActiveControl(fPrevControl);
    };
    if (IstKorrektur() || !NoSplit()) {
        QxrLib::FehlerMeldung(QStringLiteral("Laufende Korrektur/Splitt erst abschließen, (oder abbrechen)!"));
        zurueck();
        return;
    }
    if (fChangeLevel == clChanged) {
        QxrLib::FehlerMeldung(QStringLiteral("Bitte begonnene Buchung zuerst speichern oder abbrechen!"));
        zurueck();
        return;
    }
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a logged-in user the deletion dialog gets the ID 0 and an empty name.
    FBuchungszeilenLoeschen::Ausfuehren(benutzer ? int32_t(benutzer->fID) : 0,
                                        benutzer ? benutzer->LAnmeldename() : QString(), 0);
    UpdateListView();
}
