/*
 * Splits one bank turnover over several account lines, each with its amount, VAT rate, cost codes,
 * booking text and settled open items. The data live in itm, whose OPHeaderList holds line p for
 * grid row p: Refresh copies the lines into the fields, Restore reads the fields back, and the
 * counter antirekurs keeps the writes of Refresh from triggering Restore. A changed account or
 * cost code goes through kontoGeaendert or kostenGeaendert, which compare the field with the
 * stored line before they touch anything. itm must be set before FormShow runs. DoOk settles the
 * field that still has the focus and calls Restore before the base class goes on, and after Save
 * the lines take no more input.
 */
#include "app/statements/FZahlungseingangSachkonto.h"

#include "app/statements/FZESachkontoBuchungstext.h"
#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Name of the dynamic property by which a widget knows its row. It holds the index from 0, while
// rows are otherwise counted from 1: the fields of row 3 carry 2, and position() adds the 1 back.
const char* const kZeileProp = "zeSachkontoZeile";

// The account with that number (none for an empty or unknown one).
bool kontoNachNummer(TKonto& k, const QString& nr)
{
    // A blank number is answered without a read, so k keeps the record it held before. Callers may
    // use k only after true.
    if (nr.trimmed().isEmpty())
        return false;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr.trimmed().toUpper());
    k.GetPB()->Curr();
    // The number read is compared with the one asked for, so a read that ends on another record
    // does not count as a hit. The comparison uses the upper-cased input, so lower case letters
    // typed by the user still match an account stored in upper case.
    return k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nr.trimmed().toUpper();
}

// Loads the ledger account behind k. For customers and suppliers the && stops before sk is read,
// so sk has no meaning after false.
bool sachkontoZu(TKonto& k, TSachkonto& sk)
{
    return k.LKontoart_Nr() == kaSachkonto && OPLiesID(sk, k.fSachkonto_ID);
}

// A cost-accounting code table: the record with that code, its code and description.
template <class R>
int32_t codeID(const QString& text)
{
    const QString code = text.trimmed().toUpper();
    // A blank field gives ID 0, the value that stands for "no code" in the lines.
    if (code.isEmpty())
        return 0;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(code);
    r.GetPB()->Curr();
    // An unknown code gives 0 as well, so a caller cannot tell a mistyped code from an empty
    // field.
    return r.GetPB()->status() == 0 && r.LCode().trimmed().toUpper() == code ? int32_t(r.fID) : 0;
}

// The way back from codeID: code and description for a stored ID. Both outputs stay untouched on
// false, which comes for ID 0 and for a record that cannot be read.
template <class R>
bool codeText(int32_t id, QString& code, QString& bezeichnung)
{
    R r;
    if (id == 0 || !OPLiesID(r, id))
        return false;
    code = r.LCode().trimmed();
    bezeichnung = r.LBezeichnung().trimmed();
    return true;
}

// The code shown for a cost column and the description as its hint.
template <class R>
void codeZeigen(TMkSpeedEdit* feld, int32_t id, const QString& multi)
{
    // A single ID wins over the list of several values. With ID 0 and a multi text of two lines
    // the field shows "*" and the hint lists both values; with neither the field is empty. Restore
    // and kostenGeaendert recognise that "*", so the character must be the same in all three
    // places.
    QString code, bez;
    if (codeText<R>(id, code, bez)) {
        feld->setText(code);
        feld->setToolTip(bez);
    } else if (!multi.isEmpty()) {
        feld->setText(QStringLiteral("*"));
        feld->setToolTip(multi);
    } else {
        feld->clear();
        // The hint is reset along with the text, as it would otherwise go on describing the code
        // shown before.
        feld->setToolTip(QString());
    }
}

// Writes only a differing value or into a blank field. Refresh runs after each keystroke in an
// amount, and rewriting the text then would disturb the typing: if the field reads 12,5 and the
// line holds 12.50, both are the same amount and the text stays as typed.
void setzeBetrag(TNumericEdit* e, Currency c)
{
    if (e->GetAsCurrency() != c || e->text().trimmed().isEmpty())
        e->SetAsCurrency(c);
}

// The code of a record picked in one of the cost-accounting lists.
QString codeVon(TRecord& r)
{
    // The browse lists hand back a plain TRecord, so the concrete table is found by trying the
    // casts one after the other. A record of another table gives an empty string, which the caller
    // writes into the field.
    if (auto* x = dynamic_cast<TBaseKostenstelle*>(&r))
        return x->LCode().trimmed();
    if (auto* x = dynamic_cast<TBaseProfitcenter*>(&r))
        return x->LCode().trimmed();
    if (auto* x = dynamic_cast<TBaseKostentraeger*>(&r))
        return x->LCode().trimmed();
    if (auto* x = dynamic_cast<TBaseKostenart*>(&r))
        return x->LCode().trimmed();
    if (auto* x = dynamic_cast<TBaseKoreZusatzfeld1*>(&r))
        return x->LCode().trimmed();
    if (auto* x = dynamic_cast<TBaseKoreZusatzfeld2*>(&r))
        return x->LCode().trimmed();
    return QString();
}

QString summenText(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }

} // namespace

// Lets loops and position() address the fields of a row by column number. The row number, the Fix
// box and the two buttons have no column number here, so focus and field handling pass them by. A
// number outside the range gives nullptr.
QWidget* TfmZahlungseingangSachkonto::TZeile::Spalte(int s) const
{
    switch (s) {
    case spKonto: return edSachkonto;
    case spBetrag: return edBetrag;
    case spMwst: return edMwst;
    case spProfit: return edProfit;
    case spKst: return edKst;
    case spUmlKst: return edUmlKst;
    case spZ1: return edZ1;
    case spZ2: return edZ2;
    case spKtr: return edKtr;
    case spKoart: return edKoart;
    default: return nullptr;
    }
}

