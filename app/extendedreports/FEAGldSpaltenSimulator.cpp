/*
 * Runs the real period calculation on a throwaway evaluation with a single column and shows the
 * result beside the fiscal years around the chosen date. The month in edAktBJBis is the current
 * date for everything here; Berechnen passes it to FMgr with the calendar year choice, shows the
 * period and has JahreZeigen refill the year grid from the balance cache. The plus/minus controls
 * change a year in that same cache and then calculate again. Signals are connected only after the
 * fields have their first values, and code that rewrites the current date blocks them, so that one
 * action leads to one calculation.
 */
#include "app/extendedreports/FEAGldSpaltenSimulator.h"

#include "app/balancecache/cache/SaldoCacheHilfen.h"
#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/structureeditors/FEAGldSpaltenDatum.h"

#include "base/forms/Application.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

using saldocache::monatsEnde;

namespace {

// Used to write the month fields; monatsEndeAus reads the same form back with a day put in front,
// so the two formats must change together.
const QString kMonat = QStringLiteral("MM.yyyy");

// A date value of 0 counts as not set and gives an empty field.
QString monatText(TDateTime d) { return d.Value() == 0 ? QString() : d.ToDate().toString(kMonat); }

// A month-and-year text as the last day of that month; invalid for other text.
QDate monatsEndeAus(const QString& text)
{
    // "02.2024" becomes 01.02.2024 and then 29.02.2024; "13.2024" or a half-typed month gives an
    // invalid date.
    const QDate d = QDate::fromString(QStringLiteral("01.") + text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? monatsEnde(d) : QDate();
}

} // namespace

// ---------------------------------------------------------------- the simulator

TfmEAGldSpaltenSimulator::TfmEAGldSpaltenSimulator(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmEAGldSpaltenSimulator"));
    setWindowTitle(QStringLiteral("SpaltenSimulator"));
    const auto edit = [this](const char* name, bool nurLesen) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(nurLesen);
        // Display fields take no focus, so the Tab key passes over them.
        if (nurLesen)
            e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(90);
        return e;
    };
    // Builds a spin box used as a pair of buttons. A click upwards changes 100 to 101, which is
    // reported as direction +1 for the year given by tag, and the value goes back to 100, leaving
    // room for the next click either way.
    const auto plusMinus = [this](const char* name, int tag) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(0, 200);
        s->setValue(100);
        s->setProperty("tag", tag);
        s->setMaximumWidth(22);
        s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Only the direction counts; the control returns to its middle position.
        connect(s, &QSpinBox::valueChanged, this, [this, s, tag](int v) {
            if (v == 100)
                return;
            const int richtung = v > 100 ? 1 : -1;
            {
                // Without the blocker, the reset would send valueChanged again from inside its own
                // handler.
                const QSignalBlocker b(s);
                s->setValue(100);
            }
            TApplication::Instance().Guard(this, [&] { edPlusMinusClick(tag, richtung); });
        });
        return s;
    };
    edAktBJVon = edit("edAktBJVon", true);
    edAktBJBis = edit("edAktBJBis", false);
    edAktBJBisGes = edit("edAktBJBisGes", true);
    edVJ1Von = edit("edVJ1Von", true);
    edVJ1Bis = edit("edVJ1Bis", true);
    edVJ1BisGes = edit("edVJ1BisGes", true);
    edVJ2Von = edit("edVJ2Von", true);
    edVJ2Bis = edit("edVJ2Bis", true);
    edVJ2BisGes = edit("edVJ2BisGes", true);
    edNJVon = edit("edNJVon", true);
    edNJBis = edit("edNJBis", true);
    edNJBisGes = edit("edNJBisGes", true);
    edAktuellPlusMinus = plusMinus("edAktuellPlusMinus", 0);
    edVorjahrPlusMinus = plusMinus("edVorjahrPlusMinus", -1);
    edVorVorjahrPlusMinus = plusMinus("edVorVorjahrPlusMinus", -2);
    edNaechstesjahrPlusMinus = plusMinus("edNaechstesjahrPlusMinus", 1);
    cbKalenderjahr = new QCheckBox(QStringLiteral("nach Kalenderjahr"), this);
    cbKalenderjahr->setObjectName(QStringLiteral("cbKalenderjahr"));
    edResultVon = edit("edResultVon", true);
    edResultBis = edit("edResultBis", true);
    frmEAGldSpaltenDatum = new TfrmEAGldSpaltenDatum(this);
    nbCalc = new QPushButton(QStringLiteral("Berechnen"), this);
    nbCalc->setObjectName(QStringLiteral("nbCalc"));

    auto* jahre = new QGridLayout;
    // The grid runs from the next year down to the year before last, each line with start,
    // comparison month, year end and its plus/minus control.
    const struct {
        const char* titel;
        QLineEdit *von, *bis, *ges;
        QSpinBox* pm;
    } zeilen[] = {{"Nächstes Jahr:", edNJVon, edNJBis, edNJBisGes, edNaechstesjahrPlusMinus},
                  {"Aktuelles Jahr:", edAktBJVon, edAktBJBis, edAktBJBisGes, edAktuellPlusMinus},
                  {"Vorjahr 1:", edVJ1Von, edVJ1Bis, edVJ1BisGes, edVorjahrPlusMinus},
                  {"Vorjahr 2:", edVJ2Von, edVJ2Bis, edVJ2BisGes, edVorVorjahrPlusMinus}};
    int r = 0;
    for (const auto& z : zeilen) {
        jahre->addWidget(new QLabel(QString::fromUtf8(z.titel), this), r, 0);
        jahre->addWidget(z.von, r, 1);
        jahre->addWidget(z.bis, r, 2);
        jahre->addWidget(z.ges, r, 3);
        jahre->addWidget(z.pm, r, 4);
        ++r;
    }
    jahre->addWidget(cbKalenderjahr, r, 1, 1, 3);
    auto* ergebnis = new QHBoxLayout;
    ergebnis->addWidget(new QLabel(QStringLiteral("Von - Bis:"), this));
    ergebnis->addWidget(edResultVon);
    ergebnis->addWidget(edResultBis);
    ergebnis->addStretch();
    ergebnis->addWidget(nbCalc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(jahre);
    auto* gruppe = new QGroupBox(QStringLiteral("Spalte"), this);
    (new QVBoxLayout(gruppe))->addWidget(frmEAGldSpaltenDatum);
    frmEAGldSpaltenDatum->setParent(gruppe);
    layout->addWidget(gruppe);
    layout->addLayout(ergebnis);

    // A new, empty evaluation with one column whose dates are simulated.
    FMgr = std::make_unique<TEAGldAuswResultMgr>();
    FMgr->Auswertung().New();
    FMgr->Auswertung().Spalten.push_back(std::make_unique<TEAGldAuswSpalteEx>());
    // A plain pointer into the column list owned by FMgr; it stays valid as long as that column is
    // not removed from the evaluation.
    FSpalte = FMgr->Auswertung().Spalten.back().get();
    FMgr->JahreAusCache = true;
    FMgr->CacheMgr()->PreLoad(false);
    if (AktBuchungsJahr) {
        // Set before textChanged is connected below, so these presets do not start a calculation.
        // Without a current fiscal year the fields stay empty and JahreZeigen shows no years.
        edAktBJVon->setText(AktBuchungsJahr->LVon_Datum().ToDate().toString(kMonat));
        edAktBJBis->setText(AktBuchungsJahr->LBis_Datum().ToDate().toString(kMonat));
    }
    JahreZeigen();

    // Only the button calls FormToSpalte on the column frame first; the check box and the date
    // field calculate with the column as it stands.
    ConnectGuarded(nbCalc, &QPushButton::clicked, [this] {
        frmEAGldSpaltenDatum->FormToSpalte();
        Berechnen();
    });
    connect(cbKalenderjahr, &QCheckBox::toggled, this, [this] { TApplication::Instance().Guard(this, [this] { Berechnen(); }); });
    // Fires on every keystroke; calculation waits until the text is a complete month, such as
    // "06.2024".
    connect(edAktBJBis, &QLineEdit::textChanged, this, [this] {
        if (aktBis().isValid())
            TApplication::Instance().Guard(this, [this] { Berechnen(); });
    });
    resize(520, 440);
}

