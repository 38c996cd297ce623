/*
 * Shows the amounts and depreciation settings of one year and recomputes them while the user
 * types. The table kZeilen builds the tab pages and fills fBetraege, the map from an amount to its
 * field, which the other methods work through. An edit runs neuRechnen: zurueckschreiben puts the
 * controls into a copy of the year, the manager takes it and recomputes, and fuellen shows the
 * result, with freigeben deciding which fields are open. The flag noEdit is set while the program
 * fills the controls, so that this does not start another round. The manager's year thus changes
 * with each edit and not first at OK.
 */
#include "app/assets/forms/FAnlagegutbewegungD.h"

#include "app/assets/forms/AfaFormsInstallieren.h"

#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <vector>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Fields for the useful lives and the percentage: unsigned, with the number of decimals given by
// the caller (2 for lives, 4 for the percentage).
TMkNumericEdit* zahl(QWidget* parent, const char* name, int nachkomma)
{
    auto* e = new TMkNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDecimalLen(nachkomma);
    e->SetSigned(false);
    return e;
}

// One row of the amounts: start, first half-year, half-year, second half-year, end; the
// half-years hold additions, disposals and (reserves) use, or the depreciation with its
// disposal and correction.
struct TZeile {
    // Title of the tab page; rows with the same title share a page, so its spelling must match
    // exactly.
    const char* seite;
    const char* titel;
    // One list per column. The amounts of a list are stacked in one cell from top to bottom, and
    // an empty list leaves the cell blank.
    std::vector<TAfaBewegBetrag> spalten[5];
};
// A group with additions and disposals per half-year, and with the use of the reserve.
#define AFA_EINFACH(S, T, G)                                                                                            \
    {S, T, {{ab##G##_Anfang}, {ab##G##_Zugang1, ab##G##_Abgang1}, {ab##G##_Halbjahr}, {ab##G##_Zugang2, ab##G##_Abgang2}, {ab##G##_Ende}}}
#define AFA_RESERVE(S, T, G)                                                                                            \
    {S, T,                                                                                                              \
     {{ab##G##_Anfang},                                                                                                 \
      {ab##G##_Zugang1, ab##G##_Abgang1, ab##G##_Verbrauch1},                                                           \
      {ab##G##_Halbjahr},                                                                                               \
      {ab##G##_Zugang2, ab##G##_Abgang2, ab##G##_Verbrauch2},                                                           \
      {ab##G##_Ende}}}
// The order counts: pages appear as their titles first come up, and the first three rows must stay
// asset value, depreciation and book value, because the disposal labels are placed beside them by
// fixed row numbers. An amount may appear only once, as fBetraege keeps one field for each.
const TZeile kZeilen[] = {
    AFA_EINFACH("Abschreibung", "Anlagewert:", Anlagewert),
    {"Abschreibung",
     "Abschreibung:",
     {{abAbschr_AnfangMitZuschr},
      {abAbschr_Aktuell1_Alleine, abAbschr_Abgang1, abAbschr_Korr1},
      {abAbschr_Halbjahr},
      {abAbschr_Aktuell2_Alleine, abAbschr_Abgang2, abAbschr_Korr2},
      {abAbschr_Ende}}},
    AFA_EINFACH("Abschreibung", "Buchwert:", Buchwert),
    {"Abschreibung", "Steuerl. Korr.:", {{abAbschr_Zuschr2}, {}, {}, {}, {}}},
    AFA_EINFACH("Sonderbeträge", "Stille Rückl.:", Stille_Rueck),
    AFA_EINFACH("Sonderbeträge", "Subventionen:", Subventionen),
    AFA_EINFACH("Sonderbeträge", "Steuerbeg.:", Steuerbeg),
    AFA_RESERVE("Bewertungsreserven 1", "GWG:", BewResGwg),
    AFA_RESERVE("Bewertungsreserven 1", "Steuerbeg.:", BewResSteuerbeg),
    AFA_RESERVE("Bewertungsreserven 2", "Stille Rücklagen:", BewResStille),
    AFA_RESERVE("Bewertungsreserven 2", "Subventionen:", BewResSubv),
    AFA_EINFACH("Bewertungsreserven 3", "InvP:", SubventionenInvP),
    AFA_RESERVE("Bewertungsreserven 3", "BewRes InvP:", BewResInvP),
    AFA_EINFACH("FbIG", "Steuerbeg.:", FbIGBetrag),
};
#undef AFA_EINFACH
#undef AFA_RESERVE

// What the user may enter; everything else the year computes.
const TAfaBewegBetrag kEingaben[] = {abAnlagewert_Anfang,      abBuchwert_Anfang,       abAbschr_Korr1,         abAbschr_Korr2,
                                     abAbschr_Zuschr2,         abAbschr_Aktuell1_Alleine, abAbschr_Aktuell2_Alleine,
                                     abSubventionen_Anfang,    abSubventionenInvP_Anfang, abSteuerbeg_Anfang,     abStille_Rueck_Anfang,
                                     abBewResSteuerbeg_Anfang, abBewResGwg_Anfang,      abBewResSubv_Anfang,    abBewResInvP_Anfang,
                                     abBewResStille_Anfang};

} // namespace

TfmAnlagegutbewegungD::TfmAnlagegutbewegungD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAnlagegutbewegungD"));
    SetCaption(QStringLiteral("Anlagegutbewegung"));
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    edAnlagegut = new QLineEdit(this);
    edAnlagegut->setObjectName(QStringLiteral("edAnlagegut"));
    edAnlagegut->setReadOnly(true);
    kopf->addRow(QStringLiteral("Anlagegut:"), edAnlagegut);
    edBuchungsjahr = new QLineEdit(this);
    edBuchungsjahr->setObjectName(QStringLiteral("edBuchungsjahr"));
    edBuchungsjahr->setReadOnly(true);
    kopf->addRow(QStringLiteral("Buchungsjahr:"), edBuchungsjahr);
    haupt->addLayout(kopf);
    auto* gx = new QGroupBox(QStringLiteral("Abschreibungsart:"), this);
    auto* ga = new QGridLayout(gx);
    // Takes the member pointer by reference, so that the call both creates the button and stores
    // it. All five share gx as parent, which makes them exclude one another.
    const auto rb = [gx](QRadioButton*& r, const char* name, const char* text) {
        r = new QRadioButton(QString::fromUtf8(text), gx);
        r->setObjectName(QString::fromLatin1(name));
    };
    rb(rbLinear, "rbLinear", "Linear nach Buchwert:");
    rb(rbLinearAnlagewert, "rbLinearAnlagewert", "Linear:");
    rb(rbDegressiv, "rbDegressiv", "Degressiv:");
    rb(rbLinearProzent, "rbLinearProzent", "Prozentuell");
    rb(rbIndividuell, "rbIndividuell", "Individuell");
    edRestNutzungsdauer = zahl(gx, "edRestNutzungsdauer", 2);
    edNutzungsdauer = zahl(gx, "edNutzungsdauer", 2);
    edAbschreibungsprozent = zahl(gx, "edAbschreibungsprozent", 4);
    // Each edit has its own label, whose shortcut takes the cursor into it.
    const std::pair<QRadioButton*, std::pair<const char*, TMkNumericEdit*>> zeilen[] = {
        {rbLinear, {"&Restnutzungsdauer:", edRestNutzungsdauer}},
        {rbLinearAnlagewert, {"&Gesamtnutzungsdauer:", edNutzungsdauer}},
        {rbDegressiv, {"&Abschreibungsprozent:", edAbschreibungsprozent}},
        {rbLinearProzent, {nullptr, nullptr}},
        {rbIndividuell, {nullptr, nullptr}},
    };
    int zeile = 0;
    for (const auto& [r, feld] : zeilen) {
        ga->addWidget(r, zeile, 0);
        if (feld.second) {
            auto* l = new QLabel(QString::fromUtf8(feld.first), gx);
            l->setBuddy(feld.second);
            ga->addWidget(l, zeile, 1);
            ga->addWidget(feld.second, zeile, 2);
        }
        ++zeile;
    }
    cbAlternativWaehrung = new QCheckBox(gx);
    cbAlternativWaehrung->setObjectName(QStringLiteral("cbAlternativWaehrung"));
    // After the loop zeile is the first row below the methods, and the check box spans its three
    // columns.
    ga->addWidget(cbAlternativWaehrung, zeile, 0, 1, 3);
    haupt->addWidget(gx);
    pcBetraege = new QTabWidget(this);
    pcBetraege->setObjectName(QStringLiteral("pcBetraege"));
    // Used only to find a page by its title. The map sorts its keys, but the tabs keep the order
    // of kZeilen because addTab runs when a title is first met.
    std::map<QString, QGridLayout*> seiten;
    const QString spalten[] = {QStringLiteral("Anfang"), QStringLiteral("1. Halbjahr"), QStringLiteral("Halbjahr"),
                               QStringLiteral("2. Halbjahr"), QStringLiteral("Ende")};
    for (const TZeile& z : kZeilen) {
        const QString name = QString::fromUtf8(z.seite);
        // operator[] inserts a null pointer for a new title, and the reference lets the code below
        // store the new grid straight into the map.
        QGridLayout*& g = seiten[name];
        if (!g) {
            auto* seite = new QWidget(pcBetraege);
            g = new QGridLayout(seite);
            for (int s = 0; s < 5; ++s)
                g->addWidget(new QLabel(spalten[s], seite), 0, s + 1, Qt::AlignCenter);
            pcBetraege->addTab(seite, name);
        }
        QWidget* seite = g->parentWidget();
        // The header occupies row 0, so the first amount row gets 1, the next 2 and so on.
        const int zeile = g->rowCount();
        g->addWidget(new QLabel(QString::fromUtf8(z.titel), seite), zeile, 0);
        for (int s = 0; s < 5; ++s) {
            auto* zelle = new QVBoxLayout;
            for (TAfaBewegBetrag b : z.spalten[s]) {
                auto* e = new TMkNumericEdit(seite);
                // The object name is built from the amount's own name, so a field can be found by
                // it without a list of names here.
                e->setObjectName(QStringLiteral("be") + QString::fromLatin1(TAnlagegutBeweg::BetragName(b)));
                e->SetDecimalLen(2);
                e->SetPunctuated(true);
                e->SetSigned(true);
                e->setAlignment(Qt::AlignRight);
                // Closed from the start; freigeben opens those the year allows, and amounts it
                // does not mention remain display only.
                e->setEnabled(false);
                zelle->addWidget(e);
                fBetraege[b] = e;
            }
            g->addLayout(zelle, zeile, s + 1);
        }
    }
    // The year's total disposals beside the first half-year of page "Abschreibung".
    if (QGridLayout* g = seiten[QStringLiteral("Abschreibung")]) {
        QWidget* seite = g->parentWidget();
        const auto label = [seite](QLabel*& l, const char* name) {
            l = new QLabel(seite);
            l->setObjectName(QString::fromLatin1(name));
        };
        label(lbAnlagewertAbgang0, "lbAnlagewertAbgang0");
        label(lbAbschrAbgang0, "lbAbschrAbgang0");
        label(lbBuchwertAbgang0, "lbBuchwertAbgang0");
        // Rows 1 to 3 are the first three entries of kZeilen, and column 6 lies to the right of
        // the last amount column, which is 5.
        g->addWidget(lbAnlagewertAbgang0, 1, 6);
        g->addWidget(lbAbschrAbgang0, 2, 6);
        g->addWidget(lbBuchwertAbgang0, 3, 6);
    }
    // at() throws for an amount without a field, so each entry of kEingaben must also appear in
    // kZeilen. A field opened in freigeben must in turn be listed in kEingaben, or typing in it
    // would neither recompute nor be written back.
    for (TAfaBewegBetrag b : kEingaben)
        ConnectGuarded(fBetraege.at(b), &QLineEdit::textEdited, [this] { neuRechnen(); });
    haupt->addWidget(pcBetraege, 1);
    AfaFenster::OkAbbrechen(this, haupt, QStringLiteral("&OK"), nbOK, nbCancel);
    // clicked is emitted for the user's click and not for setChecked, so marking the method in
    // fuellen starts no recomputation.
    for (QRadioButton* r : {rbLinear, rbLinearAnlagewert, rbDegressiv, rbLinearProzent, rbIndividuell})
        ConnectGuarded(r, &QRadioButton::clicked, [this] { neuRechnen(); });
    for (TMkNumericEdit* e : {edRestNutzungsdauer, edAbschreibungsprozent})
        ConnectGuarded(e, &QLineEdit::textEdited, [this] { neuRechnen(); });
    // The total useful life has a handler of its own because it also sets the percentage.
    ConnectGuarded(edNutzungsdauer, &QLineEdit::textEdited, [this] {
        neuRechnen();
        // A useful life sets the percentage that goes with it, and the year follows once more.
        const Currency nd = edNutzungsdauer->GetAsCurrency();
        // A life of zero has no percentage and would divide by zero.
        if (nd != Currency() && !noEdit) {
            // Computes 100 / life in whole numbers. Raw values carry the factor Scale, so 100 is
            // scaled twice to leave one factor after the division, and adding half the divisor
            // rounds to the nearest. A life of 8 gives 12.5, one of 3 gives 33.33 and so on to the
            // last place. The 128-bit type keeps the product from overflowing.
            edAbschreibungsprozent->SetAsCurrency(
                Currency::FromRaw((__int128(100) * Currency::Scale * Currency::Scale + nd.Raw() / 2) / nd.Raw()));
            neuRechnen();
        }
    });
    // The fields must be refilled as soon as the currency changes: zurueckschreiben compares them
    // with the amounts in the currency now ticked, and old contents would all look like new
    // entries. toggled also fires when the program sets the box, hence the test that the dialog is
    // visible and has a year.
    ConnectGuarded(cbAlternativWaehrung, &QCheckBox::toggled, [this] {
        if (!fFuerAnlagegutBewMgr || !isVisible())
            return;
        // The former value is put back instead of false, so that a call made while the flag is
        // already set does not lift it too early.
        const bool vorher = noEdit;
        noEdit = true;
        fuellen(nullptr);
        noEdit = vorher;
    });
    activeControls->activeAtChange = nbOK;
    resize(820, 520);
}

// Needs fFuerAnlagegutBewMgr set beforehand; without it the fields stay empty and noEdit keeps its
// initial true, so nothing typed is processed.
void TfmAnlagegutbewegungD::FormShow()
{
    TFormBaseDetail::FormShow();
    // Comes before the first fill, because gezeigt reads the check box to choose the currency.
    AfaFenster::AlternativWaehrungAnbieten(cbAlternativWaehrung);
    TAfaAnlagegutBewMgr* j = fFuerAnlagegutBewMgr;
    if (!j)
        return;
    TAfaAnlagegutKategMgr* k = j->Owner();
    edAnlagegut->setText(k->Owner()->Anlagegut()->LBezeichnung().trimmed() + QStringLiteral("  ")
                         + (k->AFA_Kategorie() ? k->AFA_Kategorie()->LBezeichnung().trimmed() : QString()));
    noEdit = true;
    fuellen(nullptr);
    noEdit = false;
}

// Shows the manager's year in the controls. The field given as fokus is left out, so that the text
// and cursor of the user typing in it are not disturbed; null fills them all. Callers set noEdit
// around it.
void TfmAnlagegutbewegungD::fuellen(QWidget* fokus)
{
    TAfaAnlagegutBewMgr* j = fFuerAnlagegutBewMgr;
    TAnlagegutBeweg& b = *j->AnlagegutBewegung();
    const auto w = [this, &b](TAfaBewegBetrag x) { return gezeigt(*b.Betrag(x)); };
    for (const auto& [betrag, e] : fBetraege)
        if (e != fokus)
            e->SetAsCurrency(w(betrag));
    // The disposals of the year, the asset value's with its share of what the year started with
    // (the register keeps disposals as positive amounts).
    const Currency abgang = w(abAnlagewert_Abgang0), basis = w(abAnlagewert_Anfang) + w(abAnlagewert_Zugang1);
    QString anteil;
    // With nothing to relate the disposals to, the share is left out, which also avoids a division
    // by zero.
    if (basis != Currency())
        anteil = QString::number(qRound(abgang.ToDouble() * 100 / basis.ToDouble())) + QStringLiteral("%  ");
    lbAnlagewertAbgang0->setText(abgang == Currency() ? QString() : anteil + BetragString(abgang));
    const Currency abschr = w(abAbschr_Abgang0), buchwert = w(abBuchwert_Abgang0);
    lbAbschrAbgang0->setText(abschr == Currency() ? QString() : BetragString(abschr));
    lbBuchwertAbgang0->setText(buchwert == Currency() ? QString() : BetragString(buchwert));
    if (fokus != edRestNutzungsdauer)
        edRestNutzungsdauer->SetAsCurrency(Currency(b.fRestNutzungsdauer));
    if (fokus != edNutzungsdauer)
        edNutzungsdauer->SetAsCurrency(Currency(b.fNutzungsdauer));
    if (fokus != edAbschreibungsprozent)
        edAbschreibungsprozent->SetAsCurrency(Currency(b.fAbschreibungsprozent));
    TAnlagegutKateg& kat = *j->Owner()->AnlagegutKategorie();
    fIstGWG = kat.fGWG;
    TAbschreibungsart art = b.LAbschreibungsart_Nr();
    // Taken from the category, not from the year: the category's method decides whether the
    // degressive button can be chosen.
    const bool degressivErlaubt = kat.LAbschreibungsart_Nr() == aaDegressiv;
    // A category that is not degressive never offers it: such a year shows linear by book value.
    if (!degressivErlaubt && art == aaDegressiv)
        art = aaLinear;
    rbLinear->setChecked(art == aaLinear);
    rbLinearAnlagewert->setChecked(art == aaLinearAnlage);
    rbDegressiv->setChecked(art == aaDegressiv);
    rbLinearProzent->setChecked(art == aaLinearProzent);
    rbIndividuell->setChecked(art == aaIndividuell);
    const bool gesperrt = j->Locked();
    // A category with fGWG set leaves no choice of method, and a locked year none either; the
    // degressive button needs the category's permission besides.
    for (QRadioButton* r : {rbLinear, rbLinearAnlagewert, rbDegressiv, rbLinearProzent, rbIndividuell})
        r->setEnabled(!fIstGWG && !gesperrt && (r != rbDegressiv || degressivErlaubt));
    for (QWidget* w : {static_cast<QWidget*>(edRestNutzungsdauer), static_cast<QWidget*>(edNutzungsdauer),
                       static_cast<QWidget*>(edAbschreibungsprozent), static_cast<QWidget*>(nbOK)})
        w->setEnabled(!gesperrt);
    // Must follow the marking of the buttons, since it reads from them which method is chosen.
    freigeben();
    TBuchungsjahr* bj = j->Buchungsjahr();
    edBuchungsjahr->setText(bj ? bj->LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                                     + bj->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                               : QString());
}

// Display and write back both go through this function, so an amount counts as changed only
// against what the user sees.
Currency TfmAnlagegutbewegungD::gezeigt(const TbetragRec& b) const
{
    return cbAlternativWaehrung->isChecked() ? b.LBetragInlandAlternativ() : b.LBetragInland();
}

// Returns null for an amount without a field, such as the yearly disposals, which are shown in
// labels.
TMkNumericEdit* TfmAnlagegutbewegungD::Betrag(TAfaBewegBetrag b) const
{
    const auto it = fBetraege.find(b);
    return it == fBetraege.end() ? nullptr : it->second;
}

// Opens and closes fields according to the year, the category, the lock and the method. It runs
// with each refill, so a change of method or of the write-up takes effect at once.
void TfmAnlagegutbewegungD::freigeben()
{
    TAfaAnlagegutBewMgr* j = fFuerAnlagegutBewMgr;
    TAnlagegutBeweg& b = *j->AnlagegutBewegung();
    const bool gesperrt = j->Locked();
    const TAnlagegutKateg& kat = *j->Owner()->AnlagegutKategorie();
    // Uses at(), so an amount listed below without a field in kZeilen throws instead of being
    // passed over.
    const auto frei = [this](std::initializer_list<TAfaBewegBetrag> liste, bool an) {
        for (TAfaBewegBetrag x : liste)
            fBetraege.at(x)->setEnabled(an);
    };
    const std::initializer_list<TAfaBewegBetrag> korrekturen {abAbschr_Korr1, abAbschr_Korr2, abAbschr_Zuschr2};
    if (j->istAnfangAenderbar()) {
        // The first year of an asset taken over from earlier books brings its start values.
        frei({abAnlagewert_Anfang, abBuchwert_Anfang, abStille_Rueck_Anfang, abSubventionen_Anfang, abSubventionenInvP_Anfang,
              abSteuerbeg_Anfang, abBewResStille_Anfang, abBewResSubv_Anfang, abBewResInvP_Anfang, abBewResSteuerbeg_Anfang},
             !gesperrt);
        frei(korrekturen, !gesperrt);
        frei({abBewResGwg_Anfang}, !gesperrt && kat.fMitBewertungsreserve);
        // Closed in both branches: this start value is not among kEingaben and is only shown.
        frei({abFbIGBetrag_Anfang}, false);
    } else {
        // In a later year these start values stay closed, while the group below depends on the
        // write-up.
        frei({abAnlagewert_Anfang, abBuchwert_Anfang, abStille_Rueck_Anfang, abFbIGBetrag_Anfang, abBewResGwg_Anfang,
              abBewResStille_Anfang},
             false);
        // A write-up brings back what the earlier years had taken.
        frei({abSubventionenInvP_Anfang, abSubventionen_Anfang, abSteuerbeg_Anfang, abBewResSteuerbeg_Anfang, abBewResSubv_Anfang,
              abBewResInvP_Anfang},
             b.Betrag(abAbschr_Zuschr2)->InternBetragPri() != Currency());
        frei(korrekturen, !gesperrt);
    }
    // The individual method takes the half-years' depreciation as entered; the edit that drives
    // the other methods stands out.
    frei({abAbschr_Aktuell1_Alleine, abAbschr_Aktuell2_Alleine}, rbIndividuell->isChecked() && !gesperrt);
    // The individual method has no driving edit, and all three are then shown in the button
    // colour.
    TMkNumericEdit* treibt = rbLinear->isChecked()                                         ? edRestNutzungsdauer
                             : rbLinearAnlagewert->isChecked()                             ? edNutzungsdauer
                             : rbDegressiv->isChecked() || rbLinearProzent->isChecked() ? edAbschreibungsprozent
                                                                                           : nullptr;
    for (TMkNumericEdit* e : {edRestNutzungsdauer, edNutzungsdauer, edAbschreibungsprozent}) {
        QPalette p = e->palette();
        // The colour is only a hint; whether an edit accepts input is set in fuellen by the lock.
        // Both colours come from the application's palette, so they follow its theme.
        p.setColor(QPalette::Base, QApplication::palette().color(e == treibt ? QPalette::Base : QPalette::Button));
        e->setPalette(p);
    }
}

// Carries the controls into b, which must already hold the year's current values: amounts that
// were not changed are not touched and would otherwise be missing.
void TfmAnlagegutbewegungD::zurueckschreiben(TAnlagegutBeweg& b)
{
    // Linear by book value is the fallback when none of the other four buttons is marked.
    b.SAbschreibungsart_Nr(rbDegressiv->isChecked()       ? aaDegressiv
                           : rbLinearAnlagewert->isChecked() ? aaLinearAnlage
                           : rbLinearProzent->isChecked()    ? aaLinearProzent
                           : rbIndividuell->isChecked()      ? aaIndividuell
                                                             : aaLinear);
    b.fRestNutzungsdauer = edRestNutzungsdauer->GetAsCurrency();
    b.fNutzungsdauer = edNutzungsdauer->GetAsCurrency();
    b.fAbschreibungsprozent = edAbschreibungsprozent->GetAsCurrency();
    // An amount typed is taken in the currency it is shown in, the other part following at that
    // currency's rate; an amount left as it was keeps both its stored parts.
    const TWaehrungDaten* waehrung = !mandantInland             ? nullptr
                                     : cbAlternativWaehrung->isChecked() ? mandantInland->Waehrung_Alternativ()
                                                                         : mandantInland->Waehrung_Inland();
    for (TAfaBewegBetrag x : kEingaben) {
        // Under the other methods these two are results of the recomputation and not entries, so
        // they are not taken back as such.
        if ((x == abAbschr_Aktuell1_Alleine || x == abAbschr_Aktuell2_Alleine) && !rbIndividuell->isChecked())
            continue;
        const Currency c = fBetraege.at(x)->GetAsCurrency();
        // If the field shows 500 and the record gives 500 in the same currency, nothing is
        // written. Without this test, each pass would convert untouched amounts anew and could
        // shift their other part by rounding.
        if (c == gezeigt(*b.Betrag(x)))
            continue;
        // Starts from a copy of the stored amount, so that what the entry does not replace is
        // kept. The copy is owned here and freed at the end of each pass.
        std::unique_ptr<TbetragRec> v = b.Betrag(x)->CreateCopy();
        double kurs = 0;
        if (waehrung)
            v->SchreibeBetraege(waehrung, nullptr, c, Currency(), kurs, true, WaehrungLeeresDatum);
        else
            v->SetInternBetragPri(c);
        b.SetzeBetrag(x, v.get());
    }
}

// Passes the current entries through the manager and back to the screen. It does nothing while the
// controls are being filled or when no year is set.
void TfmAnlagegutbewegungD::neuRechnen()
{
    if (noEdit || !fFuerAnlagegutBewMgr)
        return;
    // Remembered before the refill, because closing fields there can move the focus elsewhere.
    QWidget* fokus = QApplication::focusWidget();
    TAnlagegutBeweg b;
    b.Init();
    // The copy starts with the manager's values, so fields of the year that have no control keep
    // their contents.
    b.Assign(fFuerAnlagegutBewMgr->AnlagegutBewegung());
    zurueckschreiben(b);
    fFuerAnlagegutBewMgr->SAnlagegutBewegung(&b);
    // Recomputes only after the year has been handed over, as it works on the manager's values.
    fFuerAnlagegutBewMgr->Neuberechnung();
    noEdit = true;
    fuellen(fokus);
    noEdit = false;
}

// Hands over the controls once more without recomputing, since each edit has already done that
// through neuRechnen. No null test is made, so a year must be set when this runs.
void TfmAnlagegutbewegungD::DoSave()
{
    TAnlagegutBeweg b;
    b.Init();
    b.Assign(fFuerAnlagegutBewMgr->AnlagegutBewegung());
    zurueckschreiben(b);
    fFuerAnlagegutBewMgr->SAnlagegutBewegung(&b);
    fDirtyData = false;
}
