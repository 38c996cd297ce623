/*
 * Shows the list of payment, collection or dunning runs in one form class whose mode picks
 * captions, columns and commands, and carries out the commands on the selected run. Fuellen reads
 * and sorts the runs and stores each run's id in its row; the Do methods take that id, load the
 * run afresh, act, and mostly refill the list. Work that must not overlap with another user's goes
 * through mitTaetigkeit, which checks, locks and releases the activity of the mode. Functions at
 * the end open one modeless window per mode, run the list modally for the booking window, and
 * register or remove the menu commands and hooks.
 */
#include "app/payments/forms/FZahlungsverkehrB.h"

#include "app/payments/ZVMahnstufen.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FZVBuchungsDialog.h"
#include "app/payments/forms/FZVDrucken.h"
#include "app/payments/forms/SVAGHDAZV.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/banking/SepaMgr.h"
#include "app/messenger/FMassMessenger.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/payments/ZVBuchen.h"
#include "app/services/Taetigkeit.h"
#include "app/mainwindow/FMainFibu.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The open modeless list of each mode, placed by zvbIndex. QPointer turns null when a window is
// destroyed, which tells BrowseOeffnen to create a new one.
QPointer<TfmZahlungsverkehrB> zvbOffen[3];

// Modes other than collection and dunning share slot 0, so the result always fits the three slots
// of zvbOffen.
int zvbIndex(TZVModus modus) { return modus == zvEinziehung ? 1 : modus == zvMahnung ? 2 : 0; }

const QStringList& zvbZahlartTexte()
{
    // The position is the number of the payment kind: 0 is "Ohne Zahlungsverkehr", 7
    // "SEPA-Überweisung", 8 "SEPA-Lastschrift". The texts must therefore keep this order, which
    // the print captions in AktualisiereDruckMenue follow too.
    static const QStringList t = QStringLiteral("Ohne Zahlungsverkehr|Lastschriftverfahren|Posteinzug|Inlandsüberweisung|Inlandsscheck|"
                                                "Auslandsüberweisung|Auslandsscheck|SEPA-Überweisung|SEPA-Lastschrift|"
                                                "SEPA-Überweisung Ausl.|SEPA-Lastschrift Ausl.")
                                     .split(u'|');
    return t;
}

// The lines of a run in the order of the line key of the run.
std::vector<int32_t> zvbZeilen(int32_t laufID)
{
    // The ids are gathered completely before a caller works on them. Callers update or delete
    // these lines, which would disturb a walk along the key that was still under way. A run
    // without lines gives an empty list.
    std::vector<int32_t> ids;
    TZahlungsverkehrZeile z;
    z.SetKeyRZahlungsverkehr(laufID);
    for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next())
        ids.push_back(z.fID);
    return ids;
}

QString zvbBetrag(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }

// Each name serves twice: Installieren registers the menu command under it and Entfernen removes
// it again.
const QString kBefehlZahlung = QStringLiteral("miAuswertungenLieferantenZahlungsvorschlaege");
const QString kBefehlEinziehung = QStringLiteral("miAuswertungenKundenEinziehungsvorschlaege");
const QString kBefehlMahnung = QStringLiteral("miAuswertungenKundenMahnwesen");

} // namespace

// These three start empty and are filled from outside. The commands test them first and throw a
// message for the user, since calling an empty std::function would throw std::bad_function_call.
std::function<void(TZahlungsverkehr& run)> ZVListeDrucken;
std::function<void(TZahlungsverkehr& run, TFormBase* liste)> ZVMitteilungDrucken;
std::function<void(int32_t laufID)> ZVJournalsucheZeigen;

