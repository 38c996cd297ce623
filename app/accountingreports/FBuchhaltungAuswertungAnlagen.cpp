// The fixed-asset and beverage-tax pages of the evaluations window: the depreciation lists with
// their selection rules, the partial values of a fiscal year and the beverage-tax declaration.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/FGSBetrieb.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungGetraenkesteuer.h"
#include "app/accountingreports/AuswertungListenWahl.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaTeilwert.h"
#include "app/assets/forms/AfaDruck.h"
#include "app/assets/forms/FAFAKategorie.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAfaUmbuchenBuchungsjahr.h"
#include "app/balancecache/lists/Getraenkesteuer.h"
#include "app/structureeditors/FGliederkopf.h"
#include "app/printing/StapelDruck.h"
#include "app/services/FSTDWaitLog.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

using namespace Auswertung;
using Bilanzlisten::Tdt;

namespace {

// With no client settings loaded the answer is false, so afaSetMode then disables and unticks the
// split by cost centre instead of reading through a null pointer.
bool afaKostenstellen() { return MandantDivEinstellung && MandantDivEinstellung->LAFA_Kostenstelle(); }

// The general-ledger account with exactly this number; none for an empty or unknown number.
std::unique_ptr<TSachkonto> sachkontoMitNummer(const QString& nr)
{
    // The caller owns the returned record. The print keeps it for the whole run, because the run
    // gets only the raw pointer.
    if (nr.isEmpty())
        return nullptr;
    auto k = std::make_unique<TSachkonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyKontonummer(nr);
    k->GetPB()->Get(9);
    // Status 0 alone does not prove a match: the account read may carry another number, so it is
    // compared with the wanted one. The comparison ignores case and padding, and callers take the
    // spelling from the record.
    if (k->GetPB()->status() != 0 || k->LKtonr().trimmed().compare(nr, Qt::CaseInsensitive) != 0)
        return nullptr;
    return k;
}

// The record with the number of the edit, shown with its number and description; both emptied
// without one. Its id, 0 for none.
template <class R>
int32_t codeNachschlagen(QLineEdit* ed, QLabel* bez)
{
    // Shared by the depreciation category and the businesses of the beverage tax; R needs
    // SetKeyCode, fCode, fID and LBezeichnung. The edit is rewritten from the record, so "007"
    // becomes "7" if code 7 exists, while "12a" or an unknown code empties edit and label and
    // gives 0.
    bool ok = false;
    const int32_t nr = text(ed).toInt(&ok);
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(nr);
    // Text that is no number skips the read. The test below asks for ok first, so the status of a
    // record that was never read does not count.
    if (ok)
        r.GetPB()->Get(5);
    if (!ok || r.GetPB()->status() != 0 || r.fCode != nr) {
        ed->clear();
        bez->clear();
        return 0;
    }
    ed->setText(QString::number(r.fCode));
    bez->setText(r.LBezeichnung().trimmed());
    return int32_t(r.fID);
}

} // namespace

void TfmBuchhaltungAuswertung::beiF4(QLineEdit* ed, std::function<void()> fn)
{
    // The action is a child of the edit and goes with it, so a handler may capture the edit
    // itself. The widget context limits F4 to the edit with the focus; with a wider context the F4
    // actions of several edits on one page would be ambiguous, and Qt would trigger none of them.
    auto* a = new QAction(ed);
    a->setShortcut(QKeySequence(Qt::Key_F4));
    a->setShortcutContext(Qt::WidgetShortcut);
    ed->addAction(a);
    ConnectGuarded(a, &QAction::triggered, std::move(fn));
}

// ---------------------------------------------------------------- depreciation lists