TfmEAGldSpaltenSimulator::~TfmEAGldSpaltenSimulator() = default;

TfmEAGldSpaltenSimulator* TfmEAGldSpaltenSimulator::Oeffnen()
{
    // The window deletes itself on closing, which sets the QPointer to null, so the next call
    // builds a new one instead of touching the deleted window.
    static QPointer<TfmEAGldSpaltenSimulator> offen;
    if (!offen) {
        offen = new TfmEAGldSpaltenSimulator(nullptr);
        offen->setAttribute(Qt::WA_DeleteOnClose);
    }
    offen->Show();
    offen->raise();
    offen->activateWindow();
    return offen.data();
}

void TfmEAGldSpaltenSimulator::FormShow()
{
    TFormBase::FormShow();
    // The callback is in place before the column is set and the radio button clicked, so a request
    // for calculation raised by either already reaches Berechnen.
    frmEAGldSpaltenDatum->SetOnBerechneVonBis([this](TfrmEAGldSpaltenDatum&) { TApplication::Instance().Guard(this, [this] { Berechnen(); }); });
    frmEAGldSpaltenDatum->SetSpalte(FSpalte);
    frmEAGldSpaltenDatum->rbGesamtesJahr->click();
}

QDate TfmEAGldSpaltenSimulator::aktBis() const { return monatsEndeAus(edAktBJBis->text()); }

