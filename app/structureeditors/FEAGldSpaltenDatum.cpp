/*
 * Edits the date fields of one evaluation column in two views, preset buttons and raw fields,
 * which meet in one working record, fScratch. A click on a preset goes through VorgabeAnwenden
 * into the bound column, and the column's record comes back to refresh the raw page. Raw edits
 * stay in their controls until FormToSpalte reads them, copies the date fields into the column and
 * asks it which preset they match. While the frame sets its own controls it raises the counter
 * Antirekurs, so that those changes are not taken for input. The column is held by plain pointer
 * and has to outlive its binding.
 */
#include "app/structureeditors/FEAGldSpaltenDatum.h"

#include "base/controls/CCtrls.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Both pointers are borrowed. gruppe turns them into QStrings at once, so temporary buffers are
// enough as long as they last for that call.
struct Knopf {
    const char* name;
    const char* text;
};

// A group box of radio buttons numbered by their place from `erste` on.
QGroupBox* gruppe(QWidget* parent, const char* name, const QString& titel, const std::vector<Knopf>& knoepfe, QButtonGroup*& bg,
                  QRadioButton** ziel, int erste)
{
    auto* g = new QGroupBox(titel, parent);
    g->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(g);
    bg = new QButtonGroup(g);
    // Button id and array place differ by erste: with erste 1 the third button gets id 3 and lands
    // in ziel[2]. The array behind ziel needs room for the whole list.
    int id = erste;
    for (const Knopf& k : knoepfe) {
        auto* rb = new QRadioButton(QString::fromUtf8(k.text), g);
        rb->setObjectName(QString::fromLatin1(k.name));
        bg->addButton(rb, id);
        l->addWidget(rb);
        ziel[id - erste] = rb;
        ++id;
    }
    l->addStretch(1);
    return g;
}

// Copies the time fields alone, so whatever else the column's record holds stays untouched. A date
// field added to the raw page belongs here as well as in ScratchLesen and ScratchZeigen; otherwise
// its edits would not reach the column.
void zeitFelderKopieren(const TEAGldAuswSpaltenRec& von, TEAGldAuswSpaltenRec& nach)
{
    nach.fRelMonat_Von = von.fRelMonat_Von;
    nach.fRelMonat_Bis = von.fRelMonat_Bis;
    nach.fRelJahr = von.fRelJahr;
    nach.fQuartalsweise = von.fQuartalsweise;
    nach.fEinzelnDrucken = von.fEinzelnDrucken;
    nach.fEinzelnMitSumme = von.fEinzelnMitSumme;
    nach.SZeitModus_Von_Nr(von.LZeitModus_Von_Nr());
    nach.SZeitModus_Bis_Nr(von.LZeitModus_Bis_Nr());
    nach.fZeitAusserhalbJahr = von.fZeitAusserhalbJahr;
    nach.fVorjahrRelJahresanf = von.fVorjahrRelJahresanf;
}

// Whole numbers with a sign, because the fields are relative: a year below 0 is ordinary input and
// also unlocks a check box in BenutzerdefiniertAbhaengige.
TCustomNumericEdit* zahl(QWidget* parent, const char* name, int laenge)
{
    auto* e = new TCustomNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDecimalLen(0);
    e->SetSigned(true);
    e->SetShowZero(false);
    e->SetMaxLength(laenge);
    e->setMaximumWidth(60);
    return e;
}

} // namespace