// Creates widgets and connections only and reads nothing from itm; the values arrive with
// FormShow. Captions take grid row 0, so that row p of the dialog is also row p of the grid.
TfmZahlungseingangSachkonto::TfmZahlungseingangSachkonto(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungseingangSachkonto"));
    SetCaption(QStringLiteral("Automatische Bankbuchung - Sachkontobuchung bzw. Splitt"));
    // The user sizes it to the rows needed; place and size are kept.
    SetBorderStyle(bsSizeable);
    auto* layout = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    // Kept because versteckteBreite needs the spacing of this layout when the information panel
    // goes away.
    fOben = oben;
    layout->addLayout(oben, 1);
    sbZeilen = new QScrollArea(this);
    sbZeilen->setObjectName(QStringLiteral("sbZeilen"));
    sbZeilen->setWidgetResizable(true);
    pnZeilen = new QWidget;
    pnZeilen->setObjectName(QStringLiteral("pnZeilen"));
    fRaster = new QGridLayout(pnZeilen);
    fRaster->setVerticalSpacing(4);
    fRaster->setHorizontalSpacing(2);
    // The captions must stay in the same order as the array spalten in ZeilenHinzufuegen, and
    // versteckteBreite addresses captions 9, 10 and 11 by their position. The two empty ones stand
    // above the Text and OP buttons.
    const char* const koepfe[] = {"Nr", "Konto", "Betrag", "Fix", "Mwst %", "", "", "Profitcenter", "Kst", "Umlage Kst", "Zusatzfeld 1",
                                  "Zusatzfeld 2", "Ktr", "Koart"};
    for (int s = 0; s < 14; ++s) {
        auto* l = new QLabel(QString::fromUtf8(koepfe[s]), pnZeilen);
        l->setObjectName(QStringLiteral("lbKopf%1").arg(s));
        fRaster->addWidget(l, 0, s);
        if (s == 3)
            lbFix = l;
    }
    sbZeilen->setWidget(pnZeilen);
    oben->addWidget(sbZeilen, 1);

    pnInfo = new QWidget(this);
    pnInfo->setObjectName(QStringLiteral("pnInfo"));
    auto* info = new QFormLayout(pnInfo);
    // The panel's fields take no focus, so a click on them leaves the cursor in its row and does
    // not count as leaving the field.
    const auto anzeige = [this](const char* name) {
        auto* e = new QLineEdit(pnInfo);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    const auto memo = [this](const char* name) {
        auto* e = new QPlainTextEdit(pnInfo);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumHeight(90);
        return e;
    };
    edInfoKundendaten = anzeige("edInfoKundendaten");
    info->addRow(QStringLiteral("Kundendaten:"), edInfoKundendaten);
    edInfoBetrag = anzeige("edInfoBetrag");
    info->addRow(QStringLiteral("Zahlbetrag:"), edInfoBetrag);
    edInfoAdresse = memo("edInfoAdresse");
    info->addRow(edInfoAdresse);
    edInfoVerwendungszweck = memo("edInfoVerwendungszweck");
    info->addRow(edInfoVerwendungszweck);
    // The fixed width makes pnInfo->width() usable in the width sums at the end of the constructor
    // and in versteckteBreite.
    pnInfo->setFixedWidth(260);
    oben->addWidget(pnInfo);

    auto* summen = new QHBoxLayout;
    const auto summe = [&](const char* caption, const char* name) {
        summen->addWidget(new QLabel(QString::fromUtf8(caption), this));
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(80);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        summen->addWidget(l);
        return l;
    };
    lbSumme = summe("Summe:", "lbSumme");
    lbGesamt = summe("Gesamt:", "lbGesamt");
    lbRest = summe("Rest:", "lbRest");
    lbAnzahl = summe("Anzahl Zeilen:", "lbAnzahl");
    summen->addStretch();
    layout->addLayout(summen);

    auto* unten = new QHBoxLayout;
    cbEinzelnBuchen = new QCheckBox(QStringLiteral("Zeilen einzeln buchen (nicht als Splitt)"), this);
    cbEinzelnBuchen->setObjectName(QStringLiteral("cbEinzelnBuchen"));
    unten->addWidget(cbEinzelnBuchen);
    nbZusaetzlicheZeilen = new QPushButton(QStringLiteral("zusätzliche Zeilen"), this);
    nbZusaetzlicheZeilen->setObjectName(QStringLiteral("nbZusaetzlicheZeilen"));
    nbZusaetzlicheZeilen->setFocusPolicy(Qt::NoFocus);
    unten->addWidget(nbZusaetzlicheZeilen);
    btnShowBeleg = new QPushButton(QStringLiteral("Beleg"), this);
    btnShowBeleg->setObjectName(QStringLiteral("btnShowBeleg"));
    btnShowBeleg->setFocusPolicy(Qt::NoFocus);
    lblBArcode = new QLabel(this);
    lblBArcode->setObjectName(QStringLiteral("lblBArcode"));
    unten->addWidget(btnShowBeleg);
    unten->addWidget(lblBArcode);
    unten->addStretch();
    // No mnemonic: Alt+O is the rows' "&OP".
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOk"));
    // Enter does not reach this default button from within a row: FormShortCut claims the key
    // there to move on to the next field.
    nbOK->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    unten->addWidget(nbOK);
    unten->addWidget(nbCancel);
    layout->addLayout(unten);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });

    const auto aktion = [this](const char* name, const QString& text, const QKeySequence& taste) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    miOP = aktion("miOP", QStringLiteral("&OP"), QKeySequence(Qt::ALT | Qt::Key_O));
    miText = aktion("miText", QStringLiteral("&Text"), QKeySequence(Qt::ALT | Qt::Key_T));
    QAction* miOK = aktion("miOK", QStringLiteral("&OK"), QKeySequence(Qt::Key_F12));
    QAction* miCancel = aktion("miCancel", QStringLiteral("&Abbrechen"), QKeySequence(Qt::Key_Escape));
    ConnectGuarded(miOK, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miCancel, &QAction::triggered, [this] { DoCancel(); });
    // The commands of the row's buttons act from its account or amount field.
    const auto knopfBefehl = [this](bool op) {
        int p = 0, s = 0;
        if (!position(QApplication::focusWidget(), p, s) || (s != spKonto && s != spBetrag))
            return;
        QPushButton* b = op ? Zeile(p).nbOP : Zeile(p).nbTXT;
        // The shortcut obeys the state of the button. Refresh hides nbOP for accounts that have
        // neither open items nor donation data, and Alt+O then does nothing.
        if (b->isEnabled() && b->isVisible()) {
            if (op)
                opKnopf(p, QApplication::keyboardModifiers() & Qt::ShiftModifier);
            else
                textKnopf(p);
        }
    };
    ConnectGuarded(miOP, &QAction::triggered, [knopfBefehl] { knopfBefehl(true); });
    ConnectGuarded(miText, &QAction::triggered, [knopfBefehl] { knopfBefehl(false); });
    struct TBefehl {
        const char* name;
        const char* text;
        QKeySequence taste;
        std::function<void(int)> tun;
    };
    const TBefehl befehle[] = {
        {"miOPListeKunden", "Liste OP-Kunden...", QKeySequence(Qt::SHIFT | Qt::Key_F6), [this](int p) { opListe(p, 0); }},
        {"miOPListeLieferanten", "Liste OP-Lieferanten...", QKeySequence(Qt::SHIFT | Qt::Key_F7), [this](int p) { opListe(p, 1); }},
        {"miOPListe", "Liste OP...", QKeySequence(Qt::Key_PageDown),
         [this](int p) {
             // The sign of the amount picks the list, and a row without an amount borrows that of
             // the whole turnover. Above zero the customers' items open (0), otherwise the
             // suppliers' (1): an empty row in a turnover of -50.00 leads to the suppliers.
             const Currency b = Zeile(p).edBetrag->GetAsCurrency() != Currency() ? Zeile(p).edBetrag->GetAsCurrency() : itm->Betrag;
             opListe(p, b > Currency() ? 0 : 1);
         }},
        {"miListeBuchungen", "Liste Buchungen...", QKeySequence(Qt::Key_PageUp), [this](int p) { listeBuchungen(p); }},
        {"miKunden", "Kunden...", QKeySequence(Qt::Key_F6), [this](int p) { kaLocked = 0; kontoWaehlen(p); }},
        {"miLieferanten", "Lieferanten...", QKeySequence(Qt::Key_F7), [this](int p) { kaLocked = 1; kontoWaehlen(p); }},
        {"miSachkonten", "Sachkonten...", QKeySequence(Qt::Key_F8), [this](int p) { kaLocked = 2; kontoWaehlen(p); }},
    };
    for (const TBefehl& b : befehle) {
        QAction* a = aktion(b.name, QString::fromUtf8(b.text), b.taste);
        // The key is parked in a property and the shortcut itself left empty until
        // kontoBefehleSchalten puts it back for an account field. Outside those fields F6 to F8
        // and the page keys thus stay free for other uses.
        a->setProperty("zeSachkontoTaste", b.taste);
        a->setShortcut(QKeySequence());
        a->setEnabled(false);
        a->setVisible(false);
        // The function is copied into the closure, because the array befehle ends with the
        // constructor while the action lives on.
        ConnectGuarded(a, &QAction::triggered, [this, tun = b.tun] {
            int p = 0, s = 0;
            if (!position(QApplication::focusWidget(), p, s) || s != spKonto)
                return;
            // 255 means that no kind of account is fixed. F6, F7 and F8 set kaLocked to 0, 1 or 2
            // for a single search, and the destructor resets it even if the search throws;
            // otherwise later searches would stay limited to that kind.
            struct TZurueck {
                int& w;
                ~TZurueck() { w = 255; }
            } zurueck {kaLocked};
            tun(p);
        });
        kontoBefehle.push_back(a);
    }
    // Refresh sets this box too, with antirekurs raised. Without the check that would start a
    // Restore in the middle of filling the fields.
    ConnectGuarded(cbEinzelnBuchen, &QCheckBox::toggled, [this] {
        if (antirekurs == 0)
            Restore();
    });
    ConnectGuarded(nbZusaetzlicheZeilen, &QPushButton::clicked, [this] {
        const int vorher = CurrAnzZeilen();
        ZeilenHinzufuegen(10);
        // Begins behind the last existing line, so that stored lines are not read back and only
        // the new rows get theirs: with 14 lines and 24 rows it starts at 15. Once kMaxZeilen is
        // reached no row is added and nothing needs restoring.
        if (CurrAnzZeilen() > vorher)
            Restore(int(itm->OPHeaderList.size()) + 1);
        Refresh();
    });
    ConnectGuarded(btnShowBeleg, &QPushButton::clicked, [this] { belegAnzeigen(); });

    lblBArcode->clear();
    ZeilenHinzufuegen(1);
    // Fourteen rows in all to begin with. Refresh adds more when the turnover brings more lines.
    ZeilenHinzufuegen(13);
    // As designed: every column and the information panel side by side; showing narrows it.
    const QMargins rand = layout->contentsMargins();
    // Frame and vertical scroll bar take their width from the scroll area, so they are added to
    // the width of the rows; otherwise the last column would not fit in.
    const int zeilenRahmen = 2 * sbZeilen->frameWidth() + sbZeilen->verticalScrollBar()->sizeHint().width();
    resize(rand.left() + pnZeilen->sizeHint().width() + zeilenRahmen + oben->spacing() + pnInfo->width() + rand.right(), 560);
}

TfmZahlungseingangSachkonto::~TfmZahlungseingangSachkonto()
{
    // The base class no longer sees this dialog's wish to keep its place.
    StorePosSize();
}