TfmZahlungsverkehrB::TfmZahlungsverkehrB(QWidget* owner, TZVModus modus) : TFormBaseDetail(owner), fBrowserMode(modus)
{
    const bool mahnung = modus == zvMahnung;
    setObjectName(modus == zvEinziehung ? QStringLiteral("fmEinziehungsvorschlagB")
                  : mahnung             ? QStringLiteral("fmMahnungB")
                                        : QStringLiteral("fmZahlungsvorschlagB"));
    SetCaption(modus == zvEinziehung ? QStringLiteral("Einziehungsvorschläge")
               : mahnung             ? QStringLiteral("Mahnwesen")
                                     : QStringLiteral("Zahlungsvorschläge"));
    SetBorderStyle(bsSizeable);
    auto* layout = new QVBoxLayout(this);
    auto* suche = new QHBoxLayout;
    cbSortierung = new QComboBox(this);
    cbSortierung->setObjectName(QStringLiteral("cbSortierung"));
    cbSortierung->addItem(QStringLiteral("Vorschläge"), 1);
    cbSortierung->addItem(QStringLiteral("Vorschläge nach Datum"), 2);
    cbSortierung->addItem(QStringLiteral("Alle"), 3);
    // Index 1 is the entry with the value 2, proposals by date. The combo box signal used below is
    // activated, which fires on a user's choice only, so setting the index here or in SKeyNr does
    // not start another refill.
    cbSortierung->setCurrentIndex(1);
    suche->addWidget(cbSortierung);
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(QStringLiteral("Datum"));
    suche->addWidget(edFind, 1);
    layout->addLayout(suche);
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvData->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bezeichnung"), QStringLiteral("Hausbank"), QStringLiteral("Bankkonto"),
                             QStringLiteral("Status"), QStringLiteral("Zahlart"), QStringLiteral("Summe"), QStringLiteral("Skonto"),
                             QStringLiteral("Bestandskontrollnummer"), QStringLiteral("UMS"), QStringLiteral("Gebucht")});
    if (mahnung)
        lvData->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bezeichnung"), QStringLiteral("Status"), QStringLiteral("Summe")});
    layout->addWidget(lvData);
    auto* knoepfe = new QHBoxLayout;
    const auto knopf = [this, knoepfe](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        knoepfe->addWidget(b);
        return b;
    };
    nbNeu = knopf("nbNeu", QStringLiteral("&Neu"));
    nbAendern = knopf("nbAendern", QStringLiteral("Ä&ndern"));
    nbLoeschen = knopf("nbLoeschen", QStringLiteral("&Löschen"));
    nbBezahlen = knopf("nbBezahlen", QStringLiteral("&Bezahlen"));
    nbElectronicBanking = knopf("nbElectronicBanking", QStringLiteral("&Electronic Banking"));
    nbZuruecksetzen = knopf("nbZuruecksetzen", QStringLiteral("Auf Vorschlag zurücksetzen"));
    nbMahnungen = knopf("nbMahnungen", QStringLiteral("&Mahnungen..."));
    nbMAUndo = knopf("nbMAUndo", QStringLiteral("Mahnung &zurücksetzen"));
    nbBuchungenLoeschen = knopf("nbBuchungenLoeschen", QStringLiteral("Buchungen löschen..."));
    nbPruefen = knopf("nbPruefen", QStringLiteral("Prüfen"));
    nbJournalsuche = knopf("nbJournalsuche", QStringLiteral("In Journalsuche anzeigen..."));
    nbDrucken = knopf("nbDrucken", QStringLiteral("&Ausgeben..."));
    // The buttons are created in each mode and merely hidden where they do not apply. Code such as
    // AktualisiereMenue can then enable or disable them without asking for the mode.
    for (QPushButton* b : {nbBezahlen, nbElectronicBanking, nbZuruecksetzen})
        b->setVisible(!mahnung);
    for (QPushButton* b : {nbMahnungen, nbMAUndo})
        b->setVisible(mahnung);
    // The repair commands of posted runs belong to the internal administrator.
    for (QPushButton* b : {nbBuchungenLoeschen, nbPruefen})
        b->setVisible(!mahnung && InternerAdmin);
    pmDruck = new QMenu(this);
    pmDruck->setObjectName(QStringLiteral("pmDruck"));
    miListe = pmDruck->addAction(QStringLiteral("Zahlungsvorschlags&liste..."));
    miListe->setObjectName(QStringLiteral("miListe"));
    miAuswertung = pmDruck->addAction(QStringLiteral("Drucken..."));
    miAuswertung->setObjectName(QStringLiteral("miAuswertung"));
    miMitteilung = pmDruck->addAction(QStringLiteral("&Überweisungsmitteilung..."));
    miMitteilung->setObjectName(QStringLiteral("miMitteilung"));
    knoepfe->addStretch();
    nbSchliessen = knopf("nbSchliessen", QStringLiteral("Schließen"));
    layout->addLayout(knoepfe);
    // The shortcuts belong to the list and act only while it has the focus. Delete, Insert and
    // Enter typed in the search edit keep their usual meaning there and do not touch a run.
    const auto taste = [this](const char* name, const QKeySequence& k) {
        auto* a = new QAction(lvData);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(k);
        a->setShortcutContext(Qt::WidgetShortcut);
        lvData->addAction(a);
        return a;
    };
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { DoNeu(); });
    ConnectGuarded(taste("miNeu", QKeySequence(Qt::Key_Insert)), &QAction::triggered, [this] { DoNeu(); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { DoAendern(); });
    // From the booking window Enter and a double click pay the run instead of opening it.
    const auto aendernOderBezahlen = [this] {
        if (FBuchungsModus && fBrowserMode != zvMahnung)
            DoBezahlen();
        else
            DoAendern();
    };
    ConnectGuarded(taste("miAendern", QKeySequence(Qt::Key_Return)), &QAction::triggered, aendernOderBezahlen);
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, aendernOderBezahlen);
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { DoLoeschen(); });
    ConnectGuarded(taste("miLoeschen", QKeySequence(Qt::Key_Delete)), &QAction::triggered, [this] { DoLoeschen(); });
    ConnectGuarded(nbBezahlen, &QPushButton::clicked, [this] { DoBezahlen(); });
    ConnectGuarded(nbElectronicBanking, &QPushButton::clicked, [this] { DoElectronicBanking(); });
    ConnectGuarded(nbZuruecksetzen, &QPushButton::clicked, [this] { DoZuruecksetzen(); });
    ConnectGuarded(nbMahnungen, &QPushButton::clicked, [this] { DoMahnungen(); });
    ConnectGuarded(nbMAUndo, &QPushButton::clicked, [this] { DoMahnungZuruecksetzen(); });
    ConnectGuarded(nbBuchungenLoeschen, &QPushButton::clicked, [this] { DoBuchungenLoeschen(); });
    ConnectGuarded(nbPruefen, &QPushButton::clicked, [this] { DoPruefen(); });
    ConnectGuarded(nbDrucken, &QPushButton::clicked, [this] { DoAusgeben(); });
    ConnectGuarded(nbJournalsuche, &QPushButton::clicked, [this] { DoJournalsuche(); });
    ConnectGuarded(taste("miInJournalsucheanzeigen", QKeySequence(Qt::CTRL | Qt::Key_J)), &QAction::triggered, [this] { DoJournalsuche(); });
    ConnectGuarded(miListe, &QAction::triggered, [this] { DoListe(); });
    ConnectGuarded(miAuswertung, &QAction::triggered, [this] { DoAuswertung(); });
    ConnectGuarded(miMitteilung, &QAction::triggered, [this] { DoMitteilung(); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { Close(); });
    connect(lvData, &QTreeWidget::currentItemChanged, this, [this] { AktualisiereMenue(); });
    // textEdited reports typing only, not text set by code, so the selection jumps solely on the
    // user's own input.
    connect(edFind, &QLineEdit::textEdited, this, [this](const QString& t) { Schnellsuche(t); });
    connect(cbSortierung, &QComboBox::activated, this, [this] { SKeyNr(cbSortierung->currentData().toInt()); });
    // Enter in the search goes on in the list.
    connect(edFind, &QLineEdit::returnPressed, lvData, [this] { lvData->setFocus(); });
    activeControls->activeAtChange = lvData;
    resize(900, 420);
}

void TfmZahlungsverkehrB::FormShow()
{
    // The activity is set first because ReCalc asks with it whether another user is busy. ReCalc
    // gets false, since the list is filled once at the end, after the totals have been renewed.
    fTaetigkeit = fBrowserMode == zvZahlung ? taZahlung : fBrowserMode == zvMahnung ? taMahnung : taEinziehung;
    ReCalc(false);
    TFormBaseDetail::FormShow();
    fMode = dmView;
    Fuellen();
}

void TfmZahlungsverkehrB::ChangeDependent(TFormBase* form)
{
    TFormBaseDetail::ChangeDependent(form);
    Fuellen();
}

void TfmZahlungsverkehrB::ReCalc(bool refresh)
{
    // The totals of runs another user is working on are left to that user.
    QString halter;
    // This check answers with a bool where PruefeTaetigkeit reports through an exception. When
    // somebody else is active only the recalculation is skipped; the refill below still happens
    // and shows the stored totals.
    if (GlbTaetigkeitsMgr().StdPruefenNoExc(false, fTaetigkeit, nullptr, 0, QStringLiteral("Folgender Benutzer ist gerade aktiv: "),
                                            halter, false))
        ZVLauf::RecalcAllZVSumme(fBrowserMode, 10, false);
    if (refresh)
        Fuellen();
}

void TfmZahlungsverkehrB::ReCalcAllBrowser()
{
    // Goes through the widgets of the whole application, so it also reaches a list shown modally
    // from the booking window, which is not part of the MDI area.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<TfmZahlungsverkehrB*>(w))
            b->ReCalc(true);
}