QWidget* TfmBuchhaltungAuswertung::seiteAfa()
{
    // Builds the page for the depreciation lists, the valuation reserves and the preview alike;
    // afaSetMode later shows the parts a list needs. The edits are wired so that leaving one
    // replaces its text by the stored form or empties it, and nbAfaDruckClick reads them again
    // when printing.
    TSeitenAufbau a(nbAll, "Afa");
    edAfaBuchungsjahr = a.feld<QComboBox>("edAfaBuchungsjahr");
    // The year is shown but not chosen here. The print takes it from the data of the current item,
    // so the items must carry the year's key as data and not just as text.
    edAfaBuchungsjahr->setEnabled(false);
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edAfaBuchungsjahr);
    edAfaSachkonto = a.feld<QLineEdit>("edAfaSachkonto");
    lbAfaSachkontoBez = a.feld<QLabel>("lbAfaSachkontoBez");
    a.zeile(QStringLiteral("&Sachkonto von:"), edAfaSachkonto, lbAfaSachkontoBez);
    edAfaSachkonto_Bis = a.feld<QLineEdit>("edAfaSachkonto_Bis");
    lbAfaSachkontoBisBez = a.feld<QLabel>("lbAfaSachkontoBisBez");
    a.zeile(QStringLiteral("&Sachkonto bis:"), edAfaSachkonto_Bis, lbAfaSachkontoBisBez);
    edAnlagegutVon = a.feld<QLineEdit>("edAnlagegutVon");
    // zeile hands back the widget it made for the row, so the loop hides that one together with
    // the edit.
    for (QWidget* w : std::initializer_list<QWidget*> {a.zeile(QStringLiteral("&Anlagegut von:"), edAnlagegutVon), edAnlagegutVon})
        w->setVisible(false);
    edAfaIndex = a.feld<QLineEdit>("edAfaIndex");
    // The same order that afaIndex falls back to when the edit is empty or refused.
    edAfaIndex->setText(QStringLiteral("1"));
    lbAfaIndexName = a.feld<QLabel>("lbAfaIndexName");
    a.zeile(QStringLiteral("So&rtierung:"), edAfaIndex, lbAfaIndexName);
    edAfaKategorie = a.feld<QLineEdit>("edAfaKategorie");
    lbAfaKategorieBez = a.feld<QLabel>("lbAfaKategorieBez");
    a.zeile(QStringLiteral("&Kategorie:"), edAfaKategorie, lbAfaKategorieBez);
    nbVergleichskategorie = a.feld<QPushButton>("nbVergleichskategorie");
    nbVergleichskategorie->setText(QStringLiteral("*"));
    nbVergleichskategorie->setToolTip(QStringLiteral("Vergleichskategorie"));
    // zeile has already moved on to the next row, so row - 1 puts the button beside the category
    // just added, behind its description.
    a.g->addWidget(nbVergleichskategorie, a.row - 1, 3);
    edAfaKostenstelle = a.feld<QLineEdit>("edAfaKostenstelle");
    a.zeile(QStringLiteral("K&ostenstelle:"), edAfaKostenstelle);
    edAfaBilanz = a.feld<QLineEdit>("edAfaBilanz");
    lbAfaBilanzBez = a.feld<QLabel>("lbAfaBilanzBez");
    a.zeile(QStringLiteral("&Bilanzgld.:"), edAfaBilanz, lbAfaBilanzBez);
    // Two boxes a row keep the page as low as the window's cascade needs.
    const auto paar = [](TSeitenAufbau& t, std::initializer_list<std::pair<QCheckBox**, std::pair<const char*, QString>>> boxen) {
        // Column 0 stays free, and the row advances once after the whole list. Three boxes
        // therefore share one row as well: the group options below land in columns 1, 2 and 3.
        // Each entry holds the address of the member pointer, which is filled here, so the members
        // are usable only after the call.
        int spalte = 1;
        for (const auto& [cb, was] : boxen) {
            *cb = t.feld<QCheckBox>(was.first);
            (*cb)->setText(was.second);
            t.g->addWidget(*cb, t.row, spalte++);
        }
        ++t.row;
    };
    paar(a, {{&cbBilanzGruppenOhneSachkonto, {"cbBilanzGruppenOhneSachkonto", QStringLiteral("ohne SachKto.")}},
             {&cbAfaHalbjahr1, {"cbAfaHalbjahr1", QStringLiteral("erstes HJ")}}});
    paar(a, {{&cbAfaNurGruppensummen, {"cbAfaNurGruppensummen", QStringLiteral("Nur &Gruppensummen")}},
             {&cbAfaKeinUeberschriften, {"cbAfaKeinUeberschriften", QStringLiteral("&Keine Überschriften")}},
             {&cbAfaSeitenwechsel, {"cbAfaSeitenwechsel", QStringLiteral("&Neue Seite bei Gruppenwechsel")}}});
    // Stays hidden until afaBilanz finds a structure. The print asks whether the box is hidden, so
    // a tick remembered from earlier has no effect without a structure.
    cbBilanzGruppenOhneSachkonto->setVisible(false);
    cbAfaHalbjahr1->setToolTip(QStringLiteral("Nur das 1. Halbjahr berücksichtigen"));

    pnAfaNormal = a.feld<QWidget>("pnAfaNormal");
    {
        TSeitenAufbau p(pnAfaNormal);
        // A panel of its own inside pnAfaNormal, because afaSetMode hides these four choices for
        // the valuation reserves while the boxes below stay. It also keeps the radio buttons apart
        // from those of the reserves: Qt makes buttons exclusive by their parent, so one common
        // parent would allow a single choice across both groups.
        pnAfaArt = p.feld<QWidget>("pnAfaArt");
        {
            TSeitenAufbau r(pnAfaArt);
            rbAfaNurAbgaenge = r.feld<QRadioButton>("rbAfaNurAbgaenge");
            rbAfaNurAbgaenge->setText(QStringLiteral("Nur Abgänge"));
            rbAfaNurZugaenge = r.feld<QRadioButton>("rbAfaNurZugaenge");
            rbAfaNurZugaenge->setText(QStringLiteral("Nur Zugänge"));
            rbAfaAlle = r.feld<QRadioButton>("rbAfaAlle");
            rbAfaAlle->setText(QStringLiteral("Alle Anlagegüter"));
            rbAfaAlle->setChecked(true);
            rbAfaNurUmbuchungen = r.feld<QRadioButton>("rbAfaNurUmbuchungen");
            rbAfaNurUmbuchungen->setText(QStringLiteral("Nur Umbuchungen"));
            int i = 0;
            for (QRadioButton* rb : {rbAfaNurAbgaenge, rbAfaNurZugaenge, rbAfaAlle, rbAfaNurUmbuchungen}) {
                // Fills two columns row by row: i = 0 and 1 go to row 0, i = 2 and 3 to row 1.
                r.g->addWidget(rb, i / 2, i % 2);
                ++i;
            }
        }
        p.g->addWidget(pnAfaArt, p.row++, 0, 1, 3);
        paar(p, {{&cbAfaKstAufteilung, {"cbAfaKstAufteilung", QStringLiteral("Kostenstellenaufteilung")}},
                 {&cbAfaKstNachSachkonto, {"cbAfaKstNachSachkonto", QStringLiteral("nach Sachkonto")}}});
        paar(p, {{&cbAfaKstNachAnschaffung, {"cbAfaKstNachAnschaffung", QStringLiteral("n. Anschaffung")}},
                 {&cbAfaKstNachProfitcenter, {"cbAfaKstNachProfitcenter", QStringLiteral("nach Profitcenter")}}});
        edAfaProfitcenter = p.feld<QLineEdit>("edAfaProfitcenter");
        edAfaProfitcenter->setText(QStringLiteral("ALLE"));
        // Goes into the row just filled by paar, behind the box for the profit centre in column 2,
        // which enables this edit.
        p.g->addWidget(edAfaProfitcenter, p.row - 1, 3);
        paar(p, {{&cbAfaNurIFB, {"cbAfaNurIFB", QStringLiteral("nur mit IFB")}}, {&cbAfaNurFBiG, {"cbAfaNurFBiG", QStringLiteral("nur mit FBiG")}}});
        paar(p, {{&cbAfaNurDegr, {"cbAfaNurDegr", QStringLiteral("nur Anl. mit degr. AfA")}},
                 {&cbAfaNurInvP, {"cbAfaNurInvP", QStringLiteral("nur Inv.P.")}}});
        paar(p, {{&cbAfaOhneInvP, {"cbAfaOhneInvP", QStringLiteral("ohne Inv.P.")}},
                 {&cbZusatzinv, {"cbZusatzinv", QStringLiteral("&Zusatzinvestitionen detailliert")}}});
    }
    pnAfaBewRes = a.feld<QWidget>("pnAfaBewRes");
    {
        TSeitenAufbau p(pnAfaBewRes);
        rbBewResGWG = p.feld<QRadioButton>("rbBewResGWG");
        rbBewResGWG->setText(QStringLiteral("GWG"));
        rbBewResSubventionen = p.feld<QRadioButton>("rbBewResSubventionen");
        rbBewResSubventionen->setText(QStringLiteral("Subventionen"));
        rbBewResStilleRuecklagen = p.feld<QRadioButton>("rbBewResStilleRuecklagen");
        rbBewResStilleRuecklagen->setText(QStringLiteral("Stille Rücklagen"));
        // Ticked before the toggled signals are connected, so afaBewertung does not run yet;
        // afaSetMode calls it to bring the subsidy boxes in line.
        rbBewResStilleRuecklagen->setChecked(true);
        rbBewResVorzeitig = p.feld<QRadioButton>("rbBewResVorzeitig");
        rbBewResVorzeitig->setText(QStringLiteral("Vorzeitige Abschr."));
        for (QRadioButton* rb : {rbBewResGWG, rbBewResSubventionen, rbBewResStilleRuecklagen, rbBewResVorzeitig})
            p.g->addWidget(rb, p.row++, 0);
        cbBewResNurInvP = p.box("cbBewResNurInvP", QStringLiteral("nur Inv.P."), false);
        cbBewResNurSubv = p.box("cbBewResNurSubv", QStringLiteral("nur Subv."), false);
    }
    for (QWidget* pn : {pnAfaNormal, pnAfaBewRes})
        a.g->addWidget(pn, a.row++, 0, 1, 3);
    nbAfaDruck = a.weiter("nbAfaDruck");

    ConnectGuarded(edAfaSachkonto, &QLineEdit::editingFinished, [this] {
        // A to-account that still showed the from-account as it was on entering follows the new
        // one; the edit changes only by typing, so its text after the last exit is that text.
        const bool folgt = text(edAfaSachkonto_Bis) == fAfaSachkontoAlt;
        afaSachkontoExit(edAfaSachkonto, lbAfaSachkontoBez);
        // Remembered after the lookup, in the spelling of the record. The to-edit goes through the
        // same lookup, so the two texts can be compared directly next time; an unknown account is
        // remembered as empty.
        fAfaSachkontoAlt = text(edAfaSachkonto);
        if (folgt) {
            edAfaSachkonto_Bis->setText(text(edAfaSachkonto));
            // setText does not emit editingFinished, so the exit of the to-edit is called by hand
            // to fill its description.
            afaSachkontoExit(edAfaSachkonto_Bis, lbAfaSachkontoBisBez);
        }
    });
    ConnectGuarded(edAfaSachkonto_Bis, &QLineEdit::editingFinished, [this] { afaSachkontoExit(edAfaSachkonto_Bis, lbAfaSachkontoBisBez); });
    ConnectGuarded(edAfaKategorie, &QLineEdit::editingFinished, [this] {
        // A category compared with itself is no comparison.
        const int32_t kat = afaKategorie();
        if (kat && kat == fVergleichsKategorieID)
            afaVergleichskategorieSetzen(0, QString());
    });
    ConnectGuarded(nbVergleichskategorie, &QPushButton::clicked, [this] { afaVergleichskategorieWaehlen(); });
    ConnectGuarded(edAfaBilanz, &QLineEdit::editingFinished, [this] { afaBilanz(); });
    beiF4(edAfaBilanz, [this] { afaBilanzWaehlen(); });
    // F4 in the account and category edits chooses from their lists; the choice counts as typed.
    for (QLineEdit* ed : {edAfaSachkonto, edAfaSachkonto_Bis})
        beiF4(ed, [ed] {
            const std::unique_ptr<TRecord> rec = ausListe<TfmAFASachkontoB>(ed, text(ed));
            // The cast gives null for a missing record as well as for one of another type, and the
            // edit then keeps what was typed. After a choice the signal is emitted by hand, since
            // setText does not send it; it runs the same lookup as leaving the edit, for the
            // from-account including the rule that the to-account may follow.
            if (auto* k = dynamic_cast<TBaseSachkonto*>(rec.get())) {
                ed->setText(k->LKtonr().trimmed());
                Q_EMIT ed->editingFinished();
            }
        });
    // F4 chooses an asset from the asset list, its number as typed.
    beiF4(edAnlagegutVon, [this] {
        const std::unique_ptr<TRecord> rec = ausListe<TfmAnlagegutB2>(edAnlagegutVon, text(edAnlagegutVon));
        if (auto* g = dynamic_cast<TAnlagegut*>(rec.get())) {
            edAnlagegutVon->setText(QString::number(int32_t(g->fCode)));
            Q_EMIT edAnlagegutVon->editingFinished();
        }
    });
    beiF4(edAfaKategorie, [this] {
        const std::unique_ptr<TRecord> rec = ausListe<TfmAFAKategorieB>(edAfaKategorie, text(edAfaKategorie));
        if (auto* k = dynamic_cast<TBaseAFAKategorie*>(rec.get())) {
            edAfaKategorie->setText(QString::number(int32_t(k->fCode)));
            Q_EMIT edAfaKategorie->editingFinished();
        }
    });
    ConnectGuarded(edAfaIndex, &QLineEdit::editingFinished, [this] { afaIndex(); });
    ConnectGuarded(edAfaProfitcenter, &QLineEdit::editingFinished, [this] { afaProfitcenter(); });
    // The chosen structure is kept per user.
    merke(70, edAfaBilanz);
    merke(70, cbBilanzGruppenOhneSachkonto);
    // Connected to clicked and not to toggled: clicked comes from the user's action and not from
    // setChecked, so the boxes that afaOptionen unticks do not call it again.
    for (QCheckBox* cb : {cbAfaKstAufteilung, cbAfaKstNachProfitcenter, cbAfaNurIFB, cbAfaNurFBiG, cbAfaNurDegr, cbAfaNurInvP, cbAfaOhneInvP, cbBewResNurInvP,
                          cbBewResNurSubv})
        ConnectGuarded(cb, &QCheckBox::clicked, [this, cb] { afaOptionen(cb); });
    // A change of choice sends toggled twice, for the button released and for the one pressed.
    // afaBewertung reads the state afresh each time, so the second run changes nothing more.
    for (QRadioButton* rb : {rbBewResGWG, rbBewResSubventionen, rbBewResStilleRuecklagen, rbBewResVorzeitig})
        ConnectGuarded(rb, &QRadioButton::toggled, [this] { afaBewertung(); });
    ConnectGuarded(nbAfaDruck, &QPushButton::clicked, [this] { nbAfaDruckClick(); });
    return a.s;
}

