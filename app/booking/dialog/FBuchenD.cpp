#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/settlement/OPAusgleich.h"
#include "app/booking/FProjektnummerD.h"
#include "app/booking/FTeilrechnungAuswahl.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/FBuchenKontoEinst.h"
#include "app/masterdata/StammLesen.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/FMainShared.h"
#include "app/services/HBBase.h"
#include "app/services/QxrLib.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/DivUtils.h"
#include "base/values/SysFormat.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "app/payments/ZVZeilen.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QRect>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include "base/forms/GekuerzterText.h"
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

QPointer<TfmBuchenD> g_buchenDInstanz;
// The text colour of a value carried over from the previous line until it is edited.
constexpr QRgb kUebernommenGrau = 0xB0B0B0;

const QString kBuchenDNichtDurchgefuehrt = QStringLiteral("\r\n\r\nBuchung nicht durchgeführt!");
constexpr int kBuchenDTagFixierbar = 1;

// An amount as the bookkeeper types it: "1.234,56", "1234,56" or "1234.56".
bool buchenDBetragLesen(const QString& text, Currency& out)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        out = Currency();
        return true;
    }
    if (t.contains(u','))
        t = t.remove(u'.').replace(u',', u'.');
    return Currency::TryFromString(t, out);
}

// The document date: the day is typed into the mask, so the cursor stands on it; a whole date
// carried over from the previous line is selected, so that typing replaces it.
class TBuchenDDatumEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        if (displayText().startsWith(QStringLiteral("__"))) {
            deselect();
            setCursorPosition(0);
        } else {
            selectAll();
        }
    }
};

QString buchenDBetragText(Currency c)
{
    return BetragAnzeige(c);
}

// A rate as the bookkeeper reads it: "20", "9,0909".
QString buchenDProzentText(Currency p)
{
    return SatzText(p, 4);
}

// betrag * zaehler / nenner in cents, halves away from zero, without an intermediate rounding.
Currency buchenDSteuerAnteil(Currency betrag, Currency zaehler, Currency nenner)
{
    if (nenner == Currency())
        return Currency();
    const __int128 n = __int128(betrag.Raw()) * zaehler.Raw();
    const __int128 d = __int128(nenner.Raw()) * 100;
    const bool negativ = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    const __int128 cent = (an * 2 + ad) / (ad * 2);
    return CurrencyFromRaw128((negativ ? -cent : cent) * 100);
}

bool buchenDImBuchungsjahr(const QDate& d)
{
    if (!d.isValid() || !AktBuchungsJahr)
        return false;
    const TDateTime t = TDateTime::FromDate(d);
    return t >= AktBuchungsJahr->LVon_Datum() && t <= AktBuchungsJahr->LBis_Datum();
}

int32_t buchenDKontoWaehrung(int32_t kontoID)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LWaehrungID() : 0;
}

std::unique_ptr<TWaehrung> buchenDWaehrung(int32_t id)
{
    auto w = std::make_unique<TWaehrung>();
    w->GetPB()->SetStatusFilter({4, 9});
    w->SetKeyID(id);
    w->GetPB()->Curr();
    if (id == 0 || w->GetPB()->status() != 0)
        return nullptr;
    return w;
}

// An unreadable currency counts as foreign, as the record does without a client context.
bool buchenDIstFremdwaehrung(int32_t id)
{
    const auto w = buchenDWaehrung(id);
    return !w || w->LIstFremdwaehrung();
}

bool buchenDOPBildend(const TBaseBelegart* art)
{
    return art && (art->LOP_Bearbeitung_Nr() == opBildung || art->LOP_Bearbeitung_Nr() == opErweiterung);
}

// Runs f inside a transaction that first reads the current fiscal year again, so that
// concurrent bookkeepers serialise on that record; an error aborts it.
template <class F>
void buchenDTransaktion(F&& f)
{
    BeginTransaction();
    try {
        if (AktBuchungsJahr) {
            TBaseBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4});
            bj.SetKeyID(AktBuchungsJahr->fID);
            bj.GetPB()->Curr();
        }
        f();
    } catch (...) {
        // The record layer may have aborted it already on the way.
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

// The open items a stored line created (its open-item movements, and an item left without any)
// go before the line itself: the books refuse to remove a movement an open item still uses.
// Removes the record of an id through its class, when it is still there.
template <class R>
void buchenDEntfernen(int32_t id)
{
    R r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    if (r.GetPB()->status() == 0)
        r.GetPB()->Remove();
}

void buchenDOPDerZeileEntfernen(int32_t zeileID)
{
    std::vector<int32_t> bewegungen;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Zeile(zeileID);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeileID; m.GetPB()->Next())
        bewegungen.push_back(int32_t(m.fID));
    std::vector<int32_t> ops;
    for (int32_t id : bewegungen) {
        std::vector<int32_t> opb;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRKonto_Bewegung(id);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == id; b.GetPB()->Next()) {
            opb.push_back(int32_t(b.fID));
            ops.push_back(int32_t(b.fOPHeader_ID));
        }
        for (int32_t bid : opb) {
            TOPBewegung r;
            r.SetKeyID(bid);
            r.GetPB()->Curr();
            r.GetPB()->Remove();
        }
    }
    for (int32_t op : ops) {
        TBaseOPBewegung rest;
        rest.GetPB()->SetStatusFilter({4, 9});
        rest.SetKeyROP_Header(op);
        rest.GetPB()->Get(9);
        if (rest.GetPB()->status() == 0 && rest.fOPHeader_ID == op)
            continue;
        buchenDEntfernen<TOPHeader>(op);
    }
}

} // namespace

// Shared with the journal list and the correction of saved bookings.
QString BuchenDBetragText(Currency c)
{
    return buchenDBetragText(c);
}

bool BuchenDBetragLesen(const QString& text, Currency& out)
{
    return buchenDBetragLesen(text, out);
}
int32_t BuchenDKontoWaehrung(int32_t kontoID)
{
    return buchenDKontoWaehrung(kontoID);
}
bool BuchenDIstFremdwaehrung(int32_t waehrungID)
{
    return buchenDIstFremdwaehrung(waehrungID);
}
void BuchenDOPDerZeileEntfernen(int32_t zeileID)
{
    buchenDOPDerZeileEntfernen(zeileID);
}
void BuchenDZeileEntfernen(int32_t zeileID, bool mitZeile)
{
    // The movements go through their record class first: the balances they booked are taken
    // back with them.
    std::vector<int32_t> bewegungen;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Zeile(zeileID);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeileID; m.GetPB()->Next())
        bewegungen.push_back(int32_t(m.fID));
    for (int32_t id : bewegungen) {
        std::unique_ptr<TBaseKontoBewegung> r(static_cast<TBaseKontoBewegung*>(JournalBewegungKlasse()->Create()));
        r->SetKeyID(id);
        r->GetPB()->Curr();
        r->GetPB()->Remove();
    }
    if (mitZeile)
        buchenDEntfernen<TJournalZeile>(zeileID);
}

bool BuchenDIstSachkonto(int32_t kontoID)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return kontoID != 0 && k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto;
}

void BuchenDTransaktion(const std::function<void()>& f)
{
    buchenDTransaktion(f);
}

TBuchenDDialoge& BuchenDDialoge()
{
    static TBuchenDDialoge hooks;
    return hooks;
}

// ---------------------------------------------------------------- form set-up

TfmBuchenD::TfmBuchenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmBuchenD"));
    SetCaption(QStringLiteral("Buchungserfassung"));

    auto* haupt = new QVBoxLayout(this);
    atbAktionsleiste = new QToolBar(this);
    atbAktionsleiste->setObjectName(QStringLiteral("atbAktionsleiste"));
    auto* lbPruef = new QLabel(QStringLiteral("Pr&üfsumme"), this);
    edPruefSumme = new QLineEdit(this);
    edPruefSumme->setObjectName(QStringLiteral("edPruefSumme"));
    edPruefSumme->setReadOnly(true);
    edPruefSumme->setFocusPolicy(Qt::NoFocus);
    edPruefSumme->setAlignment(Qt::AlignRight);
    // An amount, not a text: the bar keeps room for its commands.
    edPruefSumme->setMaximumWidth(120);
    lbPruef->setBuddy(edPruefSumme);
    cbJournal = new QCheckBox(QStringLiteral("&Journal anzeigen"), this);
    cbJournal->setObjectName(QStringLiteral("cbJournal"));
    cbJournal->setChecked(true);
    cbJournal->setFocusPolicy(Qt::ClickFocus);
    atbAktionsleiste->addWidget(lbPruef);
    atbAktionsleiste->addWidget(edPruefSumme);
    atbAktionsleiste->addWidget(cbJournal);
    haupt->addWidget(atbAktionsleiste);

    lvJournal = new QTreeWidget(this);
    lvJournal->setObjectName(QStringLiteral("lvJournal"));
    lvJournal->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Belegart"), QStringLiteral("Beleg-Nr"),
                                QStringLiteral("Soll"), QStringLiteral("Haben"), QStringLiteral("Betrag"),
                                QStringLiteral("Text")});
    lvJournal->setRootIsDecorated(false);
    lvJournal->setFocusPolicy(Qt::ClickFocus);
    lvJournal->setMinimumHeight(120);
    // The columns keep their widths however wide the dialog is, as the program's lists do.
    lvJournal->header()->setStretchLastSection(false);
    haupt->addWidget(lvJournal, 1);
    ConnectGuarded(cbJournal, &QCheckBox::toggled, [this] { cbJournalClick(cbJournal->isChecked()); });

    auto neuesEdit = [this](const char* name, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    auto* zeile = new QHBoxLayout;
    gbBeleg = new QGroupBox(QStringLiteral("Beleg"), this);
    gbBeleg->setObjectName(QStringLiteral("gbBeleg"));
    auto* gBeleg = new QGridLayout(gbBeleg);
    edBelegdatum = new TBuchenDDatumEdit(gbBeleg);
    edBelegdatum->setObjectName(QStringLiteral("edBelegdatum"));
    edBelegdatum->setInputMask(QStringLiteral("99.99.9999;_"));
    edBelegart = neuesEdit("edBelegart", gbBeleg);
    // The texts beside the fields are cut, not the fields moved: each side keeps its width.
    lbBelegart = new TGekuerzterText(18, gbBeleg);
    lbBelegart->setObjectName(QStringLiteral("lbBelegart"));
    edBelegnummer = neuesEdit("edBelegnummer", gbBeleg);
    edExtBelegnummer = neuesEdit("edExtBelegnummer", gbBeleg);
    edOPEingabe = neuesEdit("edOPEingabe", gbBeleg);
    // Visible but no tab stop: it follows the document number.
    edOPEingabe->setFocusPolicy(Qt::ClickFocus);
    cbOPZuweisen = new QCheckBox(QStringLiteral("OP &Erweitern"), gbBeleg);
    cbOPZuweisen->setObjectName(QStringLiteral("cbOPZuweisen"));
    cbOPZuweisen->setFocusPolicy(Qt::ClickFocus);
    cbAkontoRechung = new QCheckBox(QStringLiteral("Zahlungszu&weisung"), gbBeleg);
    cbAkontoRechung->setObjectName(QStringLiteral("cbAkontoRechung"));
    // A click leaves the entry in the field it was in.
    cbAkontoRechung->setFocusPolicy(Qt::NoFocus);
    cbAlleBenutzerBuchungen = new QCheckBox(QStringLiteral("Buchungen aller Benutzer"), gbBeleg);
    cbAlleBenutzerBuchungen->setObjectName(QStringLiteral("cbAlleBenutzerBuchungen"));
    cbAlleBenutzerBuchungen->setFocusPolicy(Qt::ClickFocus);
    gBeleg->addWidget(new QLabel(QStringLiteral("Datum"), gbBeleg), 0, 0);
    gBeleg->addWidget(edBelegdatum, 0, 1);
    gBeleg->addWidget(new QLabel(QStringLiteral("Belegart"), gbBeleg), 1, 0);
    gBeleg->addWidget(edBelegart, 1, 1);
    gBeleg->addWidget(lbBelegart, 1, 2);
    gBeleg->addWidget(new QLabel(QStringLiteral("Beleg-Nr"), gbBeleg), 2, 0);
    gBeleg->addWidget(edBelegnummer, 2, 1);
    lbExtBelegnummer = new QLabel(QStringLiteral("Ext. Beleg"), gbBeleg);
    lbExtBelegnummer->setObjectName(QStringLiteral("lbExtBelegnummer"));
    gBeleg->addWidget(lbExtBelegnummer, 3, 0);
    gBeleg->addWidget(edExtBelegnummer, 3, 1);
    lbOP = new QLabel(QStringLiteral("O&P-Nr"), gbBeleg);
    lbOP->setObjectName(QStringLiteral("lbOP"));
    lbOP->setBuddy(edOPEingabe);
    gBeleg->addWidget(lbOP, 4, 0);
    gBeleg->addWidget(edOPEingabe, 4, 1);
    gBeleg->addWidget(cbOPZuweisen, 5, 0, 1, 2);
    gBeleg->addWidget(cbAkontoRechung, 5, 2);
    gBeleg->addWidget(cbAlleBenutzerBuchungen, 6, 0, 1, 3);
    // The voucher and account groups keep their width, whatever their texts say or the amounts
    // show: the booking group takes the rest.
    gbBeleg->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    zeile->addWidget(gbBeleg);

    // The debit and the credit side: an account field with its short text beneath.
    auto kontoSeite = [&](QGroupBox*& gb, QLineEdit*& ed, QLabel*& kurz, const QString& titel, const char* seite) {
        gb = new QGroupBox(titel, this);
        gb->setObjectName(QStringLiteral("gb") + QLatin1String(seite));
        auto* l = new QVBoxLayout(gb);
        ed = neuesEdit(QByteArray("ed").append(seite).constData(), gb);
        kurz = new TGekuerzterText(24, gb);
        kurz->setObjectName(QStringLiteral("lbKurz") + QLatin1String(seite));
        auto* kontoZeile = new QHBoxLayout;
        kontoZeile->addWidget(ed, 1);
        l->addLayout(kontoZeile);
        l->addWidget(kurz);
        l->addStretch();
        gb->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        zeile->addWidget(gb);
    };
    kontoSeite(gbSoll, edSoll, lbKurzSoll, QStringLiteral("&Soll"), "Soll");
    kontoSeite(gbHaben, edHaben, lbKurzHaben, QStringLiteral("&Haben"), "Haben");
    // The open item a side is assigned to stands beside its account. Nothing types or fills it in
    // this dialog, so it stays hidden and out of the entry order; a reset clears it.
    auto zuweisung = [&](QGroupBox* gb, const char* name) {
        auto* e = neuesEdit(name, gb);
        e->setReadOnly(true);
        e->setVisible(false);
        e->setMaximumWidth(90);
        auto* kontoZeile = qobject_cast<QHBoxLayout*>(gb->layout()->itemAt(0)->layout());
        kontoZeile->addWidget(e);
        return e;
    };
    edOPZuweisungS = zuweisung(gbSoll, "edOPZuweisungS");
    edOPZuweisungH = zuweisung(gbHaben, "edOPZuweisungH");

    gbBetrag = new QGroupBox(QStringLiteral("Buchung"), this);
    gbBetrag->setObjectName(QStringLiteral("gbBetrag"));
    auto* gBetrag = new QGridLayout(gbBetrag);
    edMwstP = neuesEdit("edMwstP", gbBetrag);
    edMwstP->setAlignment(Qt::AlignRight);
    edMwstP->setText(QStringLiteral("0"));
    // Rate and VAT amount open with an account that carries a VAT kind.
    edMwstP->setEnabled(false);
    edText = neuesEdit("edText", gbBetrag);
    edText->setMaxLength(1024);
    cbAutoOP = new QCheckBox(QStringLiteral("Auto OP-Ausgleich"), gbBetrag);
    cbAutoOP->setObjectName(QStringLiteral("cbAutoOP"));
    cbAutoOP->setVisible(false);
    // Shown for a new line on a partly taxable account ("twStb. " in its name).
    cbTwStb = new QCheckBox(QStringLiteral("tw Stb."), gbBetrag);
    cbTwStb->setObjectName(QStringLiteral("cbTwStb"));
    cbTwStb->setFocusPolicy(Qt::NoFocus);
    cbTwStb->setVisible(false);
    edDUMMYSaveEdit = neuesEdit("edDUMMYSaveEdit", gbBetrag);
    edDUMMYSaveEdit->setFixedSize(1, 1);
    edDUMMYSaveEdit->setFrame(false);
    lbBrutto = new QLabel(QStringLiteral("&Brutto"), gbBetrag);
    lbBrutto->setObjectName(QStringLiteral("lbBrutto"));
    lbNetto = new QLabel(QStringLiteral("&Netto"), gbBetrag);
    lbNetto->setObjectName(QStringLiteral("lbNetto"));
    gBetrag->addWidget(new QLabel(QStringLiteral("Text"), gbBetrag), 3, 0);
    gBetrag->addWidget(edText, 3, 1, 1, 4);
    gBetrag->addWidget(cbAutoOP, 3, 5);
    gBetrag->addWidget(cbTwStb, 2, 5);
    gBetrag->addWidget(edDUMMYSaveEdit, 4, 3);
    zeile->addWidget(gbBetrag, 1);
    haupt->addLayout(zeile);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbReset = new QPushButton(QStringLiteral("Zurü&cksetzen"), this);
    nbReset->setObjectName(QStringLiteral("nbReset"));
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    for (QPushButton* b : {nbOk, nbReset, nbCancel}) {
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    haupt->addLayout(knoepfe);

    pmDetail = new QMenu(this);
    pmDetail->setObjectName(QStringLiteral("pmDetail"));
    miSave = pmDetail->addAction(QStringLiteral("&Speichern"));
    miSave->setObjectName(QStringLiteral("miSave"));
    miSplitBuchung = pmDetail->addAction(QStringLiteral("&Split-Buchung (F2)"));
    miSplitBuchung->setObjectName(QStringLiteral("miSplitBuchung"));
    miSplitBuchung->setCheckable(true);
    miBelegZaehler = pmDetail->addAction(QStringLiteral("Beleg-&Zähler automatisch"));
    miBelegZaehler->setObjectName(QStringLiteral("miBelegZaehler"));
    miBelegZaehler->setCheckable(true);
    miBelegZaehler->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    miBelegZaehler->setShortcutContext(Qt::WindowShortcut);
    addAction(miBelegZaehler);
    miFeldFixieren = pmDetail->addAction(QStringLiteral("&Feld fixieren"));
    miFeldFixieren->setObjectName(QStringLiteral("miFeldFixieren"));
    miFeldFixieren->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    miFeldFixieren->setShortcutContext(Qt::WindowShortcut);
    addAction(miFeldFixieren);
    SplitEinrichten();
    BefehleEinrichten();
    FelderEinrichten();
    Befehle2Einrichten();
    KontenEinrichten();
    BelegarchivEinrichten();
    KontoEinstEinrichten();
    QuickEinrichten();
    miAbbrechen = pmDetail->addAction(QStringLiteral("Abbrechen"));
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    miAbbrechen->setShortcutContext(Qt::WindowShortcut);
    addAction(miAbbrechen);
    miClose = pmDetail->addAction(QStringLiteral("&Schließen"));
    miClose->setObjectName(QStringLiteral("miClose"));
    pmOptions = new QMenu(this);
    pmOptions->setObjectName(QStringLiteral("pmOptions"));
    miBetragBeibehalten = pmOptions->addAction(QStringLiteral("Betrag beibehalten"));
    miBetragBeibehalten->setCheckable(true);
    miBuchungstextBeibehalten = pmOptions->addAction(QStringLiteral("Buchungstext beibehalten"));
    miBuchungstextBeibehalten->setCheckable(true);
    KontoAnzeigeEinrichten();
    BetraegeEinrichten(gBetrag, 0);
    miNettoEingabe = pmDetail->addAction(QStringLiteral("&NettoEingabe"));
    miNettoEingabe->setObjectName(QStringLiteral("miNettoEingabe"));
    miNettoEingabe->setCheckable(true);
    miNettoEingabe->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    miNettoEingabe->setShortcutContext(Qt::WindowShortcut);
    addAction(miNettoEingabe);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pmDetail->popup(mapToGlobal(p)); });

    // The entry order of the fields; Enter moves along it as Tab does.
    QWidget* folge[] = {edBelegdatum, edBelegart, edBelegnummer, edExtBelegnummer, edSoll, edHaben,
                        edText, edDUMMYSaveEdit, nbOk, nbReset, nbCancel};
    for (size_t i = 0; i + 1 < std::size(folge); ++i)
        setTabOrder(folge[i], folge[i + 1]);
    // The fields that can be fixed (and keep a value from the previous line).
    for (QLineEdit* e : {edBelegdatum, edBelegart, edBelegnummer, edExtBelegnummer, edSoll, edHaben, edText, edOPZuweisungS,
                         edOPZuweisungH})
        e->setProperty("tag", kBuchenDTagFixierbar);

    for (QLineEdit* e : {edText, edSoll, edHaben, edBelegdatum, edBelegart, edOPEingabe, edExtBelegnummer})
        connect(e, &QLineEdit::textEdited, this, [this, e] { edCChange(e); });
    connect(edBelegnummer, &QLineEdit::textEdited, this, [this] { edBelegnummerChange(); });
    connect(edOPEingabe, &QLineEdit::textEdited, this, [this] { fOPNummerEigen = true; });
    connect(edMwstP, &QLineEdit::textEdited, this, [this] { Application().Guard(this, [this] { edMwstPChange(); }); });
    ConnectGuarded(miNettoEingabe, &QAction::triggered, [this] { miNettoEingabeClick(); });
    SetEingabeart(eaBrutto);
    for (QWidget* w : {static_cast<QWidget*>(edDUMMYSaveEdit), static_cast<QWidget*>(edBelegdatum),
                       static_cast<QWidget*>(edBelegart), static_cast<QWidget*>(edSoll), static_cast<QWidget*>(edHaben),
                       static_cast<QWidget*>(edMwstP), static_cast<QWidget*>(edText)})
        w->installEventFilter(this);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbReset, &QPushButton::clicked, [this] { nbResetClick(true); });
    ConnectGuarded(miSave, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(miClose, &QAction::triggered, [this] {
        // Closed from the journal list, the entry comes first (its exit handling runs before).
        if (lvJournal->hasFocus())
            if (QWidget* first = FirstTabControl())
                SetActiveControl(first);
        SetChangeLevel(clEmpty);
        Close();
    });
    ConnectGuarded(cbAlleBenutzerBuchungen, &QCheckBox::toggled, [this] { UpdateListView(); });
    ConnectGuarded(miBelegZaehler, &QAction::triggered, [this] { miBelegZaehlerClick(); });
    ConnectGuarded(cbAutoOP, &QCheckBox::clicked, [this] { cbAutoOPClick(); });
    ConnectGuarded(cbOPZuweisen, &QCheckBox::clicked, [this] { OPFelderAnpassen(); });
    ConnectGuarded(miFeldFixieren, &QAction::triggered, [this] { miFeldFixierenClick(); });

    EinAusEinrichten();
    ListenEinrichten();
    JournalListeEinrichten();
    OptionenEinrichten();
    StapelEinrichten();
    WorkflowEinrichten();
    // Every field opens the dialog's menu, not the editor's own one.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->contextMenuPolicy() == Qt::DefaultContextMenu)
            e->setContextMenuPolicy(Qt::NoContextMenu);
    fIsModless = true;
    fSaveCaption = QString();
    resize(1000, 560);
}

