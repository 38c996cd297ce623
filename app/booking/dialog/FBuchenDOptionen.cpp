// The booking dialog's saved options (profile "Buchungserfassung" of the logged-in user, read when
// the dialog is shown and stored when it closes), the demo-client warning, the action bar's items,
// the internal removal of one split group and the smaller option commands.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"

#include "app/services/QxrLib.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/services/VOZeraMgr.h"

#include "plugins/actions/ActionMgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace {

// Creates the dialog's option and command actions, keeps their check marks in the user's profile
// and carries out the smaller commands behind them. OptionenEinrichten has to run first, because
// AnzeigeVorbereiten loads and FormClose stores through the actions and object names it sets up.
// KontenReihenfolge turns the personal-account option and the current document type into a tab
// order, so it runs at setup, after the options are loaded and when that option is clicked. Two
// results outlive their call: the widget that comes before the amounts, and the window height
// given up when the journal was hidden.
QString buchenDOOrdner(QString pfad)
{
    pfad.replace(u'\\', u'/');
    return QDir::cleanPath(pfad).toLower();
}

} // namespace

void TfmBuchenD::OptionenEinrichten()
{
    // The object name is part of the profile key: OptionenUebertragen stores this item as
    // "miPersonenkontozuerstanspringen.Checked". Changing a name here therefore drops the choice
    // users have saved under the old one.
    auto option = [this](const char* name, const char* text) {
        QAction* a = pmOptions->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        return a;
    };
    pmOptions->addSeparator();
    miPersonenkontozuerstanspringen = option("miPersonenkontozuerstanspringen", "Personenkonto zuerst anspringen");
    ConnectGuarded(miPersonenkontozuerstanspringen, &QAction::triggered, [this] { KontenReihenfolge(); });
    miBelegarchiveingeabefeldimmeranspringen =
        option("miBelegarchiveingeabefeldimmeranspringen", "Belegarchiv Eingabefeld immer anspringen");
    ConnectGuarded(miBelegarchiveingeabefeldimmeranspringen, &QAction::triggered, [this] { ExtBelegnummerTabStop(); });
    miimmerBuchungenallerBenutzeranzeigen = option("miimmerBuchungenallerBenutzeranzeigen", "immer Buchungen aller Benutzer anzeigen");
    // QAction emits triggered for a user's click but not for setChecked, so loading the profile
    // does not run this handler; AnzeigeVorbereiten applies the option itself. A user whose check
    // box is disabled ends up with it unchecked.
    ConnectGuarded(miimmerBuchungenallerBenutzeranzeigen, &QAction::triggered, [this] {
        cbAlleBenutzerBuchungen->setChecked(miimmerBuchungenallerBenutzeranzeigen->isChecked() && cbAlleBenutzerBuchungen->isEnabled());
    });
    // These two actions exist already and lack only their names. Left unnamed, both would be
    // stored under the same key, ".Checked".
    miBetragBeibehalten->setObjectName(QStringLiteral("miBetragBeibehalten"));
    miBuchungstextBeibehalten->setObjectName(QStringLiteral("miBuchungstextBeibehalten"));
    // Set before the profile is loaded, so it stays on for a user whose profile has no entry for
    // it.
    miEinAusFarbig->setChecked(true);

    // "InSplit löschen (intern)": only for the internal administration.
    miInSplitlscheninternClick_ = pmDetail->addAction(QStringLiteral("InSplit löschen (intern)"));
    miInSplitlscheninternClick_->setObjectName(QStringLiteral("miInSplitlschenintern"));
    // InternerAdmin is read once, at setup; the entry does not follow a later change of the flag.
    miInSplitlscheninternClick_->setVisible(InternerAdmin);
    miInSplitlscheninternClick_->setEnabled(InternerAdmin);
    ConnectGuarded(miInSplitlscheninternClick_, &QAction::triggered, [this] { miInSplitlscheninternClick(); });

    acBuchungszeilenloeschen = new QAction(QStringLiteral("Buchungszeilen &löschen..."), this);
    acBuchungszeilenloeschen->setObjectName(QStringLiteral("acBuchungszeilenloeschen"));
    ConnectGuarded(acBuchungszeilenloeschen, &QAction::triggered, [this] { miBuchungszeilenLoeschenClick(); });
    acOptionen = new QAction(QStringLiteral("&Optionen"), this);
    acOptionen->setObjectName(QStringLiteral("acOptionen"));
    ConnectGuarded(acOptionen, &QAction::triggered, [this] { nbOptionsClick(); });

    miPrint = pmDetail->addAction(QStringLiteral("Drucken..."));
    miPrint->setObjectName(QStringLiteral("miPrint"));
    ConnectGuarded(miPrint, &QAction::triggered, [this] { miPrintClick(); });
    // Booking payment and collection proposals: open where payments are cleared.
    miZahlungsVorschlag = pmDetail->addAction(QStringLiteral("Zahlungs&vorschlag verbuchen..."));
    miZahlungsVorschlag->setObjectName(QStringLiteral("miZahlungsVorschlag"));
    miZahlungsVorschlag->setShortcut(QKeySequence(Qt::Key_F11));
    miEinziehungsVorschlag = pmDetail->addAction(QStringLiteral("Einziehungsv&orschlag verbuchen..."));
    miEinziehungsVorschlag->setObjectName(QStringLiteral("miEinziehungsVorschlag"));
    miEinziehungsVorschlag->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F11));
    for (QAction* a : {miZahlungsVorschlag, miEinziehungsVorschlag}) {
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        // Adding the action to the dialog as well as to the menu lets F11 and Shift+F11 work while
        // the menu is closed. A disabled action ignores its shortcut, so the keys do nothing until
        // VorschlagBefehleAnpassen enables them.
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, [this, a] { miZahlungsVorschlagClick(a); });
    }
    connect(cbOPZuweisen, &QCheckBox::toggled, this, [this] { VorschlagBefehleAnpassen(); });
    KontenReihenfolge();
}

