/*
 * Shows the turnovers held by a TZahlungseingangMgr, lets the user release, reject, split or edit
 * them, and posts the result. FormShow posts a message to the window itself, whose handler runs
 * the open-item search and then the manual settlements. Commands change the turnovers in the
 * manager's list and then call RefreshList, which rebuilds the rows and the totals. Rows hold
 * positions in that list, so they must be rebuilt whenever it changes. hasCanceled keeps the rows
 * from being filled, and overrideCancel skips the question about saving on close.
 */
#include "app/statements/FZahlungseingangBuchen.h"
#include "app/statements/Vorlagen.h"

#include "app/statements/FZEAufteilen.h"
#include "app/statements/FZahlungseingangEditor.h"
#include "app/statements/FZahlungseingangDlg.h"
#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/statements/FZahlungseingangSachkonto.h"
#include "app/statements/ZahlungseingangToJSONBuchung.h"

#include "app/services/FSTDWaitLog.h"
#include "app/services/HBBase.h"
#include "datamodel/forms/FibuMessages.h"

#include "base/controls/CCtrls.h"
#include "base/controls/KopfSortierung.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/SysFormat.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"

#include <algorithm>

#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <vector>

#include <optional>
#include <set>

// A QPointer turns null by itself when the window is destroyed, so users of it must test it first.
QPointer<TfmZahlungseingangBuchen> fmZahlungseingangBuchen;

namespace {

// FormShow posts this number and PrivateMessage answers it; other numbers go to the base class.
constexpr int kStartNachricht = 36332;
// Holds the turnover's index in ResultList, which differs from the row number once the list is
// sorted or filtered.
constexpr int kUmsatzRolle = Qt::UserRole + 1;

QString betragText(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }

// What "Freigeben" and "Nicht buchen" may change.
bool freigebbar(TFibuUmsatzStatus s)
{
    // fusManuellVerbucht is in neither set, so neither command can change such a turnover.
    // fusUserNotOK is in this one, so a rejected turnover can be released again.
    static const std::set<int> r {fusEinOPOK, fusEinOPFastOK, fusMultiOPOK, fusUserNotOK, fusMultiOPOKCheck,
                                  fusMultiOPWarningCheck, fusUserWarning, fusVorlageCheck};
    return r.count(s) != 0;
}
bool ablehnbar(TFibuUmsatzStatus s)
{
    // FusLoeschen is included, so rejecting a turnover also takes back its deletion mark.
    static const std::set<int> r {fusUnknown, fusEinOPOK, fusEinOPFastOK, fusMultiOPOK, fusUserOK, fusZahlungsverkehr,
                                  fusMultiOPOKCheck, FusLoeschen, fusMultiOPWarningCheck, fusUserWarning};
    return r.count(s) != 0;
}

// A turnover posted through the booking entry is in the books: any other status would let the
// posting run book it a second time, so a command that would change it changes nothing at all.
void vonHandGebuchteAblehnen(const std::vector<TFibuUmsatz*>& umsaetze)
{
    // Callers pass the whole selection before they change the first turnover: one posted line
    // among ten makes the command fail for all ten.
    for (const TFibuUmsatz* u : umsaetze)
        if (u->Status == fusManuellVerbucht)
            throw Exception(QStringLiteral("Zeile wurde bereits in der Buchungserfassung verbucht!"));
}

// Gives the text of the purpose column in one of two forms: account and settled items once an
// account is assigned, otherwise the bank's purpose text without the customer data that has a
// column of its own.
QString verwendungszweckText(const TFibuUmsatz& u)
{
    if (u.Konto_ID != 0 && u.Status != fusUnknown) {
        QString t;
        TKonto k;
        // If the account cannot be read, the text simply starts with the items.
        if (OPLiesID(k, u.Konto_ID)) {
            t = k.LKtonr().trimmed();
            // The short name is added for accounts other than G/L accounts.
            if (k.LKontoart_Nr() != kaSachkonto)
                t += u' ' + k.LKurztext().trimmed();
        }
        for (const auto& oph : u.OPHeaderList) {
            t += u' ';
            // An entry without an open item still shows its amount. With one, document type and
            // number are joined without a space: "RE" and "4711" give "RE4711".
            if (oph->OPHeader) {
                if (TBaseBelegart* ba = oph->OPHeader->LBelegart())
                    t += ba->LBezeichnung().trimmed();
                t += oph->OPHeader->LOP_Nummer().trimmed();
            }
            t += u' ' + BetragString(oph->Betrag);
            if (oph->Skonto != Currency())
                t += QStringLiteral(" Sk: ") + BetragString(oph->Skonto);
        }
        return t;
    }
    QString t = u.Verwendungszweck;
    // Cuts the customer data off the front together with one semicolon and one space: with "Huber"
    // as customer data, "Huber; Miete Mai" becomes "Miete Mai".
    if (!u.Kundendaten.isEmpty() && t.startsWith(u.Kundendaten)) {
        t = t.mid(u.Kundendaten.size());
        if (t.startsWith(u';'))
            t = t.mid(1);
        if (t.startsWith(u' '))
            t = t.mid(1);
    }
    if (!u.Adresse.isEmpty())
        t += QStringLiteral(", ") + u.Adresse;
    // The row has a single line, so the line breaks become spaces, those of the address included.
    return t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

} // namespace

int ZahlungseingangStatusBildIndex(TFibuUmsatzStatus s)
{
    // Indexed by the numeric value of the status, so a new or moved status needs its entry here:
    // status 0 gives picture 4, the blue question mark. Values outside the table give 0, the empty
    // picture.
    static const int bild[] = {4, 3, 1, 1, 7, 2, 5, 6, 3, 0, 8, 9, 10, 11, 11, 14, 15};
    return int(s) >= 0 && int(s) < 17 ? bild[int(s)] : 0;
}

QPixmap ZahlungseingangStatusBild(int index)
{
    // Colour and sign of each picture; 0 stays empty.
    struct Bild {
        QColor farbe;
        const char* zeichen;
    };
    // The position in this table is the picture index that ZahlungseingangStatusBildIndex returns,
    // so the order of the entries matters.
    static const Bild bilder[] = {
        {Qt::transparent, ""}, {Qt::darkGreen, "\u2713"}, {QColor(255, 140, 0), "\u2713"}, {Qt::red, "\u2717"},
        {Qt::blue, "?"}, {Qt::darkGreen, "U"}, {Qt::red, "U"}, {Qt::red, "\u20ac"}, {Qt::darkGreen, "\u26a1"},
        {QColor(255, 140, 0), "!"}, {Qt::darkGray, "\u2421"}, {Qt::red, "!"}, {Qt::darkGreen, "\u26a1"},
        {Qt::darkGreen, "\u26a1"}, {QColor(230, 200, 0), "\u2260"}, {Qt::darkGreen, "\u2611"}, {Qt::red, "\u2192"},
    };
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    // Index 0 and indexes outside the table give a fully transparent picture, so callers get a
    // valid pixmap in either case.
    if (index <= 0 || index >= 17)
        return p;
    QPainter g(&p);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(14);
    g.setFont(f);
    g.setPen(bilder[index].farbe);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(bilder[index].zeichen));
    return p;
}