TfmBuchenD::~TfmBuchenD()
{
    if (g_buchenDInstanz == this)
        g_buchenDInstanz = nullptr;
    // The amount inputs lose their focus while the window goes: nothing of it is told any more.
    for (TBetragEingabeComp* be : {beBrutto, beNetto, beMwst})
        if (be)
            be->onChangeBetrag = be->onEnter = be->onExit = nullptr;
}

TfmBuchenD* TfmBuchenD::Instanz()
{
    return g_buchenDInstanz;
}

TfmBuchenD* TfmBuchenD::Oeffnen(QWidget* owner)
{
    if (g_buchenDInstanz) {
        g_buchenDInstanz->Show();
        g_buchenDInstanz->raise();
        g_buchenDInstanz->activateWindow();
        return g_buchenDInstanz;
    }
    if (!CheckDarfBuchen())
        return nullptr;
    auto* f = TFormBase::CreateForm<TfmBuchenD>(owner);
    g_buchenDInstanz = f;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->ShowData(dmNew);
    return f;
}

// ---------------------------------------------------------------- the right to book

void TfmBuchenD::DarfIchBuchen(bool anzPruefen, QString& msg, bool& buchenOK, bool& mustClose)
{
    Q_UNUSED(anzPruefen);
    msg.clear();
    buchenOK = true;
    mustClose = false;
    auto verweigern = [&](const QString& text, bool schliessen) {
        msg = text;
        buchenOK = false;
        mustClose = schliessen;
    };
    if (!FibuInfo || !FibuInfo->IstFibuBenutzer()) {
        TSBenutzer* s = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
        QString text = QStringLiteral("Der Benutzer ") + (s ? s->LAnmeldename() : QString())
            + QStringLiteral(" ist nicht berechtigt zu buchen!");
        if (s && s->fFibu)
            text += QStringLiteral("\r\nSie müssen sich erneut anmelden!");
        verweigern(text, true);
        return;
    }
    if (!firmenStamm || firmenStamm->fEB_Konto_ID == 0 || firmenStamm->fGuV_Konto_ID == 0
        || firmenStamm->fEuroDiv_Konto_ID == 0) {
        // The refusal says where the user sets the three accounts.
        verweigern(QStringLiteral("EB-, GuV- oder Eurodifferenz-Konto in der Inlandseinstellung nicht definiert!\r\n"
                                  "Die Konten werden unter \"Stammdaten / Firmendaten / Firmenstamm...\" auf der Seite "
                                  "\"Konto\" festgelegt."),
                   true);
        return;
    }
    {
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fKursdiffkonto_ID == 0 || b.fUeberzahlkonto_ID == 0) {
                verweigern(QStringLiteral("Es existieren Kunden-/Lieferantenbereiche ohne Kursdifferenzenkonto bzw. Überzahlungskonto.!\r\n"
                                          "Die Konten werden unter \"Stammdaten / Kunden / Bereiche...\" und \"Stammdaten / "
                                          "Lieferanten / Bereiche...\" festgelegt."),
                           true);
                return;
            }
    }
    if (!(MandantDivEinstellung2 && MandantDivEinstellung2->LKonsolidierungBuchenErlauben())) {
        TBaseKonsolidierung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.GetPB()->First();
        if (k.GetPB()->status() == 0)
            verweigern(QStringLiteral("In einen konsolidierten Mandant darf nicht gebucht werden!"), false);
    }
}

bool TfmBuchenD::CheckDarfBuchen()
{
    QString msg;
    bool ok = true, mustClose = false;
    DarfIchBuchen(true, msg, ok, mustClose);
    if (!ok || !msg.isEmpty())
        VtlMessageBox(msg, QCoreApplication::applicationName(), int(MB_OK));
    return !mustClose;
}

// ---------------------------------------------------------------- loading and the next line

void TfmBuchenD::DoLoad()
{
    fPrevControl = edBelegdatum;
    fSoll = NeueBewegung();
    fHaben = NeueBewegung();
    fZeile = std::make_unique<TJournalZeile>();
    fHeader = std::make_unique<TJournalHeader>();
    UpdateListView();
    fChangeLevel = clChanged; // so that the change below takes effect
    SetChangeLevel(clEmpty);
    SachOPKorrChecked = false;
    InitForm(false);
}

void TfmBuchenD::KopfNeu()
{
    fHeader = std::make_unique<TJournalHeader>();
    fHeader->Init();
    fHeader->fID = 0;
    fHeaderInsertAtSave = true;
}

void TfmBuchenD::ZeileNeu()
{
    fZeile = std::make_unique<TJournalZeile>();
    fZeile->Init();
    fZeileInsertAtSave = true;
}

std::unique_ptr<TBaseKontoBewegung> TfmBuchenD::NeueBewegung()
{
    auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    m->Init();
    return m;
}

void TfmBuchenD::InitForm(bool neueZeile)
{
    SetCaption(IstKorrektur() ? QStringLiteral("Buchungserfassung - Korrektur") : QStringLiteral("Buchungserfassung"));
    if (nbDeleteNeu)
        nbDeleteNeu->setText(IstKorrektur() && !neueZeile ? QStringLiteral("&Löschen") : QStringLiteral("Ko&rrigieren"));
    edBelegdatum->setEnabled(true);
    if (miBelegZaehler->isChecked() && NoSplit())
        NaechsteBelegnummer();
    if (NoSplit()) {
        // An item number typed on its own (a tab stop) stays; a shown one that is not typed
        // follows the document number.
        if (edOPEingabe->isVisible() && !(edOPEingabe->focusPolicy() & Qt::TabFocus))
            edOPEingabe->setText(edBelegnummer->text());
        // A batch's document stays until the next one comes, and so does one that the type lets
        // stand at several vouchers.
        if (!baStapelbuchenAktiv && !(fBelegart && fBelegart->fBelegarchBelMultiUse))
            edExtBelegnummer->clear();
        fExtBelegUebernommen = edExtBelegnummer->text();
        // A corrected main line of a split took the simple field's stop away.
        edSimpleKonto->setFocusPolicy(Qt::StrongFocus);
        // The workflow document of the voucher ends with it, and its preview; a kept split too.
        koreSafe.Clear();
        FVorlage.reset();
        currJSONWorkFlowMode = jwfNothing;
        HideBelegPreview();
        // The new voucher starts in the kind of the last one (simple income/expense entry).
        const TEinAusArt einAus = fHeader ? fHeader->LEinAusArt_Nr() : eaUnbekannt;
        KopfNeu();
        fHeader->SEinAusArt_Nr(einAus);
        ZeileNeu();
        // "Buchung zurücksetzen" unchecked in the account settings: the next line keeps them.
        TKontoEinstBehalten behalten;
        if (neueZeile && !InitKtoOnNew)
            behalten = KontoEinstMerken();
        fSoll = NeueBewegung();
        fHaben = NeueBewegung();
        KontoEinstZuruecksetzen();
        // A new voucher asks for its settings afresh (also after a reset).
        ZahlbedAbfragen = true;
        // Accounts kept in their fields (fixed or carried over) stand for the new line as well.
        const auto sollKonto = KontoZu(edSoll);
        const auto habenKonto = KontoZu(edHaben);
        KontoUebernehmen(true, sollKonto.get());
        KontoUebernehmen(false, habenKonto.get());
        UstSatzAusKonten();
        // Reset settings: each partner's side takes the instalments of its payment terms again.
        RatenAusStammdaten(true, sollKonto.get());
        RatenAusStammdaten(false, habenKonto.get());
        if (behalten.gemerkt)
            KontoEinstWiederherstellen(behalten);
        if (!miBetragBeibehalten->isChecked()) {
            for (TBetragEingabeComp* be : {beBrutto, beNetto, beMwst})
                BetragSetzen(be, Currency());
        }
    } else {
        KontoEinstZuruecksetzen();
        SplitZeileVorbereiten(neueZeile);
    }
    // A fixed text stays from line to line.
    if (!miBuchungstextBeibehalten->isChecked() && (edText->focusPolicy() & Qt::TabFocus))
        edText->clear();
    AutoOPAus();
    // Each further line of an open split takes the workflow document's next line.
    if (FSplitEroeffnet && FVorlage) {
        int faktor = 1;
        NaechsteVorlageZeile(faktor);
    }
    // What stands in the amounts now was carried over: it shows grey until it is changed.
    altesBrutto = BruttoBetrag();
    alterUstSatz = MwstProzent();
    Highlight(false, false, false, false, false, false, false, false);
    fOPNummerEigen = false;
    EinAusArtAktualisieren(true);
    KontenReihenfolge();
    if (QWidget* first = FirstTabControl())
        SetActiveControl(first);
    edCReset();
    KontoAnzeigenAktualisieren();
    // A new line on a partly taxable account offers its split again.
    TwStbBoxAnpassen(true);
}

