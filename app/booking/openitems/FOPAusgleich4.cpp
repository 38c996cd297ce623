/*
 * Lets the user spread a payment, or the open amount of a main item, over an account's open items
 * and reports whether that was confirmed. Free functions decide from a ledger movement or an open
 * item whether the dialog is due, create it, hand over movement and voucher and run it modally.
 * Inside, one TOPZusammenfuehrung holds items and amounts, while the list rows carry pointers to
 * its items, so an action changes the engine first and then redraws row, proposals and remainder.
 * The setters have to run before ShowModal, because the first computation is posted from FormShow
 * and reads them. Row actions go through ZeileZahlen and new items through neuerOPHinzufuegen;
 * both book through anwenden. A second small dialog keeps a foreign amount and its rate consistent
 * with a fixed home amount.
 */
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/OPFormTasten.h"

#include "app/booking/openitems/FOPHeaderD.h"
#include "app/booking/openitems/FOPJournalHeaderB.h"
#include "app/booking/BuchenAutoOP.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPMahnInfo.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/FCustDetail.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/DivUtils.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "platform/WaitIndicator.h"

#include <QtGui/QKeyEvent>
#include <algorithm>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

// Hook for the dialog that edits payment and discount of one item. It changes both through the
// pointers in the request and answers false for cancel. While it is empty, miBetragAendernClick
// raises an exception instead of asking.
std::function<bool(TOPAusgleichZahlenAnfrage&)> OPAusgleichZahlenDialog;
// Hook that is given the trimmed external UID of a voucher. While it is empty, the archive entry
// of the menu is hidden and miBelegarchivClick returns without a message.
std::function<void(const QString&)> OPAusgleichDokumentAnzeigen;
std::function<void()> OPAusgleichZahllaeufeAktualisieren;

namespace {

// The first build runs once the window stands.
constexpr int kOPAusgleichBerechnen = 36332;
constexpr int kOPAusgleichProfil = 0;

// Column numbers of lvData in the order of the header labels set in aufbauen; a new column needs
// its label at the same position. oasAnzahl is the bound for loops over the columns. The range
// oasGesamt to oasSkonto is right-aligned as one block, so amount columns belong inside it.
enum OPAusgleichSpalte { oasNummer, oasArt, oasDatum, oasGesamt, oasOffen, oasMoeglSkonto, oasBetrag, oasSkonto,
                         oasMahnstufe, oasArchiv, oasAnzahl };

// A date value of 0.0 stands for "no date" and gives an empty text instead of a formatted day
// zero.
QString opaDatum(TDateTime d) { return d.Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }

// An amount as the list shows it: primary amount, for a foreign currency the home amount first.
QString opaBetrag(const TbetragRec* b, double faktor = 1.0)
{
    // A missing amount is shown as zero, not as an empty cell; callers that want an empty cell
    // decide that themselves.
    if (!b)
        return BetragString(Currency());
    // The factor turns the sign for display only; the record itself stays as it is.
    const Currency pri = Currency::FromDouble(b->LBetragPrimaer().ToDouble() * faktor);
    const TWaehrungDaten* w = b->LWaehrungPrimaer();
    const TWaehrungDaten* inland = b->LWaehrungInland();
    // With a foreign primary currency both parts are scaled by the same factor: home 100 and
    // foreign 110 at factor -1 are both shown negative. If either currency is missing, the primary
    // amount stands alone.
    if (w && inland && w->ID != inland->ID)
        return BetragString(Currency::FromDouble(b->LBetragInland().ToDouble() * faktor)) + QStringLiteral(" = ")
            + BetragString(pri) + QStringLiteral(" ") + w->Bezeichnung;
    return BetragString(pri);
}

// A missing record counts as zero, so pointers from the engine can be passed in unchecked.
bool opaNull(const TbetragRec* b) { return !b || b->CompareAllZero(); }
// Strictly below zero in the primary currency. Null and zero count as not negative, which matters
// where two signs are compared: a zero agrees with a positive amount, but differs from a negative
// one.
bool opaNegativ(const TbetragRec* b) { return b && b->LBetragPrimaer() < Currency(); }

QString opaWaehrung(const TbetragRec* b) { return b && b->LWaehrungPrimaer() ? b->LWaehrungPrimaer()->Bezeichnung : QString(); }

// ID 0 and a record that cannot be read both give an empty name; callers then leave out the name
// together with its blank.
QString opaBelegartName(int32_t id)
{
    TBaseBelegart b;
    return id != 0 && OPLiesID(b, id) ? b.LBezeichnung().trimmed() : QString();
}

QTreeWidgetItem* opaZeile(QTreeWidget* lv, int i) { return lv->topLevelItem(i); }

// A row stores the address of its engine item as a quintptr under Qt::UserRole of column 0. The
// row does not own the item, so it has to be deleted or redirected before the item leaves the
// engine. A missing row gives null.
TOPBerechnungItem* opaItemVon(QTreeWidgetItem* z)
{
    return z ? reinterpret_cast<TOPBerechnungItem*>(z->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- the booking dialog's offer

namespace {

// Creates the dialog, fills it and runs it modally; true stands for OK, any other way of closing
// gives false.
bool opaAusgleichZeigen(TKontoBewegung& kb, TBaseJournalHeader& jh, double vorzeichen, const QString& zusatz,
                        int32_t nurDieserOP = 0, TBaseProjekt* projekt = nullptr)
{
    std::unique_ptr<TfmOPAusgleich4> d(TFormBase::CreateForm<TfmOPAusgleich4>(nullptr));
    // The movement has to be set before SNurDieserOP, which compares the item's account with that
    // of the movement already present.
    d->SKontoBewegung(&kb);
    if (nurDieserOP != 0)
        d->SNurDieserOP(nurDieserOP);
    if (projekt)
        d->SProjekt(projekt);
    d->SBuchungsJH(&jh);
    // G/L accounts come in with -1.0 and the accounts of customers and vendors with 1.0. The
    // dialog multiplies the shown payment, discount and remainder by it.
    d->DispVorzeichen = vorzeichen;
    d->ZusatzInfo = zusatz;
    return d->ShowModal() == mrOk;
}

bool opaSachkontoMitOP(TKonto& konto) { return konto.LKontoart_Nr() == kaSachkonto && konto.LmitOP(); }

} // namespace

// The switch sits on the area of the customer or vendor behind the account. Any other kind of
// account, a missing partner and a missing area all give false.
bool OPMitProjektverwaltung(TKonto& konto)
{
    TBaseBereich* bereich = nullptr;
    if (konto.LKontoart_Nr() == kaKundenkonto && konto.LKunde())
        bereich = konto.LKunde()->LBereich();
    else if (konto.LKontoart_Nr() == kaLieferantenkonto && konto.LLieferant())
        bereich = konto.LLieferant()->LBereich();
    return bereich && bool(bereich->fOP_Projektverwaltung);
}

// False comes only from a dialog that was not closed with OK. Having nothing to offer counts as
// agreement: a movement ID of 0, an unreadable movement or an unreadable account give true without
// any window.
bool OPAusgleichAnbieten(int32_t kontoBewegungID, TBaseJournalHeader& jh, bool personenAusgleich, int32_t nurDieserOP,
                         TBaseProjekt* projekt)
{
    TKontoBewegung kb;
    TKonto konto;
    if (kontoBewegungID == 0 || !OPLiesID(kb, kontoBewegungID) || !OPLiesID(konto, kb.fKonto_ID))
        return true;
    if (opaSachkontoMitOP(konto))
        return opaAusgleichZeigen(kb, jh, -1.0, QString(), nurDieserOP);
    // G/L accounts that keep open items have been served above, so this drops the remaining G/L
    // accounts. Other accounts drop out when the caller did not ask for them, the movement has no
    // currency or the account keeps no open items.
    if (konto.LKontoart_Nr() == kaSachkonto || !personenAusgleich || kb.fWaehrung_1_ID == 0 || !konto.LmitOP())
        return true;
    // The project is passed on only if the partner's area works with project management; otherwise
    // the dialog runs as if none had been given.
    return opaAusgleichZeigen(kb, jh, 1.0, QString(), nurDieserOP, OPMitProjektverwaltung(konto) ? projekt : nullptr);
}

// Takes account and currency from the item and preselects it. Both records are required, and a
// missing one raises here, before a settlement voucher has been created.
bool OPAusgleichMitAusgleichsbeleg(TOPHeader& oph, TDateTime datum, const std::function<void(TfmOPAusgleich4&)>& einrichten)
{
    TKonto konto;
    if (!OPLiesID(konto, oph.fKonto_ID))
        throw Exception(QStringLiteral("Das Konto des offenen Postens fehlt."));
    TBaseWaehrung waehrung;
    if (!OPLiesID(waehrung, oph.fWaehrung_ID))
        throw Exception(QStringLiteral("Die Währung des offenen Postens fehlt."));
    return OPAusgleichKontoMitAusgleichsbeleg(konto, waehrung, datum, oph.fID, einrichten);
}

// Settles the items of an account without an incoming payment. OPZBuchungErstellen makes a voucher
// with one movement, and the dialog then treats that movement as its payment. As the voucher
// exists before the dialog opens, each way out has to end either in DoEnd(true) or in verwerfen.
bool OPAusgleichKontoMitAusgleichsbeleg(TKonto& konto, TBaseWaehrung& waehrung, TDateTime datum, int32_t auswahlOP,
                                        const std::function<void(TfmOPAusgleich4&)>& einrichten)
{
    std::unique_ptr<TfmOPAusgleich4> dlg(TFormBase::CreateForm<TfmOPAusgleich4>(nullptr));
    TOPZusammenfuehrung* opz = dlg->OPZusammenfuehrung();
    opz->SKonto(&konto);
    std::unique_ptr<TJournalHeader> jh;
    std::unique_ptr<TKontoBewegung> haben;
    opz->OPZBuchungErstellen(datum, &waehrung, jh, haben);
    // The settlement voucher lives only while the dialog is open: kept on OK, removed otherwise.
    auto verwerfen = [&] {
        // The voucher is ended as not kept before it is removed. The removal reads it again by its
        // ID into a fresh record inside a transaction; if it cannot be read any more, nothing is
        // deleted.
        jh->DoEnd(false);
        RunInTransaction([&] {
            TJournalHeader weg;
            if (OPLiesID(weg, jh->fID)) {
                // The lines go first, while the header they belong to still exists.
                weg.ZeilenLoeschen();
                weg.GetPB()->Remove();
            }
        });
    };
    bool ok = false;
    try {
        // Runs before the fixed settings below, so the callback can set options of the dialog, but
        // a movement, voucher or preselection it sets is overwritten.
        if (einrichten)
            einrichten(*dlg);
        opz->SZahlungsKB(haben.get());
        dlg->SKontoBewegung(haben.get());
        dlg->Select_OPHeader_ID = auswahlOP;
        dlg->SBuchungsJH(jh.get());
        ok = dlg->ShowModal() == mrOk;
    } catch (...) {
        // The dialog and its engine are destroyed before the voucher they work on is removed. The
        // exception then travels on to the caller.
        dlg.reset();
        verwerfen();
        throw;
    }
    // Same order as in the error case: first the dialog goes, then the voucher is either removed
    // or ended as valid.
    dlg.reset();
    if (!ok) {
        verwerfen();
        return false;
    }
    jh->DoEnd(true);
    return true;
}

namespace {

// The G/L clearing offer for the voucher's lines after zeileID (0: all of them).
bool opaSachkontenAnbieten(TBaseJournalHeader& jh, int32_t zeileID)
{
    // The voucher's lines in the order they were captured.
    std::vector<std::pair<int32_t, int32_t>> zeilen;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Starts at the first line of this voucher. The walk stops as soon as the key runs into
        // the lines of another voucher or the read fails.
        z.SetKeyJouHeadIDinSplittNummerID(jh.fID, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jh.fID; z.GetPB()->Next())
            zeilen.emplace_back(int32_t(z.fhauptZeileSort), int32_t(z.fID));
    }
    // Pairs compare by fhauptZeileSort first and by line ID second, so lines with an equal sort
    // value still have a fixed order. The order in which the key delivers them does not matter.
    std::sort(zeilen.begin(), zeilen.end());
    auto ab = zeileID == 0 ? zeilen.begin()
                           : std::find_if(zeilen.begin(), zeilen.end(), [zeileID](const auto& z) { return z.second == zeileID; });
    // An unknown zeileID, like a voucher without lines, leaves nothing to offer and counts as
    // agreed.
    if (ab == zeilen.end())
        return true;
    if (zeileID != 0)
        ++ab;
    for (auto it = ab; it != zeilen.end(); ++it) {
        TJournalZeile z;
        if (!OPLiesID(z, it->second))
            continue;
        // Credit side before debit side. Only the IDs are collected, so that each movement is then
        // read into a record of its own that can be handed to the dialog.
        std::vector<int32_t> seiten;
        for (TBaseKontoBewegung* m : {z.FastHabenKontoRec(), z.FastSollKontoRec()})
            if (m)
                seiten.push_back(int32_t(m->fID));
        for (int32_t id : seiten) {
            TKontoBewegung kb;
            TKonto konto;
            TBaseOPBewegung vorhanden;
            // Leaves out movements on accounts that are not G/L accounts with open items, and
            // movements that already have an open-item movement. The second condition keeps a
            // movement from being offered again once it has been settled.
            if (!OPLiesID(kb, id) || !OPLiesID(konto, kb.fKonto_ID) || !opaSachkontoMitOP(konto)
                || TBuchenAutoOP::ErsteOPBewegung(kb.fID, vorhanden))
                continue;
            // Which item of the counter side the movement belongs to.
            QString info;
            // The text becomes the suffix of the window caption: document type, number and date of
            // the counter item. Without a counter item it stays empty and the caption is
            // unchanged.
            if (TBaseOPHeader* gegen = kb.LGegenKontoOP()) {
                const QString art = opaBelegartName(gegen->fBelegart_ID);
                info = (art.isEmpty() ? QString() : art + QStringLiteral(" ")) + gegen->LOP_Nummer() + QStringLiteral(" ")
                    + opaDatum(gegen->LOP_Datum());
            }
            // One refusal ends the whole offer; the other side of this line and the later lines
            // are not shown any more.
            if (!opaAusgleichZeigen(kb, jh, -1.0, info))
                return false;
        }
    }
    return true;
}

} // namespace

// In opaSachkontenAnbieten a 0 means "all lines". Here it means that there is no line to start
// after, so it is answered with true before it can be read the other way.
bool OPAusgleichFolgezeilenAnbieten(TBaseJournalHeader& jh, int32_t zeileID)
{
    return zeileID == 0 || opaSachkontenAnbieten(jh, zeileID);
}

// The 0 starts the walk at the first line, so the whole voucher is offered.
bool OPAusgleichSachkontenAnbieten(TBaseJournalHeader& jh) { return opaSachkontenAnbieten(jh, 0); }

// ---------------------------------------------------------------- set-up

TfmOPAusgleich4::TfmOPAusgleich4(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmOPAusgleich4"));
    SetCaption(QStringLiteral("OP-Ausgleich / Zusammenführung"));
    fOPZ = std::make_unique<TOPZusammenfuehrung>();
    aufbauen();
}

// Saves the options while their widgets still exist: the child widgets are deleted by the QWidget
// base destructor, which runs after this body.
TfmOPAusgleich4::~TfmOPAusgleich4()
{
    einstellungen(true);
}

// Builds the widgets and connects them. The object names are more than labels, since einstellungen
// stores the options under them. Buttons and options take no focus, so the keyboard stays with the
// list, whose keys listeTaste interprets.
void TfmOPAusgleich4::aufbauen()
{
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    lbKonto = new QLabel(this);
    lbKonto->setObjectName(QStringLiteral("lbKonto"));
    lbHauptOP = new QLabel(this);
    lbHauptOP->setObjectName(QStringLiteral("lbHauptOP"));
    lbQuick = new QLabel(this);
    lbQuick->setObjectName(QStringLiteral("lbQuick"));
    // The filter lets a double click on the quick-mode notice reach eventFilter, which then
    // computes the details of all rows.
    lbQuick->installEventFilter(this);
    kopf->addWidget(lbKonto, 1);
    kopf->addWidget(lbHauptOP);
    kopf->addWidget(lbQuick);
    root->addLayout(kopf);

    auto* rest = new QHBoxLayout;
    lbNochAufzuteilen = new QLabel(QStringLiteral("Noch aufzuteilen:"), this);
    edNochAufzuteilen = new QLineEdit(this);
    edNochAufzuteilen->setObjectName(QStringLiteral("edNochAufzuteilen"));
    edNochAufzuteilen->setReadOnly(true);
    edNochAufzuteilen->setFocusPolicy(Qt::NoFocus);
    edNochAufzuteilen->setAlignment(Qt::AlignRight);
    lbWaehrung = new QLabel(this);
    lbWaehrung->setObjectName(QStringLiteral("lbWaehrung"));
    rest->addWidget(lbNochAufzuteilen);
    rest->addWidget(edNochAufzuteilen);
    rest->addWidget(lbWaehrung);
    rest->addStretch(1);
    lbGegenVerrechnung = new QLabel(QStringLiteral("Gegenverrechnung:"), this);
    edGegenVerrechnung = new QLineEdit(this);
    edGegenVerrechnung->setObjectName(QStringLiteral("edGegenVerrechnung"));
    // Return in this field is caught in eventFilter and loads the account that was typed.
    edGegenVerrechnung->installEventFilter(this);
    rest->addWidget(lbGegenVerrechnung);
    rest->addWidget(edGegenVerrechnung);
    root->addLayout(rest);

    // The proposals of the selected row: two rows of read-only amounts.
    auto* vorschlag = new QGridLayout;
    const QStringList titel = {QStringLiteral("Vorschlag:"), QStringLiteral("Skonto/Überz.:"),
                               QStringLiteral("nachher Offen:"), QStringLiteral("nachher Aufzuteilen:")};
    // The titles start in column 1, because column 0 holds the buttons that book the proposal of
    // their row.
    for (int i = 0; i < titel.size(); ++i)
        vorschlag->addWidget(new QLabel(titel[i], this), 0, i + 1);
    auto feld = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edVorschlag1 = feld("edVorschlag1");
    edVorschlagSkonto1 = feld("edVorschlagSkonto1");
    edOffen1 = feld("edOffen1");
    edAufzuteilen1 = feld("edAufzuteilen1");
    edVorschlag2 = feld("edVorschlag2");
    edVorschlagSkonto2 = feld("edVorschlagSkonto2");
    edOffen2 = feld("edOffen2");
    edAufzuteilen2 = feld("edAufzuteilen2");
    auto knopf = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // The first row shows and books proposal 1, the second row proposal 2. The two buttons at the
    // right end of the rows book kinds 3 and 5 of ZeileZahlen.
    auto* zahlen1 = knopf(QStringLiteral("OP &Ausgleichen"), "nbZahlen1");
    nbZahlen2 = knopf(QStringLiteral("&Rest Skonto"), "nbZahlen2");
    vorschlag->addWidget(zahlen1, 1, 0);
    vorschlag->addWidget(edVorschlag1, 1, 1);
    vorschlag->addWidget(edVorschlagSkonto1, 1, 2);
    vorschlag->addWidget(edOffen1, 1, 3);
    vorschlag->addWidget(edAufzuteilen1, 1, 4);
    vorschlag->addWidget(nbZahlen2, 2, 0);
    vorschlag->addWidget(edVorschlag2, 2, 1);
    vorschlag->addWidget(edVorschlagSkonto2, 2, 2);
    vorschlag->addWidget(edOffen2, 2, 3);
    vorschlag->addWidget(edAufzuteilen2, 2, 4);
    sbStdZahlen3 = knopf(QStringLiteral("&mögl.Skonto"), "sbStdZahlen3");
    sbOhneSkonto = knopf(QStringLiteral("&ohne Skonto"), "sbOhneSkonto");
    vorschlag->addWidget(sbStdZahlen3, 1, 5);
    vorschlag->addWidget(sbOhneSkonto, 2, 5);
    root->addLayout(vorschlag);

    auto* info = new QHBoxLayout;
    lbBuchungstext = new QLabel(this);
    lbBuchungstext->setObjectName(QStringLiteral("lbBuchungstext"));
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    info->addWidget(lbBuchungstext, 1);
    info->addWidget(lbInfo, 1);
    root->addLayout(info);

    pnMahnInfo = new QWidget(this);
    pnMahnInfo->setObjectName(QStringLiteral("pnMahnInfo"));
    // Handing the panel to the layout's constructor installs the layout there; mahnInfoAnzeigen
    // later fetches it through layout() and refills it.
    new QVBoxLayout(pnMahnInfo);
    pnMahnInfo->layout()->setContentsMargins(0, 0, 0, 0);
    pnMahnInfo->hide();
    root->addWidget(pnMahnInfo);

    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setUniformRowHeights(true);
    lvData->setSelectionMode(QAbstractItemView::SingleSelection);
    lvData->setHeaderLabels({QStringLiteral("OP-Nummer"), QStringLiteral("Art"), QStringLiteral("OP-Datum"),
                             QStringLiteral("Gesamtbetrag"), QStringLiteral("Offen"), QStringLiteral("mögl. Skonto"),
                             QStringLiteral("Betrag"), QStringLiteral("Skonto"), QStringLiteral("Mahnstufe"), QString()});
    // The column keeps its number but stays out of sight; ZellenText gives an empty text for it.
    lvData->setColumnHidden(oasArchiv, true);
    // Key events arrive at the list itself and mouse events at its viewport, hence two filters.
    lvData->installEventFilter(this);
    lvData->viewport()->installEventFilter(this);
    root->addWidget(lvData, 1);
    // The lock keeps this handler quiet while rows are being deleted or filled, when the current
    // row may change several times and may carry an item that is on its way out.
    connect(lvData, &QTreeWidget::currentItemChanged, this, [this] {
        if (!fListeGesperrt)
            TApplication::Instance().Guard(this, [this] { VorschlaegeAnzeigen(false); });
    });
    // A double click toggles: an item outside the payment is paid with proposal 1, one inside is
    // taken out again.
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { ZeileZahlen(1, true); });

    auto* fuss = new QHBoxLayout;
    fuss->addWidget(new QLabel(QStringLiteral("Sortiert nach:"), this));
    rbNachDatum = new QRadioButton(QStringLiteral("Datum"), this);
    rbNachDatum->setObjectName(QStringLiteral("rbNachDatum"));
    rbNachNummer = new QRadioButton(QStringLiteral("OP-Nummer"), this);
    rbNachNummer->setObjectName(QStringLiteral("rbNachNummer"));
    rbNachDatum->setChecked(true);
    for (QRadioButton* r : {rbNachDatum, rbNachNummer}) {
        r->setFocusPolicy(Qt::NoFocus);
        fuss->addWidget(r);
    }
    // clicked is emitted for user clicks and not for setChecked, so setting the option from code
    // does not sort the list again.
    connect(rbNachDatum, &QRadioButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { Sortieren(false); }); });
    connect(rbNachNummer, &QRadioButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { Sortieren(true); }); });
    cbAutoClose = new QCheckBox(QStringLiteral("Automatisch schließen"), this);
    cbAutoClose->setObjectName(QStringLiteral("cbAutoClose"));
    cbAutoClose->setFocusPolicy(Qt::NoFocus);
    fuss->addWidget(cbAutoClose);
    fuss->addStretch(1);
    nbAlleOPS = knopf(QStringLiteral("Alle OP'&s"), "nbAlleOPS");
    nbAutoBuchung = knopf(QStringLiteral("Autom. &Berechnen"), "nbAutoBuchung");
    nbSachkonto = knopf(QStringLiteral("&Sachkontobuchung..."), "nbSachkonto");
    nbClose = knopf(QStringLiteral("&Abbrechen"), "nbClose");
    for (QPushButton* b : {nbAlleOPS, nbAutoBuchung, nbSachkonto, nbClose})
        fuss->addWidget(b);
    root->addLayout(fuss);

    ConnectGuarded(zahlen1, &QPushButton::clicked, [this] { ZeileZahlen(1, false); });
    ConnectGuarded(nbZahlen2, &QPushButton::clicked, [this] { ZeileZahlen(2, false); });
    ConnectGuarded(sbStdZahlen3, &QPushButton::clicked, [this] { ZeileZahlen(3, false); });
    // Kind 5 is booked with the engine's proposal 4, the same one that the O key and the menu use
    // as kind 4.
    ConnectGuarded(sbOhneSkonto, &QPushButton::clicked, [this] { ZeileZahlen(5, false); });
    ConnectGuarded(nbAlleOPS, &QPushButton::clicked, [this] { nbAlleOPSClick(); });
    ConnectGuarded(nbAutoBuchung, &QPushButton::clicked, [this] { nbAutoBuchungClick(); });
    ConnectGuarded(nbSachkonto, &QPushButton::clicked, [this] { miNeuerOPClick(true); });
    ConnectGuarded(nbClose, &QPushButton::clicked, [this] { nbCloseClick(false); });

    pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    lvData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt at each opening, because which entries are visible and enabled depends
    // on the current item and on the state of the engine.
    connect(lvData, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        MenueAufbauen();
        pmCommand->popup(lvData->viewport()->mapToGlobal(p));
    });
    resize(900, 560);
}