// Appends up to n rows and stops at kMaxZeilen: with 95 rows, a limit of 100 and n = 10 only five
// would come. Rows are only added at the end, so the row number captured by the handlers of a row
// stays right.
void TfmZahlungseingangSachkonto::ZeilenHinzufuegen(int n)
{
    const int neu = std::min(CurrAnzZeilen() + n, kMaxZeilen);
    if (neu == CurrAnzZeilen())
        return;
    // The row box is laid out and its scroll range set once for all new rows, not row by row.
    fRaster->setEnabled(false);
    pnZeilen->setUpdatesEnabled(false);
    const auto tabelle = [](TMkSpeedEdit* feld, TFormClass liste) {
        feld->onGetBrowseClass = [liste](QObject*, TFormClass& cls) { cls = liste; };
        // The list is given key number 0 and an empty key, not the code typed into the field.
        feld->onGetKey = [](QObject*, int8_t& keyNo, TKeyBuffer& key) {
            keyNo = 0;
            key = TKeyBuffer {};
        };
        // Leaving the field is handled by the dialog, which resolves the typed code itself.
        feld->OnExit = TNotifyEvent(feld, feld, [](QObject*) { });
    };
    for (int p = CurrAnzZeilen() + 1; p <= neu; ++p) {
        // The record holds plain pointers and may be copied freely; the widgets themselves belong
        // to their parent pnZeilen.
        TZeile z;
        const QString nr = QString::number(p);
        // Name, row property and event filter belong together, since eventFilter finds the row
        // through the property. ersteZeile replaces the usual pattern in row 1 only: lbNr is
        // followed by lbNr2, and edUmlKst_1 by edUmlKst2.
        const auto name = [&](QWidget* w, const char* stamm, const char* ersteZeile = nullptr) {
            w->setObjectName(p == 1 && ersteZeile ? QString::fromLatin1(ersteZeile) : QString::fromLatin1(stamm) + nr);
            w->setProperty(kZeileProp, p - 1);
            w->installEventFilter(this);
        };
        z.lbNr = new QLabel(nr, pnZeilen);
        z.lbNr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        name(z.lbNr, "lbNr", "lbNr");
        z.edSachkonto = new TCustomSpeedEdit(pnZeilen);
        name(z.edSachkonto, "edSachkonto");
        z.edSachkonto->setFixedWidth(100);
        z.edBetrag = new TNumericEdit(pnZeilen);
        name(z.edBetrag, "edBetrag");
        z.edBetrag->SetDecimalLen(2);
        z.edBetrag->SetNumericOptions(NumOpt(noSigned) | NumOpt(noShowZero) | NumOpt(noPunctuated));
        z.edBetrag->setFixedWidth(100);
        z.cbFix = new QCheckBox(pnZeilen);
        name(z.cbFix, "cbFix");
        z.cbFix->setToolTip(QStringLiteral("FIX Betrag"));
        z.cbFix->setFocusPolicy(Qt::NoFocus);
        z.edMwst = new TNumericEdit(pnZeilen);
        name(z.edMwst, "edMwst");
        z.edMwst->SetDecimalLen(2);
        z.edMwst->SetNumericOptions(NumOpt(noShowZero));
        z.edMwst->setMaximumWidth(60);
        // Plain captions: the row buttons are reached through the commands "&OP" and "&Text".
        z.nbTXT = new QPushButton(QStringLiteral("Text"), pnZeilen);
        name(z.nbTXT, "nbTXT");
        z.nbOP = new QPushButton(QStringLiteral("OP"), pnZeilen);
        name(z.nbOP, "nbOP");
        // The row buttons take no focus, so a click does not by itself make the current field
        // handle being left; opKnopf and textKnopf bring that about themselves. Without
        // auto-default none of them can take the place of nbOK as the default button.
        for (QPushButton* b : {z.nbTXT, z.nbOP}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            b->setMaximumWidth(40);
        }
        const auto kosten = [&](const char* stamm, const char* ersteZeile, TFormClass liste) {
            auto* e = new TMkSpeedEdit(pnZeilen);
            name(e, stamm, ersteZeile);
            e->setFixedWidth(80);
            tabelle(e, liste);
            return e;
        };
        z.edProfit = kosten("edProfit", nullptr, TFormClass::Of<TfmProfitcenterB>());
        z.edKst = kosten("edKst", nullptr, TFormClass::Of<TfmKostenstelleB>());
        z.edUmlKst = kosten("edUmlKst", "edUmlKst_1", TFormClass::Of<TfmKostenstelleB>());
        z.edZ1 = kosten("edZ1", "edZ1_1", TFormClass::Of<TfmKoreZusatzfeld1B>());
        z.edZ2 = kosten("edZ2", "edZ2_1", TFormClass::Of<TfmKoreZusatzfeld2B>());
        z.edKtr = kosten("edKtr", nullptr, TFormClass::Of<TfmKostentraegerB>());
        z.edKoart = kosten("edKoart", nullptr, TFormClass::Of<TfmKostenartB>());
        const QWidget* const spalten[] = {z.lbNr, z.edSachkonto, z.edBetrag, z.cbFix, z.edMwst, z.nbTXT, z.nbOP, z.edProfit, z.edKst,
                                          z.edUmlKst, z.edZ1, z.edZ2, z.edKtr, z.edKoart};
        for (int s = 0; s < 14; ++s)
            fRaster->addWidget(const_cast<QWidget*>(spalten[s]), p, s);
        // A row without an account accepts only account and amount. Refresh enables the other
        // columns according to the account chosen.
        for (int s = spMwst; s < spAnzahl; ++s)
            z.Spalte(s)->setEnabled(false);
        z.cbFix->setVisible(VorlageModus && !VorlageBetragMussStimmen);
        // In an open dialog the new row shows now, so that the layout counts it at once.
        if (isVisible())
            for (const QWidget* w : spalten)
                if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    const_cast<QWidget*>(w)->show();
        const int zeile = p;
        z.edSachkonto->onSelect = TNotifyEvent(z.edSachkonto, z.edSachkonto, [this, zeile](QObject*) { kontoWaehlen(zeile); });
        for (int s = spProfit; s < spAnzahl; ++s) {
            auto* e = static_cast<TMkSpeedEdit*>(z.Spalte(s));
            e->onSelect = TNotifyEvent(e, e, [this, e, zeile, s](QObject*) {
                // A cancelled list leaves the field as it was. A picked code takes the same way as
                // a typed one, through kostenGeaendert.
                if (!e->SelectRecord(srSelectCombo) || !e->SelectedRecord())
                    return;
                e->setText(codeVon(*e->SelectedRecord()));
                kostenGeaendert(zeile, s, true);
            });
        }
        // Amount, VAT rate and Fix go into the lines with each change, so the sums at the bottom
        // follow the typing. The check stops the handler while Refresh or opListe set these fields
        // themselves.
        const auto geaendert = [this] {
            if (antirekurs > 0)
                return;
            Restore();
            Refresh();
        };
        ConnectGuarded(z.edBetrag, &QLineEdit::textChanged, geaendert);
        ConnectGuarded(z.edMwst, &QLineEdit::textChanged, geaendert);
        ConnectGuarded(z.cbFix, &QCheckBox::toggled, geaendert);
        ConnectGuarded(z.nbOP, &QPushButton::clicked,
                       [this, zeile] { opKnopf(zeile, QApplication::keyboardModifiers() & Qt::ShiftModifier); });
        ConnectGuarded(z.nbTXT, &QPushButton::clicked, [this, zeile] { textKnopf(zeile); });
        fZeilen.push_back(z);
    }
    // Columns the client does not use stay hidden in the new rows too.
    for (int s : {spUmlKst, spZ1, spZ2})
        if (!fSpaltenAktiv[s] && isVisible())
            for (const TZeile& z : fZeilen)
                z.Spalte(s)->setVisible(false);
    fRaster->setEnabled(true);
    fRaster->activate();
    pnZeilen->setUpdatesEnabled(true);
    // Brings the scroll range up to the rows now there.
    sbZeilen->setWidgetResizable(true);
}

// Line p, counted from 1 like the rows, or nullptr if itm is not set or the row has no line yet.
// The list keeps ownership, so a pointer has to be fetched again after anything that may change
// the list.
TFibuUmsatzOPH* TfmZahlungseingangSachkonto::linie(int p) const
{
    if (!itm || p < 1 || p > int(itm->OPHeaderList.size()))
        return nullptr;
    return itm->OPHeaderList[size_t(p - 1)].get();
}

// Answers true only for the fields known to Spalte(). Labels, Fix boxes and buttons carry the row
// property too but end with false, and p and s may have changed by then, so they count only after
// true.
bool TfmZahlungseingangSachkonto::position(QObject* w, int& p, int& s) const
{
    if (!w)
        return false;
    const QVariant v = w->property(kZeileProp);
    if (!v.isValid())
        return false;
    p = v.toInt() + 1;
    if (p < 1 || p > CurrAnzZeilen())
        return false;
    for (s = 0; s < spAnzahl; ++s)
        if (Zeile(p).Spalte(s) == w)
            return true;
    return false;
}