QString TfmBuchenD::DateDefaultMaske()
{
    TDateTime quelle;
    if (fHeader && !fHeaderInsertAtSave)
        quelle = fHeader->LBelegdatum();
    // The last line of the capture journal gives month and year; else the fiscal year's start.
    if (quelle == TDateTime() && lvJournal->topLevelItemCount() > 0)
        quelle = TDateTime(lvJournal->topLevelItem(lvJournal->topLevelItemCount() - 1)->data(0, Qt::UserRole).toDouble());
    // An empty capture journal: the month the user processed last in the fiscal year.
    if (quelle == TDateTime() && AktBuchungsJahr && FibuInfo && FibuInfo->SBenutzer()) {
        const int32_t benutzer = FibuInfo->SBenutzer()->fID;
        const TDateTime spaetestens = TDateTime::EncodeDate(9999, 12, 31);
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyVerarbeitungsjournal(true, AktBuchungsJahr->fID, benutzer, jaFibu, spaetestens, spaetestens, INT_MAX,
                                     INT_MAX, INT_MAX);
        z.GetPB()->Get(11);
        if (z.GetPB()->status() == 0 && z.fVerarbeitet && z.fBuchungsjahr_ID == AktBuchungsJahr->fID
            && z.fBenutzer_ID == benutzer) {
            TBaseJournalHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            h.SetKeyID(z.fJouHead_ID);
            h.GetPB()->Curr();
            if (h.GetPB()->status() == 0)
                quelle = h.LBelegdatum();
        }
    }
    if (quelle == TDateTime() && AktBuchungsJahr)
        quelle = AktBuchungsJahr->LVon_Datum();
    int j = 0, m = 0, t = 0;
    quelle.DecodeDate(j, m, t);
    if (j == 0)
        return DateEmptyMaske();
    return QStringLiteral("__.%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(j, 4, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- change tracking

void TfmBuchenD::SetChangeLevel(TChangeLevel value)
{
    if (fChangeLevel == value)
        return;
    fChangeLevel = value;
    const bool geaendert = value == clChanged;
    nbCancel->setText(geaendert ? QStringLiteral("Abbrechen") : QStringLiteral("Schließen"));
    nbOk->setEnabled(geaendert);
    miSave->setEnabled(geaendert);
}

void TfmBuchenD::edCChange(QWidget* sender)
{
    if (fSetzt)
        return;
    if (sender == edBelegdatum) {
        if (edBelegdatum->displayText() == DateEmptyMaske()) {
            edCReset();
            return;
        }
        if (edBelegdatum->displayText() == DateDefaultMaske())
            return;
    }
    // A value carried over from the previous line shows grey until it is edited; editing a grey
    // field makes it and the fields before it count as entered (a black one has done so already).
    if (!sender || sender->palette().color(QPalette::Text) != QColor(Qt::black)) {
        QWidget* folge[] = {edBelegdatum, edBelegart, edBelegnummer, edExtBelegnummer, edOPEingabe, edSoll, edHaben, edText};
        for (QWidget* w : folge) {
            FeldSchwarz(w);
            // The simple income/expense account stands in the place of the credit account.
            if (w == edHaben && edSimpleKonto)
                FeldSchwarz(edSimpleKonto);
            if (w == sender || (w == edHaben && sender == edSimpleKonto))
                break;
        }
    }
    SetChangeLevel(clChanged);
}

void TfmBuchenD::FeldSchwarz(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}

QList<QLineEdit*> TfmBuchenD::FixierbareFelder()
{
    // The form's fields do not change after it is built: they are looked up once.
    if (fFixierbare.isEmpty())
        for (QLineEdit* e : findChildren<QLineEdit*>())
            if (e->property("tag").toInt() == kBuchenDTagFixierbar)
                fFixierbare << e;
    return fFixierbare;
}

void TfmBuchenD::FixierteFelderLeeren()
{
    for (QLineEdit* e : FixierbareFelder()) {
        // A batch's document stays where the batch put it.
        if (e == edExtBelegnummer && baStapelbuchenAktiv)
            continue;
        if (e == edExtBelegnummer)
            ExtBelegnummerFixieren(false);
        else
            e->setFocusPolicy(Qt::StrongFocus);
        FeldFarbe(e, false);
        fSetzt = true;
        e->clear();
        fSetzt = false;
    }
}

void TfmBuchenD::edCReset()
{
    for (QLineEdit* e : FixierbareFelder()) {
        const bool fixiert = e == edExtBelegnummer ? ExtBelegnummerFixiert() : !(e->focusPolicy() & Qt::TabFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Text, fixiert || FLocalKorr ? QColor(Qt::black) : QColor::fromRgb(kUebernommenGrau));
        e->setPalette(p);
    }
    if (edBelegdatum->displayText() == DateEmptyMaske() || edBelegdatum->text() == QStringLiteral("..")) {
        const QString maske = DateDefaultMaske();
        fSetzt = true;
        edBelegdatum->setText(QString(maske).replace(u'_', u' '));
        fSetzt = false;
        // The day is typed first, also when the field keeps the focus.
        edBelegdatum->setCursorPosition(0);
    }
}

std::unique_ptr<TWaehrung> TfmBuchenD::getFW(TBaseKontoBewegung& SKt, TBaseKontoBewegung& HKt, bool& overrideInlandWEH,
                                            bool mitPruefung, TBaseKontoBewegung* hauptKtoB, bool ausStamm)
{
    overrideInlandWEH = false;
    const TWaehrungDaten* inlandDaten = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    const int32_t inland = inlandDaten ? inlandDaten->ID : 0;
    const auto seite = [&](TBaseKontoBewegung& b) {
        if (b.fKonto_ID != 0)
            return ausStamm ? buchenDKontoWaehrung(b.fKonto_ID) : int32_t(b.fWaehrung_1_ID);
        if (hauptKtoB && hauptKtoB->fKonto_ID != 0)
            return buchenDKontoWaehrung(hauptKtoB->fKonto_ID);
        return inland;
    };
    const int32_t soll = seite(SKt), haben = seite(HKt);
    int32_t ergebnis = inland;
    if (soll != inland && haben == inland) {
        ergebnis = soll;
    } else if (soll == inland && haben != inland) {
        ergebnis = haben;
    } else if (soll != inland && haben != inland) {
        // A currency of the client's own (not counting as foreign) gives way to a foreign one.
        if (!buchenDIstFremdwaehrung(haben)) {
            ergebnis = soll;
            overrideInlandWEH = buchenDIstFremdwaehrung(soll);
        } else if (!buchenDIstFremdwaehrung(soll)) {
            ergebnis = haben;
            overrideInlandWEH = true;
        } else if (mitPruefung && soll != haben) {
            throw EValidationViolation(QStringLiteral("Fremdwährungen auf Konten widersprechen sich!"));
        } else {
            ergebnis = soll;
        }
    }
    return buchenDWaehrung(ergebnis);
}

void TfmBuchenD::edBelegdatumExit()
{
    fPrevControl = edBelegdatum;
    if (edBelegdatum->displayText() == DateEmptyMaske())
        edCReset();
    QString text = edBelegdatum->displayText();
    if (text != DateDefaultMaske()) {
        // A year typed with two digits: below 30 this century, else the last one.
        bool ok = false;
        int jahr = text.mid(6).remove(u'_').trimmed().toInt(&ok);
        if (ok) {
            if (jahr < 30)
                jahr += 2000;
            else if (jahr < 100)
                jahr += 1900;
            text = text.left(6) + QStringLiteral("%1").arg(jahr, 4, 10, QLatin1Char('0'));
            if (text != edBelegdatum->displayText()) {
                fSetzt = true;
                edBelegdatum->setText(text);
                fSetzt = false;
            }
        }
    }
    const QDate datum = BelegDatum();
    // The picked item was chosen for the voucher's date.
    if (datum != selectedOPH_Belegdatum)
        cbAutoOP->setChecked(false);
    if (text == lastDatum)
        return;
    if (fHeader)
        fHeader->SBelegdatum(datum.isValid() ? TDateTime::FromDate(datum) : TDateTime(NullDateTime));
    // Payment terms set for the line count from the new date.
    if (datum.isValid())
        for (TOPHeader* op : {fSollOP.get(), fHabenOP.get()})
            if (op)
                ZahlBedDatumSetzen(*op, TDateTime::FromDate(datum), true);
    // A country whose EU membership changed by the new date gives its side other VAT data.
    const bool erneuert = datum.isValid() && BelegdatumAbgleichen();
    // Also for a date without its day: the rate then is the currency's own.
    KursAktualisieren(true, false);
    if (miBelegZaehler->isChecked() && NoSplit()) {
        // Bank statements are numbered per day; a wrong document type is reported by the save.
        std::unique_ptr<TBelegart> art;
        try {
            art = BelegartZu(edBelegart->text());
        } catch (const Exception&) {
        }
        if (art && art->LArt_Nr() == btBank)
            NaechsteBelegnummer();
    }
    if (erneuert)
        adjEingabeFelder(true);
    if (text.startsWith(u'_'))
        return;
    lastDatum = text;
    if (datum.isValid() && datum > QDate::currentDate()) {
        QxrLib::WarnMeldung(QStringLiteral("Achtung!! Belegdatum ist nach Tagesdatum!"));
    } else if (datum.isValid() && AktBuchungsJahr && !buchenDImBuchungsjahr(datum)) {
        QxrLib::WarnMeldung(QStringLiteral("Achtung!! Belegdatum ist nicht im aktuellen Buchungsjahr!"));
    }
}

void TfmBuchenD::edBelegnummerChange()
{
    // The open-item number follows the document number until it is edited on its own.
    if (!fOPNummerEigen)
        edOPEingabe->setText(edBelegnummer->text());
    edCChange(edBelegnummer);
}

bool TfmBuchenD::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && watched == edExtBelegnummer) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        if (acExtBelegnummerSelect->isVisible()
            && ((k->key() == Qt::Key_F4 && !mods) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier))) {
            Application().Guard(this, [this] { edExtBelegnummerSelect(); });
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn && watched == edDUMMYSaveEdit) {
        QMetaObject::invokeMethod(this, [this] { Application().Guard(this, [this] { edDUMMYSaveEditEnter(); }); },
                                  Qt::QueuedConnection);
    } else if (e->type() == QEvent::FocusOut && !fSetzt) {
        // Leaving a field runs its exit handling; a message box or menu taking the focus does not.
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason) {
            if (watched == edSoll || watched == edHaben)
                Application().Guard(this, [this, watched] { edKontoExit(static_cast<QLineEdit*>(watched)); });
            else if (watched == edSimpleKonto)
                Application().Guard(this, [this] { edSimpleKontoExit(); });
            else if (watched == edBelegart)
                Application().Guard(this, [this] { edBelegartExit(); });
            else if (watched == edWarengruppe)
                Application().Guard(this, [this] { edWarengruppeExit(); });
            else if (watched == edBelegdatum)
                Application().Guard(this, [this] { edBelegdatumExit(); });
            else if (watched == edExtBelegnummer)
                Application().Guard(this, [this, grund] {
                    edExtBelegnummerExit(grund);
                    ExtBelegnummerVorschau();
                });
            else if (watched == edMwstP)
                beHighLight(edMwstP, 2);
            else if (watched == edKstXChg || watched == edKtrXChg || watched == edProfitXChg || watched == edZusatzfeld1
                     || watched == edZusatzfeld2)
                Application().Guard(this, [this, watched] { edKoreXChgExit(static_cast<QLineEdit*>(watched)); });
        }
    } else if (e->type() == QEvent::FocusIn && (watched == edSoll || watched == edHaben || watched == edSimpleKonto)
               && !fSetzt) {
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason)
            edKontoEnter(static_cast<QLineEdit*>(watched));
    } else if (e->type() == QEvent::MouseButtonDblClick && watched == gbBeleg && InternerAdmin) {
        // The internal administration frees a voucher of its archive document.
        edExtBelegnummer->clear();
    } else if (e->type() == QEvent::FocusIn && watched == edText) {
        // Entered in any way (a click too), the whole text is selected so that typing replaces it;
        // a click selects on its release, after its press has placed the cursor.
        fTextPerKlick = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
        if (!fTextPerKlick)
            edText->selectAll();
    } else if (e->type() == QEvent::MouseButtonRelease && watched == edText && fTextPerKlick) {
        fTextPerKlick = false;
        edText->selectAll();
    } else if (e->type() == QEvent::FocusIn && watched == edWarengruppe) {
        EnterText = edWarengruppe->text().trimmed();
    } else if (e->type() == QEvent::FocusIn && watched == edBelegdatum) {
        lastDatum = edBelegdatum->displayText();
    } else if (e->type() == QEvent::FocusIn && watched == edMwstP) {
        beHighLight(edMwstP, 2);
    }
    return TFormBaseDetail::eventFilter(watched, e);
}

void TfmBuchenD::edDUMMYSaveEditEnter()
{
    if (!edDUMMYSaveEdit->hasFocus())
        return;
    if (nbOk->isEnabled() && nbOk->isVisible()) {
        DoOk();
        return;
    }
    if (CanFocus(edBelegdatum))
        SetActiveControl(edBelegdatum);
    else
        SetActiveControl(edBelegart);
}

bool TfmBuchenD::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJWECHSELANFRAGE)) {
        if (!BJWechselErlaubt())
            static_cast<TShellMessageEvent*>(e)->Result = FMainFibuBJ::BJWechselVerweigert;
        return true;
    }
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        Application().Guard(this, [this] { BJGewechselt(); });
        return true;
    }
    if (e->type() == QEvent::Type(0x1002)) {
        Application().Guard(this, [this] { JournalAktualisieren(); });
        return true;
    }
    if (e->type() == QEvent::Move) {
        const bool ergebnis = TFormBaseDetail::event(e);
        SuchenFensterMitfuehren();
        return ergebnis;
    }
    return TFormBaseDetail::event(e);
}

void TfmBuchenD::SuchenFensterMitfuehren()
{
    const QPoint jetzt = mapToGlobal(QPoint(0, 0));
    // The floating search window keeps its place beside the dialog when the dialog moves.
    if (fLetztePositionGilt && fSuchenWin && fSuchenWin->isVisible() && jetzt != fLetztePosition)
        fSuchenWin->move(ImArbeitsbereich(fSuchenWin, fSuchenWin->pos() + (jetzt - fLetztePosition)));
    fLetztePosition = jetzt;
    fLetztePositionGilt = true;
}

QPoint TfmBuchenD::ImArbeitsbereich(const QWidget* fenster, QPoint ziel)
{
    QScreen* s = QGuiApplication::screenAt(ziel);
    if (!s)
        s = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return ziel;
    const QRect bereich = s->availableGeometry();
    ziel.setX(std::clamp(ziel.x(), bereich.left(), std::max(bereich.left(), bereich.right() - fenster->width())));
    ziel.setY(std::clamp(ziel.y(), bereich.top(), std::max(bereich.top(), bereich.bottom() - fenster->height())));
    return ziel;
}

bool TfmBuchenD::BJWechselErlaubt()
{
    if (FSplitEroeffnet || IstKorrektur()) {
        QxrLib::FehlerMeldung(QStringLiteral("Korrektur bzw. Splitt zuerst beenden!"));
        return false;
    }
    // The change reloads the dialog: a voucher being typed would be gone without a word.
    if (ChangeLevel() == clChanged
        && !QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Die begonnene Buchung wird beim Wechsel des Buchungsjahres verworfen.\r\n"
                                                          "Wollen Sie das Buchungsjahr trotzdem wechseln?")))
        return false;
    return true;
}

void TfmBuchenD::BJGewechselt()
{
    SetStapelbuchen(false, false);
    DoReset = true;
    try {
        DoLoad();
    } catch (...) {
        DoReset = false;
        throw;
    }
    DoReset = false;
    nbResetClick(false);
    SetChangeLevel(clEmpty);
}

void TfmBuchenD::JournalAktualisieren()
{
    UpdateListView();
}

// ---------------------------------------------------------------- the capture journal

void TfmBuchenD::UpdateListView()
{
    UpdateListView(true, 0);
}

// ---------------------------------------------------------------- leaving the voucher and account fields