// Keeps a copy, so the caller's record may change or go away afterwards; null drops the copy. The
// ID is set explicitly, because the copy must still stand for the same database record.
void TfmOPAusgleich4::SKontoBewegung(TKontoBewegung* value)
{
    if (!value) {
        fKontoBewegung.reset();
        return;
    }
    if (!fKontoBewegung)
        fKontoBewegung = std::make_unique<TKontoBewegung>();
    value->AssignTo(fKontoBewegung.get());
    fKontoBewegung->fID = value->fID;
}

// Keeps a copy under the same ID, as SKontoBewegung does. An invoice as main item also sets the
// display sign to -1 and so overwrites a DispVorzeichen chosen earlier; other kinds and null leave
// the sign as it is.
void TfmOPAusgleich4::SOPHeader(TOPHeader* value)
{
    if (!value) {
        fOPHeader.reset();
        return;
    }
    if (!fOPHeader)
        fOPHeader = std::make_unique<TOPHeader>();
    fOPHeader->Assign(value);
    fOPHeader->fID = value->fID;
    if (fOPHeader->LArt_Nr() == opRechnung)
        DispVorzeichen = -1.0;
}

// The restriction takes effect only if the item can be read and, where a movement is already set,
// lies on the same account. In the other cases it stays off and the dialog works with all items of
// the account.
void TfmOPAusgleich4::SNurDieserOP(int32_t id)
{
    fNurDieserOP = 0;
    if (id == 0)
        return;
    TOPHeader oph;
    if (!OPLiesID(oph, id))
        return;
    if (fKontoBewegung && fKontoBewegung->fKonto_ID != oph.fKonto_ID)
        return;
    fNurDieserOP = id;
}