void TfmZahlungseingangSachkonto::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmChange;
    {
        // The loaded settings are borrowed if there are any; otherwise a record is created that
        // lives just for this block. div must therefore not be used beyond it.
        std::unique_ptr<TMandantDivEinstRec> eigene;
        TMandantDivEinstRec* div = MandantDivEinstellung;
        if (!div) {
            eigene = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
            div = eigene.get();
        }
        for (int s = 0; s < spAnzahl; ++s)
            fSpaltenAktiv[s] = true;
        // Without a settings record the three optional columns count as unused.
        fSpaltenAktiv[spUmlKst] = div && div->LKoreDirektUmbuchenAktiv();
        fSpaltenAktiv[spZ1] = div && div->LKoreZusatzfeld1Aktiv();
        fSpaltenAktiv[spZ2] = div && div->LKoreZusatzfeld2Aktiv();
    }
    // The order matters: the fields must show the stored lines before Restore reads them back, or
    // the empty rows would overwrite them. Restore also appends a line for rows that have none.
    Refresh();
    Restore();
    // Narrower by what is hidden, at most 1050 (scaled), staying centred where the caller put
    // it; a place and size the user left it in win.
    const int breiteVorher = width();
    // With a width of 1400 and 300 hidden, 1100 remain and are cut to 1050 at normal scaling. The
    // window then moves right by (1400 - 1050) / 2 = 175, which keeps its centre in place.
    const int breite = std::min(breiteVorher - versteckteBreite(), ScaleDimension(1050));
    if (breite != breiteVorher) {
        const QPoint ort = pos();
        resize(breite, height());
        move(ort.x() + (breiteVorher - breite) / 2, ort.y());
    }
    if (RememberPosSize())
        RestorePosSize();
    btnShowBeleg->setVisible(false);
    lblBArcode->clear();
    // The label carries the document's ID as its text, and belegAnzeigen takes it from there.
    if (!itm->ExterneUID.isEmpty()) {
        btnShowBeleg->setVisible(true);
        lblBArcode->setText(itm->ExterneUID);
    }
    // With the account already known and the amount still missing, entry starts at the amount.
    // inFormShow keeps eventFilter from filling in the open remainder on this first focus, which
    // the user did not cause.
    const TFibuUmsatzOPH* erste = linie(1);
    if (erste && erste->Konto_ID != 0 && erste->Betrag == Currency()) {
        inFormShow = true;
        Zeile(1).edBetrag->setFocus(Qt::OtherFocusReason);
        inFormShow = false;
    } else {
        Zeile(1).edSachkonto->setFocus(Qt::OtherFocusReason);
    }
}

// Hides the unused columns and, if there is nothing to show in it, the panel, and returns the
// width this frees. The gain is the difference between two size hints of the row box, so the
// hiding has to happen between the two readings. ZeilenHinzufuegen leaves the columns alone until
// the dialog is visible, so that they are still there for the first reading.
int TfmZahlungseingangSachkonto::versteckteBreite()
{
    const int zeilenVorher = pnZeilen->sizeHint().width();
    for (const auto& [s, kopf] : {std::pair {spUmlKst, 9}, std::pair {spZ1, 10}, std::pair {spZ2, 11}}) {
        if (fSpaltenAktiv[s])
            continue;
        if (QLayoutItem* k = fRaster->itemAtPosition(0, kopf))
            k->widget()->setVisible(false);
        for (const TZeile& z : fZeilen)
            z.Spalte(s)->setVisible(false);
    }
    // Makes the layout work out its size hint anew for the second reading.
    fRaster->invalidate();
    int breite = zeilenVorher - pnZeilen->sizeHint().width();
    const bool info = !(SelectMode_Verwendungszweck.isEmpty() && SelectMode_Adresse.isEmpty());
    // isHidden() asks about the panel itself and does not depend on the window being on screen. A
    // panel hidden earlier frees no further width.
    if (!info && !pnInfo->isHidden())
        breite += pnInfo->width() + fOben->spacing();
    pnInfo->setVisible(info);
    return breite;
}

// Writes into the fields only, never into the lines. A call that comes while another is running
// returns at once.
void TfmZahlungseingangSachkonto::Refresh()
{
    if (antirekurs > 0 || !itm)
        return;
    // Done before any field is filled, so that each line has its row: 20 lines with 14 rows add
    // six.
    if (int(itm->OPHeaderList.size()) > CurrAnzZeilen())
        ZeilenHinzufuegen(int(itm->OPHeaderList.size()) - CurrAnzZeilen());
    ++antirekurs;
    // The destructor lowers the counter on every way out, also when reading a record throws. If it
    // stayed raised, later input would no longer reach the lines.
    struct TEnde {
        int& a;
        ~TEnde() { --a; }
    } ende {antirekurs};
    const bool mitFix = VorlageModus && !VorlageBetragMussStimmen;
    lbFix->setVisible(mitFix);
    for (int p = 1; p <= CurrAnzZeilen(); ++p) {
        const TZeile& z = Zeile(p);
        z.nbOP->setVisible(false);
        z.nbOP->setText(QStringLiteral("OP"));
        TFibuUmsatzOPH* l = linie(p);
        TKonto k;
        // A line without a readable account shows an empty, mostly disabled row. Its amount is not
        // lost: it is set further down for both cases.
        if (!l || l->Konto_ID == 0 || !OPLiesID(k, l->Konto_ID)) {
            z.edSachkonto->clear();
            z.edSachkonto->setToolTip(QString());
            setzeBetrag(z.edMwst, Currency());
            for (int s = spMwst; s < spAnzahl; ++s) {
                if (s != spMwst)
                    static_cast<TMkSpeedEdit*>(z.Spalte(s))->clear();
                z.Spalte(s)->setEnabled(false);
            }
            z.cbFix->setVisible(mitFix);
            z.cbFix->setChecked(l && l->FixBetrag);
            QFont f = z.nbTXT->font();
            // Bold marks a row that has a booking text of its own.
            f.setBold(l && !l->Buchungstext.isEmpty());
            z.nbTXT->setFont(f);
        } else {
            TSachkonto sk;
            const bool sach = sachkontoZu(k, sk);
            if (k.LmitOP()) {
                z.nbOP->setVisible(true);
                z.nbOP->setText(QStringLiteral("OP"));
                // The button stays red until the chosen open items add up to exactly the amount of
                // the line. With 100.00, items of 60.00 and 40.00 fit, while 60.00 alone or no
                // item at all does not. The colour is more than decoration: FormShortCut searches
                // the style sheet for "red" to decide whether Enter must ask for the items.
                const bool passt = !l->SachkontoOP.empty() && l->Summe_SachkontoOP() == l->Betrag;
                z.nbOP->setStyleSheet(passt ? QString() : QStringLiteral("color: red;"));
            } else if (sach && sk.fIstSpendenkonto) {
                // A donation account without open items uses the same button under another
                // caption. The text "Sp" also keeps it out of the check in FormShortCut, which
                // looks for "OP".
                z.nbOP->setVisible(true);
                z.nbOP->setText(QStringLiteral("Sp"));
                z.nbOP->setStyleSheet(QString());
            }
            z.edSachkonto->setText(k.LKtonr().trimmed());
            z.edSachkonto->setToolTip(k.LKurztext().trimmed());
            z.cbFix->setVisible(mitFix);
            z.cbFix->setChecked(l->FixBetrag);
            setzeBetrag(z.edMwst, l->Mwst_Prozent);
            const int kore = sach ? int(sk.LKostenrechnung_Nr()) : 0;
            z.edMwst->setEnabled(sach && int(sk.LMwst_Art_Nr()) != 0);
            // 1, 2 and 3 open the cost columns, but the two cost centre columns need 1 or 3. With
            // 2, Profitcenter, Ktr, Koart and the extra fields are open while Kst and Umlage Kst
            // stay closed. An account that is not a ledger account counts as 0 and opens none.
            const bool alle = kore == 1 || kore == 2 || kore == 3;
            const bool kst = kore == 1 || kore == 3;
            z.edProfit->setEnabled(alle);
            z.edKst->setEnabled(kst);
            z.edUmlKst->setEnabled(kst);
            for (TMkSpeedEdit* e : {z.edZ1, z.edZ2, z.edKtr, z.edKoart})
                e->setEnabled(alle);
            codeZeigen<TBaseProfitcenter>(z.edProfit, l->Profitcenter_ID, l->MultiProfitcenter);
            codeZeigen<TBaseKostenstelle>(z.edKst, l->Kostenstelle_ID, l->MultiKostenstelle);
            codeZeigen<TBaseKostentraeger>(z.edKtr, l->Kostentraeger_ID, l->MultiKostentraeger);
            codeZeigen<TBaseKostenart>(z.edKoart, l->Kostenart_ID, l->MultiKostenart);
            codeZeigen<TBaseKostenstelle>(z.edUmlKst, l->UmlageNachKst_ID, QString());
            codeZeigen<TBaseKoreZusatzfeld1>(z.edZ1, l->Zusatzfeld1_ID, QString());
            codeZeigen<TBaseKoreZusatzfeld2>(z.edZ2, l->Zusatzfeld2_ID, QString());
            QFont f = z.nbTXT->font();
            f.setBold(!l->Buchungstext.isEmpty());
            z.nbTXT->setFont(f);
        }
        setzeBetrag(z.edBetrag, l ? l->Betrag : Currency());
        // Values set by the program must not look like typing, so the modified mark of the text
        // fields is taken back.
        for (int s = 0; s < spAnzahl; ++s)
            if (auto* e = qobject_cast<QLineEdit*>(z.Spalte(s)))
                e->setModified(false);
    }
    const Currency summe = itm->SachkontoSumme();
    int anzahl = 0;
    // Only lines with an account are counted. Restore creates lines for empty rows too, so the
    // size of the list would be too high.
    for (const auto& l : itm->OPHeaderList)
        if (l->Konto_ID != 0)
            ++anzahl;
    lbSumme->setText(summenText(summe));
    lbGesamt->setText(summenText(itm->Betrag));
    lbRest->setText(summenText(itm->Betrag - summe));
    lbAnzahl->setText(QString::number(anzahl));
    cbEinzelnBuchen->setChecked(itm->SplitEinzelnBuchen);
    edInfoKundendaten->setText(SelectMode_Kundendaten);
    edInfoBetrag->setText(summenText(SelectMode_Betrag));
    edInfoAdresse->setPlainText(SelectMode_Adresse);
    edInfoVerwendungszweck->setPlainText(SelectMode_Verwendungszweck);
}