// Mode 84 is the valuation reserves: their panel replaces the choice between additions, disposals
// and transfers. The print and AfaBewResModus test InternalMode for the same number, so the mode
// passed here has to agree with it.
void TfmBuchhaltungAuswertung::afaSetMode(int16_t mode)
{
    const bool bewRes = mode == 84;
    // Detailed additional investments are ticked again on each change to another list, whatever
    // the user had chosen before; for the reserves the box keeps its state.
    if (!bewRes)
        cbZusatzinv->setChecked(true);
    pnAfaArt->setVisible(!bewRes);
    pnAfaBewRes->setVisible(bewRes);
    // Splitting by cost centre needs the client's cost split of depreciation.
    cbAfaKstAufteilung->setEnabled(afaKostenstellen());
    if (!afaKostenstellen())
        cbAfaKstAufteilung->setChecked(false);
    // Neither setEnabled nor setChecked emits clicked, so the rules of the split box are run by
    // hand. This has to follow the lines above, because afaOptionen passes the final state on to
    // the dependent edits.
    afaOptionen(cbAfaKstAufteilung);
    afaBewertung();
    // The depreciation lists print no documents; the archive's other options stay.
    ZeigeBelegarchivPanel(true, nbAfaDruck);
}

// Brings the other options in line with the box just clicked. Where two exclude each other the one
// clicked last wins: with "nur Inv.P." ticked, a click on "ohne Inv.P." unticks the former.
// Unticking a box does not bring its counterpart back.
void TfmBuchhaltungAuswertung::afaOptionen(QAbstractButton* geklickt)
{
    if (geklickt == cbAfaKstAufteilung) {
        const bool kst = cbAfaKstAufteilung->isChecked();
        edAfaKostenstelle->setEnabled(kst);
        if (!kst)
            edAfaKostenstelle->clear();
        // A list split by cost centre is in the order of account and code.
        if (kst) {
            // The number is set by code, so afaIndex is called to show the name of the order. The
            // order stays at 1 when the split is switched off again; the edit merely becomes
            // editable.
            edAfaIndex->setText(QStringLiteral("1"));
            afaIndex();
        }
        edAfaIndex->setEnabled(!kst);
        for (QCheckBox* cb : {cbAfaKstNachSachkonto, cbAfaKstNachAnschaffung, cbAfaKstNachProfitcenter}) {
            cb->setEnabled(kst);
            if (!kst)
                cb->setChecked(false);
        }
    }
    // Placed after the split has unticked its dependent boxes: switching the split off clears the
    // profit centre box first, and this line then disables the edit. In the opposite order the
    // edit would stay enabled.
    if (geklickt == cbAfaKstAufteilung || geklickt == cbAfaKstNachProfitcenter)
        edAfaProfitcenter->setEnabled(cbAfaKstNachProfitcenter->isChecked());
    // Investment allowance and the tax-free profit allowance exclude each other; the declining
    // method follows the investment allowance's rule.
    if ((geklickt == cbAfaNurIFB || geklickt == cbAfaNurDegr) && cbAfaNurIFB->isChecked() && cbAfaNurFBiG->isChecked())
        cbAfaNurFBiG->setChecked(false);
    if (geklickt == cbAfaNurFBiG && cbAfaNurFBiG->isChecked() && cbAfaNurIFB->isChecked())
        cbAfaNurIFB->setChecked(false);
    if (geklickt == cbAfaNurInvP && cbAfaNurInvP->isChecked())
        cbAfaOhneInvP->setChecked(false);
    if (geklickt == cbAfaOhneInvP && cbAfaOhneInvP->isChecked())
        cbAfaNurInvP->setChecked(false);
    if (geklickt == cbBewResNurInvP && cbBewResNurInvP->isChecked())
        cbBewResNurSubv->setChecked(false);
    if (geklickt == cbBewResNurSubv && cbBewResNurSubv->isChecked())
        cbBewResNurInvP->setChecked(false);
}