// Keeps a copy that BerechneOPListe hands to the engine with each computation; null removes it.
void TfmOPAusgleich4::SBuchungsJH(TBaseJournalHeader* value)
{
    if (!value) {
        fBuchungsJH.reset();
        return;
    }
    fBuchungsJH = std::make_unique<TBaseJournalHeader>();
    value->AssignTo(fBuchungsJH.get());
    fBuchungsJH->fID = value->fID;
}

// With a project set, the items are counted by project and number instead of by date, the number
// column omits the project prefix, and the sort option starts on the number.
void TfmOPAusgleich4::SProjekt(TBaseProjekt* value)
{
    if (!value) {
        fProjekt.reset();
        return;
    }
    fProjekt = std::make_unique<TBaseProjekt>();
    value->AssignTo(fProjekt.get());
    fProjekt->fID = value->fID;
}

// Loads or saves the auto-close box and the two sort buttons.
void TfmOPAusgleich4::einstellungen(bool speichern)
{
    // A disabled auto-close box stops both directions: its state is then not replaced by the
    // stored one and does not get into the profile either.
    if (!cbAutoClose->isEnabled())
        return;
    TPropCollector pc(QStringLiteral("Einstellugen OP-Ausgleich "), true);
    // Makes a getter and a setter for one button. The stored text is "1" or "0", and any text
    // other than "1" loads as unchecked.
    auto bool_ = [](QAbstractButton* b) {
        return std::make_pair(std::function<QString()>([b] { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }),
                              std::function<void(const QString&)>([b](const QString& v) { b->setChecked(v == QStringLiteral("1")); }));
    };
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {cbAutoClose, rbNachDatum, rbNachNummer}) {
        auto [get, set] = bool_(b);
        pc.Add(b->objectName(), get, set);
    }
    try {
        if (speichern)
            pc.Save();
        else
            pc.Load();
    } catch (const Exception&) {
        // A profile that cannot be read or written leaves the settings as they stand.
    }
}

// The additional info is appended to the caption here, so it has to be set before the dialog is
// shown.
void TfmOPAusgleich4::FormShow()
{
    TFormBase::FormShow();
    if (!ZusatzInfo.isEmpty())
        SetCaption(Caption() + QStringLiteral(" ") + ZusatzInfo);
    PostPrivateMessage(this, kOPAusgleichBerechnen);
}

bool TfmOPAusgleich4::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() != kOPAusgleichBerechnen)
        return TFormBase::PrivateMessage(msg);
    // The guard deals with an exception from the computation, so it does not escape into the
    // message handling; the message counts as handled in either case.
    TApplication::Instance().Guard(this, [this] {
        // With BerechnenOnShow off, the window is built from the items the engine already holds
        // instead of computing them again.
        Neuberechnen(BerechnenOnShow);
        einstellungen(false);
        lvData->setFocus();
        // The row actions work on the current row, so the first one is taken if the computation
        // has left none selected.
        if (!lvData->currentItem() && lvData->topLevelItemCount() > 0)
            lvData->setCurrentItem(opaZeile(lvData, 0));
    });
    return true;
}

void TfmOPAusgleich4::FormClose(TCloseAction& action)
{
    // From here on a change of the current row no longer touches the proposal fields, which
    // matters while the list is being torn down.
    fListeGesperrt = true;
    TFormBase::FormClose(action);
}

// ---------------------------------------------------------------- building the list

void TfmOPAusgleich4::BerechneOPListe()
{
    // The engine gets payment, main item, voucher, single item, project and offsetting account
    // before OPListeErstellen builds the items from them. ListeFuellen has to follow, because the
    // rows hold pointers to the engine's items.
    TOPZusammenfuehrung& opz = *fOPZ;
    opz.SZahlungsKB(fKontoBewegung.get());
    // In classic mode the preselected item becomes the main item, whose open amount is then
    // distributed. SOPHeader may change the display sign on the way.
    if (ClassicMode) {
        TOPHeader oph;
        if (Select_OPHeader_ID != 0 && OPLiesID(oph, Select_OPHeader_ID))
            SOPHeader(&oph);
    }
    opz.SHauptOP(fOPHeader.get());
    opz.SBuchungsJH(fBuchungsJH.get());
    std::unique_ptr<TOPHeader> nurDieser;
    // If the item has become unreadable since SNurDieserOP accepted it, the engine is given null
    // and computes as for all items.
    if (fNurDieserOP != 0) {
        nurDieser = std::make_unique<TOPHeader>();
        if (!OPLiesID(*nurDieser, fNurDieserOP))
            nurDieser.reset();
    }
    opz.SNurDieserOP(nurDieser.get());
    opz.SUseRateFuerSummeOffen(true);
    // Asked for only after payment and main item have been passed on, as either of them may be
    // missing. Without an account the key for counting and the offsetting account below have no
    // basis.
    TKonto* konto = opz.LKonto();
    if (!konto)
        throw Exception(QStringLiteral("Der OP-Ausgleich hat kein Konto."));
    if (!nurDieser) {
        // From 100 items on the details are computed on demand only.
        int anzahl = 0;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        const QString projekt = fProjekt ? fProjekt->LNummer() : QString();
        // Both keys start at the open items of the account: with a project by item number within
        // that project, without one by date.
        if (fProjekt)
            o.SetKeyOP_Konto_offen_nach_Nummer(konto->fID, projekt, 0, QString(), TDateTime(), false);
        else
            o.SetKeyOP_Konto_offen_nach_Datum(konto->fID, QString(), 0, TDateTime(), QString(), false);
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && anzahl < 100; o.GetPB()->Next()) {
            // The key keeps the wanted records together, so the first record of another account, a
            // paid one or one of another project ends the count.
            if (o.fKonto_ID != konto->fID || o.fBezahlt || (fProjekt && o.LProjektnummer() != projekt))
                break;
            ++anzahl;
        }
        // Counting stops at 100, as the exact number is of no interest: an account with 250 open
        // items reaches 100 and runs in quick mode, one with 99 is computed in full and the notice
        // stays empty.
        opz.SSchnelleBerechnung(anzahl >= 100);
        lbQuick->setText(anzahl >= 100 ? (fProjekt ? QStringLiteral("Projekt ") + projekt + QStringLiteral(" ") : QString())
                                             + QStringLiteral("ACHTUNG!!! QUICK MODUS")
                                       : QString());
    }
    opz.SProjekt(fProjekt.get());
    // The offsetting account named in the customer's or vendor's master data.
    if (!fGegenKonto && (konto->LKontoart_Nr() == kaKundenkonto || konto->LKontoart_Nr() == kaLieferantenkonto)) {
        // Runs only while no offsetting account is set, so one that was typed in or found earlier
        // survives a new computation. The link leads from the customer to a vendor or the other
        // way round, and the account is then read by the partner's account number.
        TKonto gegen;
        gegen.GetPB()->SetStatusFilter({4, 9});
        bool gefunden = false;
        if (konto->LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde kd;
            TBaseLieferant* li = OPLiesID(kd, konto->fKunde_Adresse_ID) ? kd.LGegenverrechnung_Lieferant() : nullptr;
            if (li) {
                gegen.SetKeyKtonr(li->LKtonr());
                gegen.GetPB()->Curr();
                // A partner whose account number leads to no account leaves this false, and the
                // computation goes on without an offsetting account.
                gefunden = gegen.GetPB()->status() == 0;
            }
        } else {
            TBaseLieferant li;
            TBaseKunde* kd = OPLiesID(li, konto->fLieferant_Adresse_ID) ? li.LGegenverrechnung_Kunde() : nullptr;
            if (kd) {
                gegen.SetKeyKtonr(kd->LKtonr());
                gegen.GetPB()->Curr();
                gefunden = gegen.GetPB()->status() == 0;
            }
        }
        if (gefunden) {
            fGegenKonto = std::make_unique<TKonto>();
            gegen.AssignTo(fGegenKonto.get());
            fGegenKonto->fID = gegen.fID;
            edGegenVerrechnung->setText(gegen.LKtonr().trimmed());
        }
    }
    opz.SGegenverrechnungskonto(fGegenKonto.get());
    opz.SClassicMode(ClassicMode);
    TWaitIndicator warten;
    warten.Init(0, 0, QStringLiteral("Berechne OP-Liste..."));
    TDateTime belegDatum = opz.LBelegDatum();
    TOPZFilter filter;
    // Items dated on the voucher date itself still pass, only later ones are left out. The date is
    // captured by value, so the filter carries its own copy.
    if (KeineZukuenftigenOP)
        filter = [belegDatum](TOPHeader& o) { return o.LOP_Datum().Value() <= belegDatum.Value(); };
    opz.OPListeErstellen(0, TDateTime(), filter);
    // Quick mode is meant for long lists. With a restriction to one item the details are computed
    // at once, which the comparison in Neuberechnen needs.
    if (nurDieser && opz.LSchnelleBerechnung())
        for (int i = 0; i < opz.OPCount(); ++i)
            opz.LOPItem(i)->BerechneDetails();
    // The call can change whether the automatic result counts as computed, and the caption of the
    // button depends on that, so the button is set right after it.
    opz.DoCalcAutoMode(true, false);
    autoKnopfSetzen();
}

// Brings the whole window in line with the engine: account, items, remainder, dunning rows, list,
// selection and proposals. With mitListe false the engine's items stay and only the display is
// rebuilt. A nested call returns at once, for example when OnNachBerechnung calls back into this
// method.
void TfmOPAusgleich4::Neuberechnen(bool mitListe)
{
    if (fBerechnenAktiv > 0)
        return;
    ++fBerechnenAktiv;
    // Lowers the counter on each way out, exceptions included. Without it, one failed computation
    // would leave the counter raised and block later ones.
    struct Zurueck {
        int& n;
        ~Zurueck() { --n; }
    } zurueck {fBerechnenAktiv};
    TOPZusammenfuehrung& opz = *fOPZ;
    {
        // The account of the payment, else of the main item.
        const int32_t kontoID = fKontoBewegung ? fKontoBewegung->fKonto_ID : (fOPHeader ? fOPHeader->fKonto_ID : 0);
        TKonto kt;
        lbKonto->setText(OPLiesID(kt, kontoID) ? kt.LKtonr().trimmed() + QStringLiteral(" ") + kt.LKurztext() : QString());
    }
    if (mitListe)
        BerechneOPListe();
    if (ClassicMode && fOPHeader) {
        const QString art = opaBelegartName(fOPHeader->fBelegart_ID);
        lbHauptOP->setText((art.isEmpty() ? QString() : art + QStringLiteral(" ")) + fOPHeader->LOP_Nummer() + QStringLiteral(" ")
                           + opaDatum(fOPHeader->LOP_Datum()));
        lbNochAufzuteilen->setText(QStringLiteral("Offener Betrag:"));
    }
    // A single item that neither its whole-item proposal nor its open amount settles exactly
    // gives way to all items.
    if (fNurDieserOP != 0) {
        // The main item is left out of the search, since it is the one being distributed and
        // cannot settle itself.
        TOPBerechnungItem* einzig = nullptr;
        for (int i = 0; i < opz.OPCount(); ++i)
            if (opz.LOPItem(i) != opz.LHauptOPItem() && int32_t(opz.LOPItem(i)->LOPHeader()->fID) == fNurDieserOP)
                einzig = opz.LOPItem(i);
        const TbetragRec* rest = opz.LRestBetrag();
        bool passt = false;
        // If the item is not among those computed, or there is no remainder, passt stays false and
        // all items are shown.
        if (einzig && rest) {
            einzig->BerechneDetails();
            const Currency r = rest->LBetragPrimaer();
            // Example: an item with 100 open and 2 discount has 98 as proposal 3. A remainder of
            // 98 or 100 keeps the item alone; a remainder of 50 matches neither, and the list
            // falls back to all items.
            passt = einzig->LVorschlagZahlung(3)->LBetragPrimaer() == r || einzig->LSummeOffen()->LBetragPrimaer() == r;
        }
        if (!passt) {
            // The item is remembered as the selection for the full list. The restriction has to be
            // cleared before BerechneOPListe, which would otherwise apply it once more.
            fMerkSelect = fNurDieserOP;
            fNurDieserOP = 0;
            fAlleAnzeigen = true;
            BerechneOPListe();
        }
    }
    RestAnzeigen();
    mahnInfoAnzeigen();
    ListeFuellen();
    // The item remembered by the fallback above goes before the caller's preselection. If both are
    // 0, the search is skipped and the first row is taken.
    const int32_t auswahl = fMerkSelect != 0 ? fMerkSelect : Select_OPHeader_ID;
    QTreeWidgetItem* ziel = nullptr;
    for (int i = 0; i < lvData->topLevelItemCount() && auswahl != 0; ++i) {
        TOPBerechnungItem* e = opaItemVon(opaZeile(lvData, i));
        if (e && e->LOPHeader() && int32_t(e->LOPHeader()->fID) == auswahl)
            ziel = opaZeile(lvData, i);
    }
    // Also applies when the wanted item is not in the list, for instance because the filter hides
    // it.
    if (!ziel && lvData->topLevelItemCount() > 0)
        ziel = opaZeile(lvData, 0);
    if (ziel) {
        lvData->setCurrentItem(ziel);
        lvData->scrollToItem(ziel, QAbstractItemView::PositionAtTop);
        // Pays the preselected item in full without discount if the caller asked for it through
        // AddSelect_OPHeader. This is left out after the fallback to all items, when the first row
        // merely stands in for an item that was not found, and when the item is already in the
        // payment.
        if (fMerkSelect == 0 && Select_OPHeader_ID != 0 && AddSelect_OPHeader && opaItemVon(ziel)
            && int32_t(opaItemVon(ziel)->LOPHeader()->fID) == Select_OPHeader_ID && !opaItemVon(ziel)->LInZahlungsvorschlag())
            ZeileZahlen(4, false);
    }
    // The remembered item holds for this one computation; the next one goes by the caller's
    // preselection again.
    fMerkSelect = 0;
    // Forced, because the selected item may be the same as before while its amounts have been
    // recomputed.
    VorschlaegeAnzeigen(true);
    if (OnNachBerechnung)
        OnNachBerechnung(this);
    alleKnopfSetzen();
    // The option starts on the number for a project and on the date otherwise, like the keys used
    // in BerechneOPListe. The blockers keep both buttons from signalling the change.
    const QSignalBlocker b1(rbNachDatum), b2(rbNachNummer);
    (fProjekt ? rbNachNummer : rbNachDatum)->setChecked(true);
}