// Builds the window by hand: the button row, the list, the table of totals, then the menu actions
// and their handlers. It ends with summenBerechnen, which creates the manager and fills the labels
// before the window is first shown.
TfmZahlungseingangBuchen::TfmZahlungseingangBuchen(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungseingangBuchen"));
    SetCaption(QStringLiteral("Automatische Bankbuchung"));
    SetBorderStyle(bsSizeable);
    auto* layout = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    oben->addWidget(new QLabel(QStringLiteral("Markierte Zeile(n):"), this));
    nbUserOK = new QPushButton(QStringLiteral("&Freigeben"), this);
    nbUserOK->setObjectName(QStringLiteral("nbUserOK"));
    nbUserNotOK = new QPushButton(QStringLiteral("&Nicht buchen"), this);
    nbUserNotOK->setObjectName(QStringLiteral("nbUserNotOK"));
    cbBuchenNichtAnzeigen = new QCheckBox(QStringLiteral("Freigegebene nicht anzeigen"), this);
    cbBuchenNichtAnzeigen->setObjectName(QStringLiteral("cbBuchenNichtAnzeigen"));
    nbReUpdateUmsatz = new QPushButton(QStringLiteral("erneute Suche"), this);
    nbReUpdateUmsatz->setObjectName(QStringLiteral("nbReUpdateUmsatz"));
    // In a Qt dialog an auto-default button can answer Enter; here Enter must not release or
    // reject turnovers.
    for (QPushButton* b : {nbUserOK, nbUserNotOK})
        b->setAutoDefault(false);
    oben->addWidget(nbUserOK);
    oben->addWidget(nbUserNotOK);
    oben->addStretch();
    oben->addWidget(cbBuchenNichtAnzeigen);
    oben->addWidget(nbReUpdateUmsatz);
    layout->addLayout(oben);

    vtResult = new QTreeWidget(this);
    vtResult->setObjectName(QStringLiteral("vtResult"));
    vtResult->setRootIsDecorated(false);
    vtResult->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtResult->setHeaderLabels({QStringLiteral("Status"), QStringLiteral("Datum"), QStringLiteral("Belegnummer"),
                               QStringLiteral("Verwendungszweck"), QStringLiteral("Kundendaten"), QStringLiteral("Betrag")});
    // Moving a column changes only its place on screen. Clicks, texts and widths go by the logical
    // index, so sorting still hits the right column.
    vtResult->header()->setSectionsMovable(true);
    vtResult->header()->setSectionsClickable(true);
    connect(vtResult->header(), &QHeaderView::sectionClicked, this,
            [this](int spalte) { TApplication::Instance().Guard(this, [this, spalte] { sortieren(spalte); }); });
    const int breiten[] = {40, 75, 50, 380, 87, 100};
    for (int i = 0; i < 6; ++i)
        vtResult->setColumnWidth(i, breiten[i]);
    // Context menu events of a scroll area arrive at its viewport, so the filter has to sit there
    // and not on the tree itself.
    vtResult->viewport()->installEventFilter(this);
    layout->addWidget(vtResult);

    auto* fuss = new QGridLayout;
    const char* spalten[] = {"Alter Saldo", "Gutschrift", "Lastschrift", "Gesamt", "neuer Saldo"};
    const char* zeilen[] = {"Bankauszug:", "Freigabe:", "Differenz:"};
    for (int s = 0; s < 5; ++s)
        fuss->addWidget(new QLabel(QString::fromUtf8(spalten[s]), this), 0, s + 1, Qt::AlignRight);
    for (int z = 0; z < 3; ++z) {
        fuss->addWidget(new QLabel(QString::fromUtf8(zeilen[z]), this), z + 1, 0);
        for (int s = 0; s < 5; ++s) {
            // Row and column of lbSumme are shifted by one in the grid, because the headings take
            // its first row and column.
            lbSumme[z][s] = new QLabel(this);
            lbSumme[z][s]->setObjectName(QStringLiteral("lbSumme%1%2").arg(z).arg(s));
            lbSumme[z][s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fuss->addWidget(lbSumme[z][s], z + 1, s + 1);
        }
    }
    layout->addLayout(fuss);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbBuchen = new QPushButton(QStringLiteral("&Buchen"), this);
    nbBuchen->setObjectName(QStringLiteral("nbBuchen"));
    nbCancel = new QPushButton(QStringLiteral("&Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbBuchen);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);

    pmResult = new QMenu(this);
    const auto aktion = [this](const char* name, const QString& text, const QKeySequence& taste) {
        return FensterMenueAktion(this, pmResult, name, text, taste);
    };
    miVorlagebetrag = aktion("miVorlagebetrag", QStringLiteral("Betrag als neuen Vorlagebetrag übernehmen"), QKeySequence(Qt::CTRL | Qt::Key_B));
    pmResult->addSeparator();
    miFreigeben = aktion("miFreigeben", QStringLiteral("&Freigeben"), QKeySequence(Qt::CTRL | Qt::Key_F));
    miNichtBuchen = aktion("miNichtBuchen", QStringLiteral("&nicht Buchen"), QKeySequence(Qt::CTRL | Qt::Key_N));
    miLoeschen = aktion("miLoeschen", QStringLiteral("Löschen"), QKeySequence(Qt::Key_Delete));
    miUnbearbeitet = aktion("miUnbearbeitet", QStringLiteral("Unbearbeitet"), QKeySequence(Qt::CTRL | Qt::Key_U));
    pmResult->addSeparator();
    miBuchungserfassung = aktion("miBuchungserfassung", QStringLiteral("mit Buchungserfassung verbuchen..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    miDrucken = aktion("miDrucken", QStringLiteral("Drucken"), QKeySequence(Qt::CTRL | Qt::Key_P));
    pmResult->addSeparator();
    miBearbeiten = aktion("miBearbeiten", QStringLiteral("Bearbeiten..."), {});
    // Hidden in the menu, while Enter and a double click on the list run the same handler.
    miBearbeiten->setVisible(false);
    miAufteilen = aktion("miAufteilen", QStringLiteral("Auf&teilen..."), QKeySequence(Qt::ALT | Qt::Key_T));
    pmResult->addSeparator();
    miOK = aktion("miOK", QStringLiteral("&OK"), QKeySequence(Qt::Key_F12));
    miAbbrechen = aktion("miAbbrechen", QStringLiteral("&Abbrechen"), QKeySequence(Qt::Key_Escape));

    // Three signals share this handler. Without exactly one marked row it does nothing, whereas
    // splitting reports that case. Total rows and turnovers posted by hand are refused, and the
    // list is rebuilt only when the editor reports a change.
    const auto bearbeiten = [this] {
        const std::vector<TFibuUmsatz*> m = markierte();
        if (m.size() != 1)
            return;
        if (m.front()->UmsatzType == 1)
            throw Exception(QStringLiteral("Summen können nicht editiert werden!"));
        vonHandGebuchteAblehnen(m);
        if (ZahlungseingangBearbeiten(mgr(), *m.front()))
            RefreshList();
    };
    ConnectGuarded(nbUserOK, &QPushButton::clicked, [this] { freigeben(); });
    ConnectGuarded(miFreigeben, &QAction::triggered, [this] { freigeben(); });
    ConnectGuarded(nbUserNotOK, &QPushButton::clicked, [this] { nichtBuchen(); });
    ConnectGuarded(miNichtBuchen, &QAction::triggered, [this] { nichtBuchen(); });
    ConnectGuarded(miLoeschen, &QAction::triggered, [this] {
        const std::vector<TFibuUmsatz*> m = markierte();
        vonHandGebuchteAblehnen(m);
        // Only the status changes here; the turnover stays in the list and can still be rejected
        // or reset.
        for (TFibuUmsatz* u : m)
            u->Status = FusLoeschen;
        RefreshList();
    });
    ConnectGuarded(miUnbearbeitet, &QAction::triggered, [this] {
        const std::vector<TFibuUmsatz*> m = markierte();
        vonHandGebuchteAblehnen(m);
        for (TFibuUmsatz* u : m) {
            // Status and assignments go together, so the row falls back to the bank's own purpose
            // text.
            u->Status = fusUnknown;
            u->OPHeaderListLeeren();
        }
        RefreshList();
    });
    ConnectGuarded(miBearbeiten, &QAction::triggered, bearbeiten);
    // Enter edits while the list has the focus; elsewhere it keeps its usual meaning.
    auto* enter = new QAction(vtResult);
    enter->setObjectName(QStringLiteral("acBearbeitenEnter"));
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    enter->setShortcutContext(Qt::WidgetShortcut);
    vtResult->addAction(enter);
    ConnectGuarded(enter, &QAction::triggered, bearbeiten);
    ConnectGuarded(vtResult, &QTreeWidget::itemDoubleClicked, bearbeiten);
    ConnectGuarded(miAufteilen, &QAction::triggered, [this] {
        const std::vector<TFibuUmsatz*> m = markierte();
        if (m.size() != 1)
            throw Exception(QStringLiteral("Bitte genau eine Zeile auswählen!"));
        vonHandGebuchteAblehnen(m);
        TFibuUmsatz& u = *m.front();
        // The form has no owner, so the unique_ptr deletes it on each way out, exceptions
        // included.
        std::unique_ptr<TfmZEAufteilen> f(TFormBase::CreateForm<TfmZEAufteilen>());
        if (TFormBase* main = Application().MainForm())
            f->move(main->geometry().center() - f->rect().center());
        if (f->ShowModal() != mrOk)
            return;
        const Currency teil = f->edBetrag->GetAsCurrency();
        // Both resulting amounts are shown before anything changes: 30,00 split off 100,00 asks
        // for 70,00 and 30,00. Any answer but yes leaves the turnover whole.
        if (UiServices().MessageDlg(QStringLiteral("Den Betrag ") + betragText(u.Betrag) + QStringLiteral(" auf ") + betragText(u.Betrag - teil)
                                        + QStringLiteral(" und ") + betragText(teil) + QStringLiteral(" aufteilen?"),
                                    mtConfirmation, mbYesNo, 0)
            == mrYes)
            u.Aufteilen(teil);
        RefreshList();
    });
    ConnectGuarded(miVorlagebetrag, &QAction::triggered, [this] {
        for (TFibuUmsatz* u : markierte())
            VorlagebetragUebernehmen(*u);
        RefreshList();
    });
    ConnectGuarded(miBuchungserfassung, &QAction::triggered, [this] { mitBuchungserfassungVerbuchen(); });
    ConnectGuarded(miDrucken, &QAction::triggered, [this] {
        if (!mgr().Drucken(true))
            throw Exception(QStringLiteral("Keine \"nicht gebuchten Umsätze\" zum Drucken vorhanden!"));
    });
    ConnectGuarded(nbReUpdateUmsatz, &QPushButton::clicked, [this] { neuSuchen(); });
    ConnectGuarded(cbBuchenNichtAnzeigen, &QCheckBox::toggled, [this] { RefreshList(); });
    ConnectGuarded(nbBuchen, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miOK, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    resize(900, 500);
    activeControls->activeAtChange = vtResult;
    summenBerechnen();
}

TfmZahlungseingangBuchen::~TfmZahlungseingangBuchen()
{
    // Cleared only if it points to this window, so the end of one window does not wipe the pointer
    // to another.
    if (fmZahlungseingangBuchen == this)
        fmZahlungseingangBuchen = nullptr;
    vtResult->clear();
}

// Creates the manager on first use, and the window owns it from then on. The const methods cannot
// create it and therefore test fMgr for null.
TZahlungseingangMgr& TfmZahlungseingangBuchen::mgr()
{
    if (!fMgr)
        fMgr = std::make_unique<TZahlungseingangMgr>();
    return *fMgr;
}

void TfmZahlungseingangBuchen::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmChange;
    mgr().QuickMode = true;
    // Shows what the manager holds already, as the search has not run yet.
    RefreshList();
    // The search starts once the window is on screen.
    PostPrivateMessage(this, kStartNachricht);
}

bool TfmZahlungseingangBuchen::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() != kStartNachricht)
        return TFormBaseDetail::PrivateMessage(msg);
    try {
        WaitStart();
        // The destructor ends the wait display on success and on failure alike. On an exception it
        // runs before the catch block, so the error message does not appear under a wait display.
        struct Ende {
            ~Ende() { WaitStop(); }
        } ende;
        mgr().StarteOPSuche();
        neueOPsDerAnweisungen();
    } catch (std::exception& e) {
        TApplication::Instance().HandleException(this, e);
        // Without a finished search there is nothing to work on: the window closes, and this flag
        // keeps it from asking about saving.
        overrideCancel = true;
        TApplication::Instance().Guard(this, [this] { DoCancel(); });
        return true;
    }
    RefreshList();
    // Runs after the wait display has ended, because it asks questions and opens dialogs.
    TApplication::Instance().Guard(this, [this] { manuellerOPAusgleich(); });
    return true;
}

// Counts the assignments that need a settlement, asks once if there are several, then opens one
// settlement after the other.
void TfmZahlungseingangBuchen::manuellerOPAusgleich()
{
    // Assignments on accounts with open items whose lines do not cover them need the open-item
    // settlement of their own; not those of a turnover posted by hand, accepted it would be posted again.
    const auto braucht = [](const TFibuUmsatz& u, const TFibuUmsatzOPH& oph) {
        // OPLiesID fills k, so it has to come before the test of LmitOP. An assignment of 100,00
        // whose lines add up to 80,00 needs a settlement, as does one without lines.
        TKonto k;
        return u.Status != fusManuellVerbucht && oph.Konto_ID != 0 && OPLiesID(k, oph.Konto_ID) && k.LmitOP()
            && (oph.SachkontoOP.empty() || oph.Summe_SachkontoOP() != oph.Betrag);
    };
    int manuell = 0;
    for (const auto& u : mgr().ResultList().items)
        for (const auto& oph : u->OPHeaderList)
            if (braucht(*u, *oph))
                ++manuell;
    if (manuell == 0)
        return;
    // A single settlement opens without a question; any answer but yes skips them all.
    if (manuell > 1
        && UiServices().MessageDlg(QStringLiteral("Es wurden %1 Buchungen gefunden bei denen ein manueller OP-Ausgleich vorzunehmen ist.\r\n"
                                                  "Soll zu allen Buchungen der OP-Ausgleich nacheinader aufgerufen werden?")
                                       .arg(manuell),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        return;
    vtResult->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < mgr().ResultList().Count(); ++i) {
        TFibuUmsatz* u = mgr().ResultList().GetItem(i);
        // Keeps the answer to the turnover's first settlement, which decides about the release
        // below. It stays empty if no settlement was needed, and the status is then left alone.
        std::optional<bool> erstes;
        for (const auto& oph : u->OPHeaderList) {
            if (!braucht(*u, *oph))
                continue;
            // The turnover's row is shown in the middle while its settlement is open.
            RefreshList();
            // RefreshList has just restored the old marking, which would otherwise stay beside the
            // row shown now.
            vtResult->clearSelection();
            // Sorting and filtering move the rows, so the row is found by its stored list index.
            // If the filter hides the turnover, no row is marked and the settlement opens all the
            // same.
            for (int r = 0; r < vtResult->topLevelItemCount(); ++r)
                if (vtResult->topLevelItem(r)->data(0, kUmsatzRolle).toInt() == i) {
                    QTreeWidgetItem* z = vtResult->topLevelItem(r);
                    z->setSelected(true);
                    vtResult->setCurrentItem(z);
                    vtResult->scrollToItem(z, QAbstractItemView::PositionAtCenter);
                    break;
                }
            // Lets the list paint and scroll before the settlement takes over.
            QApplication::processEvents();
            const bool ok = TfmZahlungseingangSachkonto::OPAusgleich(*oph, true);
            if (!erstes)
                erstes = ok;
        }
        if (erstes.value_or(false))
            u->Status = fusUserOK;
    }
    RefreshList();
}

// Goes from the screen row to the turnover by way of the stored index: after sorting, row 0 may
// hold index 7. Gives null for a row out of range, before the manager exists, and for an index the
// list no longer has.
TFibuUmsatz* TfmZahlungseingangBuchen::Umsatz(int zeile) const
{
    if (zeile < 0 || zeile >= vtResult->topLevelItemCount() || !fMgr)
        return nullptr;
    const int i = vtResult->topLevelItem(zeile)->data(0, kUmsatzRolle).toInt();
    return i >= 0 && i < fMgr->ResultList().Count() ? fMgr->ResultList().GetItem(i) : nullptr;
}

// The marked turnovers from top to bottom as displayed. The pointers lead into the manager's list
// and own nothing, so they must not be kept once turnovers are removed from it.
std::vector<TFibuUmsatz*> TfmZahlungseingangBuchen::markierte() const
{
    std::vector<TFibuUmsatz*> m;
    for (int i = 0; i < vtResult->topLevelItemCount(); ++i)
        if (vtResult->topLevelItem(i)->isSelected())
            if (TFibuUmsatz* u = Umsatz(i))
                m.push_back(u);
    return m;
}

QString TfmZahlungseingangBuchen::spaltenText(const TFibuUmsatz& u, int spalte)
{
    // Column 0 falls to the default and has no text, as it shows the status picture.
    switch (spalte) {
    case 1: return u.LIN_Datum.Value() == 0 ? QString() : u.LIN_Datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    case 2: return QString::number(u.Belegnummer) + (u.ExterneUID.isEmpty() ? QString() : u' ' + u.ExterneUID);
    case 3: return verwendungszweckText(u);
    case 4: return u.Kundendaten;
    case 5: return betragText(u.Betrag) + u' ' + u.Waehrung_Bez;
    default: return QString();
    }
}

void TfmZahlungseingangBuchen::sortieren(int spalte)
{
    // Receives the current sort column and direction; RefreshList then orders the rows by these
    // two fields.
    KopfSortierungKlick(vtResult->header(), spalte, fSortSpalte, fAbsteigend);
    RefreshList();
}

// Here zeile is the index in ResultList, not the row on screen.
void TfmZahlungseingangBuchen::zeileFuellen(QTreeWidgetItem* z, int zeile)
{
    const TFibuUmsatz& u = *mgr().ResultList().GetItem(zeile);
    z->setData(0, kUmsatzRolle, zeile);
    // The 17 pictures are painted once; a long list shows them again and again.
    static const auto* const bilder = [] {
        auto* v = new std::vector<QIcon>;
        for (int i = 0; i < 17; ++i)
            v->emplace_back(ZahlungseingangStatusBild(i));
        return v;
    }();
    const int bild = ZahlungseingangStatusBildIndex(u.Status);
    z->setIcon(0, bild >= 0 && bild < 17 ? (*bilder)[size_t(bild)] : QIcon());
    for (int s = 1; s < 6; ++s)
        z->setText(s, spaltenText(u, s));
    z->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    z->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    // Several statuses share a picture, and the tooltip tells them apart.
    z->setToolTip(0, u.StatusAlsText());
    // Type 1 marks a total row, the same test by which editing refuses it.
    if (u.UmsatzType == 1)
        for (int s = 0; s < 6; ++s) {
            QFont f = z->font(s);
            f.setBold(true);
            z->setFont(s, f);
        }
}

void TfmZahlungseingangBuchen::RefreshList()
{
    // The rows are built anew; the user's marked and current turnovers stay marked, so the next
    // command (Ctrl+F after Ctrl+N) still acts on them.
    const std::vector<TFibuUmsatz*> markiert = markierte();
    // The turnovers are remembered by pointer, since clear deletes the row items and the row
    // numbers change.
    QTreeWidgetItem* const aktuell = vtResult->currentItem();
    TFibuUmsatz* const aktuellerUmsatz = aktuell ? Umsatz(vtResult->indexOfTopLevelItem(aktuell)) : nullptr;
    vtResult->setUpdatesEnabled(false);
    vtResult->clear();
    // With hasCanceled set the list stays empty. DoOk relies on this while posting, when stored
    // indexes could go out of date.
    if (!hasCanceled && fMgr) {
        TFibuUmsatzList& liste = fMgr->ResultList();
        const bool filter = cbBuchenNichtAnzeigen->isChecked();
        const int n = filter ? liste.CountNotOK() : liste.Count();
        std::vector<int> reihe;
        // Positions in the filtered list are turned into indexes of the full list, because the
        // rows store only the latter: the first turnover not yet released may have index 3.
        for (int i = 0; i < n; ++i)
            reihe.push_back(filter ? liste.IndexOf(liste.GetItemNotOK(i)) : i);
        if (fSortSpalte >= 0) {
            // Equal keys keep the list order in either direction.
            const int spalte = fSortSpalte;
            // Date, document number and amount are compared as values: as text, "100,00" would
            // come before "20,00". Status goes by its numeric value, the other columns by the
            // first 200 characters of their text.
            const auto vergleich = [&](int a, int b) {
                const TFibuUmsatz& x = *liste.GetItem(a);
                const TFibuUmsatz& y = *liste.GetItem(b);
                switch (spalte) {
                case 0: return int(x.Status) < int(y.Status);
                case 1: return x.LIN_Datum.Value() < y.LIN_Datum.Value();
                case 2: return x.Belegnummer < y.Belegnummer;
                case 5: return x.Betrag < y.Betrag;
                default: return spaltenText(x, spalte).left(200) < spaltenText(y, spalte).left(200);
                }
            };
            // Swapping the arguments turns the order around without touching ties; reversing a
            // sorted list would turn the ties around too.
            if (fAbsteigend)
                std::stable_sort(reihe.begin(), reihe.end(), [&](int a, int b) { return vergleich(b, a); });
            else
                std::stable_sort(reihe.begin(), reihe.end(), vergleich);
        }
        for (int i : reihe)
            zeileFuellen(new QTreeWidgetItem(vtResult), i);
        for (int r = 0; r < vtResult->topLevelItemCount(); ++r) {
            TFibuUmsatz* u = Umsatz(r);
            if (!u)
                continue;
            QTreeWidgetItem* z = vtResult->topLevelItem(r);
            // NoUpdate moves only the current row; the default would select it as well, even if
            // the user had not marked it. A turnover now hidden by the filter loses its marking.
            if (u == aktuellerUmsatz)
                vtResult->setCurrentItem(z, 0, QItemSelectionModel::NoUpdate);
            if (std::find(markiert.begin(), markiert.end(), u) != markiert.end())
                z->setSelected(true);
        }
    }
    vtResult->setUpdatesEnabled(true);
    summenBerechnen();
}

// Fills the table of totals: the statement, what is released for posting, and the difference. As
// it uses mgr(), it works before the first search too.
void TfmZahlungseingangBuchen::summenBerechnen()
{
    TZahlungseingangMgr& m = mgr();
    const Currency vortrag = m.BankSaldoVortrag(), saldo = m.BankSaldo();
    // Debits are shown with a minus sign, and the difference follows suit: 200,00 on the statement
    // and 150,00 released give -50,00. The first row starts from the statement's opening balance,
    // the second from the bank's balance.
    const Currency werte[3][5] = {
        {vortrag, m.SummeSoll(), -m.SummeHaben(), m.Summe(), m.Summe() + vortrag},
        {saldo, m.BuchSummeSoll(), -m.BuchSummeHaben(), m.BuchSumme(), m.BuchSumme() + saldo},
        {Currency(), m.SummeSoll() - m.BuchSummeSoll(), -m.SummeHaben() + m.BuchSummeHaben(), m.Summe() - m.BuchSumme(), Currency()},
    };
    // The difference row has no old or new balance, so these two labels stay blank.
    for (int z = 0; z < 3; ++z)
        for (int s = 0; s < 5; ++s)
            lbSumme[z][s]->setText(z == 2 && (s == 0 || s == 4) ? QString() : betragText(werte[z][s]));
    // The bank's balance in red when it does not continue the statement's opening balance.
    QPalette p = lbSumme[1][0]->palette();
    // The normal colour is set again as well, because the label outlives each refresh and would
    // otherwise stay red.
    p.setColor(QPalette::WindowText, saldo != vortrag ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    lbSumme[1][0]->setPalette(p);
}

void TfmZahlungseingangBuchen::freigeben()
{
    // Turnovers that do not qualify are passed over without a message, among them those without an
    // assignment, which would have nothing to post to.
    for (TFibuUmsatz* u : markierte())
        if (freigebbar(u->Status) && !u->OPHeaderList.empty())
            u->Status = fusUserOK;
    RefreshList();
}

void TfmZahlungseingangBuchen::nichtBuchen()
{
    const std::vector<TFibuUmsatz*> m = markierte();
    vonHandGebuchteAblehnen(m);
    // The assignments stay, so releasing the turnover later needs no new search.
    for (TFibuUmsatz* u : m)
        if (ablehnbar(u->Status))
            u->Status = fusUserNotOK;
    RefreshList();
}

// Opens the booking entry for the marked turnovers in turn and records each success at once. A
// failure ends the loop but is held back until the list and the database reflect what was posted
// before it.
void TfmZahlungseingangBuchen::mitBuchungserfassungVerbuchen()
{
    bool geaendert = false;
    std::exception_ptr fehler;
    try {
        for (TFibuUmsatz* u : markierte()) {
            // The order matters: SofortVerbuchen does the posting, so the status tests before it
            // keep out deleted and already posted turnovers. If it returns false, the turnover
            // stays unchanged.
            if (u->Status == FusLoeschen || u->Status == fusManuellVerbucht || !TZahlungseingangToJSONBuchung::SofortVerbuchen(*u))
                continue;
            u->Status = fusManuellVerbucht;
            geaendert = true;
            // Stored at once, before the next booking entry opens: left open in the database,
            // the next posting run would book the turnover a second time.
            mgr().SaveToDB(*u);
        }
    } catch (...) {
        fehler = std::current_exception();
    }
    RefreshList();
    // Also after a failure: the turnovers posted so far are stored as such.
    if (geaendert)
        mgr().SaveToDB(false);
    if (fehler)
        std::rethrow_exception(fehler);
}

// Saves just the turnovers posted by hand, for the case that all other changes are discarded.
// Those whose stored record already has this status are skipped; a record that cannot be read is
// written.
void TfmZahlungseingangBuchen::vonHandGebuchteSpeichern()
{
    for (auto& u : mgr().ResultList().items) {
        if (u->Status != fusManuellVerbucht)
            continue;
        TZahlungseingang rec;
        if (!OPLiesID(rec, u->DB_ID) || rec.fStatus != int32_t(fusManuellVerbucht))
            mgr().SaveToDB(*u);
    }
}

void TfmZahlungseingangBuchen::neueOPsDerAnweisungen()
{
    // A card acquirer's payout names the items it settles; one not on the books becomes a new
    // item of its number on the line's account, which the bookkeeper sees before posting (the
    // turnover still asks for a look).
    mgr().ErzeugeNichtGefundenePaylifeOP(QString());
}

// Repeats the search on request. Unlike a failure of the first search, one here leaves the window
// open, but with an empty list.
void TfmZahlungseingangBuchen::neuSuchen()
{
    try {
        WaitStart();
        struct Ende {
            ~Ende() { WaitStop(); }
        } ende;
        WaitEnableAbort();
        mgr().StarteOPSuche();
        neueOPsDerAnweisungen();
    } catch (std::exception& e) {
        // The rows still hold old indexes at this point; Umsatz finds them out of range and gives
        // null, so the refresh does not touch the removed turnovers.
        mgr().ResultList().items.clear();
        RefreshList();
        TApplication::Instance().HandleException(this, e);
        return;
    }
    RefreshList();
}

bool TfmZahlungseingangBuchen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vtResult->viewport() && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // A right click on an unmarked row makes it the only marked one. On a marked row the
        // selection stays, so the menu can act on several rows.
        if (QTreeWidgetItem* z = vtResult->itemAt(e->pos()); z && !z->isSelected()) {
            vtResult->clearSelection();
            z->setSelected(true);
            vtResult->setCurrentItem(z);
        }
        bool vorlage = false;
        // The command for the template amount appears as soon as one marked turnover has the
        // status fusVorlageCheck.
        for (TFibuUmsatz* u : markierte())
            vorlage = vorlage || u->Status == fusVorlageCheck;
        miVorlagebetrag->setVisible(vorlage);
        miVorlagebetrag->setEnabled(vorlage);
        pmResult->popup(e->globalPos());
        return true;
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

void TfmZahlungseingangBuchen::Validate()
{
    // The confirmation is asked only if the list has invalid entries; declining it throws and so
    // stops the posting.
    if (mgr().ResultList().CountInvalid() != 0 && !ZahlungseingangBestaetigen())
        throw ESilentRIViolation(QStringLiteral("Abbruch"));
}

// Stores the list, posts it and judges the result by how many turnovers are left. Throwing keeps
// the window open, and DoOk then shows the remainder.
void TfmZahlungseingangBuchen::Save()
{
    TZahlungseingangMgr& m = mgr();
    // Stored before posting, so the user's decisions are kept even if the posting fails.
    m.SaveToDB(false);
    const int n = m.ResultList().Count();
    // What the posting reports on the way is listed while it runs and shown as its protocol.
    FSTDWaitLog::ProzedurMitProtokollAusfuehrenHoeheStufe([&m] { m.StarteBuchen(); }, QStringLiteral("Automatische Bankbuchung"));
    FibuMessages::SendMessageToAll(FibuMessages::WM_BUCHUNGEN_ERSTELLT, qintptr(this), 0);
    const int rest = m.ResultList().Count();
    if (!m.SaldoVortragFalschFehler().isEmpty() && rest == 0)
        VtlMessageBox(m.SaldoVortragFalschFehler(), QStringLiteral("Automatische Bankbuchung"), MB_OK | MB_ICONWARNING);
    // Of 10 turnovers, 10 left means that nothing was posted and brings an error message; with 3
    // left the window just stays open with those.
    if (rest > 0) {
        if (rest == n)
            VtlMessageDlg(QStringLiteral("Es wurden keine Buchungen erstellt!"), mtError, mbOKOnly, 0);
        m.DisableSaldoVortragCheck();
        throw ESilentRIViolation(QStringLiteral("Doch nicht schließen!"));
    }
    // Everything is posted, so closing need not ask about saving.
    overrideCancel = true;
}

void TfmZahlungseingangBuchen::DoOk()
{
    if (CanFocus(nbBuchen))
        SetActiveControl(nbBuchen);
    // The rows go before the posting, which can shorten the list their indexes point into;
    // hasCanceled then keeps a refresh from bringing them back.
    vtResult->clear();
    hasCanceled = true;
    try {
        TFormBaseDetail::DoOk();
    } catch (...) {
        // Has to be reset before RefreshList, which would otherwise leave the list empty.
        hasCanceled = false;
        RefreshList();
        throw;
    }
}

void TfmZahlungseingangBuchen::DoCancel() { TFormBaseDetail::DoCancel(); }

void TfmZahlungseingangBuchen::FormCloseQuery(bool& canClose)
{
    TFormBaseDetail::FormCloseQuery(canClose);
    // A refusal by the base class stands, and after a posting or a failed first search there is no
    // question.
    if (!canClose || overrideCancel)
        return;
    switch (VtlMessageBox(QStringLiteral("Sollen alle Änderungen gespeichert werden?"), QStringLiteral("Frage"),
                          MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: mgr().SaveToDB(false); break;
    // A turnover posted through the booking entry is in the books already: whatever else is
    // discarded, it stays stored as posted, so that no posting run books it again.
    case IDNO: vonHandGebuchteSpeichern(); break;
    // Cancel leaves before overrideCancel is set, so the next attempt to close asks again.
    default: canClose = false; return;
    }
    overrideCancel = true;
}

void TfmZahlungseingangBuchen::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    // Keeps a late refresh from filling the list of a closing window.
    hasCanceled = true;
    overrideCancel = true;
    // Stored turnovers left (templates do not count): the selection opens again.
    TZahlungseingang rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    rec.SetKeyDateiname(false, 0, QString(), TDateTime(), 0);
    rec.GetPB()->Get(9);
    // One read tells whether a stored turnover is left. The template flag is checked on the record
    // found, since the read may land on a template.
    if (rec.GetPB()->status() == 0 && !bool(rec.fIstVorlage))
        Zahlungseingang::AuswahlOeffnen(FLastFilterMode, true);
}