void TfmBuchenD::edBelegartExit()
{
    fBelegart = BelegartZu(edBelegart->text());
    lbBelegart->setText(fBelegart ? fBelegart->LBezeichnung().trimmed() : QString());
    ExtBelegnummerTabStop();
    const int32_t neu = fBelegart ? int32_t(fBelegart->fID) : 0;
    bool vorher = false;
    if (fBelegart && AlteBelegartId != 0) {
        TBaseBelegart alt;
        alt.GetPB()->SetStatusFilter({4});
        alt.SetKeyID(AlteBelegartId);
        alt.GetPB()->Curr();
        vorher = alt.GetPB()->status() == 0 && alt.fAutoBelegnummer;
    }
    // The same type changed in its master data since it was applied: it is applied afresh.
    if (fBelegart && lastBA && int32_t(lastBA->fID) == neu && !fBelegart->Equals(lastBA.get()))
        AlteBelegartId = 0;
    const bool gewechselt = neu != AlteBelegartId;
    if (fBelegart && neu != AlteBelegartId) {
        lastBA = std::make_unique<TBelegart>();
        lastBA->Assign(fBelegart.get());
        // The counter follows the type: switched on or off when the types differ in it, and
        // off for a standard type without it; between two bank or cash types the user's choice stays.
        // The account groups tell the kind of account a filtered side takes.
        auto titel = [](const QString& seite, bool filter, TKontoart art) {
            if (!filter)
                return seite;
            return seite + (art == kaKundenkonto ? QStringLiteral(" (Kunde)")
                            : art == kaLieferantenkonto ? QStringLiteral(" (Lieferant)") : QStringLiteral(" (Sachkonto)"));
        };
        gbSoll->setTitle(titel(QStringLiteral("&Soll"), fBelegart->fSoll_Kontoartfilter, fBelegart->LSoll_Kontoart_Nr()));
        gbHaben->setTitle(titel(QStringLiteral("&Haben"), fBelegart->fHaben_Kontoartfilter, fBelegart->LHaben_Kontoart_Nr()));
        const bool automatisch = fBelegart->fAutoBelegnummer;
        if ((automatisch != vorher || (!automatisch && fBelegart->LArt_Nr() == btStandard))
            && miBelegZaehler->isChecked() != automatisch)
            miBelegZaehler->trigger();
    }
    AlteBelegartId = neu;
    if (fBelegart && miBelegZaehler->isChecked() && NoSplit())
        NaechsteBelegnummer();
    UpdateExtBelegnummerHint(fBelegart.get());
    // A document carried over from the previous voucher (still grey) does not pass to a type
    // that allows a document at one voucher only.
    if (gewechselt && !(fBelegart && fBelegart->fBelegarchBelMultiUse) && !baStapelbuchenAktiv
        && !edExtBelegnummer->text().isEmpty() && edExtBelegnummer->text() == fExtBelegUebernommen
        && edExtBelegnummer->palette().color(QPalette::Text) == QColor::fromRgb(kUebernommenGrau)) {
        edExtBelegnummer->clear();
        edCChange(edExtBelegnummer);
    }
    VorschlagBefehleAnpassen();
    const bool mitWarengruppe = fBelegart && bool(fBelegart->fMit_Warengruppe);
    lbWarengruppe->setVisible(mitWarengruppe);
    edWarengruppe->setVisible(mitWarengruppe);
    if (miPersonenkontozuerstanspringen)
        KontenReihenfolge();
    if (gewechselt) {
        // Terms already set for the line are due at once as the new type says.
        for (TOPHeader* op : {fSollOP.get(), fHabenOP.get()})
            if (op)
                op->fSofortFaellig = fBelegart && bool(fBelegart->fOPSofortFaellig);
        BelegartAbgleichen();
    }
    // The journal list filtered by document type shows the vouchers of the new type.
    if (gewechselt && cbBelegartFilter && cbBelegartFilter->isChecked()) {
        if (fHeader)
            fHeader->fBelegart_ID = neu;
        UpdateListView(true, 0);
    }
    if (gewechselt)
        EinAusArtNachBelegart();
    if (gewechselt)
        AnzahlungAusBelegart();
    OPFelderAnpassen();
    // The picked item was chosen for the document type that stood then.
    if (selectedOPH_Belegart != edBelegart->text().trimmed())
        cbAutoOP->setChecked(false);
}

// ---------------------------------------------------------------- document counter and fixing

void TfmBuchenD::FeldFarbe(QWidget* feld, bool fixiert)
{
    QPalette p = feld->palette();
    p.setColor(QPalette::Base, fixiert ? QColor::fromRgb(160, 160, 160) : QColor(Qt::white));
    feld->setPalette(p);
}

void TfmBuchenD::NaechsteBelegnummer()
{
    EnterTextBNR = edBelegnummer->text();
    auto art = BelegartZu(edBelegart->text());
    const QDate d = BelegDatum();
    TJournalHeader h;
    h.Init();
    const QString nr = h.NextBelegNr(art.get(), true, d.isValid() ? TDateTime::FromDate(d) : TDateTime(NullDateTime), 0);
    edBelegnummer->setText(nr);
    if (!fOPNummerEigen)
        edOPEingabe->setText(nr);
    SavedAutoBelegnummer = nr;
}

void TfmBuchenD::miBelegZaehlerClick()
{
    if (miBelegZaehler->isChecked()) {
        if (NoSplit())
            NaechsteBelegnummer();
        const bool hatteFokus = edBelegnummer->hasFocus();
        edBelegnummer->setFocusPolicy(Qt::ClickFocus);
        FeldFarbe(edBelegnummer, true);
        if (hatteFokus)
            SetActiveControl(FindNextControl(edBelegnummer, true, true, false));
    } else {
        edBelegnummer->setEnabled(true);
        edBelegnummer->setFocusPolicy(Qt::StrongFocus);
        FeldFarbe(edBelegnummer, false);
    }
}

void TfmBuchenD::BelegnummerAktualisieren()
{
    if (!miBelegZaehler->isChecked() || !NoSplit() || edBelegnummer->text() != SavedAutoBelegnummer)
        return;
    const QString bisher = edBelegnummer->text();
    NaechsteBelegnummer();
    if (edBelegnummer->text() == bisher)
        return;
    EnterTextBNR = bisher;
}

void TfmBuchenD::miFeldFixierenClick()
{
    FeldFixierenUmschalten(QApplication::focusWidget());
}

void TfmBuchenD::FeldFixierenUmschalten(QWidget* w)
{
    if (!w || w->property("tag").toInt() != kBuchenDTagFixierbar)
        return;
    if ((w == edSoll || w == edHaben) && (FSplitEroeffnet || !NoSplit()))
        return;
    // A fixed field is skipped by the entry order and keeps its value from line to line.
    const bool fixieren = w == edExtBelegnummer ? !ExtBelegnummerFixiert() : bool(w->focusPolicy() & Qt::TabFocus);
    if (w == edExtBelegnummer)
        ExtBelegnummerFixieren(fixieren);
    else
        w->setFocusPolicy(fixieren ? Qt::ClickFocus : Qt::StrongFocus);
    FeldFarbe(w, fixieren);
    if (fixieren)
        SetActiveControl(FindNextControl(w, true, true, false));
}

namespace {

// The general-ledger account of a movement (none for a personal account or no account).
std::unique_ptr<TBaseSachkonto> buchenDSachkontoVon(const TBaseKontoBewegung& m)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(m.fKonto_ID);
    k.GetPB()->Curr();
    if (m.fKonto_ID == 0 || k.GetPB()->status() != 0 || k.LKontoart_Nr() != kaSachkonto)
        return nullptr;
    auto sk = std::make_unique<TBaseSachkonto>();
    sk->GetPB()->SetStatusFilter({4});
    sk->SetKeyID(k.fSachkonto_ID);
    sk->GetPB()->Curr();
    return sk->GetPB()->status() == 0 ? std::move(sk) : nullptr;
}

bool buchenDPersonenkonto(const TBaseKontoBewegung& m)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(m.fKonto_ID);
    k.GetPB()->Curr();
    return m.fKonto_ID != 0 && k.GetPB()->status() == 0
        && (k.LKontoart_Nr() == kaKundenkonto || k.LKontoart_Nr() == kaLieferantenkonto);
}

// Whether the movement's VAT-return line declares the booking tax-free or not taxable.
bool buchenDSteuerfreiDetail(const TBaseKontoBewegung& m)
{
    if (m.fUVA_Detail_ID == 0)
        return false;
    TBaseUVADetail d;
    d.GetPB()->SetStatusFilter({4});
    d.SetKeyID(m.fUVA_Detail_ID);
    d.GetPB()->Curr();
    return d.GetPB()->status() == 0 && (d.LSteuer_Art_Nr() == suSteuerfrei || d.LSteuer_Art_Nr() == suNichtSteuerbar);
}

// The VAT rate the account proposes (0 without a rate).
Currency buchenDKontoSatz(const TBaseSachkonto& sk)
{
    if (sk.fMwst_Prozent_ID == 0)
        return Currency();
    TBaseMwstProzent p;
    p.GetPB()->SetStatusFilter({4});
    p.SetKeyID(sk.fMwst_Prozent_ID);
    p.GetPB()->Curr();
    return p.GetPB()->status() == 0 ? Currency(p.fProzentsatz) : Currency();
}

} // namespace

void TfmBuchenD::edKontoExit(QLineEdit* feld, bool simpleFeld)
{
    fKontoInfoCache.clear();
    const bool soll = feld == edSoll;
    QLabel* kurz = soll ? lbKurzSoll : lbKurzHaben;
    TBaseKontoBewegung& kb = soll ? *fSoll : *fHaben;
    TKontoBewInfo& info = soll ? SollKtoBewInfo : HabenKtoBewInfo;
    // The document type may restrict the side to one kind of account.
    int filter = 255;
    if (auto art = BelegartZu(edBelegart->text()); art && (soll ? art->fSoll_Kontoartfilter : art->fHaben_Kontoartfilter))
        filter = int(soll ? art->LSoll_Kontoart_Nr() : art->LHaben_Kontoart_Nr());
    const QString text = feld->text().trimmed();
    // Master data changed while the field had the focus: taken over, the account counts as new.
    if (!text.isEmpty() && text == EnterText && fKontoStamm->CheckKontoStammdatenChanged(EnterText, IstKorrektur())) {
        EnterText = QStringLiteral("-");
        info.Clear();
    }
    // Another account on the side may earn the side's warnings again.
    if (text != EnterText && fBuchenHlp)
        if (TBuchenHlp* h = soll ? fBuchenHlp->GetSoll() : fBuchenHlp->GetHaben())
            h->ClearWarnigIds();
    auto annehmbar = [&] {
        auto k = KontoZu(feld);
        if (k && filter != 255 && int(k->LKontoart_Nr()) != filter)
            k.reset();
        if (k && !TreuhandKontoErlaubt(*k))
            k.reset();
        return k;
    };
    std::unique_ptr<TKonto> k;
    bool nichtsGewaehlt = false;
    if (!text.isEmpty()) {
        k = annehmbar();
        if (!k) {
            // A trust cash-book user is offered the customers of the area.
            const QString gewaehlt = KontoSuchen(feld, text, TreuhandKassaBereich.isEmpty() ? filter : int(kaKundenkonto));
            if (!gewaehlt.isEmpty()) {
                feld->setText(gewaehlt);
                k = annehmbar();
            }
        }
        nichtsGewaehlt = !k;
    }
    kurz->setText(k ? k->LKurztext() : QString());
    if (k) {
        adjKontoInfo(feld, k.get());
        if (!GetraenkesteuerSplit(feld, *k))
            return;
    } else {
        // The side without account: VAT, layout and amounts follow the account that is left, and
        // that side loses what it took from this one (country, VAT id, delivery kind).
        KontoUebernehmen(soll, nullptr);
        if (TBaseKontoBewegung& gegen = soll ? *fHaben : *fSoll; gegen.fKonto_ID != 0)
            if (const auto andere = KontoZu(soll ? edHaben : edSoll); andere && andere->fID == gegen.fKonto_ID)
                KontoUebernehmen(!soll, andere.get());
        info.Clear();
        UstSatzAusKonten();
        initIsNurSteuer();
    }
    // The booking's currency follows the accounts, the amounts their movements.
    FWAusStamm();
    // The entry kind is decided afresh only for another account.
    adjEingabeFelder(feld->text().trimmed() != EnterText);
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), false);
    if (nichtsGewaehlt) {
        // Nothing chosen for the number typed: the bookkeeper goes back to the field.
        KontoAnzeigenAktualisieren();
        FokusZurueck(SimpleSichtbar() ? edSimpleKonto : feld);
        return;
    }
    KursAktualisieren(true, false);
    if (k && !noCheckOVR)
        PlausPruef(feld);
    KontoAnzeigenAktualisieren();
    const bool geaendert = feld->text().trimmed() != EnterText;
    if (geaendert) {
        if (k) {
            FixierteKoreVorschlagen();
            TwStbBoxAnpassen(false);
        }
        if (k)
            NotizAnzeigen(k->LKontoart_Nr() == kaKundenkonto ? k->fKunde_Adresse_ID
                              : k->LKontoart_Nr() == kaLieferantenkonto ? k->fLieferant_Adresse_ID
                                                                        : 0,
                          QRect(nbOk->parentWidget()->mapToGlobal(QPoint(0, 0)), nbOk->parentWidget()->size()));
        // In an open split another account takes the rest anew, in its own VAT.
        if (k)
            adjSplitSaldo();
        // A workflow document's amount stands again once its accounts stand: its net amount when
        // both sides are filled, in an open split its current line's amount.
        if (k && FVorlage) {
            if (FSplitEroeffnet) {
                if (const TZFlowZeileItem* z = FVorlage->AktuelleZeile())
                    SetVorlageBetrag(z->FNettoBetrag, z->GetBetrag());
            } else if (FVorlage->GetNettoBetrag() && !edSoll->text().trimmed().isEmpty() && !edHaben->text().trimmed().isEmpty()) {
                SetVorlageBetrag(true, FVorlage->GetBetrag());
            }
        }
        // A newly chosen account may need its settings again, even when shown for the line before.
        if (k)
            ZahlbedAbfragen = true;
        EnterText = feld->text().trimmed();
        fKontoStamm->SaveKontoStammdaten(EnterText);
    }
    AutomGegenkontoAuswahl(feld);
    // The settings a posting helper requires open as soon as the pair stands, not only at the save.
    if (geaendert || feld == edHaben || simpleFeld)
        ZahlungsbedingungenAbfragen(true);
}

void TfmBuchenD::KontoUebernehmen(bool soll, const TKonto* k)
{
    TBaseKontoBewegung& kb = soll ? *fSoll : *fHaben;
    kb.fKonto_ID = k ? int32_t(k->fID) : 0;
    kb.fSollbuchung = soll;
    // The movement takes the tax data of the account's master data (VAT kind, office, return
    // line), the other side those that follow from its new counter account.
    if (k && dynamic_cast<TKontoBewegung*>(&kb))
        KontoStammdatenAbgleichen(soll);
}

void TfmBuchenD::MwstProzentSetzen(Currency satz)
{
    if (MwstProzent() == satz)
        return;
    edMwstP->setText(buchenDProzentText(satz));
    beChangeBetrag(nullptr, nullptr, 0);
}

void TfmBuchenD::UstSatzAusKonten()
{
    bool mitUst = false;
    UstSatzFix = false;
    for (const TBaseKontoBewegung* m : {fSoll.get(), fHaben.get()}) {
        auto sk = buchenDSachkontoVon(*m);
        if (!sk || sk->LMwst_Art_Nr() == maKeine)
            continue;
        mitUst = true;
        UstSatz = buchenDKontoSatz(*sk);
        UstSatzFix = bool(sk->fMwst_Prozent_Fix);
    }
    // A rate on a line whose accounts carry no VAT kind would book no tax at all: it stays 0.
    isMitUst = mitUst;
    if (!mitUst)
        UstSatz = Currency();
    edMwstP->setEnabled(isMitUst && !UstSatzFix);
    beMwst->Setenabled(isMitUst && !UstSatzFix);
    MwstProzentSetzen(UstSatz);
}

void TfmBuchenD::UstSatzAusHelfern()
{
    bool fix = false, mit = false, netto = false;
    Currency satz;
    GegenkontenVerknuepfen().GetSyncInfo(fix, mit, netto, satz);
    // A tax-free VAT-return line (an EU delivery, an export) allows no VAT whatever the account's rate.
    UstSatzFix = fix;
    isMitUst = mit;
    isNettoEingabe = netto;
    UstSatz = mit ? satz : Currency();
    edMwstP->setEnabled(isMitUst && !UstSatzFix);
    beMwst->Setenabled(isMitUst && !UstSatzFix);
    MwstProzentSetzen(UstSatz);
}

// The rate the movements carry after their tax data were set by hand (the account settings):
// the first general-ledger side with a VAT kind decides, and the amounts follow it.
void TfmBuchenD::UstSatzAusBewegungen()
{
    bool mitUst = false;
    Currency satz;
    for (const TBaseKontoBewegung* m : {fSoll.get(), fHaben.get()}) {
        if (!buchenDSachkontoVon(*m) || m->LMwst_Art_Nr() == maKeine)
            continue;
        mitUst = true;
        satz = Currency(m->fMwst_Prozent);
        break;
    }
    isMitUst = mitUst;
    UstSatz = satz;
    edMwstP->setEnabled(isMitUst && !UstSatzFix);
    beMwst->Setenabled(isMitUst && !UstSatzFix);
    if (MwstProzent() != UstSatz)
        edMwstP->setText(buchenDProzentText(UstSatz));
    beChangeBetrag(nullptr, nullptr, 0);
}

// ---------------------------------------------------------------- field checks

QDate TfmBuchenD::BelegDatum() const
{
    return QDate::fromString(edBelegdatum->displayText(), QStringLiteral("dd.MM.yyyy"));
}

Currency TfmBuchenD::BruttoBetrag() const
{
    return beBrutto ? beBrutto->Betrag().InternBetragPri() : Currency();
}

// ---------------------------------------------------------------- amounts and VAT

Currency TfmBuchenD::MwstProzent() const
{
    Currency c;
    return buchenDBetragLesen(edMwstP->text(), c) ? c : Currency();
}