void TfmOPAusgleich4::ListeFuellen()
{
    // Creates the rows anew in the order of the engine's items. The old selection is remembered as
    // an item pointer and afterwards only compared with the pointers of the new rows.
    TOPZusammenfuehrung& opz = *fOPZ;
    TOPBerechnungItem* vorher = SelektiertesItem();
    fListeGesperrt = true;
    lvData->clear();
    BeginSnapshot();
    try {
        for (int i = 0; i < opz.OPCount(); ++i) {
            TOPBerechnungItem* e = opz.LOPItem(i);
            // The main item does not get a row. Unless all items are wanted, the list is limited
            // to those marked for automatic settlement.
            if (e == opz.LHauptOPItem() || (!fAlleAnzeigen && !e->LFuerAutoAusgleich()))
                continue;
            auto* z = new QTreeWidgetItem(lvData);
            // The pointer has to be stored before ZeileAktualisieren, which finds the row by
            // searching for exactly this pointer.
            z->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(e)));
            for (int s = oasGesamt; s <= oasSkonto; ++s)
                z->setTextAlignment(s, Qt::AlignRight | Qt::AlignVCenter);
            ZeileAktualisieren(e);
        }
    } catch (...) {
        // Snapshot and lock are ended on both paths. A lock left behind would keep the proposals
        // from following the selection.
        EndSnapshot();
        fListeGesperrt = false;
        throw;
    }
    EndSnapshot();
    fListeGesperrt = false;
    // Comes after the lock is released, so that selecting the row also refreshes the proposals. If
    // the item is no longer shown, nothing is selected here.
    if (QTreeWidgetItem* z = ZeileZu(vorher))
        lvData->setCurrentItem(z);
}

// Searches the rows for the one carrying this item. A null item gives no row, which ListeFuellen
// and neuerOPHinzufuegen rely on when there was no selection or nothing to replace.
QTreeWidgetItem* TfmOPAusgleich4::ZeileZu(TOPBerechnungItem* item) const
{
    for (int i = 0; item && i < lvData->topLevelItemCount(); ++i)
        if (opaItemVon(opaZeile(lvData, i)) == item)
            return opaZeile(lvData, i);
    return nullptr;
}

TOPBerechnungItem* TfmOPAusgleich4::SelektiertesItem() const { return opaItemVon(lvData->currentItem()); }

// An index outside the list gives null, as topLevelItem does.
TOPBerechnungItem* TfmOPAusgleich4::ZeilenItem(int i) const { return opaItemVon(opaZeile(lvData, i)); }

// Redraws one row from the present state of its item. An item without a row, such as the main item
// or one hidden by the filter, is skipped.
void TfmOPAusgleich4::ZeileAktualisieren(TOPBerechnungItem* item)
{
    QTreeWidgetItem* z = ZeileZu(item);
    if (!z)
        return;
    for (int s = 0; s < oasAnzahl; ++s)
        z->setText(s, ZellenText(item, s));
    // Items of the offsetting account stand out in red; the empty brush takes the colour back
    // where a row now carries another item.
    const bool offset = item->LIstGegenverrechnung();
    for (int s = 0; s < oasAnzahl; ++s)
        z->setBackground(s, offset ? QBrush(QColor(230, 90, 90)) : QBrush());
    // 0 normal, 1 in the payment, 2 marked by the automatic computation, 3 both.
    z->setData(0, Qt::UserRole + 1, (item->LInZahlungsvorschlag() ? 1 : 0) + (item->LFuerAutoAusgleich() ? 2 : 0));
}

QString TfmOPAusgleich4::ZellenText(TOPBerechnungItem* item, int spalte)
{
    TOPHeader* oph = item->LOPHeader();
    if (!oph)
        return QString();
    switch (spalte) {
    case oasNummer: {
        // The text grows from the number outwards. Type RE, project P1, number 4711 and a
        // different receipt number 77 give "RE [P1]4711 (77)"; an item from the offsetting account
        // gets " v. " and its account number before the parentheses.
        QString t = oph->LOP_Nummer();
        if (!oph->LProjektnummer().isEmpty() && !fProjekt)
            t = QStringLiteral("[") + oph->LProjektnummer() + QStringLiteral("]") + t;
        const QString art = opaBelegartName(oph->fBelegart_ID);
        if (!art.isEmpty())
            t = art + QStringLiteral(" ") + t;
        if (item->LIstGegenverrechnung()) {
            TBaseKonto k;
            if (OPLiesID(k, oph->fKonto_ID))
                t += QStringLiteral(" v. ") + k.LKtonr().trimmed();
        }
        // The receipt number of the booking that created the item is added only if it is present
        // and says something else than the item number.
        if (TOPBewegung* ent = item->LEntstehung(); ent && !ent->LBelegnummer().isEmpty() && ent->LBelegnummer() != oph->LOP_Nummer())
            t += QStringLiteral(" (") + ent->LBelegnummer() + QStringLiteral(")");
        return t;
    }
    case oasArt:
        // On-account, collected and new items are recognised before the plain kinds, because they
        // carry one of those kinds as well and would otherwise be shown as an ordinary invoice or
        // payment.
        if (item->ListAkontoZahlung())
            return QStringLiteral("A  Akontozahlung");
        if (item->ListVereinnahmt())
            return oph->fIstAkontoRechnung ? QStringLiteral("A  Rechnung für Akontozahlung")
                                           : QStringLiteral("V  Rechnung nach vereinnahmtem Entgelt");
        if (item->LNeuerOP())
            return QStringLiteral("N   neuer OP");
        switch (oph->LArt_Nr()) {
        case opRechnung: return QStringLiteral("R   Rechnung");
        case opZahlung: return QStringLiteral("Z   Zahlung");
        case opGutschrift: return QStringLiteral("G   Gutschrift");
        }
        return QString();
    case oasDatum:
        return opaDatum(oph->LOP_Datum());
    case oasGesamt:
        return opaBetrag(item->LSummeEntstehung());
    case oasOffen: {
        QString t = opaBetrag(item->LSummeOffen());
        // An item with instalments shows its open part followed by "von" and a total. That total
        // adds LSummeRechnungen and LSummeAusgleich, where a missing sum counts as 0.
        if (item->LHatRatenKonfig()) {
            Currency summe = item->LSummeRechnungen() ? item->LSummeRechnungen()->LBetragPrimaer() : Currency();
            summe += item->LSummeAusgleich() ? item->LSummeAusgleich()->LBetragPrimaer() : Currency();
            t += QStringLiteral(" von ") + FormatFloat(QStringLiteral("#,##0.00"), summe.ToDouble());
        }
        return t;
    }
    case oasMoeglSkonto: {
        // The question mark tells that the details of the item have not been computed yet, as
        // happens in quick mode; computing them turns it into a blank.
        const QString ende = item->LDetailsBerechnet() ? QStringLiteral(" ") : QStringLiteral("?");
        const TbetragRec* erlaubt = item->LSummeSkontoErlaubt();
        // Items with LPlusSkonto are judged at the voucher date and show the discount valid then.
        // The others are judged at their own date and show the permitted sum. A permitted sum that
        // fails its test appears in parentheses, and without any the cell shows "-".
        if (item->LPlusSkonto()) {
            const TbetragRec* lfd = item->Skonto_lfd(fOPZ->LBelegDatum());
            if (!opaNull(lfd))
                return opaBetrag(lfd) + ende;
        } else if (!opaNull(item->Skonto_lfd(oph->LOP_Datum())) && !opaNull(erlaubt)) {
            return opaBetrag(erlaubt) + ende;
        }
        if (!opaNull(erlaubt))
            return QStringLiteral("(") + opaBetrag(erlaubt) + QStringLiteral(")") + ende;
        return QStringLiteral("-") + ende;
    }
    case oasBetrag:
        // The amount appears only while the item is in the payment, turned by the display sign.
        return item->LInZahlungsvorschlag() ? opaBetrag(item->LZahlbetrag(), DispVorzeichen) : QString();
    case oasSkonto: {
        if (!item->LInZahlungsvorschlag())
            return QString();
        // Discount and payment are compared in the engine's signs, before the display factor is
        // applied. A payment of 100 with a discount of 2 stays unmarked, one of 102 with -2 is an
        // overpayment and gets the prefix "Ü ". A discount of zero is not marked. The brackets
        // stand for items without LPlusSkonto.
        const TbetragRec* s = item->LSkontoBetrag();
        const bool sNeg = opaNegativ(s) && !opaNull(s);
        const bool zNeg = opaNegativ(item->LZahlbetrag());
        QString t = opaBetrag(s, DispVorzeichen);
        if (!item->LPlusSkonto())
            t = QStringLiteral("[") + t + QStringLiteral("]");
        if (sNeg != zNeg && !opaNull(s))
            t = QStringLiteral("Ü ") + t;
        return t;
    }
    case oasMahnstufe: {
        // An unknown block (also a null one) counts as none rather than reading beside the letters.
        const int ms = int(oph->LMahnsperre_Nr());
        // Without a usable block the cell shows the dunning level, with "-" for level 0.
        if (ms == msKeineSperre || ms < 0 || ms >= 9)
            return oph->fMahnstufe == 0 ? QStringLiteral("-") : QString::number(int(oph->fMahnstufe));
        // The value of the block is the position of its letter, and the bound of 9 above matches
        // the nine letters. A further block needs both its letter and a higher bound.
        return QString(QChar(u"JRIAKNPEV"[ms]));
    }
    }
    return QString();
}

// Belongs after each change to the payment, since the remainder results from all items together. A
// missing remainder is shown as zero.
void TfmOPAusgleich4::RestAnzeigen()
{
    const TbetragRec* rest = fOPZ->LRestBetrag();
    // The currency stands beside it: the amount in the payment's own currency only.
    edNochAufzuteilen->setText(BetragString(rest ? Currency::FromDouble(rest->LBetragPrimaer().ToDouble() * DispVorzeichen) : Currency()));
    lbWaehrung->setText(opaWaehrung(rest));
    // The close button is brought up to date together with the remainder; MenueAufbauen reads the
    // caption of nbClose to decide whether OK may be chosen.
    CloseCaptionSetzen();
}

// Fills both proposal rows, the button captions, the booking text and the payment terms for the
// selected item. Without erzwingen an item that is already shown is skipped by its ID, except for
// new items, which are redrawn in any case. Callers that have changed amounts therefore pass true.
void TfmOPAusgleich4::VorschlaegeAnzeigen(bool erzwingen)
{
    TOPBerechnungItem* e = SelektiertesItem();
    const int32_t id = e && e->LOPHeader() ? int32_t(e->LOPHeader()->fID) : 0;
    if (!erzwingen && id == fAngezeigtID && e && !e->LNeuerOP())
        return;
    fAngezeigtID = id;
    QLineEdit* felder[2][4] = {{edVorschlag1, edVorschlagSkonto1, edOffen1, edAufzuteilen1},
                               {edVorschlag2, edVorschlagSkonto2, edOffen2, edAufzuteilen2}};
    // Without a selected item the fields are emptied, so that no amounts of an earlier row remain.
    if (!e) {
        for (auto& reihe : felder)
            for (QLineEdit* f : reihe)
                f->clear();
        lbBuchungstext->clear();
        lbInfo->clear();
        return;
    }
    for (int k = 1; k <= 2; ++k) {
        felder[k - 1][0]->setText(opaBetrag(e->LVorschlagZahlung(k)));
        felder[k - 1][1]->setText(opaBetrag(e->LVorschlagSkonto(k)));
        felder[k - 1][2]->setText(opaBetrag(e->LNachherOffen(k)));
        felder[k - 1][3]->setText(opaBetrag(e->LNachherAufzuteilen(k)));
    }
    const TbetragRec* z2 = e->LVorschlagZahlung(2);
    const TbetragRec* s2 = e->LVorschlagSkonto(2);
    // If payment and rest have the same sign, the rest is a discount; with opposite signs more is
    // paid than is open, and the button speaks of an overpayment.
    nbZahlen2->setText(opaNegativ(z2) == opaNegativ(s2) ? QStringLiteral("&Rest Skonto") : QStringLiteral("&Rest Überz."));
    const double z = std::abs(z2->LBetragPrimaer().ToDouble());
    const double s = std::abs(s2->LBetragPrimaer().ToDouble());
    // A rest of at most 20 percent may be booked as discount or overpayment.
    nbZahlen2->setEnabled(z == 0.0 || s / z <= 0.2 + 1e-12);
    sbStdZahlen3->setToolTip(opaBetrag(e->LVorschlagZahlung(3)) + QStringLiteral(" ") + opaWaehrung(e->LVorschlagZahlung(3))
                             + QStringLiteral(" (") + opaBetrag(e->LVorschlagSkonto(3)) + QStringLiteral(" ")
                             + opaWaehrung(e->LVorschlagSkonto(3)) + QStringLiteral(")"));
    const TbetragRec* s1 = e->LVorschlagSkonto(1);
    // Without a discount or overpayment in proposal 1 there is nothing to leave out, so the button
    // is disabled.
    sbOhneSkonto->setEnabled(!opaNull(s1));
    sbOhneSkonto->setText(opaNegativ(e->LVorschlagZahlung(1)) == opaNegativ(s1) ? QStringLiteral("&ohne Skonto")
                                                                               : QStringLiteral("&ohne Überz."));
    TOPHeader* oph = e->LOPHeader();
    QString text;
    // The booking text is reached through the movement that created the item, then its ledger
    // movement, then the journal line. If a link is missing, the text stays empty.
    if (TOPBewegung* ent = e->LEntstehung(); ent && ent->fKontoBew_ID != 0) {
        TBaseKontoBewegung kb;
        TBaseJournalZeile jz;
        if (OPLiesID(kb, ent->fKontoBew_ID) && OPLiesID(jz, kb.fJouZeile_ID))
            text = jz.LBuchungstext();
    }
    // The project's name goes on a line of its own above the booking text.
    if (oph->fProjekt_ID != 0) {
        TBaseProjekt p;
        if (OPLiesID(p, oph->fProjekt_ID))
            text = p.LBezeichnung() + QStringLiteral("\n") + text;
    }
    lbBuchungstext->setText(text);
    const TDateTime valuta = oph->LValuta();
    // Due dates are counted from the value date: 1 March with 30 net days gives 31 March.
    QString info = QStringLiteral("Valuta: ") + opaDatum(valuta) + QStringLiteral(" Netto: ") + QString::number(int(oph->fNettotage))
        + QStringLiteral(" Tage (") + opaDatum(TDateTime(valuta.Value() + oph->fNettotage)) + QStringLiteral(")");
    const int tage[2] = {int(oph->fSkontotage_1), int(oph->fSkontotage_2)};
    const double prozent[2] = {Currency(oph->fSkontoprozent_1).ToDouble(), Currency(oph->fSkontoprozent_2).ToDouble()};
    // A discount step with 0 days counts as not agreed and gets no line; the remaining step keeps
    // its own number.
    for (int i = 0; i < 2; ++i)
        if (tage[i] != 0)
            info += QStringLiteral("\nSkonto %1: ").arg(i + 1) + QString::number(tage[i]) + QStringLiteral(" Tage ")
                + FormatFloat(QStringLiteral("#0.#"), prozent[i]) + QStringLiteral("% (")
                + opaDatum(TDateTime(valuta.Value() + tage[i])) + QStringLiteral(")");
    lbInfo->setText(info);
}