// Both commands share one state: open when the document type settles items or when cbOPZuweisen is
// ticked. Without a document type the check box alone decides. Setup connects just the check box
// to this method, so a change of fBelegart needs its own call.
void TfmBuchenD::VorschlagBefehleAnpassen()
{
    const bool offen = (fBelegart && fBelegart->LOP_Bearbeitung_Nr() == opAusgleich) || cbOPZuweisen->isChecked();
    miZahlungsVorschlag->setEnabled(offen);
    miEinziehungsVorschlag->setEnabled(offen);
}

void TfmBuchenD::miZahlungsVorschlagClick(QAction* befehl)
{
    const auto& verbuchen = BuchenDDialoge().ZahlungsvorschlagVerbuchen;
    if (!verbuchen) {
        BuchenDNichtVerfuegbar(befehl->text());
        return;
    }
    const QDate datum = BelegDatum();
    QString externeUID = edExtBelegnummer->text().trimmed();
    // A document picked for the voucher but not archived yet goes with the run's vouchers.
    const bool wartet = fVOZeraHLP && externeUID.compare(TVOZeraMgr::EBELEG, Qt::CaseInsensitive) == 0
                        && externeUID.compare(fVOZeraHLP->CurrExtUIDNr, Qt::CaseInsensitive) == 0;
    // One handler serves both commands and tells collection from payment by the action that fired.
    // No document type goes over as 0, an invalid voucher date as an empty TDateTime, and the
    // temporary file name stays empty unless the field and the archive helper both still carry the
    // EBELEG marker.
    verbuchen(befehl == miEinziehungsVorschlag, QApplication::focusWidget(), fBelegart ? int32_t(fBelegart->fID) : 0,
              datum.isValid() ? TDateTime::FromDate(datum) : TDateTime(), edBelegnummer->text().trimmed(), externeUID,
              wartet ? fVOZeraHLP->CurrTmpFile : QString());
    // The posting may have given the voucher its archive document.
    edExtBelegnummer->setText(externeUID);
    UpdateListView(true, 0);
}

void TfmBuchenD::OptionenUebertragen(bool laden)
{
    // The check marks kept per user; missing entries keep their design state.
    TPropCollector pc(QStringLiteral("Buchungserfassung"), true);
    // One list serves both directions: loading uses the setters registered below, saving the
    // getters. An option missing here is neither stored nor restored.
    const QList<QAction*> items = {miBetragBeibehalten, miBuchungstextBeibehalten, miKoreImmerAnzeigen, miKstKtrFixieren,
                                   mifixierteKstKtrAnspringen, mifixierteKstKtrZuruecksetzen, miKeinBudget, miAktuellesBudget,
                                   miJahresBudget, miRestBudget, miRestJahresBudget, miBilanzierungsoptionenausBelegartverwenden,
                                   miBelegarchiveingeabefeldimmeranspringen, miimmerBuchungenallerBenutzeranzeigen, miEinAusFarbig, miPersonenkontozuerstanspringen,
                                   miautomAuswahlGegenkontobewegung, miBelegvorschauanzeigen, miBelegvorschauanzeigenWorklow, miOeNBImmerAnzeigen,
                                   miNurBruttoAnspringen, miMwstBetragAnspringen, miMwstProzentAnspringen, miNettoBetragAnspringen};
    for (QAction* a : items)
        pc.Add(a->objectName() + QStringLiteral(".Checked"),
               [a] { return a->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); },
               [a](const QString& v) {
                   // Keeps slots connected to the action's signals quiet while the options are
                   // loaded one by one. AnzeigeVorbereiten applies the effects afterwards, when
                   // the whole set is in place.
                   const QSignalBlocker still(a);
                   a->setChecked(v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
               });
    if (laden) {
        // Profiles saved under the item's former name still switch the preview on.
        pc.Add(QStringLiteral("mniBelegvorschauanzeigen1.Checked"), nullptr, [this](const QString& v) {
            if (v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
                const QSignalBlocker still(miBelegvorschauanzeigen);
                miBelegvorschauanzeigen->setChecked(true);
            }
        });
        pc.Load();
        // A profile saved with no jump option checked jumps to the gross amount only.
        if (!miNurBruttoAnspringen->actionGroup()->checkedAction())
            miNurBruttoAnspringen->setChecked(true);
    } else {
        pc.Save();
    }
}