// Counterpart of Refresh: reads the rows from ersteZeile on into the lines. Lines behind the last
// row are not touched.
void TfmZahlungseingangSachkonto::Restore(int ersteZeile)
{
    // After Save the lines are final: leaving a field while the dialog closes changes nothing.
    if (!itm || fGespeichert)
        return;
    for (int i = ersteZeile; i <= CurrAnzZeilen(); ++i) {
        // Fills the list up to row i, so that linie(i) cannot be null below.
        while (int(itm->OPHeaderList.size()) < i)
            itm->NeueZeile();
        TFibuUmsatzOPH& l = *linie(i);
        const TZeile& z = Zeile(i);
        l.Betrag = z.edBetrag->GetAsCurrency();
        // The dialog has no field for Skonto, so an earlier value is dropped.
        l.Skonto = Currency();
        TKonto k;
        // The typed number is looked up again each time. A text that is no account number gives 0,
        // so the row counts as empty until kontoGeaendert has resolved it.
        l.Konto_ID = kontoNachNummer(k, z.edSachkonto->text()) ? int32_t(k.fID) : 0;
        l.FixBetrag = z.cbFix->isChecked();
        l.Mwst_Prozent = z.edMwst->GetAsCurrency();
        // A "*" stands for the several values of the account's cost split: they stay as they are.
        const auto kosten = [](TMkSpeedEdit* e, int32_t& id, auto aufloesen) {
            if (e->text().trimmed() == QStringLiteral("*"))
                return;
            id = aufloesen(e->text());
        };
        kosten(z.edProfit, l.Profitcenter_ID, codeID<TBaseProfitcenter>);
        kosten(z.edKst, l.Kostenstelle_ID, codeID<TBaseKostenstelle>);
        kosten(z.edKtr, l.Kostentraeger_ID, codeID<TBaseKostentraeger>);
        kosten(z.edKoart, l.Kostenart_ID, codeID<TBaseKostenart>);
        // These three have no list of several values and never show a "*" from codeZeigen, so
        // their text is resolved directly.
        l.Zusatzfeld1_ID = codeID<TBaseKoreZusatzfeld1>(z.edZ1->text());
        l.Zusatzfeld2_ID = codeID<TBaseKoreZusatzfeld2>(z.edZ2->text());
        l.UmlageNachKst_ID = codeID<TBaseKostenstelle>(z.edUmlKst->text());
    }
    itm->SplitEinzelnBuchen = cbEinzelnBuchen->isChecked();
}

// Proposes the VAT rate stored with the ledger account. Each early return leaves Mwst_Prozent
// alone, and kontoGeaendert has set it to 0 just before, so no proposal means a rate of 0.
void TfmZahlungseingangSachkonto::mwstVorschlag(TFibuUmsatzOPH& z, int32_t sachkontoID)
{
    TSachkonto sk;
    if (!OPLiesID(sk, sachkontoID) || sk.fMwst_Prozent_ID == 0)
        return;
    TBaseMwstProzent satz;
    if (!OPLiesID(satz, sk.fMwst_Prozent_ID))
        return;
    if (sk.fNichtVstAbzugsberch)
        return;
    // The mark for "not taxable" is looked up by the end date of the current booking year. Without
    // a current year, or without data for it, the tax office does not stand in the way of the
    // proposal.
    if (sk.fHausfinanzamt_ID != 0 && AktBuchungsJahr) {
        THausfinanzamt fa;
        if (OPLiesID(fa, sk.fHausfinanzamt_ID))
            if (TBaseHausfinanzamtBJ* bj = fa.BJDaten(AktBuchungsJahr->LBis_Datum()); bj && bj->fNichtSteuerbar)
                return;
    }
    // The bank's side can rule out the rate as well, either through its own ledger account or
    // through the document type set for it.
    TBaseHausbank hb;
    if (itm->Hausbank_ID != 0 && OPLiesID(hb, itm->Hausbank_ID)) {
        TSachkonto bankSk;
        if (hb.fSachkonto_ID != 0 && OPLiesID(bankSk, hb.fSachkonto_ID) && bankSk.fGgktoNichtSteuerbar)
            return;
        TBaseBelegart ba;
        if (hb.fZE_Belegart_ID != 0 && OPLiesID(ba, hb.fZE_Belegart_ID) && ba.fNichtSteuerbar)
            return;
    }
    z.Mwst_Prozent = Currency(satz.fProzentsatz);
}

void TfmZahlungseingangSachkonto::kostenAusSachkonto(TFibuUmsatzOPH& z, int32_t sachkontoID)
{
    // Each dimension of the cost split: one value goes into the field, several into the list.
    struct TWerte {
        std::vector<int32_t> ids;
        // Zeros and repeated values are left out, so records with the cost centres 10, 0 and 10
        // come down to the single value 10 and fill the field directly.
        void add(int32_t id)
        {
            if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    } pc, kst, ktr, koart, z1, z2;
    TBaseSachkontoKst v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeySachkonto(sachkontoID, 0);
    // Reading starts at the first key of this account and would run on into the next one, so the
    // loop also ends when a record belongs to a different account.
    for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && int32_t(v.fSachkonto_ID) == sachkontoID; v.GetPB()->Next()) {
        pc.add(v.fProfitcenter_ID);
        kst.add(v.fKostenstelle_ID);
        ktr.add(v.fKostentraeger_ID);
        koart.add(v.fKostenart_ID);
        z1.add(v.fZusatzfeld1_ID);
        z2.add(v.fZusatzfeld2_ID);
    }
    const auto setzen = [](const TWerte& w, int32_t& id, QString& multi, auto text) {
        // Anything but exactly one value leaves the ID at 0, and the list tells the cases apart.
        // The values 10 and 20 give ID 0 and two lines of text, which the field shows as "*"; no
        // value gives ID 0 and an empty text, and the field stays blank.
        id = 0;
        multi.clear();
        if (w.ids.size() == 1) {
            id = w.ids.front();
            return;
        }
        QStringList zeilen;
        for (int32_t i : w.ids) {
            QString code, bez;
            if (text(i, code, bez))
                zeilen << code + u' ' + bez;
        }
        multi = zeilen.join(QStringLiteral("\r\n"));
    };
    setzen(pc, z.Profitcenter_ID, z.MultiProfitcenter, codeText<TBaseProfitcenter>);
    setzen(kst, z.Kostenstelle_ID, z.MultiKostenstelle, codeText<TBaseKostenstelle>);
    setzen(ktr, z.Kostentraeger_ID, z.MultiKostentraeger, codeText<TBaseKostentraeger>);
    setzen(koart, z.Kostenart_ID, z.MultiKostenart, codeText<TBaseKostenart>);
    // The extra fields cannot hold a list, so with several different values they start empty.
    z.Zusatzfeld1_ID = z1.ids.size() == 1 ? z1.ids.front() : 0;
    z.Zusatzfeld2_ID = z2.ids.size() == 1 ? z2.ids.front() : 0;
}