void TfmOPAusgleich4::mahnInfoAnzeigen()
{
    // Builds the rows for at most three dunning letters. Their position is also the index passed
    // to MahnungUebernehmen, so the rows have to follow the order of the manager's list.
    QLayout* l = pnMahnInfo->layout();
    // takeAt hands the layout item over to the caller, so both the widget and the layout item are
    // deleted here. The labels and buttons of a row go with their row widget.
    while (QLayoutItem* it = l->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    TMahnInfoMgr* mi = fOPZ->LMahnInfo();
    const int n = mi ? std::min(3, mi->LMahnInfos().Count()) : 0;
    pnMahnInfo->setVisible(n > 0);
    for (int i = 0; i < n; ++i) {
        TMahnInfoItm* m = mi->LMahnInfos().Items(i);
        TZahlungsverkehrZeile* z = m->LZVZ();
        // A letter without its payment line is shown with zero amounts instead of being left out.
        const Currency gemahnt = z ? z->LSummeMahnbetrag() : Currency();
        // The charges are dunning fees plus default interest; together with the dunned sum they
        // form the total of the letter.
        const Currency spesen = z ? z->LMahnSpesen() + z->LVerzugszinsen() : Currency();
        auto* zeile = new QWidget(pnMahnInfo);
        auto* h = new QHBoxLayout(zeile);
        h->setContentsMargins(0, 0, 0, 0);
        auto fmt = [](Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); };
        h->addWidget(new QLabel(QString::number(z ? z->LHoechsteMahnstufe() : 0) + QStringLiteral(". Mahnung ") + opaDatum(m->LLaufDatum()), zeile));
        h->addWidget(new QLabel(fmt(gemahnt), zeile));
        h->addWidget(new QLabel(fmt(spesen), zeile));
        h->addWidget(new QLabel(fmt(gemahnt + spesen), zeile));
        // The amount open today is shown, and its button offered, only if it differs from the
        // dunned sum; otherwise it would repeat the same figure.
        const bool offenAnders = m->LAktuellOffen() != gemahnt;
        if (offenAnders)
            h->addWidget(new QLabel(fmt(m->LAktuellOffen()), zeile));
        // A "+" marks the variant whose amount GetOKStatus confirms. The number goes to
        // MahnungUebernehmen, which casts it to TMahnInfoBezahltStatus, so 1, 2 and 3 have to
        // agree with the values of that enumeration. Row and variant are captured by value,
        // because the loop moves on.
        auto knopf = [&](const char* name, int variante, TMahnInfoBezahltStatus st, bool sichtbar) {
            auto* b = new QPushButton(m->GetOKStatus(st) ? QStringLiteral("+") : QStringLiteral(" "), zeile);
            b->setObjectName(QString::fromLatin1(name) + QString::number(i + 1));
            b->setFocusPolicy(Qt::NoFocus);
            b->setVisible(sichtbar);
            ConnectGuarded(b, &QPushButton::clicked, [this, i, variante] { MahnungUebernehmen(i, variante); });
            h->addWidget(b);
        };
        knopf("nbMahnungUseGesamt", 1, mibsMitSpesen, spesen != Currency());
        knopf("nbMahnungUseOhneSpesen", 2, mibsOhneSpesen, true);
        knopf("nbMahnungUseOffen", 3, mibsAlleOffenen, offenAnders);
        l->addWidget(zeile);
    }
}

// ---------------------------------------------------------------- row actions

bool TfmOPAusgleich4::anwenden(TOPBerechnungItem* item, const TbetragRec& betrag, const TbetragRec& skonto)
{
    // Books payment and discount for one item through OPZahlen. False means that the item was not
    // taken, and callers then redraw what they had changed. gefragt only serves as the target for
    // the reference parameter.
    bool gefragt = false;
    return OPZahlen(item, &betrag, &skonto, true, gefragt);
}

// The row is deleted first, with the selection locked, so that no row points to an item that has
// already left the engine. An item in the payment goes by being taken out of it, any other by
// RemoveOPItem. Callers must not use the item afterwards.
void TfmOPAusgleich4::zeileLoeschen(TOPBerechnungItem* item)
{
    QTreeWidgetItem* z = ZeileZu(item);
    const int pos = z ? lvData->indexOfTopLevelItem(z) : -1;
    fListeGesperrt = true;
    delete z;
    fListeGesperrt = false;
    // A new item that leaves the payment leaves the engine too.
    if (item->LInZahlungsvorschlag())
        item->SInZahlungsvorschlag(false);
    else
        fOPZ->RemoveOPItem(item);
    // The row that moves up is selected, or the last one if the end of the list was deleted:
    // removing position 4 of five rows leaves four rows and selects position 3.
    const int n = lvData->topLevelItemCount();
    if (n > 0)
        lvData->setCurrentItem(opaZeile(lvData, std::min(pos < 0 ? 0 : pos, n - 1)));
    VorschlaegeAnzeigen(true);
}

// Carries out the payment actions on the selected row. Kinds 1 to 4 book the engine's proposal of
// that number, 5 books proposal 4, 6 the whole remainder, 0 takes the item out, and -1 pays the
// open amount with prozent as discount. With umschalten an item already in the payment is taken
// out instead.
void TfmOPAusgleich4::ZeileZahlen(int art, bool umschalten, double prozent, bool sofortFaellig)
{
    TOPBerechnungItem* e = SelektiertesItem();
    if (!e)
        return;
    TOPZusammenfuehrung& opz = *fOPZ;
    // The details come first, since the discountable share, the block and the proposals used below
    // are all read from the item.
    e->BerechneDetails();
    ZeileAktualisieren(e);
    // Discount by percentage is refused for an item that is discountable only in part, because the
    // percentage would then apply to a smaller base than the open amount.
    if (art == -1 && e->Skontierbar != 1.0)
        throw EDetailChangeException(QStringLiteral("OP ist nicht 100% Skontierbar! Bitte nocheinmal ausgleichen!"));
    // The block is checked before anything is changed, so a refused item keeps its present state.
    const QString sperre = e->LZuweisungssperre1();
    if (!sperre.isEmpty())
        throw Exception(sperre);
    // An item handled by the user loses its mark for automatic settlement.
    e->SFuerAutoAusgleich(false);
    std::unique_ptr<TbetragRec> betrag, skonto;
    if (umschalten || art == 0) {
        // Taking out works for items in the payment. Kind 0 also removes a new item that is not in
        // it, because such an item has no existence outside this dialog.
        if (e->LInZahlungsvorschlag() || (e->LNeuerOP() && art == 0)) {
            if (e == opz.LHauptOPItem())
                throw Exception(QStringLiteral("Haupt-OP kann nicht entfernt werden!"));
            // A new item disappears together with its row, so its row is not redrawn; a stored
            // item stays in the list without payment.
            if (e->LNeuerOP()) {
                zeileLoeschen(e);
            } else {
                e->SInZahlungsvorschlag(false);
                ZeileAktualisieren(e);
                VorschlaegeAnzeigen(true);
            }
            RestAnzeigen();
            AutoCloseCheck();
            return;
        }
        // Kind 0 on an item outside the payment has nothing to undo.
        if (art == 0)
            return;
        // Copies are taken, because the booking changes the very item these proposals belong to.
        betrag = e->LVorschlagZahlung(art)->CreateCopy();
        skonto = e->LVorschlagSkonto(art)->CreateCopy();
    } else {
        if (e->LNeuerOP())
            throw Exception(QStringLiteral("Neu angelegter OP kann nicht geändert werden! Bitte löschen und neu anlegen."));
        // Taken out before the amounts are read, so that proposals and remainder no longer contain
        // what was booked for this item earlier.
        if (e->LInZahlungsvorschlag())
            e->SInZahlungsvorschlag(false);
        if (art >= 1 && art <= 5) {
            const int k = art == 5 ? 4 : art;
            betrag = e->LVorschlagZahlung(k)->CreateCopy();
            skonto = e->LVorschlagSkonto(k)->CreateCopy();
        } else if (art == 6) {
            // The discount is made from a copy of the amount and then set to zero, which keeps the
            // currencies of both records alike.
            betrag = opz.LRestBetrag()->CreateCopy();
            skonto = betrag->CreateCopy();
            skonto->SetZero();
        } else {
            // A percentage of the open amount: extra to the payment against a main invoice.
            const double xs = prozent * e->Skontierbar;
            betrag = e->LSummeOffen()->CreateCopy();
            skonto = betrag->CreateCopy();
            // With 100 open at 2 percent, the usual case gives a discount of 2 and a payment of
            // 98. Against a main invoice the payment stays 100 and the discount becomes 100 * 2 /
            // 98 = 2.04, which is 2 percent of the total of 102.04.
            if (fOPHeader && fOPHeader->LArt_Nr() == opRechnung && e->LOPHeader()->LArt_Nr() != opRechnung) {
                skonto->Multiplikation(xs / (100.0 - xs), true);
            } else {
                skonto->Multiplikation(xs / 100.0, true);
                betrag->Subtraktion(skonto.get());
            }
            // Comes after the subtraction: for 100 at 2 percent the payment is 98 and no discount
            // is booked.
            if (sofortFaellig)
                skonto->SetZero();
        }
    }
    // An item that was in the payment has already been taken out above, so row and remainder are
    // redrawn although nothing was booked.
    if (!anwenden(e, *betrag, *skonto)) {
        ZeileAktualisieren(e);
        RestAnzeigen();
        return;
    }
    e->SSofortFaelligSetzten(sofortFaellig);
    ZeileAktualisieren(e);
    VorschlaegeAnzeigen(true);
    RestAnzeigen();
    // Comes last, when row, proposals and remainder are up to date, since it may end the dialog.
    AutoCloseCheck();
}