// Recognises the demo client by its folder, not by a number or name. A relative folder is put
// under the base folder first: with base "C:\Prog" and folder "FBDaten\999\", both sides come out
// as "c:/prog/fbdaten/999" and match. Slash direction, letter case and a trailing slash therefore
// do not matter. Without a client the answer is false.
bool TfmBuchenD::IstDemoMandant() const
{
    DFibuKl::TMandant* m = FibuInfo ? FibuInfo->Mandant() : nullptr;
    if (!m || !FibuInfo)
        return false;
    const QString basis = FibuInfo->Basisordner();
    QString ordner = m->LOrdner().trimmed();
    ordner.replace(u'\\', u'/');
    if (QDir::isRelativePath(ordner))
        ordner = basis + u'/' + ordner;
    const QString o = buchenDOOrdner(ordner);
    return o == buchenDOOrdner(basis + QStringLiteral("/FBDaten/999/")) || o == buchenDOOrdner(basis + QStringLiteral("/FBDaten/999EA/"));
}

// The order counts: the user's right sets the check box's enabled state, which the last step
// tests, and the options must be loaded before pnKoreFix and the tab order are derived from them.
void TfmBuchenD::AnzeigeVorbereiten()
{
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    cbAlleBenutzerBuchungen->setEnabled(benutzer && bool(benutzer->fAlle_Buchungen));
    OptionenUebertragen(true);
    pnKoreFix->setVisible(miKstKtrFixieren->isChecked());
    KontenReihenfolge();
    if (IstDemoMandant()) {
        QxrLib::WarnMeldung(QStringLiteral("ACHTUNG! Sie befinden sich im Demo-Mandanten!\r\nAlle Buchungen bzw. Änderungen, die Sie im Demo-Mandanten durchführen,\r\nwerden beim nächsten Update der ")
                            + VeltaraConst::ProductName() + QStringLiteral("\r\nüberschrieben!"));
    } else if (!atbAktionsleiste->actions().contains(acOptionen)) {
        // acOptionen stands for the whole group in the test above, so showing the dialog again
        // does not add the items twice. In the demo client this branch is skipped and
        // nbOptionsClick has to manage without the button.
        atbAktionsleiste->addAction(acBuchungszeilenloeschen);
        atbAktionsleiste->addAction(acOptionen);
        if (glbBelegArchivAktiv) {
            atbAktionsleiste->addAction(acStapelbuchen);
            atbAktionsleiste->addAction(acStapelbuchenWeiter);
            atbAktionsleiste->addWidget(lblStapelBelegart);
        }
    }
    if (miimmerBuchungenallerBenutzeranzeigen->isChecked() && !cbAlleBenutzerBuchungen->isChecked()
        && cbAlleBenutzerBuchungen->isEnabled())
        cbAlleBenutzerBuchungen->setChecked(true);
}

void TfmBuchenD::FormClose(TCloseAction& action)
{
    if (baStapelbuchenAktiv)
        SetStapelbuchen(false, false);
    // An archive batch of this dialog reserved documents for the user: they are given back.
    if (glbBelegArchivAktiv && !baStapelFirstTimeAfterStart)
        Application().Guard(this, [] { glbActionMgr()->CallPublicFunction(QStringLiteral("PPWFResetUser")); });
    if (fSuchenWin)
        fSuchenWin->close();
    // The options are stored before the base class deals with the action, so they are kept
    // whatever it decides about closing.
    OptionenUebertragen(false);
    TFormBaseDetail::FormClose(action);
}