// Takes the typed text as a search word. A hit replaces it by the account number; otherwise the
// account search opens. k is valid only after true.
bool TfmZahlungseingangSachkonto::kontoNachSuchwort(int p, TKonto& k)
{
    TCustomSpeedEdit* feld = Zeile(p).edSachkonto;
    const QString text = feld->text().trimmed().toUpper();
    if (text.isEmpty())
        return false;
    TKontosuche e;
    int8_t kn = 0;
    TKeyBuffer key {};
    // With a kind fixed by F6, F7 or F8 the word is looked up within that kind, otherwise among
    // all accounts.
    if (kaLocked != 255)
        TBaseKontosuche::MakeKeyNach_Kontoart(kn, key, int8_t(kaLocked), text, 0, QString(), 0);
    else
        TBaseKontosuche::MakeKeyAlle(kn, key, text, 0, QString(), 0);
    if (ReadSelectRecord(&e, kn, ShortenSelectKey(e.GetTable(), kn, key)) == 0 && OPLiesID(k, e.fKonto_ID)) {
        feld->setText(k.LKtonr().trimmed());
        return true;
    }
    // Several accounts (or none) with that search word: the account search decides. The field
    // loses the focus to it, which must not start a second search.
    if (fSuchwortSuche)
        return false;
    // kontoWaehlen returns nothing, so a changed text is the sign that an account was picked.
    const QString vorher = feld->text();
    {
        fSuchwortSuche = true;
        struct Ende {
            bool& f;
            ~Ende() { f = false; }
        } ende {fSuchwortSuche};
        // A pick already runs kontoGeaendert from inside this call and stores the account. The
        // outer kontoGeaendert then finds the same ID in the line and stops, so the defaults are
        // not applied twice.
        kontoWaehlen(p);
    }
    if (feld->text() != vorher && kontoNachNummer(k, feld->text()))
        return true;
    // Nothing picked: the word goes, so that leaving the field does not search again.
    feld->clear();
    return false;
}

// Runs on leaving the field, on Tab, Enter and OK and after a pick, so one entry may pass through
// here several times. ausListe says that the text is an account number from a search and must not
// be tried as a search word.
void TfmZahlungseingangSachkonto::kontoGeaendert(int p, bool ausListe)
{
    const TZeile& z = Zeile(p);
    TKonto k;
    bool gefunden = kontoNachNummer(k, z.edSachkonto->text());
    // Not a number: the text is the search word of an account.
    if (!gefunden && !ausListe) {
        gefunden = kontoNachSuchwort(p, k);
    }
    const int32_t neu = gefunden ? int32_t(k.fID) : 0;
    // Read only after the search above, which may have stored the account and created the line
    // itself.
    const TFibuUmsatzOPH* alt = linie(p);
    // An unchanged account ends here. Without this, merely passing through the field would replace
    // the user's cost codes and VAT rate by the defaults of the account.
    if (neu == (alt ? alt->Konto_ID : 0))
        return;
    Restore();
    TFibuUmsatzOPH& l = *linie(p);
    // Cleared after Restore, not before: the fields still show the codes of the old account, and
    // Restore has just read them into the line again.
    l.MultiProfitcenter.clear();
    l.MultiKostenstelle.clear();
    l.MultiKostentraeger.clear();
    l.MultiKostenart.clear();
    l.Profitcenter_ID = l.Kostenstelle_ID = l.Kostentraeger_ID = l.Kostenart_ID = 0;
    l.Mwst_Prozent = Currency();
    TSachkonto sk;
    const bool sach = neu != 0 && sachkontoZu(k, sk);
    if (sach) {
        kostenAusSachkonto(l, sk.fID);
        mwstVorschlag(l, sk.fID);
    } else {
        l.Zusatzfeld1_ID = l.Zusatzfeld2_ID = l.UmlageNachKst_ID = 0;
    }
    // Refresh first shows the defaults of the new account and enables its columns, then Restore
    // reads the fields back. The other way round, the old field contents would overwrite the
    // defaults. Fields with "*" come through this because Restore skips them.
    Refresh();
    Restore();
    // A donation account asks for its data at once. Templates are left out, as opKnopf refuses
    // them with an exception.
    if (!VorlageModus && sach && sk.fIstSpendenkonto)
        opKnopf(p, false);
}

void TfmZahlungseingangSachkonto::kostenGeaendert(int p, int s, bool ausListe)
{
    const TZeile& z = Zeile(p);
    auto* e = static_cast<TMkSpeedEdit*>(z.Spalte(s));
    const TFibuUmsatzOPH* l = linie(p);
    if (!l)
        return;
    // An untouched "*" means that the split stays as it is. The extra fields have no split, so
    // there the character is looked up like any other text, and after a pick from the list the
    // field holds a real code anyway.
    if (!ausListe && e->text().trimmed() == QStringLiteral("*") && s != spZ1 && s != spZ2)
        return;
    int32_t neu = 0, alt = 0;
    switch (s) {
    case spProfit: neu = codeID<TBaseProfitcenter>(e->text()); alt = l->Profitcenter_ID; break;
    case spKst: neu = codeID<TBaseKostenstelle>(e->text()); alt = l->Kostenstelle_ID; break;
    case spUmlKst: neu = codeID<TBaseKostenstelle>(e->text()); alt = l->UmlageNachKst_ID; break;
    case spZ1: neu = codeID<TBaseKoreZusatzfeld1>(e->text()); alt = l->Zusatzfeld1_ID; break;
    case spZ2: neu = codeID<TBaseKoreZusatzfeld2>(e->text()); alt = l->Zusatzfeld2_ID; break;
    case spKtr: neu = codeID<TBaseKostentraeger>(e->text()); alt = l->Kostentraeger_ID; break;
    case spKoart: neu = codeID<TBaseKostenart>(e->text()); alt = l->Kostenart_ID; break;
    default: return;
    }
    if (neu == alt)
        return;
    Restore();
    // The chosen value replaces the several values of the split.
    TFibuUmsatzOPH& w = *linie(p);
    if (s == spProfit)
        w.MultiProfitcenter.clear();
    else if (s == spKst)
        w.MultiKostenstelle.clear();
    else if (s == spKtr)
        w.MultiKostentraeger.clear();
    else if (s == spKoart)
        w.MultiKostenart.clear();
    Refresh();
}

// Opens the account search at the field with the typed text as its starting point. A cancelled
// search leaves field and line as they were; a pick is passed on to kontoGeaendert.
void TfmZahlungseingangSachkonto::kontoWaehlen(int p)
{
    TCustomSpeedEdit* feld = Zeile(p).edSachkonto;
    // The search wants the place of the field in screen coordinates, hence the mapping.
    const QRect bei(feld->mapToGlobal(QPoint(0, 0)), feld->size());
    const QString text = feld->text().trimmed().toUpper();
    std::unique_ptr<TBaseKontosuche> gewaehlt;
    if (kaLocked != 255) {
        gewaehlt = TKontoselector::Wortsuche(kaLocked, text, bei);
    } else {
        const auto& such = TKontoselector::SuchBrowse();
        if (such.klasse.IsNull()) {
            Zahlungseingang::NichtVerfuegbarAbbrechen(QStringLiteral("Die Kontosuche"));
            return;
        }
        std::unique_ptr<TFormBaseBrowse> b(TFormBaseBrowse::CreateAsSelect(such.klasse, nullptr, bsSelect));
        auto* cb = dynamic_cast<TFormCustomBrowse*>(b.get());
        if (!cb)
            return;
        int8_t kn = 0;
        TKeyBuffer key {};
        TBaseKontosuche::MakeKeyAlle(kn, key, text, 0, QString(), 0);
        cb->SetKeyNo(kn);
        cb->SetKeyBuffer(key);
        if (such.init)
            such.init(cb, -1, [](TBaseKonto* k) { return k != nullptr; });
        if (cb->ShowModalByKeySelect(bei) != mrOk)
            return;
        std::unique_ptr<TRecord> r = cb->CreateSelectedRec();
        // The cast is tested before ownership moves. A record of another type stays with r and is
        // deleted there, and the selection counts as cancelled.
        if (auto* s = dynamic_cast<TBaseKontosuche*>(r.get())) {
            r.release();
            gewaehlt.reset(s);
        }
    }
    if (!gewaehlt)
        return;
    feld->setText(gewaehlt->LKtonr().trimmed());
    kontoGeaendert(p, true);
}