// Builds and presets the controls first and connects the handlers last, so nothing set up here
// runs through VorgabeAnwenden. With no column bound yet, the closing ScratchZeigen fills the raw
// page from the initial fScratch.
TfrmEAGldSpaltenDatum::TfrmEAGldSpaltenDatum(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEAGldSpaltenDatum"));
    pcDatum = new QTabWidget(this);
    pcDatum->setObjectName(QStringLiteral("pcDatum"));
    tsVorgaben = new QWidget(pcDatum);
    tsVorgaben->setObjectName(QStringLiteral("tsVorgaben"));
    tsBenutzerdefiniert = new QWidget(pcDatum);
    tsBenutzerdefiniert->setObjectName(QStringLiteral("tsBenutzerdefiniert"));
    pcDatum->addTab(tsVorgaben, QStringLiteral("Vorgaben"));
    pcDatum->addTab(tsBenutzerdefiniert, QStringLiteral("Benutzerdefiniert"));
    (new QVBoxLayout(this))->addWidget(pcDatum);
    layout()->setContentsMargins(0, 0, 0, 0);

    // ---- presets
    rgZeitraum = gruppe(tsVorgaben, "rgZeitraum", QStringLiteral("Zeitraum"),
                        {{"rbGesamtesJahr", "Gesamtes Jahr"},
                         {"rbJahr", "Von-Monat bis Bis-Monat "},
                         {"rbQuartal", "Quartal"},
                         {"rbMonat", "Monat"},
                         {"rbErweitert", "Erweiterte Einstellungen"}},
                        fZeitraum, rbZeitraum.data(), 0);
    // FormZeitRange casts a button's id straight to the range and FormZeitExpand does the same for
    // the columns, so the order of both button lists has to follow their enums.
    rbGesamtesJahr = rbZeitraum[0];
    rgAutoSpalten = gruppe(tsVorgaben, "rgAutoSpalten", QStringLiteral("Automatische Spalten"),
                           {{"rbEineSpalte", "Eine Spalte"},
                            {"rbQuartaleEinzeln", "Quartale einzeln"},
                            {"rbMonateEinzeln", "Monate einzeln"},
                            {"rbQuartaleEinzelnMitSumme", "Quartale einzeln mit Summe"},
                            {"rbMonateEinzelnMitSumme", "Monate einzeln mit Summe"}},
                           fAutoSpalten, rbAutoSpalten.data(), 0);
    pcOptionen = new QStackedWidget(tsVorgaben);
    pcOptionen->setObjectName(QStringLiteral("pcOptionen"));
    // Lists for the four ranges that have options, in range order. The fifth range, the extended
    // settings, gets an empty page in the loop below, so that a range number is also a page
    // number.
    const std::array<std::vector<Knopf>, 4> optionen {{
        {{"rbG1", "Aktuelles Jahr"}, {"rbG2", "Vorjahr"}},
        {{"rbJ1", "Aktuelles Jahr"},
         {"rbJ2", "Vorjahr (bis selbes Monat)"},
         {"rbJ3", "Vorjahr (selbe anzahl Monate)"},
         {"rbJ4", "Folgejahr (bis selbes Monat)"},
         {"rbJ5", "Folgejahr (selbe Anzahl Monate)"}},
        {{"rbQ1", "Aktuelles Quartal"}, {"rbQ2", "Vorquartal"}, {"rbQ3", "Selbes Quartal im Vorjahr"}, {"rbQ4", "Vorquartal im Vorjahr"}},
        {{"rbM1", "Aktuelles Monat"}, {"rbM2", "Vormonat"}, {"rbM3", "Selbes Monat im Vorjahr"}, {"rbM4", "Vormonat im Vorjahr"}},
    }};
    const char* seiten[] = {"tsG", "tsJ", "tsQ", "tsM", "tsC"};
    for (int i = 0; i < 5; ++i) {
        auto* seite = new QWidget(pcOptionen);
        seite->setObjectName(QString::fromLatin1(seiten[i]));
        auto* l = new QVBoxLayout(seite);
        l->setContentsMargins(0, 0, 0, 0);
        if (i < 4) {
            // The third letter of the page name completes the group's name: "tsQ" gives
            // "rgOptionQ".
            const QByteArray name = QByteArray("rgOption") + seiten[i][2];
            // Options count from 1, so option n of a range sits at rbOption[range][n - 1]. Places
            // past the end of a list stay null, as [0][2] does for the full year with its two
            // options.
            l->addWidget(gruppe(seite, name.constData(), QString(), optionen[size_t(i)], fOptionen[size_t(i)], rbOption[size_t(i)].data(), 1));
            rbOption[size_t(i)][0]->setChecked(true);
        }
        pcOptionen->addWidget(seite);
    }
    rbGesamtesJahr->setChecked(true);
    rbAutoSpalten[0]->setChecked(true);
    pcOptionen->setCurrentIndex(0);
    auto* vorgaben = new QHBoxLayout(tsVorgaben);
    vorgaben->addWidget(rgZeitraum);
    vorgaben->addWidget(rgAutoSpalten);
    vorgaben->addWidget(pcOptionen, 1);

    // ---- the raw fields
    auto* g = new QGridLayout(tsBenutzerdefiniert);
    edRelJahr = zahl(tsBenutzerdefiniert, "edRelJahr", 3);
    edRelMonatVon = zahl(tsBenutzerdefiniert, "edRelMonatVon", 2);
    edRelMonatBis = zahl(tsBenutzerdefiniert, "edRelMonatBis", 2);
    auto* lbJahr = new QLabel(QStringLiteral("Jahr:"), tsBenutzerdefiniert);
    lbJahr->setBuddy(edRelJahr);
    lbRelMonatVon = new QLabel(tsBenutzerdefiniert);
    lbRelMonatVon->setObjectName(QStringLiteral("lbRelMonatVon"));
    lbRelMonatVon->setBuddy(edRelMonatVon);
    lbRelMonatBis = new QLabel(tsBenutzerdefiniert);
    lbRelMonatBis->setObjectName(QStringLiteral("lbRelMonatBis"));
    lbRelMonatBis->setBuddy(edRelMonatBis);
    const auto modi = [this](const char* name, const char* pre, QButtonGroup*& bg, std::array<QRadioButton*, 4>& ziel) {
        const QByteArray p(pre);
        // With the prefix "rbVon" the first name becomes "rbVonRelBisMonat". The order of the four
        // is the mode number that ScratchLesen takes from checkedId.
        const QByteArray n[] = {p + "RelBisMonat", p + "RelMonat1", p + "RelJaenner", p + "RelVonMonat"};
        return gruppe(tsBenutzerdefiniert, name, QString(),
                      {{n[0].constData(), "Rel. Bis Monat"},
                       {n[1].constData(), "Rel. Monat1"},
                       {n[2].constData(), "Rel. Jänner"},
                       {n[3].constData(), "Rel. Von Monat"}},
                      bg, ziel.data(), 0);
    };
    rgZeitModusVon = modi("rgZeitModusVon", "rbVon", fModusVon, rbZeitModusVon);
    rgZeitModusBis = modi("rgZeitModusBis", "rbBis", fModusBis, rbZeitModusBis);
    const auto haken = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, tsBenutzerdefiniert);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    cbQuartalsweise = haken("cbQuartalsweise", QStringLiteral("Quartalsweise"));
    cbEinzelnDrucken = haken("cbEinzelnDrucken", QStringLiteral("Monate/Quartale einzeln"));
    cbEinzelnMitSumme = haken("cbEinzelnMitSumme", QStringLiteral("mit Summenspalte"));
    cbZeitAusserhalbJahr = haken("cbZeitAusserhalbJahr", QStringLiteral("Datum ausserhalb Jahr zulassen"));
    cbVorjahrRelJahresanf = haken("cbVorjahrRelJahresanf", QStringLiteral("Aktuelles Monat Relativ zu Jahresanfang"));
    g->addWidget(lbJahr, 0, 0);
    g->addWidget(edRelJahr, 0, 1);
    g->addWidget(lbRelMonatVon, 1, 0);
    g->addWidget(edRelMonatVon, 1, 1);
    g->addWidget(lbRelMonatBis, 2, 0);
    g->addWidget(edRelMonatBis, 2, 1);
    auto* basen = new QHBoxLayout;
    basen->addWidget(rgZeitModusVon);
    basen->addWidget(rgZeitModusBis);
    g->addLayout(basen, 3, 0, 1, 3);
    int zeile = 4;
    for (QCheckBox* c : {cbQuartalsweise, cbEinzelnDrucken, cbEinzelnMitSumme, cbZeitAusserhalbJahr, cbVorjahrRelJahresanf})
        g->addWidget(c, zeile++, 0, 1, 3);
    g->setColumnStretch(2, 1);
    // After five check boxes from row 4 on, zeile is 9. The stretch goes to that empty row and
    // keeps the fields together at the top.
    g->setRowStretch(zeile, 1);
    setTabOrder(edRelJahr, edRelMonatVon);
    setTabOrder(edRelMonatVon, edRelMonatBis);
    setTabOrder(edRelMonatBis, rbZeitModusVon[0]);

    // ---- handlers
    for (QButtonGroup* bg : {fZeitraum, fAutoSpalten, fOptionen[0], fOptionen[1], fOptionen[2], fOptionen[3]})
        connect(bg, &QButtonGroup::idClicked, this, [this] { VorgabeAnwenden(true); });
    // Typing in the raw fields adjusts labels and enabled states; the column does not change until
    // FormToSpalte runs.
    for (TCustomNumericEdit* e : {edRelJahr, edRelMonatVon, edRelMonatBis})
        connect(e, &QLineEdit::textChanged, this, [this] { BenutzerdefiniertAbhaengige(); });
    for (QCheckBox* c : {cbQuartalsweise, cbEinzelnDrucken})
        connect(c, &QCheckBox::toggled, this, [this] { BenutzerdefiniertAbhaengige(); });
    // Coming back to the presets takes over the raw edits. The other direction needs no handler,
    // because VorgabeAnwenden has already refreshed the raw page.
    connect(pcDatum, &QTabWidget::currentChanged, this, [this](int i) {
        if (Antirekurs == 0 && pcDatum->widget(i) == tsVorgaben)
            FormToSpalte(false);
    });
    ScratchZeigen();
}

