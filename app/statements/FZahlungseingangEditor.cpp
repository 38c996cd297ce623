/*
 * Lets the user settle by hand how one bank turnover is booked: against a customer or vendor
 * account with its open items, by a template, by G/L lines or by a payment run.
 * ZahlungseingangBearbeiten runs the form on a copy of the turnover and writes it back after mrOk,
 * so the handlers may change itm directly and a cancel costs nothing. Both mgr and itm have to be
 * set before ShowModal. Handlers change itm first and then redraw through anzeigen or its parts
 * kontoAnzeigen and listenFuellen. On the way out Validate checks the lines for gaps and double
 * settlements, and Save derives the final status from them.
 */
#include "app/statements/FZahlungseingangEditor.h"

#include "app/statements/FZahlungseingangFehlendeDaten.h"

#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/statements/FZahlungseingangSachkonto.h"
#include "app/statements/FZahlungseingangVorlageB.h"
#include "app/statements/FZEZahlungsvorschlagAuswahl.h"
#include "app/statements/Vorlagen.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "app/services/DialogKnoepfe.h"

#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/dialogs/ProgUtilsUI.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VOZeraMgr.h"

#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Exact lookup of an account by its number. The number read back is compared with the one asked
// for, so a record with a different number counts as no hit. Blank input, a failed read and a
// mismatch all give 0, which the callers treat as "no account".
int32_t kontoIDNachNummer(const QString& nr)
{
    if (nr.trimmed().isEmpty())
        return 0;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr.trimmed());
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nr.trimmed() ? int32_t(k.fID) : 0;
}

// The account is kept in another currency than the turnover's and holds open items in it: such a
// payment is booked through G/L lines (fees and the personal account) instead of a settlement.
bool fremdwaehrungsKonto(TKonto& k, const TFibuUmsatz& u)
{
    // An account without a currency of its own (ID 0) counts as kept in the turnover's currency.
    // With account currency 2, turnover currency 1 and one open item in currency 2 the result is
    // true; if its items are all in currency 1 it is false.
    const int32_t kontoWaehrung = k.LWaehrungID();
    if (kontoWaehrung == 0 || kontoWaehrung == u.Waehrung_ID)
        return false;
    // The records come ordered by account and then date, so the first one of another account ends
    // the walk. Without the fKonto_ID test it would run on into other accounts' items.
    for (TBaseOPHeader* o = k.LOP_Header_OP_Konto_nach_Datum(); o && o->GetPB()->status() == 0 && o->fKonto_ID == k.fID; o->GetPB()->Next())
        if (int32_t(o->fWaehrung_ID) == kontoWaehrung)
            return true;
    return false;
}

// The business area of a customer's or vendor's account; none for G/L accounts or without one.
int32_t bereichDesKontos(const TKonto& k)
{
    // The area hangs on the customer or vendor record, not on the account itself, so a second read
    // is needed; if that record cannot be read the result is 0 as well.
    if (k.LKontoart_Nr() == kaKundenkonto) {
        TBaseKunde kunde;
        return OPLiesID(kunde, k.fKunde_Adresse_ID) ? int32_t(kunde.fBereich_ID) : 0;
    }
    if (k.LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant lieferant;
        return OPLiesID(lieferant, k.fLieferant_Adresse_ID) ? int32_t(lieferant.fBereich_ID) : 0;
    }
    return 0;
}

// The posting text of the journal line that created the open item; empty when there is none.
QString entstehungsText(TOPHeader& oph)
{
    // An item with ID 0 is not asked for its origin. The null test below has to come before the
    // read, which takes the journal movement's ID from that pointer.
    TOPBewegung* entstehung = oph.fID != 0 ? oph.LEntstehung() : nullptr;
    TBaseKontoBewegung kb;
    if (!entstehung || !OPLiesID(kb, entstehung->fKontoBew_ID))
        return QString();
    return ZEJournalzeilenText(kb.fJouZeile_ID).trimmed();
}

// "home = primary currency" as the open-item list shows an amount of a foreign-currency item.
QString betragMitInland(Currency inland, Currency primaer, const QString& waehrung)
{
    return BetragString(inland) + QStringLiteral(" = ") + BetragString(primaer) + u' ' + waehrung.trimmed();
}