void TfmBuchhaltungAuswertung::afaBewertung()
{
    // The two boxes narrow the subsidies. They are unticked for the other reserves and not just
    // disabled, because the print reads cbBewResNurInvP in mode 84 without asking which reserve is
    // chosen; a tick left behind would restrict that list too.
    const bool subventionen = rbBewResSubventionen->isChecked();
    for (QCheckBox* cb : {cbBewResNurInvP, cbBewResNurSubv}) {
        cb->setEnabled(subventionen);
        if (!subventionen)
            cb->setChecked(false);
    }
}

void TfmBuchhaltungAuswertung::afaSachkontoExit(QLineEdit* ed, QLabel* bez)
{
    // Replaces the typed number by the one stored in the record, so the case follows the record.
    // An empty or unknown number empties edit and description together, and the description never
    // belongs to another account.
    const std::unique_ptr<TSachkonto> k = sachkontoMitNummer(text(ed));
    ed->setText(k ? k->LKtonr().trimmed() : QString());
    bez->setText(k ? k->LBezeichnung().trimmed() : QString());
}

// More than a query: it rewrites the edit and its label. It runs on leaving the edit and once more
// when printing, and returns the id of the category, not its number.
int32_t TfmBuchhaltungAuswertung::afaKategorie() { return codeNachschlagen<TBaseAFAKategorie>(edAfaKategorie, lbAfaKategorieBez); }