// Lets the user edit payment and discount through OPAusgleichZahlenDialog. A new item goes to its
// own detail dialog instead. The starting values are the booked amounts, or proposal 1 for an item
// outside the payment.
void TfmOPAusgleich4::miBetragAendernClick()
{
    TOPBerechnungItem* e = SelektiertesItem();
    if (!e)
        return;
    if (e->LNeuerOP()) {
        miNeuerOPClick(false);
        return;
    }
    const QString sperre = e->LZuweisungssperre1();
    if (!sperre.isEmpty())
        throw Exception(sperre);
    e->SFuerAutoAusgleich(false);
    if (!OPAusgleichZahlenDialog)
        throw Exception(QStringLiteral("Der Zahlungsdialog ist in dieser Version noch nicht verfügbar."));
    std::unique_ptr<TbetragRec> betrag, skonto;
    if (e->LInZahlungsvorschlag()) {
        betrag = e->LZahlbetrag()->CreateCopy();
        skonto = e->LSkontoBetrag()->CreateCopy();
    } else {
        // BerechneDetails stands first in the condition, so that Skontierbar is current when it is
        // compared. A proposal with discount is refused unless the item is fully discountable.
        const bool ganz = e->BerechneDetails() && e->Skontierbar == 1.0;
        betrag = e->LVorschlagZahlung(1)->CreateCopy();
        skonto = e->LVorschlagSkonto(1)->CreateCopy();
        if (!opaNull(skonto.get()) && !ganz)
            throw EDetailChangeException(QStringLiteral("OP ist nicht 100% Skontierbar! Bitte nocheinmal ausgleichen!"));
    }
    // The amount dialog works with the opposite sign. Both amounts are turned here and turned back
    // after OK, so the engine gets them in its own sign.
    betrag->Multiplikation(-1, false);
    skonto->Multiplikation(-1, false);
    TOPAusgleichZahlenAnfrage a;
    a.item = e;
    a.betrag = betrag.get();
    a.skonto = skonto.get();
    // Compensates the turned sign for display and turns it once more in classic mode: a
    // DispVorzeichen of 1 gives -1, in classic mode 1.
    a.betragFaktor = -DispVorzeichen * (ClassicMode ? -1 : 1);
    a.skontoErlaubt = e->Skontierbar != 0.0;
    a.plusSkonto = e->LPlusSkonto();
    // Cancel leaves the item as it was, which is why it is taken out of the payment only after OK.
    if (!OPAusgleichZahlenDialog(a))
        return;
    if (e->LInZahlungsvorschlag())
        e->SInZahlungsvorschlag(false);
    betrag->Multiplikation(-1, false);
    skonto->Multiplikation(-1, false);
    if (!anwenden(e, *betrag, *skonto)) {
        ZeileAktualisieren(e);
        RestAnzeigen();
        return;
    }
    // This second check looks at the item with its new payment. If it objects, the payment is
    // taken back and shown as such before the message is raised.
    const QString sperre2 = e->LZuweisungssperre2();
    if (!sperre2.isEmpty()) {
        e->SInZahlungsvorschlag(false);
        ZeileAktualisieren(e);
        RestAnzeigen();
        throw Exception(sperre2);
    }
    ZeileAktualisieren(e);
    RestAnzeigen();
    AutoCloseCheck();
    // A silent violation takes the item out of the payment without a message; other exceptions
    // pass through to the caller.
    try {
        fOPZ->Validate(e);
    } catch (const ESilentRIViolation&) {
        e->SInZahlungsvorschlag(false);
        ZeileAktualisieren(e);
        RestAnzeigen();
    }
}

// ---------------------------------------------------------------- new items

QString TfmOPAusgleich4::freieNummerSuchen()
{
    // The payment's document number, followed by the suffix of the last new item.
    QString belegNr;
    // The result is the suffix alone, while the full number serves for the test. fKontoBewegung is
    // required, which miNeuerOPClick checks before calling.
    TJournalHeader h;
    if (OPLiesID(h, fKontoBewegung->fJouHead_ID))
        belegNr = h.LBelegnummer().trimmed();
    QString nummer;
    const TbetragRec* gesamt = fOPZ->LGesamtBetrag();
    // The currency of the total goes first and that of the movement is the substitute; it is part
    // of the key that is searched.
    const int32_t waehrung = gesamt && gesamt->LWaehrungPrimaer() ? gesamt->LWaehrungPrimaer()->ID : fKontoBewegung->fWaehrung_1_ID;
    const TDateTime datum = fKontoBewegung->LBelegdatum();
    TBaseKonto konto;
    OPLiesID(konto, fKontoBewegung->fKonto_ID);
    // The search begins with the suffix used last: if 4711 is taken, 4711A is tried and then the
    // next ones. After 24 attempts it ends with the suffix reached by then. The suffix is a
    // member, so later new items continue from it.
    for (int versuch = 0; versuch < 24; ++versuch) {
        nummer = belegNr + FLetzteNeueOPNummer;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        // A number counts as taken only for the same account, currency and document date, so the
        // same number may exist elsewhere.
        o.SetKeyOP_Konto_nach_Datum(konto.fID, QString(), waehrung, datum, nummer);
        o.GetPB()->Curr();
        bool frei = o.GetPB()->status() != 0;
        // The callback can turn down a number that the database would still allow, by clearing
        // frei. Its key consists of account number, date and item number, separated by blanks.
        if (frei && OnValidateOPNummer) {
            const QString key = konto.LKtonr().trimmed() + QStringLiteral(" ") + opaDatum(datum) + QStringLiteral(" ") + nummer;
            OnValidateOPNummer(this, key, frei);
        }
        if (frei)
            break;
        FLetzteNeueOPNummer = FLetzteNeueOPNummer.isEmpty() ? QStringLiteral("A") : IncAlphaStr(FLetzteNeueOPNummer, 1);
    }
    return FLetzteNeueOPNummer;
}

// Creates a new item, or replaces the selected one if that is new itself. The detail dialog is
// told not to save, so the header reaches only the engine. A payment movement is required, since
// its voucher supplies the item number.
void TfmOPAusgleich4::miNeuerOPClick(bool sachkonto)
{
    if (!fKontoBewegung)
        throw Exception(QStringLiteral("Neuanlage nicht möglich!"));
    TOPBerechnungItem* bearbeitet = SelektiertesItem();
    // A stored item is not edited here; having it selected simply means adding another new item.
    if (bearbeitet && !bearbeitet->LNeuerOP())
        bearbeitet = nullptr;
    const QString zusatz = freieNummerSuchen();
    std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
    d->FuerKtoBew = fKontoBewegung.get();
    d->OP_Vorzeichen = DispVorzeichen;
    d->SetBetrag(*fOPZ->LRestBetrag());
    d->nichtSpeichern = true;
    // On-account payments only where the settlement pays: no main item or a payment as main item.
    d->OhneAkonto = fOPHeader && fOPHeader->LArt_Nr() != opZahlung;
    d->SachkontoBuchung = sachkonto;
    d->OPNummerZusatz = zusatz;
    if (d->ShowData(dmNew) != mrOk)
        return;
    // Moved on after OK, so that the next new item starts with another suffix; a cancelled dialog
    // leaves it where the search ended.
    FLetzteNeueOPNummer = FLetzteNeueOPNummer.isEmpty() ? QStringLiteral("A") : IncAlphaStr(FLetzteNeueOPNummer, 1);
    TOPHeader neu;
    neu.Assign(d->OP_Header());
    // New items are not in the database, so the search for a free number cannot see them. The same
    // number, date and project together count as a duplicate; the item being edited is left out,
    // because it is about to be replaced.
    for (int i = 0; i < fOPZ->OPCount(); ++i) {
        TOPHeader* o = fOPZ->LOPItem(i)->LOPHeader();
        if (fOPZ->LOPItem(i) != bearbeitet && o && o->LOP_Nummer() == neu.LOP_Nummer()
            && o->LOP_Datum().Value() == neu.LOP_Datum().Value() && o->LProjektnummer() == neu.LProjektnummer())
            throw Exception(QStringLiteral("Es existiert bereits ein OP mit der Nummer ") + neu.LOP_Nummer() + QStringLiteral("!"));
    }
    auto betrag = d->EingegebenerBetrag();
    TfmOPHeaderD* detail = d.get();
    // The callback copies the additional entries from the detail dialog to the engine item. It
    // runs inside this call, while d still exists, so the plain pointer remains valid. A
    // collective account or UVA entry that cannot be read is passed as null.
    neuerOPHinzufuegen(neu, *betrag, sachkonto, bearbeitet, [detail](TOPBerechnungItem* e) {
        e->SistMitAkonto(detail->istMitAkonto());
        e->SAkontoMwstProzent(Currency::FromDouble(detail->AkontoMwstProzent()));
        TBaseMwstSammelkonto sammel;
        e->SAkontoMwstSammelkonto(OPLiesID(sammel, detail->AkontoMwstSammelkonto()) ? &sammel : nullptr);
        TBaseUVADetail uva;
        e->SAkontoUvaDetail(OPLiesID(uva, detail->AkontoUvaDetail()) ? &uva : nullptr);
        e->SSkKostenstelle(detail->SkKostenstelle().get());
        e->SSkProfitcenter(detail->SkProfitcenter().get());
        e->SNeuerOPAusgleichskonto(detail->NeuerOPAusgleichskonto().get());
        e->SNeuerOPAusgleichText(detail->NeuerOPBuchungstext());
    });
}

// Adds a header to the engine, gives it a row and books the amount on it without discount.
// uebernehmen has to complete the item before the booking. ersetzt names an edited new item whose
// row is taken over; with null a row is appended.
void TfmOPAusgleich4::neuerOPHinzufuegen(TOPHeader& neu, const TbetragRec& betrag, bool sachkonto, TOPBerechnungItem* ersetzt,
                                        const std::function<void(TOPBerechnungItem*)>& uebernehmen)
{
    TOPBerechnungItem* e = fOPZ->AddNeuenOP(&neu);
    if (uebernehmen)
        uebernehmen(e);
    QTreeWidgetItem* z = ZeileZu(ersetzt);
    fListeGesperrt = true;
    if (z) {
        // The edited new item goes; its row takes the new one.
        z->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(e)));
        if (ersetzt->LInZahlungsvorschlag())
            ersetzt->SInZahlungsvorschlag(false);
        else
            fOPZ->RemoveOPItem(ersetzt);
    } else {
        z = new QTreeWidgetItem(lvData);
        z->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(e)));
        for (int s = oasGesamt; s <= oasSkonto; ++s)
            z->setTextAlignment(s, Qt::AlignRight | Qt::AlignVCenter);
    }
    fListeGesperrt = false;
    e->FillSelectedJHUVA();
    // The lock has been released before, so selecting the row also shows the proposals of the new
    // item.
    lvData->setCurrentItem(z);
    // A zero discount made from a copy of the amount, so that both records share the same
    // currencies.
    auto null = betrag.CreateCopy();
    null->SetZero();
    // If the booking is refused, the new item disappears again together with its row, also where
    // it has taken the place of an edited one.
    if (!anwenden(e, betrag, *null)) {
        zeileLoeschen(e);
        RestAnzeigen();
        return;
    }
    ZeileAktualisieren(e);
    VorschlaegeAnzeigen(true);
    RestAnzeigen();
    // A ledger booking leaves the rest to the other items: the automatic computation proposes them.
    if (sachkonto && !fOPZ->LAutoOPBerechnet()) {
        fOPZ->DoCalcAutoMode(true, false);
        autoKnopfSetzen();
        alleKnopfSetzen();
    }
    AutoCloseCheck();
}

// Creates an item without the detail dialog from document type, number and amount. The value date
// equals the item date. The account comes from the engine, so one must already be known there.
void TfmOPAusgleich4::NeuAnlageExt(TDateTime datum, const QString& belegart, const QString& nummer, const TbetragRec& betrag)
{
    TKonto* konto = fOPZ->LKonto();
    if (!konto)
        throw Exception(QStringLiteral("Neuanlage nicht möglich!"));
    TOPHeader neu;
    neu.Init();
    neu.fKonto_ID = konto->fID;
    neu.SKontoart_Nr(konto->LKontoart_Nr());
    neu.SOP_Datum(datum);
    neu.SValuta(datum);
    neu.SOP_Nummer(nummer);
    const TbetragRec* gesamt = fOPZ->LGesamtBetrag();
    // The item takes the currency of the total; without one the ID stays 0.
    neu.fWaehrung_ID = gesamt && gesamt->LWaehrungPrimaer() ? gesamt->LWaehrungPrimaer()->ID : 0;
    TBaseBelegart art;
    art.GetPB()->SetStatusFilter({4, 9});
    bool gefunden = false;
    // The document type is found by name, regardless of case and surrounding blanks.
    for (art.GetPB()->First(); art.GetPB()->status() == 0 && !gefunden; art.GetPB()->Next())
        gefunden = art.LBezeichnung().trimmed().compare(belegart.trimmed(), Qt::CaseInsensitive) == 0;
    if (!gefunden)
        throw Exception(QStringLiteral("Belegart ") + belegart + QStringLiteral(" existiert nicht!"));
    // The loop has already moved on by one record when the match ends it, so one step back returns
    // to the matching document type.
    art.GetPB()->Prev();
    neu.fBelegart_ID = art.fID;
    // What the document type does with open items decides the kind: creating one gives an invoice,
    // extending one a credit note, settling one a payment. Any other value leaves the kind as Init
    // has set it.
    switch (art.LOP_Bearbeitung_Nr()) {
    case opBildung: neu.SArt_Nr(opRechnung); break;
    case opErweiterung: neu.SArt_Nr(opGutschrift); break;
    case opAusgleich: neu.SArt_Nr(opZahlung); break;
    }
    auto b = betrag.CreateCopy();
    // The amount is converted to the currency of the total, which the new header has been given as
    // well.
    if (gesamt && gesamt->LWaehrungPrimaer())
        b->Umrechnen(gesamt->LWaehrungPrimaer());
    neuerOPHinzufuegen(neu, *b, false, nullptr, {});
}

// ---------------------------------------------------------------- other commands

void TfmOPAusgleich4::GegenVerrechnungGewaehlt()
{
    // An empty field changes nothing; an offsetting account that is already set stays in use.
    const QString nr = edGegenVerrechnung->text().trimmed();
    if (nr.isEmpty())
        return;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    TKonto* eigen = fOPZ->LKonto();
    // A customer account is offset against a vendor account, any other against a customer account.
    // An existing number of the wrong kind raises the same message as an unknown one.
    const TKontoart gesucht = eigen && eigen->LKontoart_Nr() == kaKundenkonto ? kaLieferantenkonto : kaKundenkonto;
    if (k.GetPB()->status() != 0 || k.LKontoart_Nr() != gesucht)
        throw Exception(QStringLiteral("Konto ") + nr + QStringLiteral(" nicht angelegt!"));
    fGegenKonto = std::make_unique<TKonto>();
    k.AssignTo(fGegenKonto.get());
    fGegenKonto->fID = k.fID;
    fOPZ->SGegenverrechnungskonto(fGegenKonto.get());
    // The items of the offsetting account are built first, then sorted in the chosen order
    // together with the rest, and only then shown.
    fOPZ->OPListeErstellen2(0, fOPZ->LGegenverrechnungskonto(), TDateTime(), nullptr);
    fOPZ->Sortieren(rbNachNummer->isChecked());
    ListeFuellen();
}

