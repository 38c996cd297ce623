/*
 * Drives one print window for many accounting lists: a list id decides which page shows, which
 * controls it offers and which values are kept. Oeffnen brings a list's open window to the front
 * or creates one and hands it to SetMode, which fills the fiscal years, shows the page, loads the
 * stored controls and proposes a print form. A print handler checks form and input, copies the
 * controls into a local data record and, where the form reads its data through a global pointer,
 * points that at the record for the length of the print. Guards put the earlier pointers and
 * switches back on every way out. Closing the window stores the controls again under the same
 * names, so loading and saving share one list of entries.
 */
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

#include "app/accountingreports/FGliederkopfB.h"
#include "app/accountingreports/FUmsatzlisteFilter.h"
#include "app/balances/SaldenListeIndexB.h"

#include "app/accountingreports/AuswertungDatum.h"
#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungFilter.h"
#include "app/accountingreports/AuswertungGetraenkesteuer.h"
#include "app/accountingreports/AuswertungJournal.h"
#include "app/accountingreports/AuswertungKonzernUmsatz.h"
#include "app/accountingreports/AuswertungMonatssalden.h"
#include "app/accountingreports/AuswertungKoreJournal.h"
#include "app/accountingreports/AuswertungKoreKreuz.h"
#include "app/accountingreports/AuswertungDienstgebernummern.h"
#include "app/accountingreports/AuswertungMoss.h"
#include "app/accountingreports/AuswertungListen.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/KontoWortsuche.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "app/accountingreports/AuswertungListenWahl.h"
#include "app/accountingreports/AuswertungOPListe.h"
#include "app/booking/FJournalSucheD.h"
#include "app/settlement/OPAusgleich.h"
#include "app/accountingreports/AuswertungRaten.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/accountingreports/AuswertungZaehler.h"
#include "app/accountingreports/AuswertungZahlungsbilanz.h"
#include "app/accountingreports/AuswertungZahlungsanalyse.h"
#include "app/balancecache/lists/Buchungszaehler.h"
#include "app/balances/BilanzHilfen.h"
#include "app/balances/FGuvBilanzDatenauswahl.h"
#include "app/balances/KoreBudgetUebernahme.h"
#include "app/balances/Kontoblatt.h"
#include "app/balances/KontoblattBriefe.h"
#include "app/balances/Saldenbestaetigung.h"
#include "app/balances/Saldenliste.h"
#include "app/banking/ZVListe.h"
#include "app/masterdata/JournalDruckDaten.h"
#include "app/printing/ListenDruck.h"
#include "app/structures/KlassischeGliederung.h"
#include "app/structures/KlassischeGliederungDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/forms/FFormular.h"
#include "app/services/FSTDWaitLog.h"
#include "app/shell/FMainShared.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/utils/IniFiles.h"
#include "report/forms/StandardForms.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QScreen>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

using namespace Auswertung;
using Bilanzlisten::Qd;
using Bilanzlisten::Tdt;

namespace {

// The hierarchy slider's right end, its default: deeper structures than ten levels are not laid out.
constexpr int kHoechsteHierarchiestufe = 10;

// The classic structures printed as they are laid out, without values.
bool gliederungStammdaten(int mode) { return (mode >= 23 && mode <= 27) || mode == 65; }
// The classic structure lists this page prints (the sum structures with values come later).
bool gliederungsListe(int mode) { return (mode >= 21 && mode <= 27) || (mode >= 30 && mode <= 33) || mode == 52 || mode == 64 || mode == 65; }
// The lists of cost-type structures.
bool koartListe(int mode) { return mode == 27 || (mode >= 30 && mode <= 33) || mode == 52; }
// The sum structures printed with values over a cost-type structure.
bool summenListe(int mode) { return mode == 33 || mode == 52; }
// The kind of structure head each list prints.
TGliederkopfart gliederungsKopfart(int mode)
{
    switch (mode) {
    case 21:
    case 23:
        return gkGuV;
    case 25:
        return gkSuKst;
    case 26:
        return gkSuKtr;
    case 64:
    case 65:
        return gkKennzahlen;
    // The cost-type lists are sorted out first and whatever is left counts as a balance sheet.
    // Lists 33 and 52 therefore get gkKoart here although they print over sum structures: the head
    // in edGliederung is the cost-type one, and the sum head is chosen in an edit of its own. List
    // 22 ends as gkBilanz, and so does a new id without a case.
    default:
        return koartListe(mode) ? gkKoart : gkBilanz;
    }
}

// The structures of a kind by their name, and the list where a user makes them.
struct TGliederungsArtText {
    // Both pointers refer to string literals, which last as long as the program, so the struct can
    // be returned by value and nobody has to free anything.
    const char16_t *name, *menue;
};
// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. The neutral text after it serves a value that has no case.
TGliederungsArtText gliederungsArtText(TGliederkopfart art)
{
    switch (art) {
    case gkBilanz: return {u"Bilanzgliederung", u"Stammdaten/Sachkonten/Bilanzen..."};
    case gkGuV: return {u"GuV-Gliederung", u"Stammdaten/Sachkonten/G.u.V...."};
    case gkKoart: return {u"Kostenartengliederung", u"Kostenrechnung/Stammdaten/Kostenartengliederungen..."};
    case gkSuKst: return {u"Summenkostenstellen-Gliederung", u"Kostenrechnung/Stammdaten/Summenkostenstellen..."};
    case gkSuKtr: return {u"Summenkostenträger-Gliederung", u"Kostenrechnung/Stammdaten/Summenkostenträger..."};
    case gkKennzahlen: return {u"Kennzahlen-Gliederung", u"Stammdaten/Sachkonten/Kennzahlen..."};
    }
    return {u"Gliederung", u"Stammdaten"};
}
bool kopfDerArtVorhanden(TGliederkopfart art)
{
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    // The smallest possible code makes the key a starting point in front of the kind's first root
    // head. The read can also end on a record of another kind or on none, hence the three tests in
    // the return: a good status, the same kind, and a root.
    k.SetKeyCode(art, std::numeric_limits<int32_t>::min(), true);
    k.GetPB()->Get(9);
    return k.GetPB()->status() == 0 && k.LArt_Nr() == art && k.fIstRoot;
}
// A structure list without its structure prints nothing: the user learns which one to choose,
// or where to make the first of its kind.
[[noreturn]] void gliederungFehlt(TGliederkopfart art)
{
    const TGliederungsArtText t = gliederungsArtText(art);
    // Both paths throw, which the [[noreturn]] attribute promises to the callers: nbGUVDruckClick
    // goes on after its call without a return of its own. For gkGuV without a head the text names
    // "GuV-Gliederung" and the menu path "Stammdaten/Sachkonten/G.u.V....", otherwise the user is
    // asked to choose one.
    if (!kopfDerArtVorhanden(art))
        throw EValidationViolation(QStringLiteral("Es ist noch keine %1 angelegt!\r\nGliederungen dieser Art werden unter \"%2\" angelegt.")
                                       .arg(QString::fromUtf16(t.name), QString::fromUtf16(t.menue)));
    throw EValidationViolation(QStringLiteral("Bitte eine %1 auswählen!").arg(QString::fromUtf16(t.name)));
}

// A client that plans in cost accounting prints its P&L with the budgets cost accounting holds:
// each fiscal year whose budget column prints (the chosen one's previous, itself, its next) gets
// them copied first, from the configured first year of the copy on.
void guvBudgetsAusKore(const TBuchungsjahr& bj, const std::array<bool, 3>& budgetJahre)
{
    // The settings record may be missing, so it is tested before its two switches are read. Both
    // must be on; a client that plans without the copy keeps the budgets its accounts already
    // hold.
    if (!MandantDivEinstellung || !MandantDivEinstellung->LTVB() || !MandantDivEinstellung->LTVB_BudgetAusKoreKopieren())
        return;
    TBuchungsjahr ab;
    ab.GetPB()->SetStatusFilter({4, 9});
    ab.SetKeyID(MandantDivEinstellung->LTVB_BudgetAusKoreKopierenBJ_ID());
    ab.GetPB()->Curr();
    // A configured first year that cannot be read ends the copy altogether, because without its
    // end date there is nothing to measure the other years against.
    if (ab.GetPB()->status() != 0)
        return;
    const QDate von = Qd(bj.LVon_Datum()), bis = Qd(bj.LBis_Datum());
    // The neighbours are found through the days next to the chosen year, so years of odd length
    // work too. For 01.01.2024 to 31.12.2024 the three lookups use 31.12.2023, 01.01.2024 and
    // 01.01.2025. The order has to match budgetJahre: previous, chosen, next.
    const std::unique_ptr<TBuchungsjahr> jahre[3] = {TBuchungsjahr::CreateByDate(Tdt(von.addDays(-1))), TBuchungsjahr::CreateByDate(Tdt(von)),
                                                     TBuchungsjahr::CreateByDate(Tdt(bis.addDays(1)))};
    // A neighbouring year that does not exist is a null pointer and is passed over. The end dates
    // are compared with >=, so the configured first year itself is copied as well and earlier ones
    // keep their budgets.
    for (size_t j = 0; j < 3; ++j)
        if (budgetJahre[j] && jahre[j] && jahre[j]->LBis_Datum() >= ab.LBis_Datum())
            Bilanzlisten::KorebudgetNachSachkontoBudget(jahre[j]->fID);
}

// Shows or hides an edit of a page with its caption and the description beside it.
void zeileSichtbar(QWidget* seite, QWidget* w, bool sichtbar)
{
    w->setVisible(sichtbar);
    // A label belongs to the edit if it is its buddy or is named like it with "Bez" added, as
    // edFormularBez is for edFormular. Labels named otherwise, such as lbOPIndexName or
    // lbVertreter1Matchcode, are not found here, so callers show and hide them on their own.
    for (QLabel* l : seite->findChildren<QLabel*>())
        if (l->buddy() == w || l->objectName() == w->objectName() + QStringLiteral("Bez"))
            l->setVisible(sichtbar);
}

// The open windows per list id, and the single-account sheet apart from them.
std::map<int16_t, QPointer<TfmBuchhaltungAuswertung>>& offeneFenster()
{
    // QPointer becomes null when its window is deleted, so an entry left in the map reads as "not
    // open" and not as a dangling pointer. The static inside the function is created at the first
    // call.
    static std::map<int16_t, QPointer<TfmBuchhaltungAuswertung>> fenster;
    return fenster;
}
QPointer<TfmBuchhaltungAuswertung>& einKontoFenster()
{
    // Kept outside the map because this window changes its InternalMode to 46, 47 or 17 when it
    // prints. Under a list id it would take the place of that list's ordinary window.
    static QPointer<TfmBuchhaltungAuswertung> fenster;
    return fenster;
}

// The account kind of a list's account edits.
TKontoart kontoartVon(int16_t listenId)
{
    // Whatever is neither 0 nor 1 counts as a G/L account, so a list without customers or vendors
    // needs no case of its own.
    switch (Kontoart(listenId)) {
    case 0: return kaKundenkonto;
    case 1: return kaLieferantenkonto;
    default: return kaSachkonto;
    }
}

// The kind of the account with exactly this number; none when no account of any kind has it.
// F6, F7 and F8 in an account edit: the key's account kind (0 customers, 1 vendors, 2 G/L
// accounts) goes to waehlen; while aktiv the keys are the edit's own, before any shortcut of the
// windows.
class TKontoartTasten : public QObject {
public:
    // The filter makes itself a child of the edit, so Qt deletes it together with the edit; that
    // is why the caller creates it with a bare new and keeps no pointer. The two callbacks may
    // refer to the window, which outlives its edits' use of them.
    TKontoartTasten(QLineEdit* ed, std::function<bool()> aktiv, std::function<void(int)> waehlen)
        : QObject(ed), fAktiv(std::move(aktiv)), fWaehlen(std::move(waehlen))
    {
        ed->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) || !fAktiv())
            return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        // With a modifier held the result is -1 and the event goes on to the base class, so
        // Shift+F6 or Ctrl+F7 keep whatever meaning they have elsewhere. F7 alone gives 1, the
        // vendors.
        const int art = k->modifiers() != Qt::NoModifier ? -1 : k->key() == Qt::Key_F6 ? 0 : k->key() == Qt::Key_F7 ? 1 : k->key() == Qt::Key_F8 ? 2 : -1;
        if (art < 0)
            return QObject::eventFilter(o, e);
        // Qt first sends a ShortcutOverride for a key that could be a shortcut. Accepting it makes
        // the key come back as an ordinary KeyPress to this edit, and waehlen runs on that second
        // event alone, otherwise the search would open twice. The KeyPress is then swallowed by
        // returning true, while the override is passed on as accepted.
        e->accept();
        if (e->type() == QEvent::KeyPress)
            fWaehlen(art);
        return e->type() == QEvent::KeyPress;
    }

private:
    std::function<bool()> fAktiv;
    std::function<void(int)> fWaehlen;
};

std::optional<TKontoart> kontoMitNummer(const QString& nr)
{
    // The order decides when a number exists in several kinds: if 2000 is both a G/L account and a
    // customer, the result is kaSachkonto.
    for (TKontoart art : {kaSachkonto, kaKundenkonto, kaLieferantenkonto}) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(art, nr);
        k.GetPB()->Get(9);
        // The read may stop at the next higher number, so the found one is compared in full.
        // Typing 200 where 2000 is the next account finds nothing, and case and padding blanks
        // make no difference.
        if (k.GetPB()->status() == 0 && k.LKontoart_Nr() == art && k.LKtonr().trimmed().compare(nr, Qt::CaseInsensitive) == 0)
            return art;
    }
    return std::nullopt;
}

QString kontoartWort(TKontoart art)
{
    return art == kaKundenkonto ? QStringLiteral("Kundenkonto") : art == kaLieferantenkonto ? QStringLiteral("Lieferantenkonto")
                                                                                           : QStringLiteral("Sachkonto");
}

// The period of a date pair: an empty date is the year's bound, a reversed pair is turned round.
std::pair<QDate, QDate> zeitraum(TDateEdit* vonEdit, TDateEdit* bisEdit, TBuchungsjahr& bj)
{
    // Missing dates are filled in before the pair is put in order, so the result runs forward even
    // with one date given. With the year 2024 and only a to-date of 10.02.2023 the pair is first
    // 01.01.2024 to 10.02.2023 and leaves as 10.02.2023 to 01.01.2024.
    QDate von = datum(vonEdit), bis = datum(bisEdit);
    if (!von.isValid())
        von = Qd(bj.LVon_Datum());
    if (!bis.isValid())
        bis = Qd(bj.LBis_Datum());
    if (bis < von)
        std::swap(von, bis);
    return {von, bis};
}

// The cascade of the open windows: their number and the place of the newest.
int g_offeneAnzahl = 0;
// One step of 14 and 30 before the origin, because the constructor adds its step before the window
// is placed: the first window opens at 0,0 and the second at 14,30. The destructor comes back to
// this value when the last window goes.
QPoint g_kaskade(-14, -30);

// A range end as the messages show it: in double quotes.
QString zitiert(const QString& nr) { return u'"' + nr + u'"'; }

// The sheet of a customer or vendor whose number or address matchcode is the from-account goes
// to that address: the print dialog proposes it for mail and fax. None for other accounts.
std::unique_ptr<TAdresse> kontoblattEmpfaenger(int32_t kontoID, const QString& von)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0 || von.isEmpty())
        return nullptr;
    // Stays 0 for a G/L account and for an account whose customer or vendor record is missing. The
    // address looked up with it is tested for null before use.
    int32_t adresse = 0;
    if (k.LKontoart_Nr() == kaKundenkonto) {
        if (TBaseKunde* c = k.LKunde())
            adresse = int32_t(c->fAdresse_ID);
    } else if (k.LKontoart_Nr() == kaLieferantenkonto) {
        if (TBaseLieferant* l = k.LLieferant())
            adresse = int32_t(l->fAdresse_ID);
    }
    std::unique_ptr<TAdresse> a = ListenDruck::SatzZuID<TAdresse>(adresse);
    // The from-text must name the very account that got the first sheet. If the range starts at
    // 2000 but the first sheet is that of 2005, neither the number nor the matchcode fits and no
    // recipient is proposed. Blanks and case are ignored in both comparisons.
    const auto gleich = [&von](const QString& t) { return QString::compare(t.trimmed(), von, Qt::CaseInsensitive) == 0; };
    if (a && (gleich(k.LKtonr()) || gleich(a->LMatchcode())))
        return a;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- creation