int32_t TfmBuchhaltungAuswertung::afaBilanz()
{
    // Returns the number of the structure, not a record id, and 0 for none. The result also
    // controls the box for leaving out the accounts, so calling it changes what the page shows.
    bool ok = false;
    const int32_t nr = text(edAfaBilanz).toInt(&ok);
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    if (ok) {
        k.SetKeyCode(gkBilanz, nr, true);
        k.GetPB()->Get(5);
    }
    // A record read without error is not enough: it must be of the balance kind, be the root of
    // its structure and carry the typed number as its root code. A node within a structure is
    // refused, and edit and description are emptied.
    const bool gefunden = ok && k.GetPB()->status() == 0 && k.LArt_Nr() == gkBilanz && k.fIstRoot && k.fRootCode == nr;
    edAfaBilanz->setText(gefunden ? QString::number(nr) : QString());
    lbAfaBilanzBez->setText(gefunden ? k.LBezeichnung().trimmed() : QString());
    // Leaving out the accounts is a choice of a list grouped by a structure only.
    cbBilanzGruppenOhneSachkonto->setVisible(gefunden);
    return gefunden ? nr : 0;
}

void TfmBuchhaltungAuswertung::afaBilanzWaehlen()
{
    std::unique_ptr<TfmBilanzKopfB> b(TFormBaseBrowse::CreateAsSelect<TfmBilanzKopfB>(nullptr, bsSelect));
    // The list opens at the typed structure.
    bool ok = false;
    const int32_t nr = text(edAfaBilanz).toInt(&ok);
    int8_t k = 0;
    TKeyBuffer key {};
    // Text that is no number leaves the key buffer zeroed and the key number at 0, so the list is
    // called without a typed structure.
    if (ok)
        TBaseGliederschluessel::MakeKeyCode(k, key, gkBilanz, nr, true);
    const std::unique_ptr<TRecord> rec = ausListe(*b, edAfaBilanz, k, key);
    if (!rec)
        return;
    // The root code is taken, so a chosen record leads to the structure it belongs to. With no
    // record at all the function has already returned, and edit and label stay untouched.
    if (auto* kopf = dynamic_cast<TBaseGliederschluessel*>(rec.get()))
        edAfaBilanz->setText(QString::number(int32_t(kopf->fRootCode)));
    // setText sends no editingFinished; the direct call checks the choice, fills the description
    // and shows or hides the box for the accounts.
    afaBilanz();
}

int TfmBuchhaltungAuswertung::afaIndex()
{
    bool ok = false;
    const int nr = text(edAfaIndex).toInt(&ok);
    // The asset table's unique indexes but the additional investments' and the unique numbers'.
    const TIndex* idx = ok && nr != 2 && nr != 4 ? TAnlagegut::StaticClass()->GetTable()->GetIndexByNo(nr) : nullptr;
    // An index that is not unique is refused like an unknown one. The edit is then emptied but the
    // result is 1, so printing with an empty edit uses order 1: entering 2 clears the edit and
    // returns 1, although no name is shown.
    if (!idx || !idx->GetUnique()) {
        edAfaIndex->clear();
        lbAfaIndexName->clear();
        return 1;
    }
    edAfaIndex->setText(QString::number(nr));
    lbAfaIndexName->setText(idx->GetFriendlyName());
    return nr;
}

void TfmBuchhaltungAuswertung::afaVergleichskategorieWaehlen()
{
    // The list opens at the comparison category, else at the typed category.
    TBaseAFAKategorie bei;
    bei.GetPB()->SetStatusFilter({4, 9});
    // The comparison category is kept by id, so its record is read to obtain the code for the
    // list. Without an id nothing is read, and the condition below does not look at the status.
    bei.SetKeyID(fVergleichsKategorieID);
    if (fVergleichsKategorieID)
        bei.GetPB()->Curr();
    const QString code = fVergleichsKategorieID && bei.GetPB()->status() == 0 ? QString::number(int32_t(bei.fCode)) : text(edAfaKategorie);
    const std::unique_ptr<TRecord> rec = ausListe<TfmAFAKategorieB>(nbVergleichskategorie, code);
    auto* kat = dynamic_cast<TBaseAFAKategorie*>(rec.get());
    // A list that gives back no category sets 0 and thereby removes the comparison; this is how
    // the user gets rid of one.
    afaVergleichskategorieSetzen(kat ? int32_t(kat->fID) : 0,
                                 kat ? QString::number(int32_t(kat->fCode)) + u' ' + kat->LBezeichnung().trimmed() : QString());
}