void TfmZahlungsverkehrB::RefreshMahnungSummen()
{
    // Looks only at the subwindows of the main form's MDI area and redraws the dunning lists
    // without recalculating totals. Without a main form or MDI area there is nothing to redraw.
    TFormBase* main = Application().MainForm();
    QMdiArea* mdi = main ? main->findChild<QMdiArea*>() : nullptr;
    if (!mdi)
        return;
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (auto* b = qobject_cast<TfmZahlungsverkehrB*>(sub->widget()); b && b->fBrowserMode == zvMahnung)
            b->Fuellen();
}

void TfmZahlungsverkehrB::PruefeTaetigkeit()
{
    GlbTaetigkeitsMgr().StdPruefen(false, fTaetigkeit, nullptr, 0, QStringLiteral("Folgender Benutzer ist gerade aktiv: "), false);
}

void TfmZahlungsverkehrB::LockTaetigkeit()
{
    // The login name is stored with the lock. Without company information or a user it stays
    // empty, and the lock is set all the same.
    const QString name = FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename().trimmed() : QString();
    GlbTaetigkeitsMgr().StdSperren(false, fTaetigkeit, nullptr, 0, name);
}

void TfmZahlungsverkehrB::UnLockTaetigkeit() { GlbTaetigkeitsMgr().StdEntsperren(false, fTaetigkeit, nullptr, 0); }

template <class F>
void TfmZahlungsverkehrB::mitTaetigkeit(F&& f)
{
    // The order matters: the check and the lock come before the guard, so an exception from either
    // does not release a lock that belongs to someone else. Once the guard exists, the lock is
    // released on each way out, including exceptions thrown by f.
    PruefeTaetigkeit();
    LockTaetigkeit();
    const auto frei = qScopeGuard([this] { UnLockTaetigkeit(); });
    f();
}

void TfmZahlungsverkehrB::PruefeMassenversandOffen()
{
    // A visible mass messenger that depends on this list is brought to the front, and the
    // exception then ends the calling command. Callers place this test before they change, print
    // or delete a run.
    for (TFormBase* d : Dependents())
        if (auto* m = qobject_cast<TfmMassMessenger*>(d); m && m->isVisible()) {
            m->Show();
            m->FrameWidget()->raise();
            throw Exception(QStringLiteral("Der Mahndruck muss zuerst abgeschlossen werden!"));
        }
}

void TfmZahlungsverkehrB::SBuchungsModus(bool value)
{
    FBuchungsModus = value;
    // Before the form is shown a refill would be wasted, because FormShow fills the list with the
    // mode and order set by then.
    if (isVisible())
        Fuellen();
}

void TfmZahlungsverkehrB::SKeyNr(int keyNr)
{
    fKeyNr = keyNr;
    // Order numbers other than 1 and 2 appear as "Alle" in the combo box, while fKeyNr keeps the
    // number given. A 5, for instance, selects the entry with the value 3 and sorts by date and
    // id.
    const int i = cbSortierung->findData(keyNr == 1 || keyNr == 2 ? keyNr : 3);
    cbSortierung->setCurrentIndex(i);
    if (isVisible())
        Fuellen();
}

int32_t TfmZahlungsverkehrB::AktuellerLauf() const
{
    // Returns 0 when no row is current, which the commands take as "no run". The id sits in column
    // 0 under Qt::UserRole, where Fuellen puts it.
    QTreeWidgetItem* it = lvData->currentItem();
    return it ? it->data(0, Qt::UserRole).toInt() : 0;
}

void TfmZahlungsverkehrB::Fuellen()
{
    // The current id is read before the list is cleared, because clearing drops the current row.
    // At the end the same run is selected again or, if it is gone, the first row.
    const int32_t aktuell = AktuellerLauf();
    struct Zeile {
        int status;
        double datum;
        bool gebucht;
        int32_t id;
    };
    // The first pass keeps only the sort values and the id of each run of this mode. After
    // sorting, each run is loaded by its id for display, and one that can no longer be read is
    // left out.
    std::vector<Zeile> laeufe;
    TZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    for (zv.GetPB()->First(); zv.GetPB()->status() == 0; zv.GetPB()->Next()) {
        if (zv.LZahlungsverkehrModus_Nr() != fBrowserMode)
            continue;
        // Posting from the booking window lists the issued runs under the proposals' order.
        if (FBuchungsModus && fKeyNr == 1 && zv.LStatus_Nr() == zsVorschlag)
            continue;
        laeufe.push_back({int(zv.LStatus_Nr()), double(zv.LDatum()), bool(zv.fGebucht), int32_t(zv.fID)});
    }
    // The keys of the runs: status first under "Vorschläge", then newest first; the posted flag
    // ranks only in the proposals' orders.
    const int key = fKeyNr;
    // Take two runs of the same day, number 8 posted and number 5 not. Under key 2 number 5 comes
    // first because of the posted flag; under key 3 the flag is ignored and 8 precedes 5 by its
    // higher id. The id as the last criterion gives two different runs a fixed order, so rows do
    // not swap between refills.
    std::sort(laeufe.begin(), laeufe.end(), [key](const Zeile& a, const Zeile& b) {
        if (key == 1 && a.status != b.status)
            return a.status < b.status;
        if (a.datum != b.datum)
            return a.datum > b.datum;
        if ((key == 1 || key == 2) && a.gebucht != b.gebucht)
            return !a.gebucht;
        return a.id > b.id;
    });
    lvData->clear();
    // Asked once before the loop, as the answer is the same for each row and the search reads runs
    // itself. In the other modes the search is not started.
    const bool offenerVorschlag = fBrowserMode == zvMahnung && OffenerMahnvorschlagVorhanden();
    for (const Zeile& l : laeufe) {
        if (!OPLiesID(zv, l.id))
            continue;
        THausbank hb;
        const bool mitHb = OPLiesID(hb, zv.fHausbank_ID);
        QString status = zv.LStatus() ? zv.LStatus()->GetText() : QString();
        // A run with 3 of its 10 lines posted shows as partly posted, whatever its own status
        // says. With 0 or all 10 posted the status text stands.
        if (zv.fAnz_Zeilen_Gebucht != 0 && zv.fAnz_Zeilen_Gebucht != zv.fAnz_Zeilen)
            status = QStringLiteral("teilweise gebucht");
        // A payment kind id of -1 stands for no kind and maps to 0, the text "Ohne
        // Zahlungsverkehr". The text list is read with value(), which gives an empty string for a
        // number outside it.
        const int art = zv.fZV_Zahlart_ID == -1 ? 0 : int(zv.LZV_Zahlart_Nr());
        const QString datum = zv.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        QTreeWidgetItem* it = nullptr;
        if (fBrowserMode == zvMahnung) {
            // A printed run cannot be taken back while a dunning proposal exists.
            if (zv.LStatus_Nr() == zsCanUndo && offenerVorschlag)
                status = QStringLiteral("Gedruckt");
            it = new QTreeWidgetItem(lvData, {datum, zv.LBezeichnung().trimmed(), status, zvbBetrag(zv.LSummeZahlung())});
            it->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            // The account column prefers the IBAN and falls back to the plain account number when
            // the IBAN is blank. Without a readable house bank both bank columns stay empty, and
            // the run is still listed.
            it = new QTreeWidgetItem(lvData, {datum, zv.LBezeichnung().trimmed(), mitHb ? hb.ListenName() : QString(),
                                              mitHb ? (hb.LIBAN().trimmed().isEmpty() ? hb.LBankkonto().trimmed() : hb.LIBAN().trimmed()) : QString(),
                                              status, zvbZahlartTexte().value(art), zvbBetrag(zv.LSummeZahlung()), zvbBetrag(zv.LSummeSkonto()),
                                              zv.LBestandskontroll_Nr2().trimmed(), QString::number(zv.fAnz_Zeilen), zvbBetrag(zv.LSummeGebucht())});
            for (int s : {6, 7, 9, 10})
                it->setTextAlignment(s, Qt::AlignRight | Qt::AlignVCenter);
        }
        it->setData(0, Qt::UserRole, l.id);
        if (l.id == aktuell)
            lvData->setCurrentItem(it);
    }
    if (!lvData->currentItem() && lvData->topLevelItemCount() > 0)
        lvData->setCurrentItem(lvData->topLevelItem(0));
    // Called directly because an empty list leaves no selection change to trigger it, and because
    // a run's status may have changed while the same run stays selected.
    AktualisiereMenue();
}