TfmBuchhaltungAuswertung::TfmBuchhaltungAuswertung(QWidget* owner) : TFormBase(owner)
{
    // The list id is not known yet while the constructor builds the pages. What depends on it is
    // left to SetMode, or sits in lambdas that read InternalMode when they run.
    setObjectName(QStringLiteral("fmBuchhaltungsauswertung"));
    auto* layout = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    lbFormular = new QLabel(QStringLiteral("F&ormular:"), this);
    edFormular = new TSpeedEdit(this);
    edFormular->setObjectName(QStringLiteral("edFormular"));
    edFormular->onSelect =
        TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { edFormularSelect(); }); });
    edFormular->setMaximumWidth(80);
    lbFormular->setBuddy(edFormular);
    edFormularBez = new QLabel(this);
    edFormularBez->setObjectName(QStringLiteral("edFormularBez"));
    kopf->addWidget(lbFormular);
    kopf->addWidget(edFormular);
    kopf->addWidget(edFormularBez, 1);
    layout->addLayout(kopf);
    ConnectGuarded(edFormular, &QLineEdit::editingFinished, [this] { edFormularExit(); });
    // textEdited is sent for the user's typing and not for setText, so the flag tells a typed form
    // number from one that formularNehmen wrote into the edit. edFormularExit and edFormularSelect
    // take it back.
    connect(edFormular, &QLineEdit::textEdited, this, [this] { fFormularGetippt = true; });

    nbAll = new QStackedWidget(this);
    nbAll->setObjectName(QStringLiteral("nbAll"));
    tsSaldenListe = seiteSaldenliste();
    tsKontoblatt = seiteKontoblatt();
    tsErfassungsjournal = seiteJournal();
    tsOPNachKonto = seiteOP();
    tsGUV = seiteGUV();
    tsBuchungszaehler = seiteBuchungszaehler();
    tsUVA = seiteUVA();
    tsAfa = seiteAfa();
    tsAfaTeilwert = seiteAfaTeilwert();
    tsGetraenkesteuer = seiteGetraenkesteuer();
    tsMoss = seiteMoss();
    tsDienstgebernummern = seiteDienstgebernummern();
    tsZahlungsbilanz = seiteZahlungsbilanz();
    tsKoreJournal = seiteKoreJournal();
    tsKonzernkontoUmsatz = seiteKonzernkontoUmsatz();
    tsRaten = seiteRaten();
    tsKoreFibuMixedSaldo = seiteKoreFibuMixedSaldo();
    tsKoreKontoblatt = seiteKoreKontoblatt();
    tsKoreKreuz = seiteKoreKreuz();
    tsZahlungsanalyse = seiteZahlungsanalyse();
    tsNichtVerfuegbar = new QWidget(nbAll);
    {
        auto* l = new QVBoxLayout(tsNichtVerfuegbar);
        lbNichtVerfuegbar = new QLabel(tsNichtVerfuegbar);
        lbNichtVerfuegbar->setObjectName(QStringLiteral("lbNichtVerfuegbar"));
        lbNichtVerfuegbar->setWordWrap(true);
        l->addWidget(lbNichtVerfuegbar);
        l->addStretch(1);
        nbNichtVerfuegbar = new QPushButton(QStringLiteral("&Weiter"), tsNichtVerfuegbar);
        nbNichtVerfuegbar->setObjectName(QStringLiteral("nbNichtVerfuegbar"));
        l->addWidget(nbNichtVerfuegbar, 0, Qt::AlignRight);
        ConnectGuarded(nbNichtVerfuegbar, &QPushButton::clicked, [this] {
            UiServices().MessageDlg(nichtVerfuegbar(windowTitle()), mtInformation, mbOKOnly, 0);
        });
    }
    // Pages are shown by pointer through setCurrentWidget, so their order here does not matter. A
    // page missing from this list cannot be made the current one, and it also needs its button in
    // Drucken.
    for (QWidget* s : {tsSaldenListe, tsKontoblatt, tsErfassungsjournal, tsOPNachKonto, tsGUV, tsBuchungszaehler, tsUVA, tsAfa, tsAfaTeilwert,
                       tsGetraenkesteuer, tsMoss, tsZahlungsbilanz, tsKoreJournal,
                       tsKonzernkontoUmsatz, tsRaten, tsKoreFibuMixedSaldo, tsKoreKontoblatt, tsKoreKreuz, tsZahlungsanalyse, tsNichtVerfuegbar,
                       tsDienstgebernummern})
        nbAll->addWidget(s);
    layout->addWidget(nbAll, 1);

    auto* fuss = new QHBoxLayout;
    rbATS = new QRadioButton(this);
    rbATS->setObjectName(QStringLiteral("rbATS"));
    rbATS->setChecked(true);
    rbEuro = new QRadioButton(QStringLiteral("&Euro"), this);
    rbEuro->setObjectName(QStringLiteral("rbEuro"));
    // Radio buttons directly on the window would exclude every radio button of the pages too.
    auto* waehrung = new QButtonGroup(this);
    waehrung->addButton(rbATS);
    waehrung->addButton(rbEuro);
    cbPassTwo = new QCheckBox(QStringLiteral("&2. Durchgang"), this);
    cbPassTwo->setObjectName(QStringLiteral("cbPassTwo"));
    cbVorschau = new QCheckBox(QStringLiteral("Druck&vorschau"), this);
    cbVorschau->setObjectName(QStringLiteral("cbVorschau"));
    cbVorschau->setChecked(true);
    btSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    btSchliessen->setObjectName(QStringLiteral("btSchliessen"));
    for (QWidget* w : std::initializer_list<QWidget*> {rbATS, rbEuro, cbPassTwo, cbVorschau})
        fuss->addWidget(w);
    fuss->addStretch(1);
    fuss->addWidget(btSchliessen);
    layout->addLayout(fuss);
    ConnectGuarded(btSchliessen, &QPushButton::clicked, [this] { close(); });

    // The command menu: F12 prints the active page, Esc closes.
    miDrucken = new QAction(QStringLiteral("&Drucken..."), this);
    miDrucken->setObjectName(QStringLiteral("miDrucken"));
    miDrucken->setShortcut(QKeySequence(Qt::Key_F12));
    miSchliessen = new QAction(QStringLiteral("&Schließen"), this);
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miDrucken, miSchliessen}) {
        // An action takes part in shortcut handling once it has been added to a widget, so
        // addAction is needed here besides the pop-up menu of the notebook. The window context
        // lets F12 and Esc work wherever the focus is inside this window.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    miZMUIDPeriode = new QAction(QStringLiteral("ZM UID-Periode korrigieren"), this);
    miZMUIDPeriode->setObjectName(QStringLiteral("miZMUIDPeriode"));
    ConnectGuarded(miZMUIDPeriode, &QAction::triggered, [this] { ZMUIDPeriodeKorrigieren(); });
    miMehrereUVAsTrenner = new QAction(this);
    miMehrereUVAsTrenner->setSeparator(true);
    miMehrereUVAs = new QAction(QStringLiteral("Mehrere UVAs umbuchen und drucken..."), this);
    miMehrereUVAs->setObjectName(QStringLiteral("miMehrereUVAs"));
    ConnectGuarded(miMehrereUVAs, &QAction::triggered, [this] { MehrereUVAsUmbuchen(); });
    miAdmin = new QAction(QStringLiteral("Admin"), this);
    miAdmin->setObjectName(QStringLiteral("miAdmin"));
    miEinstellungenZuruecksetzen = new QAction(QStringLiteral("Einstellungen &Zurücksetzen"), this);
    miEinstellungenZuruecksetzen->setObjectName(QStringLiteral("miEinstellungenZuruecksetzen"));
    ConnectGuarded(miAdmin, &QAction::triggered, [this] { FormularflagsBearbeiten(); });
    ConnectGuarded(miEinstellungenZuruecksetzen, &QAction::triggered, [this] { EinstellungenZuruecksetzen(); });
    ConnectGuarded(miDrucken, &QAction::triggered, [this] { Drucken(); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { close(); });
    // The command menu is also the notebook's pop-up menu.
    nbAll->setContextMenuPolicy(Qt::ActionsContextMenu);
    nbAll->addActions({miDrucken, miEinstellungenZuruecksetzen, miMehrereUVAsTrenner, miMehrereUVAs, miZMUIDPeriode, miAdmin,
                       miSchliessen});

    // The number/matchcode radios turn the page's account range into the other representation.
    for (auto [radio, von, bis] : {std::tuple {rbSLnachMatchcode, edSLKontoVon, edSLKontoBis}, std::tuple {rbKBnachMatchcode, edKBKontoVon, edKBKontoBis},
                                   std::tuple {rbOPnachMatchcode, edOPVonKto, edOPBisKto}})
        ConnectGuarded(radio, &QRadioButton::toggled, [this, radio, von, bis] {
            // While SetMode applies stored settings the radios are switched by the program and the
            // account texts must stay as they are. The toggled signal comes for both directions,
            // so listening to the matchcode radio is enough: checked turns numbers into
            // matchcodes, unchecked turns them back.
            if (antirekursPropColl)
                return;
            for (QLineEdit* ed : {von, bis})
                UpdateedKontoToMC(ed, radio->isChecked(), int(kontoartVon(InternalMode)));
        });

    // Counted here and taken back in the destructor, so each constructed window moves the cascade
    // by one step. showEvent uses the place this step has produced.
    ++g_offeneAnzahl;
    g_kaskade += QPoint(14, 30);
}

void TfmBuchhaltungAuswertung::UpdateedKontoToMC(QLineEdit* ed, bool toMatchcode, int kontoart)
{
    const QString t = ed ? ed->text().trimmed() : QString();
    if (t.isEmpty())
        return;
    QString nummer, matchcode;
    if (toMatchcode) {
        // Towards the matchcode the text is read as an account number, in the other branch as a
        // matchcode. In both, the record found must still be of the page's account kind, since the
        // read may run past the last account of that kind. An empty edit or a failed read leaves
        // the text as it is.
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(TKontoart(kontoart), t);
        k.GetPB()->Get(9);
        if (k.GetPB()->status() != 0 || int(k.LKontoart_Nr()) != kontoart)
            return;
        nummer = k.LKtonr().trimmed();
        matchcode = k.LMatchcode().trimmed();
    } else {
        TKontosuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        // The search keeps its matchcodes in capitals.
        s.SetKeyNach_Kontoart(int8_t(kontoart), t.toUpper(), 0, QString(), 0);
        s.GetPB()->Get(9);
        if (s.GetPB()->status() != 0 || int(s.fKontoart) != kontoart)
            return;
        nummer = s.LKtonr().trimmed();
        matchcode = s.LMatchcode().trimmed();
    }
    // Only an account the text leads to: the number or matchcode found starts with the text.
    const QString gefunden = toMatchcode ? nummer : matchcode;
    // The start of the found value is compared, not the whole of it. With 2000 as the next
    // account, the text 20 becomes that account's matchcode; the text 21 with 2200 as the next
    // account stays 21, because 2200 does not begin with it.
    if (!gefunden.toUpper().startsWith(t.toUpper()))
        return;
    ed->setText(toMatchcode ? matchcode : nummer);
}

TfmBuchhaltungAuswertung::~TfmBuchhaltungAuswertung()
{
    // The last window resets the cascade. Otherwise the step is taken back only if this window
    // still stands on the newest place, so that the next one opens there again; a window the user
    // has moved leaves the cascade as it is.
    if (--g_offeneAnzahl == 0)
        g_kaskade = QPoint(-14, -30);
    else if (fPlatziert && pos() == Kaskade())
        g_kaskade -= QPoint(14, 30);
}

QPoint TfmBuchhaltungAuswertung::Kaskade() { return g_kaskade; }

void TfmBuchhaltungAuswertung::showEvent(QShowEvent* e)
{
    // The flag keeps this to the first showing, so a window that is hidden and shown again stays
    // where the user put it. It also tells the destructor that the window took a cascade place at
    // all.
    if (!fPlatziert) {
        fPlatziert = true;
        // A window that would leave the main window's area starts again at its edge.
        const QWidget* main = Application().MainForm();
        const QSize flaeche = main ? main->size() : screen()->availableSize();
        // Width and height are judged separately. In an area 1000 wide, a window of 800 at x = 210
        // would end at 1010, so x starts again at 0 while y keeps its value.
        if (flaeche.width() < width() + g_kaskade.x())
            g_kaskade.setX(0);
        if (flaeche.height() < height() + g_kaskade.y())
            g_kaskade.setY(0);
        move(g_kaskade);
        // Comes after the cascade move, so that the position stored by FormClose has the last
        // word. SetMode must have run before, because it gives the window the object name of its
        // list.
        RestorePosSize();
    }
    TFormBase::showEvent(e);
}

QWidget* TfmBuchhaltungAuswertung::seiteSaldenliste()
{
    TSeitenAufbau a(nbAll, "SaldenListe");
    edSaldoIndex = a.feld<QLineEdit>("edSaldoIndex");
    edSaldoIndex->setText(QStringLiteral("1"));
    lbSaldoIndexName = new QLabel(a.s);
    a.zeile(QStringLiteral("So&rtierung:"), edSaldoIndex, lbSaldoIndexName);
    edSLBuchungsjahr = a.feld<QComboBox>("edSLBuchungsjahr");
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edSLBuchungsjahr);
    a.datumsbereich(edSLVon, "edSLVon", edSLBis, "edSLBis");
    edSLKontoVon = a.feld<QLineEdit>("edSLKontoVon");
    edSLKontoBis = a.feld<QLineEdit>("edSLKontoBis");
    a.zeile(QStringLiteral("vo&n:"), edSLKontoVon);
    a.zeile(QStringLiteral("bi&s:"), edSLKontoBis);
    a.nummerOderMatchcode(rbSLnachKtonr, "rbSLnachKtonr", rbSLnachMatchcode, "rbSLnachMatchcode");
    cbMitNull = a.box("cbMitNull", QStringLiteral("Kon&ten ohne Umsatz drucken"), false);
    cbSLBestandsKto = a.box("cbSLBestandsKto", kassabasis() ? QStringLiteral("Vermögenskonten") : QStringLiteral("B&estandskonten"), true);
    cbSLAufwandsKto = a.box("cbSLAufwandsKto", QStringLiteral("&Erfolgskonten"), true);
    cbOhneNullsaldo = a.box("cbOhneNullsaldo", QStringLiteral("Konten mit &0-Saldo nicht drucken"), false);
    cbSaldenBilanz = a.box("cbSaldenBilanz", QStringLiteral("&Um-/Nachbuchungen berechnen"), false);
    cbSLBudget = a.box("cbSLBudget", QStringLiteral("Budget"), false);
    cbSLVorjahr = a.box("cbSLVorjahr", QStringLiteral("Vorjahr"), false);
    cbUmsatzliste = a.box("cbUmsatzliste", QStringLiteral("Umsatzliste"), false);
    nbUmsatzlisteFilter = new QPushButton(QStringLiteral("Optionen"), a.s);
    nbUmsatzlisteFilter->setObjectName(QStringLiteral("nbUmsatzlisteFilter"));
    nbUmsatzlisteFilter->hide();
    // The box just added has already moved row on, so row - 1 puts the button beside
    // cbUmsatzliste. A control inserted between the two would push the button to the wrong line.
    a.g->addWidget(nbUmsatzlisteFilter, a.row - 1, 2);
    cbPersSammel = a.box("cbPersSammel", QStringLiteral("nur aktuelle Personensammelk."), false);
    a.filter(cbUseSLFilter, "cbUseSLFilter", nbSLFilter, "nbSLFilter");
    // The form flags, shown only while the internal administration edits a form's flags.
    cbAdminSort = a.box("cbAdminSort", QStringLiteral("Sortierung"), true);
    cbAdminFilter = a.box("cbAdminFilter", QStringLiteral("Filter"), true);
    cbAdminUmNachbuchugen = a.box("cbAdminUmNachbuchugen", QStringLiteral("Um-/Nachbuchungen"), true);
    cbAdminUmsatzliste = a.box("cbAdminUmsatzliste", QStringLiteral("Umsatzliste"), true);
    cbAdminBudget = a.box("cbAdminBudget", QStringLiteral("Budget"), true);
    cbAdminGuvBilanz = a.box("cbAdminGuvBilanz", QStringLiteral("Bestands-/Erfolgskonten"), true);
    cbAdminNullSaldo = a.box("cbAdminNullSaldo", QStringLiteral("0-Saldo"), true);
    cbAdminSLVorjahr = a.box("cbAdminSLVorjahr", QStringLiteral("Vorjahr"), true);
    nbSLDruck = a.weiter("nbSLDruck");

    // Registering a control makes it a candidate for storing under group 2. It is loaded and saved
    // for a list whose own groups include that number, which gespeicherteGruppen asks for.
    for (QWidget* w : std::initializer_list<QWidget*> {cbSLBestandsKto, cbSLAufwandsKto, cbSLBudget, cbMitNull, cbOhneNullsaldo,
                                                       cbSaldenBilanz, cbUmsatzliste, rbSLnachKtonr, rbSLnachMatchcode,
                                                       cbSLVorjahr, edSaldoIndex})
        merke(2, w);
    for (QCheckBox* cb : {cbAdminSort, cbAdminFilter, cbAdminUmNachbuchugen, cbAdminUmsatzliste, cbAdminBudget, cbAdminGuvBilanz,
                          cbAdminNullSaldo, cbAdminSLVorjahr}) {
        // These flags have a group of their own, 20, so they can be stored apart from the user's
        // choices. They act through slFormularflagsAnwenden on toggled, which also comes when
        // stored values are loaded into the hidden boxes.
        cb->hide();
        merke(20, cb);
        ConnectGuarded(cb, &QCheckBox::toggled, [this] { slFormularflagsAnwenden(); });
    }
    // Choosing a year overwrites both dates with its bounds, whatever was typed there.
    // jahreFuellen blocks this signal while it fills the box and calls zeigeBuchungsjahr itself.
    ConnectGuarded(edSLBuchungsjahr, &QComboBox::currentIndexChanged, [this] {
        zeigeBuchungsjahr(edSLBuchungsjahr, edSLVon, edSLBis);
    });
    ConnectGuarded(edSaldoIndex, &QLineEdit::editingFinished, [this] { sortierungPruefen(edSaldoIndex, TSortAnlass::Getippt); });
    // F4 offers the account table's orders and the list's own.
    beiF4(edSaldoIndex, [this] { sortIndexWaehlen(edSaldoIndex); });
    // The clicked signal comes for the user's own click and not for setChecked. Loading stored
    // values therefore does not rearrange other boxes, and the changes slOptionen makes do not
    // call it again.
    for (QCheckBox* cb : {cbSLBestandsKto, cbSLAufwandsKto, cbMitNull, cbSaldenBilanz, cbUmsatzliste, cbSLBudget, cbSLVorjahr})
        ConnectGuarded(cb, &QCheckBox::clicked, [this, cb] { slOptionen(cb); });
    // The options only while the turnover list is chosen, also when stored settings check it.
    ConnectGuarded(cbUmsatzliste, &QCheckBox::toggled, [this] { nbUmsatzlisteFilter->setVisible(umsatzliste()); });
    ConnectGuarded(nbUmsatzlisteFilter, &QPushButton::clicked, [this] {
        // The options window is opened without ShowModal, so the page can still be used beside it.
        // nbSLDruckClick gets the same object from UmsatzlisteFilter and reads the options from
        // it.
        TfmUmsatzlisteFilter* d = UmsatzlisteFilter();
        d->show();
        d->SetTopLeftCenteredToMainForm();
        d->raise();
        d->activateWindow();
    });
    ConnectGuarded(nbSLFilter, &QPushButton::clicked, [this] { nbFilterClick(); });
    ConnectGuarded(nbSLDruck, &QPushButton::clicked, [this] { nbSLDruckClick(); });
    return a.s;
}

QWidget* TfmBuchhaltungAuswertung::seiteKontoblatt()
{
    TSeitenAufbau a(nbAll, "Kontoblatt");
    edKBIndex = a.feld<QLineEdit>("edKBIndex");
    edKBIndex->setText(QStringLiteral("1"));
    lbKBIndexName = a.feld<QLabel>("lbKBIndexName");
    a.zeile(QStringLiteral("So&rtierung:"), edKBIndex, lbKBIndexName);
    edKBBJ = a.feld<QComboBox>("edKBBJ");
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edKBBJ);
    a.datumsbereich(edKBVon, "edKBVon", edKBBis, "edKBBis");
    for (TDateEdit* e : {edKBVon, edKBBis})
        e->SetEmptyDate(true);
    edKBKontoVon = a.feld<QLineEdit>("edKBKontoVon");
    edKBKontoBis = a.feld<QLineEdit>("edKBKontoBis");
    lbKBKontoVon = a.zeile(QStringLiteral("vo&n:"), edKBKontoVon);
    lbKBKontoBis = a.zeile(QStringLiteral("bi&s:"), edKBKontoBis);
    a.nummerOderMatchcode(rbKBnachKtonr, "rbKBnachKtonr", rbKBnachMatchcode, "rbKBnachMatchcode");
    ConnectGuarded(edKBIndex, &QLineEdit::editingFinished, [this] { sortierungPruefen(edKBIndex, TSortAnlass::Getippt); });
    beiF4(edKBIndex, [this] { sortIndexWaehlen(edKBIndex); });
    cbKBMitFW = a.box("cbKBMitFW", QStringLiteral("mit F&remdwährung"), false);
    cbTagMonatsSummen = a.box("cbTagMonatsSummen", QStringLiteral("&Tages-/Monatssummen zulassen"), true);
    cbUmNachbuchung = a.box("cbUmNachbuchung", QStringLiteral("nur &Um-/Nachbuchungen"), false);
    cbKBNewPage = a.box("cbKBNewPage", QStringLiteral("&eigene Seite pro Konto"), false);
    cbNurMitBuchung = a.box("cbNurMitBuchung", QStringLiteral("nur Konten mit &Bewegungen "), false);
    cbGegenkonten = a.box("cbGegenkonten", QStringLiteral("&Gegenkonto bei Splitt"), false);
    cbGegenkontenAlsZeile = a.box("cbGegenkontenAlsZeile", QStringLiteral("als Zeile"), false);
    // Starts locked because cbGegenkonten starts unticked; the toggled handler of that box unlocks
    // it. Taking the contra accounts away also unticks it, as kontoblattDrucken reads the tick
    // alone.
    cbGegenkontenAlsZeile->setEnabled(false);
    cbImmerMitGegenKontobezeichnung = a.box("cbImmerMitGegenKontobezeichnung", QStringLiteral("immer Gegenkontobezeichnung"), false);
    cbVerwendungszweck = a.box("cbVerwendungszweck", QStringLiteral("mit Verwendungszweck"), false);
    cbKontoVieleJahre = a.box("cbKontoVieleJahre", QStringLiteral("Buchungsjahrübergreifend"), false);
    cbNurZahlungen = a.box("cbNurZahlungen", QStringLiteral("nur Zahlungen"), false);
    a.filter(cbKBUseFilter, "cbKBUseFilter", nbKBFilter, "nbKBFilter");
    edKontoblattMindestbetrag = a.feld<TCustomNumericEdit>("edKontoblattMindestbetrag");
    edKontoblattMindestbetrag->SetPunctuated(true);
    edKontoblattMindestbetrag->SetDecimalLen(4);
    lbKontoblattWaehrung = a.feld<QLabel>("lbKontoblattWaehrung");
    a.zeile(QStringLiteral("Mindestbetrag:"), edKontoblattMindestbetrag, lbKontoblattWaehrung);
    // Not meant to be seen: it carries the area that kassaBerichtVorgaben reads from the settings
    // file to the customer letters, where it becomes BereichCodeFilter.
    edKontoblattBereich = a.feld<QLineEdit>("edKontoblattBereich");
    edKontoblattBereich->hide();
    nbKontoblattdruck = a.weiter("nbKontoblattdruck");

    for (QWidget* w : std::initializer_list<QWidget*> {cbKBNewPage, cbKBMitFW, cbTagMonatsSummen, cbUmNachbuchung, cbNurMitBuchung,
                                                       cbGegenkonten, cbImmerMitGegenKontobezeichnung, cbGegenkontenAlsZeile,
                                                       edKBIndex, edKontoblattMindestbetrag, rbKBnachKtonr, rbKBnachMatchcode})
        merke(4, w);
    // The adjustment movements alone have no day or month sums.
    ConnectGuarded(cbUmNachbuchung, &QCheckBox::toggled, [this] {
        const bool an = cbUmNachbuchung->isChecked();
        // Unticking gives the sums box back to the user but does not tick it again. On the
        // customers' and vendors' sheets, where the box means month sums, SetMode starts it
        // unticked anyway.
        if (an)
            cbTagMonatsSummen->setChecked(false);
        cbTagMonatsSummen->setEnabled(!an);
    });
    // A group apart from the sheet's other controls, so a list can keep the from-account without
    // the rest of group 4, or the rest without the account.
    merke(41, edKBKontoVon);
    // The single account's window: F6, F7 and F8 open the account search over the customers,
    // the vendors or the G/L accounts; the account chosen goes into the edit.
    new TKontoartTasten(edKBKontoVon, [this] { return fNurEinKonto; }, [this](int art) {
        // Whether the keys act is asked at each key event, since Oeffnen sets fNurEinKonto after
        // the constructor has finished. The rectangle in screen coordinates lets the search open
        // at the edit, and a search left without a choice returns null and keeps the text.
        const QRect bei(edKBKontoVon->mapToGlobal(QPoint(0, 0)), edKBKontoVon->size());
        if (const std::unique_ptr<TBaseKontosuche> s = KontoWortsuche(art, text(edKBKontoVon).toUpper(), bei))
            edKBKontoVon->setText(s->LKtonr().trimmed());
        edKBKontoVon->setFocus();
    });
    ConnectGuarded(edKBBJ, &QComboBox::currentIndexChanged, [this] { zeigeBuchungsjahr(edKBBJ, edKBVon, edKBBis); });
    ConnectGuarded(cbGegenkonten, &QCheckBox::toggled, [this] {
        const bool an = cbGegenkonten->isChecked();
        cbGegenkontenAlsZeile->setEnabled(an);
        if (!an)
            cbGegenkontenAlsZeile->setChecked(false);
    });
    ConnectGuarded(nbKBFilter, &QPushButton::clicked, [this] { nbFilterClick(); });
    ConnectGuarded(nbKontoblattdruck, &QPushButton::clicked, [this] { nbKontoblattdruckClick(); });
    return a.s;
}