void TfmBuchhaltungAuswertung::afaVergleichskategorieSetzen(int32_t id, const QString& nummerUndBezeichnung)
{
    // Keeps the id and its display together, so changes should go through here: the button has no
    // text for the category and shows it by bold red type and the tooltip. An id of 0 restores the
    // plain look.
    fVergleichsKategorieID = id;
    QFont f = nbVergleichskategorie->font();
    f.setBold(id != 0);
    nbVergleichskategorie->setFont(f);
    QPalette pal = nbVergleichskategorie->palette();
    // The normal colour comes from the application's palette, because the button's own palette may
    // still hold the red of the last choice.
    pal.setColor(QPalette::ButtonText, id ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText));
    nbVergleichskategorie->setPalette(pal);
    nbVergleichskategorie->setToolTip(id ? QStringLiteral("Vergleichskategorie ") + nummerUndBezeichnung : QStringLiteral("Vergleichskategorie"));
}

int32_t TfmBuchhaltungAuswertung::afaProfitcenter()
{
    // "ALLE" (or nothing found) takes every profit centre.
    const QString code = text(edAfaProfitcenter).toUpper();
    TBaseProfitcenter p;
    p.GetPB()->SetStatusFilter({4, 9});
    if (!code.isEmpty() && code != QLatin1String("ALLE")) {
        p.SetKeyCode(code);
        p.GetPB()->Get(5);
    }
    // The conditions on the code are repeated because nothing was read for an empty edit or
    // "ALLE", and the status would then say nothing about a match. An unknown code turns into
    // "ALLE" and gives 0, which the print takes as no filter.
    const bool gefunden = !code.isEmpty() && code != QLatin1String("ALLE") && p.GetPB()->status() == 0;
    edAfaProfitcenter->setText(gefunden ? p.LCode().trimmed() : QStringLiteral("ALLE"));
    return gefunden ? int32_t(p.fID) : 0;
}

int TfmBuchhaltungAuswertung::AfaBewResModus() const
{
    // The result is 0 outside the valuation reserves, even though their radio buttons keep a
    // choice while hidden.
    if (InternalMode != 84)
        return 0;
    if (rbBewResStilleRuecklagen->isChecked())
        return 1;
    if (rbBewResGWG->isChecked())
        return 2;
    if (rbBewResVorzeitig->isChecked())
        return 3;
    // Subsidies: investment premiums only, subsidies only, or both.
    return cbBewResNurInvP->isChecked() ? 5 : cbBewResNurSubv->isChecked() ? 4 : 6;
}