void TfmZahlungsverkehrB::AktualisiereMenue()
{
    TZahlungsverkehr zv;
    // The run is read afresh, so the buttons follow the stored status and not the text in the row.
    // Keys and double clicks bypass the buttons, which is why the commands test for a run
    // themselves.
    const bool mitLauf = AktuellerLauf() != 0 && OPLiesID(zv, AktuellerLauf());
    const TZahlungstatus s = mitLauf ? zv.LStatus_Nr() : zsVorschlag;
    nbAendern->setEnabled(mitLauf);
    nbLoeschen->setEnabled(mitLauf);
    nbBezahlen->setEnabled(mitLauf);
    nbZuruecksetzen->setEnabled(mitLauf && (s == zsErledigt || s == zsGedruckt));
    bool eb = false;
    // Electronic banking needs a proposal, a finished run or one in progress. The kinds 1, 3, 5
    // and 7 to 10 qualify at once; an inland cheque (4) qualifies only if the nation of the house
    // bank has the ISO code US. Kinds 2 and 6 never enable the button.
    if (mitLauf && (s == zsVorschlag || s == zsErledigt || s == zsBearbeitung)) {
        const int art = int(zv.LZV_Zahlart_Nr());
        bool us = false;
        THausbank hb;
        TBaseNation n;
        if (OPLiesID(hb, zv.fHausbank_ID) && OPLiesID(n, hb.fNation_ID))
            us = n.LISO_Code().trimmed() == QStringLiteral("US");
        eb = art == 1 || art == 3 || art == 5 || art == 7 || art == 8 || art == 9 || art == 10 || (art == 4 && us);
    }
    nbElectronicBanking->setEnabled(eb && !glbReadOnlyMode);
    nbMahnungen->setEnabled(mitLauf && !glbReadOnlyMode);
    // The same conditions stand in DoMahnungZuruecksetzen. The status is tested first, so the
    // search for an open proposal runs only for a run that could be taken back.
    nbMAUndo->setEnabled(mitLauf && s == zsCanUndo && !OffenerMahnvorschlagVorhanden());
    nbBuchungenLoeschen->setEnabled(mitLauf && s != zsErledigt && s != zsGedruckt);
    nbPruefen->setEnabled(mitLauf);
    AktualisiereDruckMenue();
}

void TfmZahlungsverkehrB::AktualisiereDruckMenue()
{
    // The notice entry starts hidden and is switched on for payment and collection runs only.
    // Without a readable run the other two entries are hidden as well.
    miMitteilung->setVisible(false);
    miMitteilung->setEnabled(false);
    TZahlungsverkehr zv;
    const bool mitLauf = AktuellerLauf() != 0 && OPLiesID(zv, AktuellerLauf());
    if (!mitLauf) {
        for (QAction* a : {miListe, miAuswertung}) {
            a->setVisible(false);
            a->setEnabled(false);
        }
    } else {
        if (fBrowserMode == zvMahnung) {
            miListe->setText(QStringLiteral("Mahn&liste..."));
            miAuswertung->setText(QStringLiteral("&Mahnungen..."));
        } else {
            const bool einzug = fBrowserMode == zvEinziehung;
            miMitteilung->setVisible(true);
            miMitteilung->setEnabled(true);
            miMitteilung->setText(einzug ? QStringLiteral("&Einziehungsmitteilung...") : QStringLiteral("&Überweisungsmitteilung..."));
            miListe->setText(einzug ? QStringLiteral("Einziehungsvorschlags&liste...") : QStringLiteral("Zahlungsvorschlags&liste..."));
            // Indexed by the number of the payment kind. Entry 0 is a null pointer, which the test
            // art > 0 below keeps from being read; the upper bound comes from the array itself.
            static const char* const texte[] = {nullptr,
                                                "Bankeinzug drucken...",
                                                "Posteinzug drucken...",
                                                "Inlandsüberweisung drucken...",
                                                "Inlandsscheck drucken...",
                                                "Auslandsüberweisung drucken...",
                                                "Auslandsscheck drucken...",
                                                "SEPA-Überweisung drucken...",
                                                "SEPA-Bankeinzug drucken...",
                                                "SEPA-Überweisung drucken...",
                                                "SEPA-Bankeinzug drucken..."};
            const int art = zv.fZV_Zahlart_ID == -1 ? 0 : int(zv.LZV_Zahlart_Nr());
            if (art > 0 && art < int(std::size(texte)))
                miAuswertung->setText(QString::fromUtf8(texte[art]));
        }
        miListe->setVisible(true);
        miListe->setEnabled(true);
        miAuswertung->setVisible(fBrowserMode != zvEinziehung);
        miAuswertung->setEnabled(fBrowserMode != zvEinziehung);
    }
    // Comes last so that it overrides what was enabled above. The list of the run stays available
    // in read-only mode, whereas the print and the notice are disabled.
    if (glbReadOnlyMode) {
        miAuswertung->setEnabled(false);
        miMitteilung->setEnabled(false);
    }
}

void TfmZahlungsverkehrB::DoAusgeben()
{
    // Built again just before it opens, because the run may have changed since it was selected.
    // The menu appears directly below the button.
    AktualisiereDruckMenue();
    pmDruck->popup(nbDrucken->mapToGlobal(QPoint(0, nbDrucken->height())));
}