void TfmOPAusgleich4::nbAlleOPSClick()
{
    // While restricted to one item, the engine has to compute again to know the others. Without
    // the restriction a click only switches the filter that ListeFuellen applies to the same
    // items.
    if (fNurDieserOP != 0) {
        fNurDieserOP = 0;
        fAlleAnzeigen = true;
        Neuberechnen(true);
        return;
    }
    fAlleAnzeigen = !fAlleAnzeigen;
    ListeFuellen();
    alleKnopfSetzen();
}

void TfmOPAusgleich4::alleKnopfSetzen()
{
    // The caption names what the next click will show. The way back to the automatic items is open
    // only if there are any, as the list would otherwise be empty.
    if (fAlleAnzeigen && fNurDieserOP == 0) {
        nbAlleOPS->setText(QStringLiteral("Nur autom. OP'&s"));
        nbAlleOPS->setEnabled(fOPZ->LAnzahlAutoBuchungen() > 0);
    } else {
        nbAlleOPS->setText(QStringLiteral("Alle OP'&s"));
        nbAlleOPS->setEnabled(true);
    }
}

void TfmOPAusgleich4::autoKnopfSetzen()
{
    const bool berechnet = fOPZ->LAutoOPBerechnet();
    nbAutoBuchung->setText(berechnet ? QStringLiteral("Autom. &Bezahlen") : QStringLiteral("Autom. &Berechnen"));
    QPalette p = nbAutoBuchung->palette();
    // Green tells that a computed result is waiting to be paid. The normal colour comes from the
    // palette of the dialog, because that of the button has been changed itself.
    p.setColor(QPalette::ButtonText, berechnet ? QColor(0, 128, 0) : palette().color(QPalette::ButtonText));
    nbAutoBuchung->setPalette(p);
}

// Works in two steps: the first click computes and marks the items, the next one pays them.
// LAutoOPBerechnet tells which step is due, and the caption follows it.
void TfmOPAusgleich4::nbAutoBuchungClick()
{
    TOPZusammenfuehrung& opz = *fOPZ;
    if (!opz.LAutoOPBerechnet()) {
        opz.DoCalcAutoMode(false, false);
        autoKnopfSetzen();
        for (int i = 0; i < lvData->topLevelItemCount(); ++i)
            ZeileAktualisieren(opaItemVon(opaZeile(lvData, i)));
        alleKnopfSetzen();
        return;
    }
    // The engine calls back for the items it pays, so they are booked by OPZahlen like those paid
    // by hand. nurUVAAuswahl is negated, because the fourth argument of OPZahlen has the opposite
    // meaning.
    opz.SOnOPZahlen([this](TOPBerechnungItem* item, const TbetragRec* betrag, const TbetragRec* skonto, bool nurUVAAuswahl, bool& geaendert) {
        return OPZahlen(item, betrag, skonto, !nurUVAAuswahl, geaendert);
    });
    try {
        TWaitIndicator warten;
        opz.AutoBuchungStarten();
    } catch (...) {
        // Some items may have been paid before the failure, so rows and remainder are redrawn
        // before the exception goes on.
        opz.SAutoOPBerechnet(false);
        autoKnopfSetzen();
        for (int i = 0; i < lvData->topLevelItemCount(); ++i)
            ZeileAktualisieren(opaItemVon(opaZeile(lvData, i)));
        RestAnzeigen();
        throw;
    }
    // The result is used up by the payment; the next click computes again.
    opz.SAutoOPBerechnet(false);
    autoKnopfSetzen();
    for (int i = 0; i < lvData->topLevelItemCount(); ++i)
        ZeileAktualisieren(opaItemVon(opaZeile(lvData, i)));
    VorschlaegeAnzeigen(true);
    RestAnzeigen();
    AutoCloseCheck();
}

void TfmOPAusgleich4::miBezahlteClick()
{
    // The added items have to find their place in the chosen order, so the engine sorts before the
    // rows are created. The filter of ListeFuellen applies to them as well.
    fOPZ->AddBezahlte(TDateTime(1.0), 50);
    fOPZ->Sortieren(rbNachNummer->isChecked());
    ListeFuellen();
}

void TfmOPAusgleich4::miDetailsClick()
{
    // Serves single rows in quick mode: the question mark behind the possible discount goes and
    // the proposals are shown with exact values.
    if (TOPBerechnungItem* e = SelektiertesItem()) {
        e->BerechneDetails();
        ZeileAktualisieren(e);
        VorschlaegeAnzeigen(true);
    }
}

void TfmOPAusgleich4::miAlleDetailsClick()
{
    TWaitIndicator warten;
    warten.Init(0, lvData->topLevelItemCount(), QStringLiteral("Berechne Details ..."));
    for (int i = 0; i < lvData->topLevelItemCount(); ++i) {
        // The display counts from 1 while the rows count from 0.
        warten.Info(i + 1, QString());
        if (TOPBerechnungItem* e = opaItemVon(opaZeile(lvData, i))) {
            e->BerechneDetails();
            ZeileAktualisieren(e);
        }
    }
    // With the details of the rows present, quick mode ends and its notice disappears.
    fOPZ->SSchnelleBerechnung(false);
    fOPZ->SProjekt(fProjekt.get());
    lbQuick->clear();
    VorschlaegeAnzeigen(true);
}

void TfmOPAusgleich4::Sortieren(bool nachNummer)
{
    // The order belongs to the engine; the rows are built anew from it, and ListeFuellen restores
    // the selection.
    fOPZ->Sortieren(nachNummer);
    ListeFuellen();
}

// Replaces the present settlement by that of one dunning letter. New items are deleted and stored
// ones taken out of the payment, then the engine takes over the items of the letter. brief counts
// from 0; an index beyond the list is ignored.
void TfmOPAusgleich4::MahnungUebernehmen(int brief, int variante)
{
    TMahnInfoMgr* mi = fOPZ->LMahnInfo();
    if (!mi || brief >= mi->LMahnInfos().Count())
        return;
    // Runs from the end, because zeileLoeschen removes rows and the indexes still to come must not
    // shift.
    for (int i = lvData->topLevelItemCount() - 1; i >= 0; --i) {
        TOPBerechnungItem* e = opaItemVon(opaZeile(lvData, i));
        if (!e)
            continue;
        if (e->LNeuerOP()) {
            zeileLoeschen(e);
            continue;
        }
        // The main item stays in the payment; ZeileZahlen refuses to remove it as well.
        if (e->LInZahlungsvorschlag() && e != fOPZ->LHauptOPItem())
            e->SInZahlungsvorschlag(false);
        e->SSofortFaelligSetzten(true);
    }
    fOPZ->AusMahnungUebernehmen(mi->LMahnInfos().Items(brief), TMahnInfoBezahltStatus(variante));
    ListeFuellen();
    autoKnopfSetzen();
    RestAnzeigen();
    VorschlaegeAnzeigen(true);
}

// Leads from the movement that created the item through its ledger movement to the voucher and
// passes the voucher's external UID to the hook. A missing link or an empty UID ends it without a
// message.
void TfmOPAusgleich4::miBelegarchivClick()
{
    TOPBerechnungItem* e = SelektiertesItem();
    TOPBewegung* ent = e ? e->LEntstehung() : nullptr;
    if (!ent || ent->fKontoBew_ID == 0 || !OPAusgleichDokumentAnzeigen)
        return;
    TBaseKontoBewegung kb;
    TBaseJournalHeader jh;
    if (!OPLiesID(kb, ent->fKontoBew_ID) || !OPLiesID(jh, kb.fJouHead_ID) || jh.LExterneUID().trimmed().isEmpty())
        return;
    TSBenutzer* ich = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Vouchers booked by the user may be opened without further rights; those of other users need
    // the fBelegarchiv right.
    if (ich && jh.fBenutzer_ID != ich->fID && !ich->fBelegarchiv)
        throw Exception(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."));
    OPAusgleichDokumentAnzeigen(jh.LExterneUID().trimmed());
}

// Lets the user choose the journal header for one purpose: 1 for discount and exchange difference,
// 2 for on-account payment, 3 for its settlement, 4 for collected invoices. With schnell one
// choice applies to all four. NichtBuchen switches this off.
void TfmOPAusgleich4::miJournalheaderClick(int zweck, bool schnell)
{
    TOPBerechnungItem* e = SelektiertesItem();
    if (!e || NichtBuchen)
        return;
    int vorwahl = -1;
    // The last suitable entry is preselected: with a main item the last one flagged LNeuanlage,
    // without one the last of the list, unless the item already has a selection. If nothing fits,
    // -1 stands for no preselection.
    if (schnell) {
        for (int i = 0; i < e->LJHListCount(); ++i)
            if (!fOPHeader || e->LJHListItem(i)->LNeuanlage())
                vorwahl = i;
        if (!fOPHeader && e->LSelectedJH())
            vorwahl = e->LSelectedJH()->LmyIndex();
    } else {
        TOPBerechnungJHItem* sel = zweck == 1 ? e->LSelectedJH() : zweck == 2 ? e->LSelectedJHAkonto()
                                 : zweck == 3 ? e->LSelectedJHAkontoZahlung() : e->LSelectedJHVereinnahmt();
        vorwahl = sel ? sel->LmyIndex() : -1;
    }
    journalHeaderWaehlen(e, zweck, schnell, vorwahl);
}

// True also when NichtBuchen makes the question pointless; false means cancelled or closed without
// a choice.
bool TfmOPAusgleich4::journalHeaderWaehlen(TOPBerechnungItem* item, int zweck, bool schnell, int vorwahl)
{
    if (NichtBuchen)
        return true;
    auto* b = TFormBase::CreateForm<TfmOPJournalHeaderB>(nullptr);
    std::unique_ptr<TfmOPJournalHeaderB> halter(b);
    b->fBase = item;
    b->fModus = zweck;
    b->fSelected = vorwahl;
    b->fQuickChange = schnell;
    // fSelected carries the preselection into the dialog and the choice back out, so it is read
    // only after ShowModal.
    if (b->ShowModal() != mrOk || b->fSelected < 0)
        return false;
    if (schnell)
        alleZwecke(item, b->fSelected);
    else if (zweck == 1)
        item->SSelectedJH(b->fSelected);
    else if (zweck == 2)
        item->SSelectedJHAkonto(b->fSelected);
    else if (zweck == 3)
        item->SSelectedJHAkontoZahlung(b->fSelected);
    else
        item->SSelectedJHVereinnahmt(b->fSelected);
    return true;
}

// The four selections are indexes into the same list of journal headers of the item, which is why
// one index can serve them all.
void TfmOPAusgleich4::alleZwecke(TOPBerechnungItem* item, int index)
{
    item->SSelectedJH(index);
    item->SSelectedJHAkonto(index);
    item->SSelectedJHAkontoZahlung(index);
    item->SSelectedJHVereinnahmt(index);
}

// ---------------------------------------------------------------- menu and keys

void TfmOPAusgleich4::MenueAufbauen()
{
    // Filled anew from the selected item and the state of the engine. The keys named here are
    // handled for the focused list by listeTaste, so a changed key has to be changed in both
    // places.
    pmCommand->clear();
    TOPBerechnungItem* e = SelektiertesItem();
    const bool intern = InternerAdmin;
    // sichtbar hides an entry, an greys it out. The action is copied into the connection and runs
    // under the guard, so an exception is dealt with there.
    auto add = [this](const QString& text, const QKeySequence& k, std::function<void()> f, bool sichtbar = true, bool an = true) {
        QAction* a = pmCommand->addAction(text);
        a->setShortcut(k);
        a->setVisible(sichtbar);
        a->setEnabled(an);
        connect(a, &QAction::triggered, this, [this, f] { TApplication::Instance().Guard(this, f); });
        return a;
    };
    add(QStringLiteral("OP Ausgleichen"), QKeySequence(Qt::Key_Return), [this] { ZeileZahlen(1, false); });
    add(QStringLiteral("&Rest Skonto/Überzahlung"), QKeySequence(Qt::Key_R), [this] { ZeileZahlen(2, false); });
    add(QStringLiteral("Gesamter OP &mit Skonto"), QKeySequence(Qt::Key_M), [this] { ZeileZahlen(3, false); });
    add(QStringLiteral("Gesamter OP &ohne Skonto"), QKeySequence(Qt::Key_O), [this] { ZeileZahlen(4, false); });
    add(QStringLiteral("noch aufzuteilender Betrag "), QKeySequence(Qt::Key_Z), [this] { ZeileZahlen(6, false); });
    add(QStringLiteral("im Belegarchiv anzeigen..."), QKeySequence(Qt::Key_F4), [this] { miBelegarchivClick(); },
        bool(OPAusgleichDokumentAnzeigen));
    add(QStringLiteral("Betrag &ändern..."), QKeySequence(Qt::Key_Adiaeresis), [this] { miBetragAendernClick(); });
    add(QStringLiteral("&Neuer OP..."), QKeySequence(Qt::Key_Insert), [this] { miNeuerOPClick(false); });
    // If the account is itself a G/L account, the separate ledger booking is not offered.
    const bool sach = fOPZ->LKonto() && fOPZ->LKonto()->LKontoart_Nr() == kaSachkonto;
    add(QStringLiteral("&Sachkontobuchung..."), QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] { miNeuerOPClick(true); }, !sach, !sach);
    add(QStringLiteral("&Journalheader Skonto/Kursdiff..."), QKeySequence(Qt::CTRL | Qt::Key_J), [this] { miJournalheaderClick(1, false); },
        intern, e != nullptr);
    add(QStringLiteral("&Journalheader Akontozahlung..."), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { miJournalheaderClick(2, false); },
        intern && e && e->ListAkontoZahlung(), e != nullptr);
    add(QStringLiteral("&Journalheader Akontoausgleich..."), QKeySequence(Qt::CTRL | Qt::Key_K), [this] { miJournalheaderClick(3, false); },
        intern && e && e->ListAkontoZahlung(), e != nullptr);
    add(QStringLiteral("&Journalheader UST umb. bei vereinn. Entgelt..."), QKeySequence(Qt::CTRL | Qt::Key_U),
        [this] { miJournalheaderClick(4, false); }, intern && e && e->ListVereinnahmt(), e != nullptr);
    add(QStringLiteral("&Buchungsdaten ändern"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { miJournalheaderClick(1, true); }, true,
        e != nullptr);
    add(QStringLiteral("&Details berechnen"), QKeySequence(Qt::Key_D), [this] { miDetailsClick(); }, true, e && !e->LDetailsBerechnet());
    add(QStringLiteral("Alle &Details berechnen"), QKeySequence(Qt::ALT | Qt::Key_D), [this] { miAlleDetailsClick(); },
        fOPZ->LSchnelleBerechnung());
    add(QStringLiteral("Bezahlte OP anzeigen"), QKeySequence(), [this] { miBezahlteClick(); });
    add(QStringLiteral("DEBUG"), QKeySequence(), [this] {
        if (TOPBerechnungItem* s = SelektiertesItem())
            s->DebugPrint();
    }, intern);
    // OK is allowed if the close button already reads "&OK", or if a computed automatic result can
    // still be paid. The caption is compared as text, so a new wording has to be repeated here.
    const bool okErlaubt = nbClose->text() == QStringLiteral("&OK")
        || (fOPZ->LAutoOPBerechnet() && nbAutoBuchung->isEnabled());
    miOK = add(QStringLiteral("OK"), QKeySequence(Qt::Key_F12), [this] { nbCloseClick(true); }, true, okErlaubt);
    add(QStringLiteral("&Schließen"), QKeySequence(Qt::Key_Escape), [this] { SetModalResult(mrCancel); });
}

bool TfmOPAusgleich4::FormShortCut(QKeyEvent* key)
{
    // Keys of the numeric keypad carry a modifier of their own; without masking it, Enter there
    // would not count as an unmodified key.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && key->key() == Qt::Key_F12) {
        TApplication::Instance().Guard(this, [this] { nbCloseClick(true); });
        return true;
    }
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        return true;
    }
    // Enter in the list settles the row ("OP Ausgleichen") instead of moving on.
    if (mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && focusWidget() == lvData) {
        TApplication::Instance().Guard(this, [this] { ZeileZahlen(1, false); });
        return true;
    }
    return TFormBase::FormShortCut(key);
}