void TfmBuchhaltungAuswertung::nbAfaDruckClick()
{
    // Taking the focus makes the edit just typed in emit editingFinished, so its lookup and the
    // rules between the edits have run before the form is checked and the values are read.
    nbAfaDruck->setFocus();
    PruefeFormular();
    // Has to outlive the run: the fiscal year is a reference obtained from this object, and lauf
    // is given its address. Being declared first, it is destroyed last.
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TBuchungsjahr& bj = rahmen.SetzeBuchungsjahr(edAfaBuchungsjahr->currentData().toInt());
    // A split by cost centre first checks the assets' cost split; its findings end the print.
    if (cbAfaKstAufteilung->isChecked())
        FSTDWaitLog::ProzedurMitProtokollAusfuehren([] { TManyAfaManager::CheckKore(); }, QStringLiteral("Überprüfe Kore-Aufteilung"));

    // Holds the selection for one print. It is reached through the global pointer, so it must stay
    // alive until the guard below has put the former pointer back; locals are destroyed in reverse
    // order, which ensures that as long as the guard is declared after it.
    TManyAfaManager lauf;
    TManyAfaManager* vorher = glbManyAfaManager;
    glbManyAfaManager = &lauf;
    // Restores the former run on every way out, including the return when the preparation fails
    // and the exception for an unknown cost centre. Without it the global would point to a
    // destroyed local.
    const auto zurueck = qScopeGuard([vorher] { glbManyAfaManager = vorher; });
    ListenDruck::TStapelDruckMgr mgr;
    // A PDF with links needs the device that writes them, for this print only.
    const auto schalter = qScopeGuard([vorher = ListenDruck::ExtraDevPDFVerwenden] { ListenDruck::ExtraDevPDFVerwenden = vorher; });
    ListenDruck::ExtraDevPDFVerwenden = archivOption(cbBelegArchivPDFMitLinks);
    // Every depreciation list fills the asset list's pipeline; the valuation reserves and the
    // preview have layouts of their own.
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;

    lauf.SBuchungsjahr(&bj);
    // Looked up again from the edits; an empty or unknown number leaves a null pointer. Both
    // owners live to the end of the function, since lauf stores the bare pointers.
    std::unique_ptr<TSachkonto> von = sachkontoMitNummer(text(edAfaSachkonto));
    std::unique_ptr<TSachkonto> bis = sachkontoMitNummer(text(edAfaSachkonto_Bis));
    // Limits entered the wrong way round are exchanged, as text without regard to case: from 2000
    // to 1000 runs from 1000 to 2000. With one limit missing there is nothing to exchange. The
    // swap has to precede the two assignments below.
    if (von && bis && von->LKtonr().trimmed().compare(bis->LKtonr().trimmed(), Qt::CaseInsensitive) > 0)
        std::swap(von, bis);
    lauf.Sachkonto = von.get();
    lauf.Sachkonto_Bis = bis.get();
    if (const int32_t kat = afaKategorie()) {
        TBaseAFAKategorie k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyID(kat);
        k.GetPB()->Curr();
        lauf.SKategorie(&k);
    }
    if (fVergleichsKategorieID) {
        TBaseAFAKategorie v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeyID(fVergleichsKategorieID);
        v.GetPB()->Curr();
        // The id was chosen earlier and the record may since have become unreadable. The list is
        // then printed without a comparison instead of being stopped.
        if (v.GetPB()->status() == 0)
            lauf.SVergleichsKategorie(&v);
    }
    lauf.KostenstellenAufteilung = cbAfaKstAufteilung->isChecked();
    // Declared outside the condition because lauf keeps its address until the print has run;
    // inside the block it would be gone by then.
    TBaseKostenstelle kst;
    if (lauf.KostenstellenAufteilung && !text(edAfaKostenstelle).isEmpty()) {
        kst.GetPB()->SetStatusFilter({4, 9});
        kst.SetKeyCode(text(edAfaKostenstelle).toUpper());
        kst.GetPB()->Get(5);
        // Unlike the other edits, the cost centre has no lookup on leaving, so a wrong code is
        // first noticed here. It stops the print, as silently dropping the filter would print
        // every cost centre under a selection the user believes in.
        if (kst.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Kostenstelle \"%1\" existiert nicht!").arg(text(edAfaKostenstelle)));
        lauf.Kostenstelle = &kst;
        lauf.FilterKostenstelle = std::set<int32_t> {int32_t(kst.fID)};
    }
    // The three ways of splitting count only together with the split itself, so none of them can
    // take effect alone.
    lauf.KstAufteilungNachSachkonto = lauf.KostenstellenAufteilung && cbAfaKstNachSachkonto->isChecked();
    lauf.KstAufteilungNachAnlagedatum = lauf.KostenstellenAufteilung && cbAfaKstNachAnschaffung->isChecked();
    lauf.KstAufteilungNachProfitcenter = lauf.KostenstellenAufteilung && cbAfaKstNachProfitcenter->isChecked();
    // A result of 0 means all profit centres: the filter is then left as it was constructed,
    // instead of being set to the id 0.
    if (lauf.KstAufteilungNachProfitcenter)
        if (const int32_t pc = afaProfitcenter())
            lauf.FilterProfitcenter = std::set<int32_t> {pc};
    const bool bewRes = InternalMode == 84;
    // The radio buttons keep their state while hidden, so a "Nur Zugänge" chosen for another list
    // must not narrow the valuation reserves. With "Alle Anlagegüter" all three flags are false.
    lauf.NurZugaenge = !bewRes && rbAfaNurZugaenge->isChecked();
    lauf.NurAbgaenge = !bewRes && rbAfaNurAbgaenge->isChecked();
    lauf.NurUmbuchungen = !bewRes && rbAfaNurUmbuchungen->isChecked();
    lauf.HJ1 = cbAfaHalbjahr1->isChecked();
    lauf.MitVorschau = InternalMode == 85;
    // Set before the root group is made, because the groups are built for the same order. The
    // group belongs to this function and lauf receives only its pointer, so it has to live until
    // the print has ended.
    lauf.KeyNo = afaIndex();
    const std::unique_ptr<TAnlageGruppe> root = AfaRootGruppe(lauf.KeyNo);
    lauf.SRootGruppe(root.get());
    lauf.NurIFB = cbAfaNurIFB->isChecked();
    lauf.NurFIG = cbAfaNurFBiG->isChecked();
    lauf.NurDegrAfa = cbAfaNurDegr->isChecked();
    // Two boxes lead to the same restriction: the one among the general options and the one of the
    // subsidies. The latter counts in mode 84 only.
    lauf.NurIVB = cbAfaNurInvP->isChecked() || (bewRes && cbBewResNurInvP->isChecked());
    lauf.NurSubv = bewRes && cbBewResNurSubv->isChecked();
    lauf.OhneIVB = cbAfaOhneInvP->isChecked();
    lauf.BewResModus = AfaBewResModus();
    // Must come before the next line: afaBilanz checks the structure again and shows or hides the
    // box that is read there.
    lauf.BilanzGliederung = afaBilanz();
    // isHidden tells whether the box itself was hidden, which is the state afaBilanz sets. The
    // opposite of isVisible would not do, as that also depends on whether the page around the box
    // is on screen.
    lauf.KeineSachkontoGruppensummen = !cbBilanzGruppenOhneSachkonto->isHidden() && cbBilanzGruppenOhneSachkonto->isChecked();
    lauf.ZusatzinvestitionDrucken = cbZusatzinv->isChecked();
    lauf.NurGruppensummen = cbAfaNurGruppensummen->isChecked();
    lauf.KeineUeberschriften = cbAfaKeinUeberschriften->isChecked();
    lauf.SeitenwechselBeiGruppenwechsel = cbAfaSeitenwechsel->isChecked();
    lauf.BelegArchivPDFMitLinks = ListenDruck::ExtraDevPDFVerwenden;
    mgr.Ausfuehren(nullptr, nullptr, 1);
}

// ---------------------------------------------------------------- partial values