// Takes account, amount and settlement of the row from one picked open item. art is 0 for
// customers and 1 for suppliers. Account, amount and settlement must follow in this order, as each
// step builds on the line left by the one before.
void TfmZahlungseingangSachkonto::opListe(int p, int art)
{
    TCustomSpeedEdit* feld = Zeile(p).edSachkonto;
    std::unique_ptr<TFormBaseBrowse> browser(
        TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmOPHeaderEditorBuchenB>(), nullptr, bsSelect));
    auto* b = static_cast<TfmOPHeaderEditorBuchenB*>(browser.get());
    const QString text = feld->text().trimmed();
    b->SuchOPNummer = text;
    b->fuerKontoArt = art;
    TOPHeader probe;
    // This record only serves to build the key at which the list opens, from the typed text.
    probe.SetKeyOP_Journal_offen_nach_Nummer(TKontoart(art), false, text, TDateTime(), 0);
    b->SetKeyNo(int8_t(kOPHeaderEditorBuchenNummerIndex));
    b->SetKeyBuffer(ShortenSelectKey(TOPHeader::StaticClass()->GetTable(), int8_t(kOPHeaderEditorBuchenNummerIndex),
                                     probe.GetPB()->keyBuffer()));
    if (b->ShowModalByKeySelect(QRect(feld->mapToGlobal(QPoint(0, 0)), feld->size())) != mrOk)
        return;
    const auto rec = b->CreateSelectedRec();
    auto* oph = dynamic_cast<TOPHeader*>(rec.get());
    TKonto k;
    if (!oph || !OPLiesID(k, oph->fKonto_ID))
        return;
    feld->setText(k.LKtonr().trimmed());
    kontoGeaendert(p, false);
    const TbetragRec* offen = oph->LSummeOffen();
    const Currency o = offen ? offen->LBetragPrimaer() : Currency();
    // With the counter raised, setting the amount does not start the field's own Restore and
    // Refresh; both follow once below.
    ++antirekurs;
    // An open supplier item is money going out, so its sign is turned: 80.00 open puts -80.00 into
    // the row, and the settlement below turns it back to 80.00. A customer item keeps its sign in
    // both places.
    Zeile(p).edBetrag->SetAsCurrency(art == 0 ? o : -o);
    --antirekurs;
    Restore();
    TFibuUmsatzOPH& l = *linie(p);
    // Earlier settlements are dropped, so the line ends up with exactly the item just picked. This
    // matters when the account stayed the same and kontoGeaendert changed nothing.
    l.SachkontoOP.clear();
    auto e = std::make_unique<TFibuUmsatzOPH>(itm, &l);
    e->SOPHeader(oph);
    e->Betrag = art == 0 ? l.Betrag : -l.Betrag;
    l.SachkontoOP.push_back(std::move(e));
    Refresh();
}

// Asks for the donation data or the open items of the line, depending on its account. A row
// without a line or a readable account does nothing.
void TfmZahlungseingangSachkonto::opKnopf(int p, bool shift)
{
    TFibuUmsatzOPH* l = linie(p);
    TKonto k;
    if (!l || !OPLiesID(k, l->Konto_ID))
        return;
    TSachkonto sk;
    const bool spende = sachkontoZu(k, sk) && sk.fIstSpendenkonto && !k.LmitOP();
    // The message names what the account would have asked for. An account with open items counts
    // as such even if it is marked for donations, which matches the caption Refresh gives the
    // button.
    if (VorlageModus)
        throw EValidationViolation(spende ? QStringLiteral("Für Vorlagen können keine Daten für Spenden erfasst werden!")
                                          : QStringLiteral("Für Vorlagen können keine OP ausgewählt werden!"));
    // Through Cancel and back, so that the field's leaving is handled first.
    QWidget* vorher = QApplication::focusWidget();
    nbCancel->setFocus(Qt::OtherFocusReason);
    if (vorher)
        vorher->setFocus(Qt::OtherFocusReason);
    // Entering the amount field also fills in the open remainder if it is still empty, through
    // eventFilter, so the line has its amount before open items are set against it.
    if (Zeile(p).edBetrag->isEnabled() && Zeile(p).edBetrag->isVisible())
        Zeile(p).edBetrag->setFocus(Qt::OtherFocusReason);
    // Fetched again, because the focus changes above ran the handlers of the fields and may have
    // changed the lines.
    l = linie(p);
    if (!l)
        return;
    if (SpendeAbfragen(*l))
        return;
    // Shift reverses the setting for this one call: if future items are normally left out, true
    // becomes false. Without a manager they count as left out.
    const bool keineZukuenftigen = mgr ? mgr->KeineZukuenftigenOP : true;
    if (OPAusgleich(*l, shift ? !keineZukuenftigen : keineZukuenftigen))
        Refresh();
}

QString TfmZahlungseingangSachkonto::infoVerwendungszweck() const { return SelectMode_Verwendungszweck; }

void TfmZahlungseingangSachkonto::textKnopf(int p)
{
    QWidget* vorher = QApplication::focusWidget();
    // The Text button takes no focus itself, so only this round trip makes a pending account or
    // cost entry take effect before the line is used.
    nbCancel->setFocus(Qt::OtherFocusReason);
    if (vorher)
        vorher->setFocus(Qt::OtherFocusReason);
    Restore();
    TFibuUmsatzOPH* l = linie(p);
    if (!l)
        return;
    std::unique_ptr<TfmZESachkontoBuchungstext> f(TFormBase::CreateForm<TfmZESachkontoBuchungstext>());
    // A text already entered gets no proposal. For a turnover its own purpose text is proposed. A
    // template tries in turn the purpose text shown in the panel, the booking text of the template
    // and one derived from its purpose text.
    if (l->Buchungstext.isEmpty()) {
        if (!VorlageModus)
            f->Vorschlag = itm->Verwendungszweck;
        else if (!infoVerwendungszweck().isEmpty())
            f->Vorschlag = infoVerwendungszweck();
        else if (!itm->Buchungstext.isEmpty())
            f->Vorschlag = itm->Buchungstext;
        else
            f->Vorschlag = VorlageTextVorschlag(itm->Verwendungszweck);
    }
    f->edBuchungstext->setPlainText(l->Buchungstext);
    f->Ktonr = Zeile(p).edSachkonto->text().trimmed();
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    if (f->ShowModal() != mrOk)
        return;
    // The line is looked up anew after the modal dialog instead of relying on the earlier pointer.
    linie(p)->Buchungstext = f->edBuchungstext->toPlainText();
    Refresh();
}

// Takes over a booking text picked from the account's postings. Restore comes first so that the
// row has a line to put the text into; if nothing was picked, the row stays as it was.
void TfmZahlungseingangSachkonto::listeBuchungen(int p)
{
    QString text;
    if (!KontoblattBrowser(Zeile(p).edSachkonto, text))
        return;
    Restore();
    if (TFibuUmsatzOPH* l = linie(p)) {
        l->Buchungstext = text;
        Refresh();
    }
}

void TfmZahlungseingangSachkonto::belegAnzeigen()
{
    const QString id = lblBArcode->text().trimmed();
    if (id.isEmpty()) {
        UiServices().MessageDlg(QStringLiteral("Es wurde kein Beleg ausgewählt."), mtInformation, mbOKOnly, 0);
        return;
    }
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // True only if the VOZera service is off and the user lacks the mark for the document archive.
    // A missing user counts as lacking it.
    const bool zweites = glbVOZeraMgr().Aktiv() ? false : !(benutzer && bool(benutzer->fBelegarchiv));
    try {
        const QVariant gezeigt = glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {id, zweites});
        // Only an explicit false brings the message. An invalid result counts as no answer and
        // stays silent.
        if (!glbVOZeraMgr().Aktiv() && gezeigt.isValid() && !gezeigt.toBool())
            UiServices().MessageDlg(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."), mtError, mbOKOnly, 0);
    } catch (...) {
        // The archive's viewer is not left on a document it could not show.
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {QStringLiteral("-")});
        throw;
    }
}

// Follows the focus of the account fields. When it moves from one account field to another, Qt
// reports the leaving before the entering, so the commands end up switched on.
void TfmZahlungseingangSachkonto::kontoBefehleSchalten(bool an)
{
    for (QAction* a : kontoBefehle) {
        a->setEnabled(an);
        a->setVisible(an);
        a->setShortcut(an ? a->property("zeSachkontoTaste").value<QKeySequence>() : QKeySequence());
    }
}

// Rows count from 1, so 0 can stand for "no row has the focus".
int TfmZahlungseingangSachkonto::zeileMitFokus() const
{
    int p = 0, s = 0;
    return position(QApplication::focusWidget(), p, s) ? p : 0;
}

// Decides whether the focus may stop at a field. While Enter moves it, cost fields that already
// have a text are passed over; account, amount and VAT rate are exempt from that rule.
bool TfmZahlungseingangSachkonto::kandidat(int p, int s) const
{
    QWidget* w = Zeile(p).Spalte(s);
    if (!w || !w->isEnabled())
        return false;
    // Refresh enables these fields by the account alone, even where the column is hidden. Without
    // this check the focus could go to a field nobody sees.
    if ((s == spUmlKst || s == spZ1 || s == spZ2) && !fSpaltenAktiv[s])
        return false;
    if (s >= spProfit && NurLeereAnspringen && !static_cast<QLineEdit*>(w)->text().trimmed().isEmpty())
        return false;
    return true;
}