void TfmZahlungsverkehrB::DoListe()
{
    TZahlungsverkehr zv;
    if (AktuellerLauf() == 0 || !OPLiesID(zv, AktuellerLauf()))
        return;
    PruefeMassenversandOffen();
    PruefeHFUListe(zv.fID);
    if (!ZVListeDrucken)
        throw Exception(QStringLiteral("Die Liste der Vorschläge ist in dieser Version noch nicht verfügbar."));
    // The run is read again after PruefeHFUListe, so changes stored in the meantime reach the list
    // that is printed.
    OPLiesID(zv, zv.fID);
    ZVListeDrucken(zv);
}

void TfmZahlungsverkehrB::DoAuswertung()
{
    TZahlungsverkehr zv;
    if (AktuellerLauf() == 0 || !OPLiesID(zv, AktuellerLauf()))
        return;
    PruefeMassenversandOffen();
    // Dunning runs have their own path with the question about the proposal's age. The other kinds
    // go to the print dialog, and the refill afterwards shows a status that printing may have
    // changed.
    if (fBrowserMode == zvMahnung)
        return DoMahnungen();
    ZVDrucken::Zeigen(zv, this);
    Fuellen();
}

void TfmZahlungsverkehrB::DoMitteilung()
{
    TZahlungsverkehr zv;
    if (AktuellerLauf() == 0 || !OPLiesID(zv, AktuellerLauf()))
        return;
    if (!ZVMitteilungDrucken)
        throw Exception(QStringLiteral("Die Mitteilungen sind in dieser Version noch nicht verfügbar."));
    ZVMitteilungDrucken(zv, this);
}

void TfmZahlungsverkehrB::Schnellsuche(const QString& text)
{
    // Tries a four-digit year first, then a two-digit one. Other text leaves the selection where
    // it is, so half-typed dates do no harm while the user goes on typing.
    const QString t = text.trimmed();
    QDate gesucht;
    for (const char* format : {"d.M.yyyy", "d.M.yy"}) {
        gesucht = QDate::fromString(t, QLatin1String(format));
        if (gesucht.isValid())
            break;
    }
    // Qt reads a two-digit year as 19xx. "3.4.24" becomes 1924 and is moved to 2024, while
    // "3.4.75" stays 1975; the dividing line is 1950. The test on the length of the last part
    // keeps a year typed with four digits unchanged.
    if (gesucht.isValid() && t.count(u'.') == 2 && t.section(u'.', 2).size() == 2)
        gesucht = gesucht.addYears(gesucht.year() < 1950 ? 100 : 0);
    // A day and month with a closing dot, such as "3.4.", are completed with the current year.
    if (!gesucht.isValid() && t.endsWith(u'.') && t.count(u'.') == 2)
        gesucht = QDate::fromString(t + QString::number(QDate::currentDate().year()), QStringLiteral("d.M.yyyy"));
    if (!gesucht.isValid())
        return;
    for (int i = 0; i < lvData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lvData->topLevelItem(i);
        // Picks the first row, from the top, dated on or before the date sought. With the newest
        // run first, runs of 10.05. and 02.05. and a search for 05.05. select the one of 02.05. If
        // all rows are later, the last one is selected.
        if (QDate::fromString(it->text(0), QStringLiteral("dd.MM.yyyy")) <= gesucht) {
            lvData->setCurrentItem(it);
            lvData->scrollToItem(it);
            return;
        }
    }
    if (lvData->topLevelItemCount() > 0)
        lvData->setCurrentItem(lvData->topLevelItem(lvData->topLevelItemCount() - 1));
}

bool TfmZahlungsverkehrB::OffenerMahnvorschlagVorhanden()
{
    TBaseZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    zv.SetKeyRStatus(zsVorschlag);
    // Walks along the status key from zsVorschlag and stops as soon as the status changes, so
    // finished runs are not read. The first dunning run found settles the answer.
    for (zv.GetPB()->Get(9); zv.GetPB()->status() == 0 && zv.LStatus_Nr() == zsVorschlag; zv.GetPB()->Next())
        if (zv.LZahlungsverkehrModus_Nr() == zvMahnung)
            return true;
    return false;
}

void TfmZahlungsverkehrB::DoMahnungen()
{
    const int32_t id = AktuellerLauf();
    TZahlungsverkehr zv;
    if (id == 0 || !OPLiesID(zv, id))
        return;
    PruefeMassenversandOffen();
    // A proposal dated 5 days ago prints without a question, one dated 6 days ago asks first. Runs
    // already past the proposal status are not asked about, whatever their age.
    if (zv.LStatus_Nr() == zsVorschlag && std::round(double(TDateTime::Today()) - double(zv.LDatum())) > 5
        && UiServices().MessageDlg(QStringLiteral("Achtung! Der Mahnvorschlag ist älter als 5 Tage!\r\nTrotzdem drucken?"), mtConfirmation,
                                   mbYesNo, 0) != mrYes)
        return;
    if (!ZVMitteilungDrucken)
        throw Exception(QStringLiteral("Der Druck der Mahnungen ist in dieser Version noch nicht verfügbar."));
    ZVMitteilungDrucken(zv, this);
}

void TfmZahlungsverkehrB::DoMahnungZuruecksetzen()
{
    const int32_t id = AktuellerLauf();
    TZahlungsverkehr zv;
    // Tests status and open proposals again because another user may have created a proposal since
    // the button was enabled.
    if (id == 0 || !OPLiesID(zv, id) || zv.LStatus_Nr() != zsCanUndo || OffenerMahnvorschlagVorhanden())
        return;
    PruefeMassenversandOffen();
    int32_t count = 0;
    FZahlungsDialog::MahnstufenSetzen(zv, true, count);
    Fuellen();
    // The count is shown with its sign turned, so -3 from MahnstufenSetzen reads as 3 open items.
    // At 0 no message appears.
    if (count != 0)
        UiServices().MessageDlg(QStringLiteral("Achtung! Bei ") + QString::number(-count) + QStringLiteral(" OP's wurde die Mahnsperre wieder entfernt!"),
                                mtInformation, mbOKOnly, 0);
}