void TfmBuchenD::beChangeBetrag(TBetragEingabeComp* sender, QWidget* control, int zeile)
{
    if (AntiRekursBetrag || !beBrutto)
        return;
    AntiRekursBetrag = true;
    const auto freigeben = qScopeGuard([this] { AntiRekursBetrag = false; });
    // Whatever derives the amounts anew, they no longer hold the proposed split rest.
    isSplitRest = false;
    if (!fixEingabeart) {
        if (sender == beNetto)
            SetEingabeart(eaNetto);
        else if (sender == beBrutto)
            SetEingabeart(eaBrutto);
    }
    Currency p = MwstProzent();
    const double pd = p.ToDouble();
    TbetragRec brutto(beBrutto->Betrag()), netto(beNetto->Betrag()), mwst(beMwst->Betrag());
    // A derived amount in a foreign currency takes its book and euro parts from its own part at
    // the rate of the amount it came from, so that the three inputs agree at that rate.
    auto angleichen = [this](TbetragRec& b, TBetragEingabeComp* von) {
        const TWaehrungDaten* pri = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
        const TWaehrungDaten* fw = b.InternFWaehrung();
        const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
        if (!pri || !pri->EU_Waehrung || !fw || (inland && fw->ID == inland->ID))
            return;
        double kurs = von->Kurs();
        const TWaehrungDaten* vonW = von->Betrag().LWaehrungPrimaer();
        if (vonW && vonW->EU_Waehrung && inland && inland->EU_Waehrung)
            kurs = vonW->Eurokurs;
        if (kurs == 0)
            return;
        b.SchreibeBetraege(fw, nullptr, b.InternBetragF(), Currency(), kurs, false, TDateTime::EncodeDate(1, 1, 1));
    };
    // The rate follows a typed VAT amount: home parts when the first line was typed.
    auto satzAus = [&](const TbetragRec& steuer, const TbetragRec& basis) {
        const Currency s = zeile == 0 ? steuer.LBetragInland() : steuer.LBetragPrimaer();
        const Currency b = zeile == 0 ? basis.LBetragInland() : basis.LBetragPrimaer();
        if (b == Currency())
            return;
        p = s * Currency(100) / b;
        edMwstP->setText(buchenDProzentText(p));
    };
    // A tax-only line is led by its VAT amount, also when only the rate changed.
    if ((sender == beMwst || !sender) && isNurSteuer) {
        netto = mwst;
        if (p != Currency())
            netto.Multiplikation(100.0 / pd, true);
        else
            netto.SetZero();
        angleichen(netto, beMwst);
        BetragSetzen(beNetto, netto);
        brutto = netto;
        brutto.Addition(&mwst);
        BetragSetzen(beBrutto, brutto);
    } else if (sender == beMwst) {
        if (fEingabeArt == eaNetto) {
            satzAus(mwst, netto);
            brutto = netto;
            brutto.Addition(&mwst);
            BetragSetzen(beBrutto, brutto);
        } else {
            TbetragRec basis(brutto);
            basis.Subtraktion(&mwst);
            satzAus(mwst, basis);
            BetragSetzen(beNetto, basis);
        }
    } else if (fEingabeArt == eaNetto) {
        mwst = netto;
        mwst.Multiplikation(pd / 100.0, true);
        angleichen(mwst, beNetto);
        BetragSetzen(beMwst, mwst, true);
        brutto = netto;
        brutto.Addition(&mwst);
        BetragSetzen(beBrutto, brutto, true);
    } else {
        mwst = brutto;
        mwst.Multiplikation(pd / (pd + 100.0), true);
        angleichen(mwst, beBrutto);
        BetragSetzen(beMwst, mwst, true);
        netto = brutto;
        netto.Subtraktion(&mwst);
        BetragSetzen(beNetto, netto, true);
    }
    if (auto* feld = qobject_cast<TCustomNumericEdit*>(control)) {
        QPalette pal = feld->palette();
        pal.setColor(QPalette::Text, QColor(Qt::black));
        feld->setPalette(pal);
    }
    SetChangeLevel(clChanged);
}

void TfmBuchenD::edMwstPChange()
{
    if (isSplitRest && beBrutto->enabled())
        SetEingabeart(eaBrutto);
    beChangeBetrag(nullptr, nullptr, 2);
    beHighLight(edMwstP, 2);
    // The general-ledger sides with VAT carry the rate typed (the account settings read it there),
    // and it is the line's rate from now on: a later layout change keeps it.
    for (QLineEdit* ed : {edSoll, edHaben}) {
        TBaseKontoBewegung& kb = ed == edSoll ? *fSoll : *fHaben;
        if (!ed->text().trimmed().isEmpty() && kb.LMwst_Art_Nr() != maKeine && buchenDSachkontoVon(kb)) {
            kb.fMwst_Prozent = MwstProzent();
            if (!UstSatzFix)
                UstSatz = MwstProzent();
        }
    }
}

void TfmBuchenD::beHighLight(QObject* sender, int zeile)
{
    const bool vat = sender == beMwst || sender == edMwstP;
    const TWaehrungDaten* mw = beMwst->Betrag().LWaehrungPrimaer();
    const bool single = !ZweiteZeile(beMwst)->isVisibleTo(fBetragPlatz[2]) || (mw && mw->EU_Waehrung);
    const bool first = zeile == 0;
    const bool grossLed = sender == beBrutto || (sender != beNetto && fEingabeArt != eaNetto);
    if (auto* be = qobject_cast<TBetragEingabeComp*>(sender))
        be->SetkursSperre(!single && be == beMwst && first);
    Highlight(grossLed || (!first && !vat), !(first && vat), zeile != 2 && vat, first && !vat && !single,
              (!grossLed && (zeile == 1 || vat)) || (first && !vat && single), ((zeile == 1) != vat) || (first && single),
              (grossLed && (zeile == 1 || vat)) || (first && !vat && single),
              !(grossLed && (sender != beBrutto || first)));
}

void TfmBuchenD::Highlight(bool n1, bool m1, bool p, bool k, bool b2, bool m2, bool n2, bool b1)
{
    const bool geaendert = BruttoBetrag() != altesBrutto || MwstProzent() != alterUstSatz;
    const QColor schlicht = geaendert ? QColor(Qt::black) : FarbeUebernommen();
    if (geaendert && !beBrutto->Betrag().CompareAllZero())
        SetChangeLevel(clChanged);
    const std::pair<QWidget*, bool> felder[] = {{ErsteZeile(beNetto), n1}, {ErsteZeile(beMwst), m1}, {edMwstP, p},
                                                {KursZeile(beBrutto), k},  {ZweiteZeile(beBrutto), b2},
                                                {ZweiteZeile(beMwst), m2}, {ZweiteZeile(beNetto), n2},
                                                {ErsteZeile(beBrutto), b1}};
    for (const auto& [feld, abgeleitet] : felder) {
        QPalette pal = feld->palette();
        pal.setColor(QPalette::Text, abgeleitet ? FarbeAbgeleitet() : schlicht);
        feld->setPalette(pal);
    }
}

void TfmBuchenD::SetEingabeart(TBetrageingabe value)
{
    fEingabeArt = value;
    const bool netto = value == eaNetto;
    QFont fett = lbNetto->font();
    fett.setBold(netto);
    lbNetto->setFont(fett);
    fett.setBold(!netto);
    lbBrutto->setFont(fett);
    miNettoEingabe->setChecked(netto);
    // All three amounts are in the entry order; which one comes first is the jump options' choice.
    if (beBrutto) {
        for (TBetragEingabeComp* be : {beNetto, beMwst, beBrutto})
            be->SetTabStop(1, true);
        BetragTabFolge();
    }
}

void TfmBuchenD::miNettoEingabeClick()
{
    // The action is checked before this runs: its new state is the kind asked for.
    SetEingabeart(miNettoEingabe->isChecked() ? eaNetto : eaBrutto);
}

void TfmBuchenD::BetragSetFocus()
{
    auto zeileVon = [this](TBetragEingabeComp* be) { return isMitFremdWaehrung ? ZweiteZeile(be) : ErsteZeile(be); };
    auto frei = [](TBetragEingabeComp* be) { return ErsteZeile(be)->isEnabled() && ErsteZeile(be)->isVisible(); };
    if (isNurSteuer) {
        if (!isEUst)
            SetActiveControl(edMwstP->isEnabled() ? static_cast<QWidget*>(edMwstP) : edText);
        else
            SetActiveControl(frei(beMwst) ? zeileVon(beMwst) : static_cast<QWidget*>(edText));
        return;
    }
    const bool nettoZuerst = fEingabeArt == eaNetto
        || (miNettoBetragAnspringen && miNettoBetragAnspringen->isChecked() && ErsteZeile(beNetto)->isVisible());
    TBetragEingabeComp* erstes = nettoZuerst ? beNetto : beBrutto;
    TBetragEingabeComp* zweites = nettoZuerst ? beBrutto : beNetto;
    if (frei(erstes))
        SetActiveControl(zeileVon(erstes));
    else if (frei(zweites))
        SetActiveControl(zeileVon(zweites));
    else
        SetActiveControl(edText);
    QWidget* aktiv = QApplication::focusWidget();
    if (aktiv && BetragVon(aktiv) == beBrutto)
        jmpMwstAllowed = 2;
}

void TfmBuchenD::NullProzentPruefen()
{
    const Currency halbesProzent = Currency::FromRaw(Currency::Scale / 2);
    TBaseKontoBewegung* seiten[2] = {fSoll.get(), fHaben.get()};
    for (TBaseKontoBewegung* m : seiten)
        if (m->LMwst_Art_Nr() != maKeine && buchenDSachkontoVon(*m))
            m->fMwst_Prozent = MwstProzent();
    if (fSoll->fKonto_ID == 0 || fHaben->fKonto_ID == 0)
        return;
    QString abbruch;
    for (int i = 0; i < 2 && abbruch.isEmpty(); ++i) {
        const TBaseKontoBewegung& pers = *seiten[i];
        const TBaseKontoBewegung& sach = *seiten[1 - i];
        if (!buchenDPersonenkonto(pers) || !buchenDSachkontoVon(sach) || sach.LMwst_Art_Nr() != maUmsatzsteuer
            || Currency(sach.fMwst_Prozent) >= halbesProzent || sach.fMwst_Hausf_ID == 0)
            continue;
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4});
        hf.SetKeyID(sach.fMwst_Hausf_ID);
        hf.GetPB()->Curr();
        if (hf.GetPB()->status() != 0)
            continue;
        bool verdaechtig = false;
        if (hf.fNation_ID == pers.fMwst_Nation_ID) {
            const TKUUIDLieferart la = pers.LKU_UID_Lieferart_Nr();
            verdaechtig = la != lkBauleistung && la != lkSchrott && la != lkGasElektrizitaet && la != lkSicherungseigentum;
        } else if (pers.fMwst_Nation_ID != 0) {
            TBaseNation n;
            n.GetPB()->SetStatusFilter({4});
            n.SetKeyID(pers.fMwst_Nation_ID);
            n.GetPB()->Curr();
            verdaechtig = n.GetPB()->status() == 0 && n.fEU_Land && pers.LUIDNR().trimmed().isEmpty();
        }
        if (verdaechtig && !buchenDSteuerfreiDetail(sach))
            abbruch = QStringLiteral("Abbruch 1 bei mwstprozent = 0");
    }
    if (abbruch.isEmpty() && buchenDSachkontoVon(*fSoll) && buchenDSachkontoVon(*fHaben)
        && Currency(fSoll->fMwst_Prozent) < halbesProzent && Currency(fHaben->fMwst_Prozent) < halbesProzent
        && fSoll->LMwst_Art_Nr() != fHaben->LMwst_Art_Nr()
        && (fSoll->LMwst_Art_Nr() == maUmsatzsteuer || fHaben->LMwst_Art_Nr() == maUmsatzsteuer)
        && !buchenDSteuerfreiDetail(*fSoll) && !buchenDSteuerfreiDetail(*fHaben))
        abbruch = QStringLiteral("Abbruch 2 bei mwstprozent = 0");
    if (abbruch.isEmpty())
        return;
    const QString hinweis = QStringLiteral("\r\nMit Strg+Alt+K kann die Buchung auf nicht steuerbar gesetzt werden.");
    if (!InternerAdmin)
        throw EValidationViolation(QStringLiteral("Eine steuerbare Buchung mit 0% Ust kann nicht durchführt werden!") + hinweis);
    if (!QxrLib::FrageJaNein(QStringLiteral("Wollen Sie wirklich eine steuerbare Buchung mit 0% Ust durchführen?") + hinweis))
        throw ESilentRIViolation(abbruch);
}

void TfmBuchenD::MwstFixPruefen()
{
    // The same rule as the account settings' OK.
    TfmBuchenKontoEinst::CheckMwstFix(fSoll.get());
    TfmBuchenKontoEinst::CheckMwstFix(fHaben.get());
}

void TfmBuchenD::BetraegeNegieren()
{
    for (TBaseKontoBewegung* m : {fSoll.get(), fHaben.get()}) {
        m->fNetto_KB = -Currency(m->fNetto_KB);
        m->fNetto_KB_Euro = -Currency(m->fNetto_KB_Euro);
        m->fNetto_KB_Fremd = -Currency(m->fNetto_KB_Fremd);
        m->fMwst_KB = -Currency(m->fMwst_KB);
        m->fMwst_KB_Euro = -Currency(m->fMwst_KB_Euro);
        m->fMwst_KB_Fremd = -Currency(m->fMwst_KB_Fremd);
    }
    for (TBetragEingabeComp* be : {beBrutto, beNetto, beMwst}) {
        TbetragRec b(be->Betrag());
        b.Multiplikation(-1, false);
        BetragSetzen(be, b);
    }
}

std::unique_ptr<TBelegart> TfmBuchenD::BelegartZu(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return nullptr;
    auto art = std::make_unique<TBelegart>();
    art->GetPB()->SetStatusFilter({4, 9});
    bool zahl = false;
    const int code = t.toInt(&zahl);
    for (art->GetPB()->First(); art->GetPB()->status() == 0; art->GetPB()->Next())
        if ((zahl && art->fCode == code) || (!zahl && art->LBezeichnung().trimmed().compare(t, Qt::CaseInsensitive) == 0))
            return art;
    return nullptr;
}

std::unique_ptr<TKonto> TfmBuchenD::KontoZu(QLineEdit* ed)
{
    const QString nr = ed->text().trimmed();
    if (nr.isEmpty())
        return nullptr;
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyKtonr(nr);
    k->GetPB()->Curr();
    if (k->GetPB()->status() != 0)
        return nullptr;
    return k;
}

QString TfmBuchenD::edBelegdatumCheckData()
{
    if (!buchenDImBuchungsjahr(BelegDatum()))
        return QStringLiteral("Datum liegt nicht im Buchungsjahr (oder hat ungültiges Format)!");
    return QString();
}

QString TfmBuchenD::edBelegartCheckData()
{
    try {
        fBelegart = BelegartZu(edBelegart->text());
    } catch (const Exception&) {
        return QStringLiteral("Fehler bei Belegart!");
    }
    if (!fBelegart)
        return QStringLiteral("Belegart ist nicht angelegt!");
    return QString();
}

QString TfmBuchenD::edBelegnummerCheckData()
{
    return edBelegnummer->text().trimmed().isEmpty() ? QStringLiteral("Belegnummer fehlt!") : QString();
}

QString TfmBuchenD::edOPEingabeCheckData()
{
    if (edOPEingabe->text().trimmed().isEmpty() && !edOPEingabe->hasFocus() && !fOPNummerEigen)
        edOPEingabe->setText(edBelegnummer->text());
    if (buchenDOPBildend(fBelegart.get()) && !cbOPZuweisen->isChecked() && edOPEingabe->text().trimmed().isEmpty())
        return QStringLiteral("OP-Nummer darf nicht leer sein");
    return QString();
}

// An account number that names no account counts as not set up, as an empty one does.
QString TfmBuchenD::edSollCheckData()
{
    if ((NoSplit() || (edSoll->focusPolicy() & Qt::TabFocus)) && !KontoZu(edSoll))
        return QStringLiteral("Sollkonto ist nicht angelegt!");
    return QString();
}

QString TfmBuchenD::edHabenCheckData()
{
    if ((NoSplit() || (edHaben->focusPolicy() & Qt::TabFocus)) && !KontoZu(edHaben))
        return QStringLiteral("Habenkonto ist nicht angelegt!");
    return QString();
}

QString TfmBuchenD::edMwstPCheckData()
{
    PlausPruef(nullptr);
    Currency p;
    if (!buchenDBetragLesen(edMwstP->text(), p) || p > Currency(50) || p < Currency())
        return QStringLiteral("Steuer nicht zulässig");
    if (UstSatzFix && p != UstSatz)
        return QStringLiteral("Fehler in Ust-Prozentsatz (fixiert?)!");
    return QString();
}