// Interprets the keys of the list; true means consumed, false leaves the key to the list. The
// order counts: navigation first, then Ctrl combinations, Alt+D, digits and finally the single
// letters.
bool TfmOPAusgleich4::listeTaste(QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool keypad = mods & Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const int k = key->key();
    auto tue = [this](std::function<void()> f) {
        TApplication::Instance().Guard(this, f);
        return true;
    };
    // Navigation stays with the list.
    switch (k) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_F12: case Qt::Key_Escape:
        // F12 and Escape are passed on too, so that the window can handle them as confirm and
        // cancel.
        return false;
    }
    // Ctrl together with Alt is left out, since AltGr can be reported that way. Ctrl keys without
    // a case here go on, which Ctrl with a digit needs further down.
    if (ctrl && !alt) {
        switch (k) {
        case Qt::Key_J: return tue([this] { if (InternerAdmin) miJournalheaderClick(1, false); });
        case Qt::Key_A: return tue([this] { if (InternerAdmin) miJournalheaderClick(2, false); });
        case Qt::Key_K: return tue([this] { if (InternerAdmin) miJournalheaderClick(3, false); });
        case Qt::Key_U: return tue([this] { if (InternerAdmin) miJournalheaderClick(4, false); });
        case Qt::Key_B: return tue([this] { miJournalheaderClick(1, true); });
        default: break;
        }
    }
    if (alt && k == Qt::Key_D)
        return tue([this] { if (fOPZ->LSchnelleBerechnung()) miAlleDetailsClick(); });
    // The digits pay with that percentage of discount (Shift: half a percent more, Ctrl: no
    // discount and immediately due); the shifted digits of the main block count as digits too.
    int ziffer = -1;
    // Shift changes the character of a digit key and with it the Qt key. On Windows the virtual
    // key codes 0x30 to 0x39 name the digit keys themselves, so Shift+3 is still recognised as 3.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        ziffer = k - Qt::Key_0;
    else if (key->nativeVirtualKey() >= 0x30 && key->nativeVirtualKey() <= 0x39 && !alt)
        ziffer = int(key->nativeVirtualKey()) - 0x30;
    if (ziffer >= 0 && !alt) {
        // Key 3 gives 3 percent and Shift+3 gives 3.5, so the keys cover 0 to 9.5 percent.
        const double prozent = ziffer + (shift ? 0.5 : 0.0);
        return tue([this, prozent, ctrl] { ZeileZahlen(-1, false, prozent, ctrl); });
    }
    switch (k) {
    // Space toggles the row, Plus pays it again even if it is already in the payment, and Minus
    // only takes it out.
    case Qt::Key_Space: return tue([this] { ZeileZahlen(1, true); });
    case Qt::Key_Plus: return tue([this] { ZeileZahlen(1, false); });
    case Qt::Key_Minus: return tue([this] { ZeileZahlen(0, false); });
    case Qt::Key_Insert: return tue([this, shift] { miNeuerOPClick(shift); });
    // The decimal key of the numeric keypad creates a new item; period and comma of the main block
    // are consumed without effect.
    case Qt::Key_Period: case Qt::Key_Comma:
        if (keypad)
            return tue([this] { miNeuerOPClick(false); });
        return true;
    case Qt::Key_Return: case Qt::Key_Enter: return tue([this] { ZeileZahlen(1, false); });
    case Qt::Key_R: return tue([this] { ZeileZahlen(2, false); });
    case Qt::Key_M: return tue([this] { ZeileZahlen(3, false); });
    case Qt::Key_O: return tue([this] { ZeileZahlen(4, false); });
    case Qt::Key_Z: return tue([this] { ZeileZahlen(6, false); });
    case Qt::Key_D: return tue([this] { miDetailsClick(); });
    case Qt::Key_F4: return tue([this] { miBelegarchivClick(); });
    case Qt::Key_Adiaeresis: return tue([this] { miBetragAendernClick(); });
    default: break;
    }
    // Other keys are swallowed.
    return true;
}

// Watches the list, its viewport, the quick-mode notice and the field for the offsetting account.
// True ends the delivery, so the widget does not see the event any more; what is not used here
// goes to the base class.
bool TfmOPAusgleich4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvData && event->type() == QEvent::KeyPress)
        return listeTaste(static_cast<QKeyEvent*>(event));
    if (watched == lvData && event->type() == QEvent::ShortcutOverride) {
        // The list's own keys come before shortcuts of the window.
        auto* k = static_cast<QKeyEvent*>(event);
        // Accepting this event makes Qt send the key as an ordinary key press, which then reaches
        // listeTaste. F12 and Escape are left out, so they keep working as keys of the window.
        if (k->key() != Qt::Key_F12 && k->key() != Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    if (watched == lvData->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        // A click within the first 18 pixels of a row toggles its payment. The row is selected
        // first, because ZeileZahlen works on the current one.
        if (QTreeWidgetItem* z = lvData->itemAt(m->pos()); z && m->pos().x() < 18) {
            lvData->setCurrentItem(z);
            TApplication::Instance().Guard(this, [this] { ZeileZahlen(1, true); });
            return true;
        }
    }
    if (watched == lbQuick && event->type() == QEvent::MouseButtonDblClick) {
        TApplication::Instance().Guard(this, [this] { miAlleDetailsClick(); });
        return true;
    }
    if (watched == edGegenVerrechnung && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Return is consumed here, so it loads the account and does not act on the dialog as well.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            TApplication::Instance().Guard(this, [this] { GegenVerrechnungGewaehlt(); });
            return true;
        }
    }
    return TFormBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the foreign-currency amount

TfmOPAusgleich4FW::TfmOPAusgleich4FW(QWidget* owner) : TFormBase(owner)
{
    // The home amount is fixed and read-only; the foreign amount and the rate can both be typed,
    // and each is derived from the other.
    setObjectName(QStringLiteral("fmOPAusgleich4FW"));
    SetCaption(QStringLiteral("Fremdwährung"));
    auto* root = new QGridLayout(this);
    edInland = new QLineEdit(this);
    edInland->setObjectName(QStringLiteral("edInland"));
    edInland->setReadOnly(true);
    edFremd = new QLineEdit(this);
    edFremd->setObjectName(QStringLiteral("edFremd"));
    edKurs = new QLineEdit(this);
    edKurs->setObjectName(QStringLiteral("edKurs"));
    lbWaehrung = new QLabel(this);
    root->addWidget(new QLabel(QStringLiteral("&Betrag:"), this), 0, 0);
    root->addWidget(edInland, 0, 1);
    root->addWidget(edFremd, 1, 1);
    root->addWidget(lbWaehrung, 1, 2);
    root->addWidget(new QLabel(QStringLiteral("Kurs:"), this), 2, 0);
    root->addWidget(edKurs, 2, 1);
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    root->addWidget(nbOK, 3, 1);
    root->addWidget(nbAbbrechen, 3, 2);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    // textEdited is emitted for typing and not for setText. That lets the two fields write to each
    // other without starting an endless exchange.
    connect(edFremd, &QLineEdit::textEdited, this, [this] { TApplication::Instance().Guard(this, [this] { kursAusBetraegen(); }); });
    connect(edKurs, &QLineEdit::textEdited, this, [this] { TApplication::Instance().Guard(this, [this] { fremdAusKurs(); }); });
}

TfmOPAusgleich4FW::~TfmOPAusgleich4FW() = default;

// The copy is the template for GetBetrag and the source of the home amount in both conversions.
// The rate is computed last, because it reads the foreign amount from the field just filled.
void TfmOPAusgleich4FW::SetBetrag(const TbetragRec& betrag)
{
    fBetrag = betrag.CreateCopy();
    edInland->setText(BetragString(betrag.LBetragInland()));
    edFremd->setText(BetragString(betrag.LBetragPrimaer()));
    lbWaehrung->setText(opaWaehrung(&betrag));
    kursAusBetraegen();
}

// A copy of the given amount in which only the foreign part is replaced. Text that cannot be read
// as an amount counts as 0; without a preceding SetBetrag the result starts from an empty record.
std::unique_ptr<TbetragRec> TfmOPAusgleich4FW::GetBetrag() const
{
    auto b = fBetrag ? fBetrag->CreateCopy() : std::make_unique<TbetragRec>();
    Currency fremd;
    if (!TryBetragToFloat(edFremd->text(), fremd))
        fremd = Currency();
    b->SetInternBetragF(fremd);
    return b;
}

void TfmOPAusgleich4FW::kursAusBetraegen()
{
    if (!fBetrag)
        return;
    // The rate is home divided by foreign amount: 100 against 110 gives 0.909091. A foreign amount
    // of zero empties the rate instead of dividing, and unreadable text leaves the rate as it
    // stands. The point is replaced by the user's decimal separator, as the field can be edited.
    const double inland = fBetrag->LBetragInland().ToDouble();
    Currency fremd;
    if (!TryBetragToFloat(edFremd->text(), fremd))
        return;
    edKurs->setText(fremd == Currency() ? QString() : QString::number(inland / fremd.ToDouble(), 'f', 6).replace(u'.', NumberDecimalSeparator()));
}

void TfmOPAusgleich4FW::fremdAusKurs()
{
    if (!fBetrag)
        return;
    // The reverse direction: a home amount of 100 at a rate of 0.8 gives 125.00, rounded to two
    // places. A rate that is zero or unreadable, as can happen while typing, leaves the amount
    // unchanged.
    Extended gelesen = 0;
    const bool ok = TryStrToFloat(CleanFloat(edKurs->text()), gelesen);
    const double kurs = double(gelesen);
    if (ok && kurs != 0.0)
        edFremd->setText(BetragString(RoundExtC(Currency::FromDouble(fBetrag->LBetragInland().ToDouble() / kurs), 2)));
}

void TfmOPAusgleich4FW::FormShow()
{
    TFormBase::FormShow();
    edFremd->setFocus();
}

void TfmOPAusgleich4FW::nbOKClick()
{
    // Takes the focus out of the edit fields before their text is evaluated.
    nbOK->setFocus();
    auto b = GetBetrag();
    const Currency teile[3] = {b->LBetragInland(), b->InternBetragEuro(), b->InternBetragF()};
    bool pos = false, neg = false;
    // Zero agrees with both signs: 100, 0 and 110 pass, while 100, 0 and -110 raise the message,
    // and the dialog stays open because the result is not set.
    for (Currency c : teile) {
        pos = pos || c > Currency();
        neg = neg || c < Currency();
    }
    if (pos && neg)
        throw Exception(QStringLiteral("Alle Beträge müssen das selbe Vorzeichen haben!"));
    SetModalResult(mrOk);
}

bool TfmOPAusgleich4FW::FormShortCut(QKeyEvent* key)
{
    // The keys for OK and cancel are tried first; OK runs through nbOKClick and thus through the
    // same sign check as the button.
    return OPFormOkAbbrechenTaste(this, key, [this] { nbOKClick(); }) || TFormBase::FormShortCut(key);
}