QWidget* TfmBuchhaltungAuswertung::seiteJournal()
{
    TSeitenAufbau a(nbAll, "Erfassungsjournal");
    edErfBJ = a.feld<QComboBox>("edErfBJ");
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edErfBJ);
    a.datumsbereich(edVJVon, "edVJVon", edVJBis, "edVJBis", QStringLiteral("Belegdatum v&on:"));
    edVJKontoVon = a.feld<QLineEdit>("edVJKontoVon");
    edVJKontoBis = a.feld<QLineEdit>("edVJKontoBis");
    a.zeile(QStringLiteral("&von:"), edVJKontoVon);
    a.zeile(QStringLiteral("bi&s:"), edVJKontoBis);
    cbErfassugnAktBenutzer = a.box("cbErfassugnAktBenutzer", QStringLiteral("&Nur eigene Buchungen"), true);
    cbMitEAIntern = a.box("cbMitEAIntern", QStringLiteral("mit \"autom. Evidenz\" Buchungen"), false);
    a.filter(cbUseJFilter, "cbUseJFilter", nbJFilter, "nbJFilter");
    // The panels of the three journals; each list shows its own.
    pnErfassung = a.feld<QWidget>("pnErfassung");
    {
        TSeitenAufbau p(pnErfassung);
        edZeilennummerVon = p.feld<QLineEdit>("edZeilennummerVon");
        edZeilennummerBis = p.feld<QLineEdit>("edZeilennummerBis");
        // Nine digits at most keep the number inside a 32-bit integer: 999999999 fits, whereas ten
        // digits can exceed 2147483647, for which toInt would return 0.
        for (QLineEdit* e : {edZeilennummerVon, edZeilennummerBis})
            e->setMaxLength(9);
        p.zeile(QStringLiteral("&Zeilennummer von:"), edZeilennummerVon);
        p.zeile(QStringLiteral("b&is:"), edZeilennummerBis);
    }
    pnVerarbeitet = a.feld<QWidget>("pnVerarbeitet");
    {
        TSeitenAufbau p(pnVerarbeitet);
        p.g->addWidget(new QLabel(QStringLiteral("Verarbeitungsdatum"), pnVerarbeitet), p.row++, 0, 1, 2);
        p.datumsbereich(edVerarbeitetVon, "edVerarbeitetVon", edVerarbeitetBis, "edVerarbeitetBis", QStringLiteral("v&on:"));
        for (TDateEdit* e : {edVerarbeitetVon, edVerarbeitetBis})
            e->SetEmptyDate(true);
    }
    pnBuchjournal = a.feld<QWidget>("pnBuchjournal");
    {
        TSeitenAufbau p(pnBuchjournal);
        p.g->addWidget(new QLabel(QStringLiteral("Buchungsjournal sortieren nach:"), pnBuchjournal), p.row++, 0, 1, 2);
        cbBuchjournal = p.feld<QRadioButton>("cbBuchjournal");
        cbBuchjournal->setText(QStringLiteral("&Erfassungsdatum"));
        cbBuchjournal->setChecked(true);
        cbBelegartJournal = p.feld<QRadioButton>("cbBelegartJournal");
        cbBelegartJournal->setText(QStringLiteral("Beleg&art + Belegdatum (jahresübergreifend)"));
        cbBelegdatumjournal = p.feld<QRadioButton>("cbBelegdatumjournal");
        cbBelegdatumjournal->setText(QStringLiteral("Bele&gdatum (jahresübergreifend) "));
        for (QRadioButton* r : {cbBuchjournal, cbBelegartJournal, cbBelegdatumjournal})
            p.g->addWidget(r, p.row++, 1);
        edBelegart = p.feld<TSpeedEdit>("edBelegart");
        edBelegart->setMaximumWidth(80);
        // Usable only while the journal is sorted by document type. belegartSortierungGewaehlt
        // unlocks it, and remembers the chosen type when another order is taken.
        edBelegart->setEnabled(false);
        lbBelegartName = p.feld<QLabel>("lbBelegartName");
        p.zeile(QStringLiteral("B&elegart:"), edBelegart, lbBelegartName);
        ConnectGuarded(edBelegart, &QLineEdit::editingFinished, [this] { belegartVerlassen(); });
        edBelegart->onSelect =
            TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { belegartWaehlen(); }); });
        // Changing the order toggles two buttons, the one released and the one pressed, so the
        // handler runs twice for one click. It is written to bear that.
        for (QRadioButton* r : {cbBuchjournal, cbBelegartJournal, cbBelegdatumjournal})
            ConnectGuarded(r, &QRadioButton::toggled, [this] { belegartSortierungGewaehlt(); });
    }
    for (QWidget* pn : {pnErfassung, pnVerarbeitet, pnBuchjournal})
        a.g->addWidget(pn, a.row++, 0, 1, 3);
    nbJournalDruck = a.weiter("nbJournalDruck");
    ConnectGuarded(edErfBJ, &QComboBox::currentIndexChanged, [this] { zeigeBuchungsjahr(edErfBJ, edVJVon, edVJBis); });
    ConnectGuarded(nbJFilter, &QPushButton::clicked, [this] { nbFilterClick(); });
    ConnectGuarded(nbJournalDruck, &QPushButton::clicked, [this] { nbJournalDruckClick(); });
    return a.s;
}