QString TfmBuchenD::BetragCheckData()
{
    // Nothing in the book nor in euro is no amount, whatever a foreign part says.
    const TbetragRec& brutto = beBrutto->Betrag();
    if (brutto.InternBetragPri() == Currency() && brutto.InternBetragEuro() == Currency()
        && !QxrLib::FrageJaNein(QStringLiteral("Buchung ohne Betrag. Soll die Zeile trotzdem gespeichert werden?")))
        return QStringLiteral("Buchung ohne Betrag abgebrochen!");
    // A VAT amount typed over after the rate was set must still fit the rate; a tax-only line's
    // net amount is derived from its VAT. The amounts are compared in the booking's currency,
    // else in the book, else in euro, whichever first has a net amount.
    const TbetragRec &nb = beNetto->Betrag(), &mb = beMwst->Betrag();
    Currency n = nb.LBetragPrimaer(), mwst = mb.LBetragPrimaer();
    if (n == Currency()) {
        n = nb.InternBetragPri();
        mwst = mb.InternBetragPri();
    }
    if (n == Currency()) {
        n = nb.InternBetragEuro();
        mwst = mb.InternBetragEuro();
    }
    const Currency p = MwstProzent();
    if (isMitUst && !isNurSteuer && n != Currency()) {
        const Currency hundert(100);
        const Currency q = RoundExtC(mwst * hundert / n, 2);
        const Currency abstandSatz = q > p ? q - p : p - q;
        const Currency soll = n * p / hundert;
        const Currency abstandBetrag = soll > mwst ? soll - mwst : mwst - soll;
        if (abstandSatz > Currency::FromRaw(1000) && abstandBetrag > Currency::FromRaw(100))
            return QStringLiteral("Steuersumme passt nicht zum Prozentsatz!");
    }
    return QString();
}

// ---------------------------------------------------------------- the plausibility check

void TfmBuchenD::PlausPruef(QWidget* sender)
{
    try {
        auto soll = KontoZu(edSoll);
        auto haben = KontoZu(edHaben);
        // A split line names one side; it is checked as booked against itself.
        if (!NoSplit()) {
            if (!soll && haben)
                soll = KontoZu(edHaben);
            else if (!haben && soll)
                haben = KontoZu(edSoll);
        }
        if (!soll || !haben)
            return;
        if (NoSplit() && soll->fID == haben->fID) {
            const QString gleich = QStringLiteral("Soll- und Habenkonto darf nicht identisch sein!");
            TKonto k;
            k.GetPB()->SetStatusFilter({4});
            k.SetKeyKonto_ID(soll->fID);
            k.GetPB()->Curr();
            TBaseSachkonto sk;
            bool opVerwaltung = false;
            if (k.LKontoart_Nr() == kaSachkonto) {
                sk.GetPB()->SetStatusFilter({4});
                sk.SetKeyID(k.fSachkonto_ID);
                sk.GetPB()->Curr();
                opVerwaltung = sk.GetPB()->status() == 0 && sk.fOP_Verwaltung;
            }
            if (!opVerwaltung)
                throw Exception(gleich);
            if (!SachOPKorrChecked) {
                if (!QxrLib::FrageJaNein(gleich + QStringLiteral("\r\nWollen Sie eine \"OP-Korrektur\" auf dieses Sachkonto buchen?")))
                    throw ESilentRIViolation(gleich);
                SachOPKorrChecked = true;
            }
        }
        if (firmenStamm && firmenStamm->fEB_Konto_ID != 0) {
            auto istEB = [](const TBaseKonto& k) {
                return k.LKontoart_Nr() == kaSachkonto && k.fSachkonto_ID == firmenStamm->fEB_Konto_ID;
            };
            if (istEB(*soll) || istEB(*haben))
                QxrLib::WarnMeldung(QStringLiteral("Das EB-Konto darf nicht bebucht werden!\r\nDie EB-Salden werden unter \"Buchen / Eröffnungsbuchungen (EB)\" eingegeben bzw. automatisch ermittelt!"));
        }
        // Two accounts kept in different foreign currencies cannot share one booking.
        if (!FSplitEroeffnet) {
            std::unique_ptr<TKontoBewegung> haupt = fHeader && fHeader->fID != 0 ? fHeader->CreateHauptKtoBew() : nullptr;
            bool override = false;
            getFW(*fSoll, *fHaben, override, true, haupt.get(), false);
        }
        if (sender)
            GewaehltesOPUebernehmen();
    } catch (const ESilentRIViolation&) {
    } catch (const Exception& e) {
        // The plausibility check never stops its caller; it reports on its own.
        VtlMessageBox(QStringLiteral("\r\n") + e.Message(), QCoreApplication::applicationName(), int(MB_OK));
        // In simple entry the account sides are hidden behind the simple field.
        if (sender)
            SetActiveControl(SimpleSichtbar() && (sender == edSoll || sender == edHaben) ? edSimpleKonto : sender);
    }
}

// ---------------------------------------------------------------- the save command

bool TfmBuchenD::NoSplit() const
{
    return !miSplitBuchung->isChecked();
}

void TfmBuchenD::DoOk()
{
    BuchungAusfuehren(false);
}

std::unique_ptr<TSammelBroadcastRecv> TfmBuchenD::WarnungenSammeln()
{
    const auto& alsDialog = BuchenDDialoge().WarnungenAlsDialog;
    if (alsDialog && !alsDialog())
        return nullptr;
    return std::make_unique<TSammelBroadcastRecv>(TLogMessage::Klasse, TLogMessage::HoeheresLevel);
}

void TfmBuchenD::WarnungenZeigen(const TSammelBroadcastRecv* warnungen)
{
    if (warnungen && !warnungen->Texte().isEmpty())
        QxrLib::WarnMeldung(warnungen->Texte().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TfmBuchenD::SpeichernZuruecknehmen(const Exception& e, std::unique_ptr<TBaseKontoBewegung>& kopieSoll,
                                        std::unique_ptr<TBaseKontoBewegung>& kopieHaben, bool zeileZuruecknehmen,
                                        bool mitFocus)
{
    AbortAnyTransaction();
    // A failure while taking things back is told together with the one that caused it.
    QString zusatz;
    auto versuchen = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& weitere) {
            AbortAnyTransaction();
            zusatz += QStringLiteral("\r\n") + weitere.Message();
        }
    };
    if (zeileZuruecknehmen)
        versuchen([this] { ZeileZuruecknehmen(true); });
    if (kopieSoll)
        fSoll = std::move(kopieSoll);
    if (kopieHaben)
        fHaben = std::move(kopieHaben);
    if (!IstKorrektur() && !FSplitEroeffnet)
        versuchen([this] { HeaderVerwerfen(!fArchivZugeordnet); });
    if (mitFocus && ActiveControl() == nbOk && CanFocus(edText))
        SetActiveControl(edText);
    if (dynamic_cast<const ESilentRIViolation*>(&e))
        throw ESilentRIViolation(e.Message() + zusatz + kBuchenDNichtDurchgefuehrt);
    throw Exception(e.Message() + zusatz + kBuchenDNichtDurchgefuehrt);
}

QString TfmBuchenD::WorkflowBuchenFehlgeschlagen(const Exception& e)
{
    // The document stays in its batch, so the voucher booked for it goes again; the batch ends
    // and the dialog starts afresh.
    QString text = e.Message();
    if (fHeader && fHeader->fID != 0) {
        try {
            HeaderVerwerfen(!fArchivZugeordnet);
        } catch (const Exception& weitere) {
            AbortAnyTransaction();
            text += QStringLiteral("\r\n") + weitere.Message();
        }
    }
    UpdateListView();
    SetStapelbuchen(false, true);
    FLocalKorr = false;
    FHauptkontobewegung.reset();
    nbResetClick(false);
    FVorlage.reset();
    return text;
}

void TfmBuchenD::ZeileZuruecknehmen(bool nurDieseZeile)
{
    if (fZeileInsertAtSave || fZeile->fID == 0)
        return;
    buchenDTransaktion([&] {
        buchenDOPDerZeileEntfernen(fZeile->fID);
        if (nurDieseZeile) {
            BuchenDZeileEntfernen(fZeile->fID, true);
        } else {
            fHeader->ZeilenLoeschen();
        }
    });
    fZeileInsertAtSave = true;
}

void TfmBuchenD::BuchungAusfuehren(bool nurAbschluss)
{
    // Warnings the data model broadcasts while the save runs are shown once, at the end.
    const std::unique_ptr<TSammelBroadcastRecv> warnungen = WarnungenSammeln();
    if (CanFocus(nbOk))
        SetActiveControl(nbOk);
    bool neuerHeader = false;
    std::unique_ptr<TBaseKontoBewegung> kopieSoll, kopieHaben;
    bool zeileGespeichert = false;
    fArchivZugeordnet = false;
    if (!nurAbschluss) {
        QString msg;
        bool ok = true, mustClose = false;
        DarfIchBuchen(true, msg, ok, mustClose);
        if (!ok) {
            VtlMessageBox(msg, QCoreApplication::applicationName(), int(MB_OK));
            SetChangeLevel(clEmpty);
            Close();
            return;
        }
        if (fChangeLevel == clChanged) {
            kopieSoll = JournalBewegungKopie(*fSoll);
            kopieHaben = JournalBewegungKopie(*fHaben);
            try {
                const std::pair<QString (TfmBuchenD::*)(), QWidget*> pruefungen[] = {
                    {&TfmBuchenD::edExtBelegnummerCheckData, edExtBelegnummer},
                    {&TfmBuchenD::edBelegdatumCheckData, edBelegdatum},
                    {&TfmBuchenD::edBelegartCheckData, edBelegart},
                    {&TfmBuchenD::edBelegnummerCheckData, edBelegnummer},
                    {&TfmBuchenD::edOPEingabeCheckData, edOPEingabe},
                    {&TfmBuchenD::edHabenCheckData, edHaben},
                    {&TfmBuchenD::edSollCheckData, edSoll},
                    {&TfmBuchenD::edMwstPCheckData, edMwstP},
                    {&TfmBuchenD::BetragCheckData, ErsteZeile(beBrutto)},
                };
                for (const auto& [pruefung, pruefFeld] : pruefungen) {
                    const QString meldung = (this->*pruefung)();
                    if (!meldung.isEmpty()) {
                        QWidget* feld = pruefFeld;
                        // An account refused in simple entry is typed in its simple field; an
                        // amount where the entry kind puts it.
                        if ((feld == edSoll || feld == edHaben) && SimpleSichtbar())
                            feld = edSimpleKonto;
                        if (feld == ErsteZeile(beBrutto))
                            BetragSetFocus();
                        else if (CanFocus(feld))
                            SetActiveControl(feld);
                        throw EValidationViolation(meldung);
                    }
                }
                NullProzentPruefen();
                NullbetragPruefen();
                BelegartSachkontoPruefen();
                BelegartVorzeichenPruefen();
                MwstFixPruefen();
                BelegnummerAktualisieren();
                DoPreSaveZeile();
                neuerHeader = DoStartJournal();
                buchenDTransaktion([&] { DoSaveZeile(neuerHeader); });
                zeileGespeichert = true;
            } catch (const Exception& e) {
                SpeichernZuruecknehmen(e, kopieSoll, kopieHaben, false, true);
            } catch (const std::exception& e) {
                SpeichernZuruecknehmen(Exception(QString::fromLocal8Bit(e.what())), kopieSoll, kopieHaben, false, true);
            }
        }
    }
    auto abschliessen = [&] {
        WarnungenZeigen(warnungen.get());
        SetActiveControl(edBelegdatum);
    };
    if (fChangeLevel != clChanged && !nurAbschluss) {
        // Nothing entered: nothing is stored.
        abschliessen();
        return;
    }
    // A trust cash-book user gets the presets back after a voucher whose entry released them.
    const bool presetsVerlassen = FLocalKorr || !NoSplit();
    bool belegBeendet = false;
    // Told once the voucher is through, after its open items and the workflow step.
    QString resyncMeldung;
    {
        try {
            if (!nurAbschluss) {
                DoPostSaveZeile(neuerHeader);
                resyncMeldung = GegenkontenNachErsterZeile();
            }
            if (!NoSplit() && fHeader->LSaldoBetrag() != Currency()) {
                SplitOffenHalten();
            } else {
                if (InternerAdmin)
                    TeilrechnungenAnbieten(*fHeader);
                DoEndJournal();
                belegBeendet = true;
                if (!IstKorrektur()) {
                    AfaErfassung(*fHeader);
                    SkontoVonAnlagegueternSuchen(*fHeader);
                }
                OrigBelegdatum = TDateTime();
                OrigBelegnummer.clear();
                OrigExtBelegnummer.clear();
                OrigExtBelegnummerKorr.clear();
                if (CloseAfterOK) {
                    SetChangeLevel(clEmpty);
                    SetModalResult(mrOk);
                    // Shown modally, the result ends it; Close would turn it into a cancel.
                    if (!IsModal())
                        Close();
                    return;
                }
                // The workflow server learns that its document was booked.
                try {
                    DoJSONWorkFlow(jwfBook);
                } catch (const Exception& e) {
                    const QString meldung = WorkflowBuchenFehlgeschlagen(e);
                    // The dialog starts afresh: nothing of the voucher is put back.
                    kopieSoll.reset();
                    kopieHaben.reset();
                    zeileGespeichert = false;
                    throw Exception(meldung);
                }
                FVorlage.reset();
            }
            if (!resyncMeldung.isEmpty())
                QxrLib::InfoMeldung(resyncMeldung);
        } catch (const Exception& e) {
            SpeichernZuruecknehmen(e, kopieSoll, kopieHaben, zeileGespeichert, false);
        } catch (const std::exception& e) {
            SpeichernZuruecknehmen(Exception(QString::fromLocal8Bit(e.what())), kopieSoll, kopieHaben, zeileGespeichert, false);
        }
    }
    SachOPKorrChecked = false;
    if (fMode == dmChange && !FLocalKorr) {
        SetChangeLevel(clEmpty);
        Close();
        return;
    }
    // The list grows by the stored line; after a correction it is read anew where it stands.
    const bool warKorrektur = IstKorrektur();
    const int32_t gespeicherterKopf = fHeader ? int32_t(fHeader->fID) : 0;
    const int32_t gespeicherteZeile = fZeile && zeileGespeichert ? int32_t(fZeile->fID) : 0;
    FLocalKorr = false;
    SplitKontenZurueck();
    if (mifixierteKstKtrZuruecksetzen->isChecked())
        for (QLineEdit* e : {edKstXChg, edKtrXChg, edProfitXChg, edZusatzfeld1, edZusatzfeld2})
            e->clear();
    {
        fAnzeigenAufschieben = true;
        const auto ende = qScopeGuard([this] { fAnzeigenAufschieben = false; });
        InitForm(true);
        if (warKorrektur)
            UpdateListView(false, 0);
        else if (!JournalAnhaengen(gespeicherterKopf, gespeicherteZeile))
            UpdateListView();
    }
    if (fJournalEndeNachholen || fKontoAnzeigenNachholen)
        QMetaObject::invokeMethod(this, [this] { AnzeigenNachholen(); }, Qt::QueuedConnection);
    if (warKorrektur && !FSplitEroeffnet)
        BelegzaehlerNachKorrektur();
    // A voucher of a batch done: the archive hands out the next document.
    if (baStapelbuchenAktiv && !FSplitEroeffnet && !DoReset)
        StapelNaechsterBeleg();
    FixierteKoreVorschlagen();
    SetChangeLevel(FSplitEroeffnet ? clChanged : clEmpty);
    if (belegBeendet && presetsVerlassen && TreuhandKassaUser)
        nbResetClick(false);
    abschliessen();
}

// ---------------------------------------------------------------- pre-save checks of the document type

void TfmBuchenD::BelegartSachkontoPruefen()
{
    if (FSplitEroeffnet || !fBelegart || fBelegart->fSachkonto_ID == 0)
        return;
    for (QLineEdit* ed : {edSoll, edHaben}) {
        if (!SeiteNimmtTeil(ed))
            continue;
        auto k = KontoZu(ed);
        if (k && k->LKontoart_Nr() == kaSachkonto && k->fSachkonto_ID == fBelegart->fSachkonto_ID)
            return;
    }
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4});
    sk.SetKeyID(fBelegart->fSachkonto_ID);
    sk.GetPB()->Curr();
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Das in der Belegart \"") + fBelegart->LBezeichnung().trimmed()
                                        + QStringLiteral("\" eingetragene Sachkonto ") + sk.LKtonr().trimmed()
                                        + QStringLiteral(" wurde nicht ausgewählt!\r\nSoll der Buchungsvorgang trotzdem fortgesetzt werden?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch"));
}