void TfmBuchenD::KontenReihenfolge()
{
    // A document type with a general-ledger debit side and a personal credit side may take the
    // personal account first.
    const bool haben = miPersonenkontozuerstanspringen->isChecked() && fBelegart && fBelegart->LSoll_Kontoart_Nr() == kaSachkonto
        && fBelegart->LHaben_Kontoart_Nr() != kaSachkonto;
    // Example: with the option on, a general-ledger debit side and a vendor credit side give
    // edHaben, then edSoll, and edSoll precedes the amounts. With two general-ledger sides or no
    // document type the debit field stays first.
    QWidget* erstes = haben ? static_cast<QWidget*>(edHaben) : edSoll;
    QWidget* zweites = haben ? static_cast<QWidget*>(edSoll) : edHaben;
    // setTabOrder places its second widget directly after its first, so the chain is laid from
    // front to back. fBetragVorher has to name the end of the chain before BetragTabFolge is
    // called.
    setTabOrder(edExtBelegnummer, edWarengruppe);
    setTabOrder(edWarengruppe, erstes);
    setTabOrder(erstes, zweites);
    fBetragVorher = zweites;
    // The simple account stands in for both while its group is shown.
    if (edSimpleKonto) {
        setTabOrder(zweites, edSimpleKonto);
        fBetragVorher = edSimpleKonto;
    }
    BetragTabFolge();
}

void TfmBuchenD::cbJournalClick(bool an)
{
    // The entry keeps its place on the screen: the window grows or shrinks above it.
    if (lvJournal->isVisibleTo(this) == an)
        return;
    const int hoehe = lvJournal->height() + (layout() ? layout()->spacing() : 0);
    const QRect vorher = geometry();
    setUpdatesEnabled(false);
    lvJournal->setVisible(an);
    // The layout settles first (it may enlarge the window to what it needs).
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    if (layout())
        layout()->activate();
    int ziel = 0;
    if (an) {
        // Showing gives back the height that hiding took away. The remembered value is used once
        // and then cleared; without one the list's own height plus the layout spacing is added.
        ziel = std::max(height(), vorher.height() + (fJournalHoehe > 0 ? fJournalHoehe : hoehe));
        fJournalHoehe = 0;
    } else {
        // Never below what the rest of the window needs.
        ziel = std::max(minimumSizeHint().height(), vorher.height() - hoehe);
        // Stores the height really given up, which can be less than the list's. From 900 with a
        // list part of 306 the window shrinks to 594 and keeps 306; if the rest needs 700, it
        // shrinks to 700 and keeps 200, so showing the list leads back to 900 either way.
        fJournalHoehe = vorher.height() - ziel;
    }
    // QRect::bottom() is y + height - 1, hence the + 1. A window at y 100 with height 900 ends at
    // 1000; shrunk to 594 it starts at 406 and still ends there.
    setGeometry(vorher.x(), vorher.bottom() + 1 - ziel, vorher.width(), ziel);
    setUpdatesEnabled(true);
    if (fPrevControl && CanFocus(fPrevControl))
        SetActiveControl(fPrevControl);
}

void TfmBuchenD::nbOptionsClick()
{
    // widgetForAction gives null while acOptionen is not in the bar, as after a first show in the
    // demo client. The menu then opens below the bar itself.
    QWidget* unter = atbAktionsleiste->widgetForAction(acOptionen);
    if (!unter)
        unter = atbAktionsleiste;
    pmOptions->popup(unter->mapToGlobal(QPoint(0, unter->height())));
}

void TfmBuchenD::miPrintClick()
{
    // The voucher print runs through the batch print manager of a later part of the program.
    QString caption = miPrint->text();
    caption.remove(u'&');
    UiServices().MessageDlg(QStringLiteral("\"%1\" ist in dieser Version noch nicht verfügbar.").arg(caption), mtInformation,
                            mbOKOnly, 0);
}

void TfmBuchenD::miInSplitlscheninternClick()
{
    auto zeile = AusgewaehlteZeile();
    if (!zeile)
        return;
    // Voucher and split number are copied out before the caches are emptied; the rest works on
    // these two values and not on the selected line.
    const int32_t kopfID = zeile->fJouHead_ID;
    const int16_t nummer = zeile->finSplitt_Nummer;
    JournalCachesLeeren();
    BuchenDTransaktion([&] {
        // The ids are collected first and the lines removed afterwards, so the loop does not read
        // on through records it is deleting. The key only sets the starting point, which is why
        // the voucher id is compared on each step.
        std::vector<int32_t> ids;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRJournal_Header(kopfID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopfID; z.GetPB()->Next())
            if (z.finSplitt_Nummer == nummer)
                ids.push_back(int32_t(z.fID));
        for (int32_t id : ids) {
            // The line's open items are removed while the line still exists, then the line itself.
            BuchenDOPDerZeileEntfernen(id);
            BuchenDZeileEntfernen(id, true);
        }
    });
    UpdateListView(false, 0);
}