TSaldoCacheBJBase* TfmEAGldSpaltenSimulator::jahrVon(const QDate& d) const
{
    if (!d.isValid())
        return nullptr;
    TSaldoCacheBJBase* bj = nullptr;
    int rel = 0;
    // The lookup gives both the year and the month's position in it; only the year is needed. If
    // none is found, bj keeps its null.
    FMgr->CacheMgr()->BJList.DateTimeToRelMonat(TDateTime::FromDate(d), scaSaldo, bj, rel);
    return bj;
}

void TfmEAGldSpaltenSimulator::Berechnen()
{
    const QDate bis = aktBis();
    // While the month is incomplete, the last result stays on display.
    if (!bis.isValid())
        return;
    // Year mode and current date are inputs of BerechneVonBisDatum and must be set before it is
    // called.
    FMgr->NachBuchungsjahr = !cbKalenderjahr->isChecked();
    FMgr->SetAktuelles_Datum(bis);
    const auto [von, ende] = FMgr->BerechneVonBisDatum(*FSpalte);
    edResultVon->setText(von.isValid() ? von.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    edResultBis->setText(ende.isValid() ? ende.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    JahreZeigen();
}

// Fills the grid around the current date. It never writes edAktBJBis itself, which would trigger
// textChanged and lead back here through Berechnen.
void TfmEAGldSpaltenSimulator::JahreZeigen()
{
    const QDate bis = aktBis();
    // An invalid date gives no year, and the neighbours derived from it are null as well, so all
    // year fields are emptied.
    TSaldoCacheBJBase* akt = jahrVon(bis);
    edAktBJVon->setText(akt ? monatText(akt->BJ_Von_Datum) : QString());
    edAktBJBisGes->setText(akt ? monatText(akt->BJ_Bis_Datum) : QString());
    const bool nachBJ = !cbKalenderjahr->isChecked();
    TSaldoCacheMgr* c = FMgr->CacheMgr();
    // rel is the distance in years from the current one; the middle field shows the current date
    // moved by it, counted by fiscal or calendar year as the check box says.
    const auto zeige = [&](TSaldoCacheBJBase* j, int rel, QLineEdit* von, QLineEdit* vergleich, QLineEdit* ges) {
        von->setText(j ? monatText(j->BJ_Von_Datum) : QString());
        vergleich->setText(j ? monatText(c->CalcRelDatum(TDateTime::FromDate(bis), rel, nachBJ, false)) : QString());
        ges->setText(j ? monatText(j->BJ_Bis_Datum) : QString());
    };
    TSaldoCacheBJBase* next = akt ? akt->NextBJ() : nullptr;
    TSaldoCacheBJBase* vj1 = akt ? akt->PrevBJ() : nullptr;
    TSaldoCacheBJBase* vj2 = vj1 ? vj1->PrevBJ() : nullptr;
    zeige(next, 1, edNJVon, edNJBis, edNJBisGes);
    zeige(vj1, -1, edVJ1Von, edVJ1Bis, edVJ1BisGes);
    zeige(vj2, -2, edVJ2Von, edVJ2Bis, edVJ2BisGes);
}

void TfmEAGldSpaltenSimulator::edPlusMinusClick(int tag, int richtung)
{
    // Taken before the change, because afterwards the same date may belong to a neighbouring year.
    TSaldoCacheBJBase* gemerkt = jahrVon(aktBis());
    QLineEdit* ende = tag == 0 ? edAktBJBisGes : tag == 1 ? edNJBisGes : tag == -1 ? edVJ1BisGes : edVJ2BisGes;
    // The year to change is identified by the end month on display. If the grid shows no such
    // year, the field is empty and the click does nothing.
    const QDate jahresEnde = monatsEndeAus(ende->text());
    if (!jahresEnde.isValid())
        return;
    FMgr->CacheMgr()->BJList._SimulateVonBis(TDateTime::FromDate(jahresEnde), richtung);
    // The current date stays inside the year it was in.
    if (gemerkt) {
        const QDate d = aktBis();
        const QDate von = gemerkt->BJ_Von_Datum.ToDate(), bis = gemerkt->BJ_Bis_Datum.ToDate();
        // Keeps the corrected text from starting a calculation of its own; the call at the end
        // does it once.
        const QSignalBlocker b(edAktBJBis);
        // If the year 01.2024 to 12.2024 loses a month, a current date of 12.2024 becomes 11.2024.
        // If instead its start moves to 02.2024, a current date of 01.2024 becomes 02.2024.
        if (d > bis)
            edAktBJBis->setText(bis.toString(kMonat));
        else if (d < von)
            edAktBJBis->setText(monatsEnde(von).toString(kMonat));
    }
    Berechnen();
}