void TfmBuchenD::BelegartVorzeichenPruefen()
{
    if (FSplitEroeffnet || !fBelegart || fBelegart->LVorzeichen_Nr() == bvBeide)
        return;
    const bool positiv = fBelegart->LVorzeichen_Nr() == bvPositive;
    const Currency brutto = BruttoBetrag();
    if (positiv ? brutto > Currency() : brutto <= Currency())
        return;
    if (!QxrLib::FrageJaNein(QStringLiteral("In der Belegart ") + fBelegart->LBezeichnung().trimmed()
                             + QStringLiteral(" ist hinterlegt, dass nur ") + (positiv ? QStringLiteral("positive") : QStringLiteral("negative"))
                             + QStringLiteral(" Beträge gebucht werden dürfen.\r\nSoll die Buchung trotzdem durchgeführt werden?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch wegen vorzeichen!"));
}

// ---------------------------------------------------------------- header

bool TfmBuchenD::DoStartJournal()
{
    bool neu = false;
    const bool warNeu = fHeaderInsertAtSave;
    try {
        buchenDTransaktion([&] {
            QString gespeicherteExt;
            if (!fHeaderInsertAtSave && fHeader->fID != 0) {
                TJournalHeader h;
                h.GetPB()->SetStatusFilter({4});
                h.SetKeyID(fHeader->fID);
                h.GetPB()->Curr();
                if (h.GetPB()->status() != 0)
                    fHeaderInsertAtSave = true;
                else
                    gespeicherteExt = h.LExterneUID().trimmed();
            }
            fHeader->fBuchungsjahr_ID = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
            fHeader->SJournalart_Nr(jaFibu);
            fHeader->fBelegart_ID = fBelegart ? int32_t(fBelegart->fID) : 0;
            fHeader->SBelegdatum(TDateTime::FromDate(BelegDatum()));
            fHeader->SBelegnummer(edBelegnummer->text().trimmed());
            const QString ext = ExtBelegnummerZumSpeichern();
            fHeader->SExterneUID(ext);
            // The light archive counts the vouchers that use a document: a document given up loses
            // one, one taken gains one (unless archiving it for this voucher counted it already).
            if (glbVOZeraMgr().Aktiv() && ext != gespeicherteExt) {
                if (!gespeicherteExt.isEmpty())
                    glbVOZeraMgr().IncRef(gespeicherteExt, -1);
                if (!ext.isEmpty() && ext.compare(fLiteGezaehlt, Qt::CaseInsensitive) != 0)
                    glbVOZeraMgr().IncRef(ext, 1);
            }
            fLiteGezaehlt.clear();
            fHeader->fVerarbeitbar = 0;
            fHeader->fInBearbeitung = false;
            if ((fHeader->fBenutzer_ID == 0 || fHeaderInsertAtSave) && FibuInfo && FibuInfo->SBenutzer())
                fHeader->fBenutzer_ID = FibuInfo->SBenutzer()->fID;
            if (!fHeaderInsertAtSave) {
                fHeader->GetPB()->Update();
                BelegAenderungUebertragen(fZeileInsertAtSave ? 0 : int32_t(fZeile->fID));
                OrigBelegdatum = fHeader->LBelegdatum();
                OrigBelegnummer = fHeader->LBelegnummer();
            } else if (NoSplit() || !FSplitEroeffnet) {
                fHeader->SQuelle(QStringLiteral("Buchhaltung"));
                fHeader->GetPB()->Insert();
                neu = true;
            }
            fHeaderInsertAtSave = false;
        });
    } catch (const Exception& e) {
        if (warNeu) {
            fHeader->fID = 0;
            fHeaderInsertAtSave = true;
        }
        throw Exception(QStringLiteral("JH: ") + e.Message());
    }
    if (neu)
        fHeader->DoStart();
    return neu;
}

void TfmBuchenD::DoEndJournal()
{
    // A VAT id confirmed for a general-ledger side lasts for the voucher, unless the settings
    // are to be kept for the next booking.
    if (InitKtoOnNew && fBuchenHlp)
        for (TBuchenHlp* h : {fBuchenHlp->GetSoll(), fBuchenHlp->GetHaben()})
            h->ClearSachkontoUIDNr();
    fHeader->DoEnd(true);
    if (!NoSplit())
        miSplitBuchungClick(nullptr);
    OffenePostenOhneBewegungEntfernen();
    FSplitEroeffnet = false;
    SplitWeh = 0;
    // Net entry was chosen for the voucher that ended.
    SetEingabeart(eaBrutto);
    ZahlbedAbfragen = true;
    UstWahlVergessen();
}

void TfmBuchenD::OffenePostenOhneBewegungEntfernen()
{
    if (!NotDeletedOP)
        return;
    const QList<int32_t> ids = *NotDeletedOP;
    NotDeletedOP.reset();
    QStringList entfernt, verblieben;
    for (int32_t id : ids) {
        QString text;
        try {
            buchenDTransaktion([&] {
                TOPHeader o;
                o.GetPB()->SetStatusFilter({4});
                o.SetKeyID(id);
                o.GetPB()->Curr();
                if (o.GetPB()->status() != 0)
                    return;
                TBaseOPBewegung b;
                b.GetPB()->SetStatusFilter({4, 9});
                b.SetKeyROP_Header(id);
                b.GetPB()->Get(9);
                if (b.GetPB()->status() == 0 && b.fOPHeader_ID == id)
                    return;
                text = o.IdText();
                // The run that proposed the item loses its totals: they are counted anew below.
                if (TBaseZahlungsZeileDetail* d = o.LZahlungsZeileDetails()) {
                    TBaseZahlungsverkehrZeile zeile;
                    TBaseZahlungsverkehr lauf;
                    if (OPLiesID(zeile, d->fZahlungsZeile_ID) && OPLiesID(lauf, zeile.fZahlungsverkehr_ID)) {
                        lauf.fSummeZahlung_1 = lauf.fSummeZahlung_2 = Currency();
                        lauf.fSummeSkonto_1 = lauf.fSummeSkonto_2 = Currency();
                        lauf.GetPB()->Update();
                    }
                }
                o.GetPB()->Remove();
                entfernt << text;
            });
        } catch (const Exception& e) {
            // The voucher is booked: an item that cannot go stays and is named, the voucher stays.
            verblieben << (text.isEmpty() ? QString::number(id) : text) + QStringLiteral(": ") + e.Message();
        }
    }
    if (!entfernt.isEmpty()) {
        QxrLib::InfoMeldung(QStringLiteral("Folgende OP wurden gelöscht, kontrollieren sie die entsprechenden Mahnungen.\r\n\r\n")
                            + entfernt.join(QStringLiteral("\r\n")));
        ZVLauf::RecalcAllZVSumme(zvMahnung, 10, false);
        ZVLauf::MahnlistenNeuZeichnen();
    }
    if (!verblieben.isEmpty())
        QxrLib::WarnMeldung(QStringLiteral("Folgende OP ohne Bewegungen konnten nicht gelöscht werden:\r\n\r\n")
                            + verblieben.join(QStringLiteral("\r\n")));
}

namespace {
// Removes a stored voucher header with its lines and movements in one transaction; the header's
// removal gives its archive document back unless ppNotLoeschen.
void kopfEntfernen(int32_t id, bool ppNotLoeschen)
{
    buchenDTransaktion([&] {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        if (h.GetPB()->status() != 0)
            return;
        h.PPNotLoeschen = ppNotLoeschen;
        h.GetPB()->Remove();
    });
}
} // namespace

void TfmBuchenD::HeaderVerwerfen(bool ppNotLoeschen)
{
    UstWahlVergessen();
    const int32_t id = fHeader->fID;
    fHeaderInsertAtSave = true;
    if (id == 0)
        return;
    try {
        fHeader->DoEnd(false);
    } catch (const Exception&) {
    }
    kopfEntfernen(id, ppNotLoeschen);
    fHeader->fID = 0;
}

// ---------------------------------------------------------------- the line

bool TfmBuchenD::SeiteNimmtTeil(QLineEdit* ed) const
{
    return NoSplit() || !ed->text().trimmed().isEmpty();
}

void TfmBuchenD::DoPreSaveZeile()
{
    ZahlungsbedingungenAbfragen();
    const TDateTime beleg = TDateTime::FromDate(BelegDatum());
    // A voucher reopened in a split with another date or number keeps what hangs on the old ones.
    if (!NoSplit() && OrigBelegdatum.Value() != 0 && OrigBelegdatum != TDateTime(NullDateTime)) {
        QStringList geaendert;
        if (beleg != OrigBelegdatum)
            geaendert << QStringLiteral("Belegdatum");
        if (edBelegnummer->text().trimmed() != OrigBelegnummer.trimmed())
            geaendert << QStringLiteral("Belegnummer");
        if (!geaendert.isEmpty())
            QxrLib::InfoMeldung(geaendert.join(QStringLiteral(" und "))
                                + QStringLiteral(" wurde geändert: Kontrollieren Sie bitte alle eventuell vorhanden OP, Zahlungsvorschläge und Kostenrechnungsbuchungen."));
    }
    BeginSnapshot();
    try {
        if (SeiteNimmtTeil(edSoll))
            DoSaveZeile_WerteEintragen(*fSoll);
        if (SeiteNimmtTeil(edHaben))
            DoSaveZeile_WerteEintragen(*fHaben);
    } catch (...) {
        EndSnapshot();
        throw;
    }
    EndSnapshot();
    UstPeriodenWaehlen();
    ProjektWaehlen();
    // The open-item collision: a new item must differ from an existing one of the same account
    // in its number or date, unless the bookkeeper adds to it.
    for (QLineEdit* ed : {edSoll, edHaben}) {
        if (!SeiteNimmtTeil(ed) || !buchenDOPBildend(fBelegart.get()) || cbOPZuweisen->isChecked())
            continue;
        auto k = KontoZu(ed);
        // Only an account that keeps open items gets a new one that could collide.
        if (!k || k->LKontoart_Nr() == kaSachkonto || !k->LmitOP())
            continue;
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyKontoIDProjektnummerOPNummerOPDatum(k->fID, ProjektNummer(k->fID), edOPEingabe->text().trimmed(),
                                            TDateTime::FromDate(BelegDatum()));
        o.GetPB()->Curr();
        if (o.GetPB()->status() == 0
            && !QxrLib::FrageJaNein(QStringLiteral("Neuer OP für ") + k->LKtonr().trimmed()
                                    + QStringLiteral(" konnte NICHT angelegt werden!\r\n\r\nOffene Posten müssen sich im Datum,\r\noder in der Nummer unterscheiden!\r\n\r\nDaten zum vorhandenen OP hinzufügen?")))
            throw Exception(QStringLiteral("Abbruch beim Erstellen von OP!"));
    }
    fHauptGegenseite.reset();
    for (QLineEdit* ed : {edSoll, edHaben}) {
        if (SeiteNimmtTeil(ed)) {
            OenbUndSpenderAbfragen(ed == edSoll ? *fSoll : *fHaben);
            continue;
        }
        // In an open split the side the line leaves empty is the voucher's main movement.
        if (!FSplitEroeffnet || !fHeader || fHeader->fID == 0 || fHauptGegenseite)
            continue;
        std::unique_ptr<TKontoBewegung> haupt = fHeader->CreateHauptKtoBew();
        if (!haupt || haupt->fID == 0 || bool(haupt->fSollbuchung) != (ed == edSoll))
            continue;
        const auto vorher = std::make_tuple(int32_t(haupt->fOeNB_Leistungsart_ID), int32_t(haupt->fOeNB_Leist_Nation_ID),
                                            bool(haupt->fOeNB_IstExport), int32_t(haupt->fSpender_ID));
        OenbUndSpenderAbfragen(*haupt);
        if (vorher != std::make_tuple(int32_t(haupt->fOeNB_Leistungsart_ID), int32_t(haupt->fOeNB_Leist_Nation_ID),
                                      bool(haupt->fOeNB_IstExport), int32_t(haupt->fSpender_ID)))
            fHauptGegenseite = std::move(haupt);
    }
    BelegMehrfachVerwendungPruefen();
    KoreNichtVerfuegbarPruefen();
}

void TfmBuchenD::DoSaveZeile_WerteEintragen(TBaseKontoBewegung& KtoB)
{
    const bool soll = &KtoB == fSoll.get();
    auto k = KontoZu(soll ? edSoll : edHaben);
    KtoB.fKonto_ID = k ? int32_t(k->fID) : 0;
    KtoB.fSollbuchung = soll;
    KtoB.fUVA_Konto_ID = 0;
    KtoB.fMwst_Periode = 0;
    KtoB.fUID_Periode = 0;
    KtoB.SBelegdatum(TDateTime::FromDate(BelegDatum()));
    if (KtoB.fWaehrung_1_ID == 0)
        KtoB.fWaehrung_1_ID = k && k->LWaehrungID() != 0 ? k->LWaehrungID()
                                                          : (mandantInland ? mandantInland->WaehrungPrimaerID() : 0);
    KontoBewBetraegeSchreiben(&KtoB, nullptr, false);
    KtoB.SWaehrung_Auto_Nr(aeNicht);
    if ((fBelegart && fBelegart->LOP_Bearbeitung_Nr() == opAusgleich) || cbOPZuweisen->isChecked())
        KtoB.SUST_Version_Nr(TUstVersion(0));
    KtoB.SBetragstyp_Nr(TBetragstyp(0));
    if (k && k->LKontoart_Nr() == kaSachkonto && KtoB.LMwst_Art_Nr() != maKeine)
        KtoB.fMwst_Prozent = MwstProzent();
    // A down-payment invoice on a general-ledger account carries its tax-and-income/expense kind.
    if (AnzahlungsRechnungBuchen && k && k->LKontoart_Nr() == kaSachkonto) {
        KtoB.SUST_Version_Nr(TUstVersion(1));
        KtoB.SSteuerUndEA_Nr(SteuerUndEA);
        fZeile->overrideUstVersion = true;
    } else {
        KtoB.SSteuerUndEA_Nr(TSteuerUndEAArt(0));
    }
    KtoB.fWarengruppe_ID = WarengruppeID();
}

bool TfmBuchenD::DoSaveZeile(bool neuerHeader)
{
    Q_UNUSED(neuerHeader);
    if (!FSplitEroeffnet) {
        OPHeaderFuerZuweisung1.reset();
        OPHeaderFuerZuweisung2.reset();
    }
    fZeile->SJournal_Header(fHeader.get());
    fZeile->SBuchvorgang_Nr(bvOhneZahlung);
    fZeile->SJournalart_Nr(jaFibu);
    fZeile->SEingabeart_Nr(fEingabeArt == eaNetto ? eaNetto : eaBrutto);
    Currency p;
    buchenDBetragLesen(edMwstP->text(), p);
    fZeile->fMwst_Prozent = p;
    fZeile->SBuchungstext(edText->text());
    {
        TBaseJournalZeile erste;
        erste.GetPB()->SetStatusFilter({4, 9});
        erste.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, 0, 0);
        erste.GetPB()->Get(9);
        fZeile->finSplitt_Nummer = erste.GetPB()->status() == 0 && erste.fJouHead_ID == fHeader->fID
            ? erste.finSplitt_Nummer : int16_t(1);
    }
    fZeile->SUST_Entrichtdatum(fUstEntrichtdatum != TDateTime(NullDateTime) ? fUstEntrichtdatum : fHeader->LBelegdatum());
    const bool teilSoll = SeiteNimmtTeil(edSoll);
    const bool teilHaben = SeiteNimmtTeil(edHaben);
    if (!FSplitEroeffnet) {
        // The first line of a split keeps its accounts for the voucher after it; a plain line
        // has nothing to bring back.
        OrigSplitSoll.reset();
        OrigSplitHaben.reset();
        if (!NoSplit()) {
            if (fSoll->fKonto_ID != 0)
                OrigSplitSoll = JournalBewegungKopie(*fSoll);
            if (fHaben->fKonto_ID != 0)
                OrigSplitHaben = JournalBewegungKopie(*fHaben);
        }
    }
    auto kopieSoll = JournalBewegungKopie(*fSoll);
    auto kopieHaben = JournalBewegungKopie(*fHaben);
    try {
        // The tax data of both sides must fit together before anything is written.
        TBuchenHlpZeile& hlp = GegenkontenVerknuepfen(false);
        if (teilSoll)
            hlp.GetSoll()->Validate();
        if (teilHaben)
            hlp.GetHaben()->Validate();
        SaldenPruefungEingeschaltet = true;
        if (fZeileInsertAtSave) {
            fZeile->fhauptZeileSort = fHeader->LastHauptZeileSort() + 1;
        } else {
            // A corrected line keeps its record, takes the new values and counts as made now.
            fZeile->SErstellungsDatumZeit(TDateTime::FromDateTime(QDateTime::currentDateTime()));
            fZeile->GetPB()->Update();
        }
        fZeile->DoAdd(teilSoll ? fSoll.get() : nullptr, teilHaben ? fHaben.get() : nullptr, fZeileInsertAtSave);
        SaldenPruefungEingeschaltet = false;
        fZeileInsertAtSave = false;
        // A corrected line keeps its id: its row is coloured anew for its new accounts and document.
        FJHExtIDColorCache.remove(fZeile->fID);
        FJZColorCache.remove(fZeile->fID);
        if (teilSoll)
            DoSaveOP(*fSoll, true);
        if (teilHaben)
            DoSaveOP(*fHaben, false);
        // A down-payment invoice is moved onto the liability or asset account with the line.
        BucheAkontoRechnungUmb(*fZeile);
        HauptGegenseiteSchreiben();
    } catch (...) {
        SaldenPruefungEingeschaltet = false;
        fSoll = std::move(kopieSoll);
        fHaben = std::move(kopieHaben);
        throw;
    }
    return true;
}