// A group with no button checked answers -1, which is read as the full year.
TEAGldAusSpalteZeitSimpleRange TfrmEAGldSpaltenDatum::FormZeitRange() const
{
    const int id = fZeitraum->checkedId();
    return id < 0 ? szrGesamtJahr : TEAGldAusSpalteZeitSimpleRange(id);
}

TEAGldAusSpalteZeitSimpleExpand TfrmEAGldSpaltenDatum::FormZeitExpand() const
{
    const int id = fAutoSpalten->checkedId();
    return id < 0 ? szeNicht : TEAGldAusSpalteZeitSimpleExpand(id);
}

// Answers 0 for the extended settings, which have no options, and otherwise a number from 1 on,
// with 1 also standing for no choice.
int TfrmEAGldSpaltenDatum::FormZeitOption() const
{
    const TEAGldAusSpalteZeitSimpleRange r = FormZeitRange();
    if (r == szrCustom)
        return 0;
    const int id = fOptionen[size_t(r)]->checkedId();
    return id < 1 ? 1 : id;
}

// Binding is more than showing: FormToSpalte writes the date fields back as the controls hold them
// and ends in VorgabeAnwenden, so the event already runs here. Unbinding leaves the controls as
// they were.
void TfrmEAGldSpaltenDatum::SetSpalte(TEAGldAuswSpalteEx* spalte)
{
    fSpalte = spalte;
    if (!fSpalte)
        return;
    fScratch = fSpalte->Rec;
    ScratchZeigen();
    FormToSpalte(true);
}