// A read-only field that Tab and mouse pass over, so the focus stays among the fields that can be
// edited. The parent owns it.
QLineEdit* anzeigeFeld(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// Builds the widgets and connects the commands. Neither itm nor mgr is set yet at this point, so
// nothing here may read them directly; the lambdas do so later, when they fire.
TfmZahlungseingangEditor::TfmZahlungseingangEditor(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungseingangEditor"));
    SetCaption(QStringLiteral("Automatische Bankbuchung - Editor"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    edBetrag = anzeigeFeld(this, "edBetrag");
    kopf->addRow(QStringLiteral("Zahlbetrag:"), edBetrag);
    edKundendaten = anzeigeFeld(this, "edKundendaten");
    kopf->addRow(QStringLiteral("Kundendaten:"), edKundendaten);
    layout->addLayout(kopf);
    edVerwendungszweck = new QPlainTextEdit(this);
    edVerwendungszweck->setObjectName(QStringLiteral("edVerwendungszweck"));
    edVerwendungszweck->setReadOnly(true);
    edVerwendungszweck->setFocusPolicy(Qt::NoFocus);
    edVerwendungszweck->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(edVerwendungszweck);
    auto* kontoZeile = new QHBoxLayout;
    auto* lbKonto = new QLabel(QStringLiteral("K&onto:"), this);
    edKonto = new TCustomSpeedEdit(this);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    lbKonto->setBuddy(edKonto);
    rbKunde = new QRadioButton(QStringLiteral("&Kunde"), this);
    rbKunde->setObjectName(QStringLiteral("rbKunde"));
    rbLieferant = new QRadioButton(QStringLiteral("&Lieferant"), this);
    rbLieferant->setObjectName(QStringLiteral("rbLieferant"));
    // The red mark starts hidden. kontoUebernehmen shows it when the search leaves the status
    // fusMultiOPOKCheck, and opAuswahl hides it once the user has picked the items.
    lbMultiCheck = new QLabel(QStringLiteral("!"), this);
    lbMultiCheck->setObjectName(QStringLiteral("lbMultiCheck"));
    lbMultiCheck->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbMultiCheck->setVisible(false);
    kontoZeile->addWidget(lbKonto);
    kontoZeile->addWidget(edKonto);
    kontoZeile->addWidget(lbMultiCheck);
    kontoZeile->addWidget(rbKunde);
    kontoZeile->addWidget(rbLieferant);
    kontoZeile->addStretch();
    layout->addLayout(kontoZeile);
    auto* ausgewaehlt = new QGroupBox(QStringLiteral("Ausgewählter"), this);
    auto* ag = new QGridLayout(ausgewaehlt);
    edKontoFirmenname1 = anzeigeFeld(ausgewaehlt, "edKontoFirmenname1");
    edKontoFirmenname2 = anzeigeFeld(ausgewaehlt, "edKontoFirmenname2");
    edKontoBank = anzeigeFeld(ausgewaehlt, "edKontoBank");
    edKontoStrasse = anzeigeFeld(ausgewaehlt, "edKontoStrasse");
    edKontoOrt = anzeigeFeld(ausgewaehlt, "edKontoOrt");
    lbSaldo = new QLabel(ausgewaehlt);
    lbSaldo->setObjectName(QStringLiteral("lbSaldo"));
    ag->addWidget(edKontoFirmenname1, 0, 0);
    ag->addWidget(edKontoFirmenname2, 1, 0);
    ag->addWidget(edKontoBank, 2, 0);
    ag->addWidget(edKontoStrasse, 0, 1);
    ag->addWidget(edKontoOrt, 1, 1);
    ag->addWidget(lbSaldo, 2, 1);
    layout->addWidget(ausgewaehlt);
    vtOPListe = new QTreeWidget(this);
    vtOPListe->setObjectName(QStringLiteral("vtOPListe"));
    vtOPListe->setRootIsDecorated(false);
    vtOPListe->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Nummer"), QStringLiteral("Offen"), QStringLiteral("Zahlungsbetrag"),
                                QStringLiteral("Skontobetrag")});
    for (const auto& [s, w] : std::initializer_list<std::pair<int, int>> {{0, 95}, {1, 100}, {2, 80}, {3, 90}, {4, 80}})
        vtOPListe->setColumnWidth(s, w);
    layout->addWidget(vtOPListe);
    lbTop10Kunden = new QLabel(QStringLiteral("Top10 Kunden:"), this);
    lbTop10Kunden->setObjectName(QStringLiteral("lbTop10Kunden"));
    layout->addWidget(lbTop10Kunden);
    vtTop10Kunden = new QTreeWidget(this);
    vtTop10Kunden->setObjectName(QStringLiteral("vtTop10Kunden"));
    vtTop10Kunden->setRootIsDecorated(false);
    vtTop10Kunden->setHeaderLabels({QStringLiteral("Ktonr"), QStringLiteral("Bezeichnung"), QStringLiteral("Saldo"), QStringLiteral("Punkte")});
    for (const auto& [s, w] : std::initializer_list<std::pair<int, int>> {{0, 80}, {1, 150}, {2, 80}})
        vtTop10Kunden->setColumnWidth(s, w);
    layout->addWidget(vtTop10Kunden);
    auto* lbText = new QLabel(QStringLiteral("Buchungs&text:"), this);
    edBuchungstext = new QPlainTextEdit(this);
    edBuchungstext->setObjectName(QStringLiteral("edBuchungstext"));
    // Tab moves on to the next field instead of putting a tab character into the posting text.
    edBuchungstext->setTabChangesFocus(true);
    edBuchungstext->setMaximumHeight(60);
    lbText->setBuddy(edBuchungstext);
    layout->addWidget(lbText);
    layout->addWidget(edBuchungstext);
    auto* befehle = new QHBoxLayout;
    const auto knopf = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        befehle->addWidget(b);
        return b;
    };
    nbOPAuswahl = knopf("nbOPAuswahl", QStringLiteral("O&P-Auswahl"));
    nbSachkonto = knopf("nbSachkonto", QStringLiteral("&Sachkonto bzw. Splitt"));
    nbZahlungsvorschlag = knopf("nbZahlungsvorschlag", QStringLiteral("&Zahlungsvorschlag"));
    nbVorlage = knopf("nbVorlage", QStringLiteral("&Vorlage"));
    nbVIP = knopf("nbVIP", QStringLiteral("V&IP"));
    nbErneuteSuche = knopf("nbErneuteSuche", QStringLiteral("erneute Suche"));
    btnShowBeleg = knopf("btnShowBeleg", QStringLiteral("Beleg"));
    // Without focus on click, looking at the document leaves the cursor in edKonto and so does not
    // set off the account takeover that eventFilter runs when that field is left.
    btnShowBeleg->setFocusPolicy(Qt::NoFocus);
    lblBArcode = new QLabel(this);
    lblBArcode->setObjectName(QStringLiteral("lblBArcode"));
    befehle->addWidget(lblBArcode);
    befehle->addStretch();
    layout->addLayout(befehle);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOK = knoepfe.nbOk;
    nbOK->setText(QStringLiteral("OK"));
    nbCancel = knoepfe.nbCancel;
    knoepfe.miOk->setText(QStringLiteral("&OK"));
    knoepfe.miCancel->setText(QStringLiteral("&Abbrechen"));
    // The shortcuts work without a menu, but for that the action must belong to the window, hence
    // addAction; Qt ignores the shortcut of an action that no widget holds.
    const auto aktion = [this](const QString& text, const QKeySequence& taste) {
        auto* a = new QAction(text, this);
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    QAction* miOPAuswahl = aktion(QStringLiteral("OP Auswahl"), QKeySequence(Qt::Key_PageDown));
    QAction* miKontoblatt = aktion(QStringLiteral("Kontoblatt"), QKeySequence(Qt::Key_PageUp));
    QAction* miZumText = aktion(QStringLiteral("zum Text Springen"), QKeySequence(Qt::ALT | Qt::Key_T));
    ConnectGuarded(miZumText, &QAction::triggered, [this] { edBuchungstext->setFocus(Qt::ShortcutFocusReason); });
    // The Shift key is read at the moment of the click and reverses, for this one selection,
    // whether future items are left out.
    ConnectGuarded(nbOPAuswahl, &QPushButton::clicked, [this] { opAuswahl(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    ConnectGuarded(nbSachkonto, &QPushButton::clicked, [this] { sachkontoSplitt(); });
    ConnectGuarded(nbZahlungsvorschlag, &QPushButton::clicked, [this] { zahlungsvorschlagWaehlen(); });
    // The archive helper is handed over as a function, so it is created when it is asked for and
    // not by the click itself.
    ConnectGuarded(btnShowBeleg, &QPushButton::clicked, [this] {
        ZEBelegAnzeigen(lblBArcode->text().trimmed(), [this]() -> TVOZeraMgrFileHLP& { return dateiArchiv(); });
    });
    ConnectGuarded(nbVorlage, &QPushButton::clicked, [this] { vorlageWaehlen(false); });
    ConnectGuarded(nbVIP, &QPushButton::clicked, [this] { vorlageWaehlen(true); });
    ConnectGuarded(miOPAuswahl, &QAction::triggered, [this] {
        // "OP Auswahl" belongs to the account field.
        if (QApplication::focusWidget() == edKonto)
            kontoNachOPNummer();
    });
    // The text goes into the field and into itm alike, because anzeigen fills the field from itm
    // and would otherwise bring back the old text.
    ConnectGuarded(miKontoblatt, &QAction::triggered, [this] {
        QString text;
        if (TfmZahlungseingangSachkonto::KontoblattBrowser(edKonto, text)) {
            edBuchungstext->setPlainText(text);
            itm->Buchungstext = text;
        }
    });
    // The lines chosen so far are dropped before the search, so its result does not mix with them;
    // anzeigen then shows what the search left in itm.
    ConnectGuarded(nbErneuteSuche, &QPushButton::clicked, [this] {
        itm->OPHeaderList.clear();
        mgr->ReUpdateUmsatz(itm);
        anzeigen();
    });
    // The signal clicked comes from the user's own choice, not from setChecked, which other
    // methods use to bring the buttons in line with the account.
    ConnectGuarded(rbKunde, &QRadioButton::clicked, [this] { kontoartWechseln(0); });
    ConnectGuarded(rbLieferant, &QRadioButton::clicked, [this] { kontoartWechseln(1); });
    // A double-click on a suggestion puts its number into the account field and then takes the
    // same path as a typed number.
    ConnectGuarded(vtTop10Kunden, &QTreeWidget::itemDoubleClicked, [this] {
        const auto gewaehlt = vtTop10Kunden->selectedItems();
        if (gewaehlt.size() != 1)
            return;
        edKonto->setText(gewaehlt.front()->text(0));
        kontoUebernehmen();
    });
    // F4 or the field's button: the account search of the kind the radio buttons name.
    edKonto->onSelect = TNotifyEvent(edKonto, edKonto, [this](QObject*) {
        // The radio buttons give the kind to search, but a number in the field that already
        // belongs to a personal account wins. With "Kunde" checked and a vendor's number typed,
        // art becomes 1 and vendors are searched. A G/L account's number does not change the kind.
        int art = rbLieferant->isChecked() ? 1 : 0;
        TKonto k;
        if (const int32_t id = kontoIDNachNummer(edKonto->text()); OPLiesID(k, id) && k.LKontoart_Nr() != kaSachkonto)
            art = int(k.LKontoart_Nr());
        const auto gewaehlt = TKontoselector::Wortsuche(art, edKonto->text().trimmed().toUpper(),
                                                        QRect(edKonto->mapToGlobal(QPoint(0, 0)), edKonto->size()));
        if (!gewaehlt)
            return;
        edKonto->setText(gewaehlt->LKtonr().trimmed());
        kontoUebernehmen();
    });
    // Both fields report their loss of focus to eventFilter, which carries what was typed into
    // itm.
    edKonto->installEventFilter(this);
    edBuchungstext->installEventFilter(this);
    activeControls->activeAtChange = edKonto;
    resize(700, 640);
}

TfmZahlungseingangEditor::~TfmZahlungseingangEditor() = default;

// Created at the first call and kept for the life of the editor. BelegDateiUebernehmen and Save
// therefore work on one helper, which Save relies on when it archives a document taken over
// earlier.
TVOZeraMgrFileHLP& TfmZahlungseingangEditor::dateiArchiv()
{
    if (!fVOZeraMgrFileHLP)
        fVOZeraMgrFileHLP = std::make_unique<TVOZeraMgrFileHLP>(glbVOZeraMgr());
    return *fVOZeraMgrFileHLP;
}

// Handles a document dropped onto the editor. Its key goes into lblBArcode, where Save looks to
// see whether something is waiting to be archived; the archiving itself happens there. While the
// archive is inactive the file is ignored.
void TfmZahlungseingangEditor::BelegDateiUebernehmen(const QString& datei, const QByteArray& daten)
{
    // The question can change whether the archive is active, so the button is brought in line
    // before that state is tested.
    if (glbVOZeraMgr().FrageAktivieren()) {
        btnShowBeleg->setVisible(glbVOZeraMgr().Aktiv());
        btnShowBeleg->setEnabled(glbVOZeraMgr().Aktiv());
    }
    if (!glbVOZeraMgr().Aktiv())
        return;
    lblBArcode->setText(ZEBelegDateiAblegen(dateiArchiv(), datei, daten));
    btnShowBeleg->setVisible(true);
    dateiArchiv().ShowBeleg(lblBArcode->text().trimmed(), false);
}

// The kind of the chosen account, or, while none can be read, the kind the turnover's amount
// suggests. kontoartWechseln compares with it to tell a real change from a click on the kind
// already in use.
int TfmZahlungseingangEditor::aktuelleKontoart() const
{
    TKonto k;
    if (OPLiesID(k, itm->Konto_ID))
        return int(k.LKontoart_Nr());
    return itm->KontoArtNachBetrag();
}

void TfmZahlungseingangEditor::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmChange;
    // Has to run before anzeigen, since listenFuellen shows the ranked list that is evaluated
    // here.
    PersKtoListeBewerten(*itm, true);
    anzeigen();
    // kontoAnzeigen sets the radio buttons just for an account it can read. With none, the kind
    // drawn from the amount is preselected here, so that the account search has a starting point.
    if (itm->Konto_ID == 0) {
        ++Antirekurs;
        (itm->KontoArtNachBetrag() == 1 ? rbLieferant : rbKunde)->setChecked(true);
        --Antirekurs;
    }
    btnShowBeleg->setVisible(!itm->ExterneUID.isEmpty());
    lblBArcode->setText(itm->ExterneUID);
    // Remembers the document key the editor was opened with; Save replaces it after archiving a
    // new document.
    OrigCurrExtUIDNr = lblBArcode->text();
    // Documents are dropped onto the editor while the client keeps single statement documents.
    if (ZEEinzelbelege())
        ZEAblageEinrichten(fDtHelper, this, &ZEEinzelbelege,
                           [this](const QString& datei, const QByteArray& daten) { BelegDateiUebernehmen(datei, daten); });
    edKonto->setFocus(Qt::OtherFocusReason);
}

// Redraws the whole form from itm. Whatever stands in the fields but has not reached itm is
// overwritten, so input has to be stored there first.
void TfmZahlungseingangEditor::anzeigen()
{
    QString memo;
    if (!itm->Verwendungszweck.isEmpty())
        memo = QStringLiteral("Verwendungszweck:\r\n") + itm->Verwendungszweck;
    if (!itm->Adresse.isEmpty())
        memo += (memo.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + QStringLiteral("Adresse:\r\n") + itm->Adresse;
    // The filter drops empty parts before joining, so a missing bank code leaves no stray blank:
    // an empty BLZ with account "123" gives "Bank: 123".
    if (!itm->BLZ.isEmpty() || !itm->BankKtonr.isEmpty())
        memo += QStringLiteral("\r\n\r\nBank: ") + QStringList {itm->BLZ, itm->BankKtonr}.filter(QRegularExpression(QStringLiteral("."))).join(u' ');
    edVerwendungszweck->setPlainText(memo);
    edKundendaten->setText(itm->Kundendaten);
    edBetrag->setText(BetragString(itm->Betrag) + u' ' + itm->Waehrung_Bez);
    edBuchungstext->setPlainText(itm->Buchungstext);
    kontoAnzeigen();
    listenFuellen();
}

// Shows the account of itm with balance and address, and sets the matching radio button.
// kontoUebernehmen depends on the exception thrown here for G/L accounts to turn down such input.
void TfmZahlungseingangEditor::kontoAnzeigen()
{
    TKonto k;
    if (!OPLiesID(k, itm->Konto_ID)) {
        edKonto->clear();
        lbSaldo->clear();
        // Dashes stand for "no account chosen"; an account whose address cannot be read shows
        // empty fields instead.
        for (QLineEdit* e : {edKontoFirmenname1, edKontoFirmenname2, edKontoBank, edKontoStrasse, edKontoOrt})
            e->setText(QStringLiteral("-"));
        return;
    }
    // Thrown before a field has been changed, so the caller can put the former account back and
    // draw again.
    if (k.LKontoart_Nr() == kaSachkonto)
        throw EValidationViolation(k.LKtonr().trimmed() + QStringLiteral(" ist ein Sachkonto. Es können nur Lieferanten oder Kunden ausgewählt werden!"));
    edKonto->setText(k.LKtonr().trimmed());
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    lbSaldo->setText(QStringLiteral("Saldo: ") + FormatFloat(QStringLiteral("#,##0.00"), k.LLetzter_Saldo_Inl().ToDouble())
                     + (inland ? u' ' + inland->Bezeichnung.trimmed() : QString()));
    // An account refers to its address through the customer or the vendor side, depending on its
    // kind.
    const int32_t adresse = k.LKontoart_Nr() == kaKundenkonto ? int32_t(k.fKunde_Adresse_ID) : int32_t(k.fLieferant_Adresse_ID);
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(adresse);
    a.GetPB()->Curr();
    // ID 0 is tested on its own, so an account without an address does not depend on what the read
    // found.
    const bool mitAdresse = adresse != 0 && a.GetPB()->status() == 0;
    edKontoFirmenname1->setText(mitAdresse ? a.LFirmenname_1().trimmed() : QString());
    edKontoFirmenname2->setText(mitAdresse ? (a.LFirmenname_2().trimmed() + u' ' + a.LFirmenname_3().trimmed()).trimmed() : QString());
    edKontoBank->clear();
    edKontoStrasse->setText(mitAdresse ? a.LStrasse().trimmed() : QString());
    edKontoOrt->setText(mitAdresse ? a.LNation_Code().trimmed() + u'-' + a.LPlz().trimmed() + u' ' + a.LOrt().trimmed() : QString());
    // While Antirekurs is above 0, kontoartWechseln returns at once. If it ran here, it could
    // clear the very account being shown.
    ++Antirekurs;
    (k.LKontoart_Nr() == kaKundenkonto ? rbKunde : rbLieferant)->setChecked(true);
    --Antirekurs;
}

// Fills both lists anew from itm. A settlement line is either a line with an account of its own,
// shown by kind and number, or an open item, shown by date and number; the first case is tested
// first.
void TfmZahlungseingangEditor::listenFuellen()
{
    vtOPListe->clear();
    for (const auto& oph : itm->OPHeaderList) {
        auto* z = new QTreeWidgetItem(vtOPListe);
        TKonto k;
        if (oph->Konto_ID != 0 && OPLiesID(k, oph->Konto_ID)) {
            static const char* const arten[] = {"Kunde:", "Lieferant:", "Sachkto:"};
            // The clamp keeps the index inside the three words, whatever number the account kind
            // has.
            z->setText(0, QString::fromLatin1(arten[std::clamp(int(k.LKontoart_Nr()), 0, 2)]));
            z->setText(1, k.LKtonr().trimmed());
        } else if (oph->OPHeader) {
            z->setText(0, oph->OPHeader->LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
            QString nr;
            if (TBaseBelegart* ba = oph->OPHeader->LBelegart())
                nr = ba->LBezeichnung().trimmed() + u' ';
            nr += oph->OPHeader->LOP_Nummer().trimmed();
            // An item kept on another account than the turnover's gets that account's number
            // appended, since the list would not show the difference otherwise.
            if (oph->OPKonto_ID() != itm->Konto_ID && OPLiesID(k, oph->OPKonto_ID()))
                nr += u' ' + k.LKtonr().trimmed();
            z->setText(1, nr);
        }
        // An open item in another currency than the turnover's shows the home amount as well.
        const bool fremd = oph->OPHeader && int32_t(oph->OPHeader->fWaehrung_ID) != itm->Waehrung_ID;
        // The open amount is filled in for item lines alone; a line with an account of its own
        // leaves the column empty.
        if (oph->Konto_ID == 0 && oph->OPHeader) {
            if (const TbetragRec* offen = oph->OPHeader->LSummeOffen()) {
                TKonto eigenes;
                // Seen from the turnover's account: an item of the other kind counts against it.
                const bool umgekehrt =
                    OPLiesID(k, oph->OPKonto_ID()) && OPLiesID(eigenes, itm->Konto_ID) && k.LKontoart_Nr() != eigenes.LKontoart_Nr();
                // Example: on a turnover of a customer's account, a vendor item with 100.00 open
                // appears as -100.00. The sign is turned for display alone, the item keeps its
                // own.
                const auto sicht = [umgekehrt](Currency c) { return umgekehrt ? -c : c; };
                const TWaehrungDaten* w = offen->LWaehrungPrimaer();
                z->setText(2, fremd ? betragMitInland(sicht(offen->LBetragInland()), sicht(offen->LBetragPrimaer()), w ? w->Bezeichnung : QString())
                                    : BetragString(sicht(offen->LBetragPrimaer())));
            }
            // The hint names what created the open item.
            QString hinweis = entstehungsText(*oph->OPHeader);
            // The counter accounts are added as a second part, so an item without an origin text
            // gets no hint even when the setting is on.
            if (!hinweis.isEmpty() && MandantDivEinstellung2 && MandantDivEinstellung2->LTeilzahlungenBeiOPSplit())
                hinweis += QStringLiteral("\r\n") + oph->OPHeader->GetGegenKtoListeAsText();
            z->setToolTip(0, hinweis);
            z->setToolTip(1, hinweis);
        }
        // An item line with parts of its own (items in the account's currency) shows those parts;
        // the turnover's rate would turn its dollars into euros as if they were the turnover's.
        const auto zahlung = [&](Currency c, const TbetragRec& eigen) {
            if (fremd && oph->HatEigeneWaehrung()) {
                const TWaehrungDaten* w = eigen.LWaehrungPrimaer();
                return betragMitInland(eigen.LBetragInland(), eigen.LBetragPrimaer(), w ? w->Bezeichnung : QString());
            }
            return fremd ? betragMitInland(inlandBetrag(c), c, itm->Waehrung_Bez) : BetragString(c);
        };
        if (oph->Ist_SachkontoOP_mit_FW()) {
            // A line settling items in another currency shows what it pays in theirs.
            const TbetragRec fw = oph->Summe_SachkontoOP_FW_Rec();
            const TWaehrungDaten* w = fw.LWaehrungPrimaer();
            z->setText(3, betragMitInland(oph->Betrag_Rec().LBetragInland(), fw.LBetragPrimaer(), w ? w->Bezeichnung : QString()));
        } else {
            z->setText(3, zahlung(oph->Betrag, oph->Betrag_Rec()));
        }
        // "Ü" marks a discount amount whose sign is opposite to that of the payment. Payment
        // 100.00 with discount -5.00 is marked, 100.00 with 5.00 is not, and a discount of zero
        // never is.
        const bool ueber = oph->Skonto != Currency() && ((oph->Skonto < Currency()) != (oph->Betrag < Currency()));
        z->setText(4, (ueber ? QStringLiteral("Ü ") : QString()) + zahlung(oph->Skonto, oph->Skonto_Rec()));
        for (int s : {2, 3, 4})
            z->setTextAlignment(s, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The heading follows the kind the amount suggests. For a kind other than 0 or 1 it stays as
    // it was.
    const int art = itm->KontoArtNachBetrag();
    if (art == 0)
        lbTop10Kunden->setText(QStringLiteral("Top10 Kunden:"));
    else if (art == 1)
        lbTop10Kunden->setText(QStringLiteral("Top10 Lieferanten:"));
    vtTop10Kunden->clear();
    for (const TSortedPersKtoItem& k : itm->KundenListe.items) {
        auto* z = new QTreeWidgetItem(vtTop10Kunden);
        z->setText(0, k.PersKto);
        z->setText(1, k.Beschreibung);
        z->setText(2, BetragString(k.OffenerSaldo));
        z->setText(3, QString::number(k.Punkte));
        z->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        z->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Converts an amount of the turnover's currency for display. It comes back unchanged when it is in
// home currency already, or when one of the two currencies cannot be determined.
Currency TfmZahlungseingangEditor::inlandBetrag(Currency betrag) const
{
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    TWaehrung* w = itm->Waehrung_ID != 0 ? WehForBetragRec(itm->Waehrung_ID) : nullptr;
    if (!inland || !w || inland->ID == itm->Waehrung_ID)
        return betrag;
    const TWaehrungDaten d = w->Daten();
    // The rate asked for the posting wins; else the currency's rate of the turnover's day.
    if (itm->KursFuerFW != 0)
        return WaehrungUmrechnenAllgemein(betrag, &d, inland, true, true, itm->KursFuerFW, itm->LIN_Datum);
    // A missing rate must not keep the list from being filled, so the exception ends here and the
    // amount is returned unconverted.
    try {
        return WaehrungUmrechnenAnkauf(betrag, &d, inland, itm->LIN_Datum);
    } catch (const EWaehrungKursFehlt&) {
        return betrag;
    }
}

// The single way for a new account number into the booking: typed, searched, double-clicked or
// found through an open item. Shows the account and, if it has changed, replaces the settlement
// lines by those a new search proposes.
void TfmZahlungseingangEditor::kontoUebernehmen()
{
    const int32_t vorher = itm->Konto_ID;
    const int32_t neu = kontoIDNachNummer(edKonto->text());
    // Set before the display, because kontoAnzeigen reads the account from itm; this is why the
    // old ID has to be kept for the way back.
    itm->Konto_ID = neu;
    try {
        kontoAnzeigen();
    } catch (...) {
        // A G/L account is refused: the turnover keeps the account it had.
        itm->Konto_ID = vorher;
        kontoAnzeigen();
        throw;
    }
    // Leaving the field with the same number ends here. Without this return, each pass through the
    // field would throw away the items the user has chosen.
    if (neu == vorher)
        return;
    // The lines were chosen for the former account, so they go even when the new number is blank
    // or unknown (0) and no search follows.
    itm->OPHeaderList.clear();
    vtOPListe->clear();
    if (neu == 0)
        return;
    // With another account the booking no longer stems from the template, so the link to it is
    // cut.
    itm->OrigVorlage_ID = 0;
    // The second search, with its last argument set, runs when the first finds nothing. If both
    // fail the list of open items stays empty and the account remains chosen.
    if (!SucheKundenMitPassendenOPs(*itm, neu, true, false) && !SucheKundenMitPassendenOPs(*itm, neu, true, true))
        return;
    lbMultiCheck->setVisible(itm->Status == fusMultiOPOKCheck);
    listenFuellen();
}

// Lets the user pick the open items that the turnover settles. An account must be chosen first;
// one with open items in a foreign currency is passed on to sachkontoSplitt instead.
void TfmZahlungseingangEditor::opAuswahl(bool shift)
{
    TKonto k;
    if (!OPLiesID(k, itm->Konto_ID))
        throw EValidationViolation(QStringLiteral("Bitte einen Kunden/Lieferanten auswählen!"));
    if (fremdwaehrungsKonto(k, *itm)) {
        sachkontoSplitt();
        return;
    }
    // The payment as the clearing dialog expects it; it is never stored.
    TKontoBewegung kb;
    kb.Init();
    kb.SKonto(&k);
    kb.SBetragstyp_Nr(btNetto);
    kb.SBelegdatum(itm->LIN_Datum);
    kb.SBelegnummer_Alt(QString::number(itm->Belegnummer));
    TWaehrung w;
    if (OPLiesID(w, itm->Waehrung_ID))
        kb.SWaehrung(&w);
    // A turnover whose amount cannot be given as a record leaves the movement without one.
    if (const auto betrag = itm->BetragRec())
        betrag->SaveToRecord(kb, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    // With KeineZukuenftigenOP true and Shift held, keine is false, and the other way round. The
    // manager's setting itself is not touched.
    const bool keine = shift ? !mgr->KeineZukuenftigenOP : mgr->KeineZukuenftigenOP;
    std::vector<std::unique_ptr<TFibuUmsatzOPH>> gewaehlt;
    TFibuUmsatz* u = itm;
    // The choice is collected in a list of its own, so cancelling leaves the lines of itm as they
    // were. The callback asks whether the number of a new item is still free within this turnover.
    if (!ZEOPAusgleichWaehlen(k, kb, keine, [u](const QString& key) { return ZEOPNummerFrei(*u, nullptr, key); }, itm, nullptr, gewaehlt))
        return;
    vtOPListe->clear();
    // Moving hands ownership of the chosen lines to itm; the former lines are destroyed with that.
    itm->OPHeaderList = std::move(gewaehlt);
    lbMultiCheck->setVisible(false);
    listenFuellen();
}

// Finds the account through the number of one of its open items. The picked item is used for its
// account alone; which items get settled is then decided by the search in kontoUebernehmen.
void TfmZahlungseingangEditor::kontoNachOPNummer()
{
    const int art = rbKunde->isChecked() ? 0 : 1;
    std::unique_ptr<TFormBaseBrowse> browser(
        TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmOPHeaderEditorBuchenB>(), nullptr, bsSelect));
    auto* b = static_cast<TfmOPHeaderEditorBuchenB*>(browser.get());
    const QString text = edKonto->text().trimmed();
    b->SuchOPNummer = text;
    b->fuerKontoArt = art;
    // The probe is never read or stored; it serves to build the key where the browser starts. Key
    // number and key buffer have to belong to the same index, so both use the same constant.
    TOPHeader probe;
    probe.SetKeyOP_Journal_offen_nach_Nummer(TKontoart(art), false, text, TDateTime(), 0);
    b->SetKeyNo(int8_t(kOPHeaderEditorBuchenNummerIndex));
    b->SetKeyBuffer(ShortenSelectKey(TOPHeader::StaticClass()->GetTable(), int8_t(kOPHeaderEditorBuchenNummerIndex),
                                     probe.GetPB()->keyBuffer()));
    if (b->ShowModalByKeySelect(QRect(edKonto->mapToGlobal(QPoint(0, edKonto->height())), edKonto->size())) != mrOk)
        return;
    const auto rec = b->CreateSelectedRec();
    // No selected record, a record of another type or an unreadable account leaves the editor
    // unchanged.
    auto* oph = dynamic_cast<TOPHeader*>(rec.get());
    TKonto k;
    if (!oph || !OPLiesID(k, oph->fKonto_ID))
        return;
    edKonto->setText(k.LKtonr().trimmed());
    ++Antirekurs;
    (k.LKontoart_Nr() == kaKundenkonto ? rbKunde : rbLieferant)->setChecked(true);
    --Antirekurs;
    kontoUebernehmen();
}

// Applies a booking template to the turnover. Both buttons use the same form: "VIP" opens it as a
// short selection, "Vorlage" as a full browser, each placed below its own button.
void TfmZahlungseingangEditor::vorlageWaehlen(bool vip)
{
    QPushButton* knopf = vip ? nbVIP : nbVorlage;
    std::unique_ptr<TFormBaseBrowse> browse(
        TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmZahlungseingangVorlageB>(), nullptr, vip ? bsSelectCombo : bsBrowse));
    auto* b = static_cast<TfmZahlungseingangVorlageB*>(browse.get());
    b->SetKeyNo(1);
    b->SFormHausbank(itm->Hausbank_ID);
    b->SelectModeEinrichten();
    b->SelectMode_Kundendaten = itm->Kundendaten;
    b->SelectMode_Adresse = itm->Adresse;
    b->SelectMode_Verwendungszweck = itm->Verwendungszweck;
    b->SelectMode_Betrag = itm->Betrag;
    b->VIPMode = vip;
    const QRect bei(knopf->mapToGlobal(QPoint(0, knopf->height())), knopf->size());
    if ((vip ? b->ShowModalAndSelect(bei) : b->ShowModalAndBrowse(bei)) != mrOk)
        return;
    const std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    // The selected row serves for its ID; the template itself is read again as a complete record,
    // and if that fails nothing happens.
    auto* gewaehlt = dynamic_cast<TBaseZahlungseingang*>(rec.get());
    TZahlungseingang vorlage;
    if (!gewaehlt || !OPLiesID(vorlage, gewaehlt->fID))
        return;
    // The amounts are compared for templates of type "V" alone. With 250.00 in the template and
    // 240.00 on the statement the user is asked; any answer but yes leaves the booking as it is.
    const bool istV = vorlage.LUmsatzType().trimmed() == QStringLiteral("V");
    if (istV && Currency(vorlage.fBetrag) != itm->Betrag) {
        const auto text = [](Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); };
        if (UiServices().MessageDlg(QStringLiteral("Der Betrag der Vorlage ") + text(Currency(vorlage.fBetrag))
                                        + QStringLiteral(" stimmt nicht mit dem Betrag Zahlung ") + text(itm->Betrag)
                                        + QStringLiteral(" überrein!\r\nTrotzdem diese Vorlage verwenden?"),
                                    mtConfirmation, mbYesNo, 0)
            != mrYes) {
            anzeigen();
            return;
        }
    }
    vtOPListe->clear();
    AssignVorlage(*itm, vorlage, istV);
    for (const auto& z : itm->OPHeaderList)
        TfmZahlungseingangSachkonto::SpendeAbfragen(*z);
    anzeigen();
}

// Opens the form for G/L lines on a further copy of the turnover. Two levels of copies are in
// play: cancelling there keeps what this editor has, and cancelling here keeps what the booking
// window has.
void TfmZahlungseingangEditor::sachkontoSplitt()
{
    std::unique_ptr<TfmZahlungseingangSachkonto> f(TFormBase::CreateForm<TfmZahlungseingangSachkonto>());
    TFibuUmsatz arbeit(mgr);
    itm->AssignTo(arbeit);
    arbeit.OrigFibuUmsatz = itm;
    // The lines carry the booking: the personal account and its open items give way to them.
    TKonto behalten;
    // The account is read before its ID is cleared below, as the foreign-currency case still needs
    // its area and its ID.
    const bool mitKonto = OPLiesID(behalten, arbeit.Konto_ID);
    if (arbeit.Konto_ID != 0) {
        arbeit.Konto_ID = 0;
        arbeit.OPHeaderList.clear();
    }
    // A payment in another currency than the account's: the fees first, then the personal account.
    if (mitKonto && fremdwaehrungsKonto(behalten, *itm)) {
        // Prepares up to two lines in fixed order. With an expense account in the area these are
        // expense account and personal account. Without one the user is told and the personal
        // account alone is entered; if the area cannot be read, that happens without a message.
        const auto zeile = [&arbeit](int32_t konto) {
            TFibuUmsatzOPH& z = arbeit.NeueZeile();
            z.Konto_ID = konto;
        };
        TBaseBereich bereich;
        if (OPLiesID(bereich, bereichDesKontos(behalten))) {
            if (const TKonto* spesen = bereich.fSpesenkonto_ID != 0 ? KontoWoPBSachkontoID(bereich.fSpesenkonto_ID) : nullptr)
                zeile(spesen->fID);
            else
                UiServices().MessageDlg(QStringLiteral("Für Fremdwährungsbuchungen das Spesenkonto im Bereich ") + QString::number(bereich.fCode)
                                            + QStringLiteral(" befüllen!"),
                                        mtInformation, mbOKOnly, 0);
        }
        zeile(behalten.fID);
    }
    f->mgr = mgr;
    f->itm = &arbeit;
    f->SelectMode_Kundendaten = itm->Kundendaten;
    f->SelectMode_Adresse = itm->Adresse;
    f->SelectMode_Verwendungszweck = itm->Verwendungszweck;
    f->SelectMode_Betrag = itm->Betrag;
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    // Leaves itm untouched, including the account and the open items that were removed from the
    // working copy.
    if (f->ShowModal() != mrOk)
        return;
    vtOPListe->clear();
    vtTop10Kunden->clear();
    // Here the result reaches the editor's copy. The turnover in the booking window changes later,
    // when ZahlungseingangBearbeiten gets mrOk.
    arbeit.AssignTo(*itm);
    kontoAnzeigen();
    listenFuellen();
}

// Books the turnover through a whole payment run instead of an account. The checks come before the
// first change to itm, so a refused run leaves the booking as it was.
void TfmZahlungseingangEditor::zahlungsvorschlagWaehlen()
{
    std::unique_ptr<TfmZEZahlungsvorschlagAuswahl> f(TFormBase::CreateForm<TfmZEZahlungsvorschlagAuswahl>());
    // The sign selects the kind of run: -500.00 lists payment runs, 500.00 collection runs. An
    // amount of zero counts as a payment.
    const int modus = itm->Betrag <= Currency() ? zvZahlung : zvEinziehung;
    f->Fuellen(modus, itm->Hausbank_ID);
    f->move(nbZahlungsvorschlag->mapToGlobal(QPoint(0, nbZahlungsvorschlag->height())));
    if (f->ShowModal() != mrOk)
        return;
    TZahlungsverkehr zv;
    if (!OPLiesID(zv, f->GewaehlterLauf()))
        return;
    const TZahlungstatus status = zv.LStatus_Nr();
    // These three states are accepted; a run in another state is refused as already posted.
    if (status != zsVorschlag && status != zsErledigt && status != zsGedruckt)
        throw EValidationViolation(QStringLiteral("Der Zahlungsvorschlag ist bereits verbucht!"));
    QString filter;
    Currency summe;
    // The call also fills summe, which the message sets against the amount on the statement so
    // that the user sees the difference.
    if (!TZahlungseingangMgr::PruefeZVMitUms(zv, *itm, filter, summe)) {
        const auto text = [](Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); };
        throw EValidationViolation(QStringLiteral("Die Summe der zu buchenden Beträge (") + text(summe) + QStringLiteral(") im ") + zv.IdText()
                                   + QStringLiteral(", \r\nstimmt nicht (mehr) mit dem Betrag auf dem Bankauszug (") + text(itm->Betrag)
                                   + QStringLiteral(") überein!"));
    }
    // The run takes the place of account, lines and template, so these are cleared together. Save
    // sets Zahlungsverkehr_ID back to 0, therefore this method ends the dialog itself and does not
    // go through DoOk.
    itm->Zahlungsverkehr_ID = zv.fID;
    itm->Konto_ID = 0;
    itm->OPHeaderList.clear();
    itm->Status = fusZahlungsverkehr;
    itm->OrigVorlage_ID = 0;
    THausbank hb;
    // The posting text depends on the direction of the run. If the house bank cannot be read, the
    // former text stays.
    if (OPLiesID(hb, itm->Hausbank_ID))
        itm->Buchungstext = zv.LZahlungsverkehrModus_Nr() == zvEinziehung ? hb.LAutom_Einz_Text() : hb.LAutom_Ueb_Text();
    // The run decides the booking: the editor closes without its checks.
    SetModalResult(mrOk);
}

// Switches between customer and vendor. Everything found for the old kind is discarded and the
// turnover searched again. Clicking the kind already in use has no effect, so the chosen account
// survives it.
void TfmZahlungseingangEditor::kontoartWechseln(int art)
{
    if (Antirekurs > 0 || aktuelleKontoart() == art)
        return;
    vtOPListe->clear();
    vtTop10Kunden->clear();
    itm->Konto_ID = 0;
    itm->Status = fusUnknown;
    itm->OPHeaderList.clear();
    // Set before the search, so that the search runs with the user's choice in place of the kind
    // the amount suggests.
    itm->OverrideKontoart = art;
    mgr->ReUpdateUmsatz(itm);
    anzeigen();
}

// Stores the input when a field is left. The test for isVisible keeps a loss of focus while the
// window is hidden from starting a takeover. The event is passed on in either case, so the field
// handles it as usual.
bool TfmZahlungseingangEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        if (watched == edKonto)
            TApplication::Instance().Guard(this, [this] { kontoUebernehmen(); });
        else if (watched == edBuchungstext)
            itm->Buchungstext = edBuchungstext->toPlainText();
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

// A default button pressed by Enter leaves the focus where it is, so no loss of focus has stored
// the account yet. If the takeover throws, for instance for a G/L account, the base method is not
// reached and the editor stays open.
void TfmZahlungseingangEditor::DoOk()
{
    // What was typed last counts, as when the field is left.
    if (QApplication::focusWidget() == edKonto)
        kontoUebernehmen();
    // Stored ahead of the base method for the same reason: the text field may still have the
    // focus.
    itm->Buchungstext = edBuchungstext->toPlainText();
    TFormBaseDetail::DoOk();
}

// Stops the OK by an exception: EValidationViolation for something the user has to correct, EAbort
// when the user answers a question with no. Returning normally means the booking may be taken
// over.
void TfmZahlungseingangEditor::Validate()
{
    TKonto k;
    const bool mitKonto = OPLiesID(k, itm->Konto_ID);
    // A personal account without open-item keeping is settled without an open item.
    if (itm->OPHeaderList.empty() && (!mitKonto || k.LmitOP())) {
        // Going on is allowed, and with no lines there is nothing further to check. Save then
        // gives the turnover the status fusUserNotOK.
        if (UiServices().MessageDlg(QStringLiteral("Kein OP ausgewählt!\r\nDie Zahlung wird nicht automatisch verbucht.\r\nWollen Sie fortfahren?"),
                                    mtConfirmation, mbYesNo, 0)
            != mrYes)
            throw EAbort(QStringLiteral("Abbruch"));
        return;
    }
    // Concerns bookings made of lines alone. With a readable personal account or a payment run
    // this check is left out.
    if (itm->Zahlungsverkehr_ID == 0 && !mitKonto)
        if (const QString text = itm->Validate(false); !text.isEmpty())
            throw EValidationViolation(QStringLiteral("Sachkonto bzw. Splitt\r\n") + text);
    // An open item settled twice in this run: a new one is refused, an existing one asked for.
    const auto doppelt = [](const TFibuUmsatzOPH& z, const QString& bezug) {
        // Reads the item's header without a test of its own, so callers have to make sure the line
        // has one.
        const QString nr = z.OPHeader->LOP_Nummer().trimmed();
        if (z.NeuerOP)
            throw EValidationViolation(QStringLiteral("Der neu anzulegende OP ") + nr + bezug
                                       + QStringLiteral(" existiert bereits\r\nin dieser automatischen Bankbuchung!\r\n\r\nBitte vergeben Sie eine andere OP-Nummer."));
        if (UiServices().MessageDlg(QStringLiteral("Der auszugleichende OP ") + nr + bezug
                                        + QStringLiteral(" existiert bereits\r\nin dieser automatischen Bankbuchung!\r\n\r\nSoll dieser OP mehrfach ausgeglichen werden?"),
                                    mtConfirmation, mbYesNo, 0)
            != mrYes)
            throw EAbort(QStringLiteral("Abbruch"));
    };
    // An account that cannot be read is called "Kunden", so the message still forms a sentence.
    const auto artWort = [](int32_t kontoID) {
        static const char* const arten[] = {"Kunden", "Lieferanten", "Sachkonto"};
        TKonto opKonto;
        return QString::fromLatin1(arten[OPLiesID(opKonto, kontoID) ? std::clamp(int(opKonto.LKontoart_Nr()), 0, 2) : 0]);
    };
    // Double items can sit on two levels: directly on the turnover, or below a line with an
    // account of its own. The first is compared across the manager's turnovers, the second through
    // the line that holds it. After a confirmed duplicate the loop goes on with the next line.
    for (const auto& oph : itm->OPHeaderList) {
        if (oph->OPHeader && mgr->IstOPDoppelt(itm, oph.get(), false)) {
            doppelt(*oph, QStringLiteral(" zu diesem ") + artWort(oph->OPKonto_ID()));
            continue;
        }
        TKonto eigenes;
        // A line without a readable account has no lower level to look through.
        if (!OPLiesID(eigenes, oph->Konto_ID))
            continue;
        for (const auto& zeile : oph->SachkontoOP)
            if (zeile->OPHeader && mgr->IstOPDoppeltZE(oph.get(), zeile.get(), false))
                doppelt(*zeile, QStringLiteral(" zu dem ") + artWort(zeile->OPKonto_ID()) + u' ' + eigenes.LKtonr().trimmed());
    }
}

void TfmZahlungseingangEditor::Save()
{
    // A document taken over here is archived now, under the house bank's document type and the
    // turnover's date; one archived before is not counted again on every OK.
    if (glbVOZeraMgr().Aktiv() && lblBArcode->text().trimmed().compare(TVOZeraMgr::EBELEG, Qt::CaseInsensitive) == 0 && ZEEinzelbelege()) {
        // The helper takes the key in CurrExtUIDNr and is asked for it again after archiving. That
        // second value goes into label and turnover, so reading it before AddTmpToVOZera would
        // store the wrong key.
        dateiArchiv().CurrExtUIDNr = lblBArcode->text().trimmed();
        THausbank hb;
        TBaseBelegart art;
        // When house bank or document type cannot be read, the document is archived with an empty
        // type name.
        const bool mitArt = OPLiesID(hb, itm->Hausbank_ID) && OPLiesID(art, hb.fZE_Belegart_ID);
        dateiArchiv().AddTmpToVOZera(mitArt ? art.LBezeichnung().trimmed() : QString(), itm->LIN_Datum);
        OrigCurrExtUIDNr = dateiArchiv().CurrExtUIDNr;
        lblBArcode->setText(OrigCurrExtUIDNr);
        itm->ExterneUID = OrigCurrExtUIDNr;
    }
    // A booking confirmed here by OK replaces an earlier assignment to a payment run.
    itm->Zahlungsverkehr_ID = 0;
    TKonto k;
    // Release needs at least one line or an account without open-item keeping. An account with
    // open-item keeping and an empty list gives fusUserNotOK, the case Validate has asked about.
    const bool ohneOPFuehrung = OPLiesID(k, itm->Konto_ID) && !k.LmitOP();
    itm->Status = !itm->OPHeaderList.empty() || ohneOPFuehrung ? fusUserOK : fusUserNotOK;
}

// Runs the editor for one turnover and tells whether it was changed. The copy is declared before
// the form and so outlives it, which matters because the form holds a plain pointer to it.
bool ZahlungseingangBearbeiten(TZahlungseingangMgr& mgr, TFibuUmsatz& u)
{
    TFibuUmsatz kopie(&mgr);
    u.AssignTo(kopie);
    kopie.OrigFibuUmsatz = &u;
    std::unique_ptr<TfmZahlungseingangEditor> f(TFormBase::CreateForm<TfmZahlungseingangEditor>());
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    // Both pointers have to be in place before ShowModal, since FormShow reads itm right away.
    f->mgr = &mgr;
    f->itm = &kopie;
    // Any result but mrOk drops the copy, and with it the account, lines, text and status set in
    // the editor.
    if (f->ShowModal() != mrOk)
        return false;
    kopie.AssignTo(u);
    return true;
}