void TfmZahlungsverkehrB::DoNeu()
{
    PruefeMassenversandOffen();
    // There may be only one dunning proposal at a time, whereas payment and collection runs need
    // at least one house bank. Both tests come before the lock, so a refusal leaves no activity
    // behind.
    if (fBrowserMode == zvMahnung) {
        if (OffenerMahnvorschlagVorhanden())
            throw Exception(QStringLiteral("Es gibt schon einen Mahnvorschlag!"));
    } else {
        Zahlungsverkehr::CheckHausbankExistiert();
    }
    // The editor holds this kind of runs for its lifetime.
    int32_t id = 0;
    mitTaetigkeit([&] { id = Zahlungsverkehr::EditorOeffnen(fBrowserMode, 0); });
    Fuellen();
    // Selects the run whose id the editor returned. If no row carries that id, the selection made
    // by Fuellen remains.
    for (int i = 0; i < lvData->topLevelItemCount(); ++i)
        if (lvData->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
            lvData->setCurrentItem(lvData->topLevelItem(i));
    lvData->setFocus();
}

void TfmZahlungsverkehrB::DoAendern()
{
    const int32_t id = AktuellerLauf();
    if (id == 0)
        return;
    PruefeMassenversandOffen();
    // The editor runs inside the lock and returns before the lock is released. The refill comes
    // afterwards, so it does not prolong the time other users are kept out.
    mitTaetigkeit([&] { Zahlungsverkehr::EditorOeffnen(fBrowserMode, id); });
    Fuellen();
    lvData->setFocus();
}

void TfmZahlungsverkehrB::DoLoeschen()
{
    const int32_t id = AktuellerLauf();
    TZahlungsverkehr zv;
    if (id == 0 || !OPLiesID(zv, id))
        return;
    PruefeMassenversandOffen();
    PruefeTaetigkeit();
    // The messages by status only inform and do not stop the deletion; the decision falls with the
    // confirmation further down. A payment run that is still a proposal or is posted gets no
    // message, nor does a dunning run in the status zsVorschlag or zsMahnungErledigt.
    const TZahlungstatus s = zv.LStatus_Nr();
    if (fBrowserMode == zvMahnung) {
        if (s != zsVorschlag && s != zsMahnungErledigt)
            UiServices().MessageDlg(QStringLiteral("Achtung: Beim Löschen werden die Mahnkennzeichen und das Mahndatum nicht zurückgesetzt! "
                                                   "Dies kann zu unerwünschten Ergebnissen führen!"),
                                    mtError, mbOKOnly, 0);
    } else if (s != zsVorschlag && s != zsGebucht)
        UiServices().MessageDlg(QStringLiteral("Dieser Zahlungsvorschlag wurde bereits für die Zahlung ausgegeben (Electronic Banking, Überweisungsdruck, Einzieher, etc.)\r\n"
                                               "und eventuell an das Bankinstitut weitergeleitet und durchgeführt."),
                                mtError, mbOKOnly, 0);
    // Contractor-liability payments keep the run.
    for (const int32_t zid : zvbZeilen(id))
        for (int32_t did : ZVLauf::DetailIDs(zid)) {
            TZahlungsZeileDetail d;
            if (OPLiesID(d, did) && (d.fGKKOrigZVZD_ID != 0 || d.LGKKZahlungsZeileDetails()))
                throw Exception(QStringLiteral("Der Zahlungsvorschlag kann nicht gelöscht werden, weil Zahlungen an das DZL-AGH vorhanden sind!"));
        }
    if (UiServices().MessageDlg(zv.IdText() + QStringLiteral(" wirklich löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // The lines go first through ZeileLoeschen, then the run itself, all in one transaction so
    // that no run is left with part of its lines. The run is loaded into a new record here, as the
    // one above was read before the user answered.
    RunInTransaction([&] {
        for (int32_t zid : zvbZeilen(id))
            ZVLauf::ZeileLoeschen(zid);
        TZahlungsverkehr lauf;
        if (OPLiesID(lauf, id))
            lauf.GetPB()->Remove();
    });
    Fuellen();
}

void TfmZahlungsverkehrB::DoBezahlen()
{
    const int32_t id = AktuellerLauf();
    TZahlungsverkehr zv;
    if (id == 0 || !OPLiesID(zv, id))
        return;
    const TZahlungstatus s = zv.LStatus_Nr();
    // Refuses runs in a status that counts as completed. This also covers Enter and double click
    // from the booking window, which do not pass through the button.
    if (s == zsCanUndo || s == zsMahnungErledigt || s == zsGebucht)
        throw Exception(QStringLiteral("Bereits gebucht???"));
    if (FBuchungsModus) {
        // Posted into the booking window's voucher; the list has done its part.
        Zahlungsverkehr::RunBuchen(id, Beleg.belegartID, Beleg.belegdatum, Beleg.belegnummer, &Beleg.externeUID, Beleg.belegDatei);
        SetModalResult(mrOk);
        return;
    }
    Zahlungsverkehr::RunBuchen(id);
    Fuellen();
    lvData->setFocus();
}

void TfmZahlungsverkehrB::DoElectronicBanking()
{
    const int32_t id = AktuellerLauf();
    TZahlungsverkehr zv;
    if (id == 0 || !OPLiesID(zv, id))
        return;
    mitTaetigkeit([&] {
        // The run is read again after PruefeHFUListe, because the release check below works with
        // its status and is handed the record itself.
        PruefeHFUListe(id);
        OPLiesID(zv, id);
        QString info;
        // The conditions are evaluated from left to right: the release check runs only for payment
        // runs in the two statuses named and with the setting switched on, and the question comes
        // only if the check fails. Answering no throws out of the block, which releases the lock
        // and skips both the bank file and the refill.
        if (TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LZahlungsfreigabeFuerBauleistungDE() && fBrowserMode == zvZahlung
            && (zv.LStatus_Nr() == zsVorschlag || zv.LStatus_Nr() == zsCanUndo) && !ZVLauf::CheckAllZahlungsfreigabe(zv, info)
            && UiServices().MessageDlg(QStringLiteral("Bei mindestens einer Zeile ist die Zahlungsfreigabe abgelaufen oder fehlt!\r\n") + info
                                           + QStringLiteral("\r\n\r\nTrotzdem die Zahlungsdatei erstellen?"),
                                       mtConfirmation, mbYesNo, 0) != mrYes)
            throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
        Banking::ElectronicBanking(id, this);
    });
    Fuellen();
}

void TfmZahlungsverkehrB::DoZuruecksetzen()
{
    const int32_t id = AktuellerLauf();
    if (id == 0)
        return;
    mitTaetigkeit([&] {
        // Run and lines are changed in one transaction, so the run does not become a proposal
        // again while some lines keep their old bank and mandate data.
        RunInTransaction([&] {
            TZahlungsverkehr zv;
            if (id == 0 || !OPLiesID(zv, id))
                return;
            zv.SStatus_Nr(zsVorschlag);
            const std::vector<int32_t> zeilen = zvbZeilen(id);
            const bool einzug = zv.LZV_Zahlart_Nr() == zzSEPAEinzug || zv.LZV_Zahlart_Nr() == zzSEPAEinzug2;
            for (int32_t zid : zeilen) {
                TZahlungsverkehrZeile zeile;
                if (!OPLiesID(zeile, zid))
                    continue;
                // The bank data is brought up to date first, because the direct debit steps below
                // load the bank record through fAdresse_Bank_ID.
                if (zeile.fAdresse_Bank_ID != 0 || zeile.fZeilennummer >= 1000)
                    zeile.ReCreateAdresseBankAktuell();
                if (einzug) {
                    TAdresseBank ab;
                    if (OPLiesID(ab, zeile.fAdresse_Bank_ID)) {
                        if (ab.fSEPA_ErsterEinzug == int32_t(zeile.fID)) {
                            ab.fSEPA_ErsterEinzug = 0;
                            ab.GetPB()->Update();
                        } else if (ab.fSEPA_ErsterEinzug == 0 && zeile.LSEPA_SequenceType().trimmed() == QStringLiteral("FNAL")) {
                            ab.fSEPA_ErsterEinzug = 99999;
                            ab.GetPB()->Update();
                        }
                    }
                    // One-off collections (OOFF) keep their mandate data. For other sequence types
                    // reference, date and creditor identifier are emptied, so the reset line no
                    // longer carries the values of the earlier issue.
                    if (zeile.LSEPA_SequenceType().trimmed() != QStringLiteral("OOFF")) {
                        zeile.SSEPA_Mandatsreferenz(QString());
                        zeile.SSEPA_MandatDatum(TDateTime(NullDateTime));
                        zeile.SSEPA_GlaeubigerIdent(QString());
                    }
                }
                zeile.GetPB()->Update();
            }
            zv.GetPB()->Update();
        });
    });
    Fuellen();
}

void TfmZahlungsverkehrB::DoBuchungenLoeschen()
{
    const int32_t id = AktuellerLauf();
    TZahlungsverkehr probe;
    if (id == 0 || !OPLiesID(probe, id))
        return;
    mitTaetigkeit([&] {
        // One transaction in a fixed order: run and lines become proposals, movements are detached
        // while voucher and open item ids are collected, the vouchers are removed, and the open
        // items are updated last. An exchange of these steps would lose ids or calculate with
        // vouchers that are about to go.
        RunInTransaction([&] {
            TZahlungsverkehr zv;
            if (!OPLiesID(zv, id))
                return;
            zv.SStatus_Nr(zsVorschlag);
            zv.GetPB()->Update();
            std::vector<int32_t> koepfe, posten;
            for (const int32_t zid : zvbZeilen(id)) {
                TZahlungsverkehrZeile zeile;
                if (!OPLiesID(zeile, zid))
                    continue;
                zeile.SStatus_Nr(zsVorschlag);
                zeile.GetPB()->Update();
                for (const int32_t did : ZVLauf::DetailIDs(zid)) {
                    TZahlungsZeileDetail d;
                    if (!OPLiesID(d, did))
                        continue;
                    // A detail can have a payment movement and a discount movement, and both are
                    // treated alike. An id of 0 means there is none.
                    for (const int32_t mid : {int32_t(d.fOP_Bewegung_ID), int32_t(d.fOP_Bew_Skonto_ID)}) {
                        TOPBewegung mv;
                        if (mid == 0 || !OPLiesID(mv, mid))
                            continue;
                        TKontoBewegung kb;
                        // The voucher id must be fetched before the link to the account movement
                        // is set to 0 below. Several details may share one voucher, so an id is
                        // entered once and the voucher is removed once.
                        if (mv.fKontoBew_ID != 0 && OPLiesID(kb, mv.fKontoBew_ID)
                            && std::find(koepfe.begin(), koepfe.end(), int32_t(kb.fJouHead_ID)) == koepfe.end())
                            koepfe.push_back(kb.fJouHead_ID);
                        // The proposal movement leaves the voucher first, so that removing the
                        // voucher does not take it (and the run's detail) along.
                        mv.fKontoBew_ID = 0;
                        mv.SZahlungsstatus_Nr(zsVorschlag);
                        mv.GetPB()->Update();
                        if (std::find(posten.begin(), posten.end(), int32_t(mv.fOPHeader_ID)) == posten.end())
                            posten.push_back(mv.fOPHeader_ID);
                    }
                }
            }
            // The payment's voucher goes with its lines, movements and settlements.
            for (const int32_t kid : koepfe) {
                TJournalHeader kopf;
                if (OPLiesID(kopf, kid))
                    kopf.GetPB()->Remove();
            }
            // Runs after the vouchers are gone, so that the paid state is worked out without them.
            // Each open item is handled once, even if several details belong to it.
            for (const int32_t oid : posten) {
                TOPHeader oh;
                if (OPLiesID(oh, oid)) {
                    oh.UpdateBezahlt(true, false);
                    oh.GetPB()->Update();
                }
            }
        });
    });
    Fuellen();
}

void TfmZahlungsverkehrB::DoJournalsuche()
{
    const int32_t id = AktuellerLauf();
    if (id == 0)
        return;
    // Only the id is passed on; the run itself is neither loaded nor locked for the search.
    if (!ZVJournalsucheZeigen)
        throw Exception(QStringLiteral("Die Journalsuche ist in dieser Version noch nicht verfügbar."));
    ZVJournalsucheZeigen(id);
}

void TfmZahlungsverkehrB::DoPruefen()
{
    const int32_t id = AktuellerLauf();
    TZahlungsverkehr zv;
    if (id == 0 || !OPLiesID(zv, id))
        return;
    // Changes nothing in the runs, but holds the activity so that nobody working under the same
    // lock alters the lines between the sums. For each line the total of its details in domestic
    // currency is compared with the contra entry of the posting.
    mitTaetigkeit([&] {
        QString daten, konten;
        QStringList gesehenDaten, gesehenKonten;
        Currency gesamt;
        for (const int32_t zid : zvbZeilen(id)) {
            TZahlungsverkehrZeile zeile;
            if (!OPLiesID(zeile, zid))
                continue;
            const std::vector<int32_t> details = ZVLauf::DetailIDs(zid);
            Currency summe;
            std::unique_ptr<TKontoBewegung> gegen;
            for (size_t i = 0; i < details.size(); ++i) {
                TZahlungsZeileDetail d;
                TOPBewegung mv;
                if (!OPLiesID(d, details[i]) || !OPLiesID(mv, d.fOP_Bewegung_ID))
                    continue;
                summe += TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragInland();
                TKontoBewegung kb;
                // The contra entry is taken from the first detail, and the sum of all readable
                // details of the line is held against it. If the first detail has no posting,
                // gegen stays empty.
                if (i == 0 && mv.fKontoBew_ID != 0 && OPLiesID(kb, mv.fKontoBew_ID))
                    gegen = kb.CreateGegenKto2();
            }
            gesamt += summe;
            // A line without a posting still counts towards the grand total but has nothing to be
            // compared with.
            if (!gegen)
                continue;
            const TbetragRec* b = gegen->LKonto_Betrag();
            const Currency gebucht = b ? b->LBetragInland() : Currency();
            // The sign of the open item side is applied before comparing: with a sign of -1, a sum
            // of 100.00 matches a booked amount of -100.00. Matching lines pass silently, the
            // others produce a message at once.
            if (summe == Currency(gegen->LOPVorzeichen()) * gebucht)
                continue;
            TKonto* konto = zeile.LKonto();
            UiServices().MessageDlg(FormatCurr(QStringLiteral("#.00"), summe) + u' ' + gegen->IdText() + QStringLiteral(" # ")
                                        + (konto ? konto->IdText() : QString()),
                                    mtInformation, mbOKOnly, 0);
            const QString datum = gegen->LBelegdatum().ToDate().toString(QStringLiteral("d.M.yyyy"));
            // Dates and account numbers of the differing lines are gathered without repeats for
            // the closing message. Three differences on one day list that day once.
            if (!gesehenDaten.contains(datum)) {
                gesehenDaten << datum;
                daten += datum + QStringLiteral(", ");
            }
            TKonto gegenKonto;
            const QString nr = OPLiesID(gegenKonto, gegen->fKonto_ID) ? gegenKonto.LKtonr().trimmed() : QString();
            if (!gesehenKonten.contains(nr)) {
                gesehenKonten << nr;
                konten += nr + QStringLiteral(", ");
            }
        }
        // Appears even when no line differs; the first two rows are then empty and only the grand
        // total is shown.
        UiServices().MessageDlg(daten + QStringLiteral("\r\n") + konten + QStringLiteral("\r\n") + FormatCurr(QStringLiteral("#.00"), gesamt),
                                mtInformation, mbOKOnly, 0);
    });
    Fuellen();
}

namespace Zahlungsverkehr {

void CheckHausbankExistiert()
{
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    // Reading the first record is enough to know whether one exists; a nonzero status means none
    // was found.
    hb.GetPB()->First();
    if (hb.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Es existiert keine Hausbank!"));
}

void ImBuchungsmodusVerbuchen(TZVModus modus, QWidget* unter, int32_t belegartID, TDateTime belegdatum, const QString& belegnummer,
                              QString& externeUID, const QString& belegDatei)
{
    // The cast gives both branches of the conditional the same pointer type. The unique_ptr owns
    // the form, so it is destroyed on leaving, also when posting ends in an exception.
    std::unique_ptr<TfmZahlungsverkehrB> b(modus == zvEinziehung ? static_cast<TfmZahlungsverkehrB*>(TFormBase::CreateForm<TfmEinziehungsvorschlagB>())
                                                                 : TFormBase::CreateForm<TfmZahlungsvorschlagB>());
    // Mode, order and voucher must be set before ShowModal, because the list is filled when shown.
    // Booking mode together with order 1 makes Fuellen leave out runs that are still proposals.
    b->SBuchungsModus(true);
    b->SKeyNr(1);
    b->Beleg = {belegartID, belegdatum, belegnummer, externeUID, belegDatei};
    if (unter)
        b->move(unter->mapToGlobal(QPoint(0, unter->height())));
    b->ShowModal();
    // Copied back whatever way the dialog was closed. If nothing was posted, the caller receives
    // the value it passed in.
    externeUID = b->Beleg.externeUID;
}

TfmZahlungsverkehrB* BrowseOeffnen(TZVModus modus)
{
    QPointer<TfmZahlungsverkehrB>& offen = zvbOffen[zvbIndex(modus)];
    // A window is created only when none of this mode is alive; otherwise the existing one is
    // shown again with its order and selection. It is then activated in the MDI area, if it sits
    // in one, and raised.
    if (!offen) {
        if (modus == zvMahnung)
            offen = TFormBaseDetail::CreateModless<TfmMahnungB>(nullptr, nullptr);
        else if (modus == zvEinziehung)
            offen = TFormBaseDetail::CreateModless<TfmEinziehungsvorschlagB>(nullptr, nullptr);
        else
            offen = TFormBaseDetail::CreateModless<TfmZahlungsvorschlagB>(nullptr, nullptr);
    }
    TfmZahlungsverkehrB* f = offen;
    f->Show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->FrameWidget()))
        if (QMdiArea* mdi = sub->mdiArea())
            mdi->setActiveSubWindow(sub);
    f->FrameWidget()->raise();
    return f;
}

void BrowseAufAlleLaeufe(TZVModus modus, int32_t laufID)
{
    TfmZahlungsverkehrB* b = zvbOffen[zvbIndex(modus)];
    if (!b)
        return;
    // Moves from the proposal orders to "Alle", where status and posted flag no longer affect the
    // position. SKeyNr refills a visible list itself, so Fuellen is called directly only in the
    // other case. The loop then selects the run by its id.
    if (b->KeyNr() == 1 || b->KeyNr() == 2)
        b->SKeyNr(3);
    else
        b->Fuellen();
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        if (b->lvData->topLevelItem(i)->data(0, Qt::UserRole).toInt() == laufID)
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
}

void Installieren()
{
    // The hooks let code elsewhere refresh these lists or offer the settlement without depending
    // on this form. What is registered here has its counterpart in Entfernen, so an addition
    // belongs in both.
    ZVLauf::MahnlistenNeuZeichnenHook() = [] { TfmZahlungsverkehrB::RefreshMahnungSummen(); };
    OPAusgleichZahllaeufeAktualisieren = [] { TfmZahlungsverkehrB::ReCalcAllBrowser(); };
    ZVBuchen::SachkontoOPAusgleichHook() = [](TJournalHeader& kopf) { return OPAusgleichSachkontenAnbieten(kopf); };
    FMainFibuModulBefehle().insert(kBefehlZahlung, [](TfmMainFibu*) { BrowseOeffnen(zvZahlung); });
    FMainFibuModulBefehle().insert(kBefehlEinziehung, [](TfmMainFibu*) { BrowseOeffnen(zvEinziehung); });
    FMainFibuModulBefehle().insert(kBefehlMahnung, [](TfmMainFibu*) { BrowseOeffnen(zvMahnung); });
}

void Entfernen()
{
    // Hooks and menu commands are withdrawn before the windows are deleted, so none of them can
    // reach or reopen a list that is being taken down. Deleting a null pointer does nothing, so
    // modes without an open window need no test.
    ZVLauf::MahnlistenNeuZeichnenHook() = nullptr;
    OPAusgleichZahllaeufeAktualisieren = nullptr;
    ZVBuchen::SachkontoOPAusgleichHook() = nullptr;
    FMainFibuModulBefehle().remove(kBefehlZahlung);
    FMainFibuModulBefehle().remove(kBefehlEinziehung);
    FMainFibuModulBefehle().remove(kBefehlMahnung);
    for (auto& f : zvbOffen)
        delete f.data();
}

} // namespace Zahlungsverkehr