// A year range may be split in every way, a quarter into months but not into quarters, and the
// other ranges stay one column. A checked split that is no longer offered falls back: "Monate
// einzeln" under "Monat" becomes "Eine Spalte".
void TfrmEAGldSpaltenDatum::AutoSpaltenFreigeben(TEAGldAusSpalteZeitSimpleRange range)
{
    const bool jahr = range == szrGesamtJahr || range == szrJahr;
    for (int e = szeNicht; e <= szeMonateMitSumme; ++e) {
        const bool quartale = e == szeQuartale || e == szeQuartaleMitSumme;
        const bool frei = e == szeNicht || jahr || (range == szrQuartal && !quartale);
        rbAutoSpalten[size_t(e)]->setEnabled(frei);
        if (!frei && rbAutoSpalten[size_t(e)]->isChecked())
            rbAutoSpalten[szeNicht]->setChecked(true);
    }
}

void TfrmEAGldSpaltenDatum::VorgabeAnwenden(bool optionZuruecksetzen)
{
    if (Antirekurs > 0)
        return;
    {
        ++Antirekurs;
        const TEAGldAusSpalteZeitSimpleRange range = FormZeitRange();
        AutoSpaltenFreigeben(range);
        // The option is reset when the range differs from the one applied last. From "Quartal"
        // with option 3 to "Monat" it becomes 1, while a click on another split or option of the
        // same range keeps the choice.
        if (optionZuruecksetzen && range != fAngewandteRange && range != szrCustom)
            rbOption[size_t(range)][0]->setChecked(true);
        pcOptionen->setCurrentIndex(int(range));
        fAngewandteRange = range;
        if (fSpalte) {
            fSpalte->SetMeToSimple(range, FormZeitExpand(), FormZeitOption());
            // Taken back from the column, so that the raw page shows what the preset has turned
            // into and a later FormToSpalte starts from the same values.
            fScratch = fSpalte->Rec;
        }
        ScratchZeigen();
        --Antirekurs;
    }
    // Runs after the counter is lowered again, so a handler may call back into the frame and its
    // changes are not ignored.
    if (fSpalte && fOnBerechneVonBis)
        fOnBerechneVonBis(*this);
}