QWidget* TfmBuchhaltungAuswertung::seiteOP()
{
    TSeitenAufbau a(nbAll, "OP_nach_Konto");
    edOPIndex = a.feld<QLineEdit>("edOPIndex");
    edOPIndex->setText(QStringLiteral("1"));
    lbOPIndexName = a.feld<QLabel>("lbOPIndexName");
    a.zeile(QStringLiteral("So&rtierung:"), edOPIndex, lbOPIndexName);
    edOPVonKto = a.feld<QLineEdit>("edOPVonKto");
    edOPBisKto = a.feld<QLineEdit>("edOPBisKto");
    a.zeile(QStringLiteral("vo&n:"), edOPVonKto);
    a.zeile(QStringLiteral("bi&s:"), edOPBisKto);
    a.nummerOderMatchcode(rbOPnachKtonr, "rbOPnachKtonr", rbOPnachMatchcode, "rbOPnachMatchcode");
    cbAlleOP = a.feld<QCheckBox>("cbAlleOP");
    cbAlleOP->setText(QStringLiteral("OP am:"));
    edOPAm = a.feld<TDateEdit>("edOPAm");
    edOPAm->SetEmptyDate(true);
    edOPAm->setEnabled(false);
    a.g->addWidget(cbAlleOP, a.row, 0);
    a.g->addWidget(edOPAm, a.row++, 1);
    cbOPAuchBezahlte = a.box("cbOPAuchBezahlte", QStringLiteral("Auch bezahlte OP drucken"), false);
    edBezahlteOPAb = a.feld<TDateEdit>("edBezahlteOPAb");
    edBezahlteOPAb->SetEmptyDate(true);
    edBezahlteOPAb->setEnabled(false);
    a.zeile(QStringLiteral("&Bezahlte OP ab:"), edBezahlteOPAb);
    edOPDatumBis = a.feld<TDateEdit>("edOPDatumBis");
    edOPDatumBis->SetEmptyDate(true);
    a.zeile(QStringLiteral("&Rechnungsdatum bis.:"), edOPDatumBis);
    cbOPNachNummer = a.box("cbOPNachNummer", QStringLiteral("OP nach Nummer sortiert"), false);
    a.filter(cbOPUseFilter, "cbOPUseFilter", nbOPFilter, "nbOPFilter");
    cbOPMitGegenverrechnung = a.box("cbOPMitGegenverrechnung", QStringLiteral("mit Gegenverrechnung"), false);
    cbMahnInfo = a.box("cbMahnInfo", QStringLiteral("mit Mahninfo"), false);
    cbOPUstAkonto = a.box("cbOPUstAkonto", QStringLiteral("nur OP's mit offener Steuer (Akonto)"), false);
    cbOPUstVereinnahmt = a.box("cbOPUstVereinnahmt", QStringLiteral("nur OP's mit offener Steuer (Vereinnahmt Ent.)"), false);
    cbOPUstOhneAkonto = a.box("cbOPUstOhneAkonto", QStringLiteral("nur OP's OHNE offener Steuer (Akonto)"), false);
    cbOPOhneUstVereinnahmt = a.box("cbOPOhneUstVereinnahmt", QStringLiteral("nur OP's OHNE offener Steuer (Vereinnahmt Ent.)"), false);
    cbRealOne = a.box("cbRealOne", QStringLiteral("\"Echte\" bewegungen"), false);
    for (QCheckBox* cb : opFormularflags()) {
        cb->hide();
        // These flags are hidden here and kept in group 60, apart from the page's ordinary choices
        // in group 6. The print reads the tax flags and cbRealOne by their ticks, so a stored tick
        // counts even though the box does not show.
        merke(60, cb);
    }
    for (QCheckBox* cb : {cbOPUstAkonto, cbOPUstVereinnahmt, cbOPUstOhneAkonto, cbOPOhneUstVereinnahmt})
        ConnectGuarded(cb, &QCheckBox::toggled, [this] { opOptionenAnpassen(); });
    cbSaldenbestaetigungEigenenAdresse = a.box("cbSaldenbestaetigungEigenenAdresse", QStringLiteral("Briefkopf andrucken"), true);
    cbSaldenbestaetigungEigenenAdresse->hide();
    pnSaldenbestaetigung = a.feld<QWidget>("pnSaldenbestaetigung");
    {
        TSeitenAufbau p(pnSaldenbestaetigung);
        edSaldenbestMindestbetrag = p.feld<TCustomNumericEdit>("edSaldenbestMindestbetrag");
        edSaldenbestMindestbetrag->SetPunctuated(true);
        lbSaldenbestWaehrung = p.feld<QLabel>("lbSaldenbestWaehrung");
        p.zeile(QStringLiteral("Mindestbetrag:"), edSaldenbestMindestbetrag, lbSaldenbestWaehrung);
        rbSaldenbestaetigungKundenNurMitOP = p.feld<QRadioButton>("rbSaldenbestaetigungKundenNurMitOP");
        rbSaldenbestaetigungKundenNurMitOP->setText(QStringLiteral("Nur Konten mit offenem Saldo"));
        rbSaldenbestaetigungKundenNurMitOP->setChecked(true);
        rbSaldenbestaetigungKundenNurMitOPOderSaldo = p.feld<QRadioButton>("rbSaldenbestaetigungKundenNurMitOPOderSaldo");
        rbSaldenbestaetigungKundenNurMitOPOderSaldo->setText(QStringLiteral("Nur Konten mit Kontobewegung"));
        rbSaldenbestaetigungAlleKunden = p.feld<QRadioButton>("rbSaldenbestaetigungAlleKunden");
        rbSaldenbestaetigungAlleKunden->setText(QStringLiteral("Alle Konten"));
        // A group of their own: the page's account display radios look for a checked partner among
        // every radio below the page.
        auto* gruppe = new QButtonGroup(pnSaldenbestaetigung);
        for (QRadioButton* r : {rbSaldenbestaetigungKundenNurMitOP, rbSaldenbestaetigungKundenNurMitOPOderSaldo, rbSaldenbestaetigungAlleKunden}) {
            gruppe->addButton(r);
            p.g->addWidget(r, p.row++, 1, 1, 2);
        }
    }
    a.g->addWidget(pnSaldenbestaetigung, a.row++, 0, 1, 3);
    pnSaldenbestaetigung->hide();
    cbOPMahnlisteNachProjekten = a.box("cbOPMahnlisteNachProjekten", QStringLiteral("OP nach Projekten gruppieren"), false);
    cbOPMahnlisteNachProjekten->hide();
    edVertreter1 = a.feld<TSpeedEdit>("edVertreter1");
    edVertreter1->setMaximumWidth(80);
    lbVertreter1Matchcode = a.feld<QLabel>("lbVertreter1Matchcode");
    a.zeile(QStringLiteral("Vertreter:"), edVertreter1, lbVertreter1Matchcode);
    zeileSichtbar(a.s, edVertreter1, false);
    lbVertreter1Matchcode->hide();
    ConnectGuarded(edVertreter1, &QLineEdit::editingFinished, [this] { vertreter1Verlassen(); });
    edVertreter1->onSelect =
        TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { vertreter1Waehlen(); }); });
    cbAutomVerteterEMail = a.box("cbAutomVerteterEMail", QStringLiteral("autom. an Vertreter per E-Mail"), false);
    cbAutomVerteterEMail->hide();
    edZV = a.feld<QLineEdit>("edZV");
    edZV->setReadOnly(true);
    a.zeile(QStringLiteral("&Zahlungsverkehr:"), edZV);
    zeileSichtbar(a.s, edZV, false);
    belegarchivPanelAufbauen(a);
    nbVereinnahmtTest = a.feld<QPushButton>("nbVereinnahmtTest");
    nbVereinnahmtTest->setText(QStringLiteral("VereinnahmtTest"));
    nbVereinnahmtTest->setVisible(InternerAdmin);
    a.g->addWidget(nbVereinnahmtTest, a.row, 0, Qt::AlignLeft);
    nbOPDruck = a.weiter("nbOPDruck");

    for (QWidget* w : std::initializer_list<QWidget*> {edOPIndex, rbOPnachMatchcode, rbOPnachKtonr, cbOPNachNummer, cbMahnInfo,
                                                        cbOPMitGegenverrechnung,
                                                        cbSaldenbestaetigungEigenenAdresse, rbSaldenbestaetigungAlleKunden,
                                                        rbSaldenbestaetigungKundenNurMitOP, rbSaldenbestaetigungKundenNurMitOPOderSaldo})
        merke(6, w);
    ConnectGuarded(edOPIndex, &QLineEdit::editingFinished, [this] { sortierungPruefen(edOPIndex, TSortAnlass::Getippt); });
    beiF4(edOPIndex, [this] { sortIndexWaehlen(edOPIndex); });
    ConnectGuarded(cbAlleOP, &QCheckBox::toggled, [this] {
        edOPAm->setEnabled(cbAlleOP->isChecked());
        opOptionenAnpassen();
    });
    ConnectGuarded(edOPAm, &QLineEdit::editingFinished, [this] { opOptionenAnpassen(); });
    ConnectGuarded(cbOPAuchBezahlte, &QCheckBox::toggled, [this] {
        // Unticking sets the date back to empty, so that an old lower bound does not return
        // unnoticed when the box is ticked again. nbOPDruckClick takes the date only while the box
        // is ticked.
        edBezahlteOPAb->setEnabled(cbOPAuchBezahlte->isChecked());
        if (!cbOPAuchBezahlte->isChecked())
            edBezahlteOPAb->SetAsDateTime(TDateTime(0));
    });
    ConnectGuarded(nbOPFilter, &QPushButton::clicked, [this] { nbFilterClick(); });
    ConnectGuarded(nbOPDruck, &QPushButton::clicked, [this] { nbOPDruckClick(); });
    ConnectGuarded(nbVereinnahmtTest, &QPushButton::clicked, [this] { nbVereinnahmtTestClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::opOptionenAnpassen()
{
    cbMahnInfo->setVisible(InternalMode == 50);
    // Offsetting goes with the items as they are now and with the plain forms of the list.
    const int32_t code = fFormular ? int32_t(fFormular->fCode) : fStandardCode;
    // The panel is asked with isHidden and not isVisible, because isVisible is false for
    // everything until the window itself is shown, and this already runs inside SetMode. With list
    // 50, form code 2 and no key date the box shows; form code 100 or a valid date in a ticked "OP
    // am:" hides it. A hidden box then counts as off in the print, even if it is still ticked.
    cbOPMitGegenverrechnung->setVisible((InternalMode == 50 || InternalMode == 51) && pnSaldenbestaetigung->isHidden()
                                        && !(cbAlleOP->isChecked() && datum(edOPAm).isValid()) && code < 100);
}

QWidget* TfmBuchhaltungAuswertung::seiteGUV()
{
    TSeitenAufbau a(nbAll, "GUV");
    edGliederung = a.feld<QLineEdit>("edGliederung");
    lbGliederungName = new QLabel(a.s);
    lbGliederungName->setObjectName(QStringLiteral("lbGliederungName"));
    a.zeile(QStringLiteral("&Gliederung:"), edGliederung, lbGliederungName);
    edGUVBj = a.feld<QComboBox>("edGUVBj");
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edGUVBj);
    a.datumsbereich(edKoartGlVon, "edKoartGlVon", edKoartGlBis, "edKoartGlBis", QStringLiteral("v&on"));
    for (TDateEdit* e : {edKoartGlVon, edKoartGlBis})
        e->SetEmptyDate(true);
    // The deepest level of keys that print rows of their own; the position shows beside it.
    trHierarchiestufe = a.feld<QSlider>("trHierarchiestufe");
    trHierarchiestufe->setOrientation(Qt::Horizontal);
    // Zero is allowed at the left end. The label beside the slider is filled by hand once here and
    // by valueChanged afterwards, since setting the first value happens before that signal is
    // connected.
    trHierarchiestufe->setRange(0, kHoechsteHierarchiestufe);
    trHierarchiestufe->setPageStep(1);
    trHierarchiestufe->setValue(kHoechsteHierarchiestufe);
    lbHierarchie = new QLabel(QString::number(kHoechsteHierarchiestufe), a.s);
    lbHierarchie->setObjectName(QStringLiteral("lbHierarchie"));
    a.zeile(QStringLiteral("Hierarchiestufe:"), trHierarchiestufe, lbHierarchie);
    cbOhneDetails = a.box("cbOhneDetails", QStringLiteral("\"&Keine\" Details"), false);
    cbOhneSummen = a.box("cbOhneSummen", QStringLiteral("Keine Summen"), false);
    cbOhneSummen->hide();
    cbOhneSummentexte = a.box("cbOhneSummentexte", QStringLiteral("Keine Summentexte"), false);
    cbOhneUeberschriften = a.box("cbOhneUeberschriften", QStringLiteral("Keine Überschriften"), true);
    cbAlleDetails = a.box("cbAlleDetails", QStringLiteral("Alle Details drucken"), false);
    cbVorjahrEingeben = a.box("cbVorjahrEingeben", QStringLiteral("Vorjahresdatum eingeben"), false);
    cbOhneEB = a.box("cbOhneEB", QStringLiteral("Keine EB"), false);
    cbEuroUmrechnung = a.box("cbEuroUmrechnung", QStringLiteral("Summen auf Euro umrechnen"), false);
    cbMitEB = a.box("cbMitEB", QStringLiteral("&Mit EB"), false);
    // The range walked one by one: cost units for list 30, cost centres for 31.
    // For 33 and 52 the first edit takes the sum structure's head (sum cost units, sum cost centres).
    koreBereichZeilen(a, edKoartGLDatenVon, "edKoartGLDatenVon", "&Kst von:", edKoartGLDatenBis, "edKoartGLDatenBis", "bi&s:",
                      [this] { return InternalMode == 30 ? 1 : InternalMode == 33 ? 4 : InternalMode == 52 ? 3 : 0; });
    edSubRootVon = a.feld<QLineEdit>("edSubRootVon");
    edSubRootBis = a.feld<QLineEdit>("edSubRootBis");
    auto* subRoot = new QHBoxLayout;
    subRoot->addWidget(edSubRootVon);
    subRoot->addWidget(edSubRootBis);
    auto* lbSubRoot = new QLabel(QStringLiteral("von/bis:"), a.s);
    lbSubRoot->setBuddy(edSubRootVon);
    a.g->addWidget(lbSubRoot, a.row, 0);
    a.g->addLayout(subRoot, a.row++, 1, 1, 2);
    cbSummenKstDetailiert = a.box("cbSummenKstDetailiert", QStringLiteral("Kst/Ktr nicht summieren"), false);
    edProfitcenterVon = a.feld<QLineEdit>("edProfitcenterVon");
    edProfitcenterBis = a.feld<QLineEdit>("edProfitcenterBis");
    cbProfitcenterEinzeln = a.feld<QCheckBox>("cbProfitcenterEinzeln");
    cbProfitcenterEinzeln->setText(QStringLiteral("Einzeln"));
    {
        auto* h = new QHBoxLayout;
        auto* lbBis = new QLabel(QStringLiteral("bis"), a.s);
        lbBis->setBuddy(edProfitcenterBis);
        h->addWidget(edProfitcenterVon);
        h->addWidget(lbBis);
        h->addWidget(edProfitcenterBis);
        h->addWidget(cbProfitcenterEinzeln);
        auto* lbProfit = new QLabel(QStringLiteral("Prf von:"), a.s);
        lbProfit->setBuddy(edProfitcenterVon);
        a.g->addWidget(lbProfit, a.row, 0);
        a.g->addLayout(h, a.row++, 1, 1, 2);
    }
    profitcenterBereich(edProfitcenterVon, edProfitcenterBis);
    // Only the sum lists have a head in this edit; for the cost unit and cost centre ranges
    // leaving it has no further effect. summenKopfGewaehlt reads the edit's "id" property, and
    // slots run in the order they were connected, so whatever sets the id has to be connected
    // before this.
    ConnectGuarded(edKoartGLDatenVon, &QLineEdit::editingFinished, [this] {
        if (summenListe(InternalMode))
            summenKopfGewaehlt();
    });
    for (QLineEdit* e : {edSubRootVon, edSubRootBis}) {
        ConnectGuarded(e, &QLineEdit::editingFinished, [this, e] { unterGliederungVerlassen(e); });
        beiF4(e, [this, e] { unterGliederungAusListe(e); });
    }
    koreBereichZeilen(a, edKoartDatenvon, "edKoartDatenvon", "&Koart v.:", edKoartDatenbis, "edKoartDatenbis", "bis:", [] { return 2; });
    pnGliederungKore = new QWidget(a.s);
    pnGliederungKore->setObjectName(QStringLiteral("Kore"));
    TSeitenAufbau k(pnGliederungKore);
    cbVariable = k.box("cbVariable", QStringLiteral("Variable"), true);
    cbFix = k.box("cbFix", QStringLiteral("Fixe"), true);
    cbUmlegen = k.box("cbUmlegen", QStringLiteral("Umlegen"), true);
    cbWaelzen = k.box("cbWaelzen", QStringLiteral("Wälzen"), true);
    cbBuchhaltung = k.box("cbBuchhaltung", QStringLiteral("Buchhaltung"), true);
    cbHaendisch = k.box("cbHaendisch", QStringLiteral("Händische"), true);
    cbBuchhaltung->hide();
    cbHaendisch->hide();
    a.g->addWidget(pnGliederungKore, a.row++, 1, 1, 2);
    // The month balances for a spreadsheet: a tool of the internal administrator.
    nbGUVExport = a.feld<QPushButton>("nbGUVExport");
    nbGUVExport->setText(QStringLiteral("Exp"));
    nbGUVExport->setVisible(InternerAdmin);
    a.g->addWidget(nbGUVExport, a.row++, 2, Qt::AlignRight);
    nbGUVDruck = a.weiter("nbGUVDruck");
    for (QWidget* w : std::initializer_list<QWidget*> {edGliederung, edKoartGLDatenVon, edKoartGLDatenBis, cbVariable, cbFix, cbUmlegen,
                                                       cbWaelzen, cbBuchhaltung, cbHaendisch, trHierarchiestufe, cbOhneDetails, cbOhneSummen,
                                                       cbOhneSummentexte, cbOhneUeberschriften})
        merke(1, w);
    koppleUmlegenWaelzen(cbUmlegen, cbWaelzen);
    // Fixed or variable costs: at least one of the two is counted.
    ConnectGuarded(cbVariable, &QCheckBox::clicked, [this] {
        if (!cbVariable->isChecked() && !cbFix->isChecked())
            cbFix->setChecked(true);
    });
    ConnectGuarded(cbFix, &QCheckBox::clicked, [this] {
        if (!cbFix->isChecked() && !cbVariable->isChecked())
            cbVariable->setChecked(true);
    });
    ConnectGuarded(trHierarchiestufe, &QSlider::valueChanged, [this] { lbHierarchie->setText(QString::number(trHierarchiestufe->value())); });
    ConnectGuarded(edGUVBj, &QComboBox::currentIndexChanged, [this] { zeigeBuchungsjahr(edGUVBj, edKoartGlVon, edKoartGlBis); });
    // Leaving the edit looks the typed code up and shows the name. With false no head is proposed,
    // so an empty edit stays empty and a code without a head just loses its name.
    ConnectGuarded(edGliederung, &QLineEdit::editingFinished, [this] { gliederungsKopf(false); });
    beiF4(edGliederung, [this] { GliederungskopfAusListe(edGliederung, int(gliederungsKopfart(InternalMode))); });
    ConnectGuarded(nbGUVDruck, &QPushButton::clicked, [this] { nbGUVDruckClick(); });
    ConnectGuarded(nbGUVExport, &QPushButton::clicked, [this] { nbGUVExportClick(); });
    return a.s;
}

QWidget* TfmBuchhaltungAuswertung::seiteBuchungszaehler()
{
    TSeitenAufbau a(nbAll, "Buchungszaehler");
    edBuchungszaehlerBuchungsjahr = a.feld<QComboBox>("edBuchungszaehlerBuchungsjahr");
    // Shown but locked: the counter works from the two dates, and nbBuchungszaehlerDruckenClick
    // does not switch the fiscal year.
    edBuchungszaehlerBuchungsjahr->setEnabled(false);
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edBuchungszaehlerBuchungsjahr);
    edBuchungszaehlerKosten = a.feld<QLineEdit>("edBuchungszaehlerKosten");
    // The default goes through FormatCurr so that it stands in the program's number format, the
    // one the print handler expects when it reads the text back.
    edBuchungszaehlerKosten->setText(FormatCurr(QStringLiteral("0.00"), Currency::FromString(QStringLiteral("0.58"))));
    a.zeile(QStringLiteral("Kosten pro Buchung:"), edBuchungszaehlerKosten);
    a.datumsbereich(edBuchungszaehlerVon, "edBuchungszaehlerVon", edBuchungszaehlerBis, "edBuchungszaehlerBis");
    for (TDateEdit* e : {edBuchungszaehlerVon, edBuchungszaehlerBis})
        e->SetEmptyDate(true);
    a.g->addWidget(new QLabel(QStringLiteral("zähle:"), a.s), a.row, 0);
    rbBuchungszeilen = a.feld<QRadioButton>("rbBuchungszeilen");
    rbBuchungszeilen->setText(QStringLiteral("Buchungszeilen"));
    rbBuchungsvorgaenge = a.feld<QRadioButton>("rbBuchungsvorgaenge");
    rbBuchungsvorgaenge->setText(QStringLiteral("Buchungsvorgänge"));
    rbKontobewegungen = a.feld<QRadioButton>("rbKontobewegungen");
    rbKontobewegungen->setText(QStringLiteral("Kontobewegungen"));
    rbKontobewegungen->setChecked(true);
    for (QRadioButton* r : {rbBuchungszeilen, rbBuchungsvorgaenge, rbKontobewegungen})
        a.g->addWidget(r, a.row++, 1);
    nbBuchungszaehlerDrucken = a.weiter("nbBuchungszaehlerDrucken");
    for (QWidget* w : std::initializer_list<QWidget*> {edBuchungszaehlerKosten, rbBuchungszeilen, rbBuchungsvorgaenge, rbKontobewegungen})
        merke(7, w);
    ConnectGuarded(nbBuchungszaehlerDrucken, &QPushButton::clicked, [this] { nbBuchungszaehlerDruckenClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::gliederungSetMode(int16_t mode)
{
    // The balance sheet runs from the start of the fiscal year.
    edKoartGlVon->setEnabled(mode != 22);
    // Only the balance sheet has opening balances to leave out.
    cbOhneEB->setVisible(mode == 22);
    // The tick is removed together with the box, so a hidden choice is not left behind.
    // nbGUVDruckClick tests for list 22 as well.
    if (mode != 22)
        cbOhneEB->setChecked(false);
    cbMitEB->setVisible(mode == 64);
    // The structure without values has neither a year nor a period, and prints every key
    // and account of it.
    const bool stammdaten = gliederungStammdaten(mode);
    zeileSichtbar(tsGUV, edGUVBj, mode == 21 || mode == 22 || mode == 64);
    for (QWidget* w : std::initializer_list<QWidget*> {edKoartGlVon, edKoartGlBis, trHierarchiestufe})
        zeileSichtbar(tsGUV, w, !stammdaten);
    for (QWidget* w : std::initializer_list<QWidget*> {lbHierarchie, cbOhneDetails, cbOhneSummentexte, cbOhneUeberschriften, cbAlleDetails})
        w->setVisible(!stammdaten);
    if (stammdaten)
        cbOhneDetails->setChecked(false);
    // Cost-type structures: the walked range, the cost types and the parts of the balances.
    zeileSichtbar(tsGUV, edKoartGLDatenVon, mode == 30 || mode == 31 || summenListe(mode));
    zeileSichtbar(tsGUV, edKoartGLDatenBis, mode == 30 || mode == 31);
    // The caption was made by koreBereichZeilen and has no member of its own, so it is found as
    // the label whose buddy is the edit. The one edit means cost units for list 30, the sum cost
    // unit for 33, the sum cost centre for 52 and cost centres for the rest.
    for (QLabel* l : tsGUV->findChildren<QLabel*>())
        if (l->buddy() == edKoartGLDatenVon)
            l->setText(mode == 30   ? QStringLiteral("&Ktr von:")
                       : mode == 33 ? QStringLiteral("Su&Ktr:")
                       : mode == 52 ? QStringLiteral("Su&Kst:")
                                    : QStringLiteral("&Kst von:"));
    for (QWidget* w : {edKoartDatenvon, edKoartDatenbis})
        zeileSichtbar(tsGUV, w, (mode >= 30 && mode <= 33) || mode == 52);
    zeileSichtbar(tsGUV, edSubRootVon, summenListe(mode));
    for (QWidget* w : std::initializer_list<QWidget*> {edProfitcenterVon, edProfitcenterBis, cbProfitcenterEinzeln})
        zeileSichtbar(tsGUV, w, (mode >= 30 && mode <= 33) || mode == 52);
    edSubRootBis->setVisible(summenListe(mode));
    cbSummenKstDetailiert->setVisible(summenListe(mode));
    cbSummenKstDetailiert->setText(mode == 33 ? QStringLiteral("Ktr einzeln drucken") : QStringLiteral("Kst einzeln drucken"));
    // The id property 0 stands for "no sub-structure chosen" and nbGUVDruckClick refuses to print
    // a sum list with it. The edits stay locked until summenKopfGewaehlt finds sub-structures
    // under a head.
    for (QLineEdit* e : {edSubRootVon, edSubRootBis}) {
        e->clear();
        e->setEnabled(false);
        e->setProperty("id", 0);
    }
    pnGliederungKore->setVisible(koartListe(mode));
    cbUmlegen->setVisible(mode != 30 && mode != 33);
    // These are starting values for the list. SetMode loads the stored groups after this call, and
    // group 1 contains both boxes.
    if (mode == 31 || mode == 32 || mode == 52)
        cbWaelzen->setChecked(false);
    if (mode == 32)
        cbUmlegen->setChecked(false);
}

void TfmBuchhaltungAuswertung::summenKopfGewaehlt()
{
    // The id was left on the edit when its head was looked up. Without a head the two
    // sub-structure edits are emptied and locked and fSummenKopf goes to 0, which also switches
    // off the lookups in unterGliederungVerlassen and unterGliederungAusListe.
    const int32_t kopf = edKoartGLDatenVon->property("id").toInt();
    if (kopf == 0) {
        fSummenKopf = 0;
        for (QLineEdit* e : {edSubRootVon, edSubRootBis}) {
            e->clear();
            e->setEnabled(false);
            e->setProperty("id", 0);
        }
        return;
    }
    // editingFinished comes each time the edit is left, also without a change. Stopping here for
    // the same head keeps the narrower range the user has chosen; otherwise it would jump back to
    // the first and last sub-structure.
    if (kopf == fSummenKopf && edSubRootVon->isEnabled())
        return;
    fSummenKopf = kopf;
    // The head's sub-structures in their order: the first and the last proposed.
    std::vector<std::pair<int32_t, QString>> kinder;
    TBaseGliederschluessel c;
    c.GetPB()->SetStatusFilter({4, 9});
    // The key starts in front of the head's first child, and the walk ends as soon as a record has
    // another parent. Without that test in the loop the children of the following head would be
    // collected as well.
    c.SetKeyVorgaengerSortierungID(kopf, std::numeric_limits<int32_t>::min(), 0);
    for (c.GetPB()->Get(9); c.GetPB()->status() == 0 && c.fVorgaenger == kopf; c.GetPB()->Next())
        kinder.emplace_back(c.fID, c.LKurzbezeichnung().trimmed());
    const std::pair<int32_t, QString> leer {0, QString()};
    // With the children A, B and C the edits get A and C. A single child fills both, and a head
    // without children gives the empty pair, which clears the edits, sets their ids to 0 and
    // leaves them locked.
    const auto& erster = kinder.empty() ? leer : kinder.front();
    const auto& letzter = kinder.empty() ? leer : kinder.back();
    for (const auto& [e, k] : {std::pair {edSubRootVon, erster}, std::pair {edSubRootBis, letzter}}) {
        e->setText(k.second);
        e->setProperty("id", k.first);
        e->setEnabled(k.first != 0);
    }
}

void TfmBuchhaltungAuswertung::unterGliederungVerlassen(QLineEdit* ed)
{
    const QString t = text(ed);
    int32_t id = 0;
    QString name;
    TBaseGliederschluessel c;
    c.GetPB()->SetStatusFilter({4, 9});
    c.SetKeyVorgaengerSortierungID(fSummenKopf, std::numeric_limits<int32_t>::min(), 0);
    // A head and a text are needed for the loop to do anything, and the first child with this
    // short name in sort order wins. Upper and lower case are treated alike.
    for (c.GetPB()->Get(9); fSummenKopf != 0 && !t.isEmpty() && c.GetPB()->status() == 0 && c.fVorgaenger == fSummenKopf; c.GetPB()->Next())
        if (c.LKurzbezeichnung().trimmed().compare(t, Qt::CaseInsensitive) == 0) {
            id = c.fID;
            name = c.LKurzbezeichnung().trimmed();
            break;
        }
    // What is found replaces the typed text in its stored spelling. What is not found empties the
    // edit and sets the id to 0, so text and id do not contradict each other.
    ed->setText(name);
    ed->setProperty("id", id);
}

void TfmBuchhaltungAuswertung::unterGliederungAusListe(QLineEdit* ed)
{
    if (fSummenKopf == 0 || !ed->isEnabled())
        return;
    std::unique_ptr<TfmGliederkopfB> b(TFormBaseBrowse::CreateAsSelect<TfmGliederkopfB>(nullptr, bsSelect));
    // Limits the browse to the sub-structures of the chosen head; the others could not be resolved
    // by unterGliederungVerlassen, which looks among this head's children.
    b->SetVorgaenger(fSummenKopf);
    const std::unique_ptr<TRecord> rec = ausListe(*b, ed, b->GetKeyNo(), b->GetKeyBuffer());
    if (auto* k = dynamic_cast<TBaseGliederschluessel*>(rec.get())) {
        ed->setText(k->LKurzbezeichnung().trimmed());
        // setText does not send editingFinished, so it is sent by hand. The handler then finds the
        // id for the chosen name in the same way as for a typed one.
        Q_EMIT ed->editingFinished();
    }
}

int32_t TfmBuchhaltungAuswertung::gliederungsKopf(bool vorschlagen)
{
    const TGliederkopfart art = gliederungsKopfart(InternalMode);
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    const QString t = text(edGliederung);
    // A proposal is made only for an empty edit. With text in it the typed code is looked up even
    // when vorschlagen is true, which is why SetMode clears the edit before it asks for a
    // proposal. Text that is no number is looked up as code 0.
    if (vorschlagen && t.isEmpty()) {
        // The first structure head of the kind.
        k.SetKeyCode(art, std::numeric_limits<int32_t>::min(), true);
        k.GetPB()->Get(9);
    } else {
        k.SetKeyCode(art, t.toInt(), true);
        k.GetPB()->Get(5);
    }
    // The record has to be a root head of the list's kind; anything else clears the name and
    // returns 0, while the typed code stays readable in the edit. On success the edit gets the
    // code, but the return value is the record's id, which the computation works with.
    if (k.GetPB()->status() != 0 || k.LArt_Nr() != art || !k.fIstRoot || (!vorschlagen && t.isEmpty())) {
        lbGliederungName->clear();
        return 0;
    }
    edGliederung->setText(QString::number(k.fRootCode));
    lbGliederungName->setText(k.LBezeichnung().trimmed());
    return k.fID;
}

// ---------------------------------------------------------------- the window per list

TfmBuchhaltungAuswertung* TfmBuchhaltungAuswertung::Offen(int16_t listenId, bool einKonto)
{
    // Null means that no such window is open: for a list without an entry as well as for an entry
    // whose window has been deleted.
    if (einKonto)
        return einKontoFenster().data();
    const auto it = offeneFenster().find(listenId);
    return it == offeneFenster().end() ? nullptr : it->second.data();
}

TfmBuchhaltungAuswertung* TfmBuchhaltungAuswertung::Oeffnen(int16_t listenId, bool einKonto, QWidget* owner)
{
    // There is one window per list, so a second call shows the one that is open, with its input
    // untouched, and SetMode does not run again.
    if (TfmBuchhaltungAuswertung* f = Offen(listenId, einKonto)) {
        f->Show();
        f->raise();
        f->activateWindow();
        return f;
    }
    auto* f = TFormBase::CreateForm<TfmBuchhaltungAuswertung>(owner);
    // Has to be set before SetMode, which depends on it for the caption, the hidden form edit, the
    // window's object name and, through ProfilSchluessel, the key of the stored values. The window
    // is entered before it is shown, so that Offen finds it from then on.
    f->fNurEinKonto = einKonto;
    if (einKonto)
        einKontoFenster() = f;
    else
        offeneFenster()[listenId] = f;
    f->SetMode(listenId);
    f->Show();
    f->raise();
    f->activateWindow();
    return f;
}

void TfmBuchhaltungAuswertung::AlleSchliessen()
{
    // Works on a copy, because closing a window runs FormClose, which erases its entry from the
    // map; a loop over the map itself would lose its iterator. The copies are QPointers, so a
    // window that disappears while another one closes is skipped.
    std::vector<QPointer<TfmBuchhaltungAuswertung>> alle;
    for (auto& [id, f] : offeneFenster())
        alle.push_back(f);
    alle.push_back(einKontoFenster());
    for (auto& f : alle)
        if (f)
            f->close();
    offeneFenster().clear();
    einKontoFenster() = nullptr;
}

QString TfmBuchhaltungAuswertung::ProfilSchluessel() const
{
    // List 46 stores under "PropColl 46". The single-account window has a fixed key because a
    // print changes its InternalMode, and its values would otherwise land in the settings of the
    // list it printed last.
    return fNurEinKonto ? QStringLiteral("PropColl KB") : QStringLiteral("PropColl ") + QString::number(InternalMode);
}

void TfmBuchhaltungAuswertung::nbFilterClick()
{
    FilterBearbeiten(FilterBenutzer(), InternalMode);
    // The dialog may have created the first filter or removed the last one, so the boxes are
    // checked again afterwards.
    FilterVerfuegbarkeit();
}

void TfmBuchhaltungAuswertung::FilterVerfuegbarkeit()
{
    fFilterVorhanden = FilterVorhanden(FilterBenutzer(), InternalMode);
    // Locking does not remove a tick, so a stored choice survives while there is no filter.
    // FilterVerwenden demands an enabled box and so treats such a tick as off.
    for (QCheckBox* cb : {cbKBUseFilter, cbOPUseFilter, cbKoreUseFilter, cbUseJFilter, cbZAUseFilter})
        cb->setEnabled(fFilterVorhanden);
    // Month sums are no single movements a filter could pick.
    cbUserKoreKontoblattFilter->setEnabled(fFilterVorhanden && !cbKoreKontoMonatssummen->isChecked());
    slFormularflagsAnwenden();
}

bool TfmBuchhaltungAuswertung::FilterVerwenden(QCheckBox* cb) const
{
    // isVisibleTo asks whether the box would show if the window did, so it also answers before the
    // first showing. A box on a page that is not the current one counts as hidden, because the
    // stacked widget hides the other pages.
    return cb && cb->isVisibleTo(this) && cb->isEnabled() && cb->isChecked();
}

void TfmBuchhaltungAuswertung::SetMode(int16_t mode)
{
    // Set first, since nearly everything called below reads the list from it. An unknown id throws
    // right after, before a page is chosen.
    InternalMode = mode;
    const TListe* liste = Liste(mode);
    if (!liste)
        throw EValidationViolation(QStringLiteral("Die Liste %1 gibt es nicht.").arg(mode));
    SetCaption(QString::fromUtf16(liste->caption));
    edSaldoIndex->setText(QStringLiteral("1"));
    edKBIndex->setText(QStringLiteral("1"));

    // The currency choice: names of the primary and secondary currency, only when they differ.
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sekundaer = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    rbATS->setText(primaer ? primaer->Bezeichnung : QString());
    // With one currency, or two that are the same, the second button is hidden and also disabled.
    // The disabling is what the next test relies on: isEnabled then means that there really is a
    // second currency to print in.
    if (!sekundaer || !primaer || sekundaer->ID == primaer->ID) {
        rbEuro->setEnabled(false);
        rbEuro->hide();
    } else {
        rbEuro->setText(sekundaer->Bezeichnung);
    }
    // A client that shows its secondary currency as the primary one prints in it by default.
    if (rbEuro->isEnabled() && mandantInland && mandantInland->Prim_Sek_tauschen())
        rbEuro->setChecked(true);
    else
        rbATS->setChecked(true);

    const QString seite = QString::fromUtf16(liste->seite);
    // The boxes of all these pages are filled whatever the list is, and before the page branches,
    // which set dates of their own for some lists over the ones filled in here.
    for (QComboBox* j : {edSLBuchungsjahr, edKBBJ, edErfBJ, edGUVBj, edBuchungszaehlerBuchungsjahr, edAfaBuchungsjahr, edTeilwertBuchungsjahr,
                         edLBBuchungsjahr, edKonzUmBuchungsjahr, edRatenBJ, edMixBuchungsjahr})
        jahreFuellen(j);
    // The first branch that fits wins, and several share a page: the run lists, the open-item
    // lists and the balance confirmations all use tsOPNachKonto. The order of the tests therefore
    // matters when a new id is added.
    if (IstSaldenliste(mode)) {
        nbAll->setCurrentWidget(tsSaldenListe);
        const bool personen = mode == 44 || mode == 45;
        for (QWidget* w : std::initializer_list<QWidget*> {cbSLBestandsKto, cbSLAufwandsKto, cbSLBudget, cbPersSammel})
            w->setVisible(!personen);
        cbUmsatzliste->setVisible(personen);
        // Comes after the visibility of cbUmsatzliste has been settled, because umsatzliste treats
        // a hidden box as off.
        nbUmsatzlisteFilter->setVisible(umsatzliste());
    } else if (IstKontoblatt(mode)) {
        nbAll->setCurrentWidget(tsKontoblatt);
        if (mode == 46 || mode == 47 || mode == 120) {
            cbTagMonatsSummen->setText(QStringLiteral("Mona&tssummen"));
            // For the customers' and vendors' sheets the sums start switched off; a stored value
            // loaded later in SetMode may turn them on.
            cbTagMonatsSummen->setChecked(false);
        }
        if (fNurEinKonto || mode == 87) {
            if (fNurEinKonto) {
                SetCaption(QStringLiteral("Kontoblatt"));
                for (QWidget* w : std::initializer_list<QWidget*> {lbFormular, edFormular, edFormularBez})
                    w->hide();
                cbTagMonatsSummen->setChecked(false);
            }
            edKBIndex->setEnabled(false);
            // One account needs no range, by number or matchcode.
            rbKBnachKtonr->setChecked(true);
            // The number display is fixed before the radios disappear: the one account is typed as
            // a number, and kontoblattDrucken also ignores the matchcode radio while it is hidden.
            for (QWidget* w : std::initializer_list<QWidget*> {rbKBnachKtonr, rbKBnachMatchcode})
                w->hide();
            edKBKontoBis->hide();
            lbKBKontoBis->hide();
            lbKBKontoVon->setText(QStringLiteral("Kontonummer:"));
            cbKBUseFilter->setChecked(false);
            for (QWidget* w : std::initializer_list<QWidget*> {cbKBUseFilter, nbKBFilter})
                w->hide();
        }
        // Only settlements: a customer's or vendor's sheet.
        cbNurZahlungen->setVisible(mode == 46 || mode == 47 || mode == 120);
        zeileSichtbar(tsKontoblatt, edKontoblattMindestbetrag, mode == 120);
        lbKontoblattWaehrung->setVisible(mode == 120);
        lbKontoblattWaehrung->setText(primaer ? primaer->Bezeichnung : QString());
        if (mode == 87)
            for (QCheckBox* cb : {cbTagMonatsSummen, cbKBMitFW, cbUmNachbuchung, cbKBNewPage, cbNurMitBuchung, cbKontoVieleJahre,
                                  cbNurZahlungen}) {
                // Unticked as well as hidden, because kontoblattDrucken reads several of these
                // boxes by their tick alone, for instance the foreign currency and the page break.
                cb->setChecked(false);
                cb->hide();
            }
        ZeigeBelegarchivPanel(false, nbKontoblattdruck);
    } else if (gliederungsListe(mode)) {
        nbAll->setCurrentWidget(tsGUV);
        gliederungSetMode(mode);
    } else if (mode == kBuchungszaehler) {
        nbAll->setCurrentWidget(tsBuchungszaehler);
    } else if (ZVListe::IstLaufListe(mode)) {
        nbAll->setCurrentWidget(tsOPNachKonto);
        // A run's list has neither sort index nor key date nor paid items.
        for (QWidget* w : std::initializer_list<QWidget*> {edOPIndex, lbOPIndexName, cbAlleOP, edOPAm, cbOPAuchBezahlte, edBezahlteOPAb,
                                                           edOPDatumBis, cbOPNachNummer})
            zeileSichtbar(tsOPNachKonto, w, false);
        zeileSichtbar(tsOPNachKonto, edVertreter1, true);
        lbVertreter1Matchcode->show();
        zvSetMode(mode);
    } else if (IstOPListe(mode) || mode == kSaldenbestaetigungKunden || mode == kSaldenbestaetigungLieferanten) {
        nbAll->setCurrentWidget(tsOPNachKonto);
        const bool saldenbestaetigung = mode == kSaldenbestaetigungKunden || mode == kSaldenbestaetigungLieferanten;
        pnSaldenbestaetigung->setVisible(saldenbestaetigung);
        cbSaldenbestaetigungEigenenAdresse->setVisible(saldenbestaetigung);
        cbSaldenbestaetigungEigenenAdresse->setChecked(saldenbestaetigung);
        lbSaldenbestWaehrung->setText(primaer ? primaer->Bezeichnung : QString());
        if (saldenbestaetigung) {
            // A confirmation states the balance at a key date, by default the close of the previous year.
            for (QWidget* w : std::initializer_list<QWidget*> {cbOPAuchBezahlte, edBezahlteOPAb, edOPDatumBis})
                zeileSichtbar(tsOPNachKonto, w, false);
            // Ticking the box runs its handler, which unlocks the date. For a fiscal year starting
            // on 01.01.2024 the proposed key date is 31.12.2023.
            cbAlleOP->setChecked(true);
            if (AktBuchungsJahr)
                setzeDatum(edOPAm, Qd(AktBuchungsJahr->LVon_Datum()).addDays(-1));
        }
        zeileSichtbar(tsOPNachKonto, edVertreter1, true);
        lbVertreter1Matchcode->show();
        // The open-item lists print no documents; the archive's other options stay.
        if (!saldenbestaetigung)
            ZeigeBelegarchivPanel(true);
    } else if (seite == QLatin1String("UVA")) {
        nbAll->setCurrentWidget(tsUVA);
        uvaSetMode(mode);
    } else if (seite == QLatin1String("AfA")) {
        nbAll->setCurrentWidget(tsAfa);
        afaSetMode(mode);
    } else if (seite == QLatin1String("AfaTeilwert")) {
        nbAll->setCurrentWidget(tsAfaTeilwert);
    } else if (mode == kGetraenkesteuer) {
        nbAll->setCurrentWidget(tsGetraenkesteuer);
    } else if (mode == kKonzernkundenUmsatz || mode == kKonzernlieferantenUmsatz) {
        nbAll->setCurrentWidget(tsKonzernkontoUmsatz);
        cbKonzUmAlleKonten->setText(mode == kKonzernkundenUmsatz ? QStringLiteral("Alle Kunden") : QStringLiteral("Alle Lieferanten"));
    } else if (mode == kRatenuebersicht) {
        nbAll->setCurrentWidget(tsRaten);
    } else if (IstZahlungsanalyseListe(uint16_t(mode))) {
        nbAll->setCurrentWidget(tsZahlungsanalyse);
        zaSetMode(mode);
    } else if (mode == 105) {
        nbAll->setCurrentWidget(tsKoreFibuMixedSaldo);
    } else if (seite == QLatin1String("KoreKreuz")) {
        nbAll->setCurrentWidget(tsKoreKreuz);
        for (QWidget* w : {edKoreKreuzKSTVon, edKoreKreuzKSTBis})
            zeileSichtbar(tsKoreKreuz, w, mode == Auswertung::kKostenstellenKreuz);
        for (QWidget* w : {edKoreKreuzKTRVon, edKoreKreuzKTRBis})
            zeileSichtbar(tsKoreKreuz, w, mode == Auswertung::kKostentraegerKreuz);
        if (AktBuchungsJahr) {
            setzeDatum(edKreuzVon, Qd(AktBuchungsJahr->LVon_Datum()));
            setzeDatum(edKreuzBis, Qd(AktBuchungsJahr->LBis_Datum()));
        }
    } else if (seite == QLatin1String("KoreKontoblatt")) {
        nbAll->setCurrentWidget(tsKoreKontoblatt);
        ZeigeBelegarchivPanel(false, nbKoreKontoblattDruck);
        if (AktBuchungsJahr) {
            setzeDatum(edKoreKontoVon, Qd(AktBuchungsJahr->LVon_Datum()));
            setzeDatum(edKoreKontoBis, Qd(AktBuchungsJahr->LBis_Datum()));
        }
    } else if (mode == kKoreJournal) {
        nbAll->setCurrentWidget(tsKoreJournal);
        // The budget bookings of the newer budget entry only where the program is set up for it.
        cbKoreBudgetNeu->setVisible(CreateProgIni(TfmMainShared::ShellIniName())
                                        ->ReadString(QStringLiteral("Pfade"), QStringLiteral("KoreBudgetNeu"), QString())
                                        .trimmed()
                                        .compare(QLatin1String("J"), Qt::CaseInsensitive)
                                    == 0);
        if (AktBuchungsJahr) {
            setzeDatum(edKoreVon, Qd(AktBuchungsJahr->LVon_Datum()));
            setzeDatum(edKoreBis, Qd(AktBuchungsJahr->LBis_Datum()));
        }
    } else if (mode == kZahlungsbilanz || mode == kZahlungsbilanzProtokoll) {
        nbAll->setCurrentWidget(tsZahlungsbilanz);
        cbZabilOhneNationen->setVisible(mode == kZahlungsbilanz);
        // The protocol prints no documents; the archive's other options stay.
        if (mode == kZahlungsbilanzProtokoll)
            ZeigeBelegarchivPanel(true, nbDruckenLeistungsbilanz);
        ZabilDateiAnzeigen();
    } else if (mode == kDienstgebernummern) {
        nbAll->setCurrentWidget(tsDienstgebernummern);
    } else if (mode == kMoss) {
        nbAll->setCurrentWidget(tsMoss);
        const auto [von, bis] = OSSQuartal(QDate::currentDate());
        setzeDatum(edMossVonDatum, von);
        setzeDatum(edMossBisDatum, bis);
    } else if (IstJournal(mode)) {
        nbAll->setCurrentWidget(tsErfassungsjournal);
        pnErfassung->setVisible(mode == kErfassungsprotokoll);
        pnVerarbeitet->setVisible(mode == kVerarbeitungsprotokoll);
        pnBuchjournal->setVisible(mode == kBuchungsjournal);
        // The booking journal takes every account of every user.
        for (QWidget* w : std::initializer_list<QWidget*> {edVJKontoVon, edVJKontoBis, cbErfassugnAktBenutzer, cbUseJFilter, nbJFilter})
            w->setVisible(mode != kBuchungsjournal);
        cbMitEAIntern->setVisible(kassabasis());
        ZeigeBelegarchivPanel(true, nbJournalDruck);
    } else {
        // A page that comes with a later part of the program says so in its slot.
        nbAll->setCurrentWidget(tsNichtVerfuegbar);
        tsNichtVerfuegbar->setObjectName(seite);
        lbNichtVerfuegbar->setText(nichtVerfuegbar(windowTitle()));
    }
    // The single-account window has its form edit hidden, so the focus starts in the account
    // number there.
    SetActiveControl(fNurEinKonto ? static_cast<QWidget*>(edKBKontoVon) : edFormular);

    // Every list keeps its own window position per user.
    setObjectName(fNurEinKonto ? QStringLiteral("fmBuchhaltungsauswertungK")
                               : QStringLiteral("fmBuchhaltungsauswertung") + QString::number(mode));
    InitFormState();
    // The proposed orders are named; stored ones are named as they are applied.
    for (QLineEdit* e : {edSaldoIndex, edKBIndex, edOPIndex})
        sortierungPruefen(e, TSortAnlass::Vorgabe);

    antirekursPropColl = true;
    // From here to the end of SetMode changes count as the program's own: the radios do not
    // convert the account texts and a sort index does not switch them. The guard also clears the
    // flag if something below throws.
    const auto zurueck = qScopeGuard([this] { antirekursPropColl = false; });
    // Needs the page to be chosen already, since gespeicherteGruppen returns nothing while the
    // placeholder page is shown.
    gruppenLaden(gespeicherteGruppen());
    // The archive options as stored, held to what the archive and the user allow now.
    if (pnBelegarchiv->isVisibleTo(this))
        CheckBelegarchivControls();
    // The cash-report settings file comes before the user's stored minimum.
    if (mode == kKontoblattBriefe)
        kassaBerichtVorgaben();
    // List 87 prints one account and has its to-edit hidden, so the loaded from-account is copied
    // over to keep the range at this one account.
    if (mode == 87)
        edKBKontoBis->setText(edKBKontoVon->text());
    // The structure without values prints its headings, whatever was stored.
    if (gliederungStammdaten(mode))
        cbOhneUeberschriften->setChecked(false);
    // The stored structure, else the first of the kind.
    if (nbAll->currentWidget() == tsGUV && gliederungsKopf(false) == 0) {
        // A stored code whose head no longer exists would still be looked up as typed text.
        // Emptying the edit first lets gliederungsKopf propose the first head of the kind.
        edGliederung->clear();
        gliederungsKopf(true);
    }
    // The VAT lists start with the own tax office, which proposes the return's form; the other
    // VAT lists then take their list's own proposal.
    if (nbAll->currentWidget() == tsUVA)
        uvaStart();
    if (nbAll->currentWidget() != tsNichtVerfuegbar && mode != 40)
        InitFormularVorschlag(0);
    if (MitFormularEinstellungen(mode) && !fFormularEinstellungenGeladen)
        LadeFormularEinstellungen();
    // From here on the state of the controls is derived from what has been loaded: filters, form,
    // stored ticks and key date. Run earlier, these calls would judge the defaults.
    FilterVerfuegbarkeit();
    // The form's own values are the internal administration's business.
    menueFormularAnpassen();
    uvaMenueAnpassen();
    opOptionenAnpassen();
}

// ---------------------------------------------------------------- stored settings

void TfmBuchhaltungAuswertung::merke(int gruppe, QWidget* w) { fGruppen.emplace(gruppe, w); }

QList<int> TfmBuchhaltungAuswertung::gespeicherteGruppen() const
{
    // Both loading and FormClose ask here, so the same groups are read and written. An unknown
    // list or the placeholder page gives none, and nothing is stored then.
    const TListe* l = Liste(InternalMode);
    if (!l || nbAll->currentWidget() == tsNichtVerfuegbar)
        return {};
    return Gruppen(*l);
}

std::vector<TfmBuchhaltungAuswertung::TEintrag> TfmBuchhaltungAuswertung::eintraege(const QList<int>& gruppen)
{
    std::vector<TEintrag> r;
    for (int gruppe : gruppen) {
        // A group can hold controls of several pages or none at all, and equal_range simply yields
        // an empty range for a group without controls. The group number travels with each entry so
        // that the collector can load and save by group.
        const auto [von, bis] = fGruppen.equal_range(gruppe);
        for (auto it = von; it != bis; ++it) {
            QWidget* w = it->second;
            // The object name plus a suffix is the key under which a value is stored, so renaming
            // a control loses what users have saved for it. Amount edits are tested before plain
            // line edits, so one that is both is kept as an amount. A control of another type
            // produces no entry.
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                r.push_back({w->objectName() + QStringLiteral(".Checked"), w,
                             [b] { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
                             [b](const QString& v) { b->setChecked(v == QLatin1String("1")); }, gruppe});
            } else if (auto* n = dynamic_cast<TCustomNumericEdit*>(w)) {
                // An amount, kept with its four decimals.
                r.push_back({w->objectName() + QStringLiteral(".asExtended"), w,
                             [n] { return QString::number(n->GetAsCurrency().ToDouble(), 'f', 4); },
                             [n](const QString& v) { n->SetAsCurrency(Currency::FromDouble(v.toDouble())); }, gruppe});
            } else if (auto* t = qobject_cast<QSlider*>(w)) {
                // The slider stores its position as a plain number. On loading, setValue holds a
                // value outside the range to the nearest end, so a stored 12 becomes 10.
                r.push_back({w->objectName() + QStringLiteral(".Position"), w, [t] { return QString::number(t->value()); },
                             [t](const QString& v) { t->setValue(v.toInt()); }, gruppe});
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                r.push_back({w->objectName() + QStringLiteral(".Text"), w, [e] { return e->text(); },
                             [this, e](const QString& v) {
                                 // The sort indexes go through sortIndexLesen first.
                                 e->setText(v);
                                 // A stored structure shows its name and its account-level box.
                                 if (e == edAfaBilanz)
                                     afaBilanz();
                             }, gruppe});
            }
        }
    }
    return r;
}

bool TfmBuchhaltungAuswertung::sortIndexGueltig(const QString& wert) const
{
    const QString t = wert.trimmed();
    if (t.isEmpty())
        return false;
    // The special orders of the lists go by their letter.
    if (QStringLiteral("DMSVW").contains(t.at(0).toUpper()))
        return true;
    bool zahl = false;
    const int n = t.toInt(&zahl);
    if (!zahl || n < 0)
        return false;
    const std::unique_ptr<TRecord> konten = sortierKonten();
    // It is enough here that the index exists. That it must also be unique is checked in
    // sortierungPruefen, which runs next and clears the edit otherwise.
    return konten->GetTable() && konten->GetTable()->GetIndexByNo(n);
}

std::unique_ptr<TRecord> TfmBuchhaltungAuswertung::sortierKonten() const
{
    // The ids listed here pick the G/L accounts, the next group the customers, and whatever is
    // left takes the vendors. A new list of G/L accounts or customers has to be entered, or its
    // sort index would be checked against the vendors' table.
    const int16_t l = InternalMode;
    if (l == 14 || l == 17 || l == 43 || l == 87 || l == 253)
        return std::make_unique<TKonto>();
    if (l == 35 || l == 44 || l == 46 || l == 50 || l == 59 || l == 70 || l == 72 || l == 76 || l == 88 || l == 120)
        return std::make_unique<TKunde>();
    return std::make_unique<TLieferant>();
}

bool TfmBuchhaltungAuswertung::sortIndexAusListe(QLineEdit* ed)
{
    const std::unique_ptr<TRecord> konten = sortierKonten();
    std::unique_ptr<TfmIndexB> b;
    if (ed == edSaldoIndex || ed == edZAIndex) {
        // The balance list and the payment pages have orders of their own that are no table index,
        // so they get a browse that offers both. The mode says which ones: those of the balance
        // list, the payment analysis or the due-date preview.
        auto* s = TFormBase::CreateForm<TfmSaldenListeIndexB>(this);
        const bool analyse = InternalMode == 70 || InternalMode == 74;
        s->fSaldoIndexModus = ed == edSaldoIndex ? siSaldenListe : analyse ? siZahlungsanalyse : siFaelligkeitsvorschau;
        b.reset(s);
    } else {
        b.reset(TFormBase::CreateForm<TfmIndexB>(this));
    }
    // The browse gets the table of konten, and konten is declared before b, so it is destroyed
    // after the browse that uses it. The selected text puts the browse on the order named in the
    // edit.
    b->SetTable(konten->GetTable());
    b->SetSelectedText(text(ed));
    if (b->ShowModal() != mrOk)
        return false;
    ed->setText(b->GetSelectedText());
    return true;
}

void TfmBuchhaltungAuswertung::sortIndexWaehlen(QLineEdit* ed)
{
    // A browse left without a choice changes nothing, so the check runs only after a real one. It
    // is marked as chosen, which also moves the number and matchcode radios.
    if (sortIndexAusListe(ed))
        sortierungPruefen(ed, TSortAnlass::Gewaehlt);
}

std::unique_ptr<TPropCollector> TfmBuchhaltungAuswertung::sammler(const QList<int>& gruppen)
{
    auto pc = std::make_unique<TPropCollector>(ProfilSchluessel(), true);
    // A control a form flag disabled keeps the form's value and, on saving, its stored one.
    pc->OnlyIfEnabled = fOnlyIfEnabled;
    // The collector offers each stored value here first. True means the value has been dealt with,
    // which sortIndexLesen does for the sort edits; other names get false and go through their own
    // setter.
    pc->OnReadValue = [this](const QString& name, const QString& wert) { return sortIndexLesen(name, wert); };
    // The list of entries is a temporary that ends with the loop, so the last lambda copies the
    // widget pointer and does not refer to e. The other functions point at the controls too, so a
    // collector must not outlive the window.
    for (TEintrag& e : eintraege(gruppen))
        pc->Add(e.name, e.lesen, e.setzen, e.gruppe, [w = e.w] { return w->isEnabled(); });
    return pc;
}

bool TfmBuchhaltungAuswertung::sortIndexLesen(const QString& name, const QString& wert)
{
    // Compared by the same name that eintraege builds, object name plus ".Text". A stored 99 that
    // is no index of the accounts becomes 1, and a stored letter order is left as it is.
    for (QLineEdit* e : {edSaldoIndex, edKBIndex, edZAIndex, edOPIndex}) {
        if (!e || name != e->objectName() + QStringLiteral(".Text"))
            continue;
        // A sort index that is empty, or names no index of the list's accounts, falls back to
        // index 1.
        e->setText(sortIndexGueltig(wert) ? wert : QStringLiteral("1"));
        // Shows the name of the order at once. As a preset it leaves the radios alone, which have
        // stored values of their own.
        sortierungPruefen(e, TSortAnlass::Vorgabe);
        return true;
    }
    return false;
}

void TfmBuchhaltungAuswertung::gruppenLaden(const QList<int>& gruppen)
{
    if (!gruppen.isEmpty())
        sammler(gruppen)->Load(gruppen);
}

void TfmBuchhaltungAuswertung::gruppenSpeichern(const QList<int>& gruppen)
{
    if (!gruppen.isEmpty())
        sammler(gruppen)->Save(gruppen);
}

void TfmBuchhaltungAuswertung::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    // Saving comes first, while the controls still exist and InternalMode and the loaded form tell
    // where the values belong.
    gruppenSpeichern(gespeicherteGruppen());
    SpeichereFormularEinstellungen();
    StorePosSize();
    if (fNurEinKonto) {
        if (einKontoFenster() == this)
            einKontoFenster() = nullptr;
    } else {
        // The entry is erased only if it points to this very window, so closing an older one
        // cannot remove a newer window of the same list.
        auto it = offeneFenster().find(InternalMode);
        if (it != offeneFenster().end() && it->second == this)
            offeneFenster().erase(it);
    }
    // Overrides whatever the base class chose: the window is destroyed and not just hidden, so
    // opening the list again builds a fresh one and loads the stored values anew.
    action = caFree;
}

// ---------------------------------------------------------------- print form

void TfmBuchhaltungAuswertung::formularNehmen(std::unique_ptr<TFormular> f, int32_t standardCode, const QString& standardVariante)
{
    fFormular = std::move(f);
    // Either a stored form is held or the code of a standard form, not both. The rest of the class
    // therefore gets the current code with "fFormular ? fCode : fStandardCode", and 0 there means
    // that no form is chosen.
    fStandardCode = fFormular ? 0 : standardCode;
    if (fFormular) {
        const TFormularHerkunft h = fFormular->LHerkunft_Nr();
        const QString praefix = h == fhGlobal ? QStringLiteral("glb. ") : h == fhSpezifisch ? QStringLiteral("spz. ") : QString();
        edFormular->setText(QString::number(fFormular->fCode));
        edFormularBez->setText(praefix + fFormular->LVariante().trimmed());
    } else if (standardCode > 0) {
        edFormular->setText(QString::number(standardCode));
        edFormularBez->setText(standardVariante);
    } else {
        edFormular->clear();
        edFormularBez->clear();
    }
    // The customers' sheet of items with a delivery block looks at the last week; the next form
    // takes the current fiscal year again.
    if (nbAll->currentWidget() == tsKontoblatt) {
        const int32_t id = fFormular ? int32_t(fFormular->fID) : 0;
        // lastfm remembers the form whose week has been set. Taking the same form again keeps
        // dates the user has changed since; a different form fills the years again and resets
        // lastfm to 0. On 20.03.2024 the week runs from 13.03.2024 to 20.03.2024.
        if (fFormular && id != lastfm && fFormular->LVariante().trimmed() == QLatin1String("Kontoblatt - Kunden mit OP (Liefersperre)")) {
            const QDate heute = QDate::currentDate();
            setzeDatum(edKBBis, heute);
            setzeDatum(edKBVon, heute.addDays(-7));
            lastfm = id;
        } else if (lastfm != 0 && id != lastfm) {
            jahreFuellen(edKBBJ);
            lastfm = 0;
        }
    }
    // Another form: the old one's option values are kept, the new one's come.
    if (fFormularEinstellungenGeladen
        && ((fFormular ? int32_t(fFormular->fID) : 0) != fGeladenesFormularID || fStandardCode != fGeladenerStandardCode)) {
        // Saved before anything is loaded, as the controls still show the old form's values at
        // this point. Without a new form there is nothing to load.
        SpeichereFormularEinstellungen();
        if (fFormular || fStandardCode > 0)
            LadeFormularEinstellungen();
    }
    menueFormularAnpassen();
    opOptionenAnpassen();
}

void TfmBuchhaltungAuswertung::InitFormularVorschlag(int32_t code)
{
    const int16_t liste = formularSuchListe();
    std::unique_ptr<TFormular> f;
    // The search goes from special to general: the client's form with this code, the client's form
    // for the list, the standard form with this code, the standard form of the list, none. A
    // client form for the list is thus preferred to a standard form with the typed code. Code 0
    // skips the two searches by code.
    if (code != 0)
        f = ListenDruck::SucheFormular(liste, 0, code);
    if (!f)
        f = ListenDruck::SucheFormularFuerListe(liste, 0);
    if (f)
        return formularNehmen(std::move(f), 0, QString());
    // Without a form of the client the program's own standard form of the list prints.
    const int16_t standardListe = Formularliste(InternalMode);
    const TStandardForm* std = code != 0 ? FindStandardForm(standardListe, code) : nullptr;
    if (!std)
        std = FindStandardForm(standardListe);
    // Taking "no form" is a valid outcome: it empties the form edits, and PruefeFormular stops the
    // print later.
    if (!std)
        return formularNehmen(nullptr, 0, QString());
    formularNehmen(nullptr, std->code, ReadFormFile(std->file).variante);
}

void TfmBuchhaltungAuswertung::edFormularExit()
{
    const QString t = text(edFormular);
    const bool getippt = fFormularGetippt;
    // Cleared before the message appears, because the dialog takes the focus away and may make the
    // edit report once more that it was left; the message would then come twice.
    fFormularGetippt = false;
    // The cash report has a list of its own now.
    if (InternalMode == 17 && getippt && t == QLatin1String("5"))
        UiServices().MessageDlg(QStringLiteral("Der Kassabericht kann jetzt direkt über den Menüpunkt "
                                               "\"Auswertungen->Sachkonten->Kassabericht...\" gedruckt werden!"),
                                mtInformation, mbOKOnly, 0);
    if (t.isEmpty())
        return formularNehmen(nullptr, 0, QString());
    const int32_t code = t.toInt();
    const int32_t jetzt = fFormular ? int32_t(fFormular->fCode) : fStandardCode;
    // The edit is left many times without a change, and looking up the same code again could
    // replace a form picked in the browse by another one with that code. Text that is no number
    // gives 0 and asks for the list's proposal.
    if (code != jetzt || code == 0)
        InitFormularVorschlag(code);
}

namespace {

// The structure prints keep in each form which value columns it shows; the form browse of their
// lists edits that selection for the form selected in it.
void DatenauswahlAnbieten(TfmFormularB& b)
{
    auto* a = new QAction(QStringLiteral("&Giederungen Datenauswahl..."), &b);
    a->setObjectName(QStringLiteral("miGUVBILANZDatenauswahl"));
    a->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    b.addAction(a);
    // Goes in front of the first entry of the command menu. For an empty menu value(0) is null,
    // and insertAction then appends.
    b.pmCommand->insertAction(b.pmCommand->actions().value(0), a);
    QObject::connect(a, &QAction::triggered, &b, [&b] {
        TApplication::Instance().Guard(&b, [&b] {
            const std::unique_ptr<TRecord> rec = b.CreateSelectedRec();
            // The cast accepts null, so no selection leads to a null form and nothing opens. The
            // form is read again by its id, since the browse's own record is a TBaseFormular and
            // the editor wants the TFormular.
            auto* gewaehlt = dynamic_cast<TBaseFormular*>(rec.get());
            if (std::unique_ptr<TFormular> form = gewaehlt ? TfmFormularB::Lies(gewaehlt->fID) : nullptr)
                GuvBilanzDatenauswahlBearbeiten(*form, InternerAdmin);
        });
    });
}

} // namespace

std::unique_ptr<TBaseFormular> TfmBuchhaltungAuswertung::MakeFormularKey(int16_t listenId, const QString& eingabe, const TBaseFormular* gewaehlt)
{
    // Only the fields of the index-1 key matter.
    const auto schluessel = [](TFormularKategorie kategorie, int32_t sprache, int32_t liste, int32_t code, TFormularHerkunft herkunft) {
        // The record is a search key and is not written anywhere here. Init gives the remaining
        // fields defined values.
        auto f = std::make_unique<TBaseFormular>();
        f->Init();
        f->SKategorie_Nr(kategorie);
        f->fSprache_ID = sprache;
        f->fListen_ID = liste;
        f->fCode = code;
        f->SHerkunft_Nr(herkunft);
        return f;
    };
    const int32_t code = eingabe.trimmed().toInt();
    // The form already held wins if its code is the typed one: several forms may share a code, and
    // its language, list and origin lead to exactly this one.
    if (gewaehlt && int32_t(gewaehlt->fCode) == code)
        return schluessel(gewaehlt->LKategorie_Nr(), gewaehlt->fSprache_ID, gewaehlt->fListen_ID, code, gewaehlt->LHerkunft_Nr());
    // The search may come back with a form of another code, which would put the browse in the
    // wrong place, so the code is compared before it is used.
    if (std::unique_ptr<TFormular> gefunden = ListenDruck::SucheFormular(listenId, 0, code); gefunden && int32_t(gefunden->fCode) == code)
        return schluessel(gefunden->LKategorie_Nr(), gefunden->fSprache_ID, gefunden->fListen_ID, code, gefunden->LHerkunft_Nr());
    // No such form: the browse opens where a form of the typed code would stand.
    TFormularKategorie kategorie {};
    ListenKategorie(listenId, kategorie);
    return schluessel(kategorie, 0, listenId, code, fhStandard);
}

void TfmBuchhaltungAuswertung::edFormularSelect()
{
    fFormularGetippt = false;
    const int16_t liste = formularSuchListe();
    // Only lists with structure values get the extra menu entry for choosing the columns; the
    // others hand over an empty function.
    const bool gliederung = liste == 21 || liste == 22 || (liste >= 30 && liste <= 33) || liste == 52 || liste == 64;
    // The browse opens on the form the edit names, also when it was typed and not yet taken.
    const std::unique_ptr<TBaseFormular> position = text(edFormular).isEmpty() ? nullptr : MakeFormularKey(liste, text(edFormular), fFormular.get());
    std::unique_ptr<TFormular> f = TfmFormularB::Waehlen(liste, position ? position.get() : fFormular.get(),
                                                         QRect(edFormular->mapToGlobal(QPoint(0, 0)), edFormular->size()), false,
                                                         gliederung ? DatenauswahlAnbieten : std::function<void(TfmFormularB&)> {});
    // A browse left without a choice returns null and the current form stays.
    if (f)
        formularNehmen(std::move(f), 0, QString());
}

uint16_t TfmBuchhaltungAuswertung::druckListe() const
{
    // The form may belong to another list than the window, as the search uses formularSuchListe,
    // so its own list id goes first. A standard form has no record to ask and takes the list from
    // Formularliste.
    return uint16_t(fFormular ? int16_t(fFormular->fListen_ID) : Formularliste(InternalMode));
}

void TfmBuchhaltungAuswertung::PruefeFormular()
{
    if (!fFormular && fStandardCode == 0)
        throw EValidationViolation(QStringLiteral("Formular darf nicht leer sein!"));
}

// ---------------------------------------------------------------- shared controls

void TfmBuchhaltungAuswertung::jahreFuellen(QComboBox* jahr)
{
    // Clearing, adding and selecting would each report a new index and rewrite the dates. The
    // signal is held back for the whole method and the dates are set once at its end.
    const QSignalBlocker still(jahr);
    jahr->clear();
    std::vector<std::tuple<TDateTime, TDateTime, int32_t>> jahre;
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.emplace_back(bj.LVon_Datum(), bj.LBis_Datum(), int32_t(bj.fID));
    // Sorted by the first day so that the last entry is the newest year, which the selection below
    // falls back on.
    std::sort(jahre.begin(), jahre.end(), [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    int aktuell = -1;
    for (const auto& [von, bis, id] : jahre) {
        if (AktBuchungsJahr && int32_t(AktBuchungsJahr->fID) == id)
            aktuell = jahr->count();
        // zeigeBuchungsjahr and slOptionen read the dates back out of this text, so date format
        // and the " - " between them must stay the same in all three places. The id goes along as
        // item data, which the print handlers use.
        jahr->addItem(Qd(von).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + Qd(bis).toString(QStringLiteral("dd.MM.yyyy")), id);
    }
    // Without a current year the newest one is selected. For a client without any year count() - 1
    // is -1, which leaves the box without a selection.
    jahr->setCurrentIndex(aktuell >= 0 ? aktuell : jahr->count() - 1);
    // Each box needs its branch here: the last else writes into the journal's dates, so a new year
    // box without a branch would change those. The four boxes that return early have no date pair
    // on this path.
    if (jahr == edSLBuchungsjahr)
        zeigeBuchungsjahr(edSLBuchungsjahr, edSLVon, edSLBis);
    else if (jahr == edKBBJ)
        zeigeBuchungsjahr(edKBBJ, edKBVon, edKBBis);
    else if (jahr == edGUVBj)
        zeigeBuchungsjahr(edGUVBj, edKoartGlVon, edKoartGlBis);
    else if (jahr == edKonzUmBuchungsjahr)
        zeigeBuchungsjahr(edKonzUmBuchungsjahr, edKonzUmDatumVon, edKonzUmDatumBis);
    else if (jahr == edMixBuchungsjahr)
        zeigeBuchungsjahr(edMixBuchungsjahr, edMixVonDatum, edMixBisDatum);
    else if (jahr == edLBBuchungsjahr)
        zeigeBuchungsjahr(edLBBuchungsjahr, edLBVonDatum, edLBBisDatum);
    else if (jahr == edBuchungszaehlerBuchungsjahr || jahr == edAfaBuchungsjahr || jahr == edTeilwertBuchungsjahr || jahr == edRatenBJ)
        return; // no dates of their own
    else
        zeigeBuchungsjahr(edErfBJ, edVJVon, edVJBis);
}

void TfmBuchhaltungAuswertung::zeigeBuchungsjahr(QComboBox* jahr, TDateEdit* von, TDateEdit* bis)
{
    // An empty box does not split into two parts, and the dates then stay as they are.
    const QStringList teile = jahr->currentText().split(QStringLiteral(" - "));
    if (teile.size() != 2)
        return;
    setzeDatum(von, QDate::fromString(teile[0], QStringLiteral("dd.MM.yyyy")));
    setzeDatum(bis, QDate::fromString(teile[1], QStringLiteral("dd.MM.yyyy")));
}

void TfmBuchhaltungAuswertung::sortierungPruefen(QLineEdit* ed, TSortAnlass anlass)
{
    struct TSortEdit {
        QLineEdit* ed;
        QLabel* name;
        QRadioButton *nachNummer, *nachMatchcode;
        // The list's own orders, by their letter.
        std::map<QString, QString> sonder;
    };
    // One row per sort edit with its label, its radios and its letters. The payment edit has no
    // radios, and its letters M, D and V exist for the analysis lists 70 and 74 alone.
    const bool analyse = InternalMode == 70 || InternalMode == 74;
    const TSortEdit edits[] = {
        {edSaldoIndex, lbSaldoIndexName, rbSLnachKtonr, rbSLnachMatchcode,
         {{QStringLiteral("W"), QStringLiteral("Wert")}, {QStringLiteral("S"), QStringLiteral("Spezial")}}},
        {edKBIndex, lbKBIndexName, rbKBnachKtonr, rbKBnachMatchcode, {}},
        {edOPIndex, lbOPIndexName, rbOPnachKtonr, rbOPnachMatchcode, {}},
        // The due-date lists have no orders of their own.
        {edZAIndex, lbZAIndexName, nullptr, nullptr,
         analyse ? std::map<QString, QString> {{QStringLiteral("M"), QStringLiteral("Maximum Zahltage")},
                                               {QStringLiteral("D"), QStringLiteral("Durchschnitt Zahltage")},
                                               {QStringLiteral("V"), QStringLiteral("Verlust (gesamt)")}}
                 : std::map<QString, QString> {}},
    };
    const auto e = std::find_if(std::begin(edits), std::end(edits), [ed](const TSortEdit& x) { return x.ed == ed; });
    if (e == std::end(edits) || !e->ed)
        return;
    const QString getippt = text(ed).toUpper();
    // An empty edit sorts by the first index, as the print takes it.
    const QString t = getippt.isEmpty() ? QStringLiteral("1") : getippt;
    // Letters are looked up before numbers. In the balance list "w" becomes "W" and is named
    // "Wert"; in the account sheet the same letter has no entry, fails as a number and ends in the
    // branch for unknown orders.
    if (const auto s = e->sonder.find(t); s != e->sonder.end()) {
        ed->setText(t);
        e->name->setText(s->second);
        return;
    }
    bool zahl = false;
    const int n = t.toInt(&zahl);
    const std::unique_ptr<TRecord> konten = sortierKonten();
    TIndex* i = zahl && n >= 0 && konten->GetTable() ? konten->GetTable()->GetIndexByNo(n) : nullptr;
    // The index must exist and be unique. Anything else is cleared, unless the user typed it.
    if (!i || !i->GetUnique()) {
        // A typed order that names no unique index is chosen again from the browse.
        if (anlass == TSortAnlass::Getippt && !antirekursPropColl && sortIndexAusListe(ed)) {
            // Calls itself with the occasion "Gewaehlt", so a choice that fails the check is
            // cleared and does not open the browse a second time.
            sortierungPruefen(ed, TSortAnlass::Gewaehlt);
            return;
        }
        ed->clear();
        e->name->clear();
        return;
    }
    // Writes the number back in plain form, so "01" becomes "1", and an empty edit shows the 1 it
    // is sorted by.
    ed->setText(QString::number(n));
    e->name->setText(i->GetFriendlyName());
    // A manual change of the index chooses the matching account display.
    if (anlass == TSortAnlass::Vorgabe || antirekursPropColl || getippt.isEmpty() || !e->nachNummer)
        return;
    // Index 1 goes with the account number and 2 with the matchcode; higher ones leave the radios
    // alone. Moving a radio runs its toggled handler, which also turns the accounts of the range
    // into numbers or matchcodes.
    if (n == 1)
        e->nachNummer->setChecked(true);
    else if (n == 2)
        e->nachMatchcode->setChecked(true);
}

void TfmBuchhaltungAuswertung::slOptionen(QCheckBox* geklickt)
{
    // One of the two kinds of account has to stay chosen, otherwise the list would select none.
    // Unticking the last one ticks the other.
    if (geklickt == cbSLBestandsKto && !cbSLBestandsKto->isChecked() && !cbSLAufwandsKto->isChecked())
        cbSLAufwandsKto->setChecked(true);
    if (geklickt == cbSLAufwandsKto && !cbSLAufwandsKto->isChecked() && !cbSLBestandsKto->isChecked())
        cbSLBestandsKto->setChecked(true);
    if (geklickt == cbMitNull) {
        if (cbMitNull->isChecked())
            cbOhneNullsaldo->setChecked(false);
        slFormularflagsAnwenden();
    }
    // A turnover list has no adjustment values, and the other way round.
    if (geklickt == cbSaldenBilanz && cbSaldenBilanz->isChecked())
        cbUmsatzliste->setChecked(false);
    // Budgets are kept per month: the period becomes whole months.
    if (geklickt == cbSLBudget) {
        // Both edits are switched to full dates before days are set in them. A period of
        // 15.03.2024 to 10.04.2024 becomes 01.03.2024 to 30.04.2024, and an empty date stays
        // empty.
        for (TDateEdit* e : {edSLVon, edSLBis})
            e->SetMonthYear(false);
        const QDate von = datum(edSLVon), bis = datum(edSLBis);
        if (von.isValid())
            setzeDatum(edSLVon, QDate(von.year(), von.month(), 1));
        if (bis.isValid())
            setzeDatum(edSLBis, QDate(bis.year(), bis.month(), bis.daysInMonth()));
    }
    if (geklickt == cbSLVorjahr)
        slFormularflagsAnwenden();
    if (geklickt == cbUmsatzliste) {
        if (cbUmsatzliste->isChecked())
            cbSaldenBilanz->setChecked(false);
        // While the from-date is locked the user could not correct it, so it is set to the first
        // day of the chosen year, taken from the text of the year box.
        if (!edSLVon->isEnabled())
            setzeDatum(edSLVon, QDate::fromString(edSLBuchungsjahr->currentText().section(QStringLiteral(" - "), 0, 0), QStringLiteral("dd.MM.yyyy")));
    }
}

// A hidden box counts as unticked, so a tick cannot turn a G/L list, which does not offer the
// choice, into a turnover list.
bool TfmBuchhaltungAuswertung::umsatzliste() const { return cbUmsatzliste->isVisibleTo(this) && cbUmsatzliste->isChecked(); }

TfmUmsatzlisteFilter* TfmBuchhaltungAuswertung::UmsatzlisteFilter()
{
    // Created at the first use and owned by this window. Later calls return the same object.
    if (!FfmUmsatzlisteFilter)
        FfmUmsatzlisteFilter = new TfmUmsatzlisteFilter(this);
    // Loaded for the window's list before each use.
    FfmUmsatzlisteFilter->ListenID = InternalMode;
    FfmUmsatzlisteFilter->SetCaption(InternalMode == 44 ? QStringLiteral("Für Kundenumsatzliste") : QStringLiteral("Für Lieferantenumsatzliste"));
    FfmUmsatzlisteFilter->DoLoad();
    return FfmUmsatzlisteFilter;
}

// ---------------------------------------------------------------- printing

void TfmBuchhaltungAuswertung::Drucken()
{
    QWidget* seite = nbAll->currentWidget();
    // F12 presses the page's own button, so both ways run the same handler. A new page needs a
    // line here, or F12 would press the button of the placeholder page.
    QPushButton* weiter = seite == tsSaldenListe         ? nbSLDruck
                          : seite == tsKontoblatt        ? nbKontoblattdruck
                          : seite == tsErfassungsjournal ? nbJournalDruck
                          : seite == tsOPNachKonto       ? nbOPDruck
                          : seite == tsGUV               ? nbGUVDruck
                          : seite == tsBuchungszaehler   ? nbBuchungszaehlerDrucken
                          : seite == tsUVA               ? nbUVADruck
                          : seite == tsAfa               ? nbAfaDruck
                          : seite == tsAfaTeilwert       ? nbTeilwertDruck
                          : seite == tsGetraenkesteuer   ? nbGetraenkesteuerDruck
                          : seite == tsMoss              ? nbMossDruck
                          : seite == tsDienstgebernummern ? nbDGNDruck
                          : seite == tsZahlungsbilanz    ? nbDruckenLeistungsbilanz
                          : seite == tsKoreJournal       ? nbKoreJournalDruck
                          : seite == tsKonzernkontoUmsatz ? nbKonzUmDruck
                          : seite == tsRaten             ? nbDruckenRaten
                          : seite == tsKoreFibuMixedSaldo ? nbMixDruck
                          : seite == tsKoreKontoblatt    ? nbKoreKontoblattDruck
                          : seite == tsKoreKreuz         ? nbKoreKreuzDruck
                          : seite == tsZahlungsanalyse   ? nbZahlungsanalyseDruck
                                                         : nbNichtVerfuegbar;
    // A locked button makes F12 do nothing as well.
    if (weiter->isEnabled())
        weiter->click();
}

void TfmBuchhaltungAuswertung::nbSLDruckClick()
{
    // With F12 the focus is still in an edit. Moving it to the button makes that edit report that
    // it was left, so a typed form number or sort index is taken over before the values below are
    // read. The other print handlers begin the same way.
    nbSLDruck->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TBuchungsjahr& bj = rahmen.SetzeBuchungsjahr(edSLBuchungsjahr->currentData().toInt());
    TfmUmsatzlisteFilter* umsatzOptionen = UmsatzlisteFilter();
    QDate von = datum(edSLVon), bis = datum(edSLBis);
    // A turnover list may run over several fiscal years.
    const bool umsatz = umsatzliste();
    // An ordinary balance list needs both dates inside the chosen year, while a turnover list
    // needs just two valid ones. The order of the dates is not judged here: a reversed pair is
    // turned round further down.
    if (!von.isValid() || !bis.isValid()
        || (!umsatz
            && (Tdt(von) < bj.LVon_Datum() || Tdt(bis) > bj.LBis_Datum() || Tdt(von) > bj.LBis_Datum() || Tdt(bis) < bj.LVon_Datum())))
        throw EValidationViolation(QStringLiteral("Datum nicht innerhalb des Buchungsjahres"));

    ListenDruck::TStapelDruckMgr mgr;
    TSaldenlisteBerechnung b;
    // The print form reaches the computation through this global. The earlier pointer is kept and
    // put back by the guard, so a print started from within another one leaves the outer one
    // intact, and no pointer to the local b remains.
    TSaldenlisteBerechnung* vorher = glbSaldenlisteBerechnung();
    glbSaldenlisteBerechnung() = &b;
    const auto aufraeumen = qScopeGuard([vorher] { glbSaldenlisteBerechnung() = vorher; });
    const uint16_t liste = druckListe();
    // Comes before the computation, so leaving the print dialog costs no calculation. The guard
    // above has been set up already and restores the pointer on this early return too.
    if (!mgr.Vorbereiten(fFormular.get(), liste, nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;

    TSaldoListeStatic& o = b.StaticData();
    o.Sortierung = text(edSaldoIndex).isEmpty() ? QStringLiteral("1") : text(edSaldoIndex);
    o.Buchungsjahr_ID = int32_t(bj.fID);
    if (bis < von)
        std::swap(von, bis);
    o.VonDatum = von;
    o.BisDatum = bis;
    o.VonKtonr = text(edSLKontoVon);
    o.BisKtonr = text(edSLKontoBis);
    // Turned round only when both ends are given, since an empty end means open. The ends are
    // compared as text, without regard to case.
    if (!o.VonKtonr.isEmpty() && !o.BisKtonr.isEmpty() && QString::compare(o.BisKtonr, o.VonKtonr, Qt::CaseInsensitive) < 0)
        std::swap(o.VonKtonr, o.BisKtonr);
    o.KontoNachMatchcode = rbSLnachMatchcode->isChecked();
    o.MitNullUmsaetzen = cbMitNull->isChecked();
    o.KeineNullSalden = cbOhneNullsaldo->isChecked();
    o.UmNachbuchungen = cbSaldenBilanz->isChecked();
    o.BudgetDrucken = cbSLBudget->isVisibleTo(this) && cbSLBudget->isChecked();
    o.VorjahrDrucken = cbSLVorjahr->isChecked();
    o.Umsatzliste = umsatz;
    o.Umsatzliste_Skonto = umsatzOptionen->Skonto();
    o.Umsatzliste_Ueberzahlung = umsatzOptionen->Ueberzahlung();
    o.Umsatzliste_Filter = umsatzOptionen->Konten();
    o.NurPersKonto = cbPersSammel->isVisibleTo(this) && cbPersSammel->isChecked();
    o.Sachkonten = InternalMode == 43 || InternalMode == 253;
    o.Kundenkonten = InternalMode == 44;
    o.Lieferantenkonten = InternalMode == 45;
    // Customers and vendors have no balance-sheet or income accounts to choose from.
    o.Bestandskonten = !o.Sachkonten || cbSLBestandsKto->isChecked();
    o.Aufwandskonten = !o.Sachkonten || cbSLAufwandsKto->isChecked();
    o.IE_Waehrung = rbEuro->isChecked() ? QStringLiteral("E") : QStringLiteral("I");
    // The options hold a bare pointer to the filter. This shared pointer is declared outside the
    // if so that the filter lives until the print is over.
    std::shared_ptr<TValueFilter> filter;
    if (FilterVerwenden(cbUseSLFilter)) {
        filter = ErsterFilter(FilterBenutzer(), InternalMode);
        o.KontoFilter = filter.get();
    }
    // All options must be in place before this call; the form then prints the finished result.
    b.BerechneSaldenListe();
    mgr.Ausfuehren(nullptr, nullptr, 1);
}

void TfmBuchhaltungAuswertung::nbKontoblattdruckClick()
{
    nbKontoblattdruck->setFocus();
    kontoblattDrucken();
}

void TfmBuchhaltungAuswertung::kassaBerichtVorgaben(bool mitMindestbetrag)
{
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Emptied before anything is read, so an area from an earlier call does not survive when the
    // file is missing or holds no amount.
    edKontoblattBereich->clear();
    if (ProgOrdnerINST.isEmpty())
        return;
    const TIniFile ini(ProgOrdnerINST + QStringLiteral("KassaB.ini"));
    const QString abschnitt = benutzer ? benutzer->LAnmeldename() : QString();
    const QString standard = QStringLiteral("Default");
    // -99999 stands for a value the file does not hold.
    constexpr double fehlt = -99999;
    // The section named after the user's login goes before "Default". The comparison of the
    // doubles is exact because a missing entry hands back the very same constant, and a stored 0
    // still counts as an entry.
    const double eigener = abschnitt.isEmpty() ? fehlt : ini.ReadFloat(abschnitt, QStringLiteral("Mahnbetrag"), fehlt);
    const double vorgabe = ini.ReadFloat(standard, QStringLiteral("Mahnbetrag"), fehlt);
    // Without an amount in either section the file is treated as holding nothing, and its area is
    // not used either.
    if (eigener == fehlt && vorgabe == fehlt)
        return;
    QString bereich = abschnitt.isEmpty() ? QString() : ini.ReadString(abschnitt, QStringLiteral("Bereich"), QString()).trimmed();
    // Amount and area fall back separately: a user section with an amount of 50 and no area takes
    // the 50 from there and the area from "Default".
    if (bereich.isEmpty())
        bereich = ini.ReadString(standard, QStringLiteral("Bereich"), QString()).trimmed();
    edKontoblattBereich->setText(bereich);
    // The print calls this with false: it wants the area alone, and the minimum the user has typed
    // must not be overwritten.
    if (mitMindestbetrag)
        edKontoblattMindestbetrag->SetAsCurrency(Currency::FromDouble(eigener != fehlt ? eigener : vorgabe));
}

void TfmBuchhaltungAuswertung::kontoblattDrucken()
{
    std::optional<TKontoart> einzelArt;
    if (fNurEinKonto || InternalMode == 87) {
        // An empty or unknown number gives no kind, and list 87 accepts nothing but a G/L account.
        // Both end with a message and no exception, before any global is touched.
        einzelArt = kontoMitNummer(text(edKBKontoVon));
        if (!einzelArt || (InternalMode == 87 && *einzelArt != kaSachkonto)) {
            UiServices().MessageDlg(QStringLiteral("Bitte ein Konto auswählen!"), mtInformation, mbOKOnly, 0);
            return;
        }
        edKBKontoBis->setText(text(edKBKontoVon));
    }
    // The single-account sheet prints the list of the account's kind with that list's form.
    if (fNurEinKonto) {
        // The window takes on the list of the account found and keeps it after the print. The
        // proposal right after fetches that list's form and must come before PruefeFormular,
        // because this window hides its form edit and may have none yet.
        InternalMode = *einzelArt == kaKundenkonto ? int16_t(46) : *einzelArt == kaLieferantenkonto ? int16_t(47) : int16_t(17);
        InitFormularVorschlag(0);
    }
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TBuchungsjahr& bj = rahmen.SetzeBuchungsjahr(edKBBJ->currentData().toInt());

    auto [von, bis] = zeitraum(edKBVon, edKBBis, bj);
    auto imJahr = [&](const QDate& d) { return Tdt(d) >= bj.LVon_Datum() && Tdt(d) <= bj.LBis_Datum(); };
    if (cbKontoVieleJahre->isChecked()) {
        // Across years the two ends may lie in different years, but each has to fall into one that
        // exists.
        if (!TBuchungsjahr::CreateByDate(Tdt(von)) || !TBuchungsjahr::CreateByDate(Tdt(bis)))
            throw EValidationViolation(QStringLiteral("Von- und Bis-Datum müssen in einem gültigen Buchungsjahr liegen!"));
    } else if (!imJahr(von) || !imJahr(bis)) {
        if (InternalMode == 87)
            throw EValidationViolation(QStringLiteral("Von- und Bis-Datum müssen im aktuellen Buchungsjahr liegen!"));
        const int antwort = UiServices().MessageDlg(
            QStringLiteral("Datum liegt nicht innerhalb des Buchungsjahres,\r\nsoll die Auswertung Buchungsjahrübergreifend erstellt werden?"),
            mtConfirmation, mbYesNo, 0);
        if (antwort != mrYes)
            return;
        // Agreeing ticks the box, from which the option for the computation is read further down,
        // so the answer also holds for later prints from this window.
        cbKontoVieleJahre->setChecked(true);
    }

    // The sheets show every account as it stands now, not as a formula read it before.
    KontoClearCache = true;
    // On the heap because the letters take the computation over and outlive this method. The
    // reference b stays valid through that move, as the object itself does not change its place.
    auto berechnung = std::make_unique<TKontoBlattBerechnung>();
    TKontoBlattBerechnung& b = *berechnung;
    TKontoBlattBerechnung* vorher = glbKontoBlattBerechnung();
    glbKontoBlattBerechnung() = &b;
    const auto aufraeumen = qScopeGuard([vorher] { glbKontoBlattBerechnung() = vorher; });
    TStaticKontoData& o = b.StaticData;
    o.vonDatum = von;
    o.bisDatum = bis;
    const TKontoart art = einzelArt ? *einzelArt : kontoartVon(InternalMode);
    o.KontoArt = art == kaKundenkonto ? QStringLiteral("K") : art == kaLieferantenkonto ? QStringLiteral("L") : QStringLiteral("S");
    o.VonKtoNr = text(edKBKontoVon);
    o.BisKtoNr = text(edKBKontoBis);
    if (!o.VonKtoNr.isEmpty() && !o.BisKtoNr.isEmpty() && QString::compare(o.VonKtoNr, o.BisKtoNr, Qt::CaseInsensitive) > 0)
        std::swap(o.VonKtoNr, o.BisKtoNr);
    o.KontoNachMatchcode = rbKBnachMatchcode->isVisibleTo(this) && rbKBnachMatchcode->isChecked();
    // The sheets follow the typed index of the account table; one account needs none. Number and
    // matchcode (1 and 2) are the range's own, which the radio buttons choose.
    if (const int index = text(edKBIndex).toInt(); edKBIndex->isEnabled() && index > 2)
        o.IndexNo = index;
    // The box asks for sums and the option for single movements, hence the negation.
    o.Einzelbewegungen = !cbTagMonatsSummen->isChecked();
    o.NurKontenMitBewegungen = cbNurMitBuchung->isChecked();
    o.mitGegenkontenDrucken = cbGegenkonten->isChecked();
    o.mitGegenkontenZeilenDrucken = cbGegenkontenAlsZeile->isChecked();
    o.immerGegenkontenTextDrucken = cbImmerMitGegenKontobezeichnung->isChecked();
    o.VerwendungszweckDrucken = cbVerwendungszweck->isChecked();
    o.Buchungsjahruebergreifend = cbKontoVieleJahre->isChecked();
    o.SeitenwechselProKonto = cbKBNewPage->isChecked();
    o.mit_FW = cbKBMitFW->isChecked();
    o.BilanzierungsAusdruck = cbUmNachbuchung->isVisibleTo(this) && cbUmNachbuchung->isChecked();
    // A form made for the foreign currencies alone.
    const QString formName = fFormular ? fFormular->LVariante().trimmed() : QString();
    // The delivery-block sheet lists the settlements.
    o.NurZahlungen = (cbNurZahlungen->isVisibleTo(this) && cbNurZahlungen->isChecked())
                     || formName == QLatin1String("Kontoblatt - Kunden mit OP (Liefersperre)");
    if (edKontoblattMindestbetrag->isVisibleTo(this))
        o.Mindestbetrag = edKontoblattMindestbetrag->GetAsCurrency();
    // The area belongs to the letters alone.
    if (InternalMode == kKontoblattBriefe) {
        // Reads the area afresh for each print, as the file may have changed since the window was
        // opened.
        kassaBerichtVorgaben(false);
        o.BereichCodeFilter = edKontoblattBereich->text().trimmed();
    }
    o.nur_FW = formName.contains(QLatin1String("nur FW"), Qt::CaseInsensitive) || formName.contains(QStringLiteral("nur Fremdwährung"), Qt::CaseInsensitive);
    // The archive's documents of the lines print with the sheet only as the panel offers them; the
    // other options go to the form as the panel offers them.
    o.BelegArchivBelegeDrucken = archivOption(cbBelegArchivBelegeDrucken);
    o.BelegArchivBuchungskopfDrucken = archivOption(cbBelegArchivBuchungskopfDrucken);
    o.BelegArchivKontoblattNichtDrucken = archivOption(cbBelegArchivKontoblattNichtDrucken);
    o.BelegArchivPDFMitLinks = archivOption(cbBelegArchivPDFMitLinks);
    o.BelegArchivVertraulicheDrucken = archivOption(cbBelegArchivVertraulicheDrucken);
    o.inEuro = rbEuro->isChecked();
    const bool mitFilter = FilterVerwenden(cbKBUseFilter);
    if (mitFilter) {
        o.KontoFilter = Auswertung::KontoFilter(FilterBenutzer(), InternalMode);
        // The lambda holds the shared pointer by value, so the filter lives as long as the
        // computation does, also after that has been handed to the mass mailing. Without such a
        // filter the option stays unset.
        if (std::shared_ptr<TValueFilter> bewegungen = FilterMitEndung(FilterBenutzer(), InternalMode, QStringLiteral("Bew-Filter")))
            o.BewegungsFilter = [bewegungen](TBaseKontoBewegung& m) { return bewegungen->Filter(&m); };
    }

    // No account in the selection ends the print with the reason; the check ends at the first
    // account that gets a sheet.
    const TKontoBlattBerechnung::TKontenPruefung pruefung = b.PruefeKontoblattKonten();
    const bool einzeln = o.VonKtoNr == o.BisKtoNr && !o.VonKtoNr.isEmpty();
    const QString filterTeil = mitFilter ? QStringLiteral("unter Verwendung des Filtes ") : QString();
    const QString matchcodeTeil = o.KontoNachMatchcode ? QStringLiteral("mit Matchcode ") : QString();
    if (!pruefung.EinKonto) {
        // A customer 2000 that does not exist is reported as Kundenkonto "2000" existiert nicht!,
        // a range is named with both ends. An open upper end shows as "*".
        if (einzeln)
            throw EValidationViolation(kontoartWort(art) + u' ' + matchcodeTeil + zitiert(o.VonKtoNr) + u' ' + filterTeil
                                       + QStringLiteral("existiert nicht!"));
        throw EValidationViolation(QStringLiteral("Von ") + zitiert(o.VonKtoNr) + QStringLiteral(" bis ")
                                   + zitiert(o.BisKtoNr.isEmpty() ? QStringLiteral("*") : o.BisKtoNr) + u' ' + matchcodeTeil + filterTeil
                                   + QStringLiteral("existiert kein ") + kontoartWort(art) + u'!');
    }
    // The one account exists but gets no sheet (no movement, minimum not reached): said, not an
    // empty print.
    if (einzeln && pruefung.Erstes == 0)
        throw EValidationViolation(QStringLiteral("Für ") + kontoartWort(art) + u' ' + matchcodeTeil + zitiert(o.VonKtoNr) + u' '
                                   + filterTeil + QStringLiteral("existieren keine Bewegungen!"));

    // The customers' sheets by letter: the mass mailing takes the computation over, one letter
    // per account.
    if (InternalMode == kKontoblattBriefe) {
        // Ownership goes to the mailing here, so nothing after this point may touch the
        // computation; the method returns at once and the guard puts the global pointer back.
        KontoblattBriefe::Zeigen(window(), std::move(berechnung), fFormular.get(), kaKundenkonto);
        return;
    }
    // G/L accounts have no address. For the others the account of the first sheet decides,
    // provided it is the one named as the start of the range.
    const std::unique_ptr<TAdresse> empfaenger = art == kaSachkonto ? nullptr : kontoblattEmpfaenger(pruefung.Erstes, o.VonKtoNr);
    ListenDruck::TStapelDruckMgr mgr;
    const uint16_t liste = druckListe();
    if (glbBelegArchivAktiv)
        rahmen.Belegarchiv(cbBelegArchivWorkflow->isChecked(), archivOption(cbBelegArchivVertraulicheDrucken));
    // Documents and PDFs linked to them print through the device that writes the links, for this
    // print only.
    const auto schalter = qScopeGuard([vorher = ListenDruck::ExtraDevPDFVerwenden] { ListenDruck::ExtraDevPDFVerwenden = vorher; });
    // The guard before this line has already copied the earlier value in its capture, so the
    // switch can be changed now and comes back on each way out, also when the dialog is left.
    ListenDruck::ExtraDevPDFVerwenden = o.BelegArchivBelegeDrucken || archivOption(cbBelegArchivPDFMitLinks);
    if (!mgr.Vorbereiten(fFormular.get(), liste, empfaenger.get(), cbVorschau->isChecked(), dmDrucker, 1))
        return;
    // After a finished print the accounts are emptied for the next one and the focus goes back to
    // the start. A print that was not made keeps them, and so does list 87.
    if (mgr.Ausfuehren(nullptr, nullptr, 1) && InternalMode != 87) {
        edKBKontoVon->clear();
        edKBKontoBis->clear();
        edKBKontoVon->setFocus();
    }
}

void TfmBuchhaltungAuswertung::nbJournalDruckClick()
{
    nbJournalDruck->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TBuchungsjahr& bj = rahmen.SetzeBuchungsjahr(edErfBJ->currentData().toInt());
    const auto [von, bis] = zeitraum(edVJVon, edVJBis, bj);

    // The user's header, line and movement filters live as long as the journal's data.
    std::array<std::shared_ptr<TValueFilter>, 3> journalFilter;
    // One of the two records is created, depending on the list. They and the filters are declared
    // before the guard below, so the guard runs first and the globals are reset before the data
    // they point to is destroyed.
    std::unique_ptr<TErfJournalStaticData> protokoll;
    std::unique_ptr<TBuchungsjournalStatic> journal;
    TErfJournalStaticData* vorherProtokoll = AktErfJournalStaticData();
    TBuchungsjournalStatic* vorherJournal = AktBuchungsjournalStatic();
    // A cash-basis client's journals leave out the automatic evidence lines unless asked for.
    glbKeineEAInternenKB = kassabasis() && !cbMitEAIntern->isChecked();
    const auto aufraeumen = qScopeGuard([&] {
        AktErfJournalStaticData() = vorherProtokoll;
        AktBuchungsjournalStatic() = vorherJournal;
        glbKeineEAInternenKB = false;
    });
    if (InternalMode == kBuchungsjournal) {
        journal = std::make_unique<TBuchungsjournalStatic>();
        journal->Belegdatum_Von = von;
        journal->Belegdatum_Bis = bis;
        // The three sort buttons stand for index 3, 2 and 1: entry date, document type with
        // document date, and document date.
        journal->IndexNo = cbBuchjournal->isChecked() ? 3 : cbBelegartJournal->isChecked() ? 2 : 1;
        // Sorted by document type, the journal holds the chosen type alone.
        if (journal->IndexNo == 2) {
            // Looks the text up once more so that the id belongs to what the edit shows now. An
            // empty edit gives the id 0.
            belegartVerlassen();
            journal->Belegart_ID = fBelegartID;
        }
        // The other journal's pointer is set to null on purpose, so a form cannot pick up the data
        // of an earlier, different journal. The else branch does the same the other way round.
        AktErfJournalStaticData() = nullptr;
        AktBuchungsjournalStatic() = journal.get();
    } else {
        protokoll = std::make_unique<TErfJournalStaticData>();
        protokoll->VonDatum = von;
        protokoll->BisDatum = bis;
        QString kVon = text(edVJKontoVon), kBis = text(edVJKontoBis);
        if (!kVon.isEmpty() && !kBis.isEmpty() && QString::compare(kVon, kBis, Qt::CaseInsensitive) > 0)
            std::swap(kVon, kBis);
        if (!kVon.isEmpty())
            protokoll->VonKtoNr = kVon;
        if (!kBis.isEmpty())
            protokoll->BisKtoNr = kBis;
        if (cbErfassugnAktBenutzer->isChecked() && FibuInfo && FibuInfo->SBenutzer())
            protokoll->fuerBenutzer = int32_t(FibuInfo->SBenutzer()->fID);
        // The two protocols share this record: the processed one is limited by processing date,
        // the entry protocol by line numbers.
        protokoll->Verarbeitet = InternalMode == kVerarbeitungsprotokoll;
        if (protokoll->Verarbeitet) {
            QDate vv = datum(edVerarbeitetVon), vb = datum(edVerarbeitetBis);
            if (vv.isValid() && vb.isValid() && vb < vv)
                std::swap(vv, vb);
            protokoll->VerarbeitetVon = vv.isValid() ? vv.startOfDay() : QDateTime();
            // The to-date counts as a whole day: 31.03.2024 reaches to the last moment of that
            // day, not to its beginning. A missing date gives an invalid time at that end.
            protokoll->VerarbeitetBis = vb.isValid() ? vb.endOfDay() : QDateTime();
        } else {
            protokoll->ZeilennummerVon = text(edZeilennummerVon).toInt();
            const int bisNr = text(edZeilennummerBis).toInt();
            // An empty edit, or text that is no number, reads as 0 and opens the upper end with
            // the largest 32-bit value.
            protokoll->ZeilennummerBis = bisNr == 0 ? 0x7fffffff : bisNr;
        }
        if (FilterVerwenden(cbUseJFilter)) {
            // The array outside the block owns the filters; the record gets bare pointers to them.
            // Each of the three is looked up by its own suffix for headers, lines and account
            // movements.
            journalFilter = {FilterMitEndung(FilterBenutzer(), InternalMode, QStringLiteral("_JH")),
                             FilterMitEndung(FilterBenutzer(), InternalMode, QStringLiteral("_JZ")),
                             FilterMitEndung(FilterBenutzer(), InternalMode, QStringLiteral("_KB"))};
            protokoll->ValueFilterJH = journalFilter[0].get();
            protokoll->ValueFilterJZ = journalFilter[1].get();
            protokoll->ValueFilterKtoB = journalFilter[2].get();
        }
        AktBuchungsjournalStatic() = nullptr;
        AktErfJournalStaticData() = protokoll.get();
    }
    // The archive panel's options for the form; a PDF with links prints through the device that
    // writes them, for this print only.
    TJournalArchivOptionen& archiv = journal ? journal->Archiv : protokoll->Archiv;
    archiv.BelegArchivAktiv = glbBelegArchivAktiv || glbVOZeraMgr().Aktiv();
    archiv.BelegArchivVertraulicheDrucken = archivOption(cbBelegArchivVertraulicheDrucken);
    archiv.BelegArchivPDFMitLinks = archivOption(cbBelegArchivPDFMitLinks);
    if (glbBelegArchivAktiv)
        rahmen.Belegarchiv(cbBelegArchivWorkflow->isChecked(), archiv.BelegArchivVertraulicheDrucken);
    const auto schalter = qScopeGuard([vorher = ListenDruck::ExtraDevPDFVerwenden] { ListenDruck::ExtraDevPDFVerwenden = vorher; });
    ListenDruck::ExtraDevPDFVerwenden = archiv.BelegArchivPDFMitLinks;
    bool bildschirm = cbVorschau->isChecked();
    TDruckmedium medium = dmDrucker;
    const uint16_t liste = druckListe();
    ListenDruck::DruckeMitDialog(fFormular.get(), liste, nullptr, bildschirm, medium, 1);
}

void TfmBuchhaltungAuswertung::belegartSortierungGewaehlt()
{
    if (cbBelegartJournal->isChecked()) {
        edBelegart->setEnabled(true);
        // Coming back to this order restores the document type chosen earlier, unless the edit
        // already has one, and belegartVerlassen finds its id and name again.
        if (text(edBelegart).isEmpty() && !fBelegartGemerkt.isEmpty()) {
            edBelegart->setText(fBelegartGemerkt);
            belegartVerlassen();
        }
        return;
    }
    // The handler runs for both buttons of a change. A locked edit means the first run has done
    // the work; going on would replace the remembered type by the emptied text.
    if (!edBelegart->isEnabled())
        return;
    fBelegartGemerkt = text(edBelegart);
    edBelegart->clear();
    lbBelegartName->clear();
    fBelegartID = 0;
    edBelegart->setEnabled(false);
}

// A number names the document type by its code, any other text by its matchcode.
void TfmBuchhaltungAuswertung::belegartVerlassen()
{
    // Reset first, so every early end leaves no type chosen: empty text, nothing found or a name
    // that does not fit.
    fBelegartID = 0;
    lbBelegartName->clear();
    const QString t = text(edBelegart);
    if (t.isEmpty())
        return;
    bool zahl = false;
    const int code = t.toInt(&zahl);
    TBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    zahl ? b.SetKeyCode(code) : b.SetKeyMatchcode(t);
    b.GetPB()->Get(zahl ? 5 : 9);
    // A number is looked up exactly, whereas a text search may stop at the next type, so the name
    // must begin with what was typed: "Rech" accepts "Rechnung". The edit then shows the code, and
    // leaving it again goes the exact way.
    if (b.GetPB()->status() == 0 && (zahl || b.LBezeichnung().trimmed().startsWith(t, Qt::CaseInsensitive))) {
        fBelegartID = b.fID;
        edBelegart->setText(QString::number(b.fCode));
        lbBelegartName->setText(b.LBezeichnung().trimmed());
    } else {
        edBelegart->clear();
    }
}

void TfmBuchhaltungAuswertung::belegartWaehlen()
{
    std::unique_ptr<TfmBelegartB> b(TFormBaseBrowse::CreateAsSelect<TfmBelegartB>(nullptr, bsSelectCombo));
    if (b->ShowModalByKeySelect(QRect(edBelegart->mapToGlobal(QPoint(0, 0)), edBelegart->size())) != mrOk)
        return;
    const std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    if (auto* art = dynamic_cast<TBaseBelegart*>(rec.get())) {
        // The code goes through belegartVerlassen like a typed one, which sets id and name in one
        // place.
        edBelegart->setText(QString::number(art->fCode));
        belegartVerlassen();
    }
}

bool TfmBuchhaltungAuswertung::nbOPDruckClick()
{
    // The result says whether a print or mailing was started: false comes only from the print
    // dialog being left. nbVereinnahmtTestClick relies on that.
    nbOPDruck->setFocus();
    // The items' cached sums serve only the customers' and vendors' lists of form 2; every other
    // list computes its items from their movements. They are read again after the print.
    const auto opWerteCache = [this] {
        const int32_t code = fFormular ? int32_t(fFormular->fCode) : fStandardCode;
        // The switch is global, so it comes back through the guard this lambda returns. The caller
        // has to keep that guard in a variable: a discarded one would switch the cached values on
        // again before the print.
        DoUseOPCachedValue = code == 2 && (InternalMode == 50 || InternalMode == 51);
        return qScopeGuard([] { DoUseOPCachedValue = true; });
    };
    if (ZVListe::IstLaufListe(InternalMode)) {
        // The run lists print from zvListeDrucken and need none of the checks and options below,
        // so they leave here.
        const auto cache = opWerteCache();
        zvListeDrucken(FilterVerwenden(cbOPUseFilter) ? EigenerFilterMitEndung(FilterBenutzer(), InternalMode, QStringLiteral("-ZV-Filter"))
                                                      : nullptr);
        return true;
    }
    // The first key-date list over all accounts of a client whose items are not optimised sets
    // their paid flags once; later lists read them.
    if (cbAlleOP->isChecked() && MandantDivEinstellung2 && MandantDivEinstellung2->LOPHeaderSindNichtOptimiert()
        && text(edOPVonKto).isEmpty() && text(edOPBisKto).isEmpty()) {
        UiServices().MessageDlg(QStringLiteral("Es wird einmalig eine Optimierung des Datenstandes durchgeführt.\r\n"
                                               "Dies kann je nach Größe der Datenbank einige Zeit in Anspruch nehmen.\r\n"
                                               "Zukünftige OP-Auswertungen werden dadurch aber wesentlich beschleunigt!"),
                                mtInformation, mbOKOnly, 0);
        // The guard takes the flag back as soon as the block ends, also if the update throws, so
        // the list printed afterwards does not run under it.
        ThirdPassRunning = true;
        const auto aus = qScopeGuard([] { ThirdPassRunning = false; });
        FSTDWaitLog::ProzedurMitProtokollAusfuehren([] { TOPHeader::UpdateBezahltFlags(); },
                                                    QStringLiteral("Update der OP Bezahlt kennzeichen"));
    }
    const bool saldenbestaetigung = InternalMode == kSaldenbestaetigungKunden || InternalMode == kSaldenbestaetigungLieferanten;
    // SetMode ticks the box and proposes a date, but the user can undo both, and a confirmation
    // without a key date has no balance to state.
    if (saldenbestaetigung && (!cbAlleOP->isChecked() || !datum(edOPAm).isValid()))
        throw EValidationViolation(QStringLiteral("Es muss eine Stichtagsbezogene OP-Liste gedruckt werden!"));
    PruefeFormular();
    const auto cache = opWerteCache();
    TOPListeStaticData o;
    o.ListenId = InternalMode;
    o.fVonKtoNr = text(edOPVonKto);
    o.fBisKtoNr = text(edOPBisKto);
    if (!o.fVonKtoNr.isEmpty() && !o.fBisKtoNr.isEmpty() && QString::compare(o.fVonKtoNr, o.fBisKtoNr, Qt::CaseInsensitive) > 0)
        std::swap(o.fVonKtoNr, o.fBisKtoNr);
    o.fAlleOP = cbAlleOP->isChecked();
    // A date left in a locked edit does not count: without its box an invalid QDate is passed,
    // meaning no key date. The date for paid items follows the same rule.
    o.fOPAm = o.fAlleOP ? datum(edOPAm) : QDate();
    o.fAuchBezahlteOP = cbOPAuchBezahlte->isChecked();
    o.BezahlteOPAb = o.fAuchBezahlteOP ? datum(edBezahlteOPAb) : QDate();
    o.RechnungsdatumBis = datum(edOPDatumBis);
    o.fOPNachNummerSortiert = cbOPNachNummer->isChecked();
    o.VertreterFilter = fVertreter1ID;
    // An empty edit sorts by index 1, the same rule sortierungPruefen uses.
    o.IndexNo = text(edOPIndex).isEmpty() ? 1 : text(edOPIndex).toInt();
    o.KontoNachMatchcode = rbOPnachMatchcode->isChecked();
    o.inEuro = rbEuro->isChecked();
    // The box may still be ticked while opOptionenAnpassen has hidden it for the chosen form or
    // key date, so a hidden box is read as off.
    o.MitGegenverrechnung = cbOPMitGegenverrechnung->isChecked() && !cbOPMitGegenverrechnung->isHidden();
    o.MitMahnInfo = cbMahnInfo->isChecked() && !cbMahnInfo->isHidden();
    o.OPNachProjekten = cbOPMahnlisteNachProjekten->isChecked() && cbOPMahnlisteNachProjekten->isVisibleTo(this);
    o.AutomVerteterEMail = cbAutomVerteterEMail->isChecked() && cbAutomVerteterEMail->isVisibleTo(this);
    // Set only for the length of nbVereinnahmtTestClick; an ordinary print leaves the tax data
    // out.
    o.MitSteuerdaten = fVereinnahmtTest;
    o.NurMitAkontoUst = cbOPUstAkonto->isChecked();
    o.NurMitVereinnahmtUst = cbOPUstVereinnahmt->isChecked();
    o.NurOhneAkontoUst = cbOPUstOhneAkonto->isChecked();
    o.NurOhneVereinnahmtUst = cbOPOhneUstVereinnahmt->isChecked();
    o.EchteBewegungen = cbRealOne->isChecked();
    const bool mitFilter = FilterVerwenden(cbOPUseFilter);
    if (mitFilter && !saldenbestaetigung) {
        // The lists' combined filters take the user's filters over.
        o.ValueFilter = EigenerFilterMitEndung(FilterBenutzer(), InternalMode, QStringLiteral("konto-Filter"));
        o.ValueFilterOP = EigenerFilterMitEndung(FilterBenutzer(), InternalMode, QStringLiteral("-OP-Filter"));
    }
    // The balance confirmations go by letter: the mass mailing lists one per account of the range,
    // with balance and open items at "OP am:".
    if (saldenbestaetigung) {
        // Copies the options into a value of its own, since the mailing works by letter and not
        // through the list's global. This branch returns before AktOPListe is pointed at o.
        TSaldenbestaetigungAuswahl a;
        a.KontoArt = InternalMode == kSaldenbestaetigungKunden ? kaKundenkonto : kaLieferantenkonto;
        a.VonKtoNr = o.fVonKtoNr;
        a.BisKtoNr = o.fBisKtoNr;
        a.OPAm = o.fOPAm;
        a.IndexNo = o.IndexNo;
        a.KontoNachMatchcode = o.KontoNachMatchcode;
        a.AlleOP = o.fAlleOP;
        a.AuchBezahlteOP = o.fAuchBezahlteOP;
        a.OPNachNummerSortiert = o.fOPNachNummerSortiert;
        a.EigeneAdresseDrucken = cbSaldenbestaetigungEigenenAdresse->isChecked();
        a.VertreterFilter = fVertreter1ID;
        a.inEuro = rbEuro->isChecked();
        a.UstFilter = {o.NurMitAkontoUst, o.NurOhneAkontoUst, o.NurMitVereinnahmtUst, o.NurOhneVereinnahmtUst};
        a.EchteBewegungen = o.EchteBewegungen;
        if (mitFilter) {
            a.KontoFilter = Auswertung::KontoFilter(FilterBenutzer(), InternalMode);
            a.OPFilter = FilterMitEndung(FilterBenutzer(), InternalMode, QStringLiteral("-OP-Filter"));
        }
        a.OPNachProjekten = cbOPMahnlisteNachProjekten->isVisibleTo(this) && cbOPMahnlisteNachProjekten->isChecked();
        a.Mindestbetrag = edSaldenbestMindestbetrag->GetAsCurrency();
        a.NurMitOP = rbSaldenbestaetigungKundenNurMitOP->isChecked()            ? sbNurMitSaldo
                     : rbSaldenbestaetigungKundenNurMitOPOderSaldo->isChecked() ? sbSaldoOderBewegung
                                                                                : sbAlle;
        Saldenbestaetigung::Zeigen(window(), a, fFormular.get());
        return true;
    }
    // The archive panel's options as the page shows them, for the form and the print job.
    o.BelegArchivVertraulicheDrucken = archivOption(cbBelegArchivVertraulicheDrucken);
    o.BelegArchivPDFMitLinks = archivOption(cbBelegArchivPDFMitLinks);
    TOPListeStaticData* vorher = AktOPListe();
    // o is local, so the guard in the next line has to restore the earlier pointer before the
    // method ends.
    AktOPListe() = &o;
    const auto aufraeumen = qScopeGuard([vorher] { AktOPListe() = vorher; });

    ListenDruck::TStapelDruckMgr mgr;
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    if (glbBelegArchivAktiv)
        rahmen.Belegarchiv(cbBelegArchivWorkflow->isChecked(), o.BelegArchivVertraulicheDrucken);
    // The list of one customer or vendor goes to its address; G/L accounts have none.
    const std::unique_ptr<TAdresse> empfaenger = Kontoart(InternalMode) == 2 ? nullptr : opEmpfaenger();
    // A PDF with links needs the device that writes them, for this print only.
    const auto schalter = qScopeGuard([vorher = ListenDruck::ExtraDevPDFVerwenden] { ListenDruck::ExtraDevPDFVerwenden = vorher; });
    ListenDruck::ExtraDevPDFVerwenden = o.BelegArchivPDFMitLinks;
    // The one way to return false. At this point the guards have been set up, so the list pointer,
    // the PDF switch and the cached values all go back.
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), empfaenger.get(), cbVorschau->isChecked(), dmDrucker, 1))
        return false;
    mgr.Ausfuehren(empfaenger.get(), nullptr, 1);
    return true;
}

void TfmBuchhaltungAuswertung::nbVereinnahmtTestClick()
{
    // The collection must be started before the print, since the print is what fills it. The flag
    // makes nbOPDruckClick ask for the tax data and is taken back by the guard.
    TOPZusammenfuehrung::StartGlbVereinnahmtTest();
    fVereinnahmtTest = true;
    const auto ende = qScopeGuard([this] { fVereinnahmtTest = false; });
    // A print not made accounts for nothing: every movement would show as orphaned.
    if (!nbOPDruckClick())
        return;
    // Only after a finished print does the list of movements mean something; it is read out and
    // shown in the journal search.
    std::vector<int32_t> bewegungen;
    TOPZusammenfuehrung::FillGlbVereinnahmtTestList(bewegungen);
    TfmJournalSucheD::ShowSingleKBList(bewegungen);
}

void TfmBuchhaltungAuswertung::nbGUVExportClick()
{
    nbGUVExport->setFocus();
    const int32_t kopf = gliederungsKopf(false);
    // Without a head there is nothing to export and the click ends silently, unlike the print,
    // which tells the user what is missing.
    if (kopf == 0)
        return;
    MonatssaldenExportieren(kopf, MonatssaldenDatei());
}

void TfmBuchhaltungAuswertung::nbGUVDruckClick()
{
    nbGUVDruck->setFocus();
    PruefeFormular();
    const int32_t kopf = gliederungsKopf(false);
    // gliederungFehlt does not return, so from here on kopf is a valid head id.
    if (kopf == 0)
        gliederungFehlt(gliederungsKopfart(InternalMode));
    // A sum structure prints from its sub-structures.
    if (summenListe(InternalMode)) {
        // The ids are tested and not the texts, because a text that could not be resolved leaves
        // the id at 0. List 52 asks for a sum cost centre and list 33 for a sum cost unit.
        if (edKoartGLDatenVon->property("id").toInt() == 0)
            gliederungFehlt(InternalMode == 52 ? gkSuKst : gkSuKtr);
        if (edSubRootVon->property("id").toInt() == 0 || edSubRootBis->property("id").toInt() == 0)
            throw EValidationViolation(QStringLiteral("Die Summengliederung %1 hat keine Untergliederung, die gedruckt werden kann!")
                                           .arg(text(edKoartGLDatenVon)));
    }
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TBuchungsjahr& bj = rahmen.SetzeBuchungsjahr(edGUVBj->currentData().toInt());

    // Whole months: from the first day of the from-month to the last day of the to-month.
    QDate von = datum(edKoartGlVon), bis = datum(edKoartGlBis);
    // The last day is found by going to the first of the next month and one day back: a to-date of
    // 10.04.2024 gives 01.04., 01.05. and then 30.04.2024, and February needs no special care. A
    // from-date of 15.02.2024 becomes 01.02.2024. An empty date takes the year's bound.
    von = von.isValid() ? QDate(von.year(), von.month(), 1) : Qd(bj.LVon_Datum());
    bis = bis.isValid() ? QDate(bis.year(), bis.month(), 1).addMonths(1).addDays(-1) : Qd(bj.LBis_Datum());
    if (bis < von)
        std::swap(von, bis);
    // Each year is looked up with the day of the month that surely lies on its side. If a year
    // starts on 15.03., a from-date of 01.03. would find the year before, but 31.03. finds the new
    // one; for the end the first day of the month does the same. The two lines after the check
    // then move the period onto the year's own date, here 15.03.
    const auto vonJahr = TBuchungsjahr::CreateByDate(Tdt(QDate(von.year(), von.month(), von.daysInMonth())));
    const auto bisJahr = TBuchungsjahr::CreateByDate(Tdt(QDate(bis.year(), bis.month(), 1)));
    if (!vonJahr || !bisJahr)
        throw EValidationViolation(QStringLiteral("Von- und Bis-Datum müssen in einem gültigen Buchungsjahr liegen!"));
    // A month that opens or closes its fiscal year starts or ends on the year's own date.
    if (von.year() == Qd(vonJahr->LVon_Datum()).year() && von.month() == Qd(vonJahr->LVon_Datum()).month())
        von = Qd(vonJahr->LVon_Datum());
    if (bis.year() == Qd(bisJahr->LBis_Datum()).year() && bis.month() == Qd(bisJahr->LBis_Datum()).month())
        bis = Qd(bisJahr->LBis_Datum());
    // The balance sheet belongs to the chosen year and must stay inside it. The other lists may
    // run across years, as long as both ends fall into existing ones.
    if (InternalMode == 22) {
        if (Tdt(von) < bj.LVon_Datum() || Tdt(von) > bj.LBis_Datum())
            throw EValidationViolation(QStringLiteral("Das Von-Datum liegt nicht im aktuellen Buchungsjahr!"));
        if (Tdt(bis) < bj.LVon_Datum() || Tdt(bis) > bj.LBis_Datum())
            throw EValidationViolation(QStringLiteral("Das Bis-Datum liegt nicht im aktuellen Buchungsjahr!"));
    }
    TKlassGliederungBerechnung b;
    // The form's stored choices are read first: the budget copy below needs budgetJahre from them,
    // and the values from the page are set on top.
    b.Optionen().ReadCustomData(fFormular.get());
    if (InternalMode == 21)
        guvBudgetsAusKore(bj, b.Optionen().budgetJahre);
    b.Optionen().inEuro = rbEuro->isChecked();
    b.Optionen().euroUmrechnung = cbEuroUmrechnung->isChecked();
    b.Optionen().vorjahrEingeben = cbVorjahrEingeben->isChecked();
    b.Optionen().ohneEB = InternalMode == 22 && cbOhneEB->isChecked();
    b.Optionen().summenLevel = trHierarchiestufe->value();
    b.Optionen().ohneDetails = cbOhneDetails->isChecked();
    b.Optionen().ohneSummenTexte = cbOhneSummentexte->isChecked();
    b.Optionen().ohneUeberschriften = cbOhneUeberschriften->isChecked();
    b.Optionen().alleDetails = cbAlleDetails->isChecked();
    b.Optionen().stammdatenausdruck = gliederungStammdaten(InternalMode);
    b.Optionen().liste = uint16_t(InternalMode);
    // The sum structures' master data walk their own heads; the cost-type lists a cost-type head,
    // list 30 once per cost unit of its range and list 31 once per cost centre.
    b.Optionen().gliederungsArt = InternalMode == 33 ? int(gkSuKtr) : InternalMode == 52 ? int(gkSuKst) : int(gliederungsKopfart(InternalMode));
    b.Optionen().kennzahlenMitEB = InternalMode == 64 && cbMitEB->isChecked();
    if (summenListe(InternalMode)) {
        b.Optionen().summenKopf = edKoartGLDatenVon->property("id").toInt();
        // These are ids of sub-structures and hide the dates of the same name inside this block;
        // Berechne further down gets the dates again.
        int32_t von = edSubRootVon->property("id").toInt(), bis = edSubRootBis->property("id").toInt();
        // Reversed sub-structures are the same range.
        const auto sortierung = [](int32_t id) {
            // The ids say nothing about the order, so the sort position of each record is
            // compared. With B at position 2 as the start and A at position 1 as the end, the two
            // are exchanged. A record that cannot be read counts as 0.
            TBaseGliederschluessel k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyID(id);
            k.GetPB()->Curr();
            return k.GetPB()->status() == 0 ? k.fSortierung : 0;
        };
        if (sortierung(von) > sortierung(bis))
            std::swap(von, bis);
        b.Optionen().vonSumme = von;
        b.Optionen().bisSumme = bis;
        b.Optionen().einzelneEinheiten = cbSummenKstDetailiert->isChecked();
    }
    // The profit centre and cost type edits exist for the cost-type lists with values only; the
    // other lists leave these options at their defaults.
    if ((InternalMode >= 30 && InternalMode <= 33) || InternalMode == 52) {
        b.Optionen().vonProfit = text(edProfitcenterVon);
        b.Optionen().bisProfit = text(edProfitcenterBis);
        b.Optionen().profitEinzeln = cbProfitcenterEinzeln->isChecked();
        b.Optionen().vonKoart = text(edKoartDatenvon);
        b.Optionen().bisKoart = text(edKoartDatenbis);
    }
    b.Optionen().jeKostentraeger = InternalMode == 30;
    b.Optionen().jeKostenstelle = InternalMode == 31;
    // The same pair of edits feeds either the cost unit range or the cost centre range, depending
    // on the list. In the sum lists it holds the head, which has been taken over as summenKopf
    // above.
    if (InternalMode == 30) {
        b.Optionen().vonKtr = text(edKoartGLDatenVon);
        b.Optionen().bisKtr = text(edKoartGLDatenBis);
    } else if (InternalMode == 31) {
        b.Optionen().vonKst = text(edKoartGLDatenVon);
        b.Optionen().bisKst = text(edKoartGLDatenBis);
    }
    b.Optionen().fixe = cbFix->isChecked();
    b.Optionen().variable = cbVariable->isChecked();
    b.Optionen().umlegen = cbUmlegen->isChecked();
    b.Optionen().waelzen = cbWaelzen->isChecked();
    b.Optionen().buchhaltung = cbBuchhaltung->isChecked();
    b.Optionen().haendisch = cbHaendisch->isChecked();
    // The result is complete before the global is pointed at it, and the print form reads it
    // through that pointer while Ausfuehren runs.
    b.Berechne(kopf, von, bis);
    TKlassGliederungBerechnung* vorher = KlassischeGliederung::AktuelleGliederung();
    KlassischeGliederung::AktuelleGliederung() = &b;
    const auto aufraeumen = qScopeGuard([vorher] { KlassischeGliederung::AktuelleGliederung() = vorher; });
    mgr.Ausfuehren(nullptr, nullptr, 1);
}

void TfmBuchhaltungAuswertung::nbBuchungszaehlerDruckenClick()
{
    nbBuchungszaehlerDrucken->setFocus();
    PruefeFormular();
    // Read in the program's number format, as the user types it.
    Extended kostenWert = 0;
    // The amount is checked before the print dialog opens, so a typing error shows at once and
    // nothing has been set up that would need undoing.
    const bool ok = TryStrToFloat(CleanFloat(text(edBuchungszaehlerKosten)), kostenWert);
    const double kosten = double(kostenWert);
    if (!ok)
        throw EValidationViolation(QStringLiteral("\"%1\" ist kein gültiger Betrag!").arg(text(edBuchungszaehlerKosten)));
    // The counter keeps to the dates alone: the page does not switch the fiscal year.
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    TBuchungszaehlerStatic z;
    QDate von = datum(edBuchungszaehlerVon), bis = datum(edBuchungszaehlerBis);
    // Only a pair with both dates can be the wrong way round; with one date missing that end stays
    // open and there is nothing to exchange.
    if (von.isValid() && bis.isValid() && bis < von)
        std::swap(von, bis);
    // Empty dates leave the range open at that end.
    z.Von_Datum = von.isValid() ? Tdt(von) : TDateTime(0);
    z.Bis_Datum = bis.isValid() ? Tdt(bis) : Tdt(QDate(9999, 12, 31));
    // Bookings are counted as lines, as whole transactions or, if neither of the first two buttons
    // is chosen, as account movements, which is the default.
    z.ZaehleZeilen = rbBuchungszeilen->isChecked() ? zmZeilen : rbBuchungsvorgaenge->isChecked() ? zmHeader : zmKontobewegungen;
    z.Kosten_Pro_Buchung = Currency::FromDouble(kosten);
    // The count is finished before the form starts, and the global is set only for the print
    // itself; the guard then puts the earlier counter back.
    z.StarteBerechnung();
    TBuchungszaehlerStatic* vorher = AktBuchungszaehler();
    AktBuchungszaehler() = &z;
    const auto aufraeumen = qScopeGuard([vorher] { AktBuchungszaehler() = vorher; });
    mgr.Ausfuehren(nullptr, nullptr, 1);
}