// Forward, the way leads through the rest of the row, then to the account of the next row, and
// from the last row to OK. Back from the account of row 3 it leads to the last usable field of row
// 2. Back from the account of row 1 there is nothing, and the callers take nullptr as the sign to
// leave the choice to the base class.
QWidget* TfmZahlungseingangSachkonto::naechstes(int p, int s, bool vor) const
{
    if (vor) {
        for (int i = s + 1; i < spAnzahl; ++i)
            if (kandidat(p, i))
                return Zeile(p).Spalte(i);
        if (p < CurrAnzZeilen())
            return Zeile(p + 1).edSachkonto;
        return nbOK;
    }
    for (int i = s - 1; i >= 0; --i)
        if (kandidat(p, i))
            return Zeile(p).Spalte(i);
    if (s == spKonto && p > 1)
        for (int i = spAnzahl - 1; i >= 0; --i)
            if (kandidat(p - 1, i))
                return Zeile(p - 1).Spalte(i);
    return nullptr;
}

QWidget* TfmZahlungseingangSachkonto::FindNextControl(QWidget* current, bool forward, bool checkTabStop, bool checkParent)
{
    int p = 0, s = 0;
    if (position(current, p, s))
        if (QWidget* w = naechstes(p, s, forward))
            return w;
    return TFormBaseDetail::FindNextControl(current, forward, checkTabStop, checkParent);
}

bool TfmZahlungseingangSachkonto::focusNextPrevChild(bool next)
{
    int p = 0, s = 0;
    QWidget* current = QApplication::focusWidget();
    if (position(current, p, s)) {
        // The field's own leaving first: a new account enables the columns it needs.
        TApplication::Instance().Guard(this, [&] {
            if (s == spKonto)
                kontoGeaendert(p, false);
        });
        if (QWidget* w = naechstes(p, s, next)) {
            // Moving the focus makes eventFilter run kontoGeaendert a second time. It finds the
            // account already stored and returns.
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            sbZeilen->ensureWidgetVisible(w);
            return true;
        }
    }
    return TFormBaseDetail::focusNextPrevChild(next);
}

bool TfmZahlungseingangSachkonto::FormShortCut(QKeyEvent* key)
{
    // Enter on the number pad carries the keypad modifier, which is masked out so that both keys
    // act alike. With Shift, Ctrl or Alt the key is left to the base class.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                       && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    int p = 0, s = 0;
    if (enter && position(QApplication::focusWidget(), p, s)) {
        if (s == spBetrag) {
            // "OP2": a line whose open items do not cover it asks for them first.
            const TZeile& z = Zeile(p);
            if (z.nbOP->isVisible() && z.nbOP->isEnabled() && z.nbOP->text() == QStringLiteral("OP")
                && z.nbOP->styleSheet().contains(QStringLiteral("red")))
                opKnopf(p, false);
            // In the amount of the last row Enter stays where it is instead of moving on towards
            // OK.
            if (p == CurrAnzZeilen())
                return true;
        }
        if (s == spKonto)
            kontoGeaendert(p, false);
        // Enter goes only to cost fields that are still empty, whereas Tab stops at filled ones
        // too. The flag is reset by the destructor, so it holds for this one step.
        NurLeereAnspringen = true;
        struct TZurueck {
            bool& b;
            ~TZurueck() { b = false; }
        } zurueck {NurLeereAnspringen};
        if (QWidget* w = naechstes(p, s, true)) {
            w->setFocus(Qt::TabFocusReason);
            sbZeilen->ensureWidgetVisible(w);
        }
        return true;
    }
    return TFormBaseDetail::FormShortCut(key);
}

bool TfmZahlungseingangSachkonto::eventFilter(QObject* watched, QEvent* event)
{
    int p = 0, s = 0;
    // Focus changes count only while the dialog is visible and not yet saved, so neither building
    // nor closing it starts a search or changes a line.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && isVisible() && !fGespeichert && position(watched, p, s)) {
        const bool rein = event->type() == QEvent::FocusIn;
        if (s == spKonto)
            kontoBefehleSchalten(rein);
        if (rein && s == spBetrag && !inFormShow) {
            const TZeile& z = Zeile(p);
            // An empty amount next to an account is filled with what is still open: for a turnover
            // of 100.00 with lines of 60.00 and 25.00 that is 15.00. Setting the field triggers
            // its change handler, so line and sums follow at once. A row without an account stays
            // empty, so that merely passing through does not use up the remainder.
            if (z.edBetrag->GetAsCurrency() == Currency() && !z.edSachkonto->text().trimmed().isEmpty()) {
                const Currency rest = itm->Betrag - itm->SachkontoSumme();
                TApplication::Instance().Guard(this, [&] { z.edBetrag->SetAsCurrency(rest); });
            }
        }
        // Only account and cost fields have something to do on leaving. Amount and VAT rate were
        // written into the line with each change.
        if (!rein)
            TApplication::Instance().Guard(this, [&] {
                if (s == spKonto)
                    kontoGeaendert(p, false);
                else if (s >= spProfit)
                    kostenGeaendert(p, s, false);
            });
    } else if (event->type() == QEvent::Wheel && watched != sbZeilen && position(watched, p, s)) {
        auto* w = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = sbZeilen->verticalScrollBar();
        // Over a row field the wheel scrolls the rows. A usual notch reports 120, so one notch
        // moves by a single step, and turning it up is positive, hence the minus. Returning true
        // keeps the event from the field under the pointer.
        bar->setValue(bar->value() - w->angleDelta().y() * bar->singleStep() / 120);
        return true;
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

// F12 leaves the focus where it is, so the field being edited has had no chance to react to being
// left. Its change is settled here, and Restore then collects all rows before the base class goes
// on.
void TfmZahlungseingangSachkonto::DoOk()
{
    int p = 0, s = 0;
    if (position(QApplication::focusWidget(), p, s)) {
        if (s == spKonto)
            kontoGeaendert(p, false);
        else if (s >= spProfit)
            kostenGeaendert(p, s, false);
    }
    Restore();
    TFormBaseDetail::DoOk();
}

void TfmZahlungseingangSachkonto::Validate()
{
    // An empty text means no objection. For a turnover the message ends the saving; for a template
    // the user may save all the same, and anything but Yes aborts.
    if (const QString text = itm->Validate(VorlageModus); !text.isEmpty()) {
        if (!VorlageModus)
            throw EValidationViolation(text);
        if (UiServices().MessageDlg(text + QStringLiteral("\r\n\r\nTrotzdem speichern?"), mtConfirmation, mbYesNo, 0) != mrYes)
            throw EAbort(QStringLiteral("Abbruch"));
    }
    if (VorlageModus)
        return;
    for (const auto& l : itm->OPHeaderList) {
        if (l->Konto_ID == 0)
            continue;
        TKonto konto;
        const QString ktonr = OPLiesID(konto, l->Konto_ID) ? konto.LKtonr().trimmed() : QString();
        for (const auto& e : l->SachkontoOP) {
            if (!e->OPHeader || !TZahlungseingangMgr::IstOPDoppeltImUmsatz(*itm, e.get(), false))
                continue;
            TKonto opKonto;
            // The kind of the account serves as index and is pressed into 0 to 2, so 5 would read
            // "Sachkonto". An account that cannot be read is called "Kunden".
            static const char* const arten[] = {"Kunden", "Lieferanten", "Sachkonto"};
            const QString art =
                QString::fromLatin1(arten[OPLiesID(opKonto, e->OPKonto_ID()) ? std::clamp(int(opKonto.LKontoart_Nr()), 0, 2) : 0]);
            const QString nr = e->OPHeader->LOP_Nummer().trimmed();
            const QString mitte = QStringLiteral(" zu dem ") + art + u' ' + ktonr
                                  + QStringLiteral(" existiert bereits\r\nin dieser automatischen Bankbuchungszeile!\r\n\r\n");
            // A new item whose number occurs twice in this turnover is refused, because the number
            // must be changed. An existing item may be settled more than once if the user confirms
            // it.
            if (e->NeuerOP)
                throw EValidationViolation(QStringLiteral("Der neu anzulegende OP ") + nr + mitte
                                           + QStringLiteral("Bitte vergeben Sie eine andere OP-Nummer."));
            if (UiServices().MessageDlg(QStringLiteral("Der auszugleichende OP ") + nr + mitte
                                            + QStringLiteral("Soll dieser OP mehrfach ausgeglichen werden?"),
                                        mtConfirmation, mbYesNo, 0)
                != mrYes)
                throw EAbort(QStringLiteral("Abbruch"));
        }
    }
}

void TfmZahlungseingangSachkonto::Save()
{
    // Set before the list is reworked, because Restore and eventFilter stop at this flag. A
    // Restore after that point would add a line for each empty row again.
    fGespeichert = true;
    itm->OPHeaderListOptimieren();
    // The lines carry the booking now.
    itm->Konto_ID = 0;
}