void TfmBuchenD::DoSaveOP(TBaseKontoBewegung& KtoB, bool Soll)
{
    TKonto konto;
    konto.GetPB()->SetStatusFilter({4});
    konto.SetKeyKonto_ID(KtoB.fKonto_ID);
    konto.GetPB()->Curr();
    if (konto.GetPB()->status() != 0 || konto.LKontoart_Nr() == kaSachkonto || !konto.LmitOP()
        || !buchenDOPBildend(fBelegart.get()) || cbOPZuweisen->isChecked())
        return;
    TKontoBewegung kb;
    KtoB.AssignTo(&kb);
    kb.fID = KtoB.fID;
    TOPHeader neu;
    std::unique_ptr<TbetragRec> betrag;
    try {
        TOPHeader vorlage;
        vorlage.Init();
        vorlage.fKonto_ID = konto.fID;
        // The master data's terms count from the voucher's date.
        ZahlBedDatumSetzen(vorlage, fHeader->LBelegdatum(), false);
        vorlage.fSofortFaellig = fBelegart && bool(fBelegart->fOPSofortFaellig);
        // The terms the bookkeeper set for this line in the account settings win over the master data.
        if (TOPHeader* zeilenOP = ZeilenOP(Soll); zeilenOP && zeilenOP->fKonto_ID == konto.fID)
            TOPHeader::CopyZahlBedInfo(*zeilenOP, vorlage);
        neu.Init();
        neu.fKonto_ID = konto.fID;
        neu.SOP_Datum(fHeader->LBelegdatum());
        neu.SOP_Nummer(edOPEingabe->text().trimmed());
        if (fProjekt && fProjekt->fKonto_ID == konto.fID) {
            neu.fProjekt_ID = fProjekt->fID;
            neu.SProjektnummer(fProjekt->LNummer());
        }
        neu.fWaehrung_ID = KtoB.fWaehrung_1_ID;
        neu.fUST_Version_ID = KtoB.fUST_Version_ID;
        TOPHeader::CopyZahlBedInfo(vorlage, neu);
        // Without the line's own settings the down payment and its tax kind come from the dialog.
        if (TOPHeader* zeilenOP = ZeilenOP(Soll); !zeilenOP || zeilenOP->fKonto_ID != konto.fID) {
            neu.fIstAkontoRechnung = AnzahlungsRechnungBuchen;
            neu.SSteuerUndEA_Nr(AnzahlungsRechnungBuchen ? SteuerUndEA : TSteuerUndEAArt(0));
        }
        neu.fVertreter_1_ID = vorlage.fVertreter_1_ID;
        neu.fVertreter_2_ID = vorlage.fVertreter_2_ID;
        betrag = OPBetragVonBewegung(kb);
        if (!betrag)
            throw Exception(QStringLiteral("Problem bei SkontoDaten!"));
    } catch (const Exception&) {
        throw Exception(QStringLiteral("Problem bei SkontoDaten!"));
    }
    TOPHeader vorhanden;
    vorhanden.GetPB()->SetStatusFilter({4, 9});
    vorhanden.SetKeyKontoIDProjektnummerOPNummerOPDatum(neu.fKonto_ID, neu.LProjektnummer(), neu.LOP_Nummer(), neu.LOP_Datum());
    vorhanden.GetPB()->Curr();
    if (vorhanden.GetPB()->status() != 0) {
        neu.GetPB()->Insert();
        ErstelleOPBewegungenDirekt(neu, &kb, betrag.get(), nullptr, nullptr, nullptr);
        fZeile->UpdateVereinnahmtOPHeader(neu);
        RatenplanSchreiben(neu, Soll);
        ZuweisungMerken(neu, Soll);
        return;
    }
    // The bookkeeper chose to add the line to the existing item: it is settled against that item alone.
    OPErweitern(vorhanden, neu, kb, *betrag, Soll);
    ZuweisungMerken(vorhanden, Soll);
}

void TfmBuchenD::ZahlBedDatumSetzen(TOPHeader& op, TDateTime datum, bool nurKond)
{
    op.SOP_Datum(datum);
    op.SValuta(datum);
    if (op.fKonto_ID != 0)
        op.InitFromStammdaten(nurKond);
    // A workflow document that names its value date keeps it.
    if (FVorlage && FVorlage->FValutadatum != TDateTime())
        op.SValuta(FVorlage->FValutadatum);
}

QString TfmBuchenD::GegenkontenNachErsterZeile()
{
    if (NoSplit() || !fZeile || fZeile->fID == 0)
        return QString();
    TBaseJournalZeile erste;
    erste.GetPB()->SetStatusFilter({4, 9});
    erste.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, 0, 0);
    erste.GetPB()->Get(9);
    if (erste.GetPB()->status() != 0 || erste.fJouHead_ID != fHeader->fID || erste.fID != fZeile->fID)
        return QString();
    // The counter lines take the first line's VAT id and nation, unless the nation changes its class.
    const QString meldung = TBuchenHlp::ReSyncAlleGegenkonten(fHeader.get(), true, erste.finSplitt_Nummer);
    if (meldung.isEmpty())
        TBuchenHlp::ReSyncAlleGegenkonten(fHeader.get(), false, erste.finSplitt_Nummer);
    return meldung;
}

void TfmBuchenD::DoPostSaveZeile(bool neuerHeader)
{
    auto& hooks = BuchenDDialoge();
    const QString extNummer = fHeader->LExterneUID().trimmed();
    try {
        // A payment on a personal account is distributed over its open items at once.
        const bool ausgleich = (fBelegart && fBelegart->LOP_Bearbeitung_Nr() == opAusgleich) || cbOPZuweisen->isChecked();
        // The side the item was picked for offers that item alone.
        auto nurOP = [this](bool soll) { return cbAutoOP->isChecked() && selectedOPH_Soll == soll ? buchOPH_ID : 0; };
        if (!OPAusgleichAnbieten(fSoll->fID, *fHeader, ausgleich, nurOP(true), fProjekt.get())
            || (fHaben->fKonto_ID != fSoll->fKonto_ID
                && !OPAusgleichAnbieten(fHaben->fID, *fHeader, ausgleich, nurOP(false), fProjekt.get())))
            throw Exception(QStringLiteral("Abbruch bei OP-Ausgleich!"));
        // Twice: the second run meets only what the first left without open items.
        for (int lauf = 0; lauf < 2; ++lauf)
            if (!OPAusgleichFolgezeilenAnbieten(*fHeader, fZeile->fID))
                throw Exception(QStringLiteral("Abbruch bei Sachkonto OP-Ausgleich!"));
        if (hooks.NachSpeichern && !hooks.NachSpeichern(*fHeader, *fZeile))
            throw Exception(QStringLiteral("Abbruch bei OP-Ausgleich!"));
        // The archive marks the document booked (a new voucher) or moved to it (a changed one).
        if (glbBelegArchivAktiv) {
            if (neuerHeader && !extNummer.isEmpty()) {
                glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"),
                                                   {int32_t(fHeader->fID), 2, QString(), false, false, OverrideBelegarchBelMultiUse});
                fArchivZugeordnet = true;
            } else if (!neuerHeader)
                glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"),
                                                   {int32_t(fHeader->fID), 3, OrigExtBelegnummer, false, false, OverrideBelegarchBelMultiUse});
            OrigExtBelegnummer = extNummer;
            OrigExtBelegnummerKorr = extNummer;
        }
        // Each general-ledger side with cost accounting against the other side.
        const bool teilSoll = SeiteNimmtTeil(edSoll);
        const bool teilHaben = SeiteNimmtTeil(edHaben);
        try {
            if (teilSoll)
                KoreErfassen(*fSoll, teilHaben ? fHaben.get() : nullptr);
            if (teilHaben)
                KoreErfassen(*fHaben, teilSoll ? fSoll.get() : nullptr);
        } catch (...) {
            if (glbBelegArchivAktiv && neuerHeader && !extNummer.isEmpty())
                ArchivStatusZuruecksetzen();
            throw;
        }
        koreSafe.Clear();
        drotzdemKore = false;
        TwStbAufteilen();
        // The new items go to their payments, unless the split is still open.
        if (NoSplit() || fHeader->LSaldoBetrag() == Currency()) {
            ZahlungZuweisen(OPHeaderFuerZuweisung1);
            ZahlungZuweisen(OPHeaderFuerZuweisung2);
        }
    } catch (...) {
        OPHeaderFuerZuweisung1.reset();
        OPHeaderFuerZuweisung2.reset();
        drotzdemKore = false;
        // In a split only this line goes; otherwise the voucher's lines, and the caller its header.
        ZeileZuruecknehmen(!NoSplit());
        throw;
    }
    const Currency anteil = PruefSummeZeile();
    fPruefSumme += anteil;
    edPruefSumme->setText(buchenDBetragText(fPruefSumme));
    SplitErsteZeileMerken(anteil);
}

// ---------------------------------------------------------------- cancel and reset

void TfmBuchenD::DoCancel()
{
    if (lvJournal->hasFocus()) {
        SetActiveControl(fPrevControl ? fPrevControl.data() : edBelegdatum);
        return;
    }
    if (IstKorrektur())
        SetChangeLevel(FLocalKorr ? clChanged : clEmpty);
    if (!FSplitEroeffnet) {
        if (fChangeLevel == clChanged) {
            if (IstKorrektur()
                && !QxrLib::FrageJaNein(QStringLiteral("Korrektur wirklich abbrechen?\r\nDamit wird die gesamte Buchung gelöscht!")))
                return;
            const bool warKorrektur = IstKorrektur();
            SetStapelbuchen(false, false);
            FLocalKorr = false;
            if (!fHeaderInsertAtSave)
                HeaderVerwerfen();
            nbResetClick(false);
            if (warKorrektur)
                BelegzaehlerNachKorrektur();
            SetChangeLevel(clEmpty);
            return;
        }
        TFormBaseDetail::DoCancel();
        return;
    }
    if (!QxrLib::FrageJaNein(QStringLiteral("Splitt wirklich abbrechen (und löschen)?")))
        return;
    // A batch's document goes with the voucher it was being booked on.
    SetStapelbuchen(false, false);
    // The check sum counted the voucher's first line (gross, net with a counter VAT detail, VAT
    // of a tax-only line): it goes with the voucher.
    Currency abzug;
    if (const int32_t erstID = ErsteSplitZeileID(); erstID != 0 && erstID == fSplitPruefZeile) {
        abzug = fSplitPruefAnteil;
    } else {
        TJournalZeile erste;
        erste.GetPB()->SetStatusFilter({4, 9});
        erste.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, 0, 0);
        erste.GetPB()->Get(9);
        if (erste.GetPB()->status() == 0 && erste.fJouHead_ID == fHeader->fID) {
            bool gegenUVA = false;
            for (TBaseKontoBewegung* m : {erste.FastSollKontoRec(), erste.FastHabenKontoRec()})
                gegenUVA = gegenUVA || (m && m->fMitGegenUVADetail);
            if (TbetragRec* b = gegenUVA ? erste.LNetto_Betrag() : erste.LBrutto_Betrag())
                abzug = b->LBetragPrimaer();
        }
    }
    SplitKopfEntfernen();
    fPruefSumme = fPruefSumme - abzug;
    edPruefSumme->setText(buchenDBetragText(fPruefSumme));
    FLocalKorr = false;
    FSplitEroeffnet = false;
    SplitWeh = 0;
    miSplitBuchungClick(nullptr);
    // The voucher's lines are gone: the list shows the journal's end without them.
    UpdateListView();
    nbResetClick(false);
    SetChangeLevel(clEmpty);
}

void TfmBuchenD::SplitKopfEntfernen()
{
    const int32_t id = fHeader->fID;
    try {
        fHeader->DoEnd(true);
        kopfEntfernen(id, false);
    } catch (const Exception& e) {
        // Nothing of the voucher went: it stays open as stored, locked for the user again.
        QString text = e.Message();
        try {
            fHeader->DoStart();
        } catch (const Exception& wieder) {
            text += QStringLiteral("\r\n") + wieder.Message();
        }
        UpdateListView();
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        // The voucher stays as stored, with its payment purpose.
        if (h.GetPB()->status() == 0)
            fHeader->CopyDataFrom(&h);
        throw Exception(text);
    }
    UstWahlVergessen();
    fHeaderInsertAtSave = true;
    fHeader->fID = 0;
}

void TfmBuchenD::BelegzaehlerNachKorrektur()
{
    if (FBelegzaehlerBelegartVorKorr.isEmpty())
        return;
    fSetzt = true;
    edBelegart->setText(FBelegzaehlerBelegartVorKorr);
    fSetzt = false;
    edBelegartExit();
    if (!miBelegZaehler->isChecked())
        miBelegZaehler->trigger();
    if (!FBelegzaehlerBelegnummerVorKorr.isEmpty()) {
        EnterTextBNR = edBelegnummer->text();
        fSetzt = true;
        edBelegnummer->setText(FBelegzaehlerBelegnummerVorKorr);
        fSetzt = false;
    }
    FBelegzaehlerBelegartVorKorr.clear();
    FBelegzaehlerBelegnummerVorKorr.clear();
    SetChangeLevel(clEmpty);
}

void TfmBuchenD::nbResetClick(bool vomKnopf)
{
    if (IstKorrektur() || FSplitEroeffnet) {
        QxrLib::FehlerMeldung(QStringLiteral("Korrektur bzw. Splitt muß zuerst beendet werden!"));
        return;
    }
    if (miBelegZaehler->isChecked())
        miBelegZaehler->trigger();
    FixierteFelderLeeren();
    // The short texts belong to the accounts just cleared.
    lbKurzSoll->clear();
    lbKurzHaben->clear();
    DoReset = true;
    // A reset starts without fixed cost centre, cost unit and profit centre.
    for (QLineEdit* e : {edKstXChg, edKtrXChg, edProfitXChg})
        e->clear();
    if (miSplitBuchung->isChecked()) {
        fVorSplitFixiert.clear();
        miSplitBuchungClick(nullptr);
    }
    for (TBetragEingabeComp* be : {beBrutto, beNetto, beMwst})
        BetragSetzen(be, Currency());
    edMwstP->setText(QStringLiteral("0"));
    UstSatz = Currency();
    UstSatzFix = false;
    SetEingabeart(eaBrutto);
    OPHeaderFuerZuweisung1.reset();
    OPHeaderFuerZuweisung2.reset();
    FLocalKorr = false;
    InitForm(false);
    if (vomKnopf)
        UpdateListView();
    InitTreuhandKassa();
    SetChangeLevel(clEmpty);
    DoReset = false;
    SetActiveControl(edBelegdatum);
}

void BuchenDInstallieren()
{
    // The open-item editor clears an item only while the dialog can book.
    OPEditorBuchenErlaubt = [](QString& msg) {
        bool ok = false, schliessen = false;
        TfmBuchenD::DarfIchBuchen(false, msg, ok, schliessen);
        TfmBuchenD* d = TfmBuchenD::Instanz();
        if (ok && d && d->SplitEroeffnet()) {
            msg = QStringLiteral("Buchung in Buchungserfassung muss zuerst abgeschlossen werden!");
            ok = false;
        }
        return ok;
    };
    // An item cleared in the open-item editor shows in the open dialog's journal list.
    OPEditorJournalAktualisieren = [] {
        if (TfmBuchenD* d = TfmBuchenD::Instanz())
            d->UpdateListView(false, 0);
    };
    // The project of a new item is chosen in "Projektauswahl" (Cancel ends the save).
    TfmBuchenD::ProjektAuswahl() = [](TKonto& konto, const TBaseProjekt* vorgabe, std::unique_ptr<TBaseProjekt>& gewaehlt) {
        std::unique_ptr<TfmProjektnummer> f(TFormBase::CreateForm<TfmProjektnummer>());
        f->SetKonto(&konto);
        if (vorgabe)
            f->SetSelectedProjekt(int32_t(vorgabe->fID));
        if (f->ShowModal() != mrOk)
            return false;
        if (const int32_t id = f->GetSelectedProjekt())
            gewaehlt = StammLiesID<TBaseProjekt>(id);
        return true;
    };
    FMainFibuModulBefehle().insert(QStringLiteral("miBuchungserfassung"), [](TfmMainFibu* main) {
        if (TfmBuchenD::CheckDarfBuchen())
            TfmBuchenD::Oeffnen(main);
    });
}