// The range goes first, then the splits it allows, then the split itself. A split set earlier
// could be reset by AutoSpaltenFreigeben.
void TfrmEAGldSpaltenDatum::VorgabenZeigen(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
{
    ++Antirekurs;
    rbZeitraum[size_t(range)]->setChecked(true);
    AutoSpaltenFreigeben(range);
    rbAutoSpalten[size_t(expand)]->setChecked(true);
    // An option the range does not have meets a null place and leaves the buttons alone. The
    // number must not exceed the five places of a range.
    if (range != szrCustom && option >= 1 && rbOption[size_t(range)][size_t(option - 1)])
        rbOption[size_t(range)][size_t(option - 1)]->setChecked(true);
    pcOptionen->setCurrentIndex(int(range));
    // Remembered as applied, so that the next click within this range does not count as a change
    // of range and reset the option.
    fAngewandteRange = range;
    --Antirekurs;
}

void TfrmEAGldSpaltenDatum::FormToSpalte(bool changeTab)
{
    if (!fSpalte)
        return;
    ScratchLesen();
    zeitFelderKopieren(fScratch, fSpalte->Rec);
    TEAGldAusSpalteZeitSimpleRange range = szrCustom;
    TEAGldAusSpalteZeitSimpleExpand expand = szeNicht;
    int option = 0;
    // The three values start as "no match": if the column recognises no preset and leaves them
    // alone, the range stays szrCustom.
    fSpalte->GetMeIsSimple(range, expand, option);
    VorgabenZeigen(range, expand, option);
    // False, because the option shown has just been read from the column and has to survive. The
    // call stores the setting and raises the event.
    VorgabeAnwenden(false);
    if (changeTab && range == szrCustom) {
        ++Antirekurs;
        pcDatum->setCurrentWidget(tsBenutzerdefiniert);
        --Antirekurs;
    }
}

// Antirekurs is a counter and not a flag because VorgabeAnwenden calls this while holding it: it
// goes from 1 to 2 and back to 1, and the handlers stay quiet until the outer call is done.
void TfrmEAGldSpaltenDatum::ScratchZeigen()
{
    ++Antirekurs;
    const auto& r = fScratch;
    edRelJahr->SetAsLongint(r.fRelJahr);
    edRelMonatVon->SetAsLongint(r.fRelMonat_Von);
    edRelMonatBis->SetAsLongint(r.fRelMonat_Bis);
    // A mode number outside 0 to 3 shows the nearest button, and ScratchLesen then stores that
    // button's number.
    rbZeitModusVon[size_t(std::clamp(int(r.LZeitModus_Von_Nr()), 0, 3))]->setChecked(true);
    rbZeitModusBis[size_t(std::clamp(int(r.LZeitModus_Bis_Nr()), 0, 3))]->setChecked(true);
    cbQuartalsweise->setChecked(r.fQuartalsweise);
    cbEinzelnDrucken->setChecked(r.fEinzelnDrucken);
    // Has to follow cbEinzelnDrucken, whose handler clears this box whenever single columns are
    // off.
    cbEinzelnMitSumme->setChecked(r.fEinzelnDrucken && r.fEinzelnMitSumme);
    cbZeitAusserhalbJahr->setChecked(r.fZeitAusserhalbJahr);
    cbVorjahrRelJahresanf->setChecked(r.fVorjahrRelJahresanf);
    BenutzerdefiniertAbhaengige();
    --Antirekurs;
}

// Reads the controls back into the working record. A mode group without a checked button (-1)
// counts as mode 0, and the sum flag is kept only together with single columns.
void TfrmEAGldSpaltenDatum::ScratchLesen()
{
    auto& r = fScratch;
    r.fRelJahr = edRelJahr->GetAsLongint();
    r.fRelMonat_Von = edRelMonatVon->GetAsLongint();
    r.fRelMonat_Bis = edRelMonatBis->GetAsLongint();
    r.SZeitModus_Von_Nr(TEAGliederungSpalteZeit(std::max(0, fModusVon->checkedId())));
    r.SZeitModus_Bis_Nr(TEAGliederungSpalteZeit(std::max(0, fModusBis->checkedId())));
    r.fQuartalsweise = cbQuartalsweise->isChecked();
    r.fEinzelnDrucken = cbEinzelnDrucken->isChecked();
    r.fEinzelnMitSumme = r.fEinzelnDrucken && cbEinzelnMitSumme->isChecked();
    r.fZeitAusserhalbJahr = cbZeitAusserhalbJahr->isChecked();
    r.fVorjahrRelJahresanf = cbVorjahrRelJahresanf->isChecked();
}

void TfrmEAGldSpaltenDatum::BenutzerdefiniertAbhaengige()
{
    const bool quartale = cbQuartalsweise->isChecked();
    lbRelMonatVon->setText(quartale ? QStringLiteral("Quartal Von:") : QStringLiteral("Monat Von:"));
    lbRelMonatBis->setText(quartale ? QStringLiteral("Quartal Bis:") : QStringLiteral("Monat Bis:"));
    // Quarters 1 to 3 can be split into quarters; from 2 to 2 is a single quarter, so the box
    // offers its months instead.
    const bool quartaleEinzeln = quartale && edRelMonatVon->GetAsLongint() != edRelMonatBis->GetAsLongint();
    cbEinzelnDrucken->setText(quartaleEinzeln ? QStringLiteral("Quartale einzeln") : QStringLiteral("Monate einzeln"));
    const bool einzeln = cbEinzelnDrucken->isChecked();
    if (!einzeln)
        cbEinzelnMitSumme->setChecked(false);
    cbEinzelnMitSumme->setEnabled(einzeln);
    // Locking the box does not uncheck it; ScratchLesen still reads its mark for a year of 0 or
    // later.
    cbVorjahrRelJahresanf->setEnabled(edRelJahr->GetAsLongint() < 0);
}