QWidget* TfmBuchhaltungAuswertung::seiteAfaTeilwert()
{
    // The year can be chosen on this page, unlike on the depreciation page, and it is the sole
    // selection. As there, the print reads the data of the current item and not its text.
    TSeitenAufbau a(nbAll, "AfaTeilwert");
    edTeilwertBuchungsjahr = a.feld<QComboBox>("edTeilwertBuchungsjahr");
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edTeilwertBuchungsjahr);
    nbTeilwertDruck = a.weiter("nbTeilwertDruck");
    ConnectGuarded(nbTeilwertDruck, &QPushButton::clicked, [this] { nbTeilwertDruckClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::nbTeilwertDruckClick()
{
    nbTeilwertDruck->setFocus();
    PruefeFormular();
    // The partial values print in the primary currency in one pass, whatever the window's choice.
    TDruckRahmen rahmen(false, false);
    // The year is set before the partial values are started, as t is given no year of its own
    // here.
    rahmen.SetzeBuchungsjahr(edTeilwertBuchungsjahr->currentData().toInt());
    TAfaTeilwertMgr t;
    t.Start();
    TAfaTeilwertMgr* vorher = AfaDruck::AktuellerTeilwert();
    // AktuellerTeilwert returns a reference and serves as the place where the current partial
    // values are held. The guard puts the former entry back on the early return as well, and as it
    // is declared after t it does so before t is destroyed.
    AfaDruck::AktuellerTeilwert() = &t;
    const auto zurueck = qScopeGuard([vorher] { AfaDruck::AktuellerTeilwert() = vorher; });
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    mgr.Ausfuehren(nullptr, nullptr, 1);
}

// ---------------------------------------------------------------- beverage tax

QWidget* TfmBuchhaltungAuswertung::seiteGetraenkesteuer()
{
    // Builds the page of the beverage-tax declaration. Both ranges may be left open; what an empty
    // limit means is decided in nbGetraenkesteuerDruckClick.
    TSeitenAufbau a(nbAll, "Getraenkesteuer");
    edBetriebVon = a.feld<QLineEdit>("edBetriebVon");
    lbBetriebVonName = a.feld<QLabel>("lbBetriebVonName");
    a.zeile(QStringLiteral("&Betrieb von:"), edBetriebVon, lbBetriebVonName);
    edBetriebBis = a.feld<QLineEdit>("edBetriebBis");
    lbBetriebBisName = a.feld<QLabel>("lbBetriebBisName");
    a.zeile(QStringLiteral("b&is"), edBetriebBis, lbBetriebBisName);
    a.datumsbereich(edGSDatumVon, "edGSDatumVon", edGsDatumBis, "edGsDatumBis", QStringLiteral("Belegdatum v&on:"));
    // Empty dates have to be possible because an open limit has a meaning of its own in the print.
    for (TDateEdit* e : {edGSDatumVon, edGsDatumBis})
        e->SetEmptyDate(true);
    cbGSDetails = a.box("cbGSDetails", QStringLiteral("Details"), false);
    nbGetraenkesteuerDruck = a.weiter("nbGetraenkesteuerDruck");

    ConnectGuarded(edBetriebVon, &QLineEdit::editingFinished, [this] {
        // True for every valid business, not just for a changed one. A to-business that was
        // emptied is therefore filled again when the from-edit is left once more with a valid
        // code.
        const bool neu = betriebExit(edBetriebVon, lbBetriebVonName) != 0;
        // A from-business chosen while the to-business is empty is copied there.
        if (neu && text(edBetriebBis).isEmpty()) {
            edBetriebBis->setText(text(edBetriebVon));
            betriebExit(edBetriebBis, lbBetriebBisName);
        }
    });
    ConnectGuarded(edBetriebBis, &QLineEdit::editingFinished, [this] { betriebExit(edBetriebBis, lbBetriebBisName); });
    // F4: the business chosen in the list is taken as if its code was typed and left.
    for (QLineEdit* ed : {edBetriebVon, edBetriebBis})
        beiF4(ed, [ed] {
            const std::unique_ptr<TRecord> rec = ausListe<TfmGSBetriebB>(ed, text(ed));
            if (auto* b = dynamic_cast<TBaseGSBetrieb*>(rec.get())) {
                ed->setText(QString::number(b->fCode));
                Q_EMIT ed->editingFinished();
            }
        });
    ConnectGuarded(edGSDatumVon, &QLineEdit::editingFinished, [this] {
        // Copies the date only into an empty to-date, so leaving the from-date gives a single day
        // that the user can then extend; an existing to-date is not overwritten.
        if (datum(edGSDatumVon).isValid() && !datum(edGsDatumBis).isValid())
            setzeDatum(edGsDatumBis, datum(edGSDatumVon));
    });
    ConnectGuarded(nbGetraenkesteuerDruck, &QPushButton::clicked, [this] { nbGetraenkesteuerDruckClick(); });
    return a.s;
}

// The id returned tells the caller whether the business exists. The print works with the codes
// that remain in the edits.
int32_t TfmBuchhaltungAuswertung::betriebExit(QLineEdit* ed, QLabel* name) { return codeNachschlagen<TBaseGSBetrieb>(ed, name); }

void TfmBuchhaltungAuswertung::nbGetraenkesteuerDruckClick()
{
    // Leaving the edit can still change the range: if 5 is typed as from-business and the
    // to-business is empty, the exit copies it, and the declaration covers 5 to 5.
    nbGetraenkesteuerDruck->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TGetraenkesteuerStatic g;
    // An empty edit converts to 0, so the range then starts at 0. With both edits empty it runs
    // from 0 to the largest 32-bit number.
    g.BetriebVon = text(edBetriebVon).toInt();
    // An empty to-business reaches to the last one.
    g.BetriebBis = text(edBetriebBis).isEmpty() ? std::numeric_limits<int32_t>::max() : text(edBetriebBis).toInt();
    const QDate von = datum(edGSDatumVon), bis = datum(edGsDatumBis);
    g.BelegdatumVon = von.isValid() ? Tdt(von) : TDateTime(0);
    // An empty to-date takes over the lower limit: from 1 March without a to-date means that one
    // day. With a to-date alone the range starts at the date value 0.
    g.BelegdatumBis = bis.isValid() ? Tdt(bis) : g.BelegdatumVon;
    g.MitDetails = cbGSDetails->isChecked();
    // Called once all limits are set, and before the print is prepared and the list calculated.
    g.pruefeFilter();
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    // Calculated after the preparation has succeeded, so a print that ends there costs no
    // calculation, and before g is made current, so the list is complete when the print runs.
    g.BerechneListe();
    TGetraenkesteuerStatic* vorher = AktGetraenkesteuer();
    AktGetraenkesteuer() = &g;
    // Declared after g, so the former entry is back before g is destroyed, even if the print
    // throws.
    const auto zurueck = qScopeGuard([vorher] { AktGetraenkesteuer() = vorher; });
    mgr.Ausfuehren(nullptr, nullptr, 1);
}
